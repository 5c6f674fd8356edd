/*
 * Tries installed French locales first, then one built by localedef, accepting a locale only once
 * snprintf really writes a comma. The locale and LOCPATH belong to the whole process, so the
 * destructor resets both.
 */
#include "LocaleGuard.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

bool CommaIsDecimalPoint() {
    char text[16];
    std::snprintf(text, sizeof text, "%.1f", 0.5);
    return std::strcmp(text, "0,5") == 0;
}

} // namespace

FrenchNumericLocale::FrenchNumericLocale() {
    for (const char* name : {"fr_FR.UTF-8", "fr_FR.utf8", "fr_FR"}) {
        if (std::setlocale(LC_ALL, name) != nullptr && CommaIsDecimalPoint()) {
            active_ = true;
            return;
        }
    }
    std::string folder = (std::filesystem::temp_directory_path() / "calvora-locale-XXXXXX").string();
    if (::mkdtemp(folder.data()) == nullptr) {
        return;
    }
    // Recorded before localedef runs, so the destructor removes the folder even when the build
    // fails.
    built_ = folder;
    const std::string command =
        "localedef -i fr_FR -f UTF-8 '" + (built_ / "fr_FR.UTF-8").string() + "' >/dev/null 2>&1";
    // LOCPATH must be set before setlocale, which searches that folder.
    if (std::system(command.c_str()) == 0 && ::setenv("LOCPATH", built_.c_str(), 1) == 0 &&
        std::setlocale(LC_ALL, "fr_FR.UTF-8") != nullptr) {
        active_ = CommaIsDecimalPoint();
    }
}

FrenchNumericLocale::~FrenchNumericLocale() {
    std::setlocale(LC_ALL, "C");
    if (!built_.empty()) {
        ::unsetenv("LOCPATH");
        std::error_code ignored;
        std::filesystem::remove_all(built_, ignored);
    }
}
