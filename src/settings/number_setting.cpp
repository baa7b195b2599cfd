// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tokeiro developers
#include "settings/number_setting.h"

#include <utility>

#include "base/number_text.h"

namespace tokeiro {

NumberSetting::NumberSetting(std::string text) : text_(std::move(text)), number_(ParseNumber(text_)) {}

}  // namespace tokeiro
