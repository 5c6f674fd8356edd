// Passes and learning steps allocate nothing: all storage is made at construction.
#include "NeuralTestSupport.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<bool> counting{false};
std::atomic<size_t> allocations{0};

} // namespace

void* operator new(std::size_t size) {
    if (counting.load(std::memory_order_relaxed))
        allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept {
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

TEST(Allocation, PassesAndStepsAllocateNothing) {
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
        allocations = 0;
        counting = true;
        for (int step = 0; step < 200; ++step) {
            float error;
            net.Learn(inputs[step % 20].data(), targets[step % 20].data(), error);
            net.Propagate(inputs[(step + 7) % 20].data(), outputs.data());
        }
        counting = false;
        EXPECT_EQ(allocations.load(), 0u);
    }
}

} // namespace
