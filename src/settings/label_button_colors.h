#pragma once

#include <cstdint>

namespace tokeiro {

// Back colours of label-buttons, &H00BBGGRR (blue, green, red bytes).
inline constexpr std::uint32_t kLabelButtonWhite = 0xFFFFFF;
inline constexpr std::uint32_t kLabelButtonPressed = 0xFFFFC0;  // RGB 192, 255, 255
inline constexpr std::uint32_t kLabelButtonHover = 0xC0FFFF;    // RGB 255, 255, 192

}  // namespace tokeiro
