// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include "widgets/control_placement.h"

namespace tokeiro {

// frmSet's client area, inside the border, twips.
inline constexpr int kDialogClientWidth = 8190;
inline constexpr int kDialogClientHeight = 5385;

// Line1, between the settings and the server list: one pixel wide, at this x
// from the top down to this y, twips.
inline constexpr int kLine1Left = 3960;
inline constexpr int kLine1Bottom = 5370;

// The dialog's objectName.
inline constexpr const char* kDialogForm = "frmSet";

// frmSet's controls: positions relative to the dialog, or to the frame that
// holds them.
inline constexpr ControlPlacement kDialogLayout[] = {
    {"Label1(0)", 180, 225, 3675, 240, kDialogForm},
    {"txtNtpPort", 3000, 120, 855, 435, kDialogForm},
    {"chkStrtup", 150, 660, 3375, 435, kDialogForm},
    {"chkAlways", 150, 1170, 3375, 435, kDialogForm},
    {"txtAutoSet", 1170, 1680, 855, 420, kDialogForm},
    {"udAutoSet", 2040, 1680, 240, 375, kDialogForm},
    {"lblAutoSet", 2385, 1770, 1185, 240, kDialogForm},
    {"Label1(2)", 180, 2265, 3675, 240, kDialogForm},
    {"txtGosa", 3000, 2160, 855, 435, kDialogForm},
    {"Label1(4)", 180, 2745, 3705, 240, kDialogForm},
    {"txtOuto", 3000, 2640, 855, 435, kDialogForm},
    {"Label1(3)", 180, 3225, 3705, 240, kDialogForm},
    {"txtStratum", 3000, 3120, 855, 435, kDialogForm},
    {"Frame1", 158, 3690, 3735, 1035, kDialogForm},
    {"txtOffset", 300, 420, 1395, 435, "Frame1"},
    {"Label1(1)", 1800, 540, 240, 240, "Frame1"},
    {"cmdRenew", 2280, 420, 1215, 375, "Frame1"},
    {"lblSet", 480, 4920, 1275, 315, kDialogForm},
    {"lblEnd", 2220, 4920, 1275, 315, kDialogForm},
    {"Frame2", 4050, 180, 4005, 5025, kDialogForm},
    // The server list editor.
    {"lstServer", 180, 330, 3645, 3660, "Frame2"},
    {"txtServer", 180, 4050, 3645, 435, "Frame2"},
    {"lblAdd", 180, 4560, 1035, 315, "Frame2"},
    {"lblEdit", 1485, 4560, 1035, 315, "Frame2"},
    {"lblDel", 2790, 4560, 1035, 315, "Frame2"},
};

}  // namespace tokeiro
