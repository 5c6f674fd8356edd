// The bar: the next bottles and pairs on a large synthetic book, and cocktails invented from a bar beside
// the generator tab's default generation on the real book, timed in the same iterations.
#include "BenchBook.h"

#include "knowledge/IngredientKnowledge.h"
#include "learning/BarInvention.h"
#include "learning/BarSummary.h"
#include "learning/Predictor.h"
#include <benchmark/benchmark.h>
#include <chrono>
#include <random>

namespace {

// 2,000 cocktails of 2 to 6 distinct ingredients over a catalogue of 400, drawn with a popularity that
// falls with the Id as in real books (a few staples in most cocktails, a long tail of rare bottles).
struct SyntheticBook {
    IngredientCatalogue catalogue;
    CocktailBook book;
};

const SyntheticBook& Synthetic() {
    static const SyntheticBook made = [] {
        SyntheticBook synthetic;
        constexpr int kIngredients = 400;
        for (int32_t id = 1; id <= kIngredients; ++id) {
            Ingredient ingredient;
            ingredient.Nom = "Ingredient " + std::to_string(1000 + id);
            ingredient.Id = id;
            synthetic.catalogue.NoteIdInUse(id);
            synthetic.catalogue.Add(ingredient);
        }
        std::vector<double> popularity;
        for (int p = 0; p < kIngredients; ++p) {
            popularity.push_back(1.0 / std::pow(p + 1.0, 0.9));
        }
        std::mt19937 random(20240611);
        std::discrete_distribution<int> ingredient(popularity.begin(), popularity.end());
        for (int c = 0; c < 2000; ++c) {
            Cocktail cocktail;
            const int lines = 2 + static_cast<int>(random() % 5);
            while (cocktail.Ingredients.size() < static_cast<std::size_t>(lines)) {
                const int32_t id = 1 + ingredient(random);
                bool again = false;
                for (const Ingredient& line : cocktail.Ingredients) {
                    again = again || line.Id == id;
                }
                if (!again) {
                    Ingredient line;
                    line.Id = id;
                    line.Qtite = 10 + static_cast<int32_t>(random() % 40);
                    cocktail.Ingredients.push_back(line);
                }
            }
            cocktail.Note = static_cast<float>(random() % 101) / 100.0f;
            synthetic.book.Add("Cocktail " + std::to_string(10000 + c), std::move(cocktail));
        }
        return synthetic;
    }();
    return made;
}

// A bar of 40: the 40 most common ingredients (range(0) = 0), or 40 drawn at random (1).
HomeBar FortyBottles(int64_t kind) {
    std::set<int32_t> ids;
    std::mt19937 random(7);
    while (ids.size() < 40) {
        ids.insert(kind == 0 ? static_cast<int32_t>(ids.size() + 1)
                             : static_cast<int32_t>(1 + random() % 400));
    }
    return HomeBar(ids);
}

// Everything the dialog and `bottles` compute: makeable, almost makeable, the ten best bottles and pairs.
void BM_BarSummary(benchmark::State& state) {
    const SyntheticBook& synthetic = Synthetic();
    const HomeBar bar = FortyBottles(state.range(0));
    BarSummary summary;
    for (auto _ : state) {
        summary = SummariseBar(synthetic.catalogue, synthetic.book, bar);
        benchmark::DoNotOptimize(summary.pairs.data());
    }
    state.counters["makeable"] = static_cast<double>(summary.makeable.size());
    state.counters["almost"] = static_cast<double>(summary.almost.size());
    state.counters["best_pair_unlocks"] =
        summary.pairs.empty() ? 0.0 : static_cast<double>(summary.pairs.front().cocktails.size());
}

// The bottles and the pairs alone, from the cocktails' standings.
void BM_NextBottlesAndPairs(benchmark::State& state) {
    const SyntheticBook& synthetic = Synthetic();
    const HomeBar bar = FortyBottles(state.range(0));
    const std::vector<bool> owned = bar.OwnedFlags(synthetic.catalogue);
    const std::vector<BarStanding> standings = BarStandings(synthetic.catalogue, synthetic.book, owned);
    for (auto _ : state) {
        std::vector<BottleChoice> bottles = NextBottles(synthetic.book, standings);
        std::vector<BottleChoice> pairs = NextBottlePairs(synthetic.book, standings);
        benchmark::DoNotOptimize(bottles.data());
        benchmark::DoNotOptimize(pairs.data());
    }
}

// A home bar on the real book: gins, vermouths, citrus juices, syrups, soda water, rums and bitters.
std::vector<std::size_t> RealBar() {
    const HomeBar bar({19, 120, 149, 128, 6, 12, 28, 68, 26, 37, 16, 146});
    return bar.OwnedPositions(RealBook().catalogue);
}

// The generator tab's default generation (2000 tries of 3 lines, wanted rating 50), which is what the
// invention used to make (the same tries drawn among the bar), and the invention with the same settings
// from the real bar, one after the other in every iteration, range(0) criteria ticked. The invention is
// timed as the dialog makes it: the facts described, the predictor learned, then the search.
void BM_InventionBesideGeneration(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    TrainedNetworks& networks = TrainedOnRealBook();
    const std::vector<std::size_t> bar = RealBar();
    WantedPositions positions;
    positions.rating = 0;
    for (int64_t i = 0; i < state.range(0); ++i) {
        positions.ticked[static_cast<std::size_t>(i)] = true;
    }
    const GenerationNetworks scoring{networks.notes.get(), true, networks.gout.get(), true};
    const IngredientKnowledge& knowledge = IngredientKnowledge::Shipped();
    const auto classic = [&](std::string_view a, std::string_view b) { return knowledge.ClassicPair(a, b); };
    InventionSettings settings;
    settings.wanted = WantedFromPositions(positions);
    positions.rating = 50;
    settings.wanted.rating = 50;
    double generationSeconds = 0;
    double inventionSeconds = 0;
    std::size_t proposals = 0;
    int32_t scored = 0;
    uint32_t seed = 1;
    for (auto _ : state) {
        const auto start = Clock::now();
        BatchGenerationView view(3, 2000, positions);
        RunGeneration(scoring, RealBook().catalogue, view);
        const auto generated = Clock::now();
        settings.seed = seed++;
        const CatalogueFacts facts =
            DescribeCatalogue(knowledge, RealBook().catalogue, RealBook().book, FamilyCorrections{});
        const InventionOutcome invented =
            InventWithPredictor(facts, classic, RealBook().catalogue, RealBook().book, bar, settings);
        const auto done = Clock::now();
        benchmark::DoNotOptimize(invented.proposals.data());
        proposals = invented.proposals.size();
        scored = invented.scored;
        generationSeconds += std::chrono::duration<double>(generated - start).count();
        inventionSeconds += std::chrono::duration<double>(done - generated).count();
    }
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["generation_ms"] = generationSeconds * 1000 / iterations;
    state.counters["invention_ms"] = inventionSeconds * 1000 / iterations;
    state.counters["invention_over_generation"] = inventionSeconds / generationSeconds;
    state.counters["proposals"] = static_cast<double>(proposals);
    state.counters["scored"] = static_cast<double>(scored);
}

// The invention's parts alone: describing the catalogue (0), learning the predictor (1), the search (2).
void BM_InventionParts(benchmark::State& state) {
    const std::vector<std::size_t> bar = RealBar();
    const IngredientKnowledge& knowledge = IngredientKnowledge::Shipped();
    const auto classic = [&](std::string_view a, std::string_view b) { return knowledge.ClassicPair(a, b); };
    const CatalogueFacts facts =
        DescribeCatalogue(knowledge, RealBook().catalogue, RealBook().book, FamilyCorrections{});
    const std::vector<RatedMix> mixes = RatedMixes(RealBook().catalogue, RealBook().book);
    const Predictor predictor = Predictor::Train(mixes, facts);
    const InventionRules rules(facts, RealBook().catalogue, RealBook().book, classic);
    InventionSettings settings;
    settings.wanted.rating = 50;
    uint32_t seed = 1;
    for (auto _ : state) {
        if (state.range(0) == 0) {
            benchmark::DoNotOptimize(
                DescribeCatalogue(knowledge, RealBook().catalogue, RealBook().book, FamilyCorrections{}));
        } else if (state.range(0) == 1) {
            benchmark::DoNotOptimize(Predictor::Train(mixes, facts));
        } else {
            settings.seed = seed++;
            benchmark::DoNotOptimize(Invent(predictor, rules, RealBook().catalogue, RealBook().book, bar, settings));
        }
    }
}

} // namespace

// What the bar's dialog computes at each change on the real book: the summary counting each entry alone
// (range(0) = 0), or the catalogue's facts and the summary counting families (1).
void BM_BarRefreshOnRealBook(benchmark::State& state) {
    const BenchBook& real = RealBook();
    const HomeBar bar({19, 120, 149, 128, 6, 12, 28, 68, 26, 37, 16, 146});
    const IngredientKnowledge& knowledge = IngredientKnowledge::Shipped();
    BarSummary summary;
    for (auto _ : state) {
        if (state.range(0) == 0) {
            summary = SummariseBar(real.catalogue, real.book, bar);
        } else {
            const CatalogueFacts facts = DescribeCatalogue(knowledge, real.catalogue, real.book, {});
            summary = SummariseBar(real.catalogue, real.book, bar, &facts);
        }
        benchmark::DoNotOptimize(summary.pairs.data());
    }
    state.counters["makeable"] = static_cast<double>(summary.makeable.size());
}

BENCHMARK(BM_BarRefreshOnRealBook)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BarSummary)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NextBottlesAndPairs)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InventionBesideGeneration)->Arg(0)->Arg(2)->Arg(5)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_InventionParts)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
