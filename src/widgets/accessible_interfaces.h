// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tokeiro developers
#pragma once

namespace tokeiro {

// Gives assistive technology what Qt's own interfaces cannot: a LabelButton
// is a push button with a Press action, named by its caption (or by its
// action), and a combo box is named by its accessible name, where Qt on Linux
// names an editable one by its text, a plain widget shown as a dialog window
// is a dialog, and a main window lists the menu bars in the corners of its
// menu bar. Installed once; call it before such a widget is made.
void InstallAccessibleInterfaces();

}  // namespace tokeiro
