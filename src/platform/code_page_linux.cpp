// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
// Code page 932 through glibc's iconv. The converter is "CP932" (the one that
// also answers to WINDOWS-31J): "SHIFT_JIS" is a stricter table that rejects
// ～ and － and reads 0x5C as the yen sign.
#include <iconv.h>

#include <cerrno>
#include <cstdint>

#include "base/utf8_append.h"
#include "platform/code_page.h"

namespace tokeiro {
namespace {

constexpr char32_t kEscapeBase = 0xF700;  // U+F700 + byte: a byte that is no character

bool IsLeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
bool IsTrailByte(unsigned char b) { return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC); }

// The escape U+F700..U+F7FF at text[pos] in UTF-8 (EF 9C 80 .. EF 9F BF), or -1.
int EscapedByteAt(std::string_view text, std::size_t pos) {
  if (pos + 3 > text.size()) return -1;
  const auto b0 = static_cast<unsigned char>(text[pos]);
  const auto b1 = static_cast<unsigned char>(text[pos + 1]);
  const auto b2 = static_cast<unsigned char>(text[pos + 2]);
  if (b0 != 0xEF || b1 < 0x9C || b1 > 0x9F || (b2 & 0xC0) != 0x80) return -1;
  return ((b1 & 0x03) << 6) | (b2 & 0x3F);
}

// Length of the UTF-8 sequence that text[pos] starts, or of what stands for
// one there: a lead byte with the continuation bytes that follow it.
std::size_t Utf8Length(std::string_view text, std::size_t pos) {
  const auto b = static_cast<unsigned char>(text[pos]);
  std::size_t n = 1;
  if (b >= 0xF0) {
    n = 4;
  } else if (b >= 0xE0) {
    n = 3;
  } else if (b >= 0xC0) {
    n = 2;
  }
  std::size_t length = 1;
  while (length < n && pos + length < text.size() &&
         (static_cast<unsigned char>(text[pos + length]) & 0xC0) == 0x80) {
    ++length;
  }
  return length;
}

class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (ok()) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  bool ok() const { return reinterpret_cast<std::intptr_t>(cd_) != -1; }  // iconv_open's (iconv_t)-1

  // Back to the initial state, whatever an earlier conversion left.
  void Reset() {
    if (ok()) iconv(cd_, nullptr, nullptr, nullptr, nullptr);
  }

  // Converts as much of `in` as it can into `out`; returns false with `in`
  // left at the first byte it could not convert (errno EILSEQ or EINVAL).
  bool Convert(std::string_view& in, std::string& out) {
    char* src = const_cast<char*>(in.data());
    std::size_t srcLeft = in.size();
    for (;;) {
      char buffer[1024];
      char* dst = buffer;
      std::size_t dstLeft = sizeof buffer;
      const std::size_t r = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
      const int error = r == static_cast<std::size_t>(-1) ? errno : 0;
      out.append(buffer, dst);
      if (error == E2BIG) continue;
      if (error == 0) {
        // Finish every conversion: a stateful converter may still hold a character.
        dst = buffer;
        dstLeft = sizeof buffer;
        iconv(cd_, nullptr, nullptr, &dst, &dstLeft);
        out.append(buffer, dst);
      } else {
        Reset();
      }
      in = std::string_view(src, srcLeft);
      return error == 0;
    }
  }

 private:
  iconv_t cd_;
};

// Opening a converter costs more than converting a line, so each direction's
// is opened once and kept. An iconv_t has state and must not be used by two
// threads at once: every thread gets a pair of its own, closed when it ends,
// and every conversion starts from the initial state, so that one left
// half-way (an exception while appending) cannot change the next.
Converter& FromCodePageConverter() {
  thread_local Converter converter("UTF-8", "CP932");
  converter.Reset();
  return converter;
}

Converter& ToCodePageConverter() {
  thread_local Converter converter("CP932", "UTF-8");
  converter.Reset();
  return converter;
}

}  // namespace

std::size_t CodePageCharLength(std::string_view bytes, std::size_t pos) {
  if (pos + 1 < bytes.size() && IsLeadByte(static_cast<unsigned char>(bytes[pos])) &&
      IsTrailByte(static_cast<unsigned char>(bytes[pos + 1]))) {
    return 2;
  }
  return 1;
}

std::string FromCodePage(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() * 3 / 2);
  Converter& converter = FromCodePageConverter();
  while (!bytes.empty()) {
    if (!converter.ok()) {
      // No table at all: ASCII stands for itself, every other byte is escaped.
      const auto b = static_cast<unsigned char>(bytes[0]);
      AppendUtf8(out, b < 0x80 ? b : kEscapeBase + b);
      bytes.remove_prefix(1);
      continue;
    }
    if (converter.Convert(bytes, out)) break;
    // `bytes` starts with what the table does not know: escape that one character.
    const std::size_t n = CodePageCharLength(bytes, 0);
    for (std::size_t i = 0; i < n; ++i) AppendUtf8(out, kEscapeBase + static_cast<unsigned char>(bytes[i]));
    bytes.remove_prefix(n);
  }
  return out;
}

std::string ToCodePage(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  Converter& converter = ToCodePageConverter();
  // Convert the runs between escapes; an escape is its byte, whatever the table says.
  std::size_t runStart = 0;
  for (std::size_t pos = 0; pos <= utf8.size();) {
    const int escaped = pos < utf8.size() ? EscapedByteAt(utf8, pos) : -1;
    if (pos < utf8.size() && escaped < 0) {
      ++pos;
      continue;
    }
    std::string_view run = utf8.substr(runStart, pos - runStart);
    while (!run.empty()) {
      if (converter.ok() && converter.Convert(run, out)) break;
      const bool ascii = static_cast<unsigned char>(run[0]) < 0x80;
      out += ascii ? run[0] : '?';
      run.remove_prefix(ascii ? 1 : Utf8Length(run, 0));
    }
    if (pos == utf8.size()) break;
    out += static_cast<char>(escaped);
    pos += 3;
    runStart = pos;
  }
  return out;
}

}  // namespace tokeiro
