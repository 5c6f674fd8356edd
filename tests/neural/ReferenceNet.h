#pragma once
#include <cstdint>
#include <vector>

// A literal reading of the network: every step in extended precision (long double) exactly where the
// network's definition computes it, every store rounded to float. Slow on purpose; the oracle of the tests.
struct ReferenceNet {
    struct Unit {
        float Sum = 0, Output = 0, Delta = 0;
    };
    struct Edge {
        float Input = 0, Weight = 0, Product = 0;
    };

    // Same construction as the engine: reseeds a private copy of the generator with seed and draws one
    // weight per link, gap by gap, destination-major.
    ReferenceNet(std::vector<uint32_t> sizes, float learningRate, uint16_t gain, uint32_t seed);

    void Propagate(const float* inputs, float* outputs);
    void Learn(const float* inputs, const float* targets, float& error);

    long double Activation(float x) const;
    long double Derivative(float x) const;

    std::vector<uint32_t> sizes;
    float learningRate;
    float gain;
    std::vector<std::vector<Unit>> units; // units[layer][neuron]
    std::vector<std::vector<Edge>> edges; // edges[gap][destination * source layer size + source]
    uint32_t generatorState = 0;          // the private generator after construction
};
