// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#include "sync/connect_action.h"

#include <string>

#include "base/step_guard.h"
#include "sync/exchange_messages.h"
#include "sync/server_entry.h"
#include "sync/server_history.h"

namespace tokeiro {

void ConnectAction::Run() {
  if (state_.shutDown) return;
  deps_.exchangeEnd.CancelSchedule();
  // Whatever follows, the exchange before this one is over.
  wait_.Stop();
  if (nts_ != nullptr) nts_->Abort();
  evaluation_.LeavePendingSet();
  if (deps_.status.ExchangePending()) {
    ShowStopped();
  } else {
    Connect();
  }
}

void ConnectAction::Connect() {
  try {
    if (deps_.socket.IsOpen()) deps_.socket.Close();
  } catch (...) {
    ReportCaughtException();
    GuardStep([&] { deps_.log.WriteLog(kCommunicationErrorLine, LogKind::kError); });
    deps_.exchangeEnd.ScheduleNext();
    return;
  }
  deps_.status.ShowWorking();

  std::string edited;  // an unreadable text reads as empty
  GuardStep([&] { edited = deps_.view.ServerEditText(); });
  const std::string entry = WithoutHttpPrefix(edited);
  state_.requestPort = deps_.settings.serverPort.text();
  GuardStep([&] { deps_.settings.serverList = MostRecentlyUsed(deps_.settings.serverList, entry); });
  // The chosen first item shows the entry, without the prefix, in the edit field.
  GuardStep([&] { deps_.view.ShowServers(deps_.settings.serverList, 0); });

  RequestResult result = RequestResult::kFailed;
  try {
    result = request_.SendTimeRequest();
  } catch (...) {
    ReportCaughtException();
    result = RequestResult::kFailed;
  }
  if (result == RequestResult::kFailed) ShowStopped();
}

void ConnectAction::ShowStopped() {
  deps_.status.ShowStopped();
  GuardStep([&] { deps_.socket.Close(); });
}

}  // namespace tokeiro
