// The code page conversions of the Windows build, on the system's own tables.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "platform/code_page.h"

namespace tokeiro {
namespace {

// Everything else in this build assumes it: the same bytes read alike under
// code page 1252, so nothing else would notice a wrong one.
TEST(WindowsCodePage, TheSystemCodePageIs932) { ASSERT_EQ(::GetACP(), 932u); }

TEST(WindowsCodePage, ConvertsBothWays) {
  struct Case {
    const char* utf8;
    const char* bytes;
  };
  const Case cases[] = {
      {"abc ABC 123", "abc ABC 123"},
      {"\\ ~", "\\ ~"},         // 5C and 7E stay ASCII, no yen sign, no overline
      {"ｱｲｳ", "\xB1\xB2\xB3"},  // half-width katakana
      {"±＋－～", "\x81\x7D\x81\x7B\x81\x7C\x81\x60"},
      {"①髙", "\x87\x40\xFB\xFC"},
      {"サーバポート", "\x83\x54\x81\x5B\x83\x6F\x83\x7C\x81\x5B\x83\x67"},
      {"基本設定", "\x8A\xEE\x96\x7B\x90\xDD\x92\xE8"},
      {"ゼゾソ表", "\x83\x5B\x83\x5D\x83\x5C\x95\x5C"},
      {"", ""},
  };
  for (const Case& c : cases) {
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

// As on Linux: 80, A0 and FD-FF start no character; 85 40 is an unassigned
// pair; 81 before a blank and 82 at the end are lead bytes without a trail.
TEST(WindowsCodePage, EscapesBytesThatAreNoCharacter) {
  const std::string bytes = "\x80\xA0\xFD\xFE\xFF|\x85\x40|\x81 |\x82";
  EXPECT_EQ(FromCodePage(bytes),
            "\xEF\x9E\x80\xEF\x9E\xA0\xEF\x9F\xBD\xEF\x9F\xBE\xEF\x9F\xBF|\xEF\x9E\x85\xEF\x9D\x80|"
            "\xEF\x9E\x81 |\xEF\x9E\x82");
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
  const std::string bytes = "a\x83\x5B\xB1\x81 \x82";
  EXPECT_EQ(CodePageCharLength(bytes, 0), 1u);  // a
  EXPECT_EQ(CodePageCharLength(bytes, 1), 2u);  // ゼ, whose trail byte is "["
  EXPECT_EQ(CodePageCharLength(bytes, 3), 1u);  // ｱ
  EXPECT_EQ(CodePageCharLength(bytes, 4), 1u);  // a lead byte before a blank
  EXPECT_EQ(CodePageCharLength(bytes, 6), 1u);  // a lead byte at the end
}

}  // namespace
}  // namespace tokeiro
