#include "ui/Ratings.h"
#include <cmath>

float SliderToRating(int position) { return static_cast<float>(position * 0.01); }

int RatingToSlider(float rating) {
    const double scaled = std::floor(static_cast<double>(rating) * 100.0 + 0.5);
    if (!(scaled > kSliderMin)) {
        return kSliderMin;
    }
    if (scaled > kSliderMax) {
        return kSliderMax;
    }
    return static_cast<int>(scaled);
}
