// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tokeiro developers
#include "sync/activity_log.h"

namespace tokeiro {

// Gives each log kind its fixed colour and underline; no kind is bold.
std::optional<LogStyle> StyleOfKind(LogKind kind) {
  switch (kind) {
    case LogKind::kPlain:
      return LogStyle{kBlack, false, false};
    case LogKind::kError:
      return LogStyle{kRed, false, false};
    case LogKind::kNotice:
      return LogStyle{kOlive, false, false};
    case LogKind::kHeader:
      return LogStyle{kBlack, false, true};
  }
  // Reached only by a value cast to LogKind that matches no enumerator.
  return std::nullopt;
}

}  // namespace tokeiro
