#pragma once
#include <bit>
#include <cstdint>

// The raw bits of a float, for exact comparisons.
inline uint32_t Bits(float value) {
    return std::bit_cast<uint32_t>(value);
}
