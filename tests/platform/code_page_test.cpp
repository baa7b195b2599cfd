#include "platform/code_page.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace tokeiro {
namespace {

struct CodePageCase {
  const char* utf8;
  const char* bytes;
};

// Characters the strict SHIFT_JIS table lacks or maps elsewhere are among them.
constexpr CodePageCase kRoundTrips[] = {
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

TEST(CodePage, ConvertsBothWays) {
  for (const CodePageCase& c : kRoundTrips) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(ToCodePage(c.utf8), c.bytes);
    EXPECT_EQ(FromCodePage(c.bytes), c.utf8);
  }
}

TEST(CodePage, EscapesBytesThatAreNoCharacterAndGivesThemBack) {
  // 80, A0 and FD-FF start no character; 85 40 is an unassigned pair; 81 before
  // a blank and 82 at the end are lead bytes without a trail.
  const std::string bytes = "\x80\xA0\xFD\xFE\xFF|\x85\x40|\x81 |\x82";
  const std::string text = FromCodePage(bytes);
  EXPECT_EQ(text,
            "\xEF\x9E\x80\xEF\x9E\xA0\xEF\x9F\xBD\xEF\x9F\xBE\xEF\x9F\xBF|\xEF\x9E\x85\xEF\x9D\x80|"
            "\xEF\x9E\x81 |\xEF\x9E\x82");
  EXPECT_EQ(ToCodePage(text), bytes);
}

TEST(CodePage, WritesAQuestionMarkForWhatItLacks) {
  EXPECT_EQ(ToCodePage("a\xF0\x9F\x98\x80"
                       "b"),
            "a?b");  // an emoji
  EXPECT_EQ(ToCodePage("a\xFF"
                       "b"),
            "a?b");                          // no UTF-8 at all
  EXPECT_EQ(ToCodePage("a\xE2\x82"), "a?");  // cut short
}

TEST(CodePage, LongTextsConvertWhole) {
  std::string utf8;
  std::string bytes;
  for (int i = 0; i < 5000; ++i) {
    utf8 += "あa";
    bytes +=
        "\x82\xA0"
        "a";
  }
  EXPECT_EQ(ToCodePage(utf8), bytes);
  EXPECT_EQ(FromCodePage(bytes), utf8);
}

// The converters are kept from one conversion to the next: what one leaves
// when it stops at a byte it cannot convert must not reach the next.
TEST(CodePage, AConversionThatStopsHalfWayLeavesNothingForTheNext) {
  const char* const kToCodePageStops[] = {"a\xE2\x82", "\xF0\x9F\x98\x80", "\xFF", "\xEF\x9E\x80\xE3"};
  const char* const kFromCodePageStops[] = {"\x82", "\x85\x40", "\x81 ", "\x80", "\x83"};
  for (const char* stop : kToCodePageStops) {
    for (const CodePageCase& c : kRoundTrips) {
      SCOPED_TRACE(std::string("after ToCodePage of a text that stops: ") + c.utf8);
      ToCodePage(stop);
      EXPECT_EQ(ToCodePage(c.utf8), c.bytes);
      EXPECT_EQ(FromCodePage(c.bytes), c.utf8);
    }
  }
  for (const char* stop : kFromCodePageStops) {
    for (const CodePageCase& c : kRoundTrips) {
      SCOPED_TRACE(std::string("after FromCodePage of bytes that stop: ") + c.utf8);
      FromCodePage(stop);
      EXPECT_EQ(FromCodePage(c.bytes), c.utf8);
      EXPECT_EQ(ToCodePage(c.utf8), c.bytes);
    }
  }
}

// An iconv converter must not serve two threads at once; a store used from a
// second thread converts beside the first.
TEST(CodePage, ThreadsConvertAtTheSameTime) {
  constexpr int kThreads = 4;
  constexpr int kRounds = 2000;
  std::vector<std::string> utf8(kThreads);
  std::vector<std::string> bytes(kThreads);
  for (int t = 0; t < kThreads; ++t) {
    for (int i = 0; i <= t; ++i) {
      utf8[t] += kRoundTrips[(t + i) % std::size(kRoundTrips)].utf8;
      bytes[t] += kRoundTrips[(t + i) % std::size(kRoundTrips)].bytes;
    }
    utf8[t] += "\xEF\x9E\x80";  // an escaped byte 80
    bytes[t] += "\x80";
  }
  std::vector<int> wrong(kThreads, 0);
  std::vector<std::thread> threads;
  threads.reserve(kThreads);
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kRounds; ++i) {
        if (ToCodePage(utf8[t]) != bytes[t] || FromCodePage(bytes[t]) != utf8[t]) ++wrong[t];
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(wrong[t], 0) << "thread " << t;
}

TEST(CodePage, MeasuresCharacters) {
  const std::string bytes = "a\x83\x5B\xB1\x81 \x82";
  EXPECT_EQ(CodePageCharLength(bytes, 0), 1u);  // a
  EXPECT_EQ(CodePageCharLength(bytes, 1), 2u);  // ゼ, whose trail byte is "["
  EXPECT_EQ(CodePageCharLength(bytes, 3), 1u);  // ｱ
  EXPECT_EQ(CodePageCharLength(bytes, 4), 1u);  // a lead byte before a blank
  EXPECT_EQ(CodePageCharLength(bytes, 6), 1u);  // a lead byte at the end
}

}  // namespace
}  // namespace tokeiro
