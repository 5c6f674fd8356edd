#include "neural/StepHelpers.h"

#include <chrono>
#include <immintrin.h>
#include <system_error>

namespace neural {

namespace {

// How long a helper keeps looking for the next piece before it sleeps: longer than the gap between two
// learning steps, short enough that a finished run leaves no core busy for long.
constexpr std::chrono::microseconds Lookout{500};

// One look of a waiting loop: a pause and, once the wait has lasted `patience` looks, now and then the
// processor handed to any other thread that waits for it: it may be the very thread this one waits for,
// when the program runs more threads than it has processors.
inline void Pause(uint32_t looks, uint32_t patience) {
    _mm_pause();
    if (looks >= patience && looks % 16 == 0)
        std::this_thread::yield();
}

// The thread handing out work waits for parts that take microseconds: after a few it gives way. A helper
// waits for the next piece through the step's own work, some tens of microseconds: it gives way later,
// since a helper still giving way when the piece comes starts it late.
constexpr uint32_t GatherPatience = 256;
constexpr uint32_t HelperPatience = 4096;

// A wait for the helpers longer than this is a stall: a helper waited for a processor that other work held.
constexpr std::chrono::microseconds StallWait{100};

} // namespace

StepHelpers::StepHelpers(uint32_t parts) {
    if (parts <= 1)
        return;
    done_ = std::make_unique<Done[]>(parts - 1);
    threads_.reserve(parts - 1);
    // Without a thread more, the parts are those of the threads started.
    try {
        for (uint32_t p = 1; p < parts; ++p)
            threads_.emplace_back([this, p] { Help(p - 1); });
    } catch (const std::system_error&) {
    }
}

StepHelpers::~StepHelpers() {
    Finish();
    stopping_.store(true);
    generation_.fetch_add(1);
    generation_.notify_all();
    for (std::thread& thread : threads_)
        thread.join();
}

void StepHelpers::Start(Work work, const void* context) {
    Finish();
    if (threads_.empty()) {
        work(context, 0, 1);
        return;
    }
    HandOut(work, context, 0, Parts() - 1);
    started_ = true;
}

void StepHelpers::Finish() {
    if (started_) {
        Gather();
        started_ = false;
    }
}

void StepHelpers::Run(Work work, const void* context) {
    Finish();
    if (threads_.empty()) {
        work(context, 0, 1);
        return;
    }
    HandOut(work, context, 1, Parts());
    work(context, 0, Parts());
    Gather();
}

void StepHelpers::RunBeside(Work work, const void* context, void (*beside)(void*) noexcept, void* besides) {
    Finish();
    if (threads_.empty()) {
        beside(besides);
        work(context, 0, 1);
        return;
    }
    HandOut(work, context, 0, Parts() - 1);
    beside(besides);
    Gather();
}

void StepHelpers::HandOut(Work work, const void* context, uint32_t first, uint32_t parts) {
    work_ = work;
    context_ = context;
    firstPart_ = first;
    partCount_ = parts;
    // Sequentially consistent on both sides: either a helper about to sleep sees the new generation, or
    // this thread sees it counted among the sleepers and wakes it.
    generation_.fetch_add(1);
    if (sleepers_.load() != 0)
        generation_.notify_all();
}

void StepHelpers::Gather() {
    const uint32_t piece = generation_.load(std::memory_order_relaxed);
    uint32_t looks = 0;
    std::chrono::steady_clock::time_point since;
    for (size_t h = 0; h < threads_.size(); ++h)
        while (done_[h].generation.load(std::memory_order_acquire) != piece) {
            Pause(++looks, GatherPatience);
            // A wait that outlasts the patience is timed from there.
            if (looks == GatherPatience)
                since = std::chrono::steady_clock::now();
        }
    if (looks >= GatherPatience && std::chrono::steady_clock::now() - since > StallWait)
        ++stalls_;
}

void StepHelpers::Help(uint32_t helper) {
    // No piece was handed out before the helpers were all started: a helper that starts late must still
    // see the first one as new.
    uint32_t seen = 0;
    for (;;) {
        auto start = std::chrono::steady_clock::now();
        uint32_t now;
        for (uint32_t looks = 1; (now = generation_.load(std::memory_order_acquire)) == seen; ++looks) {
            Pause(looks, HelperPatience);
            if (looks % 256 == 0 && std::chrono::steady_clock::now() - start > Lookout) {
                sleepers_.fetch_add(1);
                generation_.wait(seen);
                sleepers_.fetch_sub(1);
                start = std::chrono::steady_clock::now();
            }
        }
        seen = now;
        if (stopping_.load())
            return;
        work_(context_, helper + firstPart_, partCount_);
        done_[helper].generation.store(now, std::memory_order_release);
    }
}

} // namespace neural
