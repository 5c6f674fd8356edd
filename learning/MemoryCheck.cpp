/*
 * Weighs the estimated bytes of a run against what the system can give, and words the refusal.
 * RefuseForMemory asks AvailableMemoryBytes, which prefers a probe that was set over reading
 * /proc/meminfo. An unknown figure lets the run go ahead, so callers still have to handle a failed
 * allocation, for which OutOfMemoryMessage gives the text.
 */
#include "learning/MemoryCheck.h"

#include "neural/NeuralNet.h"

#include <charconv>
#include <fstream>
#include <string_view>
#include <utility>

namespace {

MemoryProbe& ProbeSlot() {
    // Built on first use, so it is ready even for a caller that runs during static initialisation.
    // It starts empty, which means the system's figure.
    static MemoryProbe probe;
    return probe;
}

// MemAvailable of /proc/meminfo ("MemAvailable:   123456 kB"), in bytes.
std::optional<uint64_t> SystemAvailable() {
    std::ifstream meminfo("/proc/meminfo");
    std::string line;
    constexpr std::string_view kKey = "MemAvailable:";
    while (std::getline(meminfo, line)) {
        if (line.compare(0, kKey.size(), kKey) != 0) {
            continue;
        }
        // from_chars does not skip blanks, so the padding is passed first; it then stops by itself
        // before the unit.
        std::size_t pos = line.find_first_not_of(' ', kKey.size());
        if (pos == std::string::npos) {
            return std::nullopt;
        }
        uint64_t kilobytes = 0;
        const auto result = std::from_chars(line.data() + pos, line.data() + line.size(), kilobytes);
        if (result.ec != std::errc()) {
            return std::nullopt;
        }
        return kilobytes * 1024;
    }
    return std::nullopt;
}

// Bytes in mebibytes, rounded up, for messages.
std::string Mebibytes(uint64_t bytes) {
    // Adding one byte less than a mebibyte before the shift rounds up: 1 byte gives 1, and 1048577
    // bytes give 2.
    const uint64_t mebibytes = (bytes + (uint64_t{1} << 20) - 1) >> 20;
    return std::to_string(mebibytes) + " Mo";
}

} // namespace

void SetMemoryProbe(MemoryProbe probe) {
    ProbeSlot() = std::move(probe);
}

std::optional<uint64_t> AvailableMemoryBytes() {
    const MemoryProbe& probe = ProbeSlot();
    return probe ? probe() : SystemAvailable();
}

std::size_t NetworkBytes(TrainingKind kind, std::size_t n) {
    const std::array<uint16_t, 3> sizes = TrainingLayerSizes(kind, n);
    return CNeuralNet::FootprintBytes(static_cast<uint16_t>(sizes.size()), sizes.data());
}

std::size_t TrainingRunBytes(TrainingKind kind, std::size_t n, std::size_t b) {
    return NetworkBytes(kind, n) + b * (n + TargetCount(kind)) * sizeof(float);
}

std::optional<std::string> RefuseForMemory(const std::string& task, uint64_t needed) {
    const std::optional<uint64_t> available = AvailableMemoryBytes();
    // A need exactly equal to the available figure still fits.
    if (!available || needed <= *available) {
        return std::nullopt;
    }
    return "Mémoire insuffisante pour " + task + " : il faudrait environ " + Mebibytes(needed) +
           ", mais seulement " + Mebibytes(*available) + " sont disponibles.";
}

std::string OutOfMemoryMessage(const std::string& task) {
    return "Mémoire insuffisante pour " + task + ".";
}
