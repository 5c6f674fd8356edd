// The program's generator: its formula, its reseeding and its replaceable clock.
#include "NeuralTestSupport.h"

#include "neural/Random.h"

#include <ctime>

namespace {

TEST(Random, DrawFollowsTheFormula) {
    struct Case {
        uint32_t seed;
        uint32_t afterReseed; // seed × 22695477 + 1 modulo 2^32: the discarded draw
        uint32_t afterDraw;   // once more
        uint32_t value;       // (afterDraw >> 16) & 0x7FFF
    };
    // Seed 1 traced: the reseed leaves 0x015A4E36 and the draw 0x8082A52F, whose upper half 0x8082
    // loses its top bit and gives 0x0082, or 130.
    const Case cases[] = {
        {0x00000000u, 0x00000001u, 0x015A4E36u, 346u},
        {0x00000001u, 0x015A4E36u, 0x8082A52Fu, 130u}, // bit 31 of the state is masked away
        {0xFFFFFFFFu, 0xFEA5B1CCu, 0x8231F73Du, 561u}, // the product wraps modulo 2^32
        {0x80000000u, 0x80000001u, 0x815A4E36u, 346u},
        {1700000000u, 0x47CEE501u, 0x6AF5B736u, 27381u},
    };
    for (const Case& c : cases) {
        RandomGenerator generator;
        generator.Reseed(c.seed);
        EXPECT_EQ(generator.State(), c.afterReseed) << c.seed;
        EXPECT_EQ(generator.Draw(), c.value) << c.seed;
        EXPECT_EQ(generator.State(), c.afterDraw) << c.seed;
    }
}

TEST(Random, ReseedDiscardsOneDraw) {
    RandomGenerator generator;
    generator.Reseed(0);
    EXPECT_EQ(generator.State(), 1u);
    EXPECT_EQ(generator.Draw(), 346u);
    EXPECT_EQ(generator.State(), 22695478u);
    // The next states by the formula, computed in 64 bits.
    uint64_t state = 22695478u;
    for (int i = 0; i < 1000; ++i) {
        // A state below 2^32 times a factor below 2^25 stays under 2^57, so nothing is lost before
        // the mask.
        state = (state * 22695477u + 1u) & 0xFFFFFFFFu;
        ASSERT_EQ(generator.Draw(), (state >> 16) & 0x7FFFu) << i;
    }
}

TEST(Random, DrawsStayBelow32768AndCoverTheRange) {
    RandomGenerator generator;
    generator.Reseed(1'700'000'000u);
    // Each bound starts at the opposite end, so only draws can bring it to the expected one. A
    // million draws are about 30 for each of the 32768 values, and the fixed seed makes the
    // outcome repeatable.
    uint32_t highest = 0, lowest = 0x7FFF;
    for (int i = 0; i < 1'000'000; ++i) {
        const uint32_t r = generator.Draw();
        ASSERT_LE(r, 0x7FFFu);
        highest = std::max(highest, r);
        lowest = std::min(lowest, r);
    }
    EXPECT_EQ(highest, 0x7FFFu);
    EXPECT_EQ(lowest, 0u);
}

TEST(Random, ClockIsReplaceableAndRestored) {
    {
        FixedSecond clock(1'234'567'890);
        EXPECT_EQ(CurrentSeconds(), 1'234'567'890);
        ReseedFromClock();
        // Reseed discards a draw, so the state is compared with another generator's, not with the
        // second itself.
        RandomGenerator expected;
        expected.Reseed(1'234'567'890u);
        EXPECT_EQ(ProgramRandom().State(), expected.State());
    }
    // The system time is read first, which makes it a lower bound; the two seconds allow for time
    // passing between the calls.
    const int64_t before = static_cast<int64_t>(std::time(nullptr));
    const int64_t now = CurrentSeconds();
    EXPECT_GE(now, before);
    EXPECT_LE(now, before + 2);
}

} // namespace
