// The build of the passes: chosen once by the first network (measured where the processor has more than
// one wide build), never over a build asked for, and never drawing from the program's generator.
#include "neural/BuildChoice.h"
#include "neural/NeuralNet.h"
#include "neural/Random.h"
#include "neural/SigmoidBatch.h"

#include <gtest/gtest.h>

namespace {

TEST(BuildChoice, TheFirstNetworkChoosesOnceAndAnAskedBuildStays) {
    RandomGenerator weights;
    weights.Reseed(5);
    ProgramRandom().Reseed(9);
    const uint32_t before = ProgramRandom().State();
    const uint16_t sizes[] = {40, 120, 1};
    const CNeuralNet first(3, sizes, 0.3f, 1, weights);
    // Whatever the calibration built and ran, the program's generator did not move.
    EXPECT_EQ(ProgramRandom().State(), before);
    const neural::BuildChoice chosen = neural::ChosenBuild();
    const char* inUse = neural::detail::UsesAvx512() ? "AVX-512"
                        : neural::detail::UsesAvx2() ? "AVX2"
                                                     : "plain";
    EXPECT_EQ(chosen.build, inUse);
    EXPECT_FALSE(chosen.reason.empty());
    if (neural::detail::HasAvx512() && chosen.avx2Seconds > 0) {
        // Measured: the faster of the two was taken.
        EXPECT_EQ(chosen.build, chosen.avx2Seconds < chosen.avx512Seconds ? "AVX2" : "AVX-512");
    }
    // A build asked for is kept by every later network.
    neural::detail::UseBuild(neural::detail::Build::Portable);
    const CNeuralNet second(3, sizes, 0.3f, 1, weights);
    EXPECT_FALSE(neural::detail::UsesAvx2());
    EXPECT_EQ(neural::ChosenBuild().build, "plain");
    neural::detail::UseBuild(neural::detail::BestBuild());
}

} // namespace
