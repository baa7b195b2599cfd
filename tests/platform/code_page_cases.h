// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tokeiro developers
#pragma once

#include <cstddef>

// Texts with their code page 932 bytes, which both builds' conversions must
// give alike: glibc's table on Linux, the system's under Wine.
namespace tokeiro::testing {

struct CodePageCase {
  const char* utf8;
  const char* bytes;
};

// Characters the strict SHIFT_JIS table lacks or maps elsewhere are among them.
constexpr CodePageCase kCodePageRoundTrips[] = {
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

// 80, A0 and FD-FF start no character; 85 40 is an unassigned pair; 81 before
// a blank and 82 at the end are lead bytes without a trail. Each such byte b
// reads as U+F700 + b.
constexpr CodePageCase kUndecodableBytes = {
    "\xEF\x9E\x80\xEF\x9E\xA0\xEF\x9F\xBD\xEF\x9F\xBE\xEF\x9F\xBF|\xEF\x9E\x85\xEF\x9D\x80|"
    "\xEF\x9E\x81 |\xEF\x9E\x82",
    "\x80\xA0\xFD\xFE\xFF|\x85\x40|\x81 |\x82"};

// Where the characters of kMeasuredText start, and how many bytes each takes.
constexpr char kMeasuredText[] = "a\x83\x5B\xB1\x81 \x82";
struct CharLengthCase {
  std::size_t pos;
  std::size_t length;
};
constexpr CharLengthCase kCharLengths[] = {
    {0, 1},  // a
    {1, 2},  // ゼ, whose trail byte is "["
    {3, 1},  // ｱ
    {4, 1},  // a lead byte before a blank
    {6, 1},  // a lead byte at the end
};

}  // namespace tokeiro::testing
