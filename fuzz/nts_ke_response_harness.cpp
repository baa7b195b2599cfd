// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#include "nts_ke_response_harness.h"

#include <algorithm>

#include "nts/key_exchange_failure.h"
#include "nts/key_exchange_records.h"

namespace tokeiro::fuzzing {
namespace {

using nts::ResponseDecoder;
using State = ResponseDecoder::State;

bool SameResponse(const nts::KeyExchangeResponse& a, const nts::KeyExchangeResponse& b) {
  return a.cookies == b.cookies && a.ntpServer == b.ntpServer && a.ntpPort == b.ntpPort && a.aead == b.aead;
}

bool SameEnd(const ResponseDecoder& a, const ResponseDecoder& b) {
  if (a.state() != b.state() || a.fault() != b.fault()) return false;
  if (a.state() == State::kComplete) return SameResponse(a.response(), b.response());
  return a.errorCode() == b.errorCode() && a.warningCode() == b.warningCode() &&
         a.unknownType() == b.unknownType();
}

}  // namespace

std::optional<std::string> KeyExchangeResponseViolation(std::span<const std::uint8_t> bytes) {
  const std::string host = "ke.example";
  ResponseDecoder whole(host);
  whole.Feed(bytes);
  whole.Finish();

  ResponseDecoder single(host);
  for (const std::uint8_t& byte : bytes) single.Feed({&byte, 1});
  single.Finish();
  if (!SameEnd(whole, single)) return "byte by byte ends otherwise than whole";

  // Pieces of 1, 2, 3, ... bytes: cuts inside headers and bodies alike.
  ResponseDecoder pieces(host);
  for (std::size_t at = 0, size = 1; at < bytes.size(); at += size, ++size) {
    pieces.Feed(bytes.subspan(at, std::min(size, bytes.size() - at)));
  }
  pieces.Finish();
  if (!SameEnd(whole, pieces)) return "in pieces ends otherwise than whole";

  if (whole.state() == State::kNeedMore) return "still needs more after Finish";
  if (whole.state() == State::kFailed) {
    if (whole.fault() == nts::ResponseFault::kNone) return "failed without a fault";
    const nts::KeyExchangeFailure failure = nts::FailureFromResponse(whole);
    const nts::FailureClass failureClass = failure.failureClass();
    if (failureClass != nts::FailureClass::kProtocol &&
        !(failureClass == nts::FailureClass::kConnection &&
          failure.error == nts::KeyExchangeError::kClosedEarly)) {
      return "a refused response is neither a protocol failure nor closed early";
    }
  } else {
    const nts::KeyExchangeResponse& response = whole.response();
    if (whole.fault() != nts::ResponseFault::kNone) return "complete with a fault";
    if (response.cookies.empty()) return "complete without a cookie";
    if (response.aead != nts::kAeadAesSivCmac256) return "complete with another AEAD";
    if (response.ntpPort == 0) return "complete with port 0";
    if (response.ntpServer.empty()) return "complete without an NTP server";
    std::size_t cookieBytes = 0;
    for (const auto& cookie : response.cookies) {
      if (cookie.empty()) return "an empty cookie kept";
      cookieBytes += 4 + cookie.size();
    }
    if (cookieBytes > bytes.size()) return "cookies longer than the input";
    // The end-of-message record must be the input's last 4 bytes.
    if (bytes.size() < 4 || bytes[bytes.size() - 4] != 0x80 || bytes[bytes.size() - 3] != 0 ||
        bytes[bytes.size() - 2] != 0 || bytes[bytes.size() - 1] != 0) {
      return "complete, but the input does not end with end of message";
    }
  }

  // Nothing changes an ended decoder but bytes after a complete response.
  const State before = whole.state();
  const std::uint8_t more[] = {0x80, 0x00, 0x00, 0x00};
  whole.Feed(more);
  if (before == State::kComplete && whole.fault() != nts::ResponseFault::kBytesAfterEnd) {
    return "bytes after a complete response not refused";
  }
  if (before == State::kFailed && !SameEnd(whole, single)) return "a failed decoder changed";
  return std::nullopt;
}

}  // namespace tokeiro::fuzzing
