/*
 * Keeps the shared generator and the replaceable clock in function-local statics, each built on
 * first use.
 */
#include "neural/Random.h"

#include <ctime>
#include <utility>

void RandomGenerator::Reseed(uint32_t seed) {
    state_ = seed;
    Draw();
}

uint32_t RandomGenerator::Draw() {
    // Unsigned wraparound supplies the modulus 2^32; Reseed(0) leaves state 1, so the next draw is
    // 22695478 >> 16 = 346.
    state_ = state_ * 22695477u + 1u;
    return (state_ >> 16) & 0x7FFFu;
}

RandomGenerator& ProgramRandom() {
    static RandomGenerator generator;
    return generator;
}

namespace {

// The clock in use; empty means the real calendar clock.
SecondsClock& ClockSlot() {
    static SecondsClock clock;
    return clock;
}

} // namespace

void SetSecondsClock(SecondsClock clock) {
    ClockSlot() = std::move(clock);
}

int64_t CurrentSeconds() {
    const SecondsClock& clock = ClockSlot();
    if (clock)
        return clock();
    return static_cast<int64_t>(std::time(nullptr));
}

void ReseedFromClock() {
    // Reseeding twice within one second restarts the same sequence.
    ProgramRandom().Reseed(static_cast<uint32_t>(CurrentSeconds()));
}
