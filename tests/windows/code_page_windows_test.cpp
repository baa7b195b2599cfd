// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
// The code page conversions of the Windows build, on the system's own tables.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "platform/code_page.h"
#include "platform/code_page_cases.h"

namespace tokeiro {
namespace {

// Everything else in this build assumes it: the same bytes read alike under
// code page 1252, so nothing else would notice a wrong one.
TEST(WindowsCodePage, TheSystemCodePageIs932) { ASSERT_EQ(::GetACP(), 932u); }

TEST(WindowsCodePage, ConvertsBothWays) {
  for (const testing::CodePageCase& c : testing::kCodePageRoundTrips) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(ToCodePage(c.utf8), c.bytes);
    EXPECT_EQ(FromCodePage(c.bytes), c.utf8);
  }
}

// A read and a write give every byte back, and every character: a pair that
// code page 932 assigns twice (the NEC and IBM rows) may come back as the
// other code of its character, as the profile functions write it themselves.
TEST(WindowsCodePage, EveryByteAndEveryCharacterComesBack) {
  for (int b = 0; b < 256; ++b) {
    const std::string bytes(1, static_cast<char>(b));
    EXPECT_EQ(ToCodePage(FromCodePage(bytes)), bytes) << "byte " << b;
  }
  for (int lead = 0x80; lead < 0x100; ++lead) {
    for (int trail = 0; trail < 0x100; ++trail) {
      const std::string bytes = {static_cast<char>(lead), static_cast<char>(trail)};
      const std::string text = FromCodePage(bytes);
      const std::string back = ToCodePage(text);
      ASSERT_EQ(FromCodePage(back), text) << "bytes " << lead << " " << trail;
      // The other code is the one the character is always written as.
      if (back != bytes) {
        ASSERT_EQ(ToCodePage(FromCodePage(back)), back) << "bytes " << lead << " " << trail;
      }
    }
  }
  EXPECT_EQ(ToCodePage(FromCodePage("\x87\x90")), "\x81\xE0");  // ≒, NEC row 13 and JIS
}

// As on Linux.
TEST(WindowsCodePage, EscapesBytesThatAreNoCharacter) {
  const std::string bytes = testing::kUndecodableBytes.bytes;
  EXPECT_EQ(FromCodePage(bytes), testing::kUndecodableBytes.utf8);
  EXPECT_EQ(ToCodePage(FromCodePage(bytes)), bytes);
}

TEST(WindowsCodePage, WritesAQuestionMarkForWhatItLacks) {
  const std::pair<const char*, const char*> cases[] = {
      {"a\xF0\x9F\x98\x80"
       "b",
       "a?b"},                  // an emoji, beyond the BMP
      {"caf\xC3\xA9", "caf?"},  // é: no best fit to e
      {"\xE7\xAE\x80", "?"},    // 简, simplified Chinese
      {"a\xFF"
       "b",
       "a?b"},              // no UTF-8 at all
      {"a\xE2\x82", "a?"},  // cut short
  };
  for (const auto& [utf8, bytes] : cases) EXPECT_EQ(ToCodePage(utf8), bytes) << utf8;
}

TEST(WindowsCodePage, MeasuresCharacters) {
  for (const testing::CharLengthCase& c : testing::kCharLengths) {
    EXPECT_EQ(CodePageCharLength(testing::kMeasuredText, c.pos), c.length) << "at " << c.pos;
  }
}

}  // namespace
}  // namespace tokeiro
