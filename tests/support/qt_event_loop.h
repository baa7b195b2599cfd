// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <functional>

namespace tokeiro::testing {

// The one application object the Qt adapters need for their event loop. It is
// never destroyed: Qt must not tear it down among the static destructors.
inline QCoreApplication& TestApplication() {
  static int argc = 1;
  static char name[] = "tokeiro_test";
  static char* argv[] = {name, nullptr};
  static auto* app = QCoreApplication::instance() != nullptr ? QCoreApplication::instance()
                                                             : new QCoreApplication(argc, argv);
  return *app;
}

// Runs the event loop until done() holds or limitMs (ms) have passed; done()'s last answer.
inline bool RunEventsUntil(const std::function<bool()>& done, int limitMs = 10000) {
  TestApplication();
  if (done()) return true;
  QEventLoop loop;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    if (done()) loop.quit();
  });
  QTimer limit;
  limit.setSingleShot(true);
  QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
  poll.start(5);
  limit.start(limitMs);
  loop.exec();
  return done();
}

// Lets events that are already due run, for checks that something did not happen.
inline void DrainEvents() {
  TestApplication();
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace tokeiro::testing
