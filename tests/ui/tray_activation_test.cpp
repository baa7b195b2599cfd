// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "platform/qt/tray_host_detection.h"
#include "ui/qt/tray_activation.h"

namespace tokeiro {
namespace {

using Reason = QSystemTrayIcon::ActivationReason;

TEST(RestoresWindow, ADoubleClickWhereTheTrayReportsClicksTheActivationWhereItCannotOrIsAlsoTheKeyboards) {
  struct Case {
    Reason reason;
    bool onClicks;          // XEmbed trays
    bool onActivationOnly;  // StatusNotifierItem hosts
    bool onClicksAndKeys;   // Windows: Enter on the icon comes as Trigger
  };
  const Case cases[] = {
      {QSystemTrayIcon::DoubleClick, true, true, true}, {QSystemTrayIcon::Trigger, false, true, true},
      {QSystemTrayIcon::Context, false, false, false},  {QSystemTrayIcon::MiddleClick, false, false, false},
      {QSystemTrayIcon::Unknown, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.reason));
    EXPECT_EQ(RestoresWindow(TrayHostKind::kClicks, c.reason), c.onClicks);
    EXPECT_EQ(RestoresWindow(TrayHostKind::kActivationOnly, c.reason), c.onActivationOnly);
    EXPECT_EQ(RestoresWindow(TrayHostKind::kClicksAndKeys, c.reason), c.onClicksAndKeys);
  }
}

}  // namespace
}  // namespace tokeiro
