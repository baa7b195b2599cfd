// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#include "base/number_text.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <optional>
#include <string>

namespace tokeiro {
namespace {

struct NumberCase {
  const char* text;
  std::optional<double> number;  // what ParseNumber gives
  const char* numberText;        // NumberText of it; not checked when null
};

const NumberCase kNumberCases[] = {
    // plain digits, leading zeros
    {"0", 0, "0"},
    {"123", 123, "123"},
    {"0123", 123, "123"},
    {"000", 0, "0"},
    // blanks around the number, and only around it
    {" 12", 12, "12"},
    {"12 ", 12, "12"},
    {"\t 12 \t", 12, "12"},
    {"1 2", std::nullopt, nullptr},
    {"- 5", std::nullopt, nullptr},
    // the sign
    {"+5", 5, "5"},
    {"-5", -5, "-5"},
    {"-0", 0, "0"},
    {"+-5", std::nullopt, nullptr},
    {"5-", std::nullopt, nullptr},
    {"-", std::nullopt, nullptr},
    // one decimal point
    {"1.50", 1.5, "1.5"},
    {"1.", 1, "1"},
    {".5", 0.5, "0.5"},
    {"-.25", -0.25, "-0.25"},
    {"1.2.3", std::nullopt, nullptr},
    {".", std::nullopt, nullptr},
    {"1,5", std::nullopt, nullptr},
    // the exponent
    {"1e3", 1000, "1000"},
    {"1E+3", 1000, "1000"},
    {"25e-1", 2.5, "2.5"},
    {"1e-7", 1e-7, "0.0000001"},
    {"1e20", 1e20, "100000000000000000000"},
    {"1e", std::nullopt, nullptr},
    {"1e+", std::nullopt, nullptr},
    {"e3", std::nullopt, nullptr},
    {"1e3.5", std::nullopt, nullptr},
    // beyond double: too large is no number, too small is 0
    {"1e999", std::nullopt, nullptr},
    {"-1e999", std::nullopt, nullptr},
    {"0.0001e309", 1e305, nullptr},
    {"1e-999", 0, "0"},
    {"0e999", 0, "0"},
    {"0.0000000001e-315", 0, "0"},
    // letters and other texts
    {"abc", std::nullopt, nullptr},
    {"12abc", std::nullopt, nullptr},
    {"0x10", std::nullopt, nullptr},
    {"inf", std::nullopt, nullptr},
    {"nan", std::nullopt, nullptr},
    {"１２", std::nullopt, nullptr},  // full-width digits
    {"", std::nullopt, nullptr},
    {"   ", std::nullopt, nullptr},
};

TEST(NumberText, ParsesOnlyNumberShapes) {
  for (const NumberCase& c : kNumberCases) {
    SCOPED_TRACE(std::string("\"") + c.text + "\"");
    const std::optional<double> number = ParseNumber(c.text);
    ASSERT_EQ(number.has_value(), c.number.has_value());
    if (!number) continue;
    EXPECT_DOUBLE_EQ(*number, *c.number);
    if (c.numberText != nullptr) {
      EXPECT_EQ(NumberText(*number), c.numberText);
    }
  }
}

TEST(NumberText, WritesFifteenSignificantDigitsWithoutAnExponent) {
  EXPECT_EQ(NumberText(0.1 + 0.2), "0.3");
  EXPECT_EQ(NumberText(3e-5 * (1 + 4e-16)), "0.00003");  // tiny numbers round like the others
  EXPECT_EQ(NumberText(1e16 / 3), "3333333333333330");
  EXPECT_EQ(NumberText(-1234.5), "-1234.5");
  EXPECT_EQ(NumberText(30000 + 1), "30001");
}

TEST(NumberText, RoundsHalvesToTheEvenNeighbour) {
  struct Case {
    double value, rounded;
  };
  const Case cases[] = {{12.5, 12},    {13.5, 14}, {-2.5, -2},  {-3.5, -4},
                        {0.5, 0},      {1.5, 2},   {2.4999, 2}, {2.5001, 3},
                        {-0.4, 0},     {7, 7},     {-7, -7},    {4503599627370495.5, 4503599627370496},
                        {1e300, 1e300}};
  for (const int mode : {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
    std::fesetround(mode);  // the result must not follow the rounding mode
    for (const Case& c : cases) EXPECT_EQ(RoundHalfEven(c.value), c.rounded) << c.value << " mode " << mode;
  }
  std::fesetround(FE_TONEAREST);
}

}  // namespace
}  // namespace tokeiro
