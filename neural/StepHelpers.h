#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

// Threads that share one piece of work with the thread that hands it out, each taking its own part, for
// the column passes of a learning step too big for one core's caches: those wait on memory, and each core
// has its own queue of lines in flight. Between pieces the helpers keep looking for the next one for a
// short while (the steps of a run come a few microseconds apart), then sleep until woken. A piece must not
// throw. Not itself shared: one thread hands out the work.
namespace neural {

class StepHelpers {
public:
    // The work of one part: part is in [0, parts), context is what Run was given.
    using Work = void (*)(const void* context, uint32_t part, uint32_t parts) noexcept;

    // parts - 1 helper threads (none for parts <= 1).
    explicit StepHelpers(uint32_t parts);
    ~StepHelpers();
    StepHelpers(const StepHelpers&) = delete;
    StepHelpers& operator=(const StepHelpers&) = delete;

    // How many parts a piece of work is cut into: the helpers and the calling thread.
    uint32_t Parts() const { return static_cast<uint32_t>(threads_.size()) + 1; }
    // Calls work(context, p, Parts()) for every part p, part 0 on the calling thread, the others on the
    // helpers; returns once every part is done, their writes visible to the caller.
    void Run(Work work, const void* context);
    // Calls work(context, h, Parts() - 1) on every helper h while the calling thread calls beside(besides),
    // other work that touches nothing of theirs; returns once all are done.
    void RunBeside(Work work, const void* context, void (*beside)(void*) noexcept, void* besides);
    // Hands work(context, h, Parts() - 1) to every helper h and returns at once; the calling thread goes on
    // with other work, which must touch nothing of theirs, and calls Finish before it hands out more (Run,
    // RunBeside and the destructor finish it first). Without helpers, does the work itself first.
    void Start(Work work, const void* context);
    // Returns once the work started last is done, its writes visible to the caller; at once when none is.
    void Finish();
    // How many pieces since the last call this thread waited for well beyond the time a part takes (some
    // hundred microseconds): the helpers then share their processors with other work, and sharing costs
    // more than it saves.
    uint32_t TakeStalls() {
        const uint32_t stalls = stalls_;
        stalls_ = 0;
        return stalls;
    }

private:
    // Hands the piece to the helpers, helper h taking part h + first of parts, and returns at once.
    void HandOut(Work work, const void* context, uint32_t first, uint32_t parts);
    // Waits until every helper is done with the piece handed out last.
    void Gather();
    void Help(uint32_t helper);

    // Each on a cache line of its own: the helpers only read the first line while they look for work, and
    // each writes only its own line when it is done.
    struct alignas(64) Done {
        std::atomic<uint32_t> generation{0}; // the last piece this helper finished
    };
    alignas(64) Work work_ = nullptr;
    const void* context_ = nullptr;
    uint32_t firstPart_ = 1, partCount_ = 1; // the parts of the current piece: the helpers' first, and all
    std::atomic<uint32_t> generation_{0};    // one more for every piece handed out, and at the end
    std::atomic<bool> stopping_{false};
    bool started_ = false; // a piece of Start not yet finished
    uint32_t stalls_ = 0;  // pieces waited for too long, since TakeStalls
    alignas(64) std::atomic<uint32_t> sleepers_{
        0}; // helpers waiting on generation_ rather than looking at it
    std::unique_ptr<Done[]> done_;
    std::vector<std::thread> threads_;
};

} // namespace neural
