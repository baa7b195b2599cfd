// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#include "platform/qt/timedated_clock_setter.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <utility>

#include "platform/qt/timedated_bus.h"
#include "platform/qt/timedated_errors.h"

namespace tokeiro {
namespace {

// ms: a person at the polkit password prompt may take their time.
constexpr int kAnswerWaitMs = 5 * 60 * 1000;

}  // namespace

std::int64_t MicrosecondsFromTicks(std::int64_t ticks) { return (ticks >= 0 ? ticks + 5 : ticks - 5) / 10; }

TimedatedClockSetter::TimedatedClockSetter(QDBusConnection bus) : bus_(std::move(bus)) {}

TimedatedClockSetter::~TimedatedClockSetter() {
  delete pending_;  // never its own finished signal: OnAnswer clears pending_ first
}

void TimedatedClockSetter::Request(const SYSTEMTIME& /*corrected*/, std::int64_t correctionTicks,
                                   Completion done) {
  // A call whose answer was dropped is still outstanding at timedated all the same.
  if (pending_ != nullptr) {
    if (done) done({false, kEarlierSetOutstandingReason});
    return;
  }
  if (!bus_.isConnected()) {
    if (done) done({false, NoTimeServiceReason(), false, true});
    return;
  }
  QDBusMessage call = QDBusMessage::createMethodCall(timedated::Service(), timedated::Path(),
                                                     timedated::Interface(), QStringLiteral("SetTime"));
  const bool relative = true;
  call << static_cast<qlonglong>(MicrosecondsFromTicks(correctionTicks)) << relative << interactive_;
  call.setInteractiveAuthorizationAllowed(interactive_);
  done_ = std::move(done);
  pending_ = new QDBusPendingCallWatcher(bus_.asyncCall(call, kAnswerWaitMs));
  QObject::connect(pending_, &QDBusPendingCallWatcher::finished, pending_,
                   [this](QDBusPendingCallWatcher* watcher) { OnAnswer(watcher); });
}

void TimedatedClockSetter::CancelPending() { done_ = nullptr; }

void TimedatedClockSetter::OnAnswer(QDBusPendingCallWatcher* watcher) {
  if (watcher != pending_) return;
  pending_ = nullptr;
  watcher->deleteLater();
  const Completion done = std::move(done_);
  done_ = nullptr;

  const QDBusPendingReply<> reply = *watcher;
  ClockSetResult result;
  if (reply.isError()) {
    const QDBusError error = reply.error();
    TimedatedRefusal refusal = TimedatedRefusalFor(error.name().toStdString(), error.message().toStdString());
    if (refusal.authorisationRefused) interactive_ = false;
    result.reason = std::move(refusal.reason);
    result.serviceUnreachable = refusal.serviceUnreachable;
  } else {
    result.accepted = true;
  }
  if (done) done(result);
}

}  // namespace tokeiro
