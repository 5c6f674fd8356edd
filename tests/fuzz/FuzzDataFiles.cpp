// libFuzzer entry point: arbitrary bytes as ingredients.txt, as cocktails.txt, and both together.
#include "tests/fuzz/DataFileChecks.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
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
