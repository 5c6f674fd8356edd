#include "neural/NeuralNet.h"

#include "neural/FloatError.h"
#include "neural/Sigmoid.h"
#include "neural/SigmoidBatch.h"

#include <algorithm>
#include <cstring>
#include <immintrin.h>
#include <utility>

namespace {

constexpr uint32_t B = kEvaluationBatch;

// The sums of rows first to first + R - 1 of a gap for every input of a batch: sums[r × B + b] =
// lanes[k × B + b] × Weight(first + r, k) + sums[r × B + b] over ascending k from 0, each product and each
// addition rounded to float, as the dense pass does for one input. The inputs' chains of additions are
// independent, so they run side by side instead of waiting for each other. V holds some of the lanes.
template <class V, uint32_t R>
[[gnu::always_inline]] inline void SumRowsBody(const Link* links, uint32_t width, uint32_t first,
                                               const float* lanes, float* sums) {
    constexpr uint32_t P = B * sizeof(float) / sizeof(V);
    const Link* rows[R];
    V acc[R][P];
    for (uint32_t r = 0; r < R; ++r) {
        rows[r] = links + size_t{first + r} * width;
        for (uint32_t p = 0; p < P; ++p)
            acc[r][p] = V{};
    }
    for (uint32_t k = 0; k < width; ++k) {
        V outputs[P];
        std::memcpy(outputs, lanes + size_t{k} * B, sizeof outputs);
        for (uint32_t r = 0; r < R; ++r) {
            const float weight = rows[r][k].Weight;
            for (uint32_t p = 0; p < P; ++p)
                acc[r][p] = outputs[p] * weight + acc[r][p];
        }
    }
    for (uint32_t r = 0; r < R; ++r)
        std::memcpy(sums + r * B, acc[r], sizeof acc[r]);
}

// Every row of a gap of size destinations, R at a time (as many as the registers hold side by side).
template <class V, uint32_t R>
[[gnu::always_inline]] inline void SumAllRows(const Link* links, uint32_t width, uint32_t size,
                                              const float* lanes, float* sums) {
    uint32_t j = 0;
    for (; j + R <= size; j += R)
        SumRowsBody<V, R>(links, width, j, lanes, sums + size_t{j} * B);
    for (; j < size; ++j)
        SumRowsBody<V, 1>(links, width, j, lanes, sums + size_t{j} * B);
}

using Lanes4 = float __attribute__((vector_size(16)));
using Lanes8 = float __attribute__((vector_size(32)));
using Lanes16 = float __attribute__((vector_size(64)));

void SumSideBySidePortable(const Link* links, uint32_t width, uint32_t size, const float* lanes,
                           float* sums) {
    SumAllRows<Lanes4, 2>(links, width, size, lanes, sums);
}

__attribute__((target("avx2"))) void SumSideBySideAvx2(const Link* links, uint32_t width, uint32_t size,
                                                       const float* lanes, float* sums) {
    SumAllRows<Lanes8, 4>(links, width, size, lanes, sums);
}

NEURAL_TARGET_AVX512 void SumSideBySideAvx512(const Link* links, uint32_t width, uint32_t size,
                                              const float* lanes, float* sums) {
    SumAllRows<Lanes16, 5>(links, width, size, lanes, sums);
}

void SumSideBySide(const Link* links, uint32_t width, uint32_t size, const float* lanes, float* sums) {
    if (neural::detail::UsesAvx512())
        SumSideBySideAvx512(links, width, size, lanes, sums);
    else if (neural::detail::UsesAvx2())
        SumSideBySideAvx2(links, width, size, lanes, sums);
    else
        SumSideBySidePortable(links, width, size, lanes, sums);
}

// lanes[k × B + b] = kept[b][k] for every k below width: four inputs by four outputs at a time.
void ToLanes(const float* const* kept, uint32_t width, float* lanes) {
    for (uint32_t b = 0; b < B; b += 4) {
        uint32_t k = 0;
        for (; k + 4 <= width; k += 4) {
            __m128 r0 = _mm_loadu_ps(kept[b] + k), r1 = _mm_loadu_ps(kept[b + 1] + k);
            __m128 r2 = _mm_loadu_ps(kept[b + 2] + k), r3 = _mm_loadu_ps(kept[b + 3] + k);
            _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
            float* lane = lanes + size_t{k} * B + b;
            _mm_storeu_ps(lane, r0);
            _mm_storeu_ps(lane + B, r1);
            _mm_storeu_ps(lane + 2 * B, r2);
            _mm_storeu_ps(lane + 3 * B, r3);
        }
        for (; k < width; ++k)
            for (uint32_t i = 0; i < 4; ++i)
                lanes[size_t{k} * B + b + i] = kept[b + i][k];
    }
}

} // namespace

BatchScratch::BatchScratch(const CNeuralNet& net) : one_(net) {
    Fit(net);
}

void BatchScratch::Fit(const CNeuralNet& net) {
    if (net.LayerCount < 2)
        return;
    const size_t width = net.LayerSizes[net.LayerCount - 2], size = net.LayerSizes[net.LayerCount - 1];
    // Each kept array takes turns with the evaluation's own, so it is as wide as they are.
    size_t widest = 0;
    for (const uint32_t layer : net.LayerSizes)
        widest = std::max<size_t>(widest, layer);
    if (zeros_.size() < widest) {
        zeros_.assign(widest, 0.0f);
        for (std::vector<float>& kept : kept_)
            kept.resize(widest);
    }
    if (lanes_.size() < width * B)
        lanes_.resize(width * B);
    if (sums_.size() < size * B) {
        sums_.resize(size * B);
        outputs_.resize(size * B);
        exps_.resize(size * B);
    }
}

void CNeuralNet::EvaluateMany(const float* const* inputs, uint32_t count, float* outputs, bool* evaluated,
                              BatchScratch& scratch) const {
    if (LayerCount == 0) {
        std::fill_n(evaluated, count, true);
        return;
    }
    EvaluationScratch& one = scratch.one_;
    one.Fit(static_cast<uint32_t>(sums_.size()));
    const uint32_t last = LayerCount - 1;
    const uint32_t size = LayerSizes[last];
    // Side by side only where Evaluate sums the last layer over every link row by row from the records: a
    // last layer too narrow to skip zero outputs (EvaluateLayer); otherwise one input after the other.
    if (LayerCount < 2 || sparse_[last - 1].used) {
        for (uint32_t b = 0; b < count; ++b) {
            try {
                Evaluate(inputs[b], outputs + size_t{b} * size, one);
                evaluated[b] = true;
            } catch (const FloatError&) {
                evaluated[b] = false;
            }
        }
        return;
    }
    scratch.Fit(*this);
    const uint32_t width = LayerSizes[last - 1];
    const Link* links = Links[last - 1].get();
    float* lanes = scratch.lanes_.data();
    float* sums = scratch.sums_.data();
    float* activated = scratch.outputs_.data();
    for (uint32_t start = 0; start < count; start += B) {
        const uint32_t n = std::min(B, count - start);
        // Every layer but the last input by input, as Evaluate does, the outputs of the layer before the last
        // kept aside (zeros for no input or one that raised an error), then turned into the lanes.
        const float* kept[B];
        for (uint32_t b = 0; b < B; ++b) {
            kept[b] = scratch.zeros_.data();
            if (b >= n)
                continue;
            evaluated[start + b] = false;
            try {
                uint32_t listed = EvaluateInputLayer(inputs[start + b], one);
                for (uint32_t i = 1; i < last; ++i) {
                    EvaluateLayer(i, listed, one);
                    std::swap(one.source_, one.layer_);
                    listed = LayerSizes[i] + 1;
                }
                std::swap(one.source_, scratch.kept_[b]);
                kept[b] = scratch.kept_[b].data();
                evaluated[start + b] = true;
            } catch (const FloatError&) {
            }
        }
        ToLanes(kept, width, lanes);
        SumSideBySide(links, width, size, lanes, sums);
        // The last layer's activations all at once; the doubtful ones again exactly, where an error that
        // Evaluate would raise marks its input.
        double* exps = scratch.exps_.data();
        if (neural::ActivateMany(Gain, sums, activated, exps, size * B)) {
            for (uint32_t e = 0; e < size * B; ++e) {
                const uint32_t b = e % B;
                if (b >= n || !evaluated[start + b] || !neural::ActivationNeedsExact(Gain, sums[e]))
                    continue;
                try {
                    activated[e] = neural::FastActivation(Gain, sums[e], exps[e]);
                } catch (const FloatError&) {
                    evaluated[start + b] = false;
                }
            }
        }
        for (uint32_t b = 0; b < n; ++b)
            if (evaluated[start + b])
                for (uint32_t o = 0; o < size; ++o)
                    outputs[size_t{start + b} * size + o] = activated[size_t{o} * B + b];
    }
}
