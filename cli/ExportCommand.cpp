// calvora-book export [FOLDER] --format json|csv [-o FILE]
#include "book/FileSet.h"
#include "cli/BookFolder.h"
#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "exchange/Exchange.h"
#include "exchange/ExportTarget.h"

#include <filesystem>
#include <memory>
#include <ostream>

namespace {

// format has no default because the option is required. An empty output means the standard output.
struct ExportOptions {
    std::string folder = ".";
    std::string format;
    std::string output;
};

void RunExport(const ExportOptions& options, const CommandStreams& streams) {
    std::ostream& err = streams.err;
    const std::filesystem::path folder = options.folder;
    std::error_code error;
    // The error_code overload returns false instead of throwing when the path is missing or cannot
    // be examined, so both cases end with the sentence below.
    if (!std::filesystem::is_directory(folder, error)) {
        err << "calvora-book : " << folder.string() << " n'est pas un dossier de livre.\n";
        throw CommandFailed{1};
    }
    // The target is judged before the book is loaded or anything is written, so a refused path
    // leaves the disk untouched. Standard output needs no such test.
    if (!options.output.empty()) {
        if (const std::optional<std::string> refusal = RefuseExportTarget(folder, options.output)) {
            err << "calvora-book : export refusé, rien n'a été écrit : " << *refusal << ".\n";
            throw CommandFailed{1};
        }
    }
    const std::unique_ptr<BookFolder> loaded = LoadBookFolder(folder, err);
    // check() tests the format without rewriting it, so "JSON" arrives here in capitals and
    // FormatNamed has to know it in either case.
    const ExportResult result = ExportBook(*FormatNamed(options.format), loaded->catalogue, loaded->book);
    if (result.refusal) {
        err << "calvora-book : export impossible : " << DescribeRefusal(*result.refusal) << ".\n";
        throw CommandFailed{1};
    }
    // Only the exported bytes go to out, so a redirected output holds exactly the document. The
    // early return keeps the closing sentence out of it.
    if (options.output.empty()) {
        streams.out << result.bytes;
        return;
    }
    // Written as the data files are: a temporary file beside it, synced, then put in its place.
    if (const std::optional<std::string> fault = WriteSingleFile(options.output, result.bytes)) {
        err << "calvora-book : " << options.output << " n'a pas pu être écrit : " << *fault << ".\n";
        throw CommandFailed{1};
    }
    // Reached only once the file is in place, so the counts are never announced for a failed
    // write.
    streams.out << DescribeExport(loaded->catalogue.Count(), loaded->book.Count()) << " dans "
                << options.output << ".\n";
}

} // namespace

void AddExportCommand(CLI::App& app, const CommandStreams& streams) {
    auto options = std::make_shared<ExportOptions>();
    CLI::App* command =
        AddCommand(app, "export", "Écrit le catalogue et le livre d'un dossier en JSON ou en CSV (UTF-8)");
    AddFolderArgument(*command, options->folder);
    command->add_option("--format", options->format, "Le format : json ou csv")
        ->required()
        ->check(CLI::IsMember({"json", "csv"}, CLI::ignore_case))
        ->option_text("json|csv OBLIGATOIRE");
    command->add_option("-o,--output", options->output, "Le fichier à écrire (par défaut la sortie standard)")
        ->type_name("FICHIER");
    command->callback([options, streams] { RunExport(*options, streams); });
}
