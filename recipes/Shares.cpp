/*
 * Turns amounts into whole percentages that add up to 100, giving the points lost by rounding down
 * to the largest remainders, then raising positive lines left at 0. Amounts 1, 1, 1 give 33 each,
 * and the missing point makes the first 34.
 */
#include "recipes/Shares.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numeric>

std::vector<int32_t> WholePercents(const std::vector<double>& amounts) {
    double total = 0;
    for (const double amount : amounts)
        if (amount > 0) total += amount;
    // Without a positive amount there is nothing to share, and the result is empty rather than
    // zeros.
    if (!(total > 0)) return {};
    std::vector<int32_t> shares(amounts.size(), 0);
    // The -1 marks lines without a positive amount: they sort last and receive no point.
    std::vector<double> remainders(amounts.size(), -1);
    int32_t given = 0;
    for (std::size_t i = 0; i < amounts.size(); ++i) {
        if (!(amounts[i] > 0)) continue;
        const double exact = amounts[i] / total * 100;
        const double whole = std::floor(exact);
        shares[i] = static_cast<int32_t>(whole);
        remainders[i] = exact - whole;
        given += shares[i];
    }
    std::vector<std::size_t> order(amounts.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return remainders[a] > remainders[b]; });
    for (std::size_t k = 0; given < 100 && k < order.size(); ++k) {
        if (remainders[order[k]] < 0) break;
        ++shares[order[k]];
        ++given;
    }
    // A line rounded to 0 takes 1 from the largest share.
    for (std::size_t i = 0; i < amounts.size(); ++i) {
        if (amounts[i] > 0 && shares[i] == 0) {
            const auto largest = std::max_element(shares.begin(), shares.end());
            // Amounts 996, 2, 2 go from 100, 0, 0 to 98, 1, 1. Once the largest share is 1, none
            // can give, so some lines stay at 0.
            if (*largest <= 1) break;
            --*largest;
            shares[i] = 1;
        }
    }
    return shares;
}
