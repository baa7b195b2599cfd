// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#include "platform/profile_text.h"

#include <utility>

#include "base/trim_blanks.h"
#include "platform/code_page.h"

namespace tokeiro {
namespace {

// Independent of the locale; bytes from 0x80 up pass unchanged, so only ASCII letters compare
// without case.
char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// On decoded text, where every byte below 0x80 is an ASCII character.
bool EqualNames(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  }
  return true;
}

bool IsQuote(char c) { return c == '"' || c == '\''; }

std::string_view StripQuotes(std::string_view value) {
  // Removes one matching pair only. The size check keeps a lone quote from counting as both ends.
  if (value.size() >= 2 && IsQuote(value.front()) && value.back() == value.front()) {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

// open, text, close. Appended piece by piece: GCC 12 at -O3 warns falsely
// (-Wrestrict) on "[" + std::string(text).
std::string Enclosed(char open, std::string_view text, char close) {
  std::string enclosed(1, open);
  enclosed.append(text);
  enclosed += close;
  return enclosed;
}

// What the file holds after "=" so that a read gives `value` back. A CR at the
// end is quoted too: before a line's LF it would turn into a CR LF ending.
std::string QuotedIfNeeded(std::string_view value) {
  // A value that has quotes of its own gets an outer pair: "a" with its quotes is stored as ""a"",
  // and StripQuotes takes off just the outer ones.
  if (!value.empty() && (IsBlank(value.front()) || IsBlank(value.back()) || IsQuote(value.front()) ||
                         IsQuote(value.back()) || value.back() == '\r')) {
    return Enclosed('"', value, '"');
  }
  return std::string(value);
}

// The first whole characters of `value` that fit in kMaxValueBytes code page bytes.
std::string CutToBufferSize(const std::string& value) {
  std::string bytes = ToCodePage(value);
  if (bytes.size() <= ProfileText::kMaxValueBytes) return value;
  std::size_t cut = 0;
  while (cut < bytes.size()) {
    const std::size_t next = cut + CodePageCharLength(bytes, cut);
    // A two-byte character that would straddle the limit is dropped whole, so no lone lead byte is
    // left to decode.
    if (next > ProfileText::kMaxValueBytes) break;
    cut = next;
  }
  bytes.resize(cut);
  return FromCodePage(bytes);
}

}  // namespace

ProfileText::ProfileText(std::string_view bytes) {
  // LF and CR are below the trail-byte range: splitting the bytes is safe.
  while (!bytes.empty()) {
    const std::size_t lf = bytes.find('\n');
    // Only the last line can lack an LF; its empty ending records that, so Bytes gives the file
    // back unchanged.
    if (lf == std::string_view::npos) {
      lines_.push_back(Parse(std::string(bytes), ""));
      break;
    }
    // For "a=1\r\n" lf is 4 and end is 3: the content is "a=1" and the ending both bytes. Each
    // line keeps its own ending, so mixed files stay mixed.
    const std::size_t end = lf > 0 && bytes[lf - 1] == '\r' ? lf - 1 : lf;
    lines_.push_back(Parse(std::string(bytes.substr(0, end)), std::string(bytes.substr(end, lf + 1 - end))));
    bytes.remove_prefix(lf + 1);
  }
}

// Kind, name and value come from the decoded text, while the raw bytes are kept for writing back,
// so an untouched line never goes through a conversion.
ProfileText::Line ProfileText::Parse(std::string content, std::string ending) {
  Line line;
  const std::string decoded = FromCodePage(content);
  const std::string_view text = TrimBlanks(decoded);
  if (!text.empty() && text.front() == '[') {
    // The last bracket closes the name: "[a]b]" is section "a]b". A "[" line without any "]" can
    // still be a key line below.
    const std::size_t close = text.rfind(']');
    if (close != std::string_view::npos) {
      line.kind = Kind::kSection;
      line.name = std::string(text.substr(1, close - 1));
    }
  }
  if (line.kind == Kind::kOther && !text.empty() && text.front() != ';') {
    const std::size_t equals = text.find('=');
    if (equals != std::string_view::npos) {
      line.kind = Kind::kKey;
      line.name = std::string(TrimBlanks(text.substr(0, equals)));
      // Blanks go before quotes, so blanks inside the quotes survive. Only the first "=" splits;
      // later ones belong to the value.
      line.value = std::string(StripQuotes(TrimBlanks(text.substr(equals + 1))));
      // "=" lies below the trail-byte range, so its first byte is the first "=".
      line.rawName = std::string(TrimBlanks(std::string_view(content).substr(0, content.find('='))));
    }
  }
  line.content = std::move(content);
  line.ending = std::move(ending);
  return line;
}

// The first of several sections with the same name wins. A missing one gives lines_.size(),
// whereas FindKey reports a missing key with npos.
std::size_t ProfileText::FindSection(std::string_view section) const {
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    if (lines_[i].kind == Kind::kSection && EqualNames(lines_[i].name, section)) return i;
  }
  return lines_.size();
}

std::size_t ProfileText::SectionEnd(std::size_t header) const {
  std::size_t i = header + 1;
  while (i < lines_.size() && lines_[i].kind != Kind::kSection) ++i;
  return i;
}

std::size_t ProfileText::FindKey(std::size_t header, std::string_view key) const {
  const std::size_t end = SectionEnd(header);
  for (std::size_t i = header + 1; i < end; ++i) {
    if (lines_[i].kind == Kind::kKey && EqualNames(lines_[i].name, key)) return i;
  }
  return std::string::npos;
}

std::string ProfileText::Read(std::string_view section, std::string_view key) const {
  const std::size_t header = FindSection(section);
  if (header == lines_.size()) return {};
  const std::size_t found = FindKey(header, key);
  if (found == std::string::npos) return {};
  const std::string& value = lines_[found].value;
  // The value ends at a NUL, as a C string would; without one, find gives npos and substr takes it
  // all.
  return CutToBufferSize(value.substr(0, value.find('\0')));
}

void ProfileText::Write(std::string_view section, std::string_view key, std::string_view value) {
  const std::string keyLine = ToCodePage(std::string(key) + "=" + QuotedIfNeeded(value));
  const std::size_t header = FindSection(section);
  if (header == lines_.size()) {
    Insert(lines_.size(), ToCodePage(Enclosed('[', section, ']')));
    // lines_.size() is taken anew here: the header just inserted has moved the end by one.
    Insert(lines_.size(), keyLine);
    return;
  }
  const std::size_t found = FindKey(header, key);
  if (found != std::string::npos) {
    Line& line = lines_[found];
    // An equal value leaves the line's bytes alone, with its spacing and quotes.
    if (line.value == value) return;
    // The key keeps the file's own spelling and the line its ending, but blanks around "=" go:
    // "Name = 1" set to 2 becomes "Name=2".
    line = Parse(line.rawName + "=" + ToCodePage(QuotedIfNeeded(value)), std::move(line.ending));
    return;
  }
  std::size_t at = SectionEnd(header);
  while (at > header + 1 && TrimBlanks(lines_[at - 1].content).empty()) --at;
  // The new key goes after the section's last non-blank line, so blank lines before the next
  // header stay there. With a header at 0, a key at 1, a blank at 2 and the next header at 3, it
  // lands at 2.
  Insert(at, keyLine);
}

void ProfileText::Insert(std::size_t at, std::string content) {
  // Without this, a line added after an unterminated last line would run on from it.
  if (at > 0 && lines_[at - 1].ending.empty()) lines_[at - 1].ending = "\r\n";
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), Parse(std::move(content), "\r\n"));
}

std::string ProfileText::Bytes() const {
  std::string bytes;
  // Unchanged lines reproduce the input byte for byte, which lets ProfileFile::Save detect by
  // comparison that nothing needs storing.
  for (const Line& line : lines_) bytes += line.content + line.ending;
  return bytes;
}

}  // namespace tokeiro
