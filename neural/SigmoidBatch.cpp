#include "neural/SigmoidBatch.h"

#include <algorithm>
#include <bit>

namespace neural {

namespace {

// Slack, in units of the double's last place, around a float midpoint within which a polynomial exponential
// (4 units from exp at most) might round to another float than exp itself.
constexpr uint32_t ExpSlack = 16;
// The same for the derivative's quotient computed from the polynomial exponential.
constexpr uint32_t DerivativeSlack = 64;

// True when the 29 bits a float drops from v lie within slack of a midpoint (only the top one set).
[[gnu::always_inline]] inline int32_t NearMidpoint(double v, uint32_t slack) {
    const uint32_t low = static_cast<uint32_t>(std::bit_cast<uint64_t>(v));
    return static_cast<int32_t>((low - ((1u << 28) - slack)) & ((1u << 29) - 1)) <=
           static_cast<int32_t>(2 * slack);
}

[[gnu::always_inline]] inline double PolynomialExpBody(double y) {
    constexpr double shift = 0x1.8p52; // adding it rounds y / ln 2 to an integer held in the low bits
    double kd = y * 0x1.71547652b82fep0 + shift;
    const uint64_t k = std::bit_cast<uint64_t>(kd) - std::bit_cast<uint64_t>(shift);
    kd -= shift;
    // ln 2 in two parts, the first with trailing zeros so that kd times it is exact.
    const double r = (y - kd * 0x1.62e42fefa3800p-1) - kd * 0x1.ef35793c7673p-45;
    // The Taylor polynomial of degree 12 by Estrin's scheme: short dependency chains, so that the layer's
    // elements overlap in the pipeline.
    const double r2 = r * r, r4 = r2 * r2, r8 = r4 * r4;
    const double q0 = 1.0 + r, q1 = 1.0 / 2 + r * (1.0 / 6), q2 = 1.0 / 24 + r * (1.0 / 120);
    const double q3 = 1.0 / 720 + r * (1.0 / 5040), q4 = 1.0 / 40320 + r * (1.0 / 362880);
    const double q5 = 1.0 / 3628800 + r * (1.0 / 39916800), q6 = 1.0 / 479001600;
    const double s0 = q0 + r2 * q1, s1 = q2 + r2 * q3, s2 = q4 + r2 * q5;
    const double t0 = s0 + r4 * s1, t1 = s2 + r4 * q6;
    const double p = t0 + r8 * t1;
    return std::bit_cast<double>(std::bit_cast<uint64_t>(p) + (k << 52));
}

[[gnu::always_inline]] inline int32_t ActivationRisky(double y, double e) {
    return static_cast<int32_t>(!((y >= -87.0) & (y <= 88.0))) | NearMidpoint(e, ExpSlack);
}

// The same test on 64-bit lanes, so that a loop of doubles keeps one lane width.
[[gnu::always_inline]] inline int64_t ActivationRiskyWide(double y, double e) {
    const int64_t low = static_cast<int64_t>((std::bit_cast<uint64_t>(e) - ((uint64_t{1} << 28) - ExpSlack)) &
                                             ((uint64_t{1} << 29) - 1));
    return static_cast<int64_t>(!((y >= -87.0) & (y <= 88.0))) | static_cast<int64_t>(low <= 2 * ExpSlack);
}

[[gnu::always_inline]] inline bool ActivateManyBody(float gain, const float* sums, float* outputs,
                                                    double* exps, uint32_t n) {
    // Two loops, each with a short chain of dependent operations per element, so that the processor keeps
    // many elements in flight: the exponentials, then the quotients and the test.
    for (uint32_t j = 0; j < n; ++j)
        exps[j] = PolynomialExpBody(static_cast<double>(gain) * static_cast<double>(sums[j]));
    int64_t risky = 0;
    for (uint32_t j = 0; j < n; ++j) {
        const double y = static_cast<double>(gain) * static_cast<double>(sums[j]);
        const double e = exps[j];
        const double rounded = static_cast<double>(static_cast<float>(e));
        outputs[j] = static_cast<float>((rounded - 1.0) / (rounded + 1.0));
        risky |= ActivationRiskyWide(y, e);
    }
    return risky != 0;
}

[[gnu::always_inline]] inline int32_t DerivativeRisky(double e, double result) {
    return static_cast<int32_t>(!((e > 0x1p-126) & (e < 0x1p126))) | NearMidpoint(result, DerivativeSlack);
}

[[gnu::always_inline]] inline bool DeriveManyBody(const double* exps, float* derivatives, uint32_t n) {
    int32_t risky = 0;
    for (uint32_t j = 0; j < n; ++j) {
        const double e = exps[j];
        const double onePlus = e + 1.0;
        const double result = 2.0 * e / (onePlus * onePlus);
        derivatives[j] = static_cast<float>(result);
        risky |= DerivativeRisky(e, result);
    }
    return risky != 0;
}

} // namespace

namespace detail {

bool ActivateManyPortable(float gain, const float* sums, float* outputs, double* exps, uint32_t n) {
    return ActivateManyBody(gain, sums, outputs, exps, n);
}

__attribute__((target("avx2"))) bool ActivateManyAvx2(float gain, const float* sums, float* outputs,
                                                      double* exps, uint32_t n) {
    return ActivateManyBody(gain, sums, outputs, exps, n);
}

NEURAL_TARGET_AVX512 bool ActivateManyAvx512(float gain, const float* sums, float* outputs, double* exps,
                                             uint32_t n) {
    return ActivateManyBody(gain, sums, outputs, exps, n);
}

bool DeriveManyPortable(const double* exps, float* derivatives, uint32_t n) {
    return DeriveManyBody(exps, derivatives, n);
}

__attribute__((target("avx2"))) bool DeriveManyAvx2(const double* exps, float* derivatives, uint32_t n) {
    return DeriveManyBody(exps, derivatives, n);
}

NEURAL_TARGET_AVX512 bool DeriveManyAvx512(const double* exps, float* derivatives, uint32_t n) {
    return DeriveManyBody(exps, derivatives, n);
}

bool HasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    return has;
}

bool HasAvx512() {
    static const bool has = HasAvx2() && __builtin_cpu_supports("avx512f") &&
                            __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512bw") &&
                            __builtin_cpu_supports("avx512vl");
    return has;
}

Build BestBuild() {
    return HasAvx512() ? Build::Avx512 : HasAvx2() ? Build::Avx2 : Build::Portable;
}

namespace {
// The build in use; the widest the processor has.
Build& BuildInUse() {
    static Build inUse = BestBuild();
    return inUse;
}
} // namespace

bool UsesAvx2() {
    return BuildInUse() != Build::Portable;
}

bool UsesAvx512() {
    return BuildInUse() == Build::Avx512;
}

void SetBuildInUse(Build build) {
    BuildInUse() = std::min(build, BestBuild());
}

void UseBuild(Build build) {
    SetBuildInUse(build);
    MarkBuildAsked(BuildInUse());
}

} // namespace detail

double PolynomialExp(double y) {
    return PolynomialExpBody(y);
}

bool ActivateMany(float gain, const float* sums, float* outputs, double* exps, uint32_t n) {
    if (detail::UsesAvx512())
        return detail::ActivateManyAvx512(gain, sums, outputs, exps, n);
    return detail::UsesAvx2() ? detail::ActivateManyAvx2(gain, sums, outputs, exps, n)
                              : detail::ActivateManyPortable(gain, sums, outputs, exps, n);
}

bool ActivationNeedsExact(float gain, float sum) {
    const double y = static_cast<double>(gain) * static_cast<double>(sum);
    return ActivationRisky(y, PolynomialExpBody(y)) != 0;
}

bool DeriveManyGainOne(const double* exps, float* derivatives, uint32_t n) {
    if (detail::UsesAvx512())
        return detail::DeriveManyAvx512(exps, derivatives, n);
    return detail::UsesAvx2() ? detail::DeriveManyAvx2(exps, derivatives, n)
                              : detail::DeriveManyPortable(exps, derivatives, n);
}

bool DerivativeNeedsExact(double e) {
    const double onePlus = e + 1.0;
    return DerivativeRisky(e, 2.0 * e / (onePlus * onePlus)) != 0;
}

} // namespace neural
