// calvora-book families [FOLDER] [--json]: every catalogue entry with what the program knows of it.
#include "cli/BookFolder.h"
#include "cli/CommandLine.h"
#include "cli/FolderFamilies.h"
#include "cli/KnowledgeCommands.h"
#include "knowledge/IngredientKnowledge.h"

#include <charconv>
#include <memory>
#include <nlohmann/json.hpp>
#include <ostream>

namespace {

struct FamiliesOptions {
    std::string folder = ".";
    bool json = false;
};

// A strength as French texts write it: the shortest decimals, a decimal comma.
std::string FrenchStrength(double abv) {
    // The shortest form of a double takes at most 24 characters, so 32 always suffice. to_chars
    // writes no terminator, so the text is built from the range up to result.ptr.
    char number[32];
    const auto result = std::to_chars(number, number + sizeof number, abv);
    std::string text(number, result.ptr);
    // to_chars ignores the locale and always writes a point, so this search is enough: 37.5
    // becomes "37,5", while 40.0 is already "40" and has nothing to replace.
    if (const std::size_t point = text.find('.'); point != std::string::npos) {
        text[point] = ',';
    }
    return text;
}

void PrintJson(const BookFolder& loaded, const CatalogueFacts& facts, std::ostream& out) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (std::size_t p = 0; p < loaded.catalogue.Count(); ++p) {
        // facts.entries runs parallel to the catalogue: the same p indexes both. The facts must
        // therefore come from this very catalogue, as the callback below ensures.
        const IngredientFacts& entry = facts.entries[p];
        // An empty French name or family and an absent strength become null. The strength is
        // tested for presence, not value, so an alcohol-free entry keeps its 0.
        nlohmann::ordered_json item = {
            {"id", loaded.catalogue.At(p).Id},
            {"name", NameUtf8(loaded.catalogue.At(p).Nom)},
            {"frenchName",
             entry.frenchName.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(entry.frenchName)},
            {"family",
             entry.family.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(entry.family)},
            {"kind", KindName(entry.kind)},
            {"abv", entry.abv ? nlohmann::ordered_json(*entry.abv) : nlohmann::ordered_json()},
            {"known", entry.known},
            {"suggested", entry.suggested}};
        list.push_back(std::move(item));
    }
    out << nlohmann::ordered_json{{"ingredients", list}}.dump(2) << '\n';
}

// Takes the corrections besides the facts only to mark the corrected entries.
void PrintText(const BookFolder& loaded, const CatalogueFacts& facts, const FamilyCorrections& corrections,
               std::ostream& out) {
    std::size_t unknown = 0;
    std::size_t suggested = 0;
    for (std::size_t p = 0; p < loaded.catalogue.Count(); ++p) {
        const IngredientFacts& entry = facts.entries[p];
        const Ingredient& ingredient = loaded.catalogue.At(p);
        out << ingredient.Id << '\t' << NameUtf8(ingredient.Nom) << " : ";
        if (!entry.known) {
            ++unknown;
            out << "inconnu";
            // Counted only among unknown entries, so suggested never exceeds unknown and the
            // closing line can present it as a part of them.
            if (entry.suggested) {
                ++suggested;
                out << ", famille suggérée « " << entry.family << " »";
            }
            out << '\n';
            // An unknown entry's line ends here; the family, strength and correction mark below
            // are for known entries.
            continue;
        }
        if (!entry.frenchName.empty()) {
            out << entry.frenchName << ", ";
        }
        out << "famille « " << entry.family << " », " << KindFrenchName(entry.kind);
        // Three cases: no strength adds nothing, 0 adds "sans alcool", and 40 adds "40 % vol".
        if (entry.abv) {
            out << ", "
                << (*entry.abv > 0 ? FrenchStrength(*entry.abv) + " % vol" : std::string("sans alcool"));
        }
        // Corrections are keyed by the ingredient's Id, unlike the facts, which go by position.
        if (corrections.count(ingredient.Id) != 0) {
            out << " (corrigé)";
        }
        out << '\n';
    }
    const std::size_t count = loaded.catalogue.Count();
    // unknown grows at most once per entry, so count - unknown cannot wrap below zero. With 12
    // entries, 3 of them unknown and 1 suggested: "12 ingrédients, 9 connus, 3 inconnus (1 avec
    // une famille suggérée)."
    out << '\n'
        << count << (count > 1 ? " ingrédients" : " ingrédient") << ", " << count - unknown
        << (count - unknown > 1 ? " connus" : " connu") << ", " << unknown
        << (unknown > 1 ? " inconnus" : " inconnu");
    if (unknown > 0) {
        out << " (" << suggested << " avec une famille suggérée)";
    }
    out << ".\n";
}

} // namespace

void AddFamiliesCommand(CLI::App& app, const CommandStreams& streams) {
    auto options = std::make_shared<FamiliesOptions>();
    CLI::App* command = AddCommand(app, "families",
                                   "Chaque ingrédient du catalogue avec ce que le programme en sait : nom "
                                   "français, famille, type, degré");
    AddFolderArgument(*command, options->folder);
    command->add_flag("--json", options->json, "Écrit le résultat en JSON");
    command->callback([options, streams] {
        RequireBookFolder(options->folder, streams.err);
        const std::unique_ptr<BookFolder> loaded = LoadBookFolder(options->folder, streams.err);
        // The corrections are loaded here rather than through LoadFolderFacts, which returns only
        // the facts, because PrintText needs both.
        FamiliesFolder families;
        const FamilyCorrections corrections = LoadFolderFamilies(*loaded, families, streams.err);
        const CatalogueFacts facts =
            DescribeCatalogue(IngredientKnowledge::Shipped(), loaded->catalogue, loaded->book, corrections);
        if (options->json) {
            PrintJson(*loaded, facts, streams.out);
        } else {
            PrintText(*loaded, facts, corrections, streams.out);
        }
    });
}
