// calvora-book import FILE [FOLDER] [--format json|csv]
#include "book/FileAccess.h"
#include "book/SystemError.h"
#include "cli/BookFolder.h"
#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "exchange/Exchange.h"
#include "exchange/Merge.h"

#include <filesystem>
#include <memory>
#include <ostream>

namespace {

struct ImportOptions {
    std::string file;
    std::string folder = ".";
    std::string format;
};

[[noreturn]] void Refuse(const ExchangeRefusal& refusal, std::ostream& err) {
    err << "calvora-book : import refusé, rien n'a été écrit : " << DescribeRefusal(refusal) << ".\n";
    throw CommandFailed{1};
}

void RunImport(const ImportOptions& options, const CommandStreams& streams) {
    std::ostream& err = streams.err;
    const std::optional<ExchangeFormat> format =
        options.format.empty() ? FormatOfPath(options.file) : FormatNamed(options.format);
    if (!format) {
        err << "calvora-book : l'extension de " << options.file
            << " ne dit pas son format ; précisez --format json ou --format csv.\n";
        throw CommandFailed{2};
    }
    // A file too large for the memory left is refused before a byte of it is read.
    std::error_code sizeError;
    const std::uintmax_t size = std::filesystem::file_size(options.file, sizeError);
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
    if (std::filesystem::exists(folder, error) && !std::filesystem::is_directory(folder, error)) {
        err << "calvora-book : " << folder.string() << " n'est pas un dossier.\n";
        throw CommandFailed{1};
    }
    const FolderLock lock = LockBookFolderForSaving(folder, err);
    const std::unique_ptr<BookFolder> loaded = LoadBookFolder(folder, err);
    // Each stage lets go of what the next no longer needs: the file's bytes once read, the records read once
    // merged, the plan's cocktails once in the book.
    ImportRead read = ReadImport(*format, file.bytes);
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
    const std::string summary = DescribeImport(plan);
    if (!plan.ingredients.empty() || !plan.cocktails.empty()) {
        ApplyImport(std::move(plan), loaded->catalogue, loaded->book);
        std::filesystem::create_directories(folder, error);
        if (error) {
            err << "calvora-book : le dossier " << folder.string()
                << " n'a pas pu être créé : " << FrenchSystemError(error.value()) << ".\n";
            throw CommandFailed{1};
        }
        const SaveResult saved = loaded->data->Save(loaded->catalogue, loaded->book);
        if (!saved.Saved()) {
            err << DescribeSaveProblems(saved.problems) << '\n';
            throw CommandFailed{1};
        }
    }
    streams.out << summary << '\n';
}

} // namespace

void AddImportCommand(CLI::App& app, const CommandStreams& streams) {
    auto options = std::make_shared<ImportOptions>();
    CLI::App* command =
        AddCommand(app, "import",
                   "Ajoute au livre d'un dossier les ingrédients et les cocktails d'un fichier JSON ou CSV");
    command->add_option("FICHIER", options->file, "Le fichier à importer")->required()->type_name("");
    AddFolderArgument(*command, options->folder,
                      "Le dossier du livre (par défaut le dossier courant ; créé s'il n'existe pas)");
    command
        ->add_option("--format", options->format, "Le format : json ou csv (par défaut d'après l'extension)")
        ->check(CLI::IsMember({"json", "csv"}, CLI::ignore_case))
        ->option_text("json|csv");
    command->callback([options, streams] { RunImport(*options, streams); });
}
