// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#include "platform/code_page.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/code_page_cases.h"

namespace tokeiro {
namespace {

using testing::CodePageCase;
using testing::kCodePageRoundTrips;
using testing::kUndecodableBytes;

TEST(CodePage, ConvertsBothWays) {
  for (const CodePageCase& c : kCodePageRoundTrips) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(ToCodePage(c.utf8), c.bytes);
    EXPECT_EQ(FromCodePage(c.bytes), c.utf8);
  }
}

TEST(CodePage, EscapesBytesThatAreNoCharacterAndGivesThemBack) {
  const std::string text = FromCodePage(kUndecodableBytes.bytes);
  EXPECT_EQ(text, kUndecodableBytes.utf8);
  EXPECT_EQ(ToCodePage(text), kUndecodableBytes.bytes);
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
    for (const CodePageCase& c : kCodePageRoundTrips) {
      SCOPED_TRACE(std::string("after ToCodePage of a text that stops: ") + c.utf8);
      ToCodePage(stop);
      EXPECT_EQ(ToCodePage(c.utf8), c.bytes);
      EXPECT_EQ(FromCodePage(c.bytes), c.utf8);
    }
  }
  for (const char* stop : kFromCodePageStops) {
    for (const CodePageCase& c : kCodePageRoundTrips) {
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
      utf8[t] += kCodePageRoundTrips[(t + i) % std::size(kCodePageRoundTrips)].utf8;
      bytes[t] += kCodePageRoundTrips[(t + i) % std::size(kCodePageRoundTrips)].bytes;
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
  for (const testing::CharLengthCase& c : testing::kCharLengths) {
    EXPECT_EQ(CodePageCharLength(testing::kMeasuredText, c.pos), c.length) << "at " << c.pos;
  }
}

}  // namespace
}  // namespace tokeiro
