#include "ui/Ratings.h"
#include "learning/Fractions.h"
#include <cmath>

float SliderToRating(int position) {
    return Hundredths(position);
}

int RatingToSlider(float rating) {
    // r × 100 is exact in double for every float r, and so is adding one half: floor gives halves up.
    const double scaled = std::floor(static_cast<double>(rating) * 100.0 + 0.5);
    if (!(scaled > kSliderMin)) {
        return kSliderMin;
    }
    if (scaled > kSliderMax) {
        return kSliderMax;
    }
    return static_cast<int>(scaled);
}
