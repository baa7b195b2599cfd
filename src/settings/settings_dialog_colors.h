// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstddef>
#include <optional>

#include "base/bgr_color.h"

namespace tokeiro {

// The settings dialog's five label-buttons, in this order.
enum class DialogButton : std::size_t { kSet, kEnd, kAdd, kEdit, kDel };
inline constexpr std::size_t kDialogButtonCount = 5;

enum class ButtonMouseEvent { kDown, kMove, kUp };

// Where a mouse move happened other than over a label-button.
enum class DialogArea { kSurface, kFrame2, kTxtServer, kLstServer };

// The new back colour (&H00BBGGRR) of each button, indexed by DialogButton;
// empty where the button keeps its colour.
using DialogButtonColors = std::array<std::optional<BgrColor>, kDialogButtonCount>;

// A mouse event on one button changes only that button.
DialogButtonColors ColorsForButtonEvent(DialogButton button, ButtonMouseEvent event);
DialogButtonColors ColorsForAreaMove(DialogArea area);

}  // namespace tokeiro
