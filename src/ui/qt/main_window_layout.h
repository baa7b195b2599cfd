// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include "widgets/control_placement.h"

namespace tokeiro {

// frmMain's client area, inside the border and below the menu bar, twips.
inline constexpr int kMainClientWidth = 7215;
inline constexpr int kMainClientHeight = 4095;

// The widget that holds the controls: the client area.
inline constexpr const char* kMainClientArea = "clientArea";

// frmMain's controls; positions relative to the client area.
inline constexpr ControlPlacement kMainWindowLayout[] = {
    {"Label1_0", 135, 90, 2940, 240, kMainClientArea, true},
    {"cboServer", 3180, 30, 3960, 360, kMainClientArea},
    {"chkAlways", 90, 465, 1245, 315, kMainClientArea},
    {"chkOffset", 1470, 465, 1665, 315, kMainClientArea},
    {"lblState", 3180, 450, 1155, 360, kMainClientArea, true},
    {"lblStop", 4380, 465, 1245, 315, kMainClientArea},
    {"lblSet", 5730, 465, 615, 315, kMainClientArea},
    {"lblEnd", 6450, 465, 615, 315, kMainClientArea},
    {"txtLog", 90, 885, 7035, 2985, kMainClientArea},
};

}  // namespace tokeiro
