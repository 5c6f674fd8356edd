#include "exchange/ExportTarget.h"

#include "book/BarFolder.h"
#include "book/DataFolder.h"

#include <sys/stat.h>

#include <array>
#include <string_view>
#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr std::array<const char*, 3> kBookFiles = {kIngredientsFile, kCocktailsFile, kBarFile};

// Whether a name of the book's folder belongs to the book: its data files and bar, what derives from their
// names (backups, recovered files), hidden files (the lock, temporary files) and any other side file.
bool IsBookName(const std::string& name) {
    if (name.empty() || name.front() == '.') {
        return true;
    }
    for (const char* file : kBookFiles) {
        if (name.compare(0, std::string_view(file).size(), file) == 0) {
            return true;
        }
    }
    const std::string extension = fs::path(name).extension().string();
    std::string lower;
    for (const char c : extension) {
        lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    return lower != ".json" && lower != ".csv";
}

// The device and inode of a path, following links, or none.
std::optional<std::pair<dev_t, ino_t>> FileId(const fs::path& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        return std::nullopt;
    }
    return std::make_pair(status.st_dev, status.st_ino);
}

} // namespace

std::optional<std::string> RefuseExportTarget(const fs::path& bookFolder, const fs::path& output) {
    const std::string refusal = output.string() +
                                " est un fichier du livre ou posé à côté de lui ; choisissez un "
                                "autre nom, ou un autre dossier";
    std::error_code error;
    // Links and "..", resolved as far as the path exists.
    const fs::path target = fs::weakly_canonical(fs::absolute(output, error), error);
    const fs::path folder = fs::weakly_canonical(fs::absolute(bookFolder, error), error);
    if (!target.empty() && !folder.empty() && target.parent_path() == folder &&
        IsBookName(target.filename().string())) {
        return refusal;
    }
    // A hard link to a data file, or a link the resolution above could not follow.
    if (const auto outputId = FileId(output)) {
        for (const char* file : kBookFiles) {
            if (FileId(bookFolder / file) == outputId) {
                return refusal;
            }
        }
    }
    return std::nullopt;
}
