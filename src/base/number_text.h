// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tokeiro {

// What "holds a number" means for every setting read as a number: optional
// blanks around it, an optional sign, digits with at most one decimal point,
// an optional exponent; nothing else.
std::optional<double> ParseNumber(std::string_view text);

// The number as plain decimal text: no leading zeros, no trailing zeros after
// the point, "0" before a bare fraction, "-" for negatives ("0123" -> "123").
std::string NumberText(double value);

// Round to the nearest whole number, halves to the even neighbour.
double RoundHalfEven(double value);

}  // namespace tokeiro
