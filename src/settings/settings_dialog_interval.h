// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace tokeiro {

// The interval box txtAutoSet holds minutes between adjustments.

// Its text once the focus leaves it: "10" for no number or one below 1,
// otherwise the number rounded (halves to even); a number beyond the signed
// 32-bit range stays as typed.
std::string IntervalAfterFocusOut(const std::string& text);

// The up and down buttons beside the box: up below 30000 adds 1, down above 1
// takes 1 away; any other text is returned unchanged.
std::string IntervalStepUp(const std::string& text);
std::string IntervalStepDown(const std::string& text);

}  // namespace tokeiro
