// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#include "sync/log_number_format.h"

#include <charconv>
#include <cmath>
#include <string>

namespace tokeiro {
namespace {

// value = (negative ? -1 : 1) * 0.digits * 10^pointPos; no digits means zero.
struct Decimal {
  bool negative = false;
  std::string digits;
  int pointPos = 0;
};

Decimal ToDecimal(double value, int significantDigits) {
  char buffer[160];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific,
                                    significantDigits - 1);
  const std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
  Decimal d;
  std::size_t i = 0;
  if (text[i] == '-') {
    d.negative = true;
    ++i;
  }
  for (; i < text.size() && text[i] != 'e'; ++i) {
    if (text[i] != '.') d.digits += text[i];
  }
  int exponent = 0;
  std::from_chars(text.data() + i + 1 + (text[i + 1] == '+'), text.data() + text.size(), exponent);
  d.pointPos = exponent + 1;
  return d;
}

void StripTrailingZeros(Decimal& d) {
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
  if (d.digits.empty()) d = Decimal{};
}

// Keeps the first `keep` digits; the next digit decides, 5 and above rounding away from zero.
void RoundAt(Decimal& d, int keep) {
  if (keep >= static_cast<int>(d.digits.size())) {
    StripTrailingZeros(d);
    return;
  }
  if (keep < 0) {
    d = Decimal{};
    return;
  }
  const bool up = d.digits[static_cast<std::size_t>(keep)] >= '5';
  d.digits.resize(static_cast<std::size_t>(keep));
  if (up) {
    std::size_t i = d.digits.size();
    while (i > 0 && d.digits[i - 1] == '9') d.digits[--i] = '0';
    if (i == 0) {
      d.digits.insert(d.digits.begin(), '1');
      ++d.pointPos;
    } else {
      ++d.digits[i - 1];
    }
  }
  StripTrailingZeros(d);
}

std::string Render(const Decimal& d, int minDecimals) {
  std::string whole;
  std::string fraction;
  if (d.pointPos <= 0) {
    whole = "0";
    fraction = std::string(static_cast<std::size_t>(-d.pointPos), '0') + d.digits;
  } else if (d.pointPos >= static_cast<int>(d.digits.size())) {
    whole = d.digits + std::string(static_cast<std::size_t>(d.pointPos) - d.digits.size(), '0');
  } else {
    whole = d.digits.substr(0, static_cast<std::size_t>(d.pointPos));
    fraction = d.digits.substr(static_cast<std::size_t>(d.pointPos));
  }
  if (d.digits.empty()) whole = '0';  // a char: GCC 12 warns falsely (-Wrestrict) on = "0"
  if (static_cast<int>(fraction.size()) < minDecimals)
    fraction.resize(static_cast<std::size_t>(minDecimals), '0');
  std::string text = d.negative && !d.digits.empty() ? "-" : "";
  text += whole;
  if (!fraction.empty()) text += "." + fraction;
  return text;
}

std::string NonFinite(double value) {
  if (std::isnan(value)) return "NaN";
  return value < 0 ? "-Infinity" : "Infinity";
}

// A finite float as seven significant digits, the exact binary value rounded half away from zero.
Decimal SingleDecimal(float value) {
  if (value == 0) return Decimal{};
  // 112 digits hold the exact expansion of every float, subnormals included.
  Decimal d = ToDecimal(value, 112);
  RoundAt(d, 7);
  return d;
}

std::string FixedDecimals(Decimal d, int minDecimals, int maxDecimals) {
  RoundAt(d, d.pointPos + maxDecimals);
  return Render(d, minDecimals);
}

}  // namespace

std::string PlainDecimal(float value) {
  if (!std::isfinite(value)) return NonFinite(value);
  return Render(SingleDecimal(value), 0);
}

std::string FormatDecimals(double value, int minDecimals, int maxDecimals) {
  if (!std::isfinite(value)) return NonFinite(value);
  return FixedDecimals(value == 0 ? Decimal{} : ToDecimal(value, 15), minDecimals, maxDecimals);
}

std::string FormatDecimals(float value, int minDecimals, int maxDecimals) {
  if (!std::isfinite(value)) return NonFinite(value);
  return FixedDecimals(SingleDecimal(value), minDecimals, maxDecimals);
}

}  // namespace tokeiro
