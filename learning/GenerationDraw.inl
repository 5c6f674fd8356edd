#pragma once
#include "learning/Fractions.h"

// Candidate drawing, a template so tests can feed known draws.
template <class Draw> void DrawCandidate(Draw&& draw, uint16_t size, uint16_t lines, Candidate& candidate) {
    candidate.positions.resize(lines);
    candidate.shares.resize(lines);
    for (uint16_t j = 0; j < lines; ++j) {
        candidate.positions[j] = static_cast<uint16_t>(static_cast<uint32_t>(draw()) % size);
    }
    uint32_t remainder = 10;
    for (uint16_t j = 0; j + 1 < lines; ++j) {
        const uint32_t m = static_cast<uint32_t>(draw()) % remainder;
        candidate.shares[j] = Tenths(static_cast<int32_t>(m));
        remainder -= m;
    }
    if (lines > 0) {
        candidate.shares[lines - 1u] = Tenths(static_cast<int32_t>(remainder));
    }
}
