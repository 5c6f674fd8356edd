#include "learning/Predictor.h"

#include "book/IdPositions.h"

#include <Eigen/Dense>
#include <algorithm>
#include <cmath>
#include <mutex>
#include <stdexcept>

namespace {

using Eigen::Index;
using Eigen::MatrixXd;
using Eigen::VectorXd;

// Weight of the number of lines among the features: a tenth per line, so that a usual mix's count weighs
// about as much as its shares.
constexpr double kPerLine = 0.1;
// The regularisations tried: kAlphaSteps values from a thousandth to a thousand times the features' mean
// variance, each kAlphaStep (the fourth root of 10) times the one before.
constexpr int kAlphaSteps = 25;
constexpr double kAlphaFirst = 1e-3;
constexpr double kAlphaStep = 1.7782794100389228;
// A model replaces the mean only if its validated error is at least this much smaller, relatively: a gain
// below it is as likely the validation's luck as the model's.
constexpr double kLeastGain = 0.005;
// ... and by this many standard errors of the mean difference of the absolute errors, or by this many
// when the leave-one-out errors are not checked on folds.
constexpr double kStandardErrors = 1.5;
constexpr double kUncheckedStandardErrors = 3.0;
// Folds of the check of the whole fit against the mean: a cocktail is in fold i mod kCheckFolds, i
// counting the learned cocktails.
constexpr std::size_t kCheckFolds = 5;
// From this many learned cocktails on, the leave-one-out errors are trusted as they are: on so many the
// flattery of choosing the smallest is slight, and the check's five more decompositions would cost most
// of the training.
constexpr std::size_t kLeastUnchecked = 400;
// Eigen's blocking of its products follows the cache sizes it finds; fixed sizes make the order of every
// sum, hence every figure, the same on every machine.
constexpr std::ptrdiff_t kCacheL1 = 32 * 1024, kCacheL2 = 256 * 1024, kCacheL3 = 2 * 1024 * 1024;

void FixEigenBlocking() {
    static std::once_flag once;
    std::call_once(once, [] { Eigen::setCpuCacheSizes(kCacheL1, kCacheL2, kCacheL3); });
}

double Clip(double x) {
    return std::clamp(x, 0.0, 1.0);
}

// Where each feature lives in a row: the ingredients, then the families, the kinds, the lines, the
// strength.
struct FeatureLayout {
    std::size_t ingredients = 0;
    std::size_t families = 0;
    std::size_t Family(int family) const { return ingredients + static_cast<std::size_t>(family); }
    std::size_t Kind(IngredientKind kind) const { return ingredients + families + static_cast<std::size_t>(kind); }
    std::size_t Lines() const { return ingredients + families + kIngredientKinds; }
    std::size_t Strength() const { return Lines() + 1; }
    std::size_t Columns() const { return Strength() + 1; }
};

// A share in whole percent as a fraction.
double Fraction(int32_t share) {
    return static_cast<double>(share) / 100.0;
}

// The strength of a position as a fraction (0 when unknown).
double Strength(const IngredientFacts& facts) {
    return facts.abv ? *facts.abv / 100.0 : 0.0;
}

// Writes the features of a mix into row `row` of z, which holds zeros there.
void WriteFeatures(const Mix& mix, const CatalogueFacts& facts, const FeatureLayout& layout, MatrixXd& z,
                   Index row) {
    double lines = 0, strength = 0;
    for (const MixLine& line : mix) {
        if (line.position >= layout.ingredients) {
            continue;
        }
        const double share = Fraction(line.share);
        const IngredientFacts& entry = facts.entries[line.position];
        z(row, static_cast<Index>(line.position)) += share;
        if (const int family = facts.familyIndex[line.position]; family >= 0) {
            z(row, static_cast<Index>(layout.Family(family))) += share;
        }
        z(row, static_cast<Index>(layout.Kind(entry.kind))) += share;
        strength += share * Strength(entry);
        lines += 1;
    }
    z(row, static_cast<Index>(layout.Lines())) = lines * kPerLine;
    z(row, static_cast<Index>(layout.Strength())) = strength;
}

// The best regularisation found for one output: its validated error and out-of-fold predictions.
struct Validated {
    double error = 0;
    double alpha = 0;
    VectorXd outOfFold;
};

// Sum of |y - clip(p)| over the rows.
double AbsoluteError(const VectorXd& y, const VectorXd& p) {
    double sum = 0;
    for (Index i = 0; i < y.size(); ++i) {
        sum += std::fabs(y(i) - Clip(p(i)));
    }
    return sum;
}

// The centred features' spectrum: u (n × r) and lambda (r), the components whose variance is not lost in
// rounding, such that zc zc' = u diag(lambda) u'. Takes the smaller of the two Gram matrices.
void Spectrum(const MatrixXd& zc, MatrixXd& u, VectorXd& lambda) {
    const Index n = zc.rows();
    const Index d = zc.cols();
    MatrixXd values;
    VectorXd spectrum;
    if (n <= d) {
        const MatrixXd gram = zc * zc.transpose();
        const Eigen::SelfAdjointEigenSolver<MatrixXd> solver(gram);
        spectrum = solver.eigenvalues();
        values = solver.eigenvectors();
    } else {
        const MatrixXd gram = zc.transpose() * zc;
        const Eigen::SelfAdjointEigenSolver<MatrixXd> solver(gram);
        spectrum = solver.eigenvalues();
        values = zc * solver.eigenvectors();
    }
    const double largest = spectrum.size() > 0 ? spectrum(spectrum.size() - 1) : 0.0;
    const double least = largest * 1e-10;
    Index kept = 0;
    for (Index j = 0; j < spectrum.size(); ++j) {
        kept += spectrum(j) > least ? 1 : 0;
    }
    u.resize(n, kept);
    lambda.resize(kept);
    Index k = 0;
    for (Index j = 0; j < spectrum.size(); ++j) {
        if (spectrum(j) > least) {
            lambda(k) = spectrum(j);
            if (n <= d) {
                u.col(k) = values.col(j);
            } else {
                u.col(k) = values.col(j) / std::sqrt(spectrum(j));
            }
            ++k;
        }
    }
}

// The mean of each column, summed in row order.
VectorXd ColumnMeans(const MatrixXd& m) {
    VectorXd means = VectorXd::Zero(m.cols());
    for (Index c = 0; c < m.cols(); ++c) {
        double sum = 0;
        for (Index r = 0; r < m.rows(); ++r) {
            sum += m(r, c);
        }
        means(c) = sum / static_cast<double>(m.rows());
    }
    return means;
}

// Leave-one-out predictions of each row by the mean of the others.
VectorXd MeanOutOfFold(const VectorXd& y, double mean) {
    const auto n = static_cast<double>(y.size());
    VectorXd p(y.size());
    for (Index i = 0; i < y.size(); ++i) {
        p(i) = (mean * n - y(i)) / (n - 1);
    }
    return p;
}

// Ridge of every column of yc on the spectrum, validated leave-one-out over every regularisation of the
// grid: the best per column (the smallest regularisation among equals).
std::vector<Validated> ValidateRidge(const MatrixXd& u, const VectorXd& lambda, const MatrixXd& y,
                                     const VectorXd& means) {
    const Index n = u.rows();
    const MatrixXd u2 = u.cwiseAbs2();
    MatrixXd yc = y;
    for (Index c = 0; c < y.cols(); ++c) {
        yc.col(c).array() -= means(c);
    }
    const MatrixXd z = u.transpose() * yc;
    std::vector<Validated> best(static_cast<std::size_t>(y.cols()));
    for (Validated& v : best) {
        v.error = INFINITY;
    }
    const double scale = lambda.sum() / static_cast<double>(n);
    double alpha = scale * kAlphaFirst;
    for (int step = 0; step < kAlphaSteps; ++step, alpha *= kAlphaStep) {
        const VectorXd shrink = (lambda.array() / (lambda.array() + alpha)).matrix();
        const VectorXd leverage = (u2 * shrink).array() + 1.0 / static_cast<double>(n);
        for (Index c = 0; c < y.cols(); ++c) {
            const VectorXd fitted = (u * shrink.cwiseProduct(z.col(c))).array() + means(c);
            VectorXd outOfFold(n);
            for (Index i = 0; i < n; ++i) {
                outOfFold(i) = y(i, c) - (y(i, c) - fitted(i)) / (1.0 - leverage(i));
            }
            const double error = AbsoluteError(y.col(c), outOfFold);
            Validated& v = best[static_cast<std::size_t>(c)];
            if (error < v.error) {
                v.error = error;
                v.alpha = alpha;
                v.outOfFold = std::move(outOfFold);
            }
        }
    }
    return best;
}

// Ridge of y on the few columns of t, validated leave-one-out: the best regularisation, its error and
// its coefficients and intercept.
struct SmallRidge {
    double error = INFINITY;
    double alpha = 0;
    VectorXd beta;
    double intercept = 0;
    VectorXd outOfFold;
};

SmallRidge ValidateSmallRidge(const MatrixXd& t, const VectorXd& y, double mean) {
    const Index n = t.rows();
    const VectorXd tMeans = ColumnMeans(t);
    MatrixXd tc = t;
    for (Index c = 0; c < t.cols(); ++c) {
        tc.col(c).array() -= tMeans(c);
    }
    const VectorXd yc = y.array() - mean;
    const MatrixXd gram = tc.transpose() * tc;
    const VectorXd cross = tc.transpose() * yc;
    SmallRidge best;
    const double scale = gram.trace() / static_cast<double>(t.cols());
    if (!(scale > 0)) {
        return best;
    }
    double alpha = scale * kAlphaFirst;
    for (int step = 0; step < kAlphaSteps; ++step, alpha *= kAlphaStep) {
        const MatrixXd regularised = gram + alpha * MatrixXd::Identity(t.cols(), t.cols());
        const Eigen::LDLT<MatrixXd> solver(regularised);
        const VectorXd beta = solver.solve(cross);
        const MatrixXd inverseTc = solver.solve(tc.transpose());
        VectorXd outOfFold(n);
        for (Index i = 0; i < n; ++i) {
            const double leverage = 1.0 / static_cast<double>(n) + tc.row(i).dot(inverseTc.col(i));
            const double fitted = mean + tc.row(i).dot(beta);
            outOfFold(i) = y(i) - (y(i) - fitted) / (1.0 - leverage);
        }
        const double error = AbsoluteError(y, outOfFold);
        if (error < best.error) {
            best.error = error;
            best.alpha = alpha;
            best.beta = beta;
            best.intercept = mean - tMeans.dot(beta);
            best.outOfFold = std::move(outOfFold);
        }
    }
    return best;
}

// Whether a model's out-of-fold predictions beat the mean's by more than the spread of the gain allows
// to be luck: the mean difference of the absolute errors must be below zero by `standardErrors` of its
// standard errors, and by kLeastGain of the mean's error.
bool Gains(const VectorXd& y, const VectorXd& model, const VectorXd& mean, double standardErrors) {
    const Index n = y.size();
    VectorXd d(n);
    for (Index i = 0; i < n; ++i) {
        d(i) = std::fabs(y(i) - Clip(model(i))) - std::fabs(y(i) - Clip(mean(i)));
    }
    double sum = 0;
    for (Index i = 0; i < n; ++i) {
        sum += d(i);
    }
    const double average = sum / static_cast<double>(n);
    double squares = 0;
    for (Index i = 0; i < n; ++i) {
        squares += (d(i) - average) * (d(i) - average);
    }
    const double standardError = std::sqrt(squares / static_cast<double>(n - 1) / static_cast<double>(n));
    return average < 0 && average + standardErrors * standardError < 0 && -sum > kLeastGain * AbsoluteError(y, mean);
}

} // namespace

std::vector<RatedMix> RatedMixes(const IngredientCatalogue& catalogue, const CocktailBook& book,
                                 const std::vector<bool>& leaveOut) {
    const IdPositions positions(catalogue);
    std::vector<RatedMix> mixes;
    mixes.reserve(book.Count());
    for (std::size_t r = 0; r < book.Count(); ++r) {
        if (r < leaveOut.size() && leaveOut[r]) {
            continue;
        }
        const Cocktail& cocktail = book.At(r);
        RatedMix& rated = mixes.emplace_back();
        for (const Ingredient& line : cocktail.Ingredients) {
            const int position = positions.Of(line.Id);
            if (position < 0) {
                continue;
            }
            const auto p = static_cast<std::size_t>(position);
            const auto same = std::find_if(rated.mix.begin(), rated.mix.end(),
                                           [p](const MixLine& l) { return l.position == p; });
            if (same != rated.mix.end()) {
                same->share = line.Qtite;
            } else {
                rated.mix.push_back(MixLine{p, line.Qtite});
            }
        }
        for (std::size_t k = 0; k < kPredictedRatings; ++k) {
            rated.ratings[k] = cocktail.*kCocktailRatings[k];
        }
    }
    return mixes;
}

CatalogueFacts UnknownFacts(std::size_t n) {
    CatalogueFacts facts;
    facts.entries.resize(n);
    facts.familyIndex.assign(n, -1);
    return facts;
}

std::optional<std::string> RefusePrediction(std::size_t rated) {
    if (rated >= 2) {
        return std::nullopt;
    }
    return "Il faut au moins deux cocktails notés dans le livre pour prédire (il en contient " +
           std::to_string(rated) + ").";
}

Predictor Predictor::Train(const std::vector<RatedMix>& book, const CatalogueFacts& facts,
                           const std::vector<bool>& leaveOut) {
    if (!leaveOut.empty() && leaveOut.size() != book.size()) {
        throw std::invalid_argument("the mask of cocktails left out does not match the book");
    }
    if (facts.familyIndex.size() != facts.entries.size()) {
        throw std::invalid_argument("the facts hold no family index per position");
    }
    for (const RatedMix& rated : book) {
        for (const MixLine& line : rated.mix) {
            if (line.position >= facts.entries.size()) {
                throw std::invalid_argument("a mix names a position outside the catalogue");
            }
        }
    }
    FixEigenBlocking();
    std::vector<std::size_t> rows;
    for (std::size_t r = 0; r < book.size(); ++r) {
        if (leaveOut.empty() || !leaveOut[r]) {
            rows.push_back(r);
        }
    }
    if (rows.empty()) {
        throw std::invalid_argument("no cocktail to learn from");
    }
    // The whole fit, its choices of regularisation included, is checked against the mean on folds of the
    // learned cocktails: the leave-one-out errors it chooses by are the smallest of many and flatter it.
    std::array<bool, kPredictedRatings> allowed{};
    const std::size_t n = rows.size();
    if (n >= kLeastUnchecked) {
        allowed.fill(true);
        return Fit(book, facts, rows, allowed, true, kUncheckedStandardErrors);
    }
    if (n >= 2 * kCheckFolds) {
        const auto count = static_cast<Index>(n);
        MatrixXd y(count, static_cast<Index>(kPredictedRatings));
        MatrixXd model(count, static_cast<Index>(kPredictedRatings));
        MatrixXd mean(count, static_cast<Index>(kPredictedRatings));
        for (std::size_t fold = 0; fold < kCheckFolds; ++fold) {
            std::vector<std::size_t> inner;
            for (std::size_t i = 0; i < n; ++i) {
                if (i % kCheckFolds != fold) {
                    inner.push_back(rows[i]);
                }
            }
            std::array<bool, kPredictedRatings> all;
            all.fill(true);
            const Predictor check = Fit(book, facts, inner, all, false, kStandardErrors);
            for (std::size_t i = fold; i < n; i += kCheckFolds) {
                const RatedMix& rated = book[rows[i]];
                const std::array<double, kPredictedRatings> predicted = check.PredictRatings(rated.mix);
                for (std::size_t k = 0; k < kPredictedRatings; ++k) {
                    const auto r = static_cast<Index>(i), c = static_cast<Index>(k);
                    y(r, c) = static_cast<double>(rated.ratings[k]);
                    model(r, c) = predicted[k];
                    mean(r, c) = check.mean_[k];
                }
            }
        }
        for (std::size_t k = 0; k < kPredictedRatings; ++k) {
            const auto c = static_cast<Index>(k);
            allowed[k] = Gains(y.col(c), model.col(c), mean.col(c), kStandardErrors);
        }
    }
    return Fit(book, facts, rows, allowed, true, kStandardErrors);
}

Predictor Predictor::Fit(const std::vector<RatedMix>& book, const CatalogueFacts& facts,
                         const std::vector<std::size_t>& rows, const std::array<bool, kPredictedRatings>& allowed,
                         bool fewRule, double standardErrors) {
    Predictor predictor;
    FeatureLayout layout;
    layout.ingredients = facts.entries.size();
    layout.families = facts.families.size();
    predictor.positions_ = layout.ingredients;
    predictor.learned_ = rows.size();
    predictor.perShare_.assign(layout.ingredients * kPredictedRatings, 0.0);

    const auto n = static_cast<Index>(rows.size());
    MatrixXd y(n, static_cast<Index>(kPredictedRatings));
    MatrixXd z = MatrixXd::Zero(n, static_cast<Index>(layout.Columns()));
    for (Index i = 0; i < n; ++i) {
        const RatedMix& rated = book[rows[static_cast<std::size_t>(i)]];
        for (std::size_t k = 0; k < kPredictedRatings; ++k) {
            y(i, static_cast<Index>(k)) = static_cast<double>(rated.ratings[k]);
        }
        WriteFeatures(rated.mix, facts, layout, z, i);
    }
    const VectorXd means = ColumnMeans(y);
    for (std::size_t k = 0; k < kPredictedRatings; ++k) {
        predictor.models_[k] = OutputModel::Mean;
        predictor.intercept_[k] = means(static_cast<Index>(k));
        predictor.mean_[k] = means(static_cast<Index>(k));
    }
    if (n < 2) {
        return predictor;
    }
    const VectorXd featureMeans = ColumnMeans(z);
    MatrixXd zc = z;
    for (Index c = 0; c < z.cols(); ++c) {
        zc.col(c).array() -= featureMeans(c);
    }
    MatrixXd u;
    VectorXd lambda;
    Spectrum(zc, u, lambda);
    if (lambda.size() == 0) {
        return predictor;
    }
    const std::vector<Validated> ridge = ValidateRidge(u, lambda, y, means);
    // Chooses each taste's model, then sets its coefficients from the weights of the centred features.
    std::vector<VectorXd> meanOutOfFold;
    for (std::size_t k = 0; k < kPredictedRatings; ++k) {
        const auto c = static_cast<Index>(k);
        meanOutOfFold.push_back(MeanOutOfFold(y.col(c), means(c)));
    }
    auto setRidge = [&](std::size_t k) {
        const auto c = static_cast<Index>(k);
        const double alpha = ridge[k].alpha;
        const VectorXd centred = y.col(c).array() - means(c);
        const VectorXd dual = u * ((u.transpose() * centred).array() / (lambda.array() + alpha)).matrix();
        const VectorXd w = zc.transpose() * dual;
        predictor.models_[k] = OutputModel::Ridge;
        predictor.alpha_[k] = alpha;
        predictor.intercept_[k] = means(c) - featureMeans.dot(w);
        predictor.perLine_[k] = w(static_cast<Index>(layout.Lines())) * kPerLine;
        for (std::size_t p = 0; p < layout.ingredients; ++p) {
            const IngredientFacts& entry = facts.entries[p];
            double coefficient = w(static_cast<Index>(p));
            if (const int family = facts.familyIndex[p]; family >= 0) {
                coefficient += w(static_cast<Index>(layout.Family(family)));
            }
            coefficient += w(static_cast<Index>(layout.Kind(entry.kind)));
            coefficient += w(static_cast<Index>(layout.Strength())) * Strength(entry);
            predictor.perShare_[p * kPredictedRatings + k] = coefficient;
        }
    };
    MatrixXd tastes(n, static_cast<Index>(kTasteCriteria));
    bool anyTaste = false;
    for (std::size_t k = 1; k < kPredictedRatings; ++k) {
        const auto c = static_cast<Index>(k);
        if (allowed[k] && !(fewRule && rows.size() < kFewestForTasteModel) && Gains(y.col(c), ridge[k].outOfFold, meanOutOfFold[k], standardErrors)) {
            setRidge(k);
            anyTaste = true;
            for (Index i = 0; i < n; ++i) {
                tastes(i, c - 1) = Clip(ridge[k].outOfFold(i));
            }
        } else {
            tastes.col(c - 1).setConstant(means(c));
        }
    }

    // The Note: the mean on few cocktails, else the better of its own ridge and the ridge on the
    // out-of-fold tastes, if it gains over the mean.
    if (!allowed[0] || (fewRule && rows.size() < kFewestForRatingModel)) {
        return predictor;
    }
    SmallRidge fromTastes;
    if (anyTaste) {
        fromTastes = ValidateSmallRidge(tastes, y.col(0), means(0));
    }
    if (fromTastes.error < ridge[0].error && Gains(y.col(0), fromTastes.outOfFold, meanOutOfFold[0], standardErrors)) {
        predictor.models_[0] = OutputModel::FromTastes;
        predictor.alpha_[0] = fromTastes.alpha;
        predictor.tasteIntercept_ = fromTastes.intercept;
        for (std::size_t j = 0; j < kTasteCriteria; ++j) {
            predictor.perTaste_[j] = fromTastes.beta(static_cast<Index>(j));
        }
    } else if (Gains(y.col(0), ridge[0].outOfFold, meanOutOfFold[0], standardErrors)) {
        setRidge(0);
    }
    return predictor;
}

std::array<double, kPredictedRatings> Predictor::Linear(const Mix& mix) const {
    std::array<double, kPredictedRatings> out = intercept_;
    double lines = 0;
    for (const MixLine& line : mix) {
        lines += line.position < positions_ ? 1 : 0;
    }
    for (std::size_t k = 0; k < kPredictedRatings; ++k) {
        out[k] += lines * perLine_[k];
    }
    for (const MixLine& line : mix) {
        if (line.position >= positions_) {
            continue;
        }
        const double share = Fraction(line.share);
        const double* coefficients = perShare_.data() + line.position * kPredictedRatings;
        for (std::size_t k = 0; k < kPredictedRatings; ++k) {
            out[k] += share * coefficients[k];
        }
    }
    return out;
}

std::array<double, kPredictedRatings> Predictor::PredictRatings(const Mix& mix) const {
    std::array<double, kPredictedRatings> out = Linear(mix);
    for (double& value : out) {
        value = Clip(value);
    }
    if (models_[0] == OutputModel::FromTastes) {
        double rating = tasteIntercept_;
        for (std::size_t j = 0; j < kTasteCriteria; ++j) {
            rating += perTaste_[j] * out[1 + j];
        }
        out[0] = Clip(rating);
    }
    return out;
}

MixPrediction Predictor::Predict(const Mix& mix) const {
    const std::array<double, kPredictedRatings> ratings = PredictRatings(mix);
    MixPrediction prediction;
    prediction.rating = static_cast<float>(ratings[0]);
    for (std::size_t j = 0; j < kTasteCriteria; ++j) {
        prediction.taste[j] = static_cast<float>(ratings[1 + j]);
    }
    return prediction;
}
