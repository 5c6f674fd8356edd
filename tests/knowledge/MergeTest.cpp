// Duplicate spellings in the catalogue, and merging them into one entry.
#include "BookRecords.h"

#include "book/DataFolder.h"
#include "book/Windows1252.h"
#include "knowledge/Duplicates.h"

#include <gtest/gtest.h>

#include <set>

namespace fs = std::filesystem;

namespace {

// Checks how catalogue entries that spell one ingredient differently are grouped, and what folding
// a group into one entry does to the cocktails, the bar and the corrections. The fixture holds a
// small catalogue and book whose Ids the expectations name directly; each test starts from fresh
// copies, changes them with MergeIngredients, then reads them back through GroupIds and Lines. The
// two SampleBook tests run the same calls on the example folder, where no exact groups are written
// down and only general rules are checked.
const fs::path kIba = fs::path(CALVORA_EXAMPLES_DIR) / "iba";

class Duplicates : public ::testing::Test {
protected:
    IngredientCatalogue catalogue_ = MakeCatalogue({{"Angostura bitters", 1},
                                                    {"Angostura Bitters", 2},
                                                    {"Egg White", 3},
                                                    {"Egg white", 4},
                                                    {"Raw Egg White", 5},
                                                    {"Fresh Lime Juice", 6},
                                                    {"Lime Juice", 7},
                                                    {"Lime", 8},
                                                    {"Gin", 9},
                                                    {"Mystery Elixir", 10},
                                                    {"mystery  elixir!", 11},
                                                    {"Simple Syrup", 12},
                                                    {"Sugar Syrup", 13},
                                                    {"Fresh lime juice", 14}});
    CocktailBook book_{kTestLocale};
    HomeBar bar_;
    FamilyCorrections corrections_;

    void SetUp() override {
        // Ids 6 and 7 are both lime juice, so merging them has to join two lines of one cocktail.
        book_.Add("Gimlet", MakeCocktail({{9, 60}, {6, 20}, {7, 15}, {12, 5}}, {0.8f}));
        // Only Id 7 is merged here, so its line changes Id and keeps its share; Id 8 is another
        // spelling and must stay.
        book_.Add("Lime shot", MakeCocktail({{7, 30}, {8, 70}}, {0.4f}));
        // The entry to be merged (14) stands before the kept one (6), which tells the place of the
        // first line apart from the place of the kept entry's line.
        book_.Add("Backwards", MakeCocktail({{14, 10}, {9, 80}, {6, 10}}, {0.6f}));
        book_.Add("Gin alone", MakeCocktail({{9, 100}}, {0.5f}));
    }

    // Facts are computed afresh on each call, so this can be used again after a merge. It takes
    // its corrections from the argument and does not read corrections_. Groups come back as Ids
    // because positions change when entries are removed.
    std::vector<std::set<int32_t>> GroupIds(const FamilyCorrections& corrections = {}) const {
        const CatalogueFacts facts =
            DescribeCatalogue(IngredientKnowledge::Shipped(), catalogue_, book_, corrections);
        std::vector<std::set<int32_t>> groups;
        for (const DuplicateGroup& group : FindDuplicates(catalogue_, facts)) {
            std::set<int32_t> ids;
            for (const std::size_t p : group.positions) {
                ids.insert(catalogue_.At(p).Id);
            }
            groups.push_back(ids);
        }
        // Sorted so that the expectations do not depend on the order in which groups are found.
        std::sort(groups.begin(), groups.end());
        return groups;
    }

    // The (Id, share) lines of the named cocktail.
    std::vector<std::pair<int32_t, int32_t>> Lines(const std::string& name) const {
        for (std::size_t c = 0; c < book_.Count(); ++c) {
            if (book_.NameAt(c) == name) {
                std::vector<std::pair<int32_t, int32_t>> lines;
                for (const Ingredient& line : book_.At(c).Ingredients) {
                    lines.emplace_back(line.Id, line.Qtite);
                }
                return lines;
            }
        }
        // A fatal assertion needs a function returning void, so an unknown name is recorded as a
        // non-fatal failure and an empty list is returned.
        ADD_FAILURE() << name;
        return {};
    }
};

} // namespace

// A group needs at least two entries: once the correction moves 2 away, 1 is left alone and its
// group disappears, while {3, 4, 5} without 5 is still a group.
TEST_F(Duplicates, GroupsAreOneFamilyAndOneSpelling) {
    // Case, punctuation and freshness words only; "Lime" and the syrups are other spellings; unknown
    // entries of one spelling are grouped too.
    EXPECT_EQ(GroupIds(), (std::vector<std::set<int32_t>>{{1, 2}, {3, 4, 5}, {6, 7, 14}, {10, 11}}));
    // A correction that moves an entry to another family takes it out of its group.
    EXPECT_EQ(GroupIds({{2, {"Bitter maison", IngredientKind::Bitters, 40.0}},
                        {5, {"Œuf", IngredientKind::Dairy, {}}}}),
              (std::vector<std::set<int32_t>>{{3, 4}, {6, 7, 14}, {10, 11}}));
}

TEST_F(Duplicates, MergingRepointsLinesAddsSharesRepointsTheBarAndRemovesTheOthers) {
    // The bar holds both merged entries but not the kept one, so 7 and 14 must collapse into a
    // single 6.
    bar_ = HomeBar({7, 9, 14});
    // Entry 6 has no correction of its own, so it can take over the one of 14; the one of 9 is
    // there to show that unrelated corrections survive.
    corrections_ = {{14, {"Citron vert", IngredientKind::Citrus, std::nullopt}},
                    {9, {"Gin", IngredientKind::Spirit, 47.0}}};
    catalogue_.TrouverIngredient(6)->Freq = 2;
    catalogue_.TrouverIngredient(7)->Freq = 3;
    // Id 14 is the highest and is merged away, leaving 13 as the highest entry, so an unchanged
    // maximum cannot come from the remaining entries alone.
    const int32_t maxId = catalogue_.MaxIdIngredient();

    // Id 7 is given twice and must count once: two entries removed, and a Freq of 2 + 3 = 5 rather
    // than 8.
    const MergeResult result = MergeIngredients(catalogue_, book_, bar_, corrections_, 6, {7, 14, 7});
    EXPECT_EQ(result.error, "");
    // Id 7 in Gimlet and in Lime shot, and 14 in Backwards.
    EXPECT_EQ(result.linesRepointed, 3u);
    // Gimlet and Backwards held two lines of the group; Lime shot held one, so nothing was joined
    // there.
    EXPECT_EQ(result.cocktailsJoined, 2u);
    EXPECT_EQ(result.entriesRemoved, 2u);

    // One line where there were two, at the first one's place, shares added.
    EXPECT_EQ(Lines("Gimlet"), (std::vector<std::pair<int32_t, int32_t>>{{9, 60}, {6, 35}, {12, 5}}));
    EXPECT_EQ(Lines("Lime shot"), (std::vector<std::pair<int32_t, int32_t>>{{6, 30}, {8, 70}}));
    // The line of 14 came first with 10 and the line of 6 last with 10, so the joined line opens
    // the cocktail with 20.
    EXPECT_EQ(Lines("Backwards"), (std::vector<std::pair<int32_t, int32_t>>{{6, 20}, {9, 80}}));
    EXPECT_EQ(Lines("Gin alone"), (std::vector<std::pair<int32_t, int32_t>>{{9, 100}}));
    // The lines that name the kept entry carry its name, as the loader gives lines theirs.
    for (std::size_t c = 0; c < book_.Count(); ++c) {
        for (const Ingredient& line : book_.At(c).Ingredients) {
            // Written as an implication: lines with another Id pass whatever their name.
            EXPECT_TRUE(line.Id != 6 || line.Nom == "Fresh Lime Juice") << book_.NameAt(c);
        }
    }
    EXPECT_EQ(bar_, HomeBar({6, 9}));
    // The kept entry takes the correction of a merged one; the others' Ids name nothing any more, and are not
    // issued again.
    EXPECT_EQ(corrections_.at(6).family, "Citron vert");
    EXPECT_EQ(corrections_.count(14), 0u);
    EXPECT_EQ(corrections_.at(9).abv, 47.0);
    EXPECT_EQ(catalogue_.TrouverIngredient(7), nullptr);
    EXPECT_EQ(catalogue_.TrouverIngredient(14), nullptr);
    EXPECT_EQ(catalogue_.Count(), 12u);
    EXPECT_EQ(catalogue_.TrouverIngredient(6)->Freq, 5);
    EXPECT_EQ(catalogue_.MaxIdIngredient(), maxId);
    EXPECT_EQ(GroupIds(), (std::vector<std::set<int32_t>>{{1, 2}, {3, 4, 5}, {10, 11}}));
}

TEST_F(Duplicates, ABarWithoutTheMergedEntriesAndSharesAtTheLimitsStayWhole) {
    bar_ = HomeBar({9});
    // The first share is the largest int32_t, so adding 5 would overflow; the sum is expected to
    // stop at that maximum.
    book_.Add("Huge", MakeCocktail({{1, 2147483647}, {2, 5}}, {0.5f}));
    const MergeResult result = MergeIngredients(catalogue_, book_, bar_, corrections_, 1, {2});
    EXPECT_EQ(result.error, "");
    EXPECT_EQ(Lines("Huge"), (std::vector<std::pair<int32_t, int32_t>>{{1, 2147483647}}));
    // Neither 1 nor 2 was in the bar, so the merge must not put the kept entry there.
    EXPECT_EQ(bar_, HomeBar({9}));
}

TEST_F(Duplicates, AFaultyRequestChangesNothing) {
    // In the second case a valid Id precedes the unknown one, so the whole list has to be checked
    // before anything is changed.
    const struct {
        int32_t keep;
        std::vector<int32_t> others;
        const char* message;
    } cases[] = {
        {99, {1}, "Aucun ingrédient du catalogue n'a l'identifiant 99"},
        {1, {2, 99}, "Aucun ingrédient du catalogue n'a l'identifiant 99"},
        {1, {1, 2}, "L'ingrédient 1 ne peut pas être fusionné avec lui-même"},
        {1, {}, "Aucun ingrédient à fusionner dans « Angostura bitters » n'a été donné"},
    };
    // Id 2 is among the entries to merge in two of the cases, so a merge done halfway would show
    // up as a changed bar.
    bar_ = HomeBar({2});
    // The cases share one fixture without a reset, so a change left by one would also fail those
    // after it.
    for (const auto& c : cases) {
        const MergeResult result = MergeIngredients(catalogue_, book_, bar_, corrections_, c.keep, c.others);
        EXPECT_EQ(result.error, c.message);
        EXPECT_EQ(catalogue_.Count(), 14u);
        EXPECT_EQ(bar_, HomeBar({2}));
        EXPECT_EQ(Lines("Gimlet").size(), 4u);
    }
}

TEST(SampleBook, DuplicateGroupsAreSpellingsOfOneIngredient) {
    DataFolder folder(kIba);
    IngredientCatalogue catalogue;
    CocktailBook book;
    ASSERT_TRUE(folder.Load(catalogue, book).empty());
    const CatalogueFacts facts = DescribeCatalogue(IngredientKnowledge::Shipped(), catalogue, book, {});
    for (const DuplicateGroup& group : FindDuplicates(catalogue, facts)) {
        ASSERT_GE(group.positions.size(), 2u);
        for (const std::size_t p : group.positions) {
            EXPECT_EQ(facts.entries[p].family, group.family);
            // Names are converted from Windows-1252 to UTF-8 before the key is computed, otherwise
            // accented letters would not give the group's key.
            EXPECT_EQ(SpellingKey(Windows1252ToUtf8(catalogue.At(p).Nom)), group.key);
        }
    }
}

TEST(SampleBook, MergingEveryGroupLeavesNoneAndKeepsEveryCocktail) {
    DataFolder folder(kIba);
    IngredientCatalogue catalogue;
    CocktailBook book;
    ASSERT_TRUE(folder.Load(catalogue, book).empty());
    HomeBar bar;
    FamilyCorrections corrections;
    const std::size_t entries = catalogue.Count();
    const std::size_t cocktails = book.Count();
    const IngredientKnowledge& table = IngredientKnowledge::Shipped();
    // Group by group, each into its first entry, the groups found again after each merge (positions move).
    std::size_t merged = 0;
    // Each successful merge removes at least one entry, so the loop ends; a failed one leaves the
    // test through the ASSERT instead of repeating forever.
    while (true) {
        const std::vector<DuplicateGroup> groups =
            FindDuplicates(catalogue, DescribeCatalogue(table, catalogue, book, corrections));
        if (groups.empty()) {
            break;
        }
        // Positions are turned into Ids before the merge, since Ids still name the same entries
        // while the catalogue shrinks.
        std::vector<int32_t> others;
        for (std::size_t i = 1; i < groups.front().positions.size(); ++i) {
            others.push_back(catalogue.At(groups.front().positions[i]).Id);
        }
        merged += others.size();
        const int32_t keep = catalogue.At(groups.front().positions.front()).Id;
        ASSERT_EQ(MergeIngredients(catalogue, book, bar, corrections, keep, others).error, "");
    }
    EXPECT_EQ(catalogue.Count(), entries - merged);
    EXPECT_EQ(book.Count(), cocktails);
    // No cocktail names an ingredient twice, or one that is gone.
    for (std::size_t c = 0; c < book.Count(); ++c) {
        std::set<int32_t> ids;
        for (const Ingredient& line : book.At(c).Ingredients) {
            EXPECT_NE(catalogue.TrouverIngredient(line.Id), nullptr) << book.NameAt(c);
            // The insertion fails on an Id already seen in this cocktail, which reveals two lines
            // that should have been joined.
            EXPECT_TRUE(ids.insert(line.Id).second) << book.NameAt(c);
        }
    }
}
