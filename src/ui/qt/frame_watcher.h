// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QPointer>

#include "ui/frame_placement.h"

class QWindow;

namespace tokeiro {

// Follows a shown top-level window until its frame stands at the stored point,
// or, when the title bar could not be reached there, at the nearest point
// on a screen (judged once the frame's size is known).
// It looks again whenever the window system reports a change to the window:
// a move, and on X11 every event for the window (the window manager's
// _NET_FRAME_EXTENTS, its reparenting), because a window manager may frame a
// window without moving it and Qt reports no move then. FramePlacement decides;
// there is no timer, so a window manager that never frames the window leaves
// the watcher waiting, at no cost.
class FrameWatcher : public QObject, public QAbstractNativeEventFilter {
 public:
  // `window` must have its platform window; the watcher lives as its child.
  FrameWatcher(QWindow& window, ScreenPoint stored);
  ~FrameWatcher() override;

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 private:
  void QueueCheck();
  void Check();
  void Stop();

  QPointer<QWindow> window_;
  quintptr windowId_;
  FramePlacement placement_;
  bool shapeKnown_ = false;
  bool checkQueued_ = false;
  bool filtering_ = false;
};

}  // namespace tokeiro
