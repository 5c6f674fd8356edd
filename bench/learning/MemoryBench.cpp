// How close the memory estimate of a training run (TrainingRunBytes, which a run checks against the
// memory available) comes to what the run really takes: the growth of the process's resident memory
// while it builds its network and training set and learns one pass, for catalogues of a few sizes.
// The heap's free memory goes back to the system before each measure, so that a run does not reuse
// what an earlier one left resident.
#include "BenchBook.h"

#include "learning/MemoryCheck.h"
#include <benchmark/benchmark.h>
#include <cstdio>
#include <fstream>
#include <malloc.h>
#include <string>
#include <utility>

namespace {

// A field of /proc/self/status ("VmRSS:	  1234 kB"), in bytes; 0 when it cannot be read.
double StatusBytes(const std::string& key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.compare(0, key.size(), key) == 0 && line.size() > key.size() && line[key.size()] == ':') {
            return std::stod(line.substr(key.size() + 1)) * 1024.0;
        }
    }
    return 0;
}

// Sets the peak resident memory back to the present one; false where the system does not allow it.
bool ResetPeak() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return clear.good();
}

// n ingredients and 20 cocktails of three lines each, as a catalogue of that size would hold.
struct SyntheticBook {
    IngredientCatalogue catalogue;
    CocktailBook book;
    explicit SyntheticBook(std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) {
            Ingredient ingredient;
            ingredient.Nom = "Ingredient " + std::to_string(100000 + i);
            ingredient.Id = static_cast<int32_t>(i + 1);
            catalogue.NoteIdInUse(ingredient.Id);
            catalogue.Add(std::move(ingredient));
        }
        for (std::size_t c = 0; c < 20; ++c) {
            Cocktail cocktail;
            for (std::size_t j = 0; j < 3; ++j) {
                Ingredient line;
                line.Id = static_cast<int32_t>((c * 7 + j * 13) % n + 1);
                line.Qtite = 30;
                cocktail.Ingredients.push_back(line);
            }
            cocktail.Note = 0.6f;
            book.Add("Cocktail " + std::to_string(100 + c), std::move(cocktail));
        }
    }
};

void RunMemory(benchmark::State& state, TrainingKind kind) {
    const auto n = static_cast<std::size_t>(state.range(0));
    const SyntheticBook synthetic(n);
    double grown = 0;
    double peak = 0;
    bool peakKnown = false;
    for (auto _ : state) {
        std::unique_ptr<CNeuralNet> network;
        bool trained = false;
        BatchTrainingView view(static_cast<int32_t>(state.range(1)));
        malloc_trim(0);
        const double before = StatusBytes("VmRSS");
        peakKnown = ResetPeak();
        RunTraining(kind, synthetic.catalogue, synthetic.book, network, trained, view);
        grown = StatusBytes("VmRSS") - before;
        peak = StatusBytes("VmHWM") - before;
        benchmark::DoNotOptimize(network.get());
    }
    const double estimate = static_cast<double>(TrainingRunBytes(kind, n, synthetic.book.Count()));
    constexpr double kMiB = 1024.0 * 1024.0;
    state.counters["estimate_MiB"] = estimate / kMiB;
    state.counters["rss_growth_MiB"] = grown / kMiB;
    state.counters["rss_over_estimate"] = grown / estimate;
    if (peakKnown) {
        state.counters["peak_growth_MiB"] = peak / kMiB;
        state.counters["peak_over_estimate"] = peak / estimate;
    }
}

void BM_RatingRunMemory(benchmark::State& state) {
    RunMemory(state, TrainingKind::Rating);
}
void BM_TasteRunMemory(benchmark::State& state) {
    RunMemory(state, TrainingKind::Taste);
}

} // namespace

// Arguments: the catalogue's size, and the typed count (-1: the network and the set alone; 0: one pass,
// with what learning adds). On this book a pass over 4000 ingredients overflows ("Débordement en
// virgule flottante"), which ends the program: that size is measured without a pass.
void MemoryArguments(benchmark::internal::Benchmark* bench) {
    for (const auto& [n, typed] : {std::pair{1000, -1}, {2000, -1}, {4000, -1}, {1000, 0}, {2000, 0}}) {
        bench->Args({n, typed});
    }
    bench->Iterations(1)->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_RatingRunMemory)->Apply(MemoryArguments);
BENCHMARK(BM_TasteRunMemory)->Apply(MemoryArguments);

BENCHMARK_MAIN();
