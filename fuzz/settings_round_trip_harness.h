// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tokeiro::fuzzing {

// Splits one input into the two settings files: "基本設定.ini" before the
// first separator, "ServerAddr.ini" after it. Without a separator there is no
// server list file.
inline constexpr std::string_view kServerListSeparator = "\n#### ServerAddr.ini ####\n";

// Load, save, load again: the second load must read every stored field as the
// first did, and a third load and save must write the same bytes. Returns the
// first broken invariant, or nothing.
std::optional<std::string> SettingsRoundTripViolation(std::span<const std::uint8_t> input);

}  // namespace tokeiro::fuzzing
