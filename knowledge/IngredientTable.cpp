/*
 * Turns the tab-separated ingredient table and the family pairings into an IngredientKnowledge,
 * and finds the copy shipped with the program. FromText cuts the texts into numbered lines and
 * fields, fills the entries with their alias index and search texts, then reads the pairings
 * against the families just collected; the first faulty line throws with its file and number.
 * Shipped chains ShippedFolder, ReadWhole and FromText once and hands out the same object
 * afterwards. Indices tie the containers together: an alias, the alias index and the search texts
 * refer to an entry by its position.
 */
#include "knowledge/IngredientKnowledge.h"

#include "knowledge/NameWords.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kTableHeader = "nom\tfamille\ttype\tdegre\talias";
constexpr std::string_view kPairingsHeader = "famille\tfamille";

// The lines of a file's text, each without its line end, numbered from 1; comment lines (starting with #)
// and blank lines are left out.
std::vector<std::pair<int, std::string_view>> ContentLines(std::string_view text) {
    // The views point into text, which must outlive them.
    std::vector<std::pair<int, std::string_view>> lines;
    int number = 0;
    std::size_t start = 0;
    // A UTF-8 byte order mark would otherwise stick to the first line and make the header
    // comparison fail.
    if (text.starts_with("\xEF\xBB\xBF")) {
        start = 3;
    }
    while (start < text.size()) {
        ++number;
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (line.empty() || line.front() == '#') {
            continue;
        }
        lines.emplace_back(number, line);
    }
    return lines;
}

// Keeps empty parts: "a||b" gives three and an empty text gives one, so the caller can check the
// field count and notice an empty alias.
std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) {
            return parts;
        }
        start = end + 1;
    }
}

std::string_view Trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

[[noreturn]] void Fail(std::string_view file, int line, const std::string& what) {
    throw std::runtime_error(std::string(file) + ", ligne " + std::to_string(line) + " : " + what);
}

std::string ReadWhole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("La table des ingrédients n'a pas pu être lue : " + path.string());
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

bool HoldsTable(const fs::path& folder) {
    // With an error code, a folder that is absent or unreadable counts as not holding the table
    // instead of throwing.
    std::error_code error;
    return fs::is_regular_file(folder / kIngredientTableFile, error) &&
           fs::is_regular_file(folder / kPairingsFile, error);
}

// Puts the smaller name first, so that a pair has one form whichever way round it is given.
std::pair<std::string, std::string> Ordered(std::string_view a, std::string_view b) {
    return a <= b ? std::make_pair(std::string(a), std::string(b)) : std::make_pair(std::string(b), std::string(a));
}

} // namespace

IngredientKnowledge IngredientKnowledge::FromText(std::string_view ingredients, std::string_view pairings) {
    IngredientKnowledge knowledge;
    const auto lines = ContentLines(ingredients);
    if (lines.empty() || lines.front().second != kTableHeader) {
        Fail(kIngredientTableFile, lines.empty() ? 1 : lines.front().first,
             "l'en-tête attendu est « nom, famille, type, degre, alias » séparés par des tabulations");
    }
    // The line each alias was first given on, to name both lines of a clash.
    std::map<std::string, int> aliasLines;
    std::set<std::string> families;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const auto [number, line] = lines[i];
        const std::vector<std::string_view> fields = Split(line, '\t');
        if (fields.size() != 5) {
            Fail(kIngredientTableFile, number, "la ligne doit avoir 5 champs séparés par des tabulations, elle en a " +
                                                   std::to_string(fields.size()));
        }
        KnownIngredient entry;
        entry.frenchName = std::string(Trimmed(fields[0]));
        entry.family = std::string(Trimmed(fields[1]));
        if (entry.frenchName.empty() || entry.family.empty()) {
            Fail(kIngredientTableFile, number, "le nom et la famille ne peuvent pas être vides");
        }
        const std::optional<IngredientKind> kind = KindFromName(Trimmed(fields[2]));
        if (!kind) {
            Fail(kIngredientTableFile, number, "« " + std::string(fields[2]) + " » n'est pas un type d'ingrédient");
        }
        entry.kind = *kind;
        const std::string_view abv = Trimmed(fields[3]);
        const auto [end, error] = std::from_chars(abv.data(), abv.data() + abv.size(), entry.abv);
        // The whole field must be used up, so "40%" and "40,5" fail where parsing stops; the
        // negated comparison turns down NaN as well.
        if (error != std::errc() || end != abv.data() + abv.size() || abv.empty() || !(entry.abv >= 0) ||
            entry.abv > 100) {
            Fail(kIngredientTableFile, number, "« " + std::string(abv) + " » n'est pas un degré entre 0 et 100");
        }
        // The French name is an alias too; an alias given twice for one entry counts once.
        std::vector<std::string_view> names = Split(fields[4], '|');
        // This view stays valid through the loop because entry is moved into entries_ after it.
        names.insert(names.begin(), entry.frenchName);
        // The position the entry takes once it is pushed at the end of this pass.
        const std::size_t index = knowledge.entries_.size();
        for (const std::string_view raw : names) {
            const std::string_view name = Trimmed(raw);
            if (name.empty()) {
                Fail(kIngredientTableFile, number, "un alias est vide");
            }
            const std::vector<std::string> words = MatchWords(name);
            std::string key;
            std::size_t length = 0;
            // Joins the words into the clash key and sums their bytes without the spaces: "Jus de
            // citron" gives "jus citron" and 9.
            for (const std::string& word : words) {
                key += (key.empty() ? "" : " ") + word;
                length += word.size();
            }
            if (key.empty()) {
                Fail(kIngredientTableFile, number, "l'alias « " + std::string(name) + " » n'a aucun mot qui compte");
            }
            const auto [found, added] = knowledge.aliasIndex_.emplace(key, index);
            // emplace leaves an existing key alone and returns its owner. Another owner is an
            // earlier entry, already in entries_, so its name can be quoted; the same owner means
            // a respelling within this line, which is dropped before it reaches the aliases or the
            // search texts.
            if (!added) {
                if (found->second != index) {
                    Fail(kIngredientTableFile, number,
                         "l'alias « " + std::string(name) + " » est déjà celui de « " +
                             knowledge.entries_[found->second].frenchName + " » (ligne " +
                             std::to_string(aliasLines[key]) + ")");
                }
                continue;
            }
            aliasLines[key] = number;
            if (name != entry.frenchName) {
                entry.aliases.emplace_back(name);
            }
            // size() is read before the push, so it is the index the new alias gets on the next
            // line.
            knowledge.byFirstWord_[words.front()].push_back(knowledge.aliases_.size());
            knowledge.aliases_.push_back({words, length, index});
        }
        std::vector<std::string> texts = {FoldedText(entry.frenchName), FoldedText(entry.family)};
        for (const std::string& alias : entry.aliases) {
            texts.push_back(FoldedText(alias));
        }
        // One push here and one to entries_ per line keep the two in step, as MatchesSearch relies
        // on. The family is copied before entry is moved from.
        knowledge.searchTexts_.push_back(std::move(texts));
        families.insert(entry.family);
        knowledge.entries_.push_back(std::move(entry));
    }

    const auto pairLines = ContentLines(pairings);
    if (pairLines.empty() || pairLines.front().second != kPairingsHeader) {
        Fail(kPairingsFile, pairLines.empty() ? 1 : pairLines.front().first,
             "l'en-tête attendu est « famille, famille » séparés par une tabulation");
    }
    for (std::size_t i = 1; i < pairLines.size(); ++i) {
        const auto [number, line] = pairLines[i];
        const std::vector<std::string_view> fields = Split(line, '\t');
        if (fields.size() != 2) {
            Fail(kPairingsFile, number, "la ligne doit avoir 2 familles séparées par une tabulation");
        }
        for (const std::string_view family : fields) {
            // Families are compared as written once trimmed, so case and accents must agree with
            // the table.
            if (families.count(std::string(Trimmed(family))) == 0) {
                Fail(kPairingsFile, number, "« " + std::string(family) + " » n'est la famille d'aucun ingrédient de la table");
            }
        }
        // "Gin, Vermouth" and "Vermouth, Gin" are stored alike, so the reversed pair is a
        // duplicate too.
        if (!knowledge.pairs_.insert(Ordered(Trimmed(fields[0]), Trimmed(fields[1]))).second) {
            Fail(kPairingsFile, number, "la paire est déjà dans la table");
        }
    }
    return knowledge;
}

fs::path IngredientKnowledge::ShippedFolder() {
    std::error_code error;
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    if (!error) {
        // The two parent_path calls drop the program's name and its folder: /opt/app/bin/prog
        // leads to /opt/app. This place is tried before the two fixed folders.
        const fs::path beside = program.parent_path().parent_path() / CALVORA_DATA_RELATIVE;
        if (HoldsTable(beside)) {
            return beside;
        }
    }
    for (const fs::path& folder : {fs::path(CALVORA_DATA_INSTALLED), fs::path(CALVORA_DATA_SOURCE)}) {
        if (HoldsTable(folder)) {
            return folder;
        }
    }
    return {};
}

const IngredientKnowledge& IngredientKnowledge::Shipped() {
    // Initialised on the first call, with concurrent callers waiting; if the lambda throws,
    // nothing is kept and the next call tries again.
    static const IngredientKnowledge shipped = [] {
        const fs::path folder = ShippedFolder();
        if (folder.empty()) {
            throw std::runtime_error("La table des ingrédients du programme est introuvable (" +
                                     std::string(kIngredientTableFile) + ")");
        }
        // Both strings last until FromText returns, as the views it cuts from them require.
        return FromText(ReadWhole(folder / kIngredientTableFile), ReadWhole(folder / kPairingsFile));
    }();
    return shipped;
}

bool IngredientKnowledge::ClassicPair(std::string_view familyA, std::string_view familyB) const {
    return pairs_.count(Ordered(familyA, familyB)) != 0;
}

std::vector<std::string> IngredientKnowledge::Families() const {
    std::set<std::string> families;
    for (const KnownIngredient& entry : entries_) {
        families.insert(entry.family);
    }
    std::vector<std::string> sorted(families.begin(), families.end());
    // Sorted by folded text so that "Épices" falls among the e's; the set's byte order remains
    // between names that fold alike.
    std::stable_sort(sorted.begin(), sorted.end(), [](const std::string& a, const std::string& b) {
        return FoldedText(a) < FoldedText(b);
    });
    return sorted;
}
