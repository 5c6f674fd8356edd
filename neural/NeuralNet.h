#pragma once
#include <cstdint>
#include <memory>
#include <vector>

// One neuron: weighted input, activation and error term of the last pass.
struct Neuron {
    float Sum = 0;
    float Output = 0;
    float Delta = 0;
};

// One connection: source output, weight, and their product at the last pass.
struct Link {
    float Input = 0;
    float Weight = 0;
    float Product = 0;
};

// A fully connected feed-forward network of 32-bit floats with a bipolar sigmoid and no biases.
// Storage is one contiguous array per layer and per gap, allocated once at construction.
class CNeuralNet {
public:
    // Builds the network with random weights drawn from the program's generator, reseeded from the clock.
    CNeuralNet(uint16_t LayerCount, const uint16_t* LayerSizes, float LearningRate, uint16_t Gain);

    // Forward pass: reads LayerSizes[0] inputs, writes LayerSizes[LayerCount-1] outputs.
    void Propagate(const float* inputs, float* outputs);
    // One backpropagation step on one sample; error receives the sum of |target - output|.
    void Learn(const float* inputs, const float* targets, float& error);

    // Neurons[i][j]: neuron j of layer i.
    std::vector<std::unique_ptr<Neuron[]>> Neurons;
    // Links[g][e]: element e of gap g, the link from k to j being element j * LayerSizes[g] + k.
    std::vector<std::unique_ptr<Link[]>> Links;
    // Neurons per layer.
    std::vector<uint32_t> LayerSizes;
    // Number of layers.
    uint32_t LayerCount;
    // Step size of Learn.
    float LearningRate;
    // Slope factor of the activation.
    float Gain;

private:
    // The bipolar sigmoid (e^(Gain x) - 1) / (e^(Gain x) + 1), in extended precision.
    long double Activation(float x) const;
    // Its derivative 2 Gain / (e^y + e^-y + 2) with y = Gain x rounded, in extended precision.
    long double Derivative(float x) const;

    // Receives the outputs of the forward pass inside Learn.
    std::vector<float> scratch_;
};
