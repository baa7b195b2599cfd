// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tokeiro {

// The bytes of an INI file in the settings files' code page, read and edited
// by the rules of GetPrivateProfileStringA / WritePrivateProfileStringA. The
// text is decoded before it is parsed, so that a trail byte that looks like
// "[", "]", "\" or a letter is never taken for one.
//
// Reading: section and key names match without regard to ASCII letter case; a
// section is "[" name "]" (text after the last "]" is ignored), and only the
// first section of a name counts; a key line is name "=" value, both without
// the blanks around them, and the first of two equal keys wins; a value in
// matching double or single quotes reads without them. Lines starting with ";"
// and lines without "=" are no keys.
//
// Writing: an existing key's line becomes key "=" value in place, the key as
// the file spells it, its line ending kept; a missing key goes after the last
// line of its section that is not blank; a missing section goes at the end.
// Added lines end in CR LF. Every other line keeps its bytes.
class ProfileText {
 public:
  // The longest value a read returns: GetPrivateProfileStringA with a
  // 1024-byte buffer copies at most 1023 bytes and a NUL.
  static constexpr std::size_t kMaxValueBytes = 1023;

  ProfileText() = default;
  explicit ProfileText(std::string_view bytes);

  // UTF-8 in and out. Empty when the section or key is missing or the value
  // is empty. A value longer than kMaxValueBytes in the code page gives its
  // first whole characters that fit; a NUL ends it.
  std::string Read(std::string_view section, std::string_view key) const;

  // Leaves the text as it is when the key already reads back as `value`
  // without the length limit. A value with blanks or a quotation mark at an
  // edge, or a CR at its end, is written in double quotes, so that it reads
  // back unchanged.
  void Write(std::string_view section, std::string_view key, std::string_view value);

  std::string Bytes() const;

 private:
  enum class Kind { kOther, kSection, kKey };
  struct Line {
    std::string content;  // code page bytes without the line ending
    std::string ending;   // "\r\n", "\n" or "" (the last line only)
    Kind kind = Kind::kOther;
    std::string name;     // UTF-8: the section's or the key's name
    std::string value;    // UTF-8: the key's value, quotes removed
    std::string rawName;  // code page bytes of the key's name as the file spells it
  };

  static Line Parse(std::string content, std::string ending);
  // Index of the first header line of `section`, or lines_.size().
  std::size_t FindSection(std::string_view section) const;
  // Index of the first line after the section that starts at `header`.
  std::size_t SectionEnd(std::size_t header) const;
  std::size_t FindKey(std::size_t header, std::string_view key) const;
  void Insert(std::size_t at, std::string content);

  std::vector<Line> lines_;
};

}  // namespace tokeiro
