#pragma once
#include <optional>
#include <string>
#include <string_view>

// The measures recipes are written in ("1 1/2 oz", "2 cl", "3 dashes", "top up with soda", "Juice of
// 1/2", "1 cuillère de bar"), English or French, read as volumes in millilitres.

// Millilitres in one fluid ounce.
inline constexpr double kMlPerOunce = 29.5735;
// Millilitres a dash is counted as.
inline constexpr double kMlPerDash = 1.0;
// Millilitres a line "top up" / "compléter" is counted as when nothing else gives it.
inline constexpr double kTopUpMl = 60.0;
// Millilitres of juice one citrus gives ("Juice of 1/2" is half of it).
inline constexpr double kMlPerJuicedFruit = 30.0;
// Millilitres a piece is counted as when the recipe counts it in pieces and names no known kind of piece.
inline constexpr double kMlPerPiece = 10.0;

// What a measure is.
enum class MeasureKind {
    // A volume: ml holds it.
    Volume,
    // "Top up", "fill", "compléter": what the glass still holds; ml holds kTopUpMl.
    TopUp,
};

// A measure read.
struct Measure {
    MeasureKind kind = MeasureKind::Volume;
    // The volume in millilitres.
    double ml = 0;
    // Counted in dashes, drops or pinches (a few drops of the strongest flavours).
    bool dashes = false;
    // Given in parts, shots or measures of no fixed size (counted as 30 ml each).
    bool parts = false;

    friend bool operator==(const Measure&, const Measure&) = default;
};

// Reads a measure (UTF-8): a quantity (whole, decimal with a point or a comma, fraction, mixed number,
// "½"-style fraction, range "1-2" taken at its middle, "a", "un", "few"...) followed by a unit, a unit
// alone ("dash of"), "juice of N" / "jus de N", or "top up" / "fill" / "compléter". None when it holds
// no quantity of a known unit ("1 lemon twist", "2", "").
std::optional<Measure> ParseMeasure(std::string_view text);

// Reads a count of pieces as a rough volume (UTF-8): `count` is the quantity as written, maybe with a word of
// pieces and what is counted ("6-8 piece", "6 pcs Mint Sprigs", "1 sugar cube", "1"), `what` the
// ingredient's name. Eggs, sugar cubes, sprigs, leaves and slices are read by their kind, as are limes and
// wedges said in pieces; any other piece counts kMlPerPiece when `count` says "piece" or "pcs". None
// without a quantity, for a garnish ("1 lemon twist", "1 lime wedge") or for an uncounted kind ("1 mint").
std::optional<Measure> ParsePieces(std::string_view count, std::string_view what);
