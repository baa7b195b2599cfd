// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tokeiro {

// Text of the settings files: UTF-8 in memory, the files' code page on disk
// (code page 932, Shift_JIS with the Windows extensions, wherever the system's
// own ANSI code page is not used). Any thread may convert at any time.

// A character the code page lacks becomes "?", as the ANSI functions write it.
// U+F700 + b (a byte that FromCodePage could not decode) becomes the byte b again.
std::string ToCodePage(std::string_view utf8);

// Never fails: a byte that starts no character of the code page, or a pair of
// lead and trail bytes the code page leaves unassigned, comes out as U+F700 + b
// for each byte b, so that ToCodePage gives the same bytes back. Code page 932
// assigns nothing to U+F700..U+F7FF, so no real character is taken for one.
std::string FromCodePage(std::string_view bytes);

// The length in bytes (1 or 2) of the character that starts at bytes[pos], for
// cutting a text without splitting a character: a lead byte followed by a byte
// of the trail range counts as one character, assigned or not. pos < size.
std::size_t CodePageCharLength(std::string_view bytes, std::size_t pos);

}  // namespace tokeiro
