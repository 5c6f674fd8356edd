// Default training runs and a default generation on the real cocktail book, and the share of a
// training run spent outside CNeuralNet::Learn.
#include "BenchBook.h"

#include <benchmark/benchmark.h>
#include <chrono>

namespace {

// Default rating or taste run: "500" typed, 501 passes over the whole book.
void DefaultRun(benchmark::State& state, TrainingKind kind) {
    const BenchBook& real = RealBook();
    for (auto _ : state) {
        std::unique_ptr<CNeuralNet> network;
        bool trained = false;
        BatchTrainingView view(500);
        RunTraining(kind, real.catalogue, real.book, network, trained, view);
        benchmark::DoNotOptimize(view.Points());
    }
    state.counters["ingredients"] = static_cast<double>(real.catalogue.Count());
    state.counters["cocktails"] = static_cast<double>(real.book.Count());
}

void BM_RatingRun(benchmark::State& state) {
    DefaultRun(state, TrainingKind::Rating);
}
void BM_TasteRun(benchmark::State& state) {
    DefaultRun(state, TrainingKind::Taste);
}

// Default generation: 2000 tries of 3 lines, wanted rating 50; range(0) criteria ticked from the first.
void BM_Generation(benchmark::State& state) {
    TrainedNetworks& networks = TrainedOnRealBook();
    WantedPositions wanted;
    for (int64_t i = 0; i < state.range(0); ++i) {
        wanted.ticked[static_cast<std::size_t>(i)] = true;
    }
    const GenerationNetworks scoring{networks.notes.get(), true, networks.gout.get(), true};
    std::size_t gated = 0;
    for (auto _ : state) {
        BatchGenerationView view(3, 2000, wanted);
        RunGeneration(scoring, RealBook().catalogue, view);
        gated = view.Gated();
    }
    state.counters["gated"] = static_cast<double>(gated);
}

// The share of a default run spent outside Learn: building the network and the training set, plus the
// statistics, reports and view of 501 passes. The latter is the time of the same 501 passes over a
// book of the same size with a network that has no inputs and no hidden neurons, less the time of
// those near-empty Learn calls alone. Compared with a whole default run timed in the same iteration.
void TrainingOverhead(benchmark::State& state, TrainingKind kind) {
    using Clock = std::chrono::steady_clock;
    using Seconds = std::chrono::duration<double>;
    const BenchBook& real = RealBook();
    const std::size_t outputs = TargetCount(kind);
    TrainingSet empty;
    empty.targets = outputs;
    empty.rows = real.book.Count();
    empty.targetValues.assign(empty.rows * outputs, 0.5f);
    const uint16_t emptySizes[] = {0, 0, static_cast<uint16_t>(outputs)};
    const int32_t passCount = PassCount(500);
    double runSeconds = 0;
    double buildSeconds = 0;
    double passesSeconds = 0;
    double emptyLearnSeconds = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        std::unique_ptr<CNeuralNet> network;
        bool trained = false;
        BatchTrainingView view(500);
        RunTraining(kind, real.catalogue, real.book, network, trained, view);
        const auto ran = Clock::now();

        std::unique_ptr<CNeuralNet> built = MakeTrainingNetwork(kind, real.catalogue.Count());
        const TrainingSet set = BuildTrainingSet(kind, real.catalogue, real.book);
        benchmark::DoNotOptimize(set.inputValues.data());
        const auto builtAt = Clock::now();

        CNeuralNet nothing(3, emptySizes, kTrainingLearningRate, kTrainingGain);
        BatchTrainingView passes(500);
        RunPasses(nothing, empty, PassMeanDivisor(kind, empty.rows), passCount, passes);
        const auto passed = Clock::now();
        for (int32_t pass = 0; pass < passCount; ++pass) {
            for (std::size_t r = 0; r < empty.rows; ++r) {
                float error = 0;
                nothing.Learn(empty.Input(r), empty.Target(r), error);
                benchmark::DoNotOptimize(error);
            }
        }
        const auto learned = Clock::now();
        runSeconds += Seconds(ran - start).count();
        buildSeconds += Seconds(builtAt - ran).count();
        passesSeconds += Seconds(passed - builtAt).count();
        emptyLearnSeconds += Seconds(learned - passed).count();
    }
    const auto iterations = static_cast<double>(state.iterations());
    const double outside = buildSeconds + passesSeconds - emptyLearnSeconds;
    state.counters["run_ms"] = runSeconds * 1000 / iterations;
    state.counters["build_ms"] = buildSeconds * 1000 / iterations;
    state.counters["stats_ms"] = (passesSeconds - emptyLearnSeconds) * 1000 / iterations;
    state.counters["outside_learn_pct"] = 100.0 * outside / runSeconds;
}

void BM_RatingRunOutsideLearn(benchmark::State& state) {
    TrainingOverhead(state, TrainingKind::Rating);
}
void BM_TasteRunOutsideLearn(benchmark::State& state) {
    TrainingOverhead(state, TrainingKind::Taste);
}

// The parts of a run around the learning, each alone.
void BM_BuildTrainingSet(benchmark::State& state) {
    for (auto _ : state) {
        const TrainingSet set = BuildTrainingSet(TrainingKind::Taste, RealBook().catalogue, RealBook().book);
        benchmark::DoNotOptimize(set.inputValues.data());
    }
}

void BM_MakeRatingNetwork(benchmark::State& state) {
    for (auto _ : state) {
        std::unique_ptr<CNeuralNet> network =
            MakeTrainingNetwork(TrainingKind::Rating, RealBook().catalogue.Count());
        benchmark::DoNotOptimize(network.get());
    }
}

} // namespace

BENCHMARK(BM_RatingRun)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_TasteRun)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Generation)->Arg(0)->Arg(2)->Arg(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RatingRunOutsideLearn)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TasteRunOutsideLearn)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BuildTrainingSet)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MakeRatingNetwork)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
