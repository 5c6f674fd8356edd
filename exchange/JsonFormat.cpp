// The JSON interchange format: {"format": "calvora-book", "version": 1, "ingredients": [...],
// "cocktails": [...]}, in UTF-8.
#include "exchange/Formats.h"

#include "book/Windows1252.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cmath>
#include <cstdint>
#include <unordered_map>

namespace {

// Keys keep the order they are written in, and real numbers are 32-bit floats: a rating is written
// as the shortest text that reads back as the same float, and read straight into a float.
using Json = nlohmann::basic_json<nlohmann::ordered_map, std::vector, std::string, bool, std::int64_t,
                                  std::uint64_t, float>;

// WriteJson writes this name and the version below, and TopValue accepts no others, so changing
// either one makes the reader refuse files written before the change.
constexpr const char* kFormatName = "calvora-book";
constexpr int kVersion = 1;

// One value met where the reader looks for a field: what kind it was, and the number or text it held.
struct Scalar {
    // Absent is the default, so Scalar{} stands for a field the file never gave; a JSON null
    // arrives as the same thing. Other marks a value that is there but can never fit (a boolean,
    // an object or a list), so it is refused where a missing rating would get its default.
    enum class Kind { Absent, Integer, Unsigned, Real, Text, Other } kind = Kind::Absent;
    std::int64_t integer = 0;
    std::uint64_t unsignedInteger = 0;
    float real = 0;
    std::string text;
};

// A value of a kind, holding nothing yet.
Scalar ScalarOf(Scalar::Kind kind) {
    Scalar scalar;
    scalar.kind = kind;
    return scalar;
}

// A whole number of the value within [low, high], or none.
std::optional<int32_t> WholeNumber(const Scalar& value, int32_t low, int32_t high) {
    // The parser reports whole numbers without a minus sign as unsigned and negative ones as
    // signed, so both kinds have to be handled to cover the range.
    if (value.kind == Scalar::Kind::Unsigned) {
        // Testing the upper bound first keeps the signed cast that follows from wrapping; this
        // needs high to be zero or more, as it is for every caller here. With high at 2147483647,
        // 3000000000 stops at this test.
        if (value.unsignedInteger > static_cast<std::uint64_t>(high) ||
            static_cast<std::int64_t>(value.unsignedInteger) < low) {
            return std::nullopt;
        }
        return static_cast<int32_t>(value.unsignedInteger);
    }
    if (value.kind == Scalar::Kind::Integer) {
        if (value.integer < low || value.integer > high) {
            return std::nullopt;
        }
        return static_cast<int32_t>(value.integer);
    }
    // Nothing is converted: a real such as 2.0 or a text such as "2" is not a whole number here.
    return std::nullopt;
}

// Any number of the value as a float, or none.
std::optional<float> RealNumber(const Scalar& value) {
    switch (value.kind) {
    case Scalar::Kind::Integer:
        // Large whole numbers round to the nearest float, 16777217 becoming 16777216.
        return static_cast<float>(value.integer);
    case Scalar::Kind::Unsigned:
        return static_cast<float>(value.unsignedInteger);
    case Scalar::Kind::Real:
        return value.real;
    default:
        return std::nullopt;
    }
}

// Reads a file as the parser walks it, building the imported records straight away rather than a tree
// of the whole file: the memory an import needs stays close to what its records take. Stops at the
// first fault.
class JsonReader {
public:
    // Runs the parser, which calls the event methods below in file order; one that returns false
    // ends the parse. What is left for afterwards is what only the end of the file can tell:
    // fields that never came, and cocktails read before the ingredients. A reader serves for one
    // file, since its state is never reset and read_ is moved out.
    ImportRead Read(std::string_view bytes) {
        const bool parsed = Json::sax_parse(bytes.begin(), bytes.end(), this);
        // A refusal recorded during the parse names a precise place, so it goes ahead of the
        // general checks below.
        if (read_.refusal) {
            return std::move(read_);
        }
        if (!parsed || !rootSeen_) {
            return Refuse("", "le fichier ne contient pas un objet JSON");
        }
        // A wrong value was already refused by TopValue as it was read; only a field that never
        // appeared gets this far. The same goes for the version and the two lists.
        if (!formatSeen_) {
            return Refuse("", std::string("le champ \"format\" doit valoir \"") + kFormatName + "\"");
        }
        if (!versionSeen_) {
            return Refuse("", "version du format non prise en charge (seule la version " +
                                  std::to_string(kVersion) + " est connue)");
        }
        if (!ingredientsSeen_) {
            return Refuse("", "le champ \"ingredients\" doit être une liste");
        }
        if (!cocktailsSeen_) {
            return Refuse("", "le champ \"cocktails\" doit être une liste");
        }
        // Cocktails that came before the list of ingredients name them now.
        for (std::size_t c = resolvedCocktails_; c < read_.book.cocktails.size(); ++c) {
            if (!ResolveLines(c)) {
                return std::move(read_);
            }
        }
        return std::move(read_);
    }

    // The parser's events.
    bool null() { return Value(Scalar{}); }
    bool boolean(bool) { return Value(ScalarOf(Scalar::Kind::Other)); }
    bool number_integer(std::int64_t value) {
        Scalar scalar = ScalarOf(Scalar::Kind::Integer);
        scalar.integer = value;
        return Value(scalar);
    }
    bool number_unsigned(std::uint64_t value) {
        Scalar scalar = ScalarOf(Scalar::Kind::Unsigned);
        scalar.unsignedInteger = value;
        return Value(scalar);
    }
    // The number type of Json is float, so the parser has already converted the text and nothing
    // is narrowed here.
    bool number_float(float value, const std::string&) {
        Scalar scalar = ScalarOf(Scalar::Kind::Real);
        scalar.real = value;
        return Value(scalar);
    }
    // The parser hands over its own buffer and allows it to be moved from, which spares a copy of
    // each text.
    bool string(std::string& value) {
        Scalar scalar = ScalarOf(Scalar::Kind::Text);
        scalar.text = std::move(value);
        return Value(std::move(scalar));
    }
    bool binary(Json::binary_t&) { return Value(ScalarOf(Scalar::Kind::Other)); }
    // Holds until the next key, even across a nested object that replaces it: inside an object the
    // parser always gives a key before the next value, and the places that stand for lists never
    // look at it.
    bool key(std::string& name) {
        key_ = std::move(name);
        return true;
    }
    bool start_object(std::size_t) { return Open(true); }
    bool end_object() { return Close(); }
    bool start_array(std::size_t) { return Open(false); }
    bool end_array() { return Close(); }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& error) {
        // For example 1e39, above the largest float of about 3.4e38. The parser finds this before
        // handing the number over, so it refuses the file even inside a value that would be
        // skipped.
        if (error.id == 406) {
            // A number out of a float's range (out_of_range.406).
            return Fail("", "un nombre du fichier est trop grand pour être lu");
        }
        return Fail("", "le fichier n'est pas du JSON valide (erreur à l'octet " + std::to_string(position) + ")");
    }

private:
    // Where the reader stands: what the innermost open object or list is.
    enum class Place {
        Root,        // nothing open yet
        Top,         // the file's object
        Ingredients, // the list of ingredients
        Ingredient,  // one ingredient
        Cocktails,   // the list of cocktails
        Cocktail,    // one cocktail
        Lines,       // a cocktail's list of lines
        Line,        // one line
        Skipped,     // a value of no known key, skipped whole
    };

    // For the checks made once the parse is over. The records read so far leave along with the
    // refusal, so a caller must look at the refusal before using the book.
    ImportRead Refuse(std::string where, std::string reason) {
        Fail(std::move(where), std::move(reason));
        return std::move(read_);
    }
    // Always false, so that an event method can return the call itself and thereby stop the
    // parser.
    bool Fail(std::string where, std::string reason) {
        // The first fault stays, whatever is reported after it.
        if (!read_.refusal) {
            read_.refusal = ExchangeRefusal{std::move(where), std::move(reason)};
        }
        return false;
    }

    // The stack holds one place for each open object or list, and its last element decides what
    // the next event means.
    Place Current() const { return places_.empty() ? Place::Root : places_.back(); }

    // A value that is no object nor list, under the current key or as a list's element.
    bool Value(Scalar value) {
        // Fields of an ingredient, a cocktail or a line are only stored here and judged when their
        // object ends, because JSON lets them come in any order. A direct element of a list that
        // should hold objects is refused at once.
        switch (Current()) {
        case Place::Root:
            return Fail("", "le fichier ne contient pas un objet JSON");
        case Place::Top:
            return TopValue(value);
        case Place::Ingredients:
            return Fail(IngredientWhere(), "un ingrédient doit être un objet {\"id\": ..., \"name\": ...}");
        case Place::Ingredient:
            if (key_ == "id") {
                // A key given twice keeps its last value, and a key that is neither "id" nor
                // "name" is ignored.
                ingredientId_ = std::move(value);
            } else if (key_ == "name") {
                ingredientName_ = std::move(value);
            }
            return true;
        case Place::Cocktails:
            return Fail(CocktailWhere(),
                        "un cocktail doit être un objet {\"name\": ..., \"lines\": [...], ...}");
        case Place::Cocktail:
            return CocktailValue(std::move(value));
        case Place::Lines:
            // The element is counted before it is refused because LineWhere takes its number from
            // the size of lines_: a bare value in third position is reported as n° 3.
            if (!StartLine()) {
                return false;
            }
            return Fail(LineWhere(), "une ligne doit être un objet {\"id\": ..., \"share\": ...}");
        case Place::Line:
            if (key_ == "id") {
                lineId_ = std::move(value);
            } else if (key_ == "share") {
                lineShare_ = std::move(value);
            }
            return true;
        case Place::Skipped:
            return true;
        }
        return true;
    }

    bool TopValue(const Scalar& value) {
        if (key_ == "format") {
            formatSeen_ = true;
            if (value.kind != Scalar::Kind::Text || value.text != kFormatName) {
                return Fail("", std::string("le champ \"format\" doit valoir \"") + kFormatName + "\"");
            }
        } else if (key_ == "version") {
            versionSeen_ = true;
            // With both bounds at kVersion only the whole number 1 passes. 1.0 is a real and gives
            // none, which compares unequal to kVersion and is refused too.
            if (WholeNumber(value, kVersion, kVersion) != kVersion) {
                return Fail("", "version du format non prise en charge (seule la version " +
                                    std::to_string(kVersion) + " est connue)");
            }
        } else if (key_ == "ingredients") {
            return Fail("", "le champ \"ingredients\" doit être une liste");
        } else if (key_ == "cocktails") {
            return Fail("", "le champ \"cocktails\" doit être une liste");
        }
        return true;
    }

    bool CocktailValue(Scalar value) {
        if (key_ == "name") {
            cocktailName_ = std::move(value);
            return true;
        }
        if (key_ == "lines") {
            // Sets cocktailWhere_ for this cocktail before the refusal below uses it; without this
            // it could still name the cocktail before.
            if (!NameForLines()) {
                return false;
            }
            return Fail(cocktailWhere_, "\"lines\" doit être une liste");
        }
        // The position in kRatingKeys is also the position in ratings_ and in kCocktailRatings, so
        // the three must keep the same order.
        for (std::size_t r = 0; r < kRatingKeys.size(); ++r) {
            if (key_ == kRatingKeys[r]) {
                ratings_[r] = std::move(value);
            }
        }
        return true;
    }

    // An object or a list begins.
    bool Open(bool object) {
        // Each path that returns true pushes exactly one place, which Close pops at the matching
        // end. A new case must keep to this, or every later event would be read in the wrong
        // place.
        switch (Current()) {
        case Place::Root:
            if (!object) {
                return Fail("", "le fichier ne contient pas un objet JSON");
            }
            rootSeen_ = true;
            places_.push_back(Place::Top);
            return true;
        case Place::Top:
            if (key_ == "ingredients" && !object) {
                // A second list would add its records to those of the first, so it is refused
                // rather than merged.
                if (ingredientsSeen_) {
                    return Fail("", "le champ \"ingredients\" est donné deux fois");
                }
                ingredientsSeen_ = true;
                places_.push_back(Place::Ingredients);
                return true;
            }
            if (key_ == "cocktails" && !object) {
                if (cocktailsSeen_) {
                    return Fail("", "le champ \"cocktails\" est donné deux fois");
                }
                cocktailsSeen_ = true;
                places_.push_back(Place::Cocktails);
                return true;
            }
            // What remains here is an object or a list where it does not belong, such as
            // "ingredients" given as an object. TopValue refuses a value of kind Other for all
            // four keys.
            if (key_ == "format" || key_ == "version" || key_ == "ingredients" || key_ == "cocktails") {
                return TopValue(ScalarOf(Scalar::Kind::Other));
            }
            // An unknown field is passed over with everything inside it, so extra data at this
            // level does not refuse the file.
            places_.push_back(Place::Skipped);
            return true;
        case Place::Ingredients:
            if (!object) {
                return Fail(IngredientWhere(), "un ingrédient doit être un objet {\"id\": ..., \"name\": ...}");
            }
            // Tested as the entry opens, before any of its fields is read: with kMaxEntries
            // ingredients stored, the next opening brace ends the import.
            if (read_.book.ingredients.size() >= kMaxEntries) {
                return Fail(IngredientWhere(), TooManyEntries("ingrédients"));
            }
            // Cleared so that an ingredient without an "id" or a "name" is refused instead of
            // taking over the values of the one before.
            ingredientId_ = Scalar{};
            ingredientName_ = Scalar{};
            places_.push_back(Place::Ingredient);
            return true;
        case Place::Cocktails:
            if (!object) {
                return Fail(CocktailWhere(),
                            "un cocktail doit être un objet {\"name\": ..., \"lines\": [...], ...}");
            }
            if (read_.book.cocktails.size() >= kMaxEntries) {
                return Fail(CocktailWhere(), TooManyEntries("cocktails"));
            }
            // All that belongs to one cocktail starts afresh here; a rating left from the cocktail
            // before would otherwise pass for one given by this cocktail.
            cocktailName_ = Scalar{};
            ratings_.fill(Scalar{});
            cocktailNamed_ = false;
            linesSeen_ = false;
            lines_.clear();
            places_.push_back(Place::Cocktail);
            return true;
        case Place::Cocktail:
            if (key_ == "lines") {
                if (!NameForLines()) {
                    return false;
                }
                if (!object) {
                    linesSeen_ = true;
                    // When "lines" is given twice, the second list replaces the first.
                    lines_.clear();
                    places_.push_back(Place::Lines);
                    return true;
                }
                return Fail(cocktailWhere_, "\"lines\" doit être une liste");
            }
            if (key_ == "name") {
                // Remembered as a value of the wrong kind so that CocktailNamed refuses it, while
                // the contents themselves are skipped. Ratings get the same treatment just below
                // and are refused in EndCocktail.
                cocktailName_ = ScalarOf(Scalar::Kind::Other);
            }
            for (std::size_t r = 0; r < kRatingKeys.size(); ++r) {
                if (key_ == kRatingKeys[r]) {
                    ratings_[r] = ScalarOf(Scalar::Kind::Other);
                }
            }
            places_.push_back(Place::Skipped);
            return true;
        case Place::Lines:
            if (!StartLine()) {
                return false;
            }
            if (!object) {
                return Fail(LineWhere(), "une ligne doit être un objet {\"id\": ..., \"share\": ...}");
            }
            lineId_ = Scalar{};
            lineShare_ = Scalar{};
            places_.push_back(Place::Line);
            return true;
        case Place::Ingredient:
        case Place::Line:
            // An object or a list where a number or a name is awaited.
            if (Current() == Place::Ingredient && (key_ == "id" || key_ == "name")) {
                (key_ == "id" ? ingredientId_ : ingredientName_) = ScalarOf(Scalar::Kind::Other);
            } else if (Current() == Place::Line && (key_ == "id" || key_ == "share")) {
                (key_ == "id" ? lineId_ : lineShare_) = ScalarOf(Scalar::Kind::Other);
            }
            places_.push_back(Place::Skipped);
            return true;
        case Place::Skipped:
            // Nested objects and lists are pushed as well, so that the end of an inner one does
            // not end the skipping of the outer one.
            places_.push_back(Place::Skipped);
            return true;
        }
        return true;
    }

    // The innermost object or list ends.
    bool Close() {
        const Place closing = Current();
        // The parser only ends what it has begun and Open pushed a place for it, so the stack is
        // not empty here.
        places_.pop_back();
        switch (closing) {
        case Place::Ingredient:
            return EndIngredient();
        case Place::Ingredients:
            // From now on indexOfId_ is complete, and an Id missing from it can be refused as soon
            // as a line ends.
            ingredientsDone_ = true;
            return true;
        case Place::Cocktail:
            return EndCocktail();
        case Place::Line:
            return EndLine();
        default:
            return true;
        }
    }

    std::string IngredientWhere() const {
        // The record being read is not stored yet, hence the + 1: with two ingredients stored, the
        // one being read is n° 3.
        return "ingrédient n° " + std::to_string(read_.book.ingredients.size() + 1);
    }
    std::string CocktailWhere() const {
        return "cocktail n° " + std::to_string(read_.book.cocktails.size() + 1);
    }
    std::string LineWhere() const {
        // No + 1 here, since StartLine has already added the line being read. The text begins with
        // cocktailWhere_, so NameForLines must have run for this cocktail.
        return cocktailWhere_ + ", ingrédient n° " + std::to_string(lines_.size());
    }

    bool EndIngredient() {
        const std::string where = IngredientWhere();
        const std::optional<int32_t> number = WholeNumber(ingredientId_, kLowestId, kHighestId);
        if (!number) {
            return Fail(where, "\"id\" doit être un nombre entier de 32 bits");
        }
        if (ingredientName_.kind != Scalar::Kind::Text) {
            return Fail(where, "\"name\" doit être un texte");
        }
        CheckedName checked = CheckImportedName(ingredientName_.text, kMaxIngredientName);
        if (checked.fault) {
            return Fail(where, *checked.fault);
        }
        // The index recorded is the one the push_back below gives the ingredient. An Id already
        // present is left untouched and refused: if the first ingredient has Id 7, a later 7 is
        // reported as already that of n° 1.
        const auto [known, added] = indexOfId_.emplace(*number, read_.book.ingredients.size());
        if (!added) {
            return Fail(where, "l'identifiant " + std::to_string(*number) +
                                   " est déjà celui de l'ingrédient n° " + std::to_string(known->second + 1));
        }
        read_.book.ingredients.push_back({std::move(checked.bytes), *number});
        return true;
    }

    // The cocktail's place for the messages about its lines: with its name when it came before them.
    bool NameForLines() {
        // A name that is missing or not a text is no fault yet, as it may still come after the
        // lines; messages then carry the number alone, and EndCocktail judges the name.
        if (cocktailName_.kind == Scalar::Kind::Text) {
            return CocktailNamed();
        }
        cocktailWhere_ = CocktailWhere();
        return true;
    }

    // The cocktail's name, checked once.
    bool CocktailNamed() {
        // Reached from NameForLines when the name comes before the lines, and in any case from
        // EndCocktail; the second call finds the work done.
        if (cocktailNamed_) {
            return true;
        }
        cocktailWhere_ = CocktailWhere();
        if (cocktailName_.kind != Scalar::Kind::Text) {
            return Fail(cocktailWhere_, "\"name\" doit être un texte");
        }
        CheckedName checked = CheckImportedName(cocktailName_.text, kMaxCocktailName);
        if (checked.fault) {
            return Fail(cocktailWhere_, *checked.fault);
        }
        // Has to come before the next line, which moves the bytes away. Messages then start with,
        // for example, "cocktail n° 3 (« Mojito »)".
        cocktailWhere_ += " (" + QuotedName(checked.bytes) + ")";
        cocktailBytes_ = std::move(checked.bytes);
        cocktailNamed_ = true;
        return true;
    }

    // Counts one more element of a cocktail's lines.
    bool StartLine() {
        if (lines_.size() >= kMaxEntries) {
            return Fail(cocktailWhere_, "plus de " + std::to_string(kMaxEntries) + " ingrédients");
        }
        // An empty line keeps the place and the count; EndLine fills it in when the object closes.
        lines_.push_back({});
        return true;
    }

    bool EndLine() {
        const std::string where = LineWhere();
        const std::optional<int32_t> ingredientId = WholeNumber(lineId_, kLowestId, kHighestId);
        if (!ingredientId) {
            return Fail(where, "\"id\" doit être l'identifiant d'un ingrédient de la liste");
        }
        // Before the end of the ingredients an unknown Id proves nothing, since its ingredient may
        // still follow; ResolveLines then makes the check.
        if (ingredientsDone_ && indexOfId_.count(*ingredientId) == 0) {
            return UnknownId(where, *ingredientId);
        }
        const std::optional<int32_t> percent = WholeNumber(lineShare_, kLowestId, kHighestId);
        if (!percent) {
            return Fail(where, "\"share\" doit être un nombre entier de 32 bits");
        }
        if (!ShareLearnable(*percent)) {
            return Fail(where, ShareOutOfRange(*percent));
        }
        // The Id, not yet the index: a cocktail may come before the list of ingredients.
        lines_.back() = {static_cast<std::size_t>(static_cast<std::uint32_t>(*ingredientId)), *percent};
        return true;
    }

    bool UnknownId(const std::string& where, int32_t id) {
        return Fail(where, "l'identifiant " + std::to_string(id) + " ne figure pas dans la liste des ingrédients");
    }

    bool EndCocktail() {
        // Does the checking when the name came after the lines, and refuses a cocktail that has
        // none. It also sets cocktailWhere_ for the refusals below.
        if (!CocktailNamed()) {
            return false;
        }
        // The key must be there, but an empty list is accepted.
        if (!linesSeen_) {
            return Fail(cocktailWhere_, "\"lines\" doit être une liste");
        }
        ImportedCocktail cocktail;
        cocktail.name = std::move(cocktailBytes_);
        cocktail.lines = std::move(lines_);
        // Gives the moved-from vector a known, empty state for the next cocktail.
        lines_ = {};
        cocktail.ratings = DefaultRatings();
        for (std::size_t r = 0; r < kRatingKeys.size(); ++r) {
            // Not given, or given as null: the value from DefaultRatings stays.
            if (ratings_[r].kind == Scalar::Kind::Absent) {
                continue;
            }
            // A whole number is as good as a real, so 1 and 1.0 give the same rating; a text or a
            // boolean gives none and is refused.
            const std::optional<float> value = RealNumber(ratings_[r]);
            if (!value || !std::isfinite(*value)) {
                return Fail(cocktailWhere_, std::string("\"") + kRatingKeys[r] + "\" doit être un nombre fini");
            }
            if (!RatingLearnable(*value)) {
                return Fail(cocktailWhere_, std::string("\"") + kRatingKeys[r] + "\" : " + RatingOutOfRange(*value));
            }
            cocktail.ratings.*kCocktailRatings[r] = *value;
        }
        read_.book.cocktails.push_back(std::move(cocktail));
        // Resolves at once only when the ingredients are complete and every earlier cocktail is
        // resolved. If the cocktails come first, resolvedCocktails_ stays at 0 and Read resolves
        // them all after the parse.
        if (ingredientsDone_ && resolvedCocktails_ + 1 == read_.book.cocktails.size()) {
            return ResolveLines(resolvedCocktails_);
        }
        return true;
    }

    // Turns the Ids of a cocktail's lines into indices among the file's ingredients.
    bool ResolveLines(std::size_t c) {
        ImportedCocktail& cocktail = read_.book.cocktails[c];
        for (std::size_t k = 0; k < cocktail.lines.size(); ++k) {
            // The field still holds the Id as EndLine stored it, through its unsigned 32 bits: -1
            // was kept as 4294967295 and the casts below turn it back into -1.
            ImportedLine& line = cocktail.lines[k];
            const auto id = static_cast<int32_t>(static_cast<std::uint32_t>(line.ingredient));
            const auto known = indexOfId_.find(id);
            if (known == indexOfId_.end()) {
                return UnknownId("cocktail n° " + std::to_string(c + 1) + " (" + QuotedName(cocktail.name) +
                                     "), ingrédient n° " + std::to_string(k + 1),
                                 id);
            }
            line.ingredient = known->second;
        }
        // Moves on only when every line has found its ingredient; cocktails are resolved in order,
        // so all those before this index are done.
        resolvedCocktails_ = c + 1;
        return true;
    }

    ImportRead read_;
    // From an ingredient's Id in the file to its index in read_.book.ingredients.
    std::unordered_map<int32_t, std::size_t> indexOfId_;
    std::vector<Place> places_;
    std::string key_;
    bool rootSeen_ = false;
    bool formatSeen_ = false;
    bool versionSeen_ = false;
    bool ingredientsSeen_ = false;
    // Set when the list ends, whereas ingredientsSeen_ is set when it begins.
    bool ingredientsDone_ = false;
    bool cocktailsSeen_ = false;
    // The cocktails whose lines name their ingredients by index.
    std::size_t resolvedCocktails_ = 0;
    // The ingredient being read.
    Scalar ingredientId_;
    Scalar ingredientName_;
    // The cocktail being read.
    Scalar cocktailName_;
    // One slot per rating key; Absent means that the cocktail keeps the default for it.
    std::array<Scalar, kRatingKeys.size()> ratings_;
    bool cocktailNamed_ = false;
    bool linesSeen_ = false;
    // The start of the messages about the current cocktail, with its name once that has been
    // checked.
    std::string cocktailWhere_;
    std::string cocktailBytes_;
    // The last element is the line being read, empty until its object ends.
    std::vector<ImportedLine> lines_;
    // The line being read.
    Scalar lineId_;
    Scalar lineShare_;
};

} // namespace

// Builds the whole document in memory before turning it into text, unlike the reader. The
// ingredients are written before the cocktails, which lets the reader resolve each cocktail as
// soon as it ends.
std::string WriteJson(const IngredientCatalogue& catalogue, const CocktailBook& book) {
    Json root = Json::object();
    root["format"] = kFormatName;
    root["version"] = kVersion;
    Json ingredients = Json::array();
    for (std::size_t p = 0; p < catalogue.Count(); ++p) {
        const Ingredient& ingredient = catalogue.At(p);
        Json entry = Json::object();
        entry["id"] = ingredient.Id;
        // The conversion is required: dump throws on text that is not valid UTF-8.
        entry["name"] = Windows1252ToUtf8(ingredient.Nom);
        ingredients.push_back(std::move(entry));
    }
    root["ingredients"] = std::move(ingredients);
    Json cocktails = Json::array();
    for (std::size_t i = 0; i < book.Count(); ++i) {
        const Cocktail& cocktail = book.At(i);
        Json entry = Json::object();
        entry["name"] = Windows1252ToUtf8(book.NameAt(i));
        Json lines = Json::array();
        for (const Ingredient& line : cocktail.Ingredients) {
            Json item = Json::object();
            // A line refers to its ingredient by Id alone, and the reader refuses an Id that is
            // not in the list of ingredients.
            item["id"] = line.Id;
            item["share"] = line.Qtite;
            lines.push_back(std::move(item));
        }
        entry["lines"] = std::move(lines);
        for (std::size_t r = 0; r < kRatingKeys.size(); ++r) {
            // The library writes a number that is not finite as null, which the reader takes for a
            // rating not given.
            entry[kRatingKeys[r]] = cocktail.*kCocktailRatings[r];
        }
        cocktails.push_back(std::move(entry));
    }
    root["cocktails"] = std::move(cocktails);
    return root.dump(2) + "\n";
}

ImportRead ReadJson(std::string_view bytes) {
    // A fresh reader for each call, so that nothing carries over from one file to the next.
    return JsonReader().Read(bytes);
}
