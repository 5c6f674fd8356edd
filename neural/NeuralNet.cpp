#include "neural/NeuralNet.h"

#include "neural/BuildChoice.h"
#include "neural/ColumnCopy.h"
#include "neural/DenseRows.h"
#include "neural/ErrorTerms.h"
#include "neural/ExactRounding.h"
#include "neural/LayerRecords.h"
#include "neural/OneOutput.h"
#include "neural/OutputSum.h"
#include "neural/Random.h"
#include "neural/Sigmoid.h"
#include "neural/SigmoidBatch.h"
#include "neural/StepHelpers.h"
#include "neural/WeightColumn.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <immintrin.h>
#include <memory>
#include <new>
#include <sys/mman.h>
#include <utility>

namespace {

// A weight that links of zero outputs cannot skip: 0 × w must be ±0 and 0 + w must be w.
bool UnsafeToSkip(float w) {
    const uint32_t bits = std::bit_cast<uint32_t>(w);
    return ((bits & 0x7F800000u) == 0x7F800000u) | (bits == 0x80000000u);
}

// Gaps into a layer at least this wide skip the links of zero outputs and are visited source by source (one
// column of links at a time, a steady stride through memory). Narrower ones are visited densely, destination
// by destination, which is the literal order and exact for any values.
constexpr uint32_t ColumnWise = 16;

// The weight update skips columns while at most a quarter of the sources are active; denser inputs are
// updated row by row, which walks the links in storage order.
// The link records of a gap, all 0. A column of a wide gap lies one record per row, a row's length apart:
// a learning step that visits a few columns touches a page per record, and the processor's table of page
// translations, too small for so many, would be walked again and again. Large arrays are therefore asked to
// be backed by huge pages (2 MiB) where the system allows it, before any page is touched. Allocated as an
// array of Link, so that the owner's delete[] frees it.
std::unique_ptr<Link[]> MakeLinks(size_t count) {
    constexpr size_t huge = size_t{1} << 21;
    const size_t bytes = count * sizeof(Link);
    if (bytes < 2 * huge)
        return std::make_unique<Link[]>(count);
    void* raw = ::operator new[](bytes);
    const auto first = (reinterpret_cast<uintptr_t>(raw) + huge - 1) & ~(uintptr_t{huge} - 1);
    const auto end = (reinterpret_cast<uintptr_t>(raw) + bytes) & ~(uintptr_t{huge} - 1);
    if (end > first)
        madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
    Link* links = static_cast<Link*>(raw);
    std::uninitialized_value_construct_n(links, count);
    return std::unique_ptr<Link[]>(links);
}

bool SparseEnough(uint32_t active, uint32_t width) {
    return uint64_t{active} * 4 <= width;
}

// Column k of a gap of size destinations, whose links lie width records apart, with its part of the
// source-major copy of the weights.
neural::ColumnCopy ColumnOf(Link* links, float* weights, uint32_t width, uint32_t size, uint32_t k) {
    return {links + k, width, weights + size_t{k} * size, size};
}

// The first row of part p of `parts` of a column of size rows: the parts are near equal, and begin on a
// multiple of 16 rows so that each keeps whole groups of the vector passes.
uint32_t PartStart(uint32_t size, uint32_t p, uint32_t parts) {
    if (p >= parts)
        return size;
    return static_cast<uint32_t>(uint64_t{size} * p / parts / 16 * 16);
}

// What the forward pass of a learning step does on the columns of a gap, part by part: clears the columns
// no longer active, sums the active ones from the copy and, outside learning, writes their Input and Product.
struct ForwardColumns {
    Link* links;
    float* weights;
    uint32_t width, size;
    const uint32_t* cleared;
    uint32_t clearedCount;
    const uint32_t* active;
    const float* outputs;
    uint32_t activeCount;
    float* sums;
    bool writeInputs;

    void Part(uint32_t first, uint32_t last) const {
        WriteLinks(first, last);
        if (first < last)
            neural::SumColumnRows(outputs, active, activeCount, weights, size, first, last, sums);
    }
    // The part's writes into the links, without the sums.
    void WriteLinks(uint32_t first, uint32_t last) const {
        if (first >= last)
            return;
        for (uint32_t c = 0; c < clearedCount; ++c)
            neural::ClearColumn(
                neural::ColumnRows(ColumnOf(links, weights, width, size, cleared[c]), first, last));
        if (writeInputs)
            for (uint32_t a = 0; a < activeCount; ++a)
                neural::WriteColumnInputs(
                    neural::ColumnRows(ColumnOf(links, weights, width, size, active[a]), first, last),
                    outputs[a]);
    }
    // The work of a gap's lists of sources (those no longer active, those active).
    template <class Gap>
    static ForwardColumns Of(const Gap& gap, Link* links, float* weights, uint32_t width, uint32_t size,
                             float* sums, bool writeInputs) {
        return {links,
                weights,
                width,
                size,
                gap.cleared.index.data(),
                gap.cleared.count,
                gap.active.index.data(),
                gap.active.output.data(),
                gap.active.count,
                sums,
                writeInputs};
    }
    static void Shared(const void* context, uint32_t p, uint32_t parts) noexcept {
        const auto& work = *static_cast<const ForwardColumns*>(context);
        work.Part(PartStart(work.size, p, parts), PartStart(work.size, p + 1, parts));
    }
    static void SharedWrites(const void* context, uint32_t p, uint32_t parts) noexcept {
        const auto& work = *static_cast<const ForwardColumns*>(context);
        work.WriteLinks(PartStart(work.size, p, parts), PartStart(work.size, p + 1, parts));
    }
    // Every row's sum, without the writes.
    void Sums() const { neural::SumColumnRows(outputs, active, activeCount, weights, size, 0, size, sums); }
};

// The weight update of the active columns of a gap, part by part, the forward pass's last columns first;
// each part notes whether a new weight makes skipping unsafe.
struct UpdateColumns {
    Link* links;
    float* weights;
    uint32_t width, size;
    const uint32_t* active;
    const float* outputs;
    uint32_t activeCount;
    const double* steps;
    bool writeInputs;
    float* scratch;
    uint8_t* unsafe;

    bool Part(uint32_t first, uint32_t last) const {
        bool found = false;
        if (first >= last)
            return found;
        for (uint32_t a = activeCount; a-- > 0;) {
            const neural::ColumnCopy column =
                neural::ColumnRows(ColumnOf(links, weights, width, size, active[a]), first, last);
            found |= neural::UpdateColumn(column, steps + first, outputs[a], writeInputs, scratch + first);
        }
        return found;
    }
    static void Shared(const void* context, uint32_t p, uint32_t parts) noexcept {
        const auto& work = *static_cast<const UpdateColumns*>(context);
        work.unsafe[p] = work.Part(PartStart(work.size, p, parts), PartStart(work.size, p + 1, parts));
    }
};

// The layer-wide activation of n sums, the doubtful elements again exactly in ascending order, so that the
// first sum out of range raises its error, as in the passes.
void ActivateLayer(float gain, const float* sums, float* outputs, double* exps, uint32_t n) {
    if (neural::ActivateMany(gain, sums, outputs, exps, n))
        for (uint32_t j = 0; j < n; ++j)
            if (neural::ActivationNeedsExact(gain, sums[j]))
                outputs[j] = neural::FastActivation(gain, sums[j], exps[j]);
}

// The sums of SumColumns over the listed sources, in the same order and rounding, taking the weights from
// the links row by row: for a gap whose source-major copy is not current, which is read only where the few
// listed sources are.
void SumListedRows(const Link* links, uint32_t width, uint32_t size, const uint32_t* index,
                   const float* inputs, uint32_t count, float* sums) {
    for (uint32_t j = 0; j < size; ++j) {
        const Link* row = links + size_t{j} * width;
        float sum = 0.0f;
        for (uint32_t a = 0; a < count; ++a)
            sum = inputs[a] * row[index[a]].Weight + sum;
        sums[j] = sum;
    }
}

// Lists the inputs not 0 (NaN included, -0 not) in ascending order, eight (then four) at a time, skipping
// the blocks of zeros a cocktail's inputs are mostly made of; returns how many. Gives up once they are too
// many for the list to be used (SparseEnough), returning more than that.
uint32_t ListNonZero(const float* inputs, uint32_t width, uint32_t* index, float* listed) {
    uint32_t count = 0;
    // The inputs of a block from k whose bits are set in mask.
    const auto take = [&](uint32_t k, uint32_t mask) {
        for (; mask != 0; mask &= mask - 1) {
            const uint32_t at = k + static_cast<uint32_t>(__builtin_ctz(mask));
            index[count] = at;
            listed[count] = inputs[at];
            ++count;
        }
    };
    const __m128 zero = _mm_setzero_ps();
    uint32_t k = 0;
    for (; k + 8 <= width; k += 8) {
        const __m128 low = _mm_cmpneq_ps(_mm_loadu_ps(inputs + k), zero);
        const __m128 high = _mm_cmpneq_ps(_mm_loadu_ps(inputs + k + 4), zero);
        const auto mask = static_cast<uint32_t>(_mm_movemask_ps(low) | (_mm_movemask_ps(high) << 4));
        if (mask == 0)
            continue;
        take(k, mask);
        if (!SparseEnough(count, width))
            return count;
    }
    if (k + 4 <= width) {
        take(k, static_cast<uint32_t>(_mm_movemask_ps(_mm_cmpneq_ps(_mm_loadu_ps(inputs + k), zero))));
        k += 4;
    }
    for (; k < width; ++k) {
        index[count] = k;
        listed[count] = inputs[k];
        count += inputs[k] != 0.0f ? 1u : 0u;
    }
    return count;
}

// The program's generator, reseeded from the clock as every network construction of the program does.
RandomGenerator& ReseededProgramRandom() {
    ReseedFromClock();
    return ProgramRandom();
}

} // namespace

CNeuralNet::~CNeuralNet() = default;
CNeuralNet::CNeuralNet(CNeuralNet&&) noexcept = default;
CNeuralNet& CNeuralNet::operator=(CNeuralNet&&) noexcept = default;

void CNeuralNet::ShareLearning(uint32_t parts, std::size_t fromBytes) {
    parts = std::clamp<uint32_t>(parts, 1, 16);
    shareFromBytes_ = fromBytes;
    if (parts == shareParts_)
        return;
    shareParts_ = parts;
    helpers_.reset();
}

bool CNeuralNet::UpdatesBeside(uint32_t g) const {
    const bool oneOutput = LayerCount == 3 && LayerSizes[2] == 1 && LayerSizes[1] > 0;
    return g == 0 && LayerCount == 3 && !oneOutput && !sparse_[1].used;
}

void CNeuralNet::ClearShared(const void* context, uint32_t p, uint32_t parts) noexcept {
    const CNeuralNet& net = *static_cast<const CNeuralNet*>(context);
    const SparseGap& gap = net.sparse_[0];
    const ForwardColumns work =
        ForwardColumns::Of(gap, net.Links[0].get(), const_cast<float*>(gap.weights.data()), net.LayerSizes[0],
                           net.LayerSizes[1], nullptr, false);
    ForwardColumns::SharedWrites(&work, p, parts);
}

void CNeuralNet::FinishClearing() {
    if (clearing_) {
        helpers_->Finish();
        clearing_ = false;
    }
}

void CNeuralNet::WatchStalls() {
    // Eight stalls within 256 steps keep the next 4,096 steps unshared (a second or so of a big run).
    constexpr uint32_t Window = 256, Stalls = 8, Unshared = 4096;
    if (unsharedSteps_ > 0) {
        --unsharedSteps_;
        return;
    }
    if (!helpers_)
        return;
    recentStalls_ += helpers_->TakeStalls();
    if (recentStalls_ >= Stalls) {
        unsharedSteps_ = Unshared;
        recentStalls_ = 0;
        watchedSteps_ = 0;
    } else if (++watchedSteps_ >= Window) {
        recentStalls_ = 0;
        watchedSteps_ = 0;
    }
}

neural::StepHelpers* CNeuralNet::HelpersFor(uint32_t g) {
    if (shareParts_ <= 1)
        return nullptr;
    if (unsharedSteps_ > 0)
        return nullptr;
    const size_t gapBytes = size_t{LayerSizes[g + 1]} * LayerSizes[g] * sizeof(Link);
    if (gapBytes < shareFromBytes_)
        return nullptr;
    if (!helpers_) {
        try {
            helpers_ = std::make_unique<neural::StepHelpers>(shareParts_);
            partUnsafe_.assign(helpers_->Parts(), 0);
            columnScratch_.assign(values_.size(), 0.0f);
        } catch (...) {
            // No thread or no memory for one: the steps stay on this thread.
            helpers_.reset();
            shareParts_ = 1;
            return nullptr;
        }
    }
    return helpers_->Parts() > 1 ? helpers_.get() : nullptr;
}

CNeuralNet::CNeuralNet(uint16_t layerCount, const uint16_t* layerSizes, float learningRate, uint16_t gain)
    : CNeuralNet(layerCount, layerSizes, learningRate, gain, ReseededProgramRandom()) {}

CNeuralNet::CNeuralNet(uint16_t layerCount, const uint16_t* layerSizes, float learningRate, uint16_t gain,
                       RandomGenerator& random)
    : LayerCount(layerCount), LearningRate(learningRate), Gain(static_cast<float>(gain)) {
    // The first network chooses the build of the passes, by measuring a network of its shape.
    if (layerCount >= 2) {
        uint32_t widest = 0;
        for (uint32_t i = 1; i + 1 < layerCount; ++i)
            widest = std::max<uint32_t>(widest, layerSizes[i]);
        neural::ChooseBuildFor(layerSizes[0], widest, layerSizes[layerCount - 1]);
    }
    Neurons.reserve(layerCount);
    for (uint32_t i = 0; i < LayerCount; ++i)
        Neurons.push_back(std::make_unique<Neuron[]>(layerSizes[i]));
    if (LayerCount > 1) {
        Links.reserve(LayerCount - 1);
        for (uint32_t g = 0; g + 1 < LayerCount; ++g) {
            const size_t count = size_t{layerSizes[g]} * layerSizes[g + 1];
            auto links = MakeLinks(count);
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
    sparse_.resize(gaps);
    steps_.resize(gaps);
    for (uint32_t g = 0; g < gaps; ++g) {
        SparseGap& gap = sparse_[g];
        gap.used = LayerSizes[g + 1] >= ColumnWise;
        if (gap.used) {
            for (ActiveSources* list : {&gap.active, &gap.spare, &gap.cleared}) {
                list->index.resize(LayerSizes[g]);
                list->output.resize(LayerSizes[g]);
            }
            gap.listed.resize(LayerSizes[g]);
            gap.weights.resize(size_t{LayerSizes[g]} * LayerSizes[g + 1]);
        }
        steps_[g].resize(LayerSizes[g + 1]);
    }
    expOfSum_.resize(LayerCount);
    uint32_t widest = 0;
    for (uint32_t i = 0; i < LayerCount; ++i) {
        widest = std::max(widest, LayerSizes[i]);
        expOfSum_[i].resize(LayerSizes[i]);
    }
    sums_.resize(widest);
    values_.resize(widest);
    derivatives_.resize(widest);
    rowImage_.resize(widest);
    outputsWide_.resize(widest);
}

std::size_t CNeuralNet::FootprintBytes(uint16_t layerCount, const uint16_t* layerSizes) {
    std::size_t bytes = 0;
    uint32_t widest = 0;
    for (uint32_t i = 0; i < layerCount; ++i) {
        // The layer's neurons, and the exponentials of its sums.
        bytes += std::size_t{layerSizes[i]} * (sizeof(Neuron) + sizeof(double));
        widest = std::max<uint32_t>(widest, layerSizes[i]);
    }
    for (uint32_t g = 0; g + 1 < layerCount; ++g) {
        const std::size_t width = layerSizes[g], size = layerSizes[g + 1];
        bytes += width * size * sizeof(Link) + size * sizeof(double);
        if (size >= ColumnWise) {
            // Three source lists, the listed flags and the source-major copy of the weights.
            bytes += 3 * width * (sizeof(uint32_t) + sizeof(float)) + width + width * size * sizeof(float);
        }
    }
    // Scratch outputs, sums, layer values and derivatives; the row update's image and outputs in double.
    bytes += (layerCount > 0 ? layerSizes[layerCount - 1] : 0) * sizeof(float) +
             std::size_t{widest} * (3 * sizeof(float) + sizeof(Link) + sizeof(double));
    return bytes;
}

void CNeuralNet::WeightsChanged() {
    sparseSafe_ = false;
    for (SparseGap& gap : sparse_)
        gap.copy = Copy::None;
}

void CNeuralNet::CopyWeights(uint32_t g) {
    SparseGap& gap = sparse_[g];
    const Link* links = Links[g].get();
    const uint32_t width = LayerSizes[g], size = LayerSizes[g + 1];
    for (uint32_t j = 0; j < size; ++j)
        for (uint32_t k = 0; k < width; ++k)
            gap.weights[size_t{k} * size + j] = links[size_t{j} * width + k].Weight;
    gap.copy = Copy::Columns;
}

long double CNeuralNet::Activation(float x) const {
    return neural::ExtendedActivation(Gain, x);
}

long double CNeuralNet::Derivative(float x) const {
    return neural::ExtendedDerivative(Gain, x);
}

void CNeuralNet::PassInputLayer(const float* inputs) {
    if (LayerCount > 1 && sparse_[0].used && std::isfinite(Gain)) {
        PassListedInputLayer(inputs);
        return;
    }
    const uint32_t width = LayerSizes[0];
    // Mostly non-zero inputs are taken all at once; a cocktail's few are computed one by one.
    uint32_t nonZero = 0;
    for (uint32_t k = 0; k < width; ++k)
        nonZero += inputs[k] != 0.0f ? 1u : 0u;
    if (!SparseEnough(nonZero, width)) {
        PassDenseInputLayer(inputs);
        return;
    }
    Neuron* layer = Neurons[0].get();
    const bool finiteGain = std::isfinite(Gain);
    // The first gap's list of non-zero outputs is made on the way.
    const bool listing = LayerCount > 1 && sparse_[0].used;
    if (listing)
        BeginList(0);
    ActiveSources* now = listing ? &sparse_[0].active : nullptr;
    uint8_t* listed = listing ? sparse_[0].listed.data() : nullptr;
    const float gain = Gain;
    uint32_t k = 0;
    while (k < width) {
        // Activation(±0) is +0 for any finite Gain; most of a cocktail's inputs are 0, and whole groups of
        // them are stored at once. The group that stops the run goes one by one, in order.
        if (finiteGain)
            k = neural::StoreZeroInputs(layer, inputs, k, width);
        const uint32_t end = std::min(width, k + 8);
        for (; k < end; ++k) {
            layer[k].Sum = inputs[k];
            if (inputs[k] == 0.0f && finiteGain) {
                layer[k].Output = 0.0f;
            } else {
                double unused;
                const float output = neural::FastActivation(gain, inputs[k], unused);
                layer[k].Output = output;
                if (listing && output != 0.0f) {
                    now->index[now->count] = k;
                    now->output[now->count] = output;
                    listed[k] = 1;
                    ++now->count;
                }
            }
        }
    }
    if (listing)
        EndList(0);
}

void CNeuralNet::PassDenseInputLayer(const float* inputs) {
    ActivateInputs(inputs);
    if (LayerCount > 1 && sparse_[0].used)
        ListActive(0);
}

void CNeuralNet::ActivateInputs(const float* inputs) {
    Neuron* layer = Neurons[0].get();
    const uint32_t width = LayerSizes[0];
    float* outputs = values_.data();
    double* exps = expOfSum_[0].data();
    const bool doubtful = neural::ActivateMany(Gain, inputs, outputs, exps, width);
    neural::StoreSumsAndOutputs(layer, inputs, outputs, width);
    if (doubtful) {
        // In ascending order, so that the first input out of range raises its error.
        for (uint32_t k = 0; k < width; ++k) {
            if (neural::ActivationNeedsExact(Gain, inputs[k])) {
                outputs[k] = neural::FastActivation(Gain, inputs[k], exps[k]);
                layer[k].Output = outputs[k];
            }
        }
    }
}

void CNeuralNet::PassListedInputLayer(const float* inputs) {
    Neuron* layer = Neurons[0].get();
    const uint32_t width = LayerSizes[0];
    SparseGap& gap = sparse_[0];
    BeginList(0);
    ActiveSources& now = gap.active;
    // The list takes the non-zero inputs first; an exception below leaves it empty, as its count is 0.
    const uint32_t nonZero =
        neural::StoreInputsListingNonZero(layer, inputs, width, now.index.data(), now.output.data());
    if (!SparseEnough(nonZero, width)) {
        // Mostly non-zero inputs: every activation at once, then the list of non-zero outputs.
        ActivateInputs(inputs);
        for (uint32_t k = 0; k < width; ++k)
            if (layer[k].Output != 0.0f)
                Append(gap, k, layer[k].Output);
        EndList(0);
        return;
    }
    // The activations of the listed inputs at once, the doubtful ones exactly in ascending order, so that the
    // first input out of range raises its error; then only non-zero outputs stay listed.
    float* outputs = values_.data();
    double* exps = expOfSum_[0].data();
    if (neural::ActivateMany(Gain, now.output.data(), outputs, exps, nonZero))
        for (uint32_t a = 0; a < nonZero; ++a)
            if (neural::ActivationNeedsExact(Gain, now.output[a]))
                outputs[a] = neural::FastActivation(Gain, now.output[a], exps[a]);
    for (uint32_t a = 0; a < nonZero; ++a) {
        const uint32_t k = now.index[a];
        layer[k].Output = outputs[a];
        if (outputs[a] != 0.0f)
            Append(gap, k, outputs[a]);
    }
    EndList(0);
}

void CNeuralNet::Append(SparseGap& gap, uint32_t k, float output) {
    ActiveSources& now = gap.active;
    now.index[now.count] = k;
    now.output[now.count] = output;
    gap.listed[k] = 1;
    ++now.count;
}

void CNeuralNet::BeginList(uint32_t g) {
    SparseGap& gap = sparse_[g];
    std::swap(gap.active, gap.spare);
    for (uint32_t b = 0; b < gap.spare.count; ++b)
        gap.listed[gap.spare.index[b]] = 0;
    gap.active.count = 0;
}

void CNeuralNet::EndList(uint32_t g) {
    SparseGap& gap = sparse_[g];
    const ActiveSources& before = gap.spare;
    gap.cleared.count = 0;
    for (uint32_t b = 0; b < before.count; ++b)
        if (!gap.listed[before.index[b]])
            gap.cleared.index[gap.cleared.count++] = before.index[b];
}

void CNeuralNet::ListActive(uint32_t g) {
    SparseGap& gap = sparse_[g];
    BeginList(g);
    ActiveSources& now = gap.active;
    const Neuron* layer = Neurons[g].get();
    for (uint32_t k = 0; k < LayerSizes[g]; ++k) {
        if (layer[k].Output != 0.0f) {
            now.index[now.count] = k;
            now.output[now.count] = layer[k].Output;
            gap.listed[k] = 1;
            ++now.count;
        }
    }
    EndList(g);
}

bool CNeuralNet::PassLayer(uint32_t i, bool sparse, bool deferLinks) {
    const Neuron* source = Neurons[i - 1].get();
    Neuron* layer = Neurons[i].get();
    Link* links = Links[i - 1].get();
    const uint32_t width = LayerSizes[i - 1], size = LayerSizes[i];
    SparseGap& gap = sparse_[i - 1];
    bool unsafe = false;
    // Each sum is plain float multiply then add, in ascending source order: exactly the rounded steps.
    float* sums = sums_.data();
    // The input layer lists the first gap's sources itself.
    if (gap.used && i > 1)
        ListActive(i - 1);
    // With few sources active, the copy of the weights pays: the update will keep it.
    const bool fromCopy = gap.used && sparse && SparseEnough(gap.active.count, width);
    if (fromCopy) {
        // Zero outputs add ±0 to a sum that is never -0, so they are left out. The sums and products are
        // computed from the contiguous copy of the weights; only the stores visit the links.
        if (gap.copy != Copy::Columns)
            CopyWeights(i - 1);
        // Columns no longer active first, so that the active ones are still in cache for the weight update;
        // a learning step's update writes Input and Product of the active links as it changes them. Shared
        // among threads, each takes the same rows at every step, which its own caches still hold.
        gap.deferred = deferLinks ? Deferred::Active : Deferred::None;
        const ForwardColumns work =
            ForwardColumns::Of(gap, links, gap.weights.data(), width, size, sums, !deferLinks);
        // Each thread writes the rows it changes in the update, still in its own caches: where that update
        // leaves this thread to the next gap, the helpers alone write the links while it sums.
        neural::StepHelpers* helpers = HelpersFor(i - 1);
        if (helpers && deferLinks && UpdatesBeside(i - 1)) {
            // Nothing reads these links before the update: the helpers clear them while this thread sums
            // and goes on through the step.
            helpers->Start(&CNeuralNet::ClearShared, this);
            clearing_ = true;
            work.Sums();
        } else if (helpers)
            helpers->Run(&ForwardColumns::Shared, &work);
        else
            work.Part(0, size);
    } else if (size == 1 && i >= 2 && !gap.used) {
        // A single destination behind a layer computed in this pass, whose outputs are still in values_: one
        // chain of additions. In a learning step of a one-output network with Gain 1 it also computes the
        // layer's derivatives, which the step needs next.
        derivativesKnown_ = deferLinks && i == 2 && LayerCount == 3 && Gain == 1.0f;
        const neural::OutputSumPass pass{links, values_.data(), width,
                                         derivativesKnown_ ? expOfSum_[1].data() : nullptr,
                                         derivatives_.data()};
        sums[0] = neural::SumToOneOutput(pass, derivativesDoubtful_);
    } else {
        // Every link, row by row, from the source outputs one after the other (values_ holds them when the
        // layer before was computed in this pass). A learning step then updates these links row by row too
        // (the few-sources case went above), and writes Input and Product with the new weights.
        float* outputs = values_.data();
        if (i == 1)
            for (uint32_t k = 0; k < width; ++k)
                outputs[k] = source[k].Output;
        const bool rowUpdate = !gap.used || !SparseEnough(gap.active.count, width);
        gap.deferred = deferLinks && rowUpdate ? Deferred::All : Deferred::None;
        // The gaps that skip zero outputs keep their weights in the links' order for this pass, reading them
        // there once they are (this pass copies them on the way otherwise).
        neural::SumRows({links, outputs, width, size, gap.used ? gap.weights.data() : nullptr}, sums,
                        gap.deferred == Deferred::None, gap.copy == Copy::Rows);
        if (gap.used)
            gap.copy = Copy::Rows;
        // Only gaps that skip zero outputs care whether their weights allow it, and only until they do.
        if (gap.used && !sparse)
            for (size_t e = 0; e < size_t{size} * width; ++e)
                unsafe |= UnsafeToSkip(links[e].Weight);
    }
    // The whole layer's activations at once; the rare doubtful elements again, exactly, in order.
    double* expOfSum = expOfSum_[i].data();
    float* outputs = values_.data();
    const bool doubtful = neural::ActivateMany(Gain, sums, outputs, expOfSum, size);
    neural::StoreSumsAndOutputs(layer, sums, outputs, size);
    if (doubtful) {
        for (uint32_t j = 0; j < size; ++j) {
            if (neural::ActivationNeedsExact(Gain, sums[j])) {
                outputs[j] = neural::FastActivation(Gain, sums[j], expOfSum[j]);
                layer[j].Output = outputs[j];
            }
        }
    }
    return !(gap.used && unsafe);
}

void CNeuralNet::Propagate(const float* inputs, float* outputs) {
    Forward(inputs, outputs, false);
}

void CNeuralNet::WriteDeferredLinks() {
    for (uint32_t g = 0; g < sparse_.size(); ++g) {
        SparseGap& gap = sparse_[g];
        const Deferred deferred = gap.deferred;
        gap.deferred = Deferred::None;
        Link* links = Links[g].get();
        const uint32_t width = LayerSizes[g], size = LayerSizes[g + 1];
        if (deferred == Deferred::Active) {
            for (uint32_t a = 0; a < gap.active.count; ++a) {
                const float input = gap.active.output[a];
                Link* link = links + gap.active.index[a];
                for (uint32_t j = 0; j < size; ++j, link += width) {
                    link->Input = input;
                    link->Product = input * link->Weight;
                }
            }
        } else if (deferred == Deferred::All) {
            const Neuron* source = Neurons[g].get();
            for (uint32_t j = 0; j < size; ++j) {
                Link* row = links + size_t{j} * width;
                for (uint32_t k = 0; k < width; ++k) {
                    row[k].Input = source[k].Output;
                    row[k].Product = row[k].Input * row[k].Weight;
                }
            }
        }
    }
}

void CNeuralNet::Forward(const float* inputs, float* outputs, bool deferLinks) {
    if (LayerCount == 0)
        return;
    // A pass cut short by a floating-point error leaves links half written: the next pass is dense.
    const bool sparse = sparseSafe_;
    sparseSafe_ = false;
    derivativesKnown_ = false;
    for (SparseGap& gap : sparse_)
        gap.deferred = Deferred::None;
    PassInputLayer(inputs);
    bool safe = true;
    for (uint32_t i = 1; i < LayerCount; ++i)
        safe = PassLayer(i, sparse, deferLinks) && safe;
    const uint32_t last = LayerCount - 1;
    const Neuron* output = Neurons[last].get();
    for (uint32_t j = 0; j < LayerSizes[last]; ++j)
        outputs[j] = output[j].Output;
    sparseSafe_ = sparse || safe;
}

EvaluationScratch::EvaluationScratch(const CNeuralNet& net) {
    uint32_t widest = 0;
    for (const uint32_t size : net.LayerSizes)
        widest = std::max(widest, size);
    Fit(widest);
}

std::size_t EvaluationScratch::FootprintBytes(uint16_t layerCount, const uint16_t* layerSizes) {
    std::size_t widest = 0;
    for (uint32_t i = 0; i < layerCount; ++i)
        widest = std::max<std::size_t>(widest, layerSizes[i]);
    return widest * (sizeof(uint32_t) + 4 * sizeof(float) + sizeof(double));
}

void EvaluationScratch::Fit(uint32_t widest) {
    if (sums_.size() >= widest)
        return;
    index_.resize(widest);
    listed_.resize(widest);
    sums_.resize(widest);
    source_.resize(widest);
    layer_.resize(widest);
    exps_.resize(widest);
}

void CNeuralNet::Evaluate(const float* inputs, float* outputs, EvaluationScratch& scratch) const {
    if (LayerCount == 0)
        return;
    scratch.Fit(static_cast<uint32_t>(sums_.size()));
    uint32_t listed = EvaluateInputLayer(inputs, scratch);
    for (uint32_t i = 1; i < LayerCount; ++i) {
        EvaluateLayer(i, listed, scratch);
        std::swap(scratch.source_, scratch.layer_);
        listed = LayerSizes[i] + 1;
    }
    std::copy_n(scratch.source_.data(), LayerSizes[LayerCount - 1], outputs);
}

uint32_t CNeuralNet::EvaluateInputLayer(const float* inputs, EvaluationScratch& scratch) const {
    const uint32_t width = LayerSizes[0];
    float* outputs = scratch.source_.data();
    double* exps = scratch.exps_.data();
    // Activation(±0) is +0 for any finite Gain: a cocktail's few other inputs are listed and only theirs
    // activated. With Gain infinite or NaN, Gain × 0 is NaN and raises its error: every input is activated.
    if (std::isfinite(Gain)) {
        uint32_t* index = scratch.index_.data();
        float* listed = scratch.listed_.data();
        const uint32_t count = ListNonZero(inputs, width, index, listed);
        if (SparseEnough(count, width)) {
            float* activated = scratch.sums_.data();
            ActivateLayer(Gain, listed, activated, exps, count);
            std::fill_n(outputs, width, 0.0f);
            // Only the outputs not 0 stay listed, in the same ascending order.
            uint32_t kept = 0;
            for (uint32_t a = 0; a < count; ++a) {
                outputs[index[a]] = activated[a];
                index[kept] = index[a];
                listed[kept] = activated[a];
                kept += activated[a] != 0.0f ? 1u : 0u;
            }
            return kept;
        }
    }
    ActivateLayer(Gain, inputs, outputs, exps, width);
    return width + 1;
}

void CNeuralNet::EvaluateLayer(uint32_t i, uint32_t listed, EvaluationScratch& scratch) const {
    const uint32_t width = LayerSizes[i - 1], size = LayerSizes[i];
    const SparseGap& gap = sparse_[i - 1];
    const Link* links = Links[i - 1].get();
    const float* source = scratch.source_.data();
    float* sums = scratch.sums_.data();
    // Leaving out the links of zero outputs changes no sum: 0 × w is ±0 for a finite w, and a sum that starts
    // at +0 is never -0 (x + y rounds to -0 only when both are -0), so adding ±0 leaves it as it is. An
    // infinite or NaN weight breaks this: 0 × w is then NaN, which the sum must carry on to the activation's
    // error. So links are left out only in the gaps whose weights the network's passes and learning steps
    // have found all finite (sparseSafe_, which also asks them not -0 for the passes' link records, and which
    // WeightsChanged() clears); in the others, and in the narrow gaps where nothing is known of the weights,
    // every link is visited in order.
    const bool skipping = gap.used && sparseSafe_;
    uint32_t* index = scratch.index_.data();
    float* outputs = scratch.listed_.data();
    if (skipping && listed > width) {
        listed = 0;
        for (uint32_t k = 0; k < width; ++k) {
            index[listed] = k;
            outputs[listed] = source[k];
            listed += source[k] != 0.0f ? 1u : 0u;
        }
    }
    if (skipping && SparseEnough(listed, width)) {
        if (gap.copy == Copy::Columns)
            neural::SumColumns(outputs, index, listed, gap.weights.data(), size, sums);
        else
            SumListedRows(links, width, size, index, outputs, listed, sums);
    } else {
        // Every link, row by row, from the copy in the links' order where it is current. With no link writes
        // and no copy to fill, the pass only reads the records and the copy.
        const bool rows = gap.used && gap.copy == Copy::Rows;
        neural::SumRows({const_cast<Link*>(links), source, width, size,
                         rows ? const_cast<float*>(gap.weights.data()) : nullptr},
                        sums, false, true);
    }
    ActivateLayer(Gain, sums, scratch.layer_.data(), scratch.exps_.data(), size);
}

void CNeuralNet::LayerDerivatives(uint32_t i, float* derivatives) const {
    const Neuron* layer = Neurons[i].get();
    const uint32_t size = LayerSizes[i];
    if (Gain != 1.0f) {
        for (uint32_t j = 0; j < size; ++j)
            derivatives[j] = static_cast<float>(Derivative(layer[j].Sum));
        return;
    }
    // With Gain 1 the derivative's exponent is the activation's: its exponential is already known.
    const double* expOfSum = expOfSum_[i].data();
    if (neural::DeriveManyGainOne(expOfSum, derivatives, size)) {
        for (uint32_t j = 0; j < size; ++j)
            if (neural::DerivativeNeedsExact(expOfSum[j]))
                derivatives[j] = static_cast<float>(Derivative(layer[j].Sum));
    }
}

void CNeuralNet::ComputeDeltas(const float* targets, bool leaveFirstHidden) {
    const uint32_t last = LayerCount - 1;
    float* g = values_.data();
    Neuron* output = Neurons[last].get();
    LayerDerivatives(last, g);
    for (uint32_t j = 0; j < LayerSizes[last]; ++j) {
        const float e = targets[j] - output[j].Output;
        // 2 × g is exact and the product of two floats rounds once, as in extended precision.
        output[j].Delta = 2.0f * g[j] * e;
    }
    for (uint32_t l = last - 1; l >= 1; --l) {
        Neuron* layer = Neurons[l].get();
        const Neuron* next = Neurons[l + 1].get();
        const Link* links = Links[l].get();
        const uint32_t width = LayerSizes[l];
        if (l == 1 && leaveFirstHidden) {
            // The forward pass may have computed them already, all but the doubtful ones.
            if (!derivativesKnown_)
                LayerDerivatives(1, derivatives_.data());
            else if (derivativesDoubtful_)
                for (uint32_t j = 0; j < width; ++j)
                    if (neural::DerivativeNeedsExact(expOfSum_[1][j]))
                        derivatives_[j] = static_cast<float>(Derivative(layer[j].Sum));
            return;
        }
        LayerDerivatives(l, g);
        // acc_j = Delta_k × W(l, j → k) + acc_j in ascending k, each rounded once; row k of the next gap
        // holds W(l, j → k) for every j.
        float* acc = sums_.data();
        if (LayerSizes[l + 1] == 0)
            std::fill(acc, acc + width, 0.0f);
        else
            neural::StartErrorTerms(next[0].Delta, links, acc, width);
        for (uint32_t k = 1; k < LayerSizes[l + 1]; ++k)
            neural::AccumulateErrorTerms(next[k].Delta, links + size_t{k} * width, acc, width);
        for (uint32_t j = 0; j < width; ++j)
            layer[j].Delta = g[j] * acc[j];
    }
}

bool CNeuralNet::UpdateGap(uint32_t g, bool stepsKnown, bool deltasFinite, bool* besideSafe) {
    FinishClearing();
    const Neuron* layer = Neurons[g + 1].get();
    Link* links = Links[g].get();
    const uint32_t width = LayerSizes[g], size = LayerSizes[g + 1];
    SparseGap& gap = sparse_[g];
    // LearningRate × Delta is exact in double.
    double* step = steps_[g].data();
    // The product of two finite floats is finite in double: the steps are finite when the rate and every
    // error term are.
    uint32_t nonFinite = deltasFinite ? 0 : 1;
    if (!stepsKnown) {
        for (uint32_t j = 0; j < size; ++j) {
            step[j] = static_cast<double>(LearningRate) * static_cast<double>(layer[j].Delta);
            nonFinite |=
                static_cast<uint32_t>((std::bit_cast<uint32_t>(layer[j].Delta) & 0x7F800000u) == 0x7F800000u);
        }
    }
    const bool finite = nonFinite == 0 && std::isfinite(LearningRate);
    bool unsafe = false;
    const bool skipping = gap.used && sparseSafe_ && finite && SparseEnough(gap.active.count, width);
    // The forward pass defers the active links to the column update and every link to the row update; when
    // the update goes the other way, they are written first.
    neural::StepHelpers* helpers = skipping ? HelpersFor(g) : nullptr;
    const bool mismatch = gap.deferred != Deferred::None && (gap.deferred == Deferred::Active) != skipping;
    // The next gap's rows are shared out with these columns only when neither update can write the other's
    // links; otherwise they go first, as the step orders them.
    if (besideSafe && (!helpers || mismatch || !UpdatesBeside(g))) {
        *besideSafe = UpdateGap(g + 1, false, true);
        besideSafe = nullptr;
    }
    if (mismatch)
        WriteDeferredLinks();
    if (skipping) {
        // A finite step times a zero output leaves a finite weight other than -0 unchanged: only the columns
        // of non-zero outputs change. The forward pass's last columns go first, being the likeliest still in
        // cache; every weight changes once from fixed values, so the order does not change the result.
        if (gap.copy != Copy::Columns)
            CopyWeights(g);
        const UpdateColumns work{links,
                                 gap.weights.data(),
                                 width,
                                 size,
                                 gap.active.index.data(),
                                 gap.active.output.data(),
                                 gap.active.count,
                                 step,
                                 gap.deferred == Deferred::Active,
                                 helpers ? columnScratch_.data() : values_.data(),
                                 partUnsafe_.data()};
        if (helpers && besideSafe) {
            // The helpers share the columns while this thread updates the next gap, whose error terms it
            // computed and whose links only it visits: no line of either goes from one processor to another.
            struct Beside {
                CNeuralNet* net;
                uint32_t gap;
                bool safe;
            } beside{this, g + 1, true};
            helpers->RunBeside(
                &UpdateColumns::Shared, &work,
                [](void* context) noexcept {
                    auto& next = *static_cast<Beside*>(context);
                    next.safe = next.net->UpdateGap(next.gap, false, true);
                },
                &beside);
            *besideSafe = beside.safe;
            for (uint32_t p = 0; p + 1 < helpers->Parts(); ++p)
                unsafe |= partUnsafe_[p] != 0;
        } else if (helpers) {
            helpers->Run(&UpdateColumns::Shared, &work);
            for (uint32_t p = 0; p < helpers->Parts(); ++p)
                unsafe |= partUnsafe_[p] != 0;
        } else {
            unsafe = work.Part(0, size);
        }
    } else {
        const Neuron* source = Neurons[g].get();
        float* outputs = sums_.data();
        for (uint32_t k = 0; k < width; ++k)
            outputs[k] = source[k].Output;
        const neural::RowScratch scratch{rowImage_.data(), outputsWide_.data(), values_.data()};
        // The copy in the links' order, current after the forward pass by row, stays current; any other is
        // made again when a pass next needs it.
        const bool rows = gap.copy == Copy::Rows;
        unsafe = neural::UpdateRows({links, outputs, width, size, rows ? gap.weights.data() : nullptr}, step,
                                    gap.deferred == Deferred::All, scratch, rows);
        gap.copy = rows ? Copy::Rows : Copy::None;
    }
    gap.deferred = Deferred::None;
    return !(gap.used && unsafe);
}

void CNeuralNet::Learn(const float* inputs, const float* targets, float& error) {
    if (LayerCount == 0)
        return;
    const uint32_t last = LayerCount - 1;
    try {
        Forward(inputs, scratch_.data(), true);
    } catch (...) {
        FinishClearing();
        WriteDeferredLinks();
        throw;
    }
    error = 0.0f;
    for (uint32_t i = 0; i < LayerSizes[last]; ++i) {
        const float d = targets[i] - scratch_[i];
        error = std::fabs(d) + error;
    }
    if (last == 0)
        return;
    // A single output behind one hidden layer: the hidden error terms and the last gap's update share one
    // pass over its links.
    const bool oneOutput = last == 2 && LayerSizes[2] == 1 && LayerSizes[1] > 0;
    // Every derivative is known before the first weight changes, so an error raised by one leaves the
    // weights as they were.
    try {
        ComputeDeltas(targets, oneOutput);
    } catch (...) {
        FinishClearing();
        WriteDeferredLinks(); // the step's forward pass stays complete
        throw;
    }
    bool safe = true;
    uint32_t l = last;
    if (oneOutput) {
        // The hidden layer's derivatives are in derivatives_; the weights before the change go to sums_.
        const float delta = Neurons[2][0].Delta;
        const double step = static_cast<double>(LearningRate) * static_cast<double>(delta);
        const bool deltasFinite =
            neural::LearnOneOutputGap({Links[1].get(), Neurons[1].get(), derivatives_.data(), delta, step,
                                       LayerSizes[1], LearningRate, steps_[0].data()},
                                      sums_.data());
        sparse_[1].copy = Copy::None;
        sparse_[1].deferred = Deferred::None;
        safe = UpdateGap(0, true, deltasFinite);
        l = 0;
    }
    // Two gaps: the second one's update may go beside the first one's shared columns (the two write
    // different links from values already known, so the order changes nothing).
    if (l == 2 && UpdatesBeside(0)) {
        bool secondSafe = true;
        safe = UpdateGap(0, false, true, &secondSafe);
        safe = secondSafe && safe;
        l = 0;
    }
    for (; l >= 1; --l)
        safe = UpdateGap(l - 1, false, true) && safe;
    sparseSafe_ = sparseSafe_ && safe;
    FinishClearing();
    WatchStalls();
}
