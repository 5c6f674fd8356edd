// calvora-book import FILE [FOLDER] [--format json|csv|recipes]
#include "book/FileAccess.h"
#include "book/SystemError.h"
#include "cli/BookFolder.h"
#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "exchange/Exchange.h"
#include "exchange/Merge.h"
#include "exchange/RecipeCsv.h"
#include "cli/FolderRecipes.h"
#include "recipes/RecipeFolder.h"

#include <filesystem>
#include <memory>
#include <ostream>

namespace {

// Filled by CLI11 while it parses, then read by RunImport. An empty format means that the
// extension of file decides.
struct ImportOptions {
    std::string file;
    std::string folder = ".";
    std::string format;
};

// Ends the import on a refusal of the file read or of the plan. Both calls come before ApplyImport
// and the save, which keeps the message's "rien n'a été écrit" true.
[[noreturn]] void Refuse(const ExchangeRefusal& refusal, std::ostream& err) {
    err << "calvora-book : import refusé, rien n'a été écrit : " << DescribeRefusal(refusal) << ".\n";
    throw CommandFailed{1};
}

void RunImport(const ImportOptions& options, const CommandStreams& streams) {
    std::ostream& err = streams.err;
    const bool recipesFormat = options.format == "recipes";
    // "recipes" is mapped to Csv by hand, so the memory check below counts it as a CSV file.
    // Without --format the recipes form is never chosen, even for a .csv file: its measures are
    // read only when asked for.
    const std::optional<ExchangeFormat> format =
        options.format.empty() ? FormatOfPath(options.file)
                               : recipesFormat ? ExchangeFormat::Csv : FormatNamed(options.format);
    if (!format) {
        err << "calvora-book : l'extension de " << options.file
            << " ne dit pas son format ; précisez --format json ou --format csv.\n";
        throw CommandFailed{2};
    }
    // A file too large for the memory left is refused before a byte of it is read.
    std::error_code sizeError;
    const std::uintmax_t size = std::filesystem::file_size(options.file, sizeError);
    // A size that cannot be had refuses nothing here; ReadWholeFile then meets the same file and
    // its outcome is checked below.
    if (!sizeError) {
        if (const std::optional<std::string> refusal = RefuseImportForMemory(*format, size)) {
            err << "calvora-book : import refusé, rien n'a été écrit : " << *refusal << '\n';
            throw CommandFailed{1};
        }
    }
    FileBytes file = ReadWholeFile(options.file);
    if (file.outcome != ReadOutcome::Read) {
        err << "calvora-book : " << options.file << " n'a pas pu être lu : " << DescribeReadFailure(file)
            << ".\n";
        throw CommandFailed{1};
    }
    const std::filesystem::path folder = options.folder;
    std::error_code error;
    // A path that does not exist yet passes, since the folder is created before the save; an
    // existing path that is no directory is refused before the lock is taken.
    if (std::filesystem::exists(folder, error) && !std::filesystem::is_directory(folder, error)) {
        err << "calvora-book : " << folder.string() << " n'est pas un dossier.\n";
        throw CommandFailed{1};
    }
    // Held until the function returns, so the load, the plan and the save all work on the folder
    // under one lock.
    const FolderLock lock = LockBookFolderForSaving(folder, err);
    const std::unique_ptr<BookFolder> loaded = LoadBookFolder(folder, err);
    // Recipes with measures also bring their entries of recettes.json, saved with the bar in one set.
    RecipeImportRead recipes;
    BarFolder bars;
    HomeBar bar;
    RecipeFolder recipeFolder;
    RecipeNotes notes;
    ImportRead read;
    if (recipesFormat) {
        // The bar is not changed by the import, but SaveBookAndSides is given it along with the
        // book, so a bar read only in part must stop the command here.
        const std::vector<LoadProblem> barProblems = bars.Load(*loaded->data, bar);
        if (!barProblems.empty()) {
            err << DescribeLoadProblems(barProblems) << '\n'
                << "calvora-book : le bar de " << folder.string() << " n'a pas pu être lu entièrement ; corrigez "
                << kBarFile << " avant de recommencer.\n";
            throw CommandFailed{1};
        }
        notes = LoadFolderRecipes(*loaded, recipeFolder, err);
        recipes = ReadRecipeCsv(file.bytes, std::filesystem::path(options.file).filename().string());
        // Copied into read so that the refusal check and PlanImport below serve both forms;
        // recipes itself is still needed for AddImportedNotes and the closing lines.
        read.book = recipes.book;
        read.refusal = recipes.refusal;
    } else {
        read = ReadImport(*format, file.bytes);
    }
    // Each stage lets go of what the next no longer needs: the file's bytes once read, the records read once
    // merged, the plan's cocktails once in the book.
    std::string().swap(file.bytes);
    if (read.refusal) {
        Refuse(*read.refusal, err);
    }
    PlannedImport planned = PlanImport(read.book, loaded->catalogue, loaded->book);
    read.book = {};
    if (planned.refusal) {
        Refuse(*planned.refusal, err);
    }
    ImportPlan& plan = planned.plan;
    // Taken before ApplyImport, which moves the plan away, and printed only once the save has
    // succeeded.
    const std::string summary = DescribeImport(plan);
    // With no ingredient and no cocktail to add, no folder is created and nothing is saved; the
    // summary is still printed.
    if (!plan.ingredients.empty() || !plan.cocktails.empty()) {
        // Has to come before ApplyImport, as it reads the plan that the next line gives up.
        if (recipesFormat) AddImportedNotes(plan, recipes, notes);
        ApplyImport(std::move(plan), loaded->catalogue, loaded->book);
        // A folder that is already there is no error for create_directories.
        std::filesystem::create_directories(folder, error);
        if (error) {
            err << "calvora-book : le dossier " << folder.string()
                << " n'a pas pu être créé : " << FrenchSystemError(error.value()) << ".\n";
            throw CommandFailed{1};
        }
        BookSave saved;
        if (recipesFormat) {
            saved = SaveBookAndSides(*loaded->data, bars, recipeFolder, loaded->catalogue, loaded->book, bar, notes);
        } else {
            saved.result = loaded->data->Save(loaded->catalogue, loaded->book);
        }
        if (!saved.result.Saved()) {
            err << DescribeSaveProblems(saved.result.problems) << '\n';
            throw CommandFailed{1};
        }
        // Only the recipes branch can fill dropped; the plain save sets result alone.
        if (!saved.dropped.empty()) streams.out << DescribeDropped(saved.dropped) << '\n';
    }
    streams.out << summary << '\n';
    if (recipesFormat) streams.out << DescribeRecipeLines(recipes) << '\n';
}

} // namespace

void AddImportCommand(CLI::App& app, const CommandStreams& streams) {
    // Shared with the callback, because CLI11 writes into these fields and runs the callback after
    // this function has returned.
    auto options = std::make_shared<ImportOptions>();
    CLI::App* command =
        AddCommand(app, "import",
                   "Ajoute au livre d'un dossier les ingrédients et les cocktails d'un fichier JSON ou CSV, ou "
                   "des recettes avec leurs mesures (--format recipes)");
    command->add_option("FICHIER", options->file, "Le fichier à importer")->required()->type_name("");
    AddFolderArgument(*command, options->folder,
                      "Le dossier du livre (par défaut le dossier courant ; créé s'il n'existe pas)");
    // transform replaces the text typed by the listed spelling: RECIPES becomes recipes, so the
    // exact comparison in RunImport holds.
    command
        ->add_option("--format", options->format,
                     "Le format : json, csv, ou recipes pour des recettes en CSV avec leurs mesures (par défaut "
                     "d'après l'extension)")
        ->transform(CLI::IsMember({"json", "csv", "recipes"}, CLI::ignore_case))
        ->option_text("json|csv|recipes");
    command->callback([options, streams] { RunImport(*options, streams); });
}
