// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#include "sync/nts_exchange.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "base/step_guard.h"
#include "sync/exchange_messages.h"
#include "sync/ntp_packet.h"
#include "sync/nts_messages.h"
#include "sync/nts_server_entry.h"
#include "sync/request_send.h"
#include "sync/server_entry.h"
#include "sync/time_request.h"

namespace tokeiro {

namespace {
// A client keeps at most eight cookies: it spends one and asks for the rest.
constexpr std::size_t kMaxKeptCookies = 8;
// The largest UDP payload over IPv4 (bytes).
constexpr std::size_t kMaxDatagramBytes = 65507;
// A request's bytes besides its cookie field and the placeholders: the header
// (48), the unique identifier's field (36), the authenticator's (40).
constexpr std::size_t kRequestBytesWithoutCookies = 48 + 36 + 40;

// How many of `wanted` placeholders, each as long as the cookie's field, fit
// beside it in one datagram (RFC 8915 lets a client ask for fewer cookies);
// none when even the cookie alone does not fit.
std::optional<std::size_t> PlaceholdersThatFit(std::size_t cookieBytes, std::size_t wanted) {
  const std::size_t field = 4 + (cookieBytes + 3) / 4 * 4;  // type, length, padded body
  if (kRequestBytesWithoutCookies + field > kMaxDatagramBytes) return std::nullopt;
  return std::min(wanted, (kMaxDatagramBytes - kRequestBytesWithoutCookies) / field - 1);
}

std::string SendFailureText(NtsExchange::SendFailure failure, const ExchangeState& state) {
  switch (failure) {
    case NtsExchange::SendFailure::kSeal:
      return NtsSealErrorText(state.remoteHost, state.remotePort);
    case NtsExchange::SendFailure::kCookieTooLarge:
      return NtsCookieTooLargeText(state.remoteHost, state.remotePort);
    case NtsExchange::SendFailure::kAddress:
      break;
  }
  return AddressErrorText(state.remoteHost, state.remotePort);
}
}  // namespace

RequestResult NtsExchange::Begin(const std::string& entry) {
  Abort();
  const std::optional<NtsServerEntry> split = SplitNtsEntry(entry);
  if (split) {
    keyExchangeHost_ = split->host;
    keyExchangePort_ = split->keyExchangePort;
  }
  if (entry != entry_) association_.reset();
  entry_ = entry;
  if (nts_.keyExchanger == nullptr || nts_.codec == nullptr) {
    GuardStep([&] { deps_.log.WriteLog(kNtsUnavailableLine, LogKind::kError); });
    deps_.exchangeEnd.ScheduleNext();
    return RequestResult::kFailed;
  }
  if (deps_.socket.IsOpen()) deps_.socket.Close();

  if (association_ && !association_->cookies.empty()) {
    SendFailure failure = SendFailure::kAddress;
    if (SendRequest(failure)) return RequestResult::kSent;
    GuardStep([&] { deps_.log.WriteLog(SendFailureText(failure, state_), LogKind::kError); });
    deps_.exchangeEnd.ScheduleNext();
    return RequestResult::kFailed;
  }
  association_.reset();

  std::vector<Endpoint> addresses;
  if (split) {
    state_.remoteHost = split->host;
    state_.remotePort = split->keyExchangePort;
    addresses = deps_.resolver.Resolve(split->host, split->keyExchangePort);
  }
  if (addresses.empty()) {
    GuardStep(
        [&] { deps_.log.WriteLog(AddressErrorText(state_.remoteHost, state_.remotePort), LogKind::kError); });
    deps_.exchangeEnd.ScheduleNext();
    return RequestResult::kFailed;
  }
  const NtsKeyExchangeTarget target{split->host, std::move(addresses), deps_.settings.ntsCaFile};
  keyExchangeRunning_ = true;
  nts_.keyExchanger->Start(
      target, [this](const NtsKeyExchangeOutcome& outcome) { GuardStep([&] { OnKeyExchanged(outcome); }); });
  return RequestResult::kSent;
}

void NtsExchange::Abort() {
  request_.reset();
  if (!keyExchangeRunning_) return;
  keyExchangeRunning_ = false;
  GuardStep([&] { nts_.keyExchanger->Abort(); });
}

void NtsExchange::OnKeyExchanged(const NtsKeyExchangeOutcome& outcome) {
  if (!keyExchangeRunning_ || state_.shutDown) return;
  keyExchangeRunning_ = false;
  if (outcome.fault == NtsKeyExchangeFault::kAborted) return;
  if (outcome.fault != NtsKeyExchangeFault::kNone || outcome.association.cookies.empty()) {
    const NtsKeyExchangeFault fault =
        outcome.fault == NtsKeyExchangeFault::kNone ? NtsKeyExchangeFault::kServerRefused : outcome.fault;
    FailAfterStart(NtsKeyExchangeErrorText(fault, keyExchangeHost_, keyExchangePort_, outcome.caFile));
    if (fault == NtsKeyExchangeFault::kCertificateDates)
      GuardStep([&] { deps_.log.WriteLog(kNtsClockFarOffLine, LogKind::kError); });
    return;
  }
  association_ = outcome.association;
  SendFailure failure = SendFailure::kAddress;
  if (SendRequest(failure)) return;
  FailAfterStart(SendFailureText(failure, state_));
}

void NtsExchange::FailAfterStart(const std::string& text) {
  GuardStep([&] { deps_.socket.Close(); });
  GuardStep([&] { deps_.log.WriteLog(text, LogKind::kError); });
  deps_.status.ShowStopped();
  deps_.exchangeEnd.ScheduleNext();
}

bool NtsExchange::SendRequest(SendFailure& failure) {
  NtsAssociation& association = *association_;
  // A server that names an IPv6 address in brackets means the address.
  const ServerEntry server = SplitServerEntry(association.ntpServer);
  state_.remoteHost = server.portText || server.malformed ? association.ntpServer : server.host;
  state_.remotePort = association.ntpPort;
  state_.requestPort = std::to_string(association.ntpPort);
  if (server.portText || server.malformed) return false;

  std::optional<std::vector<std::uint8_t>> cookie;
  std::optional<NtsUniqueIdentifier> identifier;
  const RequestSendResult result = SendRequestTo(
      deps_, state_, state_.remoteHost, association.ntpPort,
      [&](const NtpPacketBytes& header) -> std::optional<std::vector<std::uint8_t>> {
        // Spent whatever follows: a cookie is never sent twice. A second
        // address gets the same one, as the first never received it.
        if (!cookie) {
          cookie = association.cookies.front();
          association.cookies.erase(association.cookies.begin());
        }
        const std::optional<std::size_t> placeholders = PlaceholdersThatFit(
            cookie->size(), kMaxKeptCookies - 1 - std::min(association.cookies.size(), kMaxKeptCookies - 1));
        if (!placeholders) {
          failure = SendFailure::kCookieTooLarge;
          return std::nullopt;
        }
        std::optional<SealedNtsRequest> sealed = nts_.codec->Seal(
            std::span<const std::uint8_t, 48>(header), *cookie, *placeholders, association.clientToServer);
        if (!sealed) {
          failure = SendFailure::kSeal;
          return std::nullopt;
        }
        identifier = sealed->uniqueIdentifier;
        return std::move(sealed->bytes);
      });
  if (result != RequestSendResult::kSent) return false;
  request_ = PendingRequest{*identifier};
  wait_.Start();
  return true;
}

NtsExchange::ReplyVerdict NtsExchange::CheckReply(std::span<const std::uint8_t> reply) {
  const PendingRequest request = *request_;
  request_.reset();
  if (!association_) return {false, kNtsAuthenticationFailedLine};
  CheckedNtsReply checked = nts_.codec->Open(reply, request.uniqueIdentifier, association_->serverToClient);
  switch (checked.check) {
    case NtsReplyCheck::kAuthenticated:
      break;
    case NtsReplyCheck::kNak:
      // The next exchange starts over with a key exchange.
      association_.reset();
      return {false, kNtsNakLine};
    case NtsReplyCheck::kNotAuthenticated:
      return {false, kNtsAuthenticationFailedLine};
  }
  for (std::vector<std::uint8_t>& cookie : checked.cookies) {
    if (association_->cookies.size() >= kMaxKeptCookies) break;
    association_->cookies.push_back(std::move(cookie));
  }
  return {true, NtsAssociationLine(keyExchangeHost_, keyExchangePort_, association_->tlsVersion,
                                   association_->aead)};
}

}  // namespace tokeiro
