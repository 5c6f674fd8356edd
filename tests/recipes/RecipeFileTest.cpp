#include "recipes/RecipeFile.h"

#include <gtest/gtest.h>

namespace {

RecipeNote FullNote() {
    RecipeNote note;
    note.volume = 142.5;
    note.glass = "Coupe";
    note.method = Method::Stirred;
    note.garnish = "Zeste d'orange";
    note.notes = "Servir tr\xC3\xA8s froid\n\"sec\"";
    note.tags = {"classique", "ap\xC3\xA9ritif"};
    note.favourite = true;
    note.source = "IBA";
    note.toRate = true;
    return note;
}

TEST(RecipeFile, RoundTripsEveryMemberAndLeavesDefaultsOut) {
    RecipeNotes notes;
    // A Windows-1252 name ("Café" with é as 0xE9) is written in UTF-8.
    notes.Set("Caf\xE9 Martini", FullNote());
    RecipeNote plain;
    plain.volume = 120;
    notes.Set("Mojito", plain);
    const std::string bytes = FormatRecipes(notes);
    EXPECT_NE(bytes.find("\"Caf\xC3\xA9 Martini\""), std::string::npos);
    EXPECT_NE(bytes.find("\"mark\": \"\xC3\xA0 noter\""), std::string::npos);
    EXPECT_NE(bytes.find("\"method\": \"stirred\""), std::string::npos);
    // The plain entry holds its volume alone.
    EXPECT_NE(bytes.find("\"Mojito\": {\n    \"volume\": 120.0\n  }"), std::string::npos) << bytes;
    const RecipesRead read = ParseRecipes(bytes);
    EXPECT_TRUE(read.problems.empty());
    EXPECT_EQ(read.notes, notes);
    // Entries equal to the defaults are not kept at all.
    RecipeNotes none;
    none.Set("Gin Tonic", RecipeNote{});
    EXPECT_TRUE(none.All().empty());
    EXPECT_EQ(FormatRecipes(none), "{}\n");
}

TEST(RecipeFile, BadContentIsReportedAndTheRestKept) {
    struct BadCase {
        std::string bytes;
        std::size_t entries;
        std::size_t problems;
    };
    const std::vector<BadCase> cases = {
        {"{\"Mojito\": {\"volume\": 120", 0, 1},
        {"[1, 2]", 0, 1},
        {"", 0, 1},
        // An entry that is no object is left out; the others stay.
        {R"({"Mojito": 3, "Negroni": {"volume": 90, "glass": "Old fashioned"}})", 1, 1},
        // Members of the wrong type are left at their defaults, the rest of the entry kept.
        {R"({"Negroni": {"volume": -5, "glass": 3, "tags": ["a", 2], "favourite": "yes", "method": "poured",
            "mark": "plus tard", "garnish": "Orange", "unknown": 1}})", 1, 6},
        // A name the data files cannot hold (a character beyond Windows-1252).
        {"{\"\xE4\xB8\xAD\": {\"volume\": 90, \"glass\": \"x\"}}", 0, 1},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.bytes);
        const RecipesRead read = ParseRecipes(c.bytes);
        EXPECT_EQ(read.notes.All().size(), c.entries);
        EXPECT_EQ(read.problems.size(), c.problems);
        for (const ParseProblem& problem : read.problems) {
            EXPECT_TRUE(problem.lost);
            EXPECT_FALSE(problem.what.empty());
        }
    }
    const RecipesRead typed = ParseRecipes(cases[4].bytes);
    const RecipeNote* negroni = typed.notes.Find("Negroni");
    ASSERT_NE(negroni, nullptr);
    EXPECT_EQ(negroni->volume, kDefaultVolumeMl);
    EXPECT_EQ(negroni->garnish, "Orange");
    EXPECT_EQ(negroni->tags, std::vector<std::string>{"a"});
    EXPECT_FALSE(negroni->method.has_value());
    EXPECT_FALSE(negroni->toRate);
}

TEST(RecipeFile, MethodsAreNamedInEnglishAndShownInFrench) {
    for (std::size_t i = 0; i < kMethods; ++i) {
        const auto method = static_cast<Method>(i);
        EXPECT_EQ(MethodNamed(MethodName(method)), method);
        EXPECT_EQ(MethodNamed(MethodFrench(method)), method);
    }
    EXPECT_EQ(MethodNamed("SHAKE"), Method::Shaken);
    EXPECT_EQ(MethodNamed("Secou\xC3\xA9"), Method::Shaken);
    EXPECT_EQ(MethodFrench(Method::Stirred), "Au verre \xC3\xA0 m\xC3\xA9lange");
    EXPECT_FALSE(MethodNamed("poured").has_value());
}

} // namespace
