// Passes, evaluations and learning steps allocate nothing: all storage is made at construction.
#include "NeuralTestSupport.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<bool> counting{false};
std::atomic<size_t> allocations{0};
std::atomic<size_t> allocatedBytes{0};

} // namespace

void* operator new(std::size_t size) {
    if (counting.load(std::memory_order_relaxed)) {
        allocations.fetch_add(1, std::memory_order_relaxed);
        allocatedBytes.fetch_add(size, std::memory_order_relaxed);
    }
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

// Arrays too: the sanitizers' runtime gives new[] an interceptor of its own rather than calling new.
void* operator new[](std::size_t size) {
    return ::operator new(size);
}

void operator delete(void* p) noexcept {
    std::free(p);
}

void operator delete[](void* p) noexcept {
    std::free(p);
}

void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

TEST(Allocation, PassesEvaluationsAndStepsAllocateNothing) {
    for (const std::vector<uint16_t>& shape :
         {std::vector<uint16_t>{30, 90, 1}, std::vector<uint16_t>{30, 60, 5}}) {
        CNeuralNet net = MakeNet(shape, 1'766'000'000);
        CocktailSampler sampler(shape[0], shape[2], 9);
        std::vector<std::vector<float>> inputs, targets;
        for (int i = 0; i < 20; ++i) {
            inputs.push_back(sampler.Inputs());
            targets.push_back(sampler.Targets());
        }
        std::vector<float> outputs(shape[2]);
        EvaluationScratch scratch(net);
        allocations = 0;
        counting = true;
        for (int step = 0; step < 200; ++step) {
            float error;
            net.Learn(inputs[step % 20].data(), targets[step % 20].data(), error);
            net.Propagate(inputs[(step + 7) % 20].data(), outputs.data());
            net.Evaluate(inputs[(step + 3) % 20].data(), outputs.data(), scratch);
        }
        counting = false;
        EXPECT_EQ(allocations.load(), 0u);
    }
}

TEST(Allocation, FootprintIsWhatConstructionAllocates) {
    // Callers refuse runs that would not fit in memory from this figure, so it must follow the
    // constructor: at most a few small tables (the per-layer and per-gap vectors) beside it. The first
    // network of a process also chooses the build of the passes by measuring two small networks of its
    // own, once: that is done before counting.
    {
        const uint16_t first[] = {4, 8, 1};
        CNeuralNet warm(3, first, 0.3f, 1);
    }
    for (const std::vector<uint16_t>& shape :
         {std::vector<uint16_t>{167, 501, 1}, std::vector<uint16_t>{167, 334, 5},
          std::vector<uint16_t>{4, 8, 1}, std::vector<uint16_t>{20, 40, 30, 5},
          std::vector<uint16_t>{0, 0, 1}}) {
        allocatedBytes = 0;
        counting = true;
        size_t scratchBytes = 0;
        {
            CNeuralNet net(static_cast<uint16_t>(shape.size()), shape.data(), 0.3f, 1);
            const size_t netBytes = allocatedBytes.exchange(0);
            EvaluationScratch scratch(net);
            counting = false;
            scratchBytes = allocatedBytes.exchange(netBytes);
        }
        const auto layers = static_cast<uint16_t>(shape.size());
        const std::size_t footprint = CNeuralNet::FootprintBytes(layers, shape.data());
        EXPECT_GE(allocatedBytes.load(), footprint) << shape[0];
        EXPECT_LE(allocatedBytes.load(), footprint + 1024) << shape[0];
        EXPECT_EQ(scratchBytes, EvaluationScratch::FootprintBytes(layers, shape.data())) << shape[0];
    }
}

} // namespace
