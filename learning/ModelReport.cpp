#include "learning/ModelReport.h"

#include "book/Windows1252.h"
#include "learning/MemoryCheck.h"
#include "learning/TrainingRun.h"
#include "learning/UsableProcessors.h"
#include "neural/NeuralNet.h"
#include "neural/Random.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <thread>

namespace {

// The two networks, in the order their folds are handed to the threads: the rating network's are the
// larger (3N hidden neurons against 2N), so they start first.
constexpr std::array<TrainingKind, 2> kKinds = {TrainingKind::Rating, TrainingKind::Taste};

// How many passes a fold may have waiting for the folds before it to be summed; beyond that it waits for
// them, which bounds the outputs kept.
constexpr std::size_t kMostPassesWaiting = 32;

// One thread per processor the program may run on.
unsigned MachineThreads() {
    return UsableProcessors();
}

// Why a report of n ingredients, b cocktails and this many passes cannot be made, memory aside.
std::optional<std::string> RefuseCounts(std::size_t n, std::size_t b, int32_t passes) {
    if (b < 2) {
        return "Il faut au moins deux cocktails dans le livre pour mesurer la qualité des réseaux (il en "
               "contient " +
               std::to_string(b) + ") : chaque cocktail y est prédit par un réseau qui ne l'a pas appris.";
    }
    if (passes < 1) {
        return std::string("Le rapport sur la qualité des réseaux demande au moins une passe.");
    }
    for (const TrainingKind kind : kKinds) {
        if (std::optional<std::string> refusal = RefuseTraining(kind, n, b)) {
            return refusal;
        }
    }
    return std::nullopt;
}

// The outputs of every cocktail after one pass of one fold's network.
struct PassOutputs {
    int32_t pass = 0;
    std::vector<float> values;
};

// One network's sums, made pass by pass in the fixed order: fold 0's terms, then fold 1's, and so on.
struct KindSums {
    const TrainingSet* set = nullptr;
    // Per pass: the held-out and the training sums so far, and how many folds they hold.
    std::vector<double> heldOut;
    std::vector<double> training;
    std::vector<std::size_t> added;
    // Per fold: the passes it finished whose outputs wait for the folds before it.
    std::vector<std::deque<PassOutputs>> waiting;
    // Output buffers of B × K floats, to be used again.
    std::vector<std::vector<float>> spare;
    // B × K: each cocktail's outputs from its own fold's network after the last pass.
    std::vector<float> predicted;
};

// The folds of one report, run by any number of threads. A fold hands each pass's outputs over under
// the lock; they are added to the sums as soon as every fold before it has added the same pass, by
// whichever thread makes that possible, so the order of the sums never depends on the threads.
class FoldRun {
public:
    FoldRun(const ReportBook& book, int32_t passes, const ReportProgress& progress,
            const std::atomic<bool>& cancel)
        : folds_(ReportFolds(book.Cocktails())), passes_(passes), progress_(progress), cancel_(cancel),
          names_(book.names) {
        const TrainingSet* sets[] = {&book.rating, &book.taste};
        for (std::size_t k = 0; k < kKinds.size(); ++k) {
            KindSums& sums = sums_[k];
            sums.set = sets[k];
            const auto count = static_cast<std::size_t>(passes);
            sums.heldOut.assign(count, 0.0);
            sums.training.assign(count, 0.0);
            sums.added.assign(count, 0);
            sums.waiting.resize(folds_);
            sums.predicted.assign(sums.set->rows * sums.set->targets, 0.0f);
        }
        total_ = uint64_t{kKinds.size()} * folds_ * static_cast<uint64_t>(passes);
    }

    std::size_t Folds() const { return folds_; }

    // Whether the folds are to stop: the report was cancelled or a fold failed.
    bool Stopping() const {
        return cancel_.load(std::memory_order_relaxed) || failed_.load(std::memory_order_relaxed);
    }

    // Keeps the first error of a fold and stops the others.
    void Fail(std::exception_ptr error) {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            if (!error_) {
                error_ = error;
            }
        }
        failed_ = true;
        added_.notify_all();
    }

    std::exception_ptr Error() const { return error_; }

    // Trains fold `fold` of a network for every pass, handing over each pass's outputs of the whole book.
    void RunFold(std::size_t kindIndex, std::size_t fold) {
        const TrainingKind kind = kKinds[kindIndex];
        const TrainingSet& set = *sums_[kindIndex].set;
        RandomGenerator random;
        random.Reseed(static_cast<uint32_t>(fold + 1));
        const std::unique_ptr<CNeuralNet> network = MakeTrainingNetwork(kind, set.inputs, random);
        CNeuralNet& net = *network;
        // The book's outputs after a pass are only read: the evaluation gives the forward pass's outputs bit
        // for bit without the pass's writes into the network.
        EvaluationScratch scratch(net);
        std::vector<float> outputs(set.rows * set.targets);
        for (int32_t pass = 0; pass < passes_; ++pass) {
            for (std::size_t r = 0; r < set.rows; ++r) {
                if (r % folds_ == fold) {
                    continue;
                }
                if (Stopping()) {
                    return;
                }
                float error = 0;
                try {
                    net.Learn(set.Input(r), set.Target(r), error);
                } catch (const FloatError& floatError) {
                    CocktailFloatError named(floatError.kind(), r);
                    named.NameCocktail(names_[r]);
                    throw named;
                }
            }
            for (std::size_t r = 0; r < set.rows; ++r) {
                if (Stopping()) {
                    return;
                }
                net.Evaluate(set.Input(r), outputs.data() + r * set.targets, scratch);
            }
            if (!HandOver(kindIndex, fold, pass, outputs)) {
                return;
            }
        }
    }

    // The figures, once every fold has run every pass.
    NetworkQuality Quality(std::size_t kindIndex) const {
        const KindSums& sums = sums_[kindIndex];
        const TrainingSet& set = *sums.set;
        NetworkQuality quality;
        quality.kind = kKinds[kindIndex];
        quality.outputs = set.targets;
        const auto terms = static_cast<double>(set.rows * set.targets);
        const auto trainingTerms = static_cast<double>((folds_ - 1) * set.rows * set.targets);
        quality.heldOut.resize(sums.heldOut.size());
        quality.training.resize(sums.training.size());
        for (std::size_t p = 0; p < sums.heldOut.size(); ++p) {
            quality.heldOut[p] = sums.heldOut[p] / terms;
            quality.training[p] = sums.training[p] / trainingTerms;
        }
        quality.baseline = Baseline(set) / terms;
        std::size_t best = 0;
        for (std::size_t p = 1; p < quality.heldOut.size(); ++p) {
            if (quality.heldOut[p] < quality.heldOut[best]) {
                best = p;
            }
        }
        quality.bestPasses = static_cast<int32_t>(best + 1);
        quality.targets = set.targetValues;
        quality.predicted = sums.predicted;
        return quality;
    }

private:
    // Hands over one pass's outputs and takes a buffer for the next; waits first while this fold has too
    // many passes waiting. Returns false when the folds are to stop.
    bool HandOver(std::size_t kindIndex, std::size_t fold, int32_t pass, std::vector<float>& outputs) {
        KindSums& sums = sums_[kindIndex];
        std::unique_lock<std::mutex> lock(mutex_);
        while (sums.waiting[fold].size() >= kMostPassesWaiting) {
            if (Stopping()) {
                return false;
            }
            // The fold before may be the one a cancel stopped: look at the flags now and then.
            added_.wait_for(lock, std::chrono::milliseconds(10));
        }
        std::vector<float> next;
        if (sums.spare.empty()) {
            next.resize(outputs.size());
        } else {
            next = std::move(sums.spare.back());
            sums.spare.pop_back();
        }
        sums.waiting[fold].push_back(PassOutputs{pass, std::move(outputs)});
        outputs = std::move(next);
        AddReady(sums);
        ++done_;
        if (progress_) {
            progress_(done_, total_);
        }
        lock.unlock();
        added_.notify_all();
        return true;
    }

    // Adds every waiting pass whose turn has come. Adding fold f's pass can only make fold f + 1's turn
    // come, so one sweep in fold order is enough.
    void AddReady(KindSums& sums) {
        for (std::size_t fold = 0; fold < folds_; ++fold) {
            std::deque<PassOutputs>& waiting = sums.waiting[fold];
            while (!waiting.empty()) {
                PassOutputs& front = waiting.front();
                const auto pass = static_cast<std::size_t>(front.pass);
                if (sums.added[pass] != fold) {
                    break;
                }
                Add(sums, fold, pass, front.values);
                ++sums.added[pass];
                sums.spare.push_back(std::move(front.values));
                waiting.pop_front();
            }
        }
    }

    // Adds fold f's terms of one pass: its own cocktails to the held-out sum, the others to the training
    // sum, each in book order and output by output; the last pass also gives the held-out predictions.
    void Add(KindSums& sums, std::size_t fold, std::size_t pass, const std::vector<float>& outputs) const {
        const TrainingSet& set = *sums.set;
        const std::size_t k = set.targets;
        const float* targets = set.targetValues.data();
        double heldOut = sums.heldOut[pass];
        double training = sums.training[pass];
        for (std::size_t r = 0; r < set.rows; ++r) {
            double& sum = r % folds_ == fold ? heldOut : training;
            for (std::size_t j = r * k; j < (r + 1) * k; ++j) {
                sum += std::fabs(static_cast<double>(targets[j]) - static_cast<double>(outputs[j]));
            }
        }
        sums.heldOut[pass] = heldOut;
        sums.training[pass] = training;
        if (pass + 1 == sums.heldOut.size()) {
            for (std::size_t r = fold; r < set.rows; r += folds_) {
                std::copy(outputs.begin() + static_cast<std::ptrdiff_t>(r * k),
                          outputs.begin() + static_cast<std::ptrdiff_t>((r + 1) * k),
                          sums.predicted.begin() + static_cast<std::ptrdiff_t>(r * k));
            }
        }
    }

    // The sum of |target - m| over the folds, their cocktails and the outputs, m being the output's
    // average over the cocktails outside the fold.
    double Baseline(const TrainingSet& set) const {
        const std::size_t k = set.targets;
        double sum = 0;
        std::vector<double> means(k);
        for (std::size_t fold = 0; fold < folds_; ++fold) {
            for (std::size_t j = 0; j < k; ++j) {
                double others = 0;
                std::size_t count = 0;
                for (std::size_t r = 0; r < set.rows; ++r) {
                    if (r % folds_ != fold) {
                        others += static_cast<double>(set.Target(r)[j]);
                        ++count;
                    }
                }
                means[j] = others / static_cast<double>(count);
            }
            for (std::size_t r = fold; r < set.rows; r += folds_) {
                for (std::size_t j = 0; j < k; ++j) {
                    sum += std::fabs(static_cast<double>(set.Target(r)[j]) - means[j]);
                }
            }
        }
        return sum;
    }

    const std::size_t folds_;
    const int32_t passes_;
    const ReportProgress& progress_;
    const std::atomic<bool>& cancel_;
    // The cocktails' names, for a floating-point error to name the one it met.
    const std::vector<std::string>& names_;
    std::atomic<bool> failed_{false};
    std::mutex mutex_;
    std::condition_variable added_;
    std::array<KindSums, 2> sums_;
    std::exception_ptr error_;
    uint64_t done_ = 0;
    uint64_t total_ = 0;
};

// Whether a copied book holds the training sets of its counts.
bool Consistent(const ReportBook& book) {
    const TrainingSet* sets[] = {&book.rating, &book.taste};
    for (std::size_t k = 0; k < kKinds.size(); ++k) {
        const TrainingSet& set = *sets[k];
        if (set.rows != book.Cocktails() || set.inputs != book.ingredients ||
            set.targets != TargetCount(kKinds[k]) || set.inputValues.size() != set.rows * set.inputs ||
            set.targetValues.size() != set.rows * set.targets) {
            return false;
        }
    }
    return book.mixes.size() == book.Cocktails() && book.facts.entries.size() == book.ingredients &&
           book.facts.familyIndex.size() == book.ingredients;
}

} // namespace

ReportBook CopyReportBook(const IngredientCatalogue& catalogue, const CocktailBook& book,
                          const LeftOut& leftOut) {
    return CopyReportBook(catalogue, book, UnknownFacts(catalogue.Count()), leftOut);
}

ReportBook CopyReportBook(const IngredientCatalogue& catalogue, const CocktailBook& book,
                          const CatalogueFacts& facts, const LeftOut& leftOut) {
    ReportBook copy;
    copy.ingredients = catalogue.Count();
    copy.names.reserve(book.Count());
    for (std::size_t r = 0; r < book.Count(); ++r) {
        if (r < leftOut.size() && leftOut[r]) continue;
        copy.names.push_back(Windows1252ToUtf8(book.NameAt(r)));
    }
    copy.rating = BuildTrainingSet(TrainingKind::Rating, catalogue, book, leftOut);
    copy.taste = BuildTrainingSet(TrainingKind::Taste, catalogue, book, leftOut);
    copy.mixes = RatedMixes(catalogue, book, leftOut);
    copy.facts = facts;
    return copy;
}

std::size_t ReportFolds(std::size_t b) {
    return std::min(kReportMostFolds, b);
}

std::size_t ReportBytes(std::size_t n, std::size_t b, int32_t passes, unsigned threads) {
    const std::size_t folds = ReportFolds(b);
    const std::size_t alive = std::min<std::size_t>(threads, kKinds.size() * folds);
    const std::size_t ratingAlive = std::min(alive, folds);
    std::size_t bytes = ratingAlive * NetworkBytes(TrainingKind::Rating, n) +
                        (alive - ratingAlive) * NetworkBytes(TrainingKind::Taste, n);
    // Each network's room for evaluating the book.
    for (std::size_t a = 0; a < alive; ++a) {
        const std::array<uint16_t, 3> sizes =
            TrainingLayerSizes(a < ratingAlive ? TrainingKind::Rating : TrainingKind::Taste, n);
        bytes += EvaluationScratch::FootprintBytes(static_cast<uint16_t>(sizes.size()), sizes.data());
    }
    // Targets of both networks per cocktail.
    const std::size_t targets = TargetCount(TrainingKind::Rating) + TargetCount(TrainingKind::Taste);
    // The copied training sets, then the figures' targets and predictions.
    bytes += b * (2 * n + targets) * sizeof(float) + 2 * b * targets * sizeof(float);
    // Per fold: the outputs being made, those waiting to be added, and a spare buffer.
    bytes += folds * (kMostPassesWaiting + 2) * b * targets * sizeof(float);
    // Per pass and network: two sums and a count while running, two figures after.
    const auto count = static_cast<std::size_t>(std::max(passes, 0));
    bytes += kKinds.size() * count * (4 * sizeof(double) + sizeof(std::size_t));
    // The predictor, once the networks are gone: its features (at most one family per ingredient), two
    // square matrices of the smaller side and its coefficients.
    const std::size_t features = 2 * n + kIngredientKinds + 2;
    const std::size_t side = std::min(b, features);
    bytes = std::max(bytes, (3 * b * features + 3 * side * side + n * kPredictedRatings) * sizeof(double));
    return bytes;
}

ReportPlan PlanReport(std::size_t n, std::size_t b, const ReportOptions& options) {
    ReportPlan plan;
    plan.refusal = RefuseCounts(n, b, options.passes);
    if (plan.refusal) {
        return plan;
    }
    const unsigned asked = options.threads == 0 ? MachineThreads() : options.threads;
    unsigned threads = static_cast<unsigned>(
        std::min<std::size_t>({asked, MachineThreads(), kKinds.size() * ReportFolds(b)}));
    // Fewer folds at once when memory would not hold their networks; the figures stay the same.
    const std::optional<uint64_t> available = AvailableMemoryBytes();
    while (threads > 1 && available && ReportBytes(n, b, options.passes, threads) > *available) {
        --threads;
    }
    plan.threads = threads;
    plan.refusal = RefuseForMemory(kReportTask, ReportBytes(n, b, options.passes, threads));
    return plan;
}

std::optional<ModelReport> RunModelReport(const ReportBook& book, const ReportOptions& options,
                                          const ReportProgress& progress, const std::atomic<bool>& cancel) {
    if (const std::optional<std::string> refusal =
            RefuseCounts(book.ingredients, book.Cocktails(), options.passes)) {
        throw std::invalid_argument(*refusal);
    }
    if (!Consistent(book)) {
        throw std::invalid_argument("the training sets do not match the book's counts");
    }
    FoldRun run(book, options.passes, progress, cancel);
    const std::size_t folds = run.Folds();
    const std::size_t jobs = kKinds.size() * folds;
    // Folds are taken in ascending order, so a fold that waits for the one before always waits for a
    // fold that runs or has run.
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        try {
            for (;;) {
                const std::size_t job = next.fetch_add(1);
                if (job >= jobs || run.Stopping()) {
                    return;
                }
                run.RunFold(job / folds, job % folds);
            }
        } catch (...) {
            run.Fail(std::current_exception());
        }
    };
    const std::size_t wanted =
        std::min<std::size_t>(options.threads == 0 ? MachineThreads() : options.threads, jobs);
    std::vector<std::thread> threads;
    try {
        threads.reserve(wanted - 1);
        while (threads.size() + 1 < wanted) {
            threads.emplace_back(work);
        }
    } catch (const std::system_error&) {
        // The system gives no more threads: the ones started and this one do the work.
    }
    work();
    for (std::thread& thread : threads) {
        thread.join();
    }
    if (run.Error()) {
        std::rethrow_exception(run.Error());
    }
    if (cancel.load()) {
        return std::nullopt;
    }
    ModelReport report;
    report.cocktails = book.Cocktails();
    report.ingredients = book.ingredients;
    report.folds = folds;
    report.passes = options.passes;
    report.names = book.names;
    report.rating = run.Quality(0);
    report.taste = run.Quality(1);
    std::optional<PredictorQuality> predictor = MeasurePredictor(book.mixes, book.facts, cancel);
    if (!predictor) {
        return std::nullopt;
    }
    report.predictor = std::move(*predictor);
    return report;
}
