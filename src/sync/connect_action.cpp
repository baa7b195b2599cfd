#include "sync/connect_action.h"

#include <string>

#include "base/step_guard.h"
#include "sync/exchange_messages.h"
#include "sync/server_entry.h"
#include "sync/server_history.h"

namespace tokeiro {

void ConnectAction::Run() {
  if (state_.shutDown) return;
  GuardStep([&] { deps_.minuteTimer.Stop(); });
  GuardStep([&] { deps_.exitTimer.Stop(); });
  // Whatever follows, the exchange before this one is over.
  wait_.Stop();
  evaluation_.LeavePendingSet();
  if (deps_.view.StopCaption() == kDisconnectCaption) {
    Cancel();
  } else {
    Connect();
  }
}

void ConnectAction::Cancel() { ShowStopped(); }

void ConnectAction::Connect() {
  try {
    if (deps_.socket.IsOpen()) deps_.socket.Close();
  } catch (...) {
    deps_.log.WriteLog(kCommunicationErrorLine, LogKind::kError);
    deps_.exchangeEnd.ScheduleNext();
    return;
  }
  deps_.view.SetStateCaption(kWorkingCaption);
  deps_.view.SetStopCaption(kDisconnectCaption);
  deps_.view.SetStateColor(kBlue);

  std::string entry = deps_.view.ServerEditText();
  state_.requestPort = deps_.settings.serverPort;
  if (std::string bare = WithoutHttpPrefix(entry); bare != entry) {
    entry = std::move(bare);
    deps_.view.SetServerEditText(entry);
  }
  GuardStep([&] { MoveServerToTop(deps_.view, entry); });
  deps_.view.SelectServerItem(0);
  GuardStep([&] { deps_.settings.serverList = ServerItems(deps_.view); });

  int result = kRequestFailed;
  try {
    result = request_.SendTimeRequest();
  } catch (...) {
    result = kRequestFailed;
  }
  if (result == kRequestFailed) ShowStopped();
}

void ConnectAction::ShowStopped() {
  deps_.view.SetStateCaption(kStoppedCaption);
  deps_.view.SetStopCaption(kConnectCaption);
  GuardStep([&] { deps_.socket.Close(); });
  deps_.view.SetStateColor(kRed);
}

}  // namespace tokeiro
