/*
 * Prepares the folder a book is opened from and finds the sample that a new user's book starts
 * with. PrepareUserBook first has PrepareBookFolder make the folder, then copies the sample only
 * if neither data file is there. Failures come back as text in PreparedFolder::error, so callers
 * must check it before opening the book. File system queries take an error code instead of
 * throwing.
 */
#include "ui/BookPlaces.h"

#include "book/DataFolder.h"
#include "book/FileSet.h"
#include "book/SystemError.h"

#include <algorithm>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

QString Shown(const fs::path& path) {
    return QString::fromStdString(path.string());
}

// Whether a name exists in the folder; one that cannot be looked at counts as there, so that it is
// never written over.
bool Present(const fs::path& path) {
    // symlink_status does not follow links, so a link whose target is gone still counts as
    // present. A failed look-up gives a type other than not_found, hence also present.
    std::error_code error;
    return fs::symlink_status(path, error).type() != fs::file_type::not_found;
}

bool HoldsBook(const fs::path& folder) {
    std::error_code error;
    return fs::is_regular_file(folder / kIngredientsFile, error) &&
           fs::is_regular_file(folder / kCocktailsFile, error);
}

// Whether path lies inside folder (both made absolute, with symbolic links resolved).
bool Inside(const fs::path& path, const fs::path& folder) {
    std::error_code error;
    const fs::path inner = fs::weakly_canonical(path, error);
    const fs::path outer = fs::weakly_canonical(folder, error);
    if (error || outer.empty()) {
        return false;
    }
    // Compares whole path components, not characters: "/a/b/c" lies inside "/a/b", but "/a/bc"
    // does not. A folder also counts as inside itself.
    const auto [end, unused] = std::mismatch(outer.begin(), outer.end(), inner.begin(), inner.end());
    (void)unused;
    return end == outer.end();
}

} // namespace

PreparedFolder PrepareBookFolder(const fs::path& folder) {
    PreparedFolder prepared;
    std::error_code error;
    // is_directory follows links, so a link to an existing folder is accepted as it stands.
    if (fs::is_directory(folder, error)) {
        return prepared;
    }
    // Reached when the name is not a usable directory; anything already there, such as a plain
    // file, is reported rather than replaced.
    if (Present(folder)) {
        prepared.error = QStringLiteral("« %1 » n'est pas un dossier : aucun livre ne peut y être ouvert")
                             .arg(Shown(folder));
        return prepared;
    }
    fs::create_directories(folder, error);
    if (error) {
        prepared.error = QStringLiteral("Le dossier « %1 » n'a pas pu être créé : %2")
                             .arg(Shown(folder), QString::fromStdString(FrenchSystemError(error.value())));
    }
    return prepared;
}

PreparedFolder PrepareUserBook(const fs::path& folder, const std::optional<fs::path>& sample) {
    if (folder.empty()) {
        return {QStringLiteral("Le dossier de vos données n'a pas pu être déterminé ($HOME et $XDG_DATA_HOME "
                               "sont vides)"),
                {}};
    }
    PreparedFolder prepared = PrepareBookFolder(folder);
    // One data file is enough to treat the book as the user's own: copying the sample's pair would
    // overwrite it or mix two books.
    if (!prepared.error.isEmpty() || Present(folder / kIngredientsFile) || Present(folder / kCocktailsFile)) {
        return prepared;
    }
    // Nothing is written here, so this message returns at later starts until a data file exists.
    if (!sample) {
        prepared.firstUseMessage = QStringLiteral("Votre livre de cocktails se trouve dans %1.\n\nLe livre "
                                                  "d'exemple n'a pas été trouvé : votre livre commence vide.")
                                       .arg(Shown(folder));
        return prepared;
    }
    std::vector<fs::path> copied;
    for (const char* name : {kCocktailsFile, kIngredientsFile}) {
        const FileBytes bytes = ReadWholeFile(*sample / name);
        std::optional<std::string> fault;
        if (bytes.outcome != ReadOutcome::Read) {
            fault = DescribeReadFailure(bytes);
        } else {
            fault = WriteSingleFile(folder / name, bytes.bytes);
        }
        // Both a failed read and a failed write end here, and the copy stops at the first one.
        if (fault) {
            // A book of one file would be taken for the user's at the next start.
            for (const fs::path& path : copied) {
                std::error_code ignored;
                fs::remove(path, ignored);
            }
            prepared.error = QStringLiteral("Le livre d'exemple n'a pas pu être copié de %1 dans %2 : %3")
                                 .arg(Shown(*sample / name), Shown(folder), QString::fromStdString(*fault));
            return prepared;
        }
        // Listed only after a successful write, so the clean-up removes just the files that this
        // call finished: none if the first fails, the cocktails file if the second does.
        copied.push_back(folder / name);
    }
    prepared.firstUseMessage =
        QStringLiteral("Votre livre de cocktails se trouve dans %1.\n\nIl commence par un livre d'exemple : "
                       "les cocktails officiels de l'IBA (International Bartenders Association), avec des "
                       "notes d'exemple qui ne viennent d'aucun dégustateur. Changez-le à votre guise ; "
                       "«\u00A0Fichier\u00A0» puis «\u00A0Sauvegarder\u00A0» l'enregistre.")
            .arg(Shown(folder));
    return prepared;
}

std::optional<fs::path> FindSampleBook(const fs::path& programFolder) {
    // From "/usr/bin" this gives "/usr/share/calvora/examples/iba". The ".." is resolved on the
    // text alone, without following links.
    const fs::path installed =
        (programFolder / ".." / "share" / "calvora" / "examples" / "iba").lexically_normal();
    if (HoldsBook(installed)) {
        return installed;
    }
    // The source tree is tried only for a program inside the build tree, so an installed one does
    // not pick up a developer's folder.
    if (Inside(programFolder, CALVORA_BUILD_TREE)) {
        const fs::path source = fs::path(CALVORA_SOURCE_TREE) / "examples" / "iba";
        if (HoldsBook(source)) {
            return source;
        }
    }
    return std::nullopt;
}
