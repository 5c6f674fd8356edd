// The model report on the real cocktail book (both networks, 5 folds, 501 passes), timed in the same
// iteration as what it is measured against: one default rating run plus one default taste run.
#include "BenchBook.h"

#include "learning/ModelReport.h"
#include "learning/UsableProcessors.h"
#include "neural/Random.h"
#include <benchmark/benchmark.h>
#include <chrono>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

// One default run of a kind, as the window's button makes it.
void DefaultRun(TrainingKind kind) {
    std::unique_ptr<CNeuralNet> network;
    bool trained = false;
    BatchTrainingView view(500);
    RunTraining(kind, RealBook().catalogue, RealBook().book, network, trained, view);
    benchmark::DoNotOptimize(view.Points());
}

// range(0) threads for the folds. Each iteration times the two default runs, then the report from the
// copy of the book to the figures; the counters give both and their ratio (report / runs).
void BM_ReportAgainstRuns(benchmark::State& state) {
    const auto threads = static_cast<unsigned>(state.range(0));
    const std::atomic<bool> cancel{false};
    double runs = 0, report = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        DefaultRun(TrainingKind::Rating);
        DefaultRun(TrainingKind::Taste);
        const auto ran = Clock::now();
        const std::optional<ModelReport> figures =
            RunModelReport(CopyReportBook(RealBook().catalogue, RealBook().book),
                           {kReportDefaultPasses, threads}, {}, cancel);
        const auto reported = Clock::now();
        benchmark::DoNotOptimize(figures->rating.bestPasses);
        runs += Seconds(start, ran);
        report += Seconds(ran, reported);
    }
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["runs_ms"] = runs * 1000 / iterations;
    state.counters["report_ms"] = report * 1000 / iterations;
    state.counters["ratio"] = report / runs;
    // The processors the report may use: those of the affinity mask, as the report counts them.
    state.counters["cores"] = UsableProcessors();
}

// The report alone, on range(0) threads.
void BM_Report(benchmark::State& state) {
    const auto threads = static_cast<unsigned>(state.range(0));
    const std::atomic<bool> cancel{false};
    const ReportBook book = CopyReportBook(RealBook().catalogue, RealBook().book);
    for (auto _ : state) {
        const std::optional<ModelReport> figures =
            RunModelReport(book, {kReportDefaultPasses, threads}, {}, cancel);
        benchmark::DoNotOptimize(figures->rating.bestPasses);
    }
}

// The machine's own scaling, for comparison: range(0) default taste runs at once, one per thread, each
// on its own network; the time is that of the last to end.
void BM_TasteRunsSideBySide(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    for (auto _ : state) {
        std::vector<std::thread> threads;
        for (std::size_t t = 0; t < count; ++t) {
            threads.emplace_back([] {
                BatchTrainingView view(500);
                // Without the program's generator, which is not to be shared between threads.
                const TrainingSet set =
                    BuildTrainingSet(TrainingKind::Taste, RealBook().catalogue, RealBook().book);
                RandomGenerator random;
                random.Reseed(1);
                const std::array<uint16_t, 3> sizes = TrainingLayerSizes(TrainingKind::Taste, set.inputs);
                CNeuralNet net(3, sizes.data(), kTrainingLearningRate, kTrainingGain, random);
                RunPasses(net, set, PassMeanDivisor(TrainingKind::Taste, set.rows), PassCount(500), view);
                benchmark::DoNotOptimize(view.Points());
            });
        }
        for (std::thread& thread : threads) {
            thread.join();
        }
    }
}

// One fold's pass split in its two halves, on a network of each kind: the learning steps over the
// other folds' 72 cocktails, and the evaluation of the whole book's 90, as the report makes them.
void FoldPassParts(benchmark::State& state, TrainingKind kind) {
    const ReportBook book = CopyReportBook(RealBook().catalogue, RealBook().book);
    const TrainingSet& set = kind == TrainingKind::Rating ? book.rating : book.taste;
    const std::array<uint16_t, 3> sizes = TrainingLayerSizes(kind, set.inputs);
    RandomGenerator random;
    random.Reseed(1);
    CNeuralNet net(3, sizes.data(), kTrainingLearningRate, kTrainingGain, random);
    EvaluationScratch scratch(net);
    std::vector<float> outputs(set.rows * set.targets);
    double learn = 0, evaluate = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        for (std::size_t r = 0; r < set.rows; ++r) {
            if (r % 5 != 0) {
                float error = 0;
                net.Learn(set.Input(r), set.Target(r), error);
            }
        }
        const auto learned = Clock::now();
        for (std::size_t r = 0; r < set.rows; ++r) {
            net.Evaluate(set.Input(r), outputs.data() + r * set.targets, scratch);
        }
        const auto evaluated = Clock::now();
        benchmark::DoNotOptimize(outputs.data());
        learn += Seconds(start, learned);
        evaluate += Seconds(learned, evaluated);
    }
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["learn_us"] = learn * 1e6 / iterations;
    state.counters["evaluate_us"] = evaluate * 1e6 / iterations;
}

void BM_RatingFoldPass(benchmark::State& state) {
    FoldPassParts(state, TrainingKind::Rating);
}
void BM_TasteFoldPass(benchmark::State& state) {
    FoldPassParts(state, TrainingKind::Taste);
}

} // namespace

BENCHMARK(BM_ReportAgainstRuns)
    ->Arg(1)
    ->Arg(2)
    ->Arg(5)
    ->Arg(10)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);
BENCHMARK(BM_Report)->Arg(1)->Arg(2)->Arg(5)->Arg(10)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TasteRunsSideBySide)->Arg(1)->Arg(5)->Arg(10)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RatingFoldPass)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TasteFoldPass)->Unit(benchmark::kMicrosecond);
