#pragma once
#include "neural/Random.h"
#include <cstdint>

// Fixes the program's calendar clock at one second while alive, and gives the real clock back after.
class FixedSecond {
public:
    explicit FixedSecond(int64_t second) {
        SetSecondsClock([second] { return second; });
    }
    ~FixedSecond() { SetSecondsClock({}); }
    FixedSecond(const FixedSecond&) = delete;
    FixedSecond& operator=(const FixedSecond&) = delete;
};
