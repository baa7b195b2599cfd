// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#include "base/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "base/trim_blanks.h"

namespace tokeiro {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Accepts [sign] digits [. digits] [e [sign] digits] with at least one digit in the mantissa.
bool HasNumberShape(std::string_view s) {
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  std::size_t mantissaDigits = 0;
  while (i < s.size() && IsDigit(s[i])) ++i, ++mantissaDigits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && IsDigit(s[i])) ++i, ++mantissaDigits;
  }
  if (mantissaDigits == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t exponentDigits = 0;
    while (i < s.size() && IsDigit(s[i])) ++i, ++exponentDigits;
    if (exponentDigits == 0) return false;
  }
  return i == s.size();
}

// The power of ten of the leading nonzero digit of an unsigned number of that
// shape (5 for "123456", -3 for "0.00123"), saturated far beyond double's range.
long DecimalMagnitude(std::string_view s) {
  constexpr long kFar = 100000;
  long magnitude = 0;
  bool seenNonzero = false;
  bool inFraction = false;
  std::size_t i = 0;
  for (; i < s.size() && (IsDigit(s[i]) || s[i] == '.'); ++i) {
    if (s[i] == '.') {
      inFraction = true;
    } else if (!seenNonzero && s[i] != '0') {
      seenNonzero = true;
      if (inFraction) --magnitude;
    } else if (seenNonzero && !inFraction) {
      if (magnitude < kFar) ++magnitude;
    } else if (!seenNonzero && inFraction) {
      if (magnitude > -kFar) --magnitude;
    }
  }
  if (!seenNonzero) return -kFar;  // zero never overflows
  if (i < s.size()) {              // the exponent
    ++i;
    const bool negativeExponent = s[i] == '-';
    if (s[i] == '+' || s[i] == '-') ++i;
    long exponent = 0;
    for (; i < s.size(); ++i) exponent = std::min(exponent * 10 + (s[i] - '0'), kFar);
    magnitude += negativeExponent ? -exponent : exponent;
  }
  return magnitude;
}

std::string StripTrailingZeros(std::string text) {
  if (text.find('.') == std::string::npos) return text;
  while (text.back() == '0') text.pop_back();
  if (text.back() == '.') text.pop_back();
  return text;
}

}  // namespace

std::optional<double> ParseNumber(std::string_view text) {
  std::string_view s = TrimBlanks(text);
  if (!HasNumberShape(s)) return std::nullopt;
  bool negative = false;
  if (s.front() == '+' || s.front() == '-') {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  double value = 0;
  const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (end != s.data() + s.size()) return std::nullopt;
  if (error == std::errc::result_out_of_range) {
    // from_chars leaves `value` untouched then, so the text must tell which way
    // it went: underflow reads as 0; overflow is no usable number.
    if (DecimalMagnitude(s) >= 0) return std::nullopt;
    value = 0;
  } else if (error != std::errc()) {
    return std::nullopt;
  }
  return negative ? -value : value;
}

std::string NumberText(double value) {
  if (!std::isfinite(value)) return "0";
  if (value == 0) return "0";
  char buffer[512];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
  std::string text(buffer, result.ec == std::errc() ? result.ptr : buffer);
  if (text.find('e') != std::string::npos) {
    // Write large and tiny numbers out in full rather than with an exponent,
    // with the same 15 significant digits: the shortest form of the rounded value.
    double rounded = value;
    std::from_chars(text.data(), text.data() + text.size(), rounded);
    result = std::to_chars(buffer, buffer + sizeof buffer, rounded, std::chars_format::fixed);
    text.assign(buffer, result.ec == std::errc() ? result.ptr : buffer);
  }
  return StripTrailingZeros(text);
}

// Not std::nearbyint: that follows whatever rounding mode the floating-point
// environment is in.
double RoundHalfEven(double value) {
  const double lower = std::floor(value);
  const double fraction = value - lower;
  if (fraction < 0.5) return lower;
  if (fraction > 0.5) return lower + 1;
  return std::fmod(lower, 2.0) == 0 ? lower : lower + 1;
}

}  // namespace tokeiro
