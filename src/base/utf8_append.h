// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tokeiro developers
#pragma once

#include <string>

namespace tokeiro {

// Appends the code point `c` (up to U+10FFFF) as UTF-8: one to four bytes.
void AppendUtf8(std::string& out, char32_t c);

}  // namespace tokeiro
