// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#include "platform/qt/due_time_qt.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>

namespace tokeiro {
namespace {

QDateTime LocalAt(int year, int month, int day, int hour, int minute, int second) {
  return QDateTime(QDate(year, month, day), QTime(hour, minute, second));
}

TEST(DueTimeTest, JapaneseShortDateAndPlainTime) {
  QtDueTimeSource source(QLocale("ja_JP"), [] { return LocalAt(2026, 12, 20, 12, 0, 0); });
  EXPECT_EQ(source.DueTimeAfterMinutes(10), "2026/12/20 12:10:00");
  // Hours without a leading zero, across the end of the year.
  QtDueTimeSource lateSource(QLocale("ja_JP"), [] { return LocalAt(2026, 12, 31, 23, 55, 7); });
  EXPECT_EQ(lateSource.DueTimeAfterMinutes(10), "2027/01/01 0:05:07");
}

TEST(DueTimeTest, DateFollowsTheLocaleTimeDoesNot) {
  struct Case {
    const char* locale;
    const char* expected;
  };
  const Case cases[] = {
      {"ja_JP", "2026/12/20 12:10:00"},
      {"C", "20 Dec 2026 12:10:00"},
      {"en_US", "12/20/26 12:10:00"},
      {"de_DE", "20.12.26 12:10:00"},
  };
  const QDateTime due = LocalAt(2026, 12, 20, 12, 10, 0);
  for (const Case& c : cases) {
    EXPECT_EQ(FormatDueTime(due, QLocale(c.locale)).toStdString(), c.expected) << c.locale;
  }
}

}  // namespace
}  // namespace tokeiro
