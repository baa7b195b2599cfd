// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace tokeiro {

// The usual decimal form of a single-precision value: at most seven
// significant digits, no trailing zeros, "0" before a bare fraction.
// Never an exponent: 12345678 gives "12345680". Exact halves of the binary
// value round away from zero; -0 gives "0".
std::string PlainDecimal(float value);

// Fixed decimals, rounded at the last allowed decimal: "0.0##" is (1, 3), "0.00#" is (2, 3).
// The value is first taken as a decimal of 15 significant digits, and exact
// halves of that decimal round away from zero: 1.0005 gives "1.001" although
// the nearest double lies below the half. A value that rounds to zero has no "-".
std::string FormatDecimals(double value, int minDecimals, int maxDecimals);
// The same for a single-precision value, taken as the seven-digit decimal that
// PlainDecimal shows: 1.0005f gives "1.001" as well.
std::string FormatDecimals(float value, int minDecimals, int maxDecimals);

}  // namespace tokeiro
