#include "learning/Fractions.h"

#include "LearningFixtures.h"
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

// Exact distance between scale × f and count: both are exact in double for these small values.
double Distance(float f, int scale, int count) {
    return std::fabs(static_cast<double>(f) * scale - static_cast<double>(count));
}

// Whether f is the float nearest to count / scale: strictly closer than both neighbours.
bool IsNearest(float f, int scale, int count) {
    const float below = std::nextafter(f, -std::numeric_limits<float>::infinity());
    const float above = std::nextafter(f, std::numeric_limits<float>::infinity());
    const double d = Distance(f, scale, count);
    return d < Distance(below, scale, count) && d < Distance(above, scale, count);
}

} // namespace

TEST(Fractions, EveryWholePercentIsTheNearestFloat) {
    int singlePrecisionMisses = 0;
    for (int q = 0; q <= 100; ++q) {
        const float f = Hundredths(q);
        EXPECT_TRUE(IsNearest(f, 100, q)) << q;
        EXPECT_EQ(WholePercent(f), q) << q;
        if (Bits(static_cast<float>(q) * 0.01f) != Bits(f)) {
            ++singlePrecisionMisses;
        }
    }
    // The single-precision product is not the nearest float for many percents; this table sees them.
    EXPECT_GT(singlePrecisionMisses, 20);
}

TEST(Fractions, EveryTenthIsTheNearestFloat) {
    for (int m = 0; m <= 10; ++m) {
        const float f = Tenths(m);
        EXPECT_TRUE(IsNearest(f, 10, m)) << m;
        EXPECT_EQ(WholePercent(f), 10 * m) << m;
    }
}

TEST(Fractions, KnownValues) {
    EXPECT_EQ(Bits(Hundredths(25)), Bits(0.25f));
    EXPECT_EQ(Bits(Hundredths(100)), Bits(1.0f));
    EXPECT_EQ(Bits(Hundredths(0)), Bits(0.0f));
    EXPECT_EQ(Bits(Tenths(7)), Bits(0.7f));
    EXPECT_EQ(WholePercent(0.7f), 70);
    EXPECT_EQ(WholePercent(0.9f), 90);
}
