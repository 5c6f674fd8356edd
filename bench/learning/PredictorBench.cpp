// The predictor: trained on the real book and on a synthetic book of 1,000 cocktails over 600 ingredients,
// beside building the real book's training set (the networks' first step); and one prediction beside
// one evaluation of the trained rating network.
#include "BenchBook.h"

#include "learning/Predictor.h"
#include "learning/TrainingSet.h"
#include <benchmark/benchmark.h>
#include <random>

namespace {

// 1,000 cocktails of 2 to 6 lines over 600 ingredients of 150 families and every kind, ratings following
// the families with noise; drawn from a fixed seed.
struct LargeBook {
    std::vector<RatedMix> mixes;
    CatalogueFacts facts;
    LargeBook() {
        const std::size_t n = 600, families = 150;
        // The loops below write familyIndex and entries by position, so both must already hold n
        // elements when this returns; only families grows by push_back.
        facts = UnknownFacts(n);
        for (std::size_t f = 0; f < families; ++f) {
            facts.families.push_back("famille " + std::to_string(f));
        }
        for (std::size_t p = 0; p < n; ++p) {
            // With 600 positions over 150 families, four ingredients share each one: positions 7,
            // 157, 307 and 457 all land in family 7.
            facts.familyIndex[p] = static_cast<int>(p % families);
            facts.entries[p].kind = static_cast<IngredientKind>(p % kIngredientKinds);
            facts.entries[p].abv = static_cast<double>(p % 5) * 10.0;
        }
        std::mt19937 random(5);
        // Both bounds of a uniform_int_distribution are inclusive, hence n - 1: position yields 0
        // to 599, which stays inside the facts' arrays.
        std::uniform_int_distribution<int> position(0, static_cast<int>(n) - 1), share(1, 60), lines(2, 6);
        std::normal_distribution<double> noise(0.0, 0.1);
        mixes.resize(1000);
        for (RatedMix& rated : mixes) {
            const int count = lines(random);
            for (int l = 0; l < count; ++l) {
                // Braces fix the order of evaluation from left to right, so the position is drawn
                // before the share and the sequence taken from the generator does not depend on
                // the compiler.
                rated.mix.push_back(MixLine{static_cast<std::size_t>(position(random)), share(random)});
            }
            for (std::size_t k = 0; k < kPredictedRatings; ++k) {
                double value = 0.5 + noise(random);
                for (const MixLine& line : rated.mix) {
                    // The family and the rating's index k give each line a weight from -0.5 to
                    // about 0.36. Family 10 with k = 0 gives 10 % 7 = 3, so 3/7 - 0.5 = -0.071; a
                    // share of 50 then moves the rating by 0.002 * 50 * -0.071 = -0.007.
                    value += 0.002 * static_cast<double>(line.share) *
                             (static_cast<double>((line.position % families + k) % 7) / 7.0 - 0.5);
                }
                rated.ratings[k] = static_cast<float>(std::clamp(value, 0.0, 1.0));
            }
            // std::unique drops only neighbouring equals, so the lines are sorted by position
            // first. Positions 42, 7, 42 become 7, 42, 42 and then 7, 42: a mix ends strictly
            // ascending and may hold fewer lines than were drawn.
            std::sort(rated.mix.begin(), rated.mix.end(),
                      [](const MixLine& a, const MixLine& b) { return a.position < b.position; });
            rated.mix.erase(std::unique(rated.mix.begin(), rated.mix.end(),
                                        [](const MixLine& a, const MixLine& b) { return a.position == b.position; }),
                            rated.mix.end());
        }
    }
};

const LargeBook& Large() {
    // Built at the first call and kept until the program ends, so later calls return the same
    // book.
    static const LargeBook book;
    return book;
}

void BM_PredictorTrainRealBook(benchmark::State& state) {
    // The mixes and facts are made before the loop, which leaves the training itself, and the
    // predictor's destruction, in the measured time.
    const std::vector<RatedMix> mixes = RatedMixes(RealBook().catalogue, RealBook().book);
    const CatalogueFacts facts = UnknownFacts(RealBook().catalogue.Count());
    for (auto _ : state) {
        const Predictor predictor = Predictor::Train(mixes, facts);
        benchmark::DoNotOptimize(predictor.Learned());
    }
}

void BM_BuildTrainingSetRealBook(benchmark::State& state) {
    for (auto _ : state) {
        const TrainingSet set = BuildTrainingSet(TrainingKind::Rating, RealBook().catalogue, RealBook().book);
        benchmark::DoNotOptimize(set.inputValues.data());
    }
}

void BM_PredictorTrainLargeBook(benchmark::State& state) {
    for (auto _ : state) {
        const Predictor predictor = Predictor::Train(Large().mixes, Large().facts);
        benchmark::DoNotOptimize(predictor.Learned());
    }
}

// One prediction of a four-line mix, against one evaluation of the trained rating network.
void BM_PredictorPredict(benchmark::State& state) {
    const std::vector<RatedMix> mixes = RatedMixes(RealBook().catalogue, RealBook().book);
    const Predictor predictor = Predictor::Train(mixes, UnknownFacts(RealBook().catalogue.Count()));
    // Positions in ascending order with whole-percent shares that add up to 100. The network
    // benchmark below sets the same four positions, so the two time the same mix.
    const Mix mix = {{3, 40}, {17, 30}, {42, 20}, {80, 10}};
    for (auto _ : state) {
        benchmark::DoNotOptimize(predictor.Predict(mix));
    }
}

void BM_RatingNetworkEvaluate(benchmark::State& state) {
    CNeuralNet& net = *TrainedOnRealBook().notes;
    EvaluationScratch scratch(net);
    std::vector<float> input(RealBook().catalogue.Count(), 0.0f);
    // The network takes a share as a fraction, 40 becoming 0.4, and every other ingredient stays
    // at 0. Position 80 requires a catalogue of at least 81 ingredients.
    input[3] = 0.4f;
    input[17] = 0.3f;
    input[42] = 0.2f;
    input[80] = 0.1f;
    float output = 0;
    for (auto _ : state) {
        net.Evaluate(input.data(), &output, scratch);
        benchmark::DoNotOptimize(output);
    }
}

} // namespace

BENCHMARK(BM_BuildTrainingSetRealBook)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PredictorTrainRealBook)->Unit(benchmark::kMillisecond);
// The count is fixed at three trainings, so the library does not search for an iteration count by
// repeating this long run.
BENCHMARK(BM_PredictorTrainLargeBook)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RatingNetworkEvaluate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PredictorPredict)->Unit(benchmark::kMicrosecond);
