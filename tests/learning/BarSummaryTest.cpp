// What the bar makes of the book: makeable and almost makeable cocktails, the next bottle and pair.
#include "learning/BarSummary.h"

#include "LearningFixtures.h"
#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <set>

namespace {

// Angostura 0 (Id 1), Citron 1 (Id 2), Gin 2 (Id 3), Rhum 3 (Id 4), Sirop 4 (Id 5), Tonic 5 (Id 6),
// Vermouth 6 (Id 7).
IngredientCatalogue SevenIngredients() {
    return MakeCatalogue({{"Vermouth", 7},
                          {"Gin", 3},
                          {"Tonic", 6},
                          {"Angostura", 1},
                          {"Sirop", 5},
                          {"Rhum", 4},
                          {"Citron", 2}});
}

struct Named {
    std::string name;
    std::vector<int32_t> ids;
    float note;
};

CocktailBook MakeBook(const std::vector<Named>& cocktails) {
    CocktailBook book(kTestLocale);
    for (const Named& c : cocktails) {
        std::vector<std::pair<int32_t, int32_t>> lines;
        for (const int32_t id : c.ids) {
            lines.emplace_back(id, 10);
        }
        book.Add(c.name, MakeCocktail(lines, c.note));
    }
    return book;
}

std::vector<std::string> Names(const CocktailBook& book, const std::vector<std::size_t>& indices) {
    std::vector<std::string> names;
    for (const std::size_t i : indices) {
        names.push_back(book.NameAt(i));
    }
    return names;
}

std::vector<std::string> Names(const IngredientCatalogue& catalogue,
                               const std::vector<std::size_t>& positions) {
    std::vector<std::string> names;
    for (const std::size_t p : positions) {
        names.push_back(catalogue.At(p).Nom);
    }
    return names;
}

// A choice as names: the bottles, then the cocktails, for comparing with a table.
struct ChoiceNames {
    std::vector<std::string> bottles;
    std::vector<std::string> cocktails;
    double noteSum;
    friend bool operator==(const ChoiceNames&, const ChoiceNames&) = default;
};

std::vector<ChoiceNames> Described(const IngredientCatalogue& catalogue, const CocktailBook& book,
                                   const std::vector<BottleChoice>& choices) {
    std::vector<ChoiceNames> described;
    for (const BottleChoice& choice : choices) {
        EXPECT_EQ(choice.cocktails.size(),
                  std::set<std::size_t>(choice.cocktails.begin(), choice.cocktails.end()).size());
        described.push_back(
            {Names(catalogue, choice.ingredients), Names(book, choice.cocktails), choice.noteSum});
    }
    return described;
}

double Sum(std::initializer_list<float> notes) {
    double sum = 0;
    for (const float note : notes) {
        sum += static_cast<double>(note);
    }
    return sum;
}

TEST(BarSummary, MakeableAlmostAndTheNextBottlesOfASmallBook) {
    const IngredientCatalogue catalogue = SevenIngredients();
    // Id 99 is in the bar but its ingredient was removed from the catalogue: it counts for nothing, and
    // the cocktail that still uses it can be made whatever the bar holds.
    const CocktailBook book = MakeBook({
        {"Gin Tonic", {3, 6}, 0.8f},
        {"Gimlet", {3, 2, 3}, 0.9f},
        {"Daiquiri", {4, 2, 5}, 0.7f},
        {"Martini", {3, 7}, 0.8f},
        {"Negroni blanc", {3, 7, 1}, 0.4f},
        {"Eau", {}, 0.0f},
        {"Fantome", {3, 99}, 0.9f},
        {"Rhum sec", {4, 4}, 0.55f},
        {"Triple", {4, 6, 7}, 0.9f},
        {"Demi", {6, 3}, 0.5f},
    });
    const HomeBar bar({3, 2, 99});
    const BarSummary summary = SummariseBar(catalogue, book, bar);

    EXPECT_EQ(Names(catalogue, summary.owned), (std::vector<std::string>{"Citron", "Gin"}));
    // Book order; a cocktail without lines is makeable, one whose Id is unknown is not.
    EXPECT_EQ(Names(book, summary.makeable), (std::vector<std::string>{"Eau", "Gimlet"}));
    std::vector<std::pair<std::string, std::vector<std::string>>> almost;
    for (const AlmostMakeable& a : summary.almost) {
        almost.emplace_back(book.NameAt(a.cocktail), Names(catalogue, a.missing));
    }
    // Missing names in catalogue order, an ingredient on two lines counted once; three missing or an
    // unknown Id leave a cocktail out.
    EXPECT_EQ(almost, (std::vector<std::pair<std::string, std::vector<std::string>>>{
                          {"Daiquiri", {"Rhum", "Sirop"}},
                          {"Demi", {"Tonic"}},
                          {"Gin Tonic", {"Tonic"}},
                          {"Martini", {"Vermouth"}},
                          {"Negroni blanc", {"Angostura", "Vermouth"}},
                          {"Rhum sec", {"Rhum"}},
                      }));

    // Only well-rated cocktails count (Demi's 0.5 does not); Tonic and Vermouth tie on count and sum and
    // stand in catalogue order.
    EXPECT_EQ(Described(catalogue, book, summary.bottles), (std::vector<ChoiceNames>{
                                                               {{"Tonic"}, {"Gin Tonic"}, Sum({0.8f})},
                                                               {{"Vermouth"}, {"Martini"}, Sum({0.8f})},
                                                               {{"Rhum"}, {"Rhum sec"}, Sum({0.55f})},
                                                           }));
    EXPECT_EQ(Described(catalogue, book, summary.pairs),
              (std::vector<ChoiceNames>{
                  {{"Tonic", "Vermouth"}, {"Gin Tonic", "Martini"}, Sum({0.8f, 0.8f})},
                  {{"Rhum", "Tonic"}, {"Gin Tonic", "Rhum sec"}, Sum({0.8f, 0.55f})},
                  {{"Rhum", "Vermouth"}, {"Martini", "Rhum sec"}, Sum({0.8f, 0.55f})},
                  {{"Rhum", "Sirop"}, {"Daiquiri", "Rhum sec"}, Sum({0.7f, 0.55f})},
                  // No bottle that unlocks alone with one that adds nothing to it (Angostura + Tonic):
                  // each bottle of a pair counts.
              }));

    // The best few only: the cut keeps the ranking's head.
    const std::vector<BarStanding> standings = BarStandings(catalogue, book, bar.OwnedFlags(catalogue));
    const std::vector<BottleChoice> two = NextBottlePairs(book, standings, 3);
    ASSERT_EQ(two.size(), 3u);
    EXPECT_EQ(Names(catalogue, two[2].ingredients), (std::vector<std::string>{"Rhum", "Vermouth"}));
}

TEST(BarSummary, EmptyBarsBooksAndCataloguesGiveEmptyLists) {
    const IngredientCatalogue catalogue = SevenIngredients();
    const CocktailBook book = MakeBook({{"Gin Tonic", {3, 6}, 0.8f}, {"Eau", {}, 0.9f}});
    // An empty bar: only the cocktail without lines is makeable; nothing is one bottle away, but the
    // pair of its two bottles unlocks Gin Tonic.
    const BarSummary empty = SummariseBar(catalogue, book, HomeBar());
    EXPECT_EQ(Names(book, empty.makeable), (std::vector<std::string>{"Eau"}));
    EXPECT_TRUE(empty.bottles.empty());
    ASSERT_EQ(empty.pairs.size(), 1u);
    EXPECT_EQ(Names(catalogue, empty.pairs[0].ingredients), (std::vector<std::string>{"Gin", "Tonic"}));
    // Everything owned: nothing left to buy.
    const BarSummary full = SummariseBar(catalogue, book, HomeBar({1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(full.makeable.size(), 2u);
    EXPECT_TRUE(full.almost.empty() && full.bottles.empty() && full.pairs.empty());
    // No book, no catalogue.
    const BarSummary nothing = SummariseBar(MakeCatalogue({}), MakeBook({}), HomeBar({1}));
    EXPECT_TRUE(nothing.owned.empty() && nothing.makeable.empty() && nothing.pairs.empty());
}

// The ranking of every single bottle and every pair, counted one by one. family holds a number per
// catalogue position (-1: none); with it, a line is covered by any entry of its family, and only the
// first entry of a family not covered is a bottle to buy.
std::vector<BottleChoice> BruteForce(const IngredientCatalogue& catalogue, const CocktailBook& book,
                                     const std::vector<bool>& owned, std::size_t bottles,
                                     const std::vector<int>& family = {}) {
    const std::size_t n = catalogue.Count();
    const auto same = [&](std::size_t p, std::size_t q) {
        return p == q || (!family.empty() && family[p] >= 0 && family[p] == family[q]);
    };
    const auto covered = [&](std::size_t p, const std::set<std::size_t>& extra) {
        for (std::size_t q = 0; q < n; ++q) {
            if ((owned[q] || extra.count(q) != 0) && same(p, q)) {
                return true;
            }
        }
        return false;
    };
    const auto makeableWith = [&](const Cocktail& cocktail, const std::set<std::size_t>& extra) {
        for (const Ingredient& line : cocktail.Ingredients) {
            const int p = catalogue.PositionIngredient(line.Id);
            if (p < 0 || !covered(static_cast<std::size_t>(p), extra)) {
                return false;
            }
        }
        return true;
    };
    const auto buyable = [&](std::size_t p) {
        for (std::size_t q = 0; q < p; ++q) {
            if (same(p, q)) {
                return false;
            }
        }
        return !covered(p, {});
    };
    std::vector<BottleChoice> all;
    for (std::size_t a = 0; a < n; ++a) {
        for (std::size_t b = bottles == 1 ? a : a + 1; b < (bottles == 1 ? a + 1 : n); ++b) {
            if (!buyable(a) || !buyable(b)) {
                continue;
            }
            BottleChoice choice;
            choice.ingredients = bottles == 1 ? std::vector<std::size_t>{a} : std::vector<std::size_t>{a, b};
            std::size_t byA = 0;
            std::size_t byB = 0;
            for (std::size_t i = 0; i < book.Count(); ++i) {
                const Cocktail& c = book.At(i);
                if (IsWellRated(c) && !makeableWith(c, {})) {
                    byA += makeableWith(c, {a}) ? 1 : 0;
                    byB += makeableWith(c, {b}) ? 1 : 0;
                    if (makeableWith(c, {a, b})) {
                        choice.cocktails.push_back(i);
                        choice.noteSum += static_cast<double>(c.Note);
                    }
                }
            }
            // A pair counts only when it unlocks more than either of its bottles alone.
            const bool eachCounts = bottles == 1 || (choice.cocktails.size() > byA && choice.cocktails.size() > byB);
            if (!choice.cocktails.empty() && eachCounts) {
                all.push_back(choice);
            }
        }
    }
    std::stable_sort(all.begin(), all.end(), [](const BottleChoice& x, const BottleChoice& y) {
        if (x.cocktails.size() != y.cocktails.size()) {
            return x.cocktails.size() > y.cocktails.size();
        }
        return x.noteSum > y.noteSum;
    });
    all.resize(std::min(all.size(), kBestBottles));
    return all;
}

TEST(BarSummary, BottlesAndPairsAreTheBestOfEveryOneCounted) {
    std::mt19937 random(20240611);
    for (int round = 0; round < 300; ++round) {
        const std::size_t size = 4 + random() % 14;
        std::vector<std::pair<std::string, int32_t>> entries;
        for (std::size_t p = 0; p < size; ++p) {
            std::string name = "Ingredient ";
            name += static_cast<char>('A' + p);
            entries.emplace_back(name, static_cast<int32_t>(p + 1));
        }
        const IngredientCatalogue catalogue = MakeCatalogue(entries);
        CocktailBook book(kTestLocale);
        const std::size_t count = random() % 60;
        for (std::size_t i = 0; i < count; ++i) {
            std::vector<std::pair<int32_t, int32_t>> lines;
            const std::size_t lineCount = random() % 5;
            for (std::size_t j = 0; j < lineCount; ++j) {
                // Now and then an Id the catalogue does not hold.
                const int32_t id = random() % 30 == 0 ? 500 : static_cast<int32_t>(1 + random() % size);
                lines.emplace_back(id, 20);
            }
            // Few distinct notes, so that counts and sums tie often.
            const float note = static_cast<float>(4 + random() % 5) / 8.0f;
            book.Add(std::to_string(i), MakeCocktail(lines, note));
        }
        std::set<int32_t> ids;
        for (std::size_t p = 0; p < size; ++p) {
            if (random() % 3 == 0) {
                ids.insert(static_cast<int32_t>(p + 1));
            }
        }
        const HomeBar bar(ids);
        const BarSummary summary = SummariseBar(catalogue, book, bar);
        const std::vector<bool> owned = bar.OwnedFlags(catalogue);
        ASSERT_EQ(summary.bottles, BruteForce(catalogue, book, owned, 1)) << round;
        ASSERT_EQ(summary.pairs, BruteForce(catalogue, book, owned, 2)) << round;

        // The same bar counting families: a few families over the positions, some without one.
        CatalogueFacts facts;
        std::vector<int> family(size);
        const std::size_t families = 1 + random() % 4;
        for (std::size_t f = 0; f < families; ++f) {
            facts.families.push_back("Famille " + std::to_string(f));
        }
        for (std::size_t p = 0; p < size; ++p) {
            family[p] = random() % 3 == 0 ? -1 : static_cast<int>(random() % families);
            facts.familyIndex.push_back(family[p]);
            facts.entries.push_back({});
            facts.entries.back().known = true;
        }
        const BarSummary byFamily = SummariseBar(catalogue, book, bar, &facts);
        ASSERT_EQ(byFamily.bottles, BruteForce(catalogue, book, owned, 1, family)) << round;
        ASSERT_EQ(byFamily.pairs, BruteForce(catalogue, book, owned, 2, family)) << round;
    }
}

// Facts of known entries with these families (-1: none).
CatalogueFacts Known(const std::vector<int>& familyIndex, const std::vector<std::string>& families) {
    CatalogueFacts facts{{}, familyIndex, families};
    for (const int f : familyIndex) {
        IngredientFacts entry;
        entry.known = true;
        entry.family = f >= 0 ? families[static_cast<std::size_t>(f)] : std::string();
        facts.entries.push_back(entry);
    }
    return facts;
}

// Gin 0 (Id 1), London Dry Gin 1 (Id 2), Old Tom Gin 2 (Id 3), Rhum 3 (Id 4), Rhum blanc 4 (Id 5),
// Sirop 5 (Id 6), Tonic 6 (Id 7), Vermouth 7 (Id 8); the gins in "Gin", the rums in "Rhum", Tonic in
// a family of its own, the others in none.
struct FamilyBook {
    IngredientCatalogue catalogue = MakeCatalogue({{"Gin", 1},
                                                   {"London Dry Gin", 2},
                                                   {"Old Tom Gin", 3},
                                                   {"Rhum", 4},
                                                   {"Rhum blanc", 5},
                                                   {"Sirop", 6},
                                                   {"Tonic", 7},
                                                   {"Vermouth", 8}});
    CatalogueFacts facts = Known({0, 0, 0, 1, 1, -1, 2, -1}, {"Gin", "Rhum", "Tonic"});
    CocktailBook book = MakeBook({
        {"Gin Tonic", {1, 7}, 0.8f},
        {"Martinez", {3, 8, 1}, 0.9f},
        {"Daiquiri", {5, 6}, 0.7f},
        {"Rhum Tonic", {4, 7, 5}, 0.6f},
        {"Gin pur", {2}, 0.6f},
    });
};

std::vector<std::pair<std::string, std::vector<std::string>>> AlmostNames(const FamilyBook& f,
                                                                          const BarSummary& summary) {
    std::vector<std::pair<std::string, std::vector<std::string>>> almost;
    for (const AlmostMakeable& a : summary.almost) {
        std::vector<std::string> missing;
        for (const std::size_t p : a.missing) {
            missing.push_back(summary.needNames[p].empty() ? f.catalogue.At(p).Nom : summary.needNames[p]);
        }
        almost.emplace_back(f.book.NameAt(a.cocktail), missing);
    }
    return almost;
}

TEST(BarSummary, AnEntryOfTheSameFamilyCoversALineAndFamiliesAreBoughtOnce) {
    const FamilyBook f;
    const HomeBar bar({2, 6}); // London Dry Gin, Sirop
    const BarSummary families = SummariseBar(f.catalogue, f.book, bar, &f.facts);
    EXPECT_EQ(Names(f.book, families.makeable), (std::vector<std::string>{"Gin pur"}));
    // The gins are covered; the rums, on two lines of Rhum Tonic, are one need shown by the family's name;
    // Tonic's family has only Tonic, so its own name is shown.
    EXPECT_EQ(AlmostNames(f, families), (std::vector<std::pair<std::string, std::vector<std::string>>>{
                                            {"Daiquiri", {"Rhum"}},
                                            {"Gin Tonic", {"Tonic"}},
                                            {"Martinez", {"Vermouth"}},
                                            {"Rhum Tonic", {"Rhum", "Tonic"}},
                                        }));
    std::vector<std::string> substitutes;
    for (const BarSubstitute& s : families.substitutes) {
        substitutes.push_back(f.book.NameAt(s.cocktail) + " : " + f.catalogue.At(s.line).Nom + " -> " +
                              f.catalogue.At(s.with).Nom);
    }
    // Martinez's two gins each once, its own line order; a line the bar holds itself is no substitute.
    EXPECT_EQ(substitutes, (std::vector<std::string>{"Gin Tonic : Gin -> London Dry Gin",
                                                     "Martinez : Old Tom Gin -> London Dry Gin",
                                                     "Martinez : Gin -> London Dry Gin"}));
    // No gin to buy; the rums are one bottle, bought for both cocktails.
    EXPECT_EQ(Described(f.catalogue, f.book, families.bottles),
              (std::vector<ChoiceNames>{{{"Vermouth"}, {"Martinez"}, Sum({0.9f})},
                                        {{"Tonic"}, {"Gin Tonic"}, Sum({0.8f})},
                                        {{"Rhum"}, {"Daiquiri"}, Sum({0.7f})}}));
    for (const BottleChoice& pair : families.pairs) {
        for (const std::size_t p : pair.ingredients) {
            EXPECT_TRUE(p != 1 && p != 2 && p != 4 && p != 5) << f.catalogue.At(p).Nom;
        }
    }
    ASSERT_FALSE(families.pairs.empty());
    EXPECT_EQ(Names(f.catalogue, families.pairs[0].ingredients), (std::vector<std::string>{"Rhum", "Tonic"}));
    EXPECT_EQ(Names(f.book, families.pairs[0].cocktails),
              (std::vector<std::string>{"Daiquiri", "Gin Tonic", "Rhum Tonic"}));

    // A family only suggested for an unknown entry is a guess and covers nothing: Old Tom Gin is missing.
    FamilyBook guessed;
    guessed.facts.entries[2].known = false;
    guessed.facts.entries[2].suggested = true;
    const BarSummary suggested = SummariseBar(guessed.catalogue, guessed.book, bar, &guessed.facts);
    EXPECT_EQ(AlmostNames(guessed, suggested)[2],
              (std::pair<std::string, std::vector<std::string>>{"Martinez", {"Old Tom Gin", "Vermouth"}}));

    // Without families each entry counts alone: the gins are missing, and no name is a family's.
    const BarSummary strict = SummariseBar(f.catalogue, f.book, bar);
    EXPECT_EQ(Names(f.book, strict.makeable), (std::vector<std::string>{"Gin pur"}));
    EXPECT_TRUE(strict.substitutes.empty());
    EXPECT_EQ(AlmostNames(f, strict), (std::vector<std::pair<std::string, std::vector<std::string>>>{
                                          {"Daiquiri", {"Rhum blanc"}},
                                          {"Gin Tonic", {"Gin", "Tonic"}},
                                      }));
}

} // namespace
