/*
 * Finds a cocktail by its exact bytes first, then by folded text, and fails unless one name
 * remains.
 */
#include "cli/FolderRecipeBook.h"

#include "book/Windows1252.h"
#include "cli/CommandLine.h"
#include "recipes/TextFold.h"

#include <ostream>
#include <vector>

std::size_t FindCocktail(const BookFolder& loaded, const std::string& typed, std::ostream& err) {
    const CocktailBook& book = loaded.book;
    // Book names are Windows-1252, so a typed name that cannot be converted skips the exact pass.
    if (const std::optional<std::string> bytes = Utf8ToWindows1252(typed)) {
        for (std::size_t i = 0; i < book.Count(); ++i)
            if (book.NameAt(i) == *bytes) return i;
    }
    const std::string folded = FoldText(typed);
    std::vector<std::size_t> found;
    for (std::size_t i = 0; i < book.Count(); ++i) {
        // Entries with the same name as the first match are not added again, so a repeated name is
        // not ambiguous and its first entry wins.
        if (FoldText(Windows1252ToUtf8(book.NameAt(i))) == folded &&
            (found.empty() || book.NameAt(found.front()) != book.NameAt(i)))
            found.push_back(i);
    }
    if (found.size() == 1) return found.front();
    if (found.empty()) {
        err << "calvora-book : aucun cocktail du livre ne s'appelle « " << typed << " ».\n";
    } else {
        err << "calvora-book : plusieurs cocktails du livre s'appellent « " << typed
            << " » à la casse et aux accents près ; tapez le nom exact.\n";
    }
    throw CommandFailed{1};
}
