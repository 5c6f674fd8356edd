// calvora-book export and import: the sample book through files and back, refusals that write
// nothing, and wrong arguments.
#include "CliRunner.h"
#include "TestFiles.h"

#include "book/DataFolder.h"
#include "book/DataFormat.h"

#include <gtest/gtest.h>

#include <set>

namespace fs = std::filesystem;

namespace {

// The sample book is read in place and must stay unchanged: the tests here only load or export it,
// and their imports go to temporary folders.
const fs::path kIba = fs::path(CALVORA_EXAMPLES_DIR) / "iba";

// The names in a folder.
std::set<std::string> Listing(const fs::path& folder) {
    // directory_iterator gives entries in no set order; the set sorts them, so two listings can be
    // compared directly.
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

TEST(ExchangeCommands, SampleBookThroughBothFormatsGivesTheSameDataFiles) {
    // The data files the writer makes of the sample book, ordered as calvora-book orders it.
    IngredientCatalogue catalogue;
    CocktailBook book;
    // These objects supply the expected bytes: an import has to produce what the writer makes of
    // the sample book loaded directly.
    ASSERT_TRUE(DataFolder(kIba).Load(catalogue, book).empty());
    const std::string ingredients = FormatIngredients(catalogue);
    const std::string cocktails = FormatCocktails(book);

    for (const char* format : {"json", "csv"}) {
        SCOPED_TRACE(format);
        TemporaryFolder temp;
        const std::string file = (temp.Path() / (std::string("livre.") + format)).string();
        const CliRun exported = RunCli({"export", kIba.string(), "--format", format, "-o", file});
        ASSERT_EQ(exported.code, 0) << exported.err;
        EXPECT_EQ(exported.out, "110 ingrédients et 90 cocktails exportés dans " + file + ".\n");
        // Without -o the export goes to standard output, and must match the file byte for byte.
        const CliRun printed = RunCli({"export", kIba.string(), "--format", format});
        EXPECT_EQ(printed.out, ReadBytes(file));

        // Into a folder that does not exist yet.
        const fs::path folder = temp.Path() / "nouveau";
        // No --format here: the ending .json or .csv decides. The second import below names the
        // format instead.
        const CliRun imported = RunCli({"import", file, folder.string()});
        ASSERT_EQ(imported.code, 0) << imported.err;
        EXPECT_EQ(
            imported.out,
            "Ingrédients : 110 ajoutés, 0 déjà au catalogue. Cocktails : 90 ajoutés, 0 déjà au livre.\n");
        // Comparing bytes covers names, Ids, shares, ratings and order at once.
        EXPECT_EQ(ReadBytes(folder / kIngredientsFile), ingredients);
        EXPECT_EQ(ReadBytes(folder / kCocktailsFile), cocktails);

        // The same file again adds nothing and leaves the files alone.
        const CliRun again = RunCli({"import", file, folder.string(), "--format", format});
        ASSERT_EQ(again.code, 0) << again.err;
        EXPECT_EQ(again.out,
                  "Ingrédients : 0 ajouté, 110 déjà au catalogue. Cocktails : 0 ajouté, 90 déjà au livre.\n");
        EXPECT_EQ(ReadBytes(folder / kIngredientsFile), ingredients);
        EXPECT_EQ(ReadBytes(folder / kCocktailsFile), cocktails);
        // Exactly the two data files: an import must leave no working file behind.
        EXPECT_EQ(Listing(folder), (std::set<std::string>{kIngredientsFile, kCocktailsFile}));
    }
}

TEST(ExchangeCommands, RefusedImportWritesNothing) {
    TemporaryFolder temp;
    const fs::path folder = temp.Path() / "livre";
    fs::create_directory(folder);
    // A small book already in place, so that a write before the refusal would show as changed
    // bytes.
    WriteBytes(folder / kIngredientsFile, "Gin\t1\t");
    WriteBytes(folder / kCocktailsFile,
               "Gin sec\t1\t1\t100\t0.800000\t0.500000\t0.500000\t0.500000\t0.500000\t0.500000\r\n");
    const fs::path file = temp.Path() / "recettes.csv";
    // The first row would add an ingredient and a cocktail; the second is refused.
    WriteBytes(file, "cocktail,ingredient,id,share,note,beaute,arome,fraicheur,douceur,longueur\r\n"
                     "Gimlet,Citron vert,,40,,,,,,\r\n"
                     "Gim\tlet,Gin,,60,,,,,,\r\n");
    const CliRun run = RunCli({"import", file.string(), folder.string()});
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.err,
              "calvora-book : import refusé, rien n'a été écrit : ligne 3 : cocktail : le nom contient "
              "une tabulation.\n");
    EXPECT_TRUE(run.out.empty());
    // The Citron vert of the good first row must not appear: rows are not saved one by one, a
    // single refused row stops the whole import.
    EXPECT_EQ(ReadBytes(folder / kIngredientsFile), "Gin\t1\t");
    EXPECT_EQ(ReadBytes(folder / kCocktailsFile),
              "Gin sec\t1\t1\t100\t0.800000\t0.500000\t0.500000\t0.500000\t0.500000\t0.500000\r\n");
    EXPECT_EQ(Listing(folder), (std::set<std::string>{kIngredientsFile, kCocktailsFile}));
}

TEST(ExchangeCommands, WrongArgumentsAndPlaces) {
    TemporaryFolder temp;
    // This path is never created. With .json added it stands for a missing file whose format is
    // still known from its ending.
    const std::string missing = (temp.Path() / "absent").string();
    const std::string text = (temp.Path() / "recettes.txt").string();
    // Valid JSON without a "format" field, under an ending that names no format. The same file
    // thus serves two cases: without --format the arguments are refused with code 2, and with
    // --format json the content is refused with code 1.
    WriteBytes(text, "{}");
    struct Case {
        std::vector<std::string> arguments;
        int code;
        std::string err; // a part of the message
    };
    // Code 2 covers a format that is missing, unknown or cannot be told from the file name; code 1
    // covers arguments that are well formed but point to a missing place or to content that is
    // refused.
    const std::vector<Case> cases = {
        {{"export", kIba.string()}, 2, "arguments incorrects"},
        {{"export", kIba.string(), "--format", "xml"}, 2, "arguments incorrects"},
        {{"import", text, temp.Path().string()}, 2, "précisez --format json ou --format csv"},
        {{"export", missing, "--format", "json"}, 1, missing + " n'est pas un dossier de livre"},
        {{"import", missing + ".json", temp.Path().string()}, 1, "le fichier n'existe pas"},
        {{"import", text, temp.Path().string(), "--format", "json"}, 1, "le champ \"format\" doit valoir"},
    };
    for (const Case& c : cases) {
        const CliRun run = RunCli(c.arguments);
        // The last argument labels a failure, so each case needs at least one.
        EXPECT_EQ(run.code, c.code) << c.arguments.back() << ": " << run.err;
        EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
        EXPECT_TRUE(run.out.empty()) << run.out;
    }
    // The refused imports were aimed at this very folder, so a data file written by one of them
    // would show up beside recettes.txt.
    EXPECT_EQ(Listing(temp.Path()), (std::set<std::string>{"recettes.txt"}));
}

} // namespace
