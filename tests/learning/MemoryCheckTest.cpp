// Runs are refused before they allocate more than the machine can give.
#include "learning/MemoryCheck.h"

#include <gtest/gtest.h>

namespace {

class MemoryCheck : public ::testing::Test {
protected:
    void TearDown() override { SetMemoryProbe({}); }
};

TEST_F(MemoryCheck, RefusesWithBothFiguresOnlyWhenTooLittleIsAvailable) {
    SetMemoryProbe([] { return std::optional<uint64_t>(uint64_t{100} << 20); });
    EXPECT_FALSE(RefuseForMemory("l'apprentissage", uint64_t{100} << 20));
    const std::optional<std::string> refusal = RefuseForMemory("l'apprentissage", (uint64_t{300} << 20) + 1);
    ASSERT_TRUE(refusal);
    EXPECT_EQ(*refusal,
              "Mémoire insuffisante pour l'apprentissage : il faudrait environ 301 Mo, mais seulement "
              "100 Mo sont disponibles.");
    // A system that does not tell is not a reason to refuse.
    SetMemoryProbe([] { return std::optional<uint64_t>(); });
    EXPECT_FALSE(RefuseForMemory("l'apprentissage", ~uint64_t{0}));
}

TEST_F(MemoryCheck, TheSystemFigureIsReadAndARatingRunGrowsWithTheSquareOfTheCatalogue) {
    ASSERT_TRUE(AvailableMemoryBytes());
    EXPECT_GT(*AvailableMemoryBytes(), 0u);
    // 36 bytes of links and 12 of weight copy per pair of inputs: 8000 ingredients need about 3 GB.
    const std::size_t n = 8000;
    const double perSquare = static_cast<double>(TrainingRunBytes(TrainingKind::Rating, n, 90)) / (n * n);
    EXPECT_GT(perSquare, 47.9);
    EXPECT_LT(perSquare, 48.1);
    EXPECT_LT(TrainingRunBytes(TrainingKind::Taste, n, 90), TrainingRunBytes(TrainingKind::Rating, n, 90));
}

} // namespace
