#pragma once
#include <cstdint>

// The activation and its derivative for a whole layer at once, in a form the compiler vectorises: the
// exponential is a polynomial close to the double-precision exp (within 4 units of its last place, checked
// over every float), and an element is handed back to the exact scalar path when that closeness is not
// enough to be sure of the float result. Built for plain x86-64, AVX2 and AVX-512, chosen at run time.
namespace neural {

// exp(y) for y in [-87, 88] by reduction to 2^k × exp(r), |r| <= ln 2 / 2, and a degree-12 Taylor polynomial;
// within 4 units of the last place of the double exp (checked over every float in that range).
double PolynomialExp(double y);

// outputs[j] = FastActivation(gain, sums[j]) and exps[j] close to exp(gain × sums[j]) for every j, except
// that elements for which ActivationNeedsExact holds get meaningless values; returns whether any does.
bool ActivateMany(float gain, const float* sums, float* outputs, double* exps, uint32_t n);
// Whether ActivateMany leaves the element of this sum to the exact path.
bool ActivationNeedsExact(float gain, float sum);

// derivatives[j] = FastDerivativeGainOne(x, exps[j]) for every j whose exps[j] came from ActivateMany, except
// elements for which DerivativeNeedsExact holds (meaningless values); returns whether any does.
bool DeriveManyGainOne(const double* exps, float* derivatives, uint32_t n);
// Whether DeriveManyGainOne leaves the element of this exponential to the exact path.
bool DerivativeNeedsExact(double exp);

// The target of the AVX-512 builds of the network's passes.
#define NEURAL_TARGET_AVX512 __attribute__((target("avx512f,avx512dq,avx512bw,avx512vl")))

// The builds, for tests that check each whatever the processor chooses.
namespace detail {
bool ActivateManyPortable(float gain, const float* sums, float* outputs, double* exps, uint32_t n);
bool ActivateManyAvx2(float gain, const float* sums, float* outputs, double* exps, uint32_t n);
bool ActivateManyAvx512(float gain, const float* sums, float* outputs, double* exps, uint32_t n);
bool DeriveManyPortable(const double* exps, float* derivatives, uint32_t n);
bool DeriveManyAvx2(const double* exps, float* derivatives, uint32_t n);
bool DeriveManyAvx512(const double* exps, float* derivatives, uint32_t n);
// The builds of the network's vectorised passes, each a superset of the one before.
enum class Build { Portable, Avx2, Avx512 };
// Whether this processor can run the AVX2 builds (with FMA), and the AVX-512 ones (F, DQ, BW and VL).
bool HasAvx2();
bool HasAvx512();
// The widest build this processor can run.
Build BestBuild();
// Whether the network uses the AVX2 builds (the AVX-512 ones included), and the AVX-512 ones: the widest
// the processor has until the first network's constructor chooses by measuring (neural/BuildChoice.h).
bool UsesAvx2();
bool UsesAvx512();
// Makes the network use that build, or the widest one below it that the processor has, from now on (no
// calibration changes it afterwards); for tests and benchmarks.
void UseBuild(Build build);
// The same without fixing the choice: for the calibration that makes it (neural/BuildChoice.h).
void SetBuildInUse(Build build);
// Records that the build in use was asked for, so that no calibration runs.
void MarkBuildAsked(Build build);
} // namespace detail

} // namespace neural
