#pragma once
#include <algorithm>
#include <cstddef>
#include <numeric>
#include <string>
#include <vector>

// The index where a new key goes: after every existing key that is not greater.
inline std::size_t SortedInsertIndex(const std::vector<std::string>& keys, const std::string& key) {
    return static_cast<std::size_t>(std::upper_bound(keys.begin(), keys.end(), key) - keys.begin());
}

// Sorts keys stably and puts the elements of each vector in the same order: equal keys keep the order
// they had, which is the order that inserting them one by one at SortedInsertIndex gives, in O(n log n).
template <typename... Vectors> void StableSortByKeys(std::vector<std::string>& keys, Vectors&... vectors) {
    std::vector<std::size_t> order(keys.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
    const auto apply = [&order](auto& vector) {
        std::remove_reference_t<decltype(vector)> sorted;
        sorted.reserve(vector.size());
        for (const std::size_t from : order) {
            sorted.push_back(std::move(vector[from]));
        }
        vector = std::move(sorted);
    };
    apply(keys);
    (apply(vectors), ...);
}

// Removes the elements at the given indices from each vector, keeping the others' order.
template <typename... Vectors> void RemoveIndices(std::vector<std::size_t> indices, Vectors&... vectors) {
    std::sort(indices.begin(), indices.end());
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
    for (auto it = indices.rbegin(); it != indices.rend(); ++it) {
        ((*it < vectors.size() ? (void)vectors.erase(vectors.begin() + static_cast<std::ptrdiff_t>(*it))
                               : void()),
         ...);
    }
}
