// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

namespace tokeiro::timedated {

inline QString Service() { return QStringLiteral("org.freedesktop.timedate1"); }
inline QString Path() { return QStringLiteral("/org/freedesktop/timedate1"); }
inline QString Interface() { return QStringLiteral("org.freedesktop.timedate1"); }

}  // namespace tokeiro::timedated
