/*
 * Counts the processors in the calling thread's affinity mask, falling back to the hardware count,
 * and caps the result for learning.
 */
#include "learning/UsableProcessors.h"

#include <algorithm>

#include <sched.h>
#include <thread>
#include <vector>

unsigned UsableProcessors() {
    // A mask large enough for any machine the kernel allows (CPU_SETSIZE is 1024 processors).
    for (std::size_t processors = CPU_SETSIZE; processors <= (std::size_t{1} << 16); processors *= 4) {
        cpu_set_t* mask = CPU_ALLOC(processors);
        if (mask == nullptr) {
            break;
        }
        const std::size_t bytes = CPU_ALLOC_SIZE(processors);
        CPU_ZERO_S(bytes, mask);
        // Fails when the kernel's mask is larger than this one; the tries go 1024, 4096, 16384,
        // 65536 processors.
        if (sched_getaffinity(0, bytes, mask) == 0) {
            const int count = CPU_COUNT_S(bytes, mask);
            CPU_FREE(mask);
            return count > 0 ? static_cast<unsigned>(count) : 1u;
        }
        CPU_FREE(mask);
    }
    // Reached when no mask could be allocated or read; 0 here means unknown.
    const unsigned cores = std::thread::hardware_concurrency();
    return cores == 0 ? 1 : cores;
}

unsigned LearningThreads() {
    return std::min(UsableProcessors(), 6u);
}
