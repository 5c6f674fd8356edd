// Learning steps and forward passes per second of the engine, side by side with FANN 2.2's incremental
// training (fann_train) and forward pass (fann_run) on networks of the same shape with the symmetric
// sigmoid, for cocktail-like (sparse) and dense inputs; and a rating step against the bare loop of the stores
// it must make into its links; and the evaluation that writes nothing against the forward pass, on networks
// that have learned a pass of their samples. Prints tables of ratios at the end.
#include "bench/neural/BenchSamples.h"
#include "bench/neural/RatioTable.h"
#include "bench/neural/StoreLoop.h"
#include "neural/BuildChoice.h"
#include "neural/NeuralNet.h"
#include "neural/SigmoidBatch.h"

#include <benchmark/benchmark.h>
#include <floatfann.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

constexpr float Rate = 0x1.333334p-2f; // the program's learning rate, 0.3 as a float

// The hidden layer grows with the input layer: at n = 20 the rating shape is 20-60-1, and at n =
// 167 the taste shape is 167-334-5.
struct Shape {
    const char* name;
    uint32_t hiddenPerInput;
    uint32_t outputs;
};
constexpr Shape Shapes[] = {{"rating", 3, 1}, {"taste", 2, 5}};
constexpr uint32_t Sizes[] = {20, 60, 150, 167};
// The catalogue size at which a rating step is set against the bare loop of its link stores (the IBA book).
constexpr uint32_t StoreLoopSize = 167;
constexpr const char* InputKinds[] = {"cocktail", "dense"};
// Where Evaluate is set against Propagate: a book's cocktails at three catalogue sizes, and dense inputs.
struct EvaluationRow {
    const char* kind;
    uint32_t n;
};
// Both main, which registers the benchmarks, and PrintTable, which looks them up, walk this array,
// so a row added here is run and printed for each shape.
constexpr EvaluationRow EvaluationRows[] = {
    {"cocktail", 60}, {"cocktail", 150}, {"cocktail", 167}, {"dense", 60}};

// Only the exact word "dense" selects dense samples; any other kind silently gives the cocktail
// ones.
BenchSamples Samples(const std::string& kind, uint32_t n, uint32_t outputs) {
    return kind == "dense" ? DenseSamples(n, outputs) : CocktailSamples(n, outputs);
}

// The key that ties a run to its table cell, such as "EngineLearn/rating/cocktail/60".
// Registration and lookup both build it here, so its format can change without the two drifting
// apart.
std::string Name(const char* what, const Shape& shape, const std::string& kind, uint32_t n) {
    return std::string(what) + "/" + shape.name + "/" + kind + "/" + std::to_string(n);
}

std::unique_ptr<CNeuralNet> MakeEngine(const Shape& shape, uint32_t n) {
    // The engine takes 16-bit layer sizes and the casts would wrap silently above 65,535. The
    // largest layer used here is 167 * 3 = 501.
    const uint16_t sizes[] = {static_cast<uint16_t>(n), static_cast<uint16_t>(n * shape.hiddenPerInput),
                              static_cast<uint16_t>(shape.outputs)};
    return std::make_unique<CNeuralNet>(3, sizes, Rate, 1);
}

// Lets unique_ptr release a network that FANN's C interface allocated, which must go back through
// fann_destroy rather than delete.
struct FannDeleter {
    void operator()(fann* ann) const { fann_destroy(ann); }
};

std::unique_ptr<fann, FannDeleter> MakeFann(const Shape& shape, uint32_t n) {
    std::unique_ptr<fann, FannDeleter> ann(
        fann_create_standard(3, n, n * shape.hiddenPerInput, shape.outputs));
    // FANN's symmetric sigmoid at its default steepness 0.5 is tanh(x / 2), the engine's activation.
    fann_set_activation_function_hidden(ann.get(), FANN_SIGMOID_SYMMETRIC);
    fann_set_activation_function_output(ann.get(), FANN_SIGMOID_SYMMETRIC);
    fann_set_learning_rate(ann.get(), Rate);
    // FANN's default algorithm is RPROP, which works on whole batches; the incremental one changes
    // the weights after each sample, the step that Learn is compared with.
    fann_set_training_algorithm(ann.get(), FANN_TRAIN_INCREMENTAL);
    return ann;
}

// Samples and network are made before the loop, so only the steps are timed. The weights carry
// over from one iteration to the next: the network goes on learning as the run lasts.
void EngineLearn(benchmark::State& state, Shape shape, std::string kind, uint32_t n) {
    const BenchSamples samples = Samples(kind, n, shape.outputs);
    const auto net = MakeEngine(shape, n);
    size_t i = 0;
    float error = 0.0f;
    for (auto _ : state) {
        net->Learn(samples.in[i].data(), samples.target[i].data(), error);
        benchmark::DoNotOptimize(error);
        // Goes round the samples without a division: with 100 samples, index 99 is followed by 0.
        i = i + 1 == samples.in.size() ? 0 : i + 1;
    }
    // One iteration is one step, so the items per second reported are steps per second.
    state.SetItemsProcessed(state.iterations());
}

// Times Propagate over the samples in turn.
void PropagateLoop(benchmark::State& state, CNeuralNet& net, const BenchSamples& samples, size_t outputCount) {
    // Propagate gets a bare pointer, so outputCount must match the network's output layer. The
    // buffer is reused, which keeps allocation out of the timing.
    std::vector<float> outputs(outputCount);
    size_t i = 0;
    for (auto _ : state) {
        net.Propagate(samples.in[i].data(), outputs.data());
        benchmark::DoNotOptimize(outputs.data());
        i = i + 1 == samples.in.size() ? 0 : i + 1;
    }
    state.SetItemsProcessed(state.iterations());
}

void EnginePropagate(benchmark::State& state, Shape shape, std::string kind, uint32_t n) {
    const BenchSamples samples = Samples(kind, n, shape.outputs);
    const auto net = MakeEngine(shape, n);
    PropagateLoop(state, *net, samples, shape.outputs);
}

// A network that has learned each sample once, as the model report's networks have when they go through the
// book after a pass: the passes keep their lists and copies of the weights current.
std::unique_ptr<CNeuralNet> LearnedEngine(const Shape& shape, uint32_t n, const BenchSamples& samples) {
    auto net = MakeEngine(shape, n);
    float error = 0.0f;
    for (size_t i = 0; i < samples.in.size(); ++i)
        net->Learn(samples.in[i].data(), samples.target[i].data(), error);
    return net;
}

// Differs from EnginePropagate only in the network's state: this one has learned the very samples
// it is then timed on, as LearnedEvaluate's has, so those two rates can be divided.
void LearnedPropagate(benchmark::State& state, Shape shape, std::string kind, uint32_t n) {
    const BenchSamples samples = Samples(kind, n, shape.outputs);
    const auto net = LearnedEngine(shape, n, samples);
    PropagateLoop(state, *net, samples, shape.outputs);
}

void LearnedEvaluate(benchmark::State& state, Shape shape, std::string kind, uint32_t n) {
    const BenchSamples samples = Samples(kind, n, shape.outputs);
    const auto net = LearnedEngine(shape, n, samples);
    // The scratch is made once from the network and handed to every evaluation, so making it is
    // not part of the measured time.
    EvaluationScratch scratch(*net);
    std::vector<float> outputs(shape.outputs);
    size_t i = 0;
    for (auto _ : state) {
        net->Evaluate(samples.in[i].data(), outputs.data(), scratch);
        benchmark::DoNotOptimize(outputs.data());
        i = i + 1 == samples.in.size() ? 0 : i + 1;
    }
    state.SetItemsProcessed(state.iterations());
}

void FannTrain(benchmark::State& state, Shape shape, std::string kind, uint32_t n) {
    // Not const, unlike in the engine's benchmarks, because fann_train takes pointers to mutable
    // values. With floatfann.h those values are floats, so the samples are passed without
    // conversion.
    BenchSamples samples = Samples(kind, n, shape.outputs);
    const auto ann = MakeFann(shape, n);
    size_t i = 0;
    for (auto _ : state) {
        fann_train(ann.get(), samples.in[i].data(), samples.target[i].data());
        i = i + 1 == samples.in.size() ? 0 : i + 1;
    }
    state.SetItemsProcessed(state.iterations());
}

void FannRun(benchmark::State& state, Shape shape, std::string kind, uint32_t n) {
    BenchSamples samples = Samples(kind, n, shape.outputs);
    const auto ann = MakeFann(shape, n);
    size_t i = 0;
    for (auto _ : state) {
        // fann_run returns a pointer to outputs that the network owns, so there is nothing to free
        // here.
        benchmark::DoNotOptimize(fann_run(ann.get(), samples.in[i].data()));
        i = i + 1 == samples.in.size() ? 0 : i + 1;
    }
    state.SetItemsProcessed(state.iterations());
}

void BareStores(benchmark::State& state, uint32_t n) {
    // One output, as in the rating shape, since PrintTable sets this loop against the rating
    // network's learning step.
    const BenchSamples samples = CocktailSamples(n, 1);
    StoreLoop loop(n);
    size_t i = 0;
    for (auto _ : state) {
        loop.Step(samples, i);
        // Makes the compiler treat memory as read at this point; otherwise it could drop or merge
        // stores whose values nothing uses.
        benchmark::ClobberMemory();
        i = i + 1 == samples.in.size() ? 0 : i + 1;
    }
    state.SetItemsProcessed(state.iterations());
}

const char* BuildName() {
    // AVX-512 is asked first, so it is the name given if both tests hold.
    return neural::detail::UsesAvx512() ? "AVX-512" : neural::detail::UsesAvx2() ? "AVX2" : "plain";
}

void PrintTable(const RatioTable& table) {
    const neural::BuildChoice choice = neural::ChosenBuild();
    std::printf("\nBuild chosen: %s, %s", choice.build.c_str(), choice.reason.c_str());
    // The two times are printed only when both were measured. They are in seconds, so 0.000012
    // shows as 12.0 us.
    if (choice.avx2Seconds > 0 && choice.avx512Seconds > 0)
        std::printf(": AVX2 %.1f us, AVX-512 %.1f us per round", choice.avx2Seconds * 1e6,
                    choice.avx512Seconds * 1e6);
    std::printf("\n");
    std::printf(
        "\nSteps per second (best of the repetitions), engine's %s build; ratio = engine / FANN (same "
        "shape, symmetric sigmoid)\n",
        BuildName());
    std::printf("%-7s %-8s %4s | %12s %12s %7s | %12s %12s %7s\n", "network", "inputs", "N", "Learn",
                "fann_train", "ratio", "Propagate", "fann_run", "ratio");
    for (const Shape& shape : Shapes) {
        for (const char* kind : InputKinds) {
            for (uint32_t n : Sizes) {
                const double learn = table.Rate(Name("EngineLearn", shape, kind, n));
                const double train = table.Rate(Name("FannTrain", shape, kind, n));
                const double propagate = table.Rate(Name("EnginePropagate", shape, kind, n));
                const double run = table.Rate(Name("FannRun", shape, kind, n));
                // A zero rate stands for a benchmark without a result, for instance one left out
                // by --benchmark_filter. The row is dropped when neither engine figure exists,
                // even if FANN's do; with just one of them, the other prints as 0.
                if (learn == 0.0 && propagate == 0.0)
                    continue;
                std::printf("%-7s %-8s %4u | %12.0f %12.0f %6.2fx | %12.0f %12.0f %6.2fx\n", shape.name, kind,
                            n, learn, train, train > 0.0 ? learn / train : 0.0, propagate, run,
                            run > 0.0 ? propagate / run : 0.0);
            }
        }
    }
    // This name is spelled out by hand here and again in main; the two must stay identical or the
    // lookup finds no rate.
    const double stores = table.Rate("BareStores/rating/cocktail/" + std::to_string(StoreLoopSize));
    const double learn = table.Rate(Name("EngineLearn", Shapes[0], "cocktail", StoreLoopSize));
    // Rates are the inverse of times, so the store loop's rate over the step's gives the step's
    // time over the loop's. With 800,000 loops and 200,000 steps per second, 1.25 us against 5 us,
    // the ratio is 4.00x.
    if (stores > 0.0 && learn > 0.0)
        std::printf("%-7s %-8s %4u | %12.0f %12s %6.2fx | bare loop of the step's link stores; ratio = "
                    "its time per step / the store loop's\n",
                    "rating", "stores", StoreLoopSize, stores, "", stores / learn);
    std::printf(
        "\nForward passes per second after a learning pass (best of the repetitions); ratio = Evaluate / "
        "Propagate\n");
    std::printf("%-7s %-8s %4s | %12s %12s %7s\n", "network", "inputs", "N", "Evaluate", "Propagate",
                "ratio");
    for (const Shape& shape : Shapes) {
        for (const EvaluationRow& row : EvaluationRows) {
            const double evaluate = table.Rate(Name("LearnedEvaluate", shape, row.kind, row.n));
            const double propagate = table.Rate(Name("LearnedPropagate", shape, row.kind, row.n));
            if (evaluate == 0.0 && propagate == 0.0)
                continue;
            // Above 1.00x, Evaluate is the faster of the two; a missing Propagate rate gives 0.00x
            // instead of a division by zero.
            std::printf("%-7s %-8s %4u | %12.0f %12.0f %6.2fx\n", shape.name, row.kind, row.n, evaluate,
                        propagate, propagate > 0.0 ? evaluate / propagate : 0.0);
        }
    }
}

} // namespace

// --engine_build=portable, avx2 or avx512 runs the engine's passes of that build (by default the one the
// first network's calibration chooses); the argument is taken out before Google Benchmark reads the others.
bool ChooseBuild(int& argc, char** argv) {
    constexpr const char* prefix = "--engine_build=";
    for (int a = 1; a < argc; ++a) {
        if (std::strncmp(argv[a], prefix, std::strlen(prefix)) != 0)
            continue;
        const std::string name = argv[a] + std::strlen(prefix);
        using neural::detail::Build;
        // Any name other than the first two falls through to Avx512 here, so the check that
        // follows has to reject unknown names before UseBuild sees the value.
        const Build build = name == "portable" ? Build::Portable
                            : name == "avx2"   ? Build::Avx2
                                               : Build::Avx512;
        if (name != "portable" && name != "avx2" && name != "avx512") {
            std::fprintf(stderr, "unknown build %s\n", name.c_str());
            return false;
        }
        neural::detail::UseBuild(build);
        // Closes the gap by moving the later arguments down one place: with argc 4 and the option
        // at 1, arguments 2 and 3 move to 1 and 2 and argc becomes 3. Only the first such option
        // is taken out; a second one stays and is refused in main as unrecognized.
        for (int b = a; b + 1 < argc; ++b)
            argv[b] = argv[b + 1];
        --argc;
        break;
    }
    // Also reached when the option is absent, which leaves the choice of build to the engine.
    return true;
}

int main(int argc, char** argv) {
    // Comes before anything that creates a network, so the requested build is in place for the
    // first one.
    if (!ChooseBuild(argc, argv))
        return 1;
    // Each engine benchmark is registered next to its FANN counterpart. The arguments are stored
    // with the benchmark and passed by value at each run, so they do not depend on these loop
    // variables.
    for (const Shape& shape : Shapes) {
        for (const char* kind : InputKinds) {
            for (uint32_t n : Sizes) {
                benchmark::RegisterBenchmark(Name("EngineLearn", shape, kind, n).c_str(), EngineLearn, shape,
                                             std::string(kind), n);
                benchmark::RegisterBenchmark(Name("FannTrain", shape, kind, n).c_str(), FannTrain, shape,
                                             std::string(kind), n);
                benchmark::RegisterBenchmark(Name("EnginePropagate", shape, kind, n).c_str(), EnginePropagate,
                                             shape, std::string(kind), n);
                benchmark::RegisterBenchmark(Name("FannRun", shape, kind, n).c_str(), FannRun, shape,
                                             std::string(kind), n);
            }
        }
    }
    benchmark::RegisterBenchmark(("BareStores/rating/cocktail/" + std::to_string(StoreLoopSize)).c_str(),
                                 BareStores, StoreLoopSize);
    for (const Shape& shape : Shapes) {
        for (const EvaluationRow& row : EvaluationRows) {
            benchmark::RegisterBenchmark(Name("LearnedPropagate", shape, row.kind, row.n).c_str(),
                                         LearnedPropagate, shape, std::string(row.kind), row.n);
            benchmark::RegisterBenchmark(Name("LearnedEvaluate", shape, row.kind, row.n).c_str(),
                                         LearnedEvaluate, shape, std::string(row.kind), row.n);
        }
    }
    // Initialize removes the options it knows from argv, so whatever is left afterwards is an
    // error and ends the program before any measurement.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioTable table;
    // The table is passed as the reporter and collects the results while the benchmarks run, so
    // PrintTable can only come after this call.
    benchmark::RunSpecifiedBenchmarks(&table);
    PrintTable(table);
    benchmark::Shutdown();
    return 0;
}
