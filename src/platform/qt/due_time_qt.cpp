// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#include "platform/qt/due_time_qt.h"

#include <utility>

namespace tokeiro {

QString FormatDueTime(const QDateTime& localTime, const QLocale& locale) {
  return locale.toString(localTime.date(), locale.dateFormat(QLocale::ShortFormat)) + QLatin1Char(' ') +
         locale.toString(localTime.time(), QStringLiteral("H:mm:ss"));
}

QtDueTimeSource::QtDueTimeSource(const QLocale& locale, NowFunction now)
    : locale_(locale), now_(std::move(now)) {}

std::string QtDueTimeSource::DueTimeAfterMinutes(std::int32_t minutes) {
  // Elapsed seconds, so a daylight-saving change in between moves the wall-clock time with it.
  const QDateTime due = now_().addSecs(static_cast<qint64>(minutes) * 60);
  return FormatDueTime(due, locale_).toStdString();
}

}  // namespace tokeiro
