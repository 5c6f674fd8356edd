/*
 * Writes to the same links in the same order as a learning step, without computing anything. The
 * links into the hidden layer form 3n rows of n, so column k starts at links + k and moves on by
 * width_ for each row. The first step lists the non-zero inputs of the samples; later steps reuse
 * those lists, so they must be given the same samples.
 */
#include "bench/neural/StoreLoop.h"

#include <algorithm>

StoreLoop::StoreLoop(uint32_t n)
    : width_(n), size_(3 * n), hidden_(size_t{n} * 3 * n), output_(size_t{3} * n) {}

void StoreLoop::Step(const BenchSamples& samples, size_t i) {
    if (active_.empty()) {
        for (const std::vector<float>& in : samples.in) {
            std::vector<uint32_t> positions;
            for (uint32_t k = 0; k < in.size(); ++k)
                if (in[k] != 0.0f)
                    positions.push_back(k);
            active_.push_back(std::move(positions));
        }
    }
    const std::vector<uint32_t>& now = active_[i];
    // Sample 0 follows the last one, so a repeated pass also clears the columns left by its end.
    const std::vector<uint32_t>& before = active_[i == 0 ? active_.size() - 1 : i - 1];
    Link* links = hidden_.data();
    // From 0.25 this gives 0.125 + 0.125 = 0.25, so the stored value stays put over any number of
    // steps.
    value_ = value_ * 0.5f + 0.125f;
    const float value = value_;
    for (const uint32_t k : before) {
        // A column that stays active is skipped here, since the next loop overwrites it.
        if (std::find(now.begin(), now.end(), k) != now.end())
            continue;
        Link* link = links + k;
        for (uint32_t j = 0; j < size_; ++j, link += width_) {
            link->Input = 0.0f;
            link->Product = 0.0f;
        }
    }
    for (const uint32_t k : now) {
        const float input = samples.in[i][k];
        Link* link = links + k;
        for (uint32_t j = 0; j < size_; ++j, link += width_) {
            link->Input = input;
            link->Weight = value;
            link->Product = input;
        }
    }
    for (Link& link : output_) {
        link.Input = value;
        link.Weight = value;
        link.Product = value;
    }
}
