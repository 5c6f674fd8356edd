#pragma once
#include <string>

// A number with `decimals` decimals and a decimal comma ("0,092"), as French texts write it, whatever
// the C locale.
std::string FrenchDecimal(double value, int decimals);
