// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <functional>

#include "platform/due_time.h"

namespace tokeiro {

// The locale's short date, a blank, and the time as H:mm:ss ("2026/12/20 12:10:00"
// for Japanese). Not the locale's long time: that writes 時分秒 and a zone name.
QString FormatDueTime(const QDateTime& localTime, const QLocale& locale);

class QtDueTimeSource : public DueTimeSource {
 public:
  using NowFunction = std::function<QDateTime()>;  // local time
  explicit QtDueTimeSource(const QLocale& locale = QLocale::system(),
                           NowFunction now = &QDateTime::currentDateTime);

  std::string DueTimeAfterMinutes(std::int32_t minutes) override;

 private:
  QLocale locale_;
  NowFunction now_;
};

}  // namespace tokeiro
