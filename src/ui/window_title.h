// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace tokeiro {

// "Tokeiro - v" major "." minor revision "β版": minor and revision are joined
// without a separator, so 1.2.13 reads "Tokeiro - v1.213β版".
std::string WindowTitle(int major, int minor, int revision);

}  // namespace tokeiro
