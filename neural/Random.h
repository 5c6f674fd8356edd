#pragma once
#include <cstdint>
#include <functional>

// The program's one pseudo-random generator: a 32-bit linear congruential generator whose draws are
// whole numbers from 0 to 32767. Network construction, the cocktail generator and the usage chart share it.
class RandomGenerator {
public:
    // Sets the state to seed and discards one draw.
    void Reseed(uint32_t seed);
    // state = state * 22695477 + 1, yields (state >> 16) & 0x7FFF.
    uint32_t Draw();
    // The current state, for tests.
    uint32_t State() const { return state_; }

private:
    uint32_t state_ = 0;
};

// The generator shared by the whole program.
RandomGenerator& ProgramRandom();

// A calendar clock in whole seconds.
using SecondsClock = std::function<int64_t()>;
// Replaces the clock (tests fix the second); an empty function restores the real clock.
void SetSecondsClock(SecondsClock clock);
// The current calendar time in whole seconds, from the replaceable clock.
int64_t CurrentSeconds();
// Reseeds the program's generator with the current calendar time in whole seconds.
void ReseedFromClock();
