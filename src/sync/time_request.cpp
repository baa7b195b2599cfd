// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#include "sync/time_request.h"

#include "base/number_text.h"
#include "base/step_guard.h"
#include "sync/exchange_messages.h"
#include "sync/nts_messages.h"
#include "sync/nts_server_entry.h"
#include "sync/request_send.h"
#include "sync/server_entry.h"

namespace tokeiro {

// Sends the time request for the first server entry and reports how that went. SendTimeRequest
// hands an NTS entry to nts_ and any other to Send, which settles host and port in state_, sends
// through SendRequestTo and starts the wait. A failed Send ends in one address error and
// ScheduleNext, so the caller must not schedule again.
std::optional<std::uint8_t> RequestStratum(const NumberSetting& stratum) {
  const std::optional<double>& value = stratum.number();
  if (!value) return std::nullopt;
  const double rounded = RoundHalfEven(*value);
  // Tested after rounding: 254.5 gives 254, while 255.5 becomes 256 and is refused.
  if (rounded < 0 || rounded > 255) return std::nullopt;
  return static_cast<std::uint8_t>(rounded);
}

RequestResult TimeRequest::SendTimeRequest() {
  GuardStep([&] { deps_.log.WriteLog(kConnectStartLine, LogKind::kPlain); });
  const std::vector<std::string>& servers = deps_.settings.serverList;
  // front() needs a non-empty list; an empty one goes on to Send, which fails it.
  if (!servers.empty() && IsNtsEntry(servers.front())) {
    if (nts_ != nullptr) return nts_->Begin(servers.front());
    GuardStep([&] { deps_.log.WriteLog(kNtsUnavailableLine, LogKind::kError); });
    deps_.exchangeEnd.ScheduleNext();
    return RequestResult::kFailed;
  }
  bool sent = false;
  try {
    sent = Send();
  } catch (...) {
    // An exception counts as a failed send, so the address error and ScheduleNext below still
    // follow.
    ReportCaughtException();
    sent = false;
  }
  if (sent) return RequestResult::kSent;
  GuardStep(
      [&] { deps_.log.WriteLog(AddressErrorText(state_.remoteHost, state_.remotePort), LogKind::kError); });
  deps_.exchangeEnd.ScheduleNext();
  return RequestResult::kFailed;
}

// Stops at the first step that fails.
bool TimeRequest::Send() {
  const std::vector<std::string>& servers = deps_.settings.serverList;
  if (servers.empty()) return false;
  const ServerEntry entry = SplitServerEntry(servers.front());
  if (entry.portText) state_.requestPort = *entry.portText;

  if (deps_.socket.IsOpen()) deps_.socket.Close();
  const std::optional<std::uint16_t> port = PortNumber(state_.requestPort);
  if (!port) return false;
  state_.remotePort = *port;
  state_.remoteHost = entry.host;
  // Tested after host and port are stored, so the address error names this entry.
  if (entry.malformed) return false;
  // Resolved before the clock is read: a slow lookup between stamping and
  // sending would count half its duration into the measured offset.
  const RequestSendResult result = SendRequestTo(deps_, state_, entry.host, *port);
  if (result != RequestSendResult::kSent) return false;
  // Started only once the request is out; after a failed send the timeout would schedule a second
  // time.
  wait_.Start();
  return true;
}

}  // namespace tokeiro
