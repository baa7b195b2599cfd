// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#include "platform/qt/timedated_errors.h"

#include <array>

namespace tokeiro {
namespace {

// polkit refused, or the user dismissed its prompt (systemd reports both as
// AccessDenied); InteractiveAuthorizationRequired comes once prompts are off.
constexpr std::array<std::string_view, 4> kAuthorisationErrors = {
    "org.freedesktop.DBus.Error.AccessDenied",
    "org.freedesktop.DBus.Error.InteractiveAuthorizationRequired",
    "org.freedesktop.PolicyKit1.Error.NotAuthorized",
    "org.freedesktop.PolicyKit1.Error.Cancelled",
};

// No bus, nobody owns the name, or bus activation of timedated failed.
constexpr std::array<std::string_view, 6> kNoServiceErrors = {
    "org.freedesktop.DBus.Error.ServiceUnknown", "org.freedesktop.DBus.Error.NameHasNoOwner",
    "org.freedesktop.DBus.Error.Disconnected",   "org.freedesktop.DBus.Error.NoServer",
    "org.freedesktop.systemd1.NoSuchUnit",       "org.freedesktop.systemd1.UnitMasked",
};
constexpr std::string_view kSpawnErrorPrefix = "org.freedesktop.DBus.Error.Spawn.";

constexpr std::string_view kAutomaticSyncEnabled = "org.freedesktop.timedate1.AutomaticTimeSyncEnabled";

template <std::size_t N>
bool OneOf(std::string_view name, const std::array<std::string_view, N>& names) {
  for (std::string_view candidate : names) {
    if (name == candidate) return true;
  }
  return false;
}

}  // namespace

std::string NoTimeServiceReason() { return "時刻設定サービスがありません。"; }

TimedatedRefusal TimedatedRefusalFor(std::string_view errorName, std::string_view errorMessage) {
  if (OneOf(errorName, kAuthorisationErrors)) return {"認証が拒否されました。", true};
  if (errorName == kAutomaticSyncEnabled) {
    return {"自動時刻同期が有効です。デスクトップの自動時刻設定を無効にしてください。", false};
  }
  if (OneOf(errorName, kNoServiceErrors) || errorName.starts_with(kSpawnErrorPrefix)) {
    return {NoTimeServiceReason(), false, true};
  }
  // An error without a message would leave the reason line empty.
  return {std::string(errorMessage.empty() ? errorName : errorMessage), false};
}

}  // namespace tokeiro
