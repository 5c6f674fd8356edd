// One pass of training over a big synthetic book (1,000 ingredients, 2,500 cocktails of three lines), as a
// run makes it, with what a learning step touches of the network.
#include "learning/TrainingKind.h"
#include "learning/TrainingRun.h"
#include "learning/TrainingSet.h"
#include "learning/UsableProcessors.h"
#include "neural/NeuralNet.h"
#include "neural/Random.h"

#include <array>
#include <benchmark/benchmark.h>
#include <memory>
#include <random>

namespace {

// A book of b cocktails over n ingredients, each of three lines at 50, 25 and 25 %, as the window's large
// book has them; a rating of 0.3 or 0.8 and tastes of 0.5.
TrainingSet BigSet(TrainingKind kind, std::size_t n, std::size_t b) {
    TrainingSet set;
    set.inputs = n;
    set.targets = TargetCount(kind);
    set.rows = b;
    set.inputValues.assign(n * b, 0.0f);
    set.targetValues.assign(set.targets * b, 0.5f);
    std::mt19937 draw(7);
    std::uniform_int_distribution<std::size_t> ingredient(0, n - 1);
    for (std::size_t r = 0; r < b; ++r) {
        float* row = set.inputValues.data() + r * n;
        row[ingredient(draw)] += 0.5f;
        row[ingredient(draw)] += 0.25f;
        row[ingredient(draw)] += 0.25f;
        if (kind == TrainingKind::Rating) {
            set.targetValues[r] = r % 4 == 0 ? 0.3f : 0.8f;
        }
    }
    return set;
}

// range(0): 0 rating, 1 taste; range(1) ingredients; range(2) cocktails; range(3) threads sharing a step (0:
// as many as a training run shares them among with "Apprentissage sur plusieurs processeurs",
// LearningThreads()).
void BM_BigCataloguePass(benchmark::State& state) {
    const TrainingKind kind = state.range(0) == 0 ? TrainingKind::Rating : TrainingKind::Taste;
    const auto n = static_cast<std::size_t>(state.range(1));
    const auto b = static_cast<std::size_t>(state.range(2));
    const TrainingSet set = BigSet(kind, n, b);
    RandomGenerator weights;
    weights.Reseed(3);
    const std::unique_ptr<CNeuralNet> net = MakeTrainingNetwork(kind, n, weights);
    const auto threads = state.range(3) == 0 ? LearningThreads() : static_cast<uint32_t>(state.range(3));
    net->ShareLearning(threads);
    // The first pass builds the network's copies: timed passes are the later ones of a run.
    float error = 0;
    for (std::size_t r = 0; r < set.rows; ++r) {
        net->Learn(set.Input(r), set.Target(r), error);
    }
    for (auto _ : state) {
        for (std::size_t r = 0; r < set.rows; ++r) {
            net->Learn(set.Input(r), set.Target(r), error);
        }
        benchmark::DoNotOptimize(error);
    }
    // What one step touches: the link records of its active sources in the first gap (three, each a column
    // of H records N records apart, beside its source-major copy of H weights), every record of the later
    // gaps, and every neuron; against the whole network.
    const std::array<uint16_t, 3> sizes = TrainingLayerSizes(kind, n);
    const double hidden = sizes[1], outputs = sizes[2];
    const double touched = 3 * hidden * (sizeof(Link) + sizeof(float)) + hidden * outputs * sizeof(Link) +
                           (static_cast<double>(n) + hidden + outputs) * sizeof(Neuron);
    state.counters["step_touched_KiB"] = touched / 1024;
    state.counters["network_MiB"] =
        static_cast<double>(CNeuralNet::FootprintBytes(3, sizes.data())) / (1024.0 * 1024.0);
    state.counters["steps"] = static_cast<double>(b);
    state.counters["threads"] = static_cast<double>(threads);
}

} // namespace

BENCHMARK(BM_BigCataloguePass)
    ->Args({0, 167, 90, 0})
    ->ArgsProduct({{0, 1}, {500, 700}, {1250}, {1, 0}})
    ->ArgsProduct({{0, 1}, {1000}, {2500}, {1, 2, 3, 4, 5, 6}})
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
