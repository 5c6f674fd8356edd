// libFuzzer entry point: arbitrary bytes as ingredients.txt, as cocktails.txt, and both together.
#include "tests/fuzz/DataFileChecks.h"

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#ifdef CALVORA_PLANTED_FAULT
namespace {

// The planted fault's build, which shows that the fuzzing test fails on each kind of finding: at the
// CALVORA_PLANTED_CALL-th input (1 unless set), the fault CALVORA_PLANTED_FAULT names happens.
void PlantedFault() {
    static long calls = 0;
    const char* call = std::getenv("CALVORA_PLANTED_CALL");
    if (++calls != (call ? std::atol(call) : 1)) {
        return;
    }
    const char* fault = std::getenv("CALVORA_PLANTED_FAULT");
    const std::string_view kind = fault ? fault : "";
    if (kind == "abort") {
        std::abort();
    } else if (kind == "segv") {
        std::raise(SIGSEGV);
    } else if (kind == "overflow") {
        volatile char* bytes = new char[4];
        std::printf("%d\n", bytes[calls + 3]);
        delete[] bytes;
    }
}

} // namespace
#endif

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
#ifdef CALVORA_PLANTED_FAULT
    PlantedFault();
#endif
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> faults = CheckFuzzInput(bytes);
    if (!faults.empty()) {
        for (const std::string& fault : faults) {
            std::fprintf(stderr, "propriété violée : %s\n", fault.c_str());
        }
        // A broken property is a finding like a crash: libFuzzer keeps the input.
        std::abort();
    }
    return 0;
}
