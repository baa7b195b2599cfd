#include <gtest/gtest.h>

#include "platform/qt/tray_host_detection.h"
#include "ui/qt/tray_activation.h"

namespace tokeiro {
namespace {

using Reason = QSystemTrayIcon::ActivationReason;

TEST(RestoresWindow, ADoubleClickWhereTheTrayReportsClicksTheActivationWhereItCannot) {
  struct Case {
    Reason reason;
    bool onClicks;          // Windows, XEmbed trays
    bool onActivationOnly;  // StatusNotifierItem hosts
  };
  const Case cases[] = {
      {QSystemTrayIcon::DoubleClick, true, true}, {QSystemTrayIcon::Trigger, false, true},
      {QSystemTrayIcon::Context, false, false},   {QSystemTrayIcon::MiddleClick, false, false},
      {QSystemTrayIcon::Unknown, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.reason));
    EXPECT_EQ(RestoresWindow(TrayHostKind::kClicks, c.reason), c.onClicks);
    EXPECT_EQ(RestoresWindow(TrayHostKind::kActivationOnly, c.reason), c.onActivationOnly);
  }
}

}  // namespace
}  // namespace tokeiro
