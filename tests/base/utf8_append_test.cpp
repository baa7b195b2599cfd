// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tokeiro developers
#include "base/utf8_append.h"

#include <gtest/gtest.h>

#include <string>

namespace tokeiro {
namespace {

struct Utf8Case {
  char32_t codePoint;
  const char* bytes;
};

// The first and last code point of each length, and the private-use escapes
// the code-page texts write for a byte that is no character.
const Utf8Case kUtf8Cases[] = {
    {0x00, ""},  // NUL: one byte, checked below
    {0x41, "A"},
    {0x7F, "\x7F"},
    {0x80, "\xC2\x80"},
    {0xA5, "\xC2\xA5"},
    {0x7FF, "\xDF\xBF"},
    {0x800, "\xE0\xA0\x80"},
    {0x6642, "\xE6\x99\x82"},  // 時
    {0xF700, "\xEF\x9C\x80"},
    {0xF7FF, "\xEF\x9F\xBF"},
    {0xFFFF, "\xEF\xBF\xBF"},
    {0x10000, "\xF0\x90\x80\x80"},
    {0x20B9F, "\xF0\xA0\xAE\x9F"},  // 𠮟, outside the BMP
    {0x10FFFF, "\xF4\x8F\xBF\xBF"},
};

TEST(AppendUtf8, EachLengthFromItsFirstToItsLastCodePoint) {
  for (const Utf8Case& c : kUtf8Cases) {
    SCOPED_TRACE(static_cast<unsigned>(c.codePoint));
    std::string out = "x";
    AppendUtf8(out, c.codePoint);
    const std::string expected = c.codePoint == 0 ? std::string("x\0", 2) : "x" + std::string(c.bytes);
    EXPECT_EQ(out, expected);
  }
}

}  // namespace
}  // namespace tokeiro
