#pragma once
#include "neural/NeuralNet.h"

#include <cstdint>

// Passes over every link of a gap in storage order, row by row (one destination, every source), for inputs
// where most sources are active: the forward sums, with or without the links' Input and Product, and the
// weight update that writes each link record once, whole. The vector builds take the products of several
// rows at a time and turn them, so that the additions of each row still go in ascending source order, one
// row per lane. A gap may keep its weights one after the other in the same order, kept current by these
// passes: then the forward sums read them from there and the update writes the records without reading
// them. Built for plain x86-64, AVX2 and AVX-512, chosen at run time.
namespace neural {

// A gap's links and its sources' outputs, one after the other; weights, when not null, holds room for the
// gap's weights in storage order.
struct DenseGap {
    Link* links;
    const float* outputs;
    uint32_t width; // sources: the length of a row
    uint32_t size;  // destinations: the number of rows
    float* weights;
};

// sums[j] = outputs[k] × Weight(j, k) + sums[j] over ascending k from sums[j] = 0, each product and each
// addition rounded to float; with writeLinks also Input = outputs[k] and Product = that product. The weights
// come from gap.weights when weightsCurrent says it holds the links' weights bit for bit; otherwise from the
// links, and gap.weights (when not null) takes them on the way.
void SumRows(const DenseGap& gap, float* sums, bool writeLinks, bool weightsCurrent);

// Room the row update works in, width elements each.
struct RowScratch {
    Link* image;     // a row's records with the outputs as Input
    double* outputs; // the outputs in double
    float* before;   // a row's weights before the change
};

// Every weight W(j, k) = UpdateWeight(steps[j], outputs[k], W(j, k)), exactly; with writeInputs also Input =
// outputs[k] and Product = outputs[k] × the weight before the change. With weightsCurrent (gap.weights holds
// the links' weights), the weights are read from gap.weights and the new ones written there too, and every
// record is written whole whatever writeInputs says (the links then must hold or take those Input and Product
// values). Returns true when a new weight is infinite, NaN or -0.
bool UpdateRows(const DenseGap& gap, const double* steps, bool writeInputs, const RowScratch& scratch,
                bool weightsCurrent);

namespace detail {
void SumRowsPortable(const DenseGap& gap, float* sums, bool writeLinks, bool weightsCurrent);
void SumRowsAvx2(const DenseGap& gap, float* sums, bool writeLinks, bool weightsCurrent);
void SumRowsAvx512(const DenseGap& gap, float* sums, bool writeLinks, bool weightsCurrent);
bool UpdateRowsPortable(const DenseGap& gap, const double* steps, bool writeInputs, const RowScratch& scratch,
                        bool weightsCurrent);
bool UpdateRowsAvx2(const DenseGap& gap, const double* steps, bool writeInputs, const RowScratch& scratch,
                    bool weightsCurrent);
bool UpdateRowsAvx512(const DenseGap& gap, const double* steps, bool writeInputs, const RowScratch& scratch,
                      bool weightsCurrent);
} // namespace detail

} // namespace neural
