// calvora-book bottles: what can be made from the bar now, what is one or two bottles away, and which
// bottles to buy next.
#include "cli/BarCommands.h"
#include "cli/BookFolder.h"
#include "cli/CommandLine.h"
#include "cli/FolderBar.h"
#include "cli/FolderFacts.h"
#include "learning/BarSummary.h"
#include "learning/FrenchNumber.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <ostream>

namespace {

// AddBottlesCommand binds CLI11 to these fields, so the values here are the defaults that stay
// when an argument or flag is not given.
struct BottlesOptions {
    std::string folder = ".";
    bool json = false;
    bool strict = false;
};

// The indices are positions in the book. Their order and any repeats are kept, and an empty list
// gives an empty result.
std::vector<std::string> CocktailNames(const CocktailBook& book, const std::vector<std::size_t>& indices) {
    std::vector<std::string> names;
    for (const std::size_t i : indices) {
        names.push_back(NameUtf8(book.NameAt(i)));
    }
    return names;
}

std::vector<std::string> IngredientNames(const IngredientCatalogue& catalogue,
                                         const std::vector<std::size_t>& positions) {
    std::vector<std::string> names;
    for (const std::size_t p : positions) {
        names.push_back(NameUtf8(catalogue.At(p).Nom));
    }
    return names;
}

// The separator goes before each name but the first: "Gin" and "Campari" with " + " give "Gin +
// Campari". One name stands alone, and no names give an empty text.
std::string Joined(const std::vector<std::string>& names, const std::string& separator) {
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        text += (i > 0 ? separator : "") + names[i];
    }
    return text;
}

// What is missing or to buy: the family's name where the summary gives one, else the catalogue's.
std::vector<std::string> NeedNames(const BookFolder& loaded, const BarSummary& summary,
                                   const std::vector<std::size_t>& positions) {
    // Starts from the catalogue's names and overwrites some in place, so names[k] keeps standing
    // for positions[k].
    std::vector<std::string> names = IngredientNames(loaded.catalogue, positions);
    for (std::size_t k = 0; k < positions.size(); ++k) {
        const std::size_t p = positions[k];
        // needNames is indexed by catalogue position p, not by k. The size test comes first
        // because the table may be shorter than the catalogue, or empty; an empty entry also
        // leaves the catalogue's name.
        if (p < summary.needNames.size() && !summary.needNames[p].empty()) {
            names[k] = summary.needNames[p];
        }
    }
    return names;
}

// The substitutes of one cocktail: "Gin → London Dry Gin", joined by ", "; empty when none.
std::string SubstitutesText(const BookFolder& loaded, const BarSummary& summary, std::size_t cocktail) {
    std::vector<std::string> texts;
    // summary.substitutes is one flat list for the whole bar, so it is filtered here by cocktail
    // index. PrintText calls this for makeable and almost makeable cocktails alike.
    for (const BarSubstitute& s : summary.substitutes) {
        if (s.cocktail == cocktail) {
            texts.push_back(NameUtf8(loaded.catalogue.At(s.line).Nom) + " → " +
                            NameUtf8(loaded.catalogue.At(s.with).Nom));
        }
    }
    return Joined(texts, ", ");
}

nlohmann::ordered_json ChoicesJson(const BookFolder& loaded, const BarSummary& summary,
                                   const std::vector<BottleChoice>& choices) {
    // Starting from array() makes an empty list print as [] rather than null, so a script can
    // always iterate over it.
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const BottleChoice& choice : choices) {
        // "unlocks" is the length of the "cocktails" list beside it. "ingredients" is an array
        // even for a single bottle, so "bottles" and "pairs" share one shape.
        list.push_back({{"ingredients", NeedNames(loaded, summary, choice.ingredients)},
                        {"unlocks", choice.cocktails.size()},
                        {"noteSum", choice.noteSum},
                        {"cocktails", CocktailNames(loaded.book, choice.cocktails)}});
    }
    return list;
}

void PrintJson(const BookFolder& loaded, const BarSummary& summary, std::ostream& out) {
    nlohmann::ordered_json almost = nlohmann::ordered_json::array();
    for (const AlmostMakeable& a : summary.almost) {
        almost.push_back({{"cocktail", NameUtf8(loaded.book.NameAt(a.cocktail))},
                          {"missing", NeedNames(loaded, summary, a.missing)}});
    }
    // Substitutes stay a flat list here, each entry naming its cocktail, while the text form puts
    // them on the cocktail's own line.
    nlohmann::ordered_json substitutes = nlohmann::ordered_json::array();
    for (const BarSubstitute& s : summary.substitutes) {
        substitutes.push_back({{"cocktail", NameUtf8(loaded.book.NameAt(s.cocktail))},
                               {"line", NameUtf8(loaded.catalogue.At(s.line).Nom)},
                               {"with", NameUtf8(loaded.catalogue.At(s.with).Nom)}});
    }
    // ordered_json prints keys in the order they are inserted, so the order of these entries is
    // the order of the output. dump(2) throws on text that is not valid UTF-8, which is why names
    // pass through NameUtf8 first.
    const nlohmann::ordered_json report = {{"makeable", CocktailNames(loaded.book, summary.makeable)},
                                           {"almost", almost},
                                           {"substitutes", substitutes},
                                           {"bottles", ChoicesJson(loaded, summary, summary.bottles)},
                                           {"pairs", ChoicesJson(loaded, summary, summary.pairs)}};
    out << report.dump(2) << '\n';
}

// Serves single bottles and pairs alike: a pair is a choice with two ingredients, shown joined by
// " + ".
void PrintChoices(const BookFolder& loaded, const BarSummary& summary,
                  const std::vector<BottleChoice>& choices, std::ostream& out) {
    // With no choice this sentence takes the place of the list, and the loop below runs zero
    // times.
    if (choices.empty()) {
        out << "  aucune ne rend faisable un cocktail bien noté de plus\n";
    }
    for (std::size_t k = 0; k < choices.size(); ++k) {
        const BottleChoice& choice = choices[k];
        const std::size_t count = choice.cocktails.size();
        // Ranks count from 1, in the order the summary gives. A choice of Gin that unlocks
        // cocktails A and B starts "  1. Gin : 2 cocktails (notes " and ends with "A, B".
        out << "  " << k + 1 << ". " << Joined(NeedNames(loaded, summary, choice.ingredients), " + ") << " : "
            << count << (count == 1 ? " cocktail" : " cocktails") << " (notes "
            << FrenchDecimal(choice.noteSum, 2)
            << ") : " << Joined(CocktailNames(loaded.book, choice.cocktails), ", ") << '\n';
    }
}

void PrintText(const BookFolder& loaded, const BarSummary& summary, std::ostream& out) {
    const std::size_t owned = summary.owned.size();
    // French keeps the singular for 0 and 1, hence the test for more than one.
    out << "Votre bar : " << owned << (owned > 1 ? " ingrédients" : " ingrédient") << ".\n\n";
    out << "Faisables maintenant (" << summary.makeable.size() << ") :\n";
    for (const std::size_t i : summary.makeable) {
        // Empty when the cocktail has no substitute; the line then ends after the Note, with no
        // dangling " : ".
        const std::string substitutes = SubstitutesText(loaded, summary, i);
        out << "  " << NameUtf8(loaded.book.NameAt(i)) << " (note "
            << FrenchDecimal(static_cast<double>(loaded.book.At(i).Note), 2) << ")"
            << (substitutes.empty() ? "" : " : " + substitutes) << '\n';
    }
    out << "\nPresque faisables (" << summary.almost.size() << ") :\n";
    for (const AlmostMakeable& a : summary.almost) {
        const std::string substitutes = SubstitutesText(loaded, summary, a.cocktail);
        out << "  " << NameUtf8(loaded.book.NameAt(a.cocktail)) << " : il manque "
            << Joined(NeedNames(loaded, summary, a.missing), ", ")
            << (substitutes.empty() ? "" : " ; " + substitutes) << '\n';
    }
    out << "\nProchaine bouteille (cocktails bien notés qu'elle rend faisables) :\n";
    PrintChoices(loaded, summary, summary.bottles, out);
    out << "\nProchaine paire de bouteilles :\n";
    PrintChoices(loaded, summary, summary.pairs, out);
}

} // namespace

void AddBottlesCommand(CLI::App& app, const CommandStreams& streams) {
    // CLI11 keeps references to these fields and fills them at parse time, after this function has
    // returned. The callback's copy of the shared_ptr keeps them alive until then.
    auto options = std::make_shared<BottlesOptions>();
    CLI::App* command = AddCommand(
        app, "bottles", "Ce que le bar (bar.txt) permet de faire, et les bouteilles à acheter ensuite");
    AddFolderArgument(*command, options->folder);
    command->add_flag("--json", options->json, "Écrit le résultat en JSON");
    command->add_flag("--strict", options->strict,
                      "Compte chaque ingrédient seul : un ingrédient de la même famille ne le remplace pas");
    // Runs inside app.parse, once the options are filled, so a CommandFailed thrown here reaches
    // the handlers of RunCommandLine. The copied streams still refer to the caller's out and err,
    // which must outlive the parsing.
    command->callback([options, streams] {
        RequireBookFolder(options->folder, streams.err);
        const std::unique_ptr<BookFolder> loaded = LoadBookFolder(options->folder, streams.err);
        const HomeBar bar = LoadFolderBar(*loaded, streams.err);
        // Everything is loaded before the first write to out, so a problem in bar.txt or
        // familles.txt leaves no partial result there. The facts are read with --strict too, so a
        // problem in familles.txt ends the command in both modes.
        const CatalogueFacts facts = LoadFolderFacts(*loaded, streams.err);
        // A null facts pointer is how --strict is passed on: without the families, each ingredient
        // counts alone.
        const BarSummary summary =
            SummariseBar(loaded->catalogue, loaded->book, bar, options->strict ? nullptr : &facts);
        if (options->json) {
            PrintJson(*loaded, summary, streams.out);
        } else {
            PrintText(*loaded, summary, streams.out);
        }
    });
}
