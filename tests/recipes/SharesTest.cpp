#include "recipes/Shares.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace {

struct SharesCase {
    std::vector<double> amounts;
    std::vector<int32_t> shares;
};

TEST(Shares, WholePercentsAddUpTo100ByLargestRemainders) {
    const std::vector<SharesCase> cases = {
        // Equal thirds: 33.33 each, the one point left to the first.
        {{30, 30, 30}, {34, 33, 33}},
        // 45/15/30 ml of 90: exact.
        {{45, 15, 30}, {50, 17, 33}},
        // Remainders .857, .714, .428: 57 + 28 + 14 = 99, the point goes to the largest remainder.
        {{4, 2, 1}, {57, 29, 14}},
        // A line rounded to nothing keeps 1, taken from the largest.
        {{200, 0.5}, {99, 1}},
        {{1000, 1, 1}, {98, 1, 1}},
        // A line without an amount keeps 0 and counts for nothing.
        {{60, 0, 30}, {67, 0, 33}},
        {{1}, {100}},
    };
    for (const SharesCase& c : cases) {
        const std::vector<int32_t> shares = WholePercents(c.amounts);
        EXPECT_EQ(shares, c.shares);
        EXPECT_EQ(std::accumulate(shares.begin(), shares.end(), 0), 100);
    }
    EXPECT_TRUE(WholePercents({}).empty());
    EXPECT_TRUE(WholePercents({0, 0}).empty());
}

} // namespace
