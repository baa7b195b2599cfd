#pragma once

#include <string>

namespace tokeiro {

// The usual decimal form of a single-precision value: at most seven
// significant digits, no trailing zeros, "0" before a bare fraction.
std::string PlainDecimal(float value);

// Fixed decimals, rounded at the last allowed decimal: "0.0##" is (1, 3), "0.00#" is (2, 3).
std::string FormatDecimals(double value, int minDecimals, int maxDecimals);

}  // namespace tokeiro
