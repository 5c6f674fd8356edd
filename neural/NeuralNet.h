#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class CNeuralNet;
class RandomGenerator;
namespace neural {
class StepHelpers;
}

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

// The room CNeuralNet::Evaluate works in: a few arrays as wide as the widest layer, made when a call first
// needs them and kept, so that later calls allocate nothing. One per thread: calls that share one write the
// same arrays.
class EvaluationScratch {
public:
    EvaluationScratch() = default;
    // Sized for net already, so that no call allocates.
    explicit EvaluationScratch(const CNeuralNet& net);
    // The bytes it holds once sized for a network of these layer sizes.
    static std::size_t FootprintBytes(uint16_t LayerCount, const uint16_t* LayerSizes);

private:
    friend class CNeuralNet;
    // Makes every array hold at least widest elements.
    void Fit(uint32_t widest);

    std::vector<uint32_t> index_; // the sources not 0 of a gap, ascending
    std::vector<float> listed_;   // their outputs
    std::vector<float> sums_;     // a layer's sums
    std::vector<float> source_;   // the outputs of the layer before
    std::vector<float> layer_;    // the outputs of the layer being computed
    std::vector<double> exps_;    // what the layer-wide activation hands back beside its outputs
};

// How many inputs CNeuralNet::EvaluateMany takes at once.
inline constexpr uint32_t kEvaluationBatch = 16;

// The room CNeuralNet::EvaluateMany works in: one evaluation's scratch, the outputs of the layer before the
// last for a batch of inputs side by side (neuron by neuron, one input per lane), and the last layer's sums.
// One per thread, as for EvaluationScratch.
class BatchScratch {
public:
    BatchScratch() = default;
    // Sized for net already, so that no call allocates.
    explicit BatchScratch(const CNeuralNet& net);

private:
    friend class CNeuralNet;
    // Sized for net (nothing done when it already is).
    void Fit(const CNeuralNet& net);

    EvaluationScratch one_;
    // Per input of a batch, the outputs of the layer before the last (taking turns with one_'s arrays).
    std::array<std::vector<float>, kEvaluationBatch> kept_;
    std::vector<float> zeros_; // as many zeros, for the inputs there are not
    std::vector<float> lanes_; // lanes_[k × kEvaluationBatch + b]: output k of input b
    std::vector<float> sums_;  // the last layer's sums, input after input
    std::vector<float> outputs_;
    std::vector<double> exps_;
};

// A fully connected feed-forward network of 32-bit floats with a bipolar sigmoid and no biases.
// Storage is one contiguous array per layer and per gap, allocated once at construction; passes allocate
// nothing. Every value is rounded exactly where the network's definition rounds it (32-bit stores,
// extended precision in between), though most steps run in float or double with an exactness test.
class CNeuralNet {
public:
    // Builds the network with random weights drawn from the program's generator, reseeded from the clock.
    CNeuralNet(uint16_t LayerCount, const uint16_t* LayerSizes, float LearningRate, uint16_t Gain);
    // The same with the weights drawn, in the same order and rounding, from the caller's generator, which
    // is not reseeded: work that must not touch the program's generator brings its own.
    CNeuralNet(uint16_t LayerCount, const uint16_t* LayerSizes, float LearningRate, uint16_t Gain,
               RandomGenerator& weights);
    ~CNeuralNet();
    CNeuralNet(CNeuralNet&&) noexcept;
    CNeuralNet& operator=(CNeuralNet&&) noexcept;

    // The bytes a network of these layer sizes allocates (records and working arrays, not the allocator's
    // own overhead), so that callers can tell beforehand whether it fits in memory. Keep it in step with
    // the constructor.
    static std::size_t FootprintBytes(uint16_t LayerCount, const uint16_t* LayerSizes);

    // Forward pass: reads LayerSizes[0] inputs, writes LayerSizes[LayerCount-1] outputs.
    void Propagate(const float* inputs, float* outputs);
    // The outputs Propagate would give for these inputs, bit for bit, and the floating-point error it would
    // raise, without changing anything in the network: no neuron or link field, nothing the passes keep.
    // Any number of threads may call it on one network at once, each with its own scratch, while nobody
    // writes the network. It skips the links of zero outputs only while the last Propagate or Learn found
    // every weight finite (not before the first, nor after one cut short by an error), and reads the copies
    // of the weights the passes keep: weights written directly after the first pass need WeightsChanged(),
    // as for passes, after which it visits every link until the next Propagate or Learn.
    void Evaluate(const float* inputs, float* outputs, EvaluationScratch& scratch) const;
    // Evaluate for count inputs, kEvaluationBatch at a time, input b's outputs at outputs + b × the last
    // layer's size, bit for bit; the last layer's sums of a batch's inputs are taken side by side, as
    // independent chains. Raises no error: evaluated[b] is false where Evaluate would raise one for input b
    // (its outputs are then not written), so that the caller raises it by calling Evaluate at the point where
    // it would. Thread-safe as Evaluate, with one scratch per thread.
    void EvaluateMany(const float* const* inputs, uint32_t count, float* outputs, bool* evaluated,
                      BatchScratch& scratch) const;
    // One backpropagation step on one sample; error receives the sum of |target - output|.
    void Learn(const float* inputs, const float* targets, float& error);
    // To be called after weights were written directly once a pass has run: the next pass then visits and
    // checks every link again and takes the weights afresh. Until then a pass may compute from the copy of
    // the weights it keeps (for sparse inputs, or for dense ones), and would not see such writes. Skipping
    // the links of zero outputs needs every weight finite and not -0, and a skipped link keeps the Product
    // (±0) of its weight's sign when last visited; the network keeps both true for the weights it computes.
    // Writes before the first pass need no call.
    void WeightsChanged();
    // The size of a gap's link records from which sharing its learning steps pays: on the benchmark it lost
    // time below some 17 MiB (a gap the last-level cache mostly holds) and saved much from 23 MiB.
    static constexpr std::size_t SharedGapBytes = std::size_t{20} << 20;
    // Lets the learning steps share the passes over the columns of a gap of at least fromBytes of link
    // records among `parts` threads, the calling one and parts - 1 helpers started at the first such step
    // (1, the default, keeps every step on the calling thread; at most 16). Every value stays the same bit
    // for bit; a network whose helpers cannot be started learns on the calling thread alone.
    void ShareLearning(uint32_t parts, std::size_t fromBytes = SharedGapBytes);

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

    // Sources of one gap whose output is not 0, in ascending order, with their outputs.
    struct ActiveSources {
        std::vector<uint32_t> index;
        std::vector<float> output;
        uint32_t count = 0;
    };
    // Which links of a gap a learning step's forward pass left to the weight update to write Input and
    // Product into: none, those of the active sources, or every link.
    enum class Deferred { None, Active, All };
    // Which copy of a gap's weights is current: none, source-major (column k at k × destinations, for the
    // passes by column) or in the links' own order (for the passes by row).
    enum class Copy { None, Columns, Rows };
    // What a gap keeps to skip the links of zero outputs.
    struct SparseGap {
        bool used = false;                  // the gap is wide enough to be visited source by source
        ActiveSources active;               // sources not 0 in the last pass
        ActiveSources spare;                // the list of the pass before, while the new one is built
        ActiveSources cleared;              // sources active in the pass before but 0 in the last
        std::vector<uint8_t> listed;        // per source: in active
        Deferred deferred = Deferred::None; // Input and Product left to the weight update
        std::vector<float> weights; // a copy of the gap's weights, for the passes that read them there
        Copy copy = Copy::None;     // what weights holds of the links' weights, bit for bit
    };

    // Evaluate's input layer: every output into scratch.source_, and those not 0 listed in scratch.index_
    // and scratch.listed_ (unless they are many, when the list is left to the gap); returns how many are
    // listed, or width + 1 when none are.
    uint32_t EvaluateInputLayer(const float* inputs, EvaluationScratch& scratch) const;
    // Evaluate's layer i from the outputs of layer i - 1 in scratch.source_, listed as the input layer does,
    // into scratch.layer_.
    void EvaluateLayer(uint32_t i, uint32_t listed, EvaluationScratch& scratch) const;

    // Sets the input layer; with many non-zero inputs, also leaves its outputs in values_.
    void PassInputLayer(const float* inputs);
    // The input layer's activations all at once, for inputs that are mostly not 0; and the same without
    // the first gap's list of non-zero outputs.
    void PassDenseInputLayer(const float* inputs);
    void ActivateInputs(const float* inputs);
    // The input layer of a network whose first gap skips zero outputs (and of finite Gain): the inputs not 0
    // are listed first and only theirs activated, unless they are many.
    void PassListedInputLayer(const float* inputs);
    // The forward pass; a learning step defers writing Input and Product of the links its weight update
    // visits (those of the active sources, or every link) to that update.
    void Forward(const float* inputs, float* outputs, bool deferLinks);
    // Computes layer i from layer i - 1; a sparse pass visits only links of listed sources. Returns false
    // when a dense pass of a sparse gap met a weight that makes skipping unsafe (infinite, NaN or -0).
    bool PassLayer(uint32_t i, bool sparse, bool deferLinks);
    // Writes the Input and Product values that a learning step's forward pass deferred.
    void WriteDeferredLinks();
    // Makes the source-major copy of gap g's weights from its links.
    void CopyWeights(uint32_t g);
    // Lists the non-zero outputs of layer g as the active sources of gap g, and those no longer active.
    void ListActive(uint32_t g);
    // The two ends of that listing: the last list kept as the one before and emptied, then the sources no
    // longer active found; in between the sources are appended in ascending order.
    void BeginList(uint32_t g);
    void EndList(uint32_t g);
    // Appends source k, whose output is not 0, to the gap's new list.
    static void Append(SparseGap& gap, uint32_t k, float output);
    // The derivative of every neuron of layer i at its last sum, rounded to float.
    void LayerDerivatives(uint32_t i, float* derivatives) const;
    // Error terms of every layer behind the input layer; with leaveFirstHidden, layer 1 gets only its
    // derivatives (in derivatives_), its error terms being left to the caller.
    void ComputeDeltas(const float* targets, bool leaveFirstHidden);
    // Changes every weight of gap g once from the error terms; returns false when a new weight of a sparse
    // gap makes skipping unsafe. With stepsKnown, the steps of the gap are already in steps_, and
    // deltasFinite tells whether the error terms they come from are all finite. With besideSafe, also changes
    // every weight of gap g + 1 (a gap that is visited densely) from its own error terms, at the same time
    // as gap g's columns where helpers share those, and tells in besideSafe what its own call would return.
    bool UpdateGap(uint32_t g, bool stepsKnown, bool deltasFinite, bool* besideSafe = nullptr);
    // The helpers that share gap g's column passes, started if need be; null when the gap's columns are
    // near enough for one thread, sharing was not asked for, or no helper could be started.
    neural::StepHelpers* HelpersFor(uint32_t g);
    // Whether a learning step updates gap g + 1 beside gap g's shared columns: gap g is the first of two,
    // the second visited densely and not the single output that shares its pass with the error terms.
    bool UpdatesBeside(uint32_t g) const;
    // The helpers' part of a step's forward pass on the first gap, left to run while this thread goes on:
    // the clearing of its columns no longer active. Finished before anything reads or writes those links.
    static void ClearShared(const void* net, uint32_t p, uint32_t parts) noexcept;
    void FinishClearing();
    // After a shared step: steps whose helpers stall again and again (their processors busy with other work)
    // are kept on this thread for a while, then shared again.
    void WatchStalls();

    // Receives the outputs of the forward pass inside Learn.
    std::vector<float> scratch_;
    // Per gap: the lists for skipping zero outputs.
    std::vector<SparseGap> sparse_;
    // Per gap: LearningRate × Delta of each destination neuron, in double (exact).
    std::vector<std::vector<double>> steps_;
    // Sums being accumulated, and values computed for a whole layer at once (outputs, derivatives).
    std::vector<float> sums_;
    std::vector<float> values_;
    // Room for the weight update that goes row by row: a row of records holding the outputs as Input, and
    // the outputs in double.
    std::vector<Link> rowImage_;
    std::vector<double> outputsWide_;
    // Layer 1's derivatives in a learning step of a one-output network; derivativesKnown_ when its forward
    // pass computed them, all but the doubtful ones (derivativesDoubtful_) that still need the exact form.
    std::vector<float> derivatives_;
    bool derivativesKnown_ = false;
    bool derivativesDoubtful_ = false;
    // Per layer: exp(Gain × Sum) of each neuron at the last pass (within 4 units of the double's last place),
    // reused by the derivative when Gain is 1; for the input layer, only where its pass took them all at
    // once.
    std::vector<std::vector<double>> expOfSum_;
    // True when every weight of the sparse gaps is finite and not -0 and every link of a source missing from
    // their active lists holds Input 0 and Product 0 × Weight: then those links can be skipped without
    // changing a bit.
    bool sparseSafe_ = false;
    // The parts ShareLearning asked for, the helpers once started, and per part whether its column updates
    // made a weight unsafe to skip.
    uint32_t shareParts_ = 1;
    std::size_t shareFromBytes_ = SharedGapBytes;
    std::unique_ptr<neural::StepHelpers> helpers_;
    std::vector<uint8_t> partUnsafe_;
    std::vector<float> columnScratch_; // the shared column update's room, apart from the row update's
    bool clearing_ = false;            // the helpers may still be clearing the first gap's columns
    uint32_t recentStalls_ = 0;        // stalls among the last steps watched
    uint32_t watchedSteps_ = 0;        // steps watched since recentStalls_ was last reset
    uint32_t unsharedSteps_ = 0;       // steps left on this thread after too many stalls
};
