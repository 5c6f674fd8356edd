#include "neural/BuildChoice.h"

#include "neural/NeuralNet.h"
#include "neural/Random.h"
#include "neural/SigmoidBatch.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <vector>

namespace neural {

namespace {

std::mutex& ChoiceLock() {
    static std::mutex lock;
    return lock;
}

BuildChoice& Choice() {
    static BuildChoice choice{"none yet", "no network built yet", 0, 0};
    return choice;
}

std::atomic<bool>& Decided() {
    static std::atomic<bool> decided{false};
    return decided;
}

// True on the thread that calibrates, whose own networks must not start another calibration.
thread_local bool calibrating = false;

const char* BuildName(detail::Build build) {
    return build == detail::Build::Avx512 ? "AVX-512" : build == detail::Build::Avx2 ? "AVX2" : "plain";
}

// Rounds of the calibration, each timing every build in turn; the best round of each counts.
constexpr int kRounds = 5;
// Learning steps and forward passes of a round.
constexpr int kSteps = 12;

// Cocktail-like samples over n inputs: three ingredients each, shares in tenths.
std::vector<std::vector<float>> CalibrationSamples(uint32_t inputs) {
    RandomGenerator random;
    random.Reseed(2);
    std::vector<std::vector<float>> samples(8, std::vector<float>(inputs, 0.0f));
    for (std::vector<float>& sample : samples) {
        for (uint32_t line = 0; line < 3; ++line) {
            sample[random.Draw() % inputs] += static_cast<float>(1 + random.Draw() % 5) / 10.0f;
        }
    }
    return samples;
}

// The best time of a round of learning steps and forward passes, in seconds, of the AVX2 and of the
// AVX-512 build, each on a network of its own (the same weights), the rounds of both builds in turn.
std::pair<double, double> Calibrate(uint32_t inputs, uint32_t hidden, uint32_t outputs) {
    const uint16_t sizes[] = {static_cast<uint16_t>(inputs), static_cast<uint16_t>(hidden),
                              static_cast<uint16_t>(outputs)};
    const detail::Build builds[2] = {detail::Build::Avx2, detail::Build::Avx512};
    std::vector<std::unique_ptr<CNeuralNet>> nets;
    for (int b = 0; b < 2; ++b) {
        RandomGenerator random;
        random.Reseed(1);
        nets.push_back(std::make_unique<CNeuralNet>(3, sizes, 0.3f, 1, random));
    }
    const std::vector<std::vector<float>> samples = CalibrationSamples(inputs);
    const std::vector<float> targets(outputs, 0.5f);
    std::vector<float> out(outputs);
    const auto round = [&](CNeuralNet& net) {
        const auto start = std::chrono::steady_clock::now();
        for (int step = 0; step < kSteps; ++step) {
            const std::vector<float>& in = samples[static_cast<std::size_t>(step) % samples.size()];
            float error = 0;
            net.Learn(in.data(), targets.data(), error);
            net.Propagate(in.data(), out.data());
        }
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    double best[2] = {1e300, 1e300};
    for (int r = 0; r <= kRounds; ++r) {
        for (int b = 0; b < 2; ++b) {
            detail::SetBuildInUse(builds[b]);
            const double seconds = round(*nets[static_cast<std::size_t>(b)]);
            // The first round only warms the caches and the networks' copies.
            if (r > 0) {
                best[b] = std::min(best[b], seconds);
            }
        }
    }
    return {best[0], best[1]};
}

} // namespace

void ChooseBuildFor(uint32_t inputs, uint32_t hidden, uint32_t outputs) {
    if (Decided().load(std::memory_order_acquire) || calibrating) {
        return;
    }
    const std::lock_guard<std::mutex> guard(ChoiceLock());
    if (Decided().load(std::memory_order_relaxed)) {
        return;
    }
    BuildChoice choice;
    if (!detail::HasAvx512()) {
        detail::SetBuildInUse(detail::BestBuild());
        choice.build = BuildName(detail::BestBuild());
        choice.reason = detail::HasAvx2() ? "the widest this processor has (no AVX-512)"
                                          : "this processor has neither AVX2 with FMA nor AVX-512";
    } else {
        // A shape like the network's, kept small enough for a few milliseconds.
        const uint32_t n = std::clamp<uint32_t>(inputs, 16, 200);
        const uint32_t h = std::clamp<uint32_t>(hidden, 16, 600);
        const uint32_t o = std::clamp<uint32_t>(outputs, 1, 16);
        calibrating = true;
        std::pair<double, double> times;
        try {
            times = Calibrate(n, h, o);
        } catch (...) {
            calibrating = false;
            throw;
        }
        calibrating = false;
        choice.avx2Seconds = times.first;
        choice.avx512Seconds = times.second;
        const bool avx2 = times.first < times.second;
        detail::SetBuildInUse(avx2 ? detail::Build::Avx2 : detail::Build::Avx512);
        choice.build = avx2 ? "AVX2" : "AVX-512";
        choice.reason = "measured faster on " + std::to_string(kSteps) +
                        " learning steps and forward passes of a " + std::to_string(n) + "-" +
                        std::to_string(h) + "-" + std::to_string(o) +
                        " network with cocktail inputs (best of " + std::to_string(kRounds) + " rounds each)";
    }
    Choice() = choice;
    Decided().store(true, std::memory_order_release);
}

BuildChoice ChosenBuild() {
    const std::lock_guard<std::mutex> guard(ChoiceLock());
    return Choice();
}

namespace detail {

void MarkBuildAsked(Build build) {
    const std::lock_guard<std::mutex> guard(ChoiceLock());
    Choice() = {BuildName(build), "asked for (by a test or a benchmark's option)", 0, 0};
    Decided().store(true, std::memory_order_release);
}

} // namespace detail

} // namespace neural
