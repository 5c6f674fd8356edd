// "Fichier" > "Importer…" and "Exporter…": the book in JSON or CSV. An import merges into the
// catalogue and the book in memory, like any other change; "Sauvegarder" then writes the data files.
#include "book/FileSet.h"
#include "book/SystemError.h"
#include "exchange/Exchange.h"
#include "exchange/ExportTarget.h"
#include "exchange/Merge.h"
#include "exchange/RecipeCsv.h"
#include "ui/BarDialog.h"
#include "ui/BookModels.h"
#include "ui/DlgMain.h"
#include "ui/FileDialogs.h"
#include "ui/Messages.h"
#include <QFile>

namespace {

// Brings cocktails into the book from a JSON or CSV file and writes the book out again. An import
// goes through choosing, checking the size, reading, parsing and planning, and a failure at one of
// these stages ends it with a message while the catalogue and the book are as they were. Changes
// begin once the plan stands: ingredients first, then cocktails, then the notes of a recipe file.
// An export settles the name and format, has the target checked against the data folder, builds
// the bytes in memory and writes them last.
const QString kJsonFilter = QStringLiteral("JSON (*.json)");
const QString kCsvFilter = QStringLiteral("CSV (*.csv)");
// Recipes written with their measures, from elsewhere (see ReadRecipeCsv).
const QString kRecipesFilter = QStringLiteral("Recettes (CSV) (*.csv)");

// Goes through Qt's own file-name encoding instead of plain UTF-8, so the bytes follow the
// convention Qt uses for local file names.
std::filesystem::path PathOf(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

QString Text(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

} // namespace

void TFrmMain::Importer1Click() {
    const ChosenFile chosen = ChooseFileToOpen(
        this, QStringLiteral("Importer des cocktails"),
        QStringLiteral("Livres de cocktails (*.json *.csv);;%1;;%2;;%3").arg(kJsonFilter, kCsvFilter, kRecipesFilter));
    if (chosen.path.isEmpty()) {
        return;
    }
    // A file picked under the recipe filter is read as CSV whatever its extension; under the other
    // filters the extension decides.
    const bool recipes = chosen.filter == kRecipesFilter;
    const std::optional<ExchangeFormat> format =
        recipes ? std::optional<ExchangeFormat>(ExchangeFormat::Csv) : FormatOfPath(PathOf(chosen.path));
    if (!format) {
        ShowMessage(QStringLiteral("%1 n'a pas pu être importé : seuls les fichiers .json et .csv le peuvent")
                        .arg(chosen.path));
        return;
    }
    // A file too large for the memory left is refused before a byte of it is read.
    std::error_code sizeError;
    const std::uintmax_t size = std::filesystem::file_size(PathOf(chosen.path), sizeError);
    // An unknown size does not stop the import here: if the file is out of reach, the read below
    // fails and explains why.
    if (!sizeError) {
        if (const std::optional<std::string> refusal = RefuseImportForMemory(*format, size)) {
            ShowMessage(QStringLiteral("Import refusé, rien n'a changé : %1").arg(Text(*refusal)));
            return;
        }
    }
    FileBytes file = ReadWholeFile(PathOf(chosen.path));
    if (file.outcome != ReadOutcome::Read) {
        ShowMessage(
            QStringLiteral("%1 n'a pas pu être lu : %2").arg(chosen.path, Text(DescribeReadFailure(file))));
        return;
    }
    RecipeImportRead recipeRead;
    ImportRead read;
    if (recipes) {
        recipeRead = ReadRecipeCsv(file.bytes, PathOf(chosen.path).filename().string());
        // Both readers end in the same ImportRead, so planning need not know which one ran;
        // recipeRead is kept for its notes and its line report.
        read.book = recipeRead.book;
        read.refusal = recipeRead.refusal;
    } else {
        read = ReadImport(*format, file.bytes);
    }
    // Swapping with an empty temporary gives the memory back now, where clear() would usually keep
    // the capacity; planning needs room of its own.
    std::string().swap(file.bytes);
    // A refusal by the reader and one by the planner end up in the same field, so one test below
    // covers both.
    const PlannedImport planned =
        read.refusal ? PlannedImport{{}, read.refusal} : PlanImport(read.book, catalogue_, book_);
    if (planned.refusal) {
        ShowMessage(QStringLiteral("Import refusé, rien n'a changé : %1")
                        .arg(Text(DescribeRefusal(*planned.refusal))));
        return;
    }
    const ImportPlan& plan = planned.plan;
    {
        // The bar's dialog follows the whole import once, not each cocktail of it.
        const BarDialog::RefreshHold hold(barDialog_);
        for (const Ingredient& ingredient : plan.ingredients) {
            catalogue_.NoteIdInUse(ingredient.Id);
            catalogueModel_->AddIngredient(ingredient);
        }
        for (const CocktailRecord& record : plan.cocktails) {
            AddCocktailToBook(record.name, record.cocktail);
        }
    }
    if (recipes) {
        AddImportedNotes(plan, recipeRead, recipes_);
    }
    if (!plan.ingredients.empty()) {
        // The networks' inputs are catalogue positions, which have just moved.
        MarkNetworksUntrained();
    }
    const QString lines = recipes ? QStringLiteral("\n\n") + Text(DescribeRecipeLines(recipeRead)) : QString();
    // The two-argument arg() fills both markers in one pass, so a "%2" inside the description is
    // not mistaken for a marker.
    ShowMessage(
        QStringLiteral("%1%2\n\n«\u00A0Fichier\u00A0» puis «\u00A0Sauvegarder\u00A0» enregistre le livre.")
            .arg(Text(DescribeImport(plan)), lines));
}

void TFrmMain::Exporter1Click() {
    const ChosenFile chosen = ChooseFileToSave(this, QStringLiteral("Exporter le livre"),
                                               QStringLiteral("%1;;%2").arg(kJsonFilter, kCsvFilter));
    if (chosen.path.isEmpty()) {
        return;
    }
    QString path = chosen.path;
    std::optional<ExchangeFormat> format = FormatOfPath(PathOf(path));
    if (!format) {
        // A name typed without its extension takes that of the filter shown.
        format = chosen.filter == kCsvFilter ? ExchangeFormat::Csv : ExchangeFormat::Json;
        path += *format == ExchangeFormat::Csv ? QStringLiteral(".csv") : QStringLiteral(".json");
    }
    // Checked after the extension is settled, because this is the path that gets written: "livre"
    // typed under the CSV filter is checked as "livre.csv".
    if (const std::optional<std::string> refusal = RefuseExportTarget(dataFolder_.Folder(), PathOf(path))) {
        ShowMessage(QStringLiteral("Le livre n'a pas pu être exporté : %1").arg(Text(*refusal)));
        return;
    }
    // The whole export exists in memory before the target is opened, so a refusal leaves a file
    // already there as it was.
    const ExportResult result = ExportBook(*format, catalogue_, book_);
    if (result.refusal) {
        ShowMessage(QStringLiteral("Le livre n'a pas pu être exporté : %1")
                        .arg(Text(DescribeRefusal(*result.refusal))));
        return;
    }
    if (const std::optional<std::string> fault = WriteSingleFile(PathOf(path), result.bytes)) {
        ShowMessage(QStringLiteral("%1 n'a pas pu être écrit : %2").arg(path, Text(*fault)));
        return;
    }
    ShowMessage(
        QStringLiteral("%1 dans %2.").arg(Text(DescribeExport(catalogue_.Count(), book_.Count())), path));
}
