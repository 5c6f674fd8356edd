// Loading ingredients.txt of 65,535 ingredients (the most a catalogue holds) in reverse and in random
// order: the loader, which reads every record and sorts them once, against the sorted insertion of one
// record at a time that it replaced, run side by side on the same bytes.
#include "book/Catalogue.h"
#include "book/DataFormat.h"
#include "book/FieldText.h"
#include "book/Ingredient.h"
#include "book/Loader.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr const char* kLocale = "fr";

// Names like those of a real catalogue: two words, accents included, each distinct.
std::vector<std::string> CatalogueNames() {
    static const std::vector<std::string> words = {"Sirop",
                                                   "Liqueur",
                                                   "Jus",
                                                   "Rhum",
                                                   "Gin",
                                                   "Vodka",
                                                   "Cr\xE8"
                                                   "me",
                                                   "Bitter",
                                                   "Citron",
                                                   "Orange",
                                                   "P\xEA"
                                                   "che",
                                                   "Menthe",
                                                   "Cassis",
                                                   "Fraise",
                                                   "Ananas",
                                                   "Coco",
                                                   "Vanille",
                                                   "Gingembre",
                                                   "\xC9"
                                                   "pice",
                                                   "Cannelle",
                                                   "Miel",
                                                   "Caf\xE9",
                                                   "Cacao",
                                                   "Amande"};
    std::vector<std::string> names;
    names.reserve(kMaxEntries);
    std::mt19937 random(2024);
    for (std::size_t i = 0; names.size() < kMaxEntries; ++i) {
        std::string name = words[random() % words.size()] + " " + words[random() % words.size()];
        name += " n\xB0" + std::to_string(i);
        names.push_back(std::move(name));
    }
    return names;
}

// ingredients.txt with every name, in the sorted order reversed or shuffled.
std::string IngredientsFile(bool reverse) {
    std::vector<Ingredient> records;
    const std::vector<std::string> names = CatalogueNames();
    for (std::size_t i = 0; i < names.size(); ++i) {
        Ingredient record;
        record.Nom = names[i];
        record.Id = static_cast<int32_t>(i + 1);
        records.push_back(std::move(record));
    }
    IngredientCatalogue sorted(kLocale);
    sorted.AddAll(records);
    std::vector<Ingredient> order;
    for (std::size_t i = 0; i < sorted.Count(); ++i) {
        order.push_back(sorted.At(i));
    }
    if (reverse) {
        std::reverse(order.begin(), order.end());
    } else {
        std::shuffle(order.begin(), order.end(), std::mt19937(7));
    }
    std::string bytes;
    for (const Ingredient& record : order) {
        bytes += record.Nom;
        bytes += '\t';
        AppendInteger(bytes, record.Id);
        bytes += '\t';
    }
    return bytes;
}

const std::string& Bytes(bool reverse) {
    static const std::string reversed = IngredientsFile(true);
    static const std::string shuffled = IngredientsFile(false);
    return reverse ? reversed : shuffled;
}

// The loader: every record read, then one stable sort.
void LoadAtOnce(benchmark::State& state, bool reverse) {
    const std::string& bytes = Bytes(reverse);
    for (auto _ : state) {
        IngredientCatalogue catalogue(kLocale);
        benchmark::DoNotOptimize(LoadIngredients(bytes, catalogue));
        benchmark::DoNotOptimize(catalogue.Count());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kMaxEntries));
}

// The former loader, kept here as the baseline: each record inserted at its sorted place as it comes.
void LoadOneByOne(benchmark::State& state, bool reverse) {
    const std::string& bytes = Bytes(reverse);
    for (auto _ : state) {
        IngredientCatalogue catalogue(kLocale);
        IngredientsRead read = ParseIngredients(bytes);
        for (Ingredient& ingredient : read.ingredients) {
            catalogue.NoteIdInUse(ingredient.Id);
            catalogue.Add(std::move(ingredient));
        }
        benchmark::DoNotOptimize(catalogue.Count());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kMaxEntries));
}

} // namespace

// Interleaved, so that a change in the machine's load touches both forms alike.
BENCHMARK_CAPTURE(LoadAtOnce, reverse, true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(LoadOneByOne, reverse, true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(LoadAtOnce, random, false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(LoadOneByOne, random, false)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
