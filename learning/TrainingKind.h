#pragma once
#include "book/Catalogue.h"
#include "book/CocktailBook.h"
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

// Number of taste criteria: Beaute, Arome, Fraicheur, Douceur, Longueur, in this order.
inline constexpr std::size_t kTasteCriteria = 5;

// The two networks the book trains: the rating network (Note) and the taste network (the criteria).
enum class TrainingKind { Rating, Taste };

// Number of targets (network outputs) of a kind: 1 for the rating, 5 for the taste.
std::size_t TargetCount(TrainingKind kind);
// Layer sizes of a kind for a catalogue of n entries: {n, 3n, 1} or {n, 2n, 5}. Needs the sizes to fit.
std::array<uint16_t, 3> TrainingLayerSizes(TrainingKind kind, std::size_t n);
// Divisor of the pass mean for b cocktails: b for the rating, 5·b for the taste (TargetCount · b).
uint32_t PassMeanDivisor(TrainingKind kind, std::size_t b);
// Writes a cocktail's targets, in network output order, into TargetCount(kind) floats.
void WriteTargets(TrainingKind kind, const Cocktail& cocktail, float* targets);

// Why a run of this kind cannot start on a catalogue of n entries and a book of b cocktails (French,
// UTF-8), or none: an empty book, or counts that do not fit the network's 16-bit sizes.
std::optional<std::string> RefuseTraining(TrainingKind kind, std::size_t n, std::size_t b);
