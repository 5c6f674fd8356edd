#include "neural/NeuralNet.h"

#include "neural/FloatError.h"
#include "neural/Random.h"

#include <cmath>

namespace {

// Smallest value that rounds to an infinite float: the midpoint between FLT_MAX and 2^128.
constexpr long double FloatOverflowThreshold = 0x1.ffffffp127L;

// Raises the floating-point error when v does not round to a finite float.
void CheckFitsFloat(long double v) {
    if (std::isnan(v))
        throw FloatError(FloatError::Kind::Invalid);
    if (std::fabs(v) >= FloatOverflowThreshold)
        throw FloatError(FloatError::Kind::Overflow);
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
}

long double CNeuralNet::Activation(float x) const {
    const double y = static_cast<double>(Gain) * static_cast<double>(x);
    const double ey = std::exp(y);
    CheckFitsFloat(ey);
    const long double e = static_cast<float>(ey);
    return (e - 1.0L) / (e + 1.0L);
}

long double CNeuralNet::Derivative(float x) const {
    const long double product = static_cast<long double>(Gain) * static_cast<long double>(x);
    CheckFitsFloat(product);
    const float y = static_cast<float>(product);
    const long double d = static_cast<long double>(std::exp(static_cast<double>(y))) +
                          static_cast<long double>(std::exp(-static_cast<double>(y))) + 2.0L;
    CheckFitsFloat(d);
    return 2.0L * static_cast<long double>(Gain) / d;
}

void CNeuralNet::Propagate(const float* inputs, float* outputs) {
    if (LayerCount == 0)
        return;
    Neuron* input = Neurons[0].get();
    for (uint32_t k = 0; k < LayerSizes[0]; ++k) {
        input[k].Sum = inputs[k];
        input[k].Output = static_cast<float>(Activation(inputs[k]));
    }
    for (uint32_t i = 1; i < LayerCount; ++i) {
        const Neuron* source = Neurons[i - 1].get();
        Neuron* layer = Neurons[i].get();
        Link* links = Links[i - 1].get();
        const uint32_t width = LayerSizes[i - 1];
        for (uint32_t j = 0; j < LayerSizes[i]; ++j) {
            Link* row = links + size_t{j} * width;
            float sum = 0.0f;
            for (uint32_t k = 0; k < width; ++k) {
                row[k].Input = source[k].Output;
                row[k].Product = row[k].Input * row[k].Weight;
                sum = row[k].Product + sum;
            }
            layer[j].Sum = sum;
            layer[j].Output = static_cast<float>(Activation(sum));
        }
    }
    const Neuron* last = Neurons[LayerCount - 1].get();
    for (uint32_t j = 0; j < LayerSizes[LayerCount - 1]; ++j)
        outputs[j] = last[j].Output;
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
    // Error terms, output layer first, all before any weight changes.
    for (uint32_t l = last; l >= 1; --l) {
        Neuron* layer = Neurons[l].get();
        for (uint32_t j = 0; j < LayerSizes[l]; ++j) {
            const float g = static_cast<float>(Derivative(layer[j].Sum));
            if (l == last) {
                const float e = targets[j] - layer[j].Output;
                layer[j].Delta = static_cast<float>(2.0L * g * e);
            } else {
                const Neuron* next = Neurons[l + 1].get();
                const Link* links = Links[l].get();
                const uint32_t width = LayerSizes[l];
                float acc = 0.0f;
                for (uint32_t k = 0; k < LayerSizes[l + 1]; ++k) {
                    const long double w = links[size_t{k} * width + j].Weight;
                    acc = static_cast<float>(static_cast<long double>(next[k].Delta) * w + acc);
                }
                layer[j].Delta = static_cast<float>(static_cast<long double>(g) * acc);
            }
        }
    }
    // Weight update of every gap.
    for (uint32_t l = last; l >= 1; --l) {
        const Neuron* layer = Neurons[l].get();
        const Neuron* source = Neurons[l - 1].get();
        Link* links = Links[l - 1].get();
        const uint32_t width = LayerSizes[l - 1];
        for (uint32_t j = 0; j < LayerSizes[l]; ++j) {
            const long double step = static_cast<long double>(LearningRate) * layer[j].Delta;
            Link* row = links + size_t{j} * width;
            for (uint32_t k = 0; k < width; ++k)
                row[k].Weight = static_cast<float>(step * source[k].Output + row[k].Weight);
        }
    }
}
