#include "neural/NeuralNet.h"

#include "neural/ExactRounding.h"
#include "neural/Random.h"
#include "neural/Sigmoid.h"

#include <bit>
#include <cmath>
#include <utility>

namespace {

// A weight that links of zero outputs cannot skip: 0 × w must be ±0 and 0 + w must be w.
bool UnsafeToSkip(float w) {
    return !std::isfinite(w) || std::bit_cast<uint32_t>(w) == 0x80000000u;
}

} // namespace

CNeuralNet::CNeuralNet(uint16_t layerCount, const uint16_t* layerSizes, float learningRate, uint16_t gain)
    : LayerCount(layerCount), LearningRate(learningRate), Gain(static_cast<float>(gain)) {
    ReseedFromClock();
    RandomGenerator& random = ProgramRandom();
    Neurons.reserve(layerCount);
    for (uint32_t i = 0; i < LayerCount; ++i)
        Neurons.push_back(std::make_unique<Neuron[]>(layerSizes[i]));
    if (LayerCount > 1) {
        Links.reserve(LayerCount - 1);
        for (uint32_t g = 0; g + 1 < LayerCount; ++g) {
            const size_t count = size_t{layerSizes[g]} * layerSizes[g + 1];
            auto links = std::make_unique<Link[]>(count);
            for (size_t e = 0; e < count; ++e) {
                const uint32_t r = random.Draw();
                links[e].Weight = static_cast<float>(static_cast<long double>(r % 500) / 1000.0L);
            }
            Links.push_back(std::move(links));
        }
    }
    LayerSizes.assign(layerSizes, layerSizes + LayerCount);

    scratch_.resize(LayerCount > 0 ? LayerSizes[LayerCount - 1] : 0);
    const uint32_t gaps = LayerCount > 0 ? LayerCount - 1 : 0;
    for (auto* lists : {&active_, &previous_, &cleared_}) {
        lists->resize(gaps);
        for (uint32_t g = 0; g < gaps; ++g) {
            (*lists)[g].index.resize(LayerSizes[g]);
            (*lists)[g].output.resize(LayerSizes[g]);
        }
    }
    expOfSum_.resize(LayerCount);
    for (uint32_t i = 1; i < LayerCount; ++i)
        expOfSum_[i].resize(LayerSizes[i]);
}

void CNeuralNet::WeightsChanged() {
    sparseSafe_ = false;
}

long double CNeuralNet::Activation(float x) const {
    return neural::ExtendedActivation(Gain, x);
}

long double CNeuralNet::Derivative(float x) const {
    return neural::ExtendedDerivative(Gain, x);
}

void CNeuralNet::PassInputLayer(const float* inputs) {
    Neuron* layer = Neurons[0].get();
    for (uint32_t k = 0; k < LayerSizes[0]; ++k) {
        layer[k].Sum = inputs[k];
        // Activation(±0) is +0 for any finite Gain; most of a cocktail's inputs are 0.
        if (inputs[k] == 0.0f && std::isfinite(Gain)) {
            layer[k].Output = 0.0f;
        } else {
            double unused;
            layer[k].Output = neural::FastActivation(Gain, inputs[k], unused);
        }
    }
    if (LayerCount > 1)
        ListActive(0);
}

void CNeuralNet::ListActive(uint32_t i) {
    std::swap(active_[i], previous_[i]);
    ActiveSources& now = active_[i];
    const ActiveSources& before = previous_[i];
    ActiveSources& gone = cleared_[i];
    const Neuron* layer = Neurons[i].get();
    now.count = 0;
    for (uint32_t k = 0; k < LayerSizes[i]; ++k) {
        if (layer[k].Output != 0.0f) {
            now.index[now.count] = k;
            now.output[now.count] = layer[k].Output;
            ++now.count;
        }
    }
    // Sources listed before but not now, by merging the two ascending lists.
    gone.count = 0;
    uint32_t n = 0;
    for (uint32_t b = 0; b < before.count; ++b) {
        const uint32_t k = before.index[b];
        while (n < now.count && now.index[n] < k)
            ++n;
        if (n == now.count || now.index[n] != k)
            gone.index[gone.count++] = k;
    }
}

bool CNeuralNet::PassLayer(uint32_t i, bool sparse) {
    const Neuron* source = Neurons[i - 1].get();
    Neuron* layer = Neurons[i].get();
    Link* links = Links[i - 1].get();
    double* expOfSum = expOfSum_[i].data();
    const uint32_t width = LayerSizes[i - 1];
    const ActiveSources& now = active_[i - 1];
    const ActiveSources& gone = cleared_[i - 1];
    bool safe = true;
    for (uint32_t j = 0; j < LayerSizes[i]; ++j) {
        Link* row = links + size_t{j} * width;
        // Plain float multiply then add, in ascending source order: exactly the rounded steps.
        float sum = 0.0f;
        if (sparse) {
            // Zero outputs add ±0 to a sum that is never -0, so they change nothing.
            for (uint32_t a = 0; a < now.count; ++a) {
                Link& link = row[now.index[a]];
                link.Input = now.output[a];
                link.Product = link.Input * link.Weight;
                sum = link.Product + sum;
            }
            for (uint32_t c = 0; c < gone.count; ++c) {
                Link& link = row[gone.index[c]];
                link.Input = 0.0f;
                link.Product = 0.0f * link.Weight;
            }
        } else {
            for (uint32_t k = 0; k < width; ++k) {
                Link& link = row[k];
                link.Input = source[k].Output;
                link.Product = link.Input * link.Weight;
                sum = link.Product + sum;
                safe = safe && !UnsafeToSkip(link.Weight);
            }
        }
        layer[j].Sum = sum;
        if (sum == 0.0f && std::isfinite(Gain)) {
            layer[j].Output = 0.0f;
            expOfSum[j] = 1.0;
        } else {
            layer[j].Output = neural::FastActivation(Gain, sum, expOfSum[j]);
        }
    }
    if (i + 1 < LayerCount)
        ListActive(i);
    return safe;
}

void CNeuralNet::Propagate(const float* inputs, float* outputs) {
    if (LayerCount == 0)
        return;
    // A pass cut short by a floating-point error leaves links half written: the next pass is dense.
    const bool sparse = sparseSafe_;
    sparseSafe_ = false;
    PassInputLayer(inputs);
    bool safe = true;
    for (uint32_t i = 1; i < LayerCount; ++i)
        safe = PassLayer(i, sparse) && safe;
    const uint32_t last = LayerCount - 1;
    const Neuron* output = Neurons[last].get();
    for (uint32_t j = 0; j < LayerSizes[last]; ++j)
        outputs[j] = output[j].Output;
    sparseSafe_ = sparse || safe;
}

float CNeuralNet::NeuronDerivative(uint32_t i, uint32_t j) const {
    const float sum = Neurons[i][j].Sum;
    // With Gain 1 the derivative's exponent is the activation's: its exponential is already known.
    if (Gain == 1.0f)
        return neural::FastDerivativeGainOne(sum, expOfSum_[i][j]);
    return static_cast<float>(Derivative(sum));
}

void CNeuralNet::ComputeDeltas(const float* targets) {
    const uint32_t last = LayerCount - 1;
    Neuron* output = Neurons[last].get();
    for (uint32_t j = 0; j < LayerSizes[last]; ++j) {
        const float g = NeuronDerivative(last, j);
        const float e = targets[j] - output[j].Output;
        // 2 × g is exact and the product of two floats rounds once, as in extended precision.
        output[j].Delta = 2.0f * g * e;
    }
    for (uint32_t l = last - 1; l >= 1; --l) {
        Neuron* layer = Neurons[l].get();
        const Neuron* next = Neurons[l + 1].get();
        const Link* links = Links[l].get();
        const uint32_t width = LayerSizes[l];
        for (uint32_t j = 0; j < width; ++j) {
            const float g = NeuronDerivative(l, j);
            float acc = 0.0f;
            for (uint32_t k = 0; k < LayerSizes[l + 1]; ++k)
                acc = neural::MultiplyAdd(next[k].Delta, links[size_t{k} * width + j].Weight, acc);
            layer[j].Delta = g * acc;
        }
    }
}

bool CNeuralNet::UpdateGap(uint32_t g) {
    const Neuron* layer = Neurons[g + 1].get();
    const Neuron* source = Neurons[g].get();
    Link* links = Links[g].get();
    const uint32_t width = LayerSizes[g];
    const ActiveSources& now = active_[g];
    bool safe = true;
    for (uint32_t j = 0; j < LayerSizes[g + 1]; ++j) {
        // LearningRate × Delta is exact in double.
        const double step = static_cast<double>(LearningRate) * static_cast<double>(layer[j].Delta);
        Link* row = links + size_t{j} * width;
        if (sparseSafe_ && std::isfinite(step)) {
            // A finite step times a zero output leaves a finite weight other than -0 unchanged.
            for (uint32_t a = 0; a < now.count; ++a) {
                Link& link = row[now.index[a]];
                link.Weight = neural::UpdateWeight(step, now.output[a], link.Weight);
                safe = safe && !UnsafeToSkip(link.Weight);
            }
        } else {
            for (uint32_t k = 0; k < width; ++k) {
                row[k].Weight = neural::UpdateWeight(step, source[k].Output, row[k].Weight);
                safe = safe && !UnsafeToSkip(row[k].Weight);
            }
        }
    }
    return safe;
}

void CNeuralNet::Learn(const float* inputs, const float* targets, float& error) {
    if (LayerCount == 0)
        return;
    const uint32_t last = LayerCount - 1;
    Propagate(inputs, scratch_.data());
    error = 0.0f;
    for (uint32_t i = 0; i < LayerSizes[last]; ++i) {
        const float d = targets[i] - scratch_[i];
        error = std::fabs(d) + error;
    }
    if (last == 0)
        return;
    // Every error term is complete before the first weight changes, so an error raised by the
    // derivative leaves the weights as they were.
    ComputeDeltas(targets);
    bool safe = true;
    for (uint32_t l = last; l >= 1; --l)
        safe = UpdateGap(l - 1) && safe;
    sparseSafe_ = sparseSafe_ && safe;
}
