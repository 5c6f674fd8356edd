#pragma once
#include <cstdint>
#include <string>

// Which build of the vectorised passes the networks use. Every build gives the same bits; only their speed
// differs, and not the same way on every processor (the AVX-512 passes are the fastest on some, the AVX2
// ones on others), so where both can run the choice is made by measuring them, once, on a few learning
// steps and forward passes of a network shaped like the first one the program builds (a few milliseconds).
namespace neural {

// How the build in use was chosen.
struct BuildChoice {
    // "plain", "AVX2" or "AVX-512".
    std::string build;
    // Why, in a sentence (English, for the benchmarks' output).
    std::string reason;
    // The best time of a calibration round per build, in seconds; 0 where none was measured.
    double avx2Seconds = 0;
    double avx512Seconds = 0;
};

// Chooses the build once, for a network of these sizes, unless it was chosen already (or set by
// detail::UseBuild). Called by the network's constructors; safe from any number of threads.
void ChooseBuildFor(uint32_t inputs, uint32_t hidden, uint32_t outputs);
// The choice made so far (build "none yet" before any).
BuildChoice ChosenBuild();

} // namespace neural
