// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
// The system's ANSI code page (932 on the Japanese systems the program is made
// for), through the same tables the profile functions use.
#include <windows.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "base/utf8_append.h"
#include "platform/code_page.h"

namespace tokeiro {
namespace {

constexpr char32_t kEscapeBase = 0xF700;  // U+F700 + byte: a byte that is no character
constexpr char32_t kInvalid = 0xFFFFFFFF;

// The code point that text[pos] starts and the bytes it takes; kInvalid for
// what is no UTF-8, which takes its lead byte and the continuation bytes after it.
char32_t DecodeUtf8(std::string_view text, std::size_t pos, std::size_t& length) {
  const auto b = static_cast<unsigned char>(text[pos]);
  std::size_t n = 1;
  char32_t c = b;
  if (b >= 0xF0) {
    n = 4;
    c = b & 0x07;
  } else if (b >= 0xE0) {
    n = 3;
    c = b & 0x0F;
  } else if (b >= 0xC0) {
    n = 2;
    c = b & 0x1F;
  }
  length = 1;
  while (length < n && pos + length < text.size() &&
         (static_cast<unsigned char>(text[pos + length]) & 0xC0) == 0x80) {
    c = (c << 6) | (static_cast<unsigned char>(text[pos + length]) & 0x3F);
    ++length;
  }
  const bool overlong = (n == 2 && c < 0x80) || (n == 3 && c < 0x800) || (n == 4 && c < 0x10000);
  if ((b >= 0x80 && b < 0xC0) || length != n || overlong || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
    return kInvalid;
  }
  return c;
}

std::string Utf8FromWide(std::wstring_view wide) {
  std::string out;
  for (std::size_t i = 0; i < wide.size(); ++i) {
    char32_t c = wide[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < wide.size() && wide[i + 1] >= 0xDC00 && wide[i + 1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (wide[++i] - 0xDC00);
    }
    AppendUtf8(out, c);
  }
  return out;
}

// The code page bytes of one UTF-16 character, or nothing when the code page
// lacks it. No best fit: a look-alike would not read back as the character.
bool AppendAnsi(std::string& out, std::wstring_view wide) {
  char buffer[8];
  BOOL usedDefault = FALSE;
  const int n =
      ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), static_cast<int>(wide.size()), buffer,
                            sizeof buffer, nullptr, &usedDefault);
  if (n <= 0 || usedDefault) return false;
  out.append(buffer, static_cast<std::size_t>(n));
  return true;
}

// One character of the code page as UTF-8; false when the bytes are none. A
// single byte that the table gives a control or a private-use character
// (932: 80 is U+0080) is none either, as in glibc's table.
bool AppendDecoded(std::string& out, std::string_view bytes) {
  wchar_t wide[4];
  const int n = ::MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, bytes.data(),
                                      static_cast<int>(bytes.size()), wide, 4);
  if (n <= 0) return false;
  if (bytes.size() == 1 && n == 1 &&
      ((wide[0] >= 0x80 && wide[0] < 0xA0) || (wide[0] >= 0xE000 && wide[0] < 0xF900))) {
    return false;
  }
  out += Utf8FromWide(std::wstring_view(wide, static_cast<std::size_t>(n)));
  return true;
}

}  // namespace

// The trail ranges are code page 932's; the lead bytes are the system's.
std::size_t CodePageCharLength(std::string_view bytes, std::size_t pos) {
  if (pos + 1 >= bytes.size() || !::IsDBCSLeadByteEx(CP_ACP, static_cast<unsigned char>(bytes[pos])))
    return 1;
  const auto trail = static_cast<unsigned char>(bytes[pos + 1]);
  return (trail >= 0x40 && trail <= 0x7E) || (trail >= 0x80 && trail <= 0xFC) ? 2 : 1;
}

std::string FromCodePage(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() * 3 / 2);
  for (std::size_t pos = 0; pos < bytes.size();) {
    const auto b = static_cast<unsigned char>(bytes[pos]);
    if (b < 0x80) {
      out += static_cast<char>(b);
      ++pos;
      continue;
    }
    const std::size_t n = CodePageCharLength(bytes, pos);
    if (!AppendDecoded(out, bytes.substr(pos, n))) {
      for (std::size_t i = 0; i < n; ++i) {
        AppendUtf8(out, kEscapeBase + static_cast<unsigned char>(bytes[pos + i]));
      }
    }
    pos += n;
  }
  return out;
}

std::string ToCodePage(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t pos = 0; pos < utf8.size();) {
    std::size_t length = 1;
    const char32_t c = DecodeUtf8(utf8, pos, length);
    pos += length;
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c >= kEscapeBase && c <= kEscapeBase + 0xFF) {
      out += static_cast<char>(c - kEscapeBase);
    } else {
      // No ANSI code page has characters beyond the BMP; kInvalid lies there too.
      const auto wide = static_cast<wchar_t>(c);
      if (c > 0xFFFF || !AppendAnsi(out, std::wstring_view(&wide, 1))) out += '?';
    }
  }
  return out;
}

}  // namespace tokeiro
