// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

namespace tokeiro {

// Colours are 24-bit values in the order &H00BBGGRR (blue, green, red bytes).
using BgrColor = std::uint32_t;
inline constexpr BgrColor kBlack = 0x000000;
inline constexpr BgrColor kRed = 0x0000FF;
inline constexpr BgrColor kBlue = 0xFF0000;
inline constexpr BgrColor kGreen = 0x00FF00;
inline constexpr BgrColor kOlive = 0x008080;
inline constexpr BgrColor kCorrectionGreen = 0x238B00;  // RGB 0, 139, 35

// Back colours of label-buttons.
inline constexpr BgrColor kLabelButtonWhite = 0xFFFFFF;
inline constexpr BgrColor kLabelButtonPressed = 0xFFFFC0;  // RGB 192, 255, 255
inline constexpr BgrColor kLabelButtonHover = 0xC0FFFF;    // RGB 255, 255, 192

}  // namespace tokeiro
