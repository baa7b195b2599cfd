// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#include "ui/qt/frame_watcher.h"

#include <QCoreApplication>
#include <QMargins>
#include <QWindow>

#include "ui/qt/window_system_geometry.h"

#if __has_include(<xcb/xcb.h>)
#include <xcb/xcb.h>
#define TOKEIRO_HAS_XCB 1
#endif

namespace tokeiro {

FrameWatcher::FrameWatcher(QWindow& window, ScreenPoint stored)
    : QObject(&window), window_(&window), windowId_(window.winId()), placement_(stored) {
  connect(&window, &QWindow::xChanged, this, &FrameWatcher::QueueCheck);
  connect(&window, &QWindow::yChanged, this, &FrameWatcher::QueueCheck);
  connect(&window, &QWindow::visibleChanged, this, &FrameWatcher::QueueCheck);
  QCoreApplication::instance()->installNativeEventFilter(this);
  filtering_ = true;
  QueueCheck();
}

FrameWatcher::~FrameWatcher() { Stop(); }

bool FrameWatcher::nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) {
  (void)result;
#ifdef TOKEIRO_HAS_XCB
  if (eventType != "xcb_generic_event_t") return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  xcb_window_t subject = XCB_WINDOW_NONE;
  switch (event->response_type & 0x7f) {  // the top bit marks a sent event
    case XCB_PROPERTY_NOTIFY:
      subject = reinterpret_cast<const xcb_property_notify_event_t*>(event)->window;
      break;
    case XCB_REPARENT_NOTIFY:
      subject = reinterpret_cast<const xcb_reparent_notify_event_t*>(event)->window;
      break;
    case XCB_CONFIGURE_NOTIFY:
      subject = reinterpret_cast<const xcb_configure_notify_event_t*>(event)->window;
      break;
    case XCB_MAP_NOTIFY:
      subject = reinterpret_cast<const xcb_map_notify_event_t*>(event)->window;
      break;
    default:
      break;
  }
  if (subject != XCB_WINDOW_NONE && subject == windowId_) QueueCheck();
#else
  (void)eventType;
  (void)message;
#endif
  return false;  // Qt handles the event as ever
}

// After Qt's own handling of the event, which is what refreshes the frame
// margins it reports.
void FrameWatcher::QueueCheck() {
  if (checkQueued_ || placement_.done()) return;
  checkQueued_ = true;
  QMetaObject::invokeMethod(
      this, [this] { Check(); }, Qt::QueuedConnection);
}

void FrameWatcher::Check() {
  checkQueued_ = false;
  if (window_ == nullptr || !window_->isVisible()) return;
  const QMargins margins = window_->frameMargins();
  const QPoint frame = window_->framePosition();
  // Right after openbox has reparented the window, before it has sized its
  // frame, Qt derives negative margins from the frame's 1x1 pixels: not
  // framed yet.
  const bool marginsKnown = !margins.isNull() && margins.left() >= 0 && margins.top() >= 0 &&
                            margins.right() >= 0 && margins.bottom() >= 0;
  const FrameReport report{marginsKnown, ScreenPoint{frame.x(), frame.y()}};
  if (report.framed && !shapeKnown_) {
    // Until now the frame's size was a guess.
    shapeKnown_ = true;
    const ScreenPoint stored = placement_.stored();
    const QPoint target = ReachableFramePoint(QPoint(stored.x, stored.y), window_->size(), margins);
    if (target != QPoint(stored.x, stored.y))
      placement_ = FramePlacement(ScreenPoint{target.x(), target.y()});
  }
  switch (placement_.OnReport(report)) {
    case FramePlacement::Step::kMove: {
      // The client area's point from the margins now known: no window
      // manager has to interpret a frame position for that.
      const ScreenPoint stored = placement_.stored();
      window_->setPosition(stored.x + margins.left(), stored.y + margins.top());
      break;
    }
    case FramePlacement::Step::kDone:
      Stop();
      break;
    case FramePlacement::Step::kWait:
      break;
  }
}

void FrameWatcher::Stop() {
  if (!filtering_) return;
  filtering_ = false;
  if (QCoreApplication::instance() != nullptr) QCoreApplication::instance()->removeNativeEventFilter(this);
  if (window_ != nullptr) window_->disconnect(this);
}

}  // namespace tokeiro
