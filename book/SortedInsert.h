#pragma once
#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

// The index where a new key goes: after every existing key that is not greater.
inline std::size_t SortedInsertIndex(const std::vector<std::string>& keys, const std::string& key) {
    return static_cast<std::size_t>(std::upper_bound(keys.begin(), keys.end(), key) - keys.begin());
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
