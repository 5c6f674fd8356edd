// A long check of the engine against the literal reference, run by hand rather than by CTest:
//   neural_soak [learning steps, default 10000000] [threads, default all cores]
// First every float of magnitude up to 89 through the layer-wide activation and derivative (every build the
// processor can run) against the extended forms, then random networks, inputs and targets, every field
// compared bit for bit after every step; before each step its inputs go through the evaluation that changes
// nothing, whose outputs (or error) must be the reference's and which must leave every byte as it was, and
// with the last few steps' inputs through the batch evaluation, which must give what each gives alone.
#include "ReferenceNet.h"
#include "neural/FloatError.h"
#include "neural/NeuralNet.h"
#include "neural/OutputSum.h"
#include "neural/Sigmoid.h"
#include "neural/SigmoidBatch.h"

#include <atomic>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

namespace {

// Counts mismatches over the whole run and is not reset between checks. SoakNetworks also reads it
// as a stop signal, so a mismatch found in the float sweeps keeps the network soak from starting,
// and one found by a soak worker stops the others at their next network.
std::atomic<uint64_t> failures{0};

void Fail(const char* what, double x) {
    // fetch_add returns the count before this call, so the first 20 mismatches are printed and
    // later ones are just counted. %a prints the value in hexadecimal, which loses no bits, so a
    // failing float can be reproduced exactly.
    if (failures.fetch_add(1) < 20)
        std::printf("MISMATCH %s at %a\n", what, x);
}

using Activate = bool (*)(float, const float*, float*, double*, uint32_t);
using Derive = bool (*)(const double*, float*, uint32_t);

// The derivatives computed along the sum into a single output, as a layer-wide derive form.
template <float (*form)(const neural::OutputSumPass&, bool&)>
bool DeriveAlongSum(const double* exps, float* derivatives, uint32_t n) {
    // One pair of vectors per worker thread: they keep their capacity from block to block, so this
    // function, called once per block, does not allocate each time.
    thread_local std::vector<Link> links;
    thread_local std::vector<float> outputs;
    links.assign(n, Link{});
    outputs.assign(n, 0.5f);
    bool doubtful = false;
    // The sum itself is dropped. The call matters for its side effects, the derivatives it writes
    // and the doubtful flag, which the caller treats exactly as it treats those of a plain derive
    // form.
    form({links.data(), outputs.data(), n, exps, derivatives}, doubtful);
    return doubtful;
}

// Every float x, in blocks, as the engine runs a layer: batch, then the exact path for doubtful elements.
void CheckAllFloats(Activate activate, Derive derive, unsigned threads) {
    // Worker t takes blocks t, t + threads, t + 2 × threads and so on, so the range is split
    // without a shared counter and no block is checked twice. With 4 threads, worker 1 starts at
    // float 1024 and next takes 5120.
    std::vector<std::thread> workers;
    for (unsigned t = 0; t < threads; ++t) {
        workers.emplace_back([=] {
            constexpr uint32_t block = 1024;
            std::vector<float> xs(block), outs(block), ders(block);
            std::vector<double> exps(block);
            // Magnitudes from 0 to 89 with both signs: beyond, every form raises the overflow error or
            // saturates (those are covered by the unit tests).
            constexpr uint64_t magnitudes = 0x42B20000u; // 89.0f
            // The index runs over the non-negative floats first and then the negative ones, hence
            // twice the count. That total is a multiple of 1024, so the last block ends exactly at
            // the end of the range; the modulo below would matter only for a block size that does
            // not divide it.
            for (uint64_t start = uint64_t{t} * block; start < 2 * magnitudes;
                 start += uint64_t{threads} * block) {
                for (uint32_t i = 0; i < block; ++i) {
                    const uint64_t u = (start + i) % (2 * magnitudes);
                    // Consecutive bit patterns are consecutive floats. Index 0 is +0, index
                    // 0x42B20000 becomes 0x80000000, which is -0, and the index after that the
                    // smallest negative subnormal. 89 itself is just outside the range.
                    const uint64_t bits = u < magnitudes ? u : (u - magnitudes) | 0x80000000u;
                    xs[i] = std::bit_cast<float>(static_cast<uint32_t>(bits));
                }
                // Fills both the outputs and the exponentials; the derivative call further down
                // reads the exponentials, so the order of the two calls matters. The result speaks
                // for the block as a whole, and ActivationNeedsExact then tells which elements are
                // meant.
                const bool doubtful = activate(1.0f, xs.data(), outs.data(), exps.data(), block);
                for (uint32_t i = 0; i < block; ++i) {
                    const float x = xs[i];
                    // When the batch reports no doubt, every element of the block must already be
                    // right, even one that ActivationNeedsExact would pick. When it does report
                    // doubt, the elements not picked must still match the extended form.
                    if (!doubtful || !neural::ActivationNeedsExact(1.0f, x)) {
                        const float exact = static_cast<float>(neural::ExtendedActivation(1.0f, x));
                        if (std::bit_cast<uint32_t>(exact) != std::bit_cast<uint32_t>(outs[i]))
                            Fail("activation", static_cast<double>(x));
                        continue;
                    }
                    try {
                        outs[i] = neural::FastActivation(1.0f, x, exps[i]);
                        if (std::bit_cast<uint32_t>(outs[i]) !=
                            std::bit_cast<uint32_t>(static_cast<float>(neural::ExtendedActivation(1.0f, x))))
                            Fail("activation (exact path)", static_cast<double>(x));
                    } catch (const FloatError&) {
                        // The pair stays consistent: with gain 1 the exponential of 0 is 1, so the
                        // derivative compared below for this element is the one at x = 0 on both
                        // sides.
                        exps[i] = 1.0; // this element's pass ends here; keep the derivative batch defined
                        xs[i] = 0.0f;
                    }
                }
                // Runs once the loop above has settled the whole block, since that loop may
                // replace entries of exps and xs.
                const bool doubtfulDerivative = derive(exps.data(), ders.data(), block);
                for (uint32_t i = 0; i < block; ++i) {
                    if (doubtfulDerivative && neural::DerivativeNeedsExact(exps[i]))
                        continue; // the engine takes the extended form itself
                    // Uses xs[i] as it now stands, which is 0 for an element whose activation
                    // raised an error, to agree with the exponential stored for it.
                    const float exact = static_cast<float>(neural::ExtendedDerivative(1.0f, xs[i]));
                    if (std::bit_cast<uint32_t>(exact) != std::bit_cast<uint32_t>(ders[i]))
                        Fail("derivative", static_cast<double>(xs[i]));
                }
            }
        });
    }
    // Joining here makes the failure count final for this sweep before main prints it.
    for (std::thread& w : workers)
        w.join();
}

// Held around the construction of a CNeuralNet, so that no two workers run its constructor at
// once. Learning and evaluation need no lock, as each worker has its own network, reference and
// scratch buffers.
std::mutex constructing;

// Every neuron and link of the network, byte for byte.
void Snapshot(const CNeuralNet& net, std::vector<uint8_t>& bytes) {
    // Clearing keeps the capacity, so the two buffers SoakNetworks reuses for each step stop
    // allocating after the first. Raw bytes are taken rather than values, so a change from 0 to -0
    // or between two NaN patterns also counts as a change.
    bytes.clear();
    for (uint32_t i = 0; i < net.LayerCount; ++i) {
        const auto* n = reinterpret_cast<const uint8_t*>(net.Neurons[i].get());
        bytes.insert(bytes.end(), n, n + net.LayerSizes[i] * sizeof(Neuron));
    }
    // Writing the bound as g + 1 < LayerCount avoids an unsigned wrap at zero layers, and a
    // network of one layer has no gap to copy.
    for (uint32_t g = 0; g + 1 < net.LayerCount; ++g) {
        const auto* l = reinterpret_cast<const uint8_t*>(net.Links[g].get());
        bytes.insert(bytes.end(), l, l + size_t{net.LayerSizes[g]} * net.LayerSizes[g + 1] * sizeof(Link));
    }
}

// Each worker builds random networks and runs 400 steps on each one beside the reference. The
// target is tested between networks, not between steps, so the total can pass it: every worker
// finishes the network it has begun, unless it finds a mismatch.
void SoakNetworks(uint64_t steps, unsigned threads) {
    std::atomic<uint64_t> done{0};
    std::atomic<uint64_t> evaluated{0};
    std::vector<std::thread> workers;
    for (unsigned t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            // A fixed seed per worker, and no draw depends on a network's results, so a worker
            // goes through the same networks in each run. Each build tested by main starts again
            // from the same sequence.
            std::mt19937_64 rng(0x5eed + t);
            while (done.load() < steps && failures.load() == 0) {
                const uint16_t n = static_cast<uint16_t>(std::uniform_int_distribution<int>(1, 40)(rng));
                const int kind = std::uniform_int_distribution<int>(0, 2)(rng);
                // Three shapes: a single output, five outputs, and four layers, where one gap
                // joins two hidden layers. For n = 40 the first is 40, 120, 1.
                std::vector<uint16_t> sizes =
                    kind == 0   ? std::vector<uint16_t>{n, static_cast<uint16_t>(3 * n), 1}
                    : kind == 1 ? std::vector<uint16_t>{n, static_cast<uint16_t>(2 * n), 5}
                                : std::vector<uint16_t>{n, 17, 3, 2};
                std::vector<uint32_t> wide(sizes.begin(), sizes.end());
                std::unique_ptr<CNeuralNet> net;
                {
                    std::lock_guard<std::mutex> lock(constructing);
                    net = std::make_unique<CNeuralNet>(static_cast<uint16_t>(sizes.size()), sizes.data(),
                                                       0x1.333334p-2f, 1);
                }
                // The weights the two sides get at construction need not agree, because the loop
                // below overwrites every link's weight in both.
                ReferenceNet reference(wide, 0x1.333334p-2f, 1, 0);
                // Gives 0, 0.75, 1.5 or 2.25. Zero does not mean zero weights: it selects
                // non-negative weights from 0 to 0.499 in thousandths, while the others select
                // signed weights within the spread.
                const float spread =
                    static_cast<float>(std::uniform_int_distribution<int>(0, 3)(rng)) * 0.75f;
                for (size_t g = 0; g + 1 < sizes.size(); ++g) {
                    for (size_t e = 0; e < size_t{sizes[g]} * sizes[g + 1]; ++e) {
                        const float w = spread == 0.0f
                                            ? static_cast<float>((rng() % 500) / 1000.0L)
                                            : std::uniform_real_distribution<float>(-spread, spread)(rng);
                        net->Links[g][e].Weight = w;
                        reference.edges[g][e].Weight = w;
                    }
                }
                const uint32_t outputs = sizes.back();
                std::vector<float> in(n), target(outputs), out(outputs), refOut(outputs), evalOut(outputs);
                EvaluationScratch scratch(*net);
                // The batch evaluation takes this step's inputs among the last few steps' ones.
                BatchScratch batchScratch(*net);
                constexpr uint32_t batchCount = 5;
                // A ring of the last five inputs. It starts with zero vectors, so the first
                // batches are full too: at step 0 the batch is the new input and four zero ones.
                std::vector<std::vector<float>> recent(batchCount, std::vector<float>(n, 0.0f));
                std::vector<float> batchOut(size_t{batchCount} * outputs), aloneOut(outputs);
                std::vector<uint8_t> before, after;
                // A quarter of the networks take dense inputs, a quarter turn between dense and cocktail-like
                // ones from step to step, the rest take cocktail-like inputs only.
                const int kindOfInputs = std::uniform_int_distribution<int>(0, 3)(rng);
                for (int step = 0; step < 400; ++step) {
                    std::fill(in.begin(), in.end(), 0.0f);
                    const bool dense = kindOfInputs == 0 || (kindOfInputs == 1 && rng() % 2 == 0);
                    if (dense) {
                        for (float& x : in)
                            x = std::uniform_real_distribution<float>(-1.5f, 1.5f)(rng);
                    } else {
                        // Positions may repeat, so between one and five inputs end up non-zero,
                        // each from 0.01 to 0.60. Their sum is not held to 1.
                        for (int l = 0; l < 5; ++l)
                            in[rng() % n] =
                                static_cast<float>(std::uniform_int_distribution<int>(1, 60)(rng)) * 0.01f;
                    }
                    for (float& x : target)
                        x = static_cast<float>(std::uniform_int_distribution<int>(0, 100)(rng)) / 100.0f;
                    // The kind of error raised by the evaluation and by the reference's pass, or -1.
                    int evalError = -1, refKind = -1;
                    // Taken before the first evaluation and compared after the last one, so a
                    // single comparison covers the single, the batch and the repeated evaluations
                    // of this step.
                    Snapshot(*net, before);
                    try {
                        net->Evaluate(in.data(), evalOut.data(), scratch);
                    } catch (const FloatError& e) {
                        evalError = static_cast<int>(e.kind());
                    }
                    // Overwrites the oldest entry, and does so before the batch call so that the
                    // batch includes this step's input.
                    recent[static_cast<size_t>(step) % batchCount] = in;
                    {
                        const float* pointers[batchCount];
                        for (uint32_t b = 0; b < batchCount; ++b)
                            pointers[b] = recent[b].data();
                        bool evaluatedMany[batchCount];
                        // The batch reports an input that fails through its flag in evaluatedMany,
                        // which must be false exactly where the single evaluation raises a
                        // FloatError. One failing input must not disturb the others.
                        net->EvaluateMany(pointers, batchCount, batchOut.data(), evaluatedMany, batchScratch);
                        for (uint32_t b = 0; b < batchCount; ++b) {
                            bool alone = true;
                            try {
                                // Writes to aloneOut, as evalOut must survive until it is compared
                                // with the reference below.
                                net->Evaluate(recent[b].data(), aloneOut.data(), scratch);
                            } catch (const FloatError&) {
                                alone = false;
                            }
                            bool same = alone == evaluatedMany[b];
                            // Outputs are compared only where both ways succeeded; a failed
                            // evaluation has no outputs to hold to.
                            for (uint32_t j = 0; same && alone && j < outputs; ++j)
                                same = std::bit_cast<uint32_t>(aloneOut[j]) ==
                                       std::bit_cast<uint32_t>(batchOut[size_t{b} * outputs + j]);
                            if (!same) {
                                Fail("batch evaluation", n);
                                return;
                            }
                        }
                    }
                    Snapshot(*net, after);
                    if (before != after) {
                        Fail("evaluation changed the network", n);
                        return;
                    }
                    // Both start at 0, so the error comparison below also holds on the steps that
                    // only propagate and never set them.
                    float error = 0, refError = 0;
                    bool threw = false, refThrew = false;
                    try {
                        // Steps 3, 7, 11 and so on run a forward pass alone and the other three in
                        // four learn, so forward passes are also checked on weights that learning
                        // has changed.
                        if (step % 4 == 3)
                            net->Propagate(in.data(), out.data());
                        else
                            net->Learn(in.data(), target.data(), error);
                    } catch (const FloatError&) {
                        threw = true;
                    }
                    try {
                        if (step % 4 == 3)
                            reference.Propagate(in.data(), refOut.data());
                        else
                            reference.Learn(in.data(), target.data(), refError);
                    } catch (const FloatError& e) {
                        refThrew = true;
                        refKind = static_cast<int>(e.kind());
                    }
                    // The reference's learning step leaves its forward pass's outputs in its output layer. A
                    // step that raised an error may have raised it after its forward pass, in a derivative:
                    // then the reference's pass alone tells (its weights are those before the step).
                    if (refThrew && step % 4 != 3) {
                        refKind = -1;
                        try {
                            reference.Propagate(in.data(), refOut.data());
                        } catch (const FloatError& e) {
                            refKind = static_cast<int>(e.kind());
                        }
                    }
                    // Equal kinds cover both outcomes: -1 on each side when neither failed, or the
                    // same kind of error. Outputs are then compared only if there was no error.
                    bool sameEvaluation = evalError == refKind;
                    for (uint32_t j = 0; sameEvaluation && refKind < 0 && j < outputs; ++j) {
                        // After a successful learning step the wanted outputs must come from the
                        // reference's output layer. A fresh pass would not do, since the weights
                        // have already been updated, while the evaluation ran on the old ones.
                        const float want =
                            step % 4 == 3 || refThrew ? refOut[j] : reference.units.back()[j].Output;
                        sameEvaluation = std::bit_cast<uint32_t>(evalOut[j]) == std::bit_cast<uint32_t>(want);
                    }
                    if (!sameEvaluation) {
                        Fail("evaluation", n);
                        return;
                    }
                    // Counts one evaluation per step, including those where both sides raised the
                    // same error; the batch evaluations are not counted.
                    evaluated.fetch_add(1);
                    if (threw != refThrew) {
                        Fail("error raised by one side only", n);
                        return;
                    }
                    // When both sides raised an error the step is not counted in done and its
                    // state is not compared. The same network goes on, and its whole state is
                    // compared again after the next step that completes.
                    if (threw)
                        continue;
                    // Compared as bits, so that 0 and -0 differ and equal NaN patterns match,
                    // which the == operator on floats would get the other way round.
                    bool same = std::bit_cast<uint32_t>(error) == std::bit_cast<uint32_t>(refError);
                    for (size_t i = 0; i < sizes.size(); ++i)
                        for (size_t j = 0; j < sizes[i]; ++j)
                            same = same && std::memcmp(&net->Neurons[i][j], &reference.units[i][j],
                                                       sizeof(Neuron)) == 0;
                    for (size_t g = 0; g + 1 < sizes.size(); ++g)
                        same = same && std::memcmp(net->Links[g].get(), reference.edges[g].data(),
                                                   reference.edges[g].size() * sizeof(Link)) == 0;
                    if (!same) {
                        Fail("network state", n);
                        return;
                    }
                    done.fetch_add(1);
                }
            }
        });
    }
    for (std::thread& w : workers)
        w.join();
    std::printf("networks (%s builds): %llu steps and %llu evaluations compared\n",
                neural::detail::UsesAvx512() ? "AVX-512"
                : neural::detail::UsesAvx2() ? "AVX2"
                                             : "plain",
                static_cast<unsigned long long>(done.load()),
                static_cast<unsigned long long>(evaluated.load()));
}

} // namespace

int main(int argc, char** argv) {
    // Without buffering, progress and mismatches show at once in a run that can take long, and are
    // not lost if the process dies.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    // A first argument of 0 leaves the float sweeps alone: the soak's loop condition then fails at
    // once and no network is built.
    const uint64_t steps = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 10'000'000;
    const unsigned threads =
        argc > 2 ? static_cast<unsigned>(std::atoi(argv[2])) : std::thread::hardware_concurrency();
    CheckAllFloats(neural::detail::ActivateManyPortable, neural::detail::DeriveManyPortable, threads);
    std::printf("every float up to 89 in magnitude, portable build: %llu mismatches\n",
                static_cast<unsigned long long>(failures.load()));
    CheckAllFloats(neural::detail::ActivateManyPortable,
                   DeriveAlongSum<neural::detail::SumToOneOutputPortable>, threads);
    std::printf("every float up to 89 in magnitude, portable build, derivatives along an output's sum: %llu "
                "mismatches so far\n",
                static_cast<unsigned long long>(failures.load()));
    // The AVX2 forms may be called only behind this test, as their instructions would fault on a
    // processor without them. The AVX-512 forms below are guarded in the same way.
    if (neural::detail::HasAvx2()) {
        CheckAllFloats(neural::detail::ActivateManyAvx2, neural::detail::DeriveManyAvx2, threads);
        std::printf("every float up to 89 in magnitude, AVX2 build: %llu mismatches so far\n",
                    static_cast<unsigned long long>(failures.load()));
        CheckAllFloats(neural::detail::ActivateManyAvx2, DeriveAlongSum<neural::detail::SumToOneOutputAvx2>,
                       threads);
        std::printf("every float up to 89 in magnitude, AVX2 build, derivatives along an output's sum: %llu "
                    "mismatches so far\n",
                    static_cast<unsigned long long>(failures.load()));
    }
    if (neural::detail::HasAvx512()) {
        CheckAllFloats(neural::detail::ActivateManyAvx512, neural::detail::DeriveManyAvx512, threads);
        std::printf("every float up to 89 in magnitude, AVX-512 build: %llu mismatches so far\n",
                    static_cast<unsigned long long>(failures.load()));
    }
    // The steps shared out between the builds the processor can run, the plain one first.
    std::vector<neural::detail::Build> builds = {neural::detail::Build::Portable};
    if (neural::detail::HasAvx2())
        builds.push_back(neural::detail::Build::Avx2);
    if (neural::detail::HasAvx512())
        builds.push_back(neural::detail::Build::Avx512);
    for (size_t b = 0; b < builds.size(); ++b) {
        // The build is switched between soaks, when the workers of the previous one have been
        // joined, so no step runs while it changes.
        neural::detail::UseBuild(builds[b]);
        // The last build also takes the remainder: 10,000,000 steps over three builds are
        // 3,333,333, 3,333,333 and 3,333,334.
        SoakNetworks(steps / builds.size() + (b + 1 == builds.size() ? steps % builds.size() : 0), threads);
    }
    // The whole run counts as one test, so it prints 1 or 0 passed, while the failed figure is the
    // number of mismatches.
    std::printf("%llu passed, %llu failed\n", failures.load() == 0 ? 1ull : 0ull,
                static_cast<unsigned long long>(failures.load()));
    return failures.load() == 0 ? 0 : 1;
}
