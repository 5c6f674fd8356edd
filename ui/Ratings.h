#pragma once

// Lowest and highest position of a rating slider.
inline constexpr int kSliderMin = 0;
inline constexpr int kSliderMax = 100;

// A slider position p as a rating: the 32-bit float nearest to p / 100.
float SliderToRating(int position);
// A rating as a slider position: r * 100 rounded to the nearest whole number, halves up, clamped to
// 0..100 (NaN gives 0). Every rating made by SliderToRating(p) gives p back.
int RatingToSlider(float rating);
