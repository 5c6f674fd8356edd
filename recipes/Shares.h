#pragma once
#include <cstdint>
#include <vector>

// Whole percents of amounts (any positive units), adding up to 100 by largest remainders: each amount's
// percent rounded down, then the points left given one each to the largest remainders (the earlier line
// first among equal ones). A line whose amount is above 0 keeps at least 1 (taken from the largest
// share), so that no line of a recipe vanishes. Empty when no amount is above 0.
std::vector<int32_t> WholePercents(const std::vector<double>& amounts);
