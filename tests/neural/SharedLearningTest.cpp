// Learning steps whose column passes are shared among threads give the values of the same steps on one
// thread, bit for bit; and the threads that share them take every part of every piece exactly once.
#include "NeuralTestSupport.h"

#include "neural/ColumnCopy.h"
#include "neural/FloatError.h"
#include "neural/StepHelpers.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace {

// Every neuron and link field of a and b, bit for bit; names the first difference.
testing::AssertionResult SameFields(const CNeuralNet& a, const CNeuralNet& b) {
    for (uint32_t i = 0; i < a.LayerCount; ++i)
        for (uint32_t j = 0; j < a.LayerSizes[i]; ++j) {
            const Neuron &x = a.Neurons[i][j], &y = b.Neurons[i][j];
            if (Bits(x.Sum) != Bits(y.Sum) || Bits(x.Output) != Bits(y.Output) ||
                Bits(x.Delta) != Bits(y.Delta))
                return testing::AssertionFailure() << "layer " << i << " neuron " << j;
        }
    for (uint32_t g = 0; g + 1 < a.LayerCount; ++g)
        for (size_t e = 0; e < size_t{a.LayerSizes[g]} * a.LayerSizes[g + 1]; ++e) {
            const Link &x = a.Links[g][e], &y = b.Links[g][e];
            if (Bits(x.Input) != Bits(y.Input) || Bits(x.Weight) != Bits(y.Weight) ||
                Bits(x.Product) != Bits(y.Product))
                return testing::AssertionFailure() << "gap " << g << " link " << e;
        }
    return testing::AssertionSuccess();
}

// The shapes of the two training networks, one output (its last gap learned with the error terms) and five
// (its last gap updated beside the shared columns), with first gaps of more than 4 MiB, whose column
// passes also ask for lines ahead.
const std::vector<std::vector<uint16_t>> Shapes = {{400, 1200, 1}, {400, 1000, 5}};

} // namespace

TEST(SharedLearning, StepsSharedAmongThreadsGiveTheSingleThreadValues) {
    for (const auto& [build, name] : AvailableBuilds()) {
        UsingBuild using_(build);
        for (const std::vector<uint16_t>& shape : Shapes) {
            ASSERT_GE(size_t{shape[1]} * shape[0] * sizeof(Link), size_t{4} << 20);
            for (const uint32_t parts : {2u, 3u}) {
                SCOPED_TRACE(std::string(name) + " " + std::to_string(shape[2]) + " outputs, " +
                             std::to_string(parts) + " parts");
                CNeuralNet alone = MakeNet(shape, 1700000000);
                CNeuralNet shared = MakeNet(shape, 1700000000);
                // Shared from a smaller gap than the program's, to keep the test quick.
                shared.ShareLearning(parts, size_t{4} << 20);
                CocktailSampler sampler(shape[0], shape[2], 11 + parts);
                std::vector<float> out(shape[2]), sharedOut(shape[2]);
                for (int step = 0; step < 120; ++step) {
                    std::vector<float> inputs = sampler.Inputs();
                    // Now and then inputs mostly not 0 (the passes by row) and a forward pass alone.
                    if (step % 40 == 39)
                        for (size_t k = 0; k < inputs.size(); ++k)
                            inputs[k] = static_cast<float>(k % 7) * 0x1p-10f;
                    const std::vector<float> targets = sampler.Targets();
                    if (step % 10 == 5) {
                        alone.Propagate(inputs.data(), out.data());
                        shared.Propagate(inputs.data(), sharedOut.data());
                    } else {
                        float error = 0, sharedError = 0;
                        alone.Learn(inputs.data(), targets.data(), error);
                        shared.Learn(inputs.data(), targets.data(), sharedError);
                        ASSERT_EQ(Bits(error), Bits(sharedError)) << "step " << step;
                    }
                }
                EXPECT_TRUE(SameFields(alone, shared));
                // A step cut short by an error while the helpers may be clearing columns: both networks
                // are left alike, and learn alike afterwards.
                const std::vector<float> inputs = sampler.Inputs(), targets = sampler.Targets();
                const size_t active = static_cast<size_t>(
                    std::find_if(inputs.begin(), inputs.end(), [](float x) { return x != 0.0f; }) -
                    inputs.begin());
                for (CNeuralNet* net : {&alone, &shared}) {
                    net->Links[0][7 * size_t{shape[0]} + active].Weight = 1e5f;
                    net->WeightsChanged();
                    float error = 0;
                    EXPECT_THROW(net->Learn(inputs.data(), targets.data(), error), FloatError);
                }
                EXPECT_TRUE(SameFields(alone, shared));
                for (CNeuralNet* net : {&alone, &shared}) {
                    net->Links[0][7 * size_t{shape[0]} + active].Weight = 0.25f;
                    net->WeightsChanged();
                    for (int step = 0; step < 5; ++step) {
                        const std::vector<float> more = CocktailSampler(shape[0], shape[2], step).Inputs();
                        float error = 0;
                        net->Learn(more.data(), targets.data(), error);
                    }
                }
                EXPECT_TRUE(SameFields(alone, shared));
            }
        }
    }
}

TEST(SharedLearning, HelpersTakeEveryPartOnceAndWakeAfterSleeping) {
    struct Count {
        std::atomic<uint32_t> calls[4];
        std::atomic<uint32_t> wrongParts{0};
    };
    const auto work = [](const void* context, uint32_t part, uint32_t parts) noexcept {
        auto& count = *static_cast<Count*>(const_cast<void*>(context));
        if (part >= parts || parts > 4)
            count.wrongParts.fetch_add(1);
        else
            count.calls[part].fetch_add(1);
    };
    for (const uint32_t parts : {1u, 2u, 4u}) {
        neural::StepHelpers helpers(parts);
        ASSERT_EQ(helpers.Parts(), parts);
        Count count{};
        for (int piece = 0; piece < 2000; ++piece) {
            helpers.Run(work, &count);
            // Now and then long enough a pause for the helpers to go to sleep.
            if (piece % 500 == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(3));
        }
        for (uint32_t p = 0; p < parts; ++p)
            EXPECT_EQ(count.calls[p].load(), 2000u) << parts << " parts, part " << p;
        EXPECT_EQ(count.wrongParts.load(), 0u);
        // Beside: the helpers alone share the work while this thread does its own.
        Count beside{};
        bool besideDone = false;
        helpers.RunBeside(
            work, &beside, [](void* done) noexcept { *static_cast<bool*>(done) = true; }, &besideDone);
        EXPECT_TRUE(besideDone);
        const uint32_t shared = parts > 1 ? parts - 1 : 1;
        for (uint32_t p = 0; p < shared; ++p)
            EXPECT_EQ(beside.calls[p].load(), 1u) << parts << " parts beside, part " << p;
        EXPECT_EQ(beside.calls[shared].load(), 0u);
    }
}

TEST(SharedLearning, AWaitFarLongerThanAPartIsCountedAsAStall) {
    neural::StepHelpers helpers(2);
    // The helper's part holds it for a few milliseconds, as a processor busy with other work would.
    const std::thread::id caller = std::this_thread::get_id();
    const auto slow = [](const void* context, uint32_t, uint32_t) noexcept {
        if (std::this_thread::get_id() != *static_cast<const std::thread::id*>(context))
            std::this_thread::sleep_for(std::chrono::milliseconds(3));
    };
    helpers.Run(slow, &caller);
    EXPECT_EQ(helpers.TakeStalls(), 1u);
    EXPECT_EQ(helpers.TakeStalls(), 0u);
    helpers.Start(slow, &caller);
    helpers.Finish();
    EXPECT_EQ(helpers.TakeStalls(), 1u);
}
