// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#include "nts/key_exchange_records.h"

#include <algorithm>
#include <utility>

namespace tokeiro::nts {
namespace {

constexpr std::size_t kHeaderBytes = 4;
constexpr std::size_t kMaxServerNameBytes = 255;

std::uint16_t ReadU16(const std::uint8_t* bytes) {
  return static_cast<std::uint16_t>((bytes[0] << 8) | bytes[1]);
}

void AppendU16(std::vector<std::uint8_t>& out, std::uint16_t value) {
  out.push_back(static_cast<std::uint8_t>(value >> 8));
  out.push_back(static_cast<std::uint8_t>(value & 0xFF));
}

void AppendRecord(std::vector<std::uint8_t>& out, RecordType type, bool critical,
                  std::span<const std::uint16_t> body) {
  AppendU16(out,
            static_cast<std::uint16_t>(static_cast<std::uint16_t>(type) | (critical ? kCriticalBit : 0)));
  AppendU16(out, static_cast<std::uint16_t>(body.size() * 2));
  for (const std::uint16_t value : body) AppendU16(out, value);
}

enum class CriticalRule { kMustBeSet, kMustNotBeSet, kEither };

CriticalRule RuleFor(RecordType type) {
  switch (type) {
    case RecordType::kEndOfMessage:
    case RecordType::kNextProtocol:
    case RecordType::kError:
    case RecordType::kWarning:
      return CriticalRule::kMustBeSet;
    case RecordType::kNewCookie:
      return CriticalRule::kMustNotBeSet;
    case RecordType::kAeadAlgorithm:
    case RecordType::kNtpServer:
    case RecordType::kNtpPort:
      break;
  }
  return CriticalRule::kEither;
}

bool PrintableAscii(std::span<const std::uint8_t> text) {
  return std::all_of(text.begin(), text.end(), [](std::uint8_t c) { return c > 0x20 && c < 0x7F; });
}

}  // namespace

std::vector<std::uint8_t> EncodeKeyExchangeRequest() {
  std::vector<std::uint8_t> request;
  const std::uint16_t protocols[] = {kNextProtocolNtpV4};
  const std::uint16_t algorithms[] = {kAeadAesSivCmac256};
  AppendRecord(request, RecordType::kNextProtocol, true, protocols);
  // Critical, so that a server that cannot negotiate the AEAD refuses
  // instead of answering with keys for an algorithm nobody chose.
  AppendRecord(request, RecordType::kAeadAlgorithm, true, algorithms);
  AppendRecord(request, RecordType::kEndOfMessage, true, {});
  return request;
}

const char* ResponseFaultName(ResponseFault fault) {
  switch (fault) {
    case ResponseFault::kNone:
      return "none";
    case ResponseFault::kTruncated:
      return "truncated";
    case ResponseFault::kTooLong:
      return "too long";
    case ResponseFault::kBytesAfterEnd:
      return "bytes after end of message";
    case ResponseFault::kEndOfMessageNotEmpty:
      return "end of message not empty";
    case ResponseFault::kOddListLength:
      return "odd list length";
    case ResponseFault::kSeveralChoices:
      return "several choices";
    case ResponseFault::kFixedLengthWrong:
      return "fixed length wrong";
    case ResponseFault::kEmptyCookie:
      return "empty cookie";
    case ResponseFault::kBadServerName:
      return "bad server name";
    case ResponseFault::kBadPort:
      return "bad port";
    case ResponseFault::kCriticalBitWrong:
      return "critical bit wrong";
    case ResponseFault::kDuplicateRecord:
      return "duplicate record";
    case ResponseFault::kUnknownCriticalRecord:
      return "unknown critical record";
    case ResponseFault::kServerError:
      return "server error";
    case ResponseFault::kServerWarning:
      return "server warning";
    case ResponseFault::kNoNextProtocol:
      return "no next protocol";
    case ResponseFault::kNextProtocolRefused:
      return "next protocol refused";
    case ResponseFault::kNoAead:
      return "no AEAD";
    case ResponseFault::kAeadNotOffered:
      return "AEAD not offered";
    case ResponseFault::kNoCookie:
      return "no cookie";
  }
  return "unknown";
}

ResponseDecoder::ResponseDecoder(std::string keyExchangeHost)
    : keyExchangeHost_(std::move(keyExchangeHost)) {}

void ResponseDecoder::Fail(ResponseFault fault) {
  state_ = State::kFailed;
  fault_ = fault;
  pending_.clear();
}

ResponseDecoder::State ResponseDecoder::Feed(std::span<const std::uint8_t> bytes) {
  if (state_ == State::kFailed || bytes.empty()) return state_;
  if (state_ == State::kComplete) {
    Fail(ResponseFault::kBytesAfterEnd);
    return state_;
  }
  if (bytes.size() > kMaxResponseBytes - received_) {
    Fail(ResponseFault::kTooLong);
    return state_;
  }
  received_ += bytes.size();
  pending_.insert(pending_.end(), bytes.begin(), bytes.end());

  std::size_t at = 0;
  while (state_ == State::kNeedMore && pending_.size() - at >= kHeaderBytes) {
    const std::size_t length = ReadU16(pending_.data() + at + 2);
    if (pending_.size() - at - kHeaderBytes < length) break;
    TakeRecord(ReadU16(pending_.data() + at), {pending_.data() + at + kHeaderBytes, length});
    at += kHeaderBytes + length;
  }
  if (state_ == State::kComplete && at != pending_.size()) Fail(ResponseFault::kBytesAfterEnd);
  if (state_ == State::kNeedMore) {
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(at));
  } else {
    pending_.clear();
  }
  return state_;
}

ResponseDecoder::State ResponseDecoder::Finish() {
  if (state_ == State::kNeedMore) Fail(ResponseFault::kTruncated);
  return state_;
}

void ResponseDecoder::TakeRecord(std::uint16_t word, std::span<const std::uint8_t> body) {
  const bool critical = (word & kCriticalBit) != 0;
  const std::uint16_t typeNumber = word & static_cast<std::uint16_t>(~kCriticalBit);
  if (typeNumber > static_cast<std::uint16_t>(RecordType::kNtpPort)) {
    if (critical) {
      unknownType_ = typeNumber;
      Fail(ResponseFault::kUnknownCriticalRecord);
    }
    return;  // a non-critical record of another type is ignored
  }
  const auto type = static_cast<RecordType>(typeNumber);
  const CriticalRule rule = RuleFor(type);
  if ((rule == CriticalRule::kMustBeSet && !critical) || (rule == CriticalRule::kMustNotBeSet && critical)) {
    Fail(ResponseFault::kCriticalBitWrong);
    return;
  }
  const std::uint32_t bit = 1u << typeNumber;
  if (type != RecordType::kNewCookie && (seen_ & bit) != 0) {
    Fail(ResponseFault::kDuplicateRecord);
    return;
  }
  seen_ |= bit;

  switch (type) {
    case RecordType::kEndOfMessage:
      if (!body.empty()) return Fail(ResponseFault::kEndOfMessageNotEmpty);
      return Complete();
    case RecordType::kNextProtocol:
    case RecordType::kAeadAlgorithm: {
      const bool protocol = type == RecordType::kNextProtocol;
      if (body.size() % 2 != 0) return Fail(ResponseFault::kOddListLength);
      if (body.size() > 2) return Fail(ResponseFault::kSeveralChoices);
      const std::uint16_t wanted = protocol ? kNextProtocolNtpV4 : kAeadAesSivCmac256;
      if (body.empty() || ReadU16(body.data()) != wanted) {
        return Fail(protocol ? ResponseFault::kNextProtocolRefused : ResponseFault::kAeadNotOffered);
      }
      (protocol ? nextProtocolOk_ : aeadOk_) = true;
      if (!protocol) response_.aead = wanted;
      return;
    }
    case RecordType::kError:
    case RecordType::kWarning:
      if (body.size() != 2) return Fail(ResponseFault::kFixedLengthWrong);
      if (type == RecordType::kError) {
        errorCode_ = ReadU16(body.data());
        return Fail(ResponseFault::kServerError);
      }
      warningCode_ = ReadU16(body.data());
      return Fail(ResponseFault::kServerWarning);
    case RecordType::kNewCookie:
      if (body.empty()) return Fail(ResponseFault::kEmptyCookie);
      response_.cookies.emplace_back(body.begin(), body.end());
      return;
    case RecordType::kNtpServer:
      if (body.empty() || body.size() > kMaxServerNameBytes || !PrintableAscii(body)) {
        return Fail(ResponseFault::kBadServerName);
      }
      response_.ntpServer.assign(body.begin(), body.end());
      serverNamed_ = true;
      return;
    case RecordType::kNtpPort:
      if (body.size() != 2) return Fail(ResponseFault::kFixedLengthWrong);
      response_.ntpPort = ReadU16(body.data());
      if (response_.ntpPort == 0) return Fail(ResponseFault::kBadPort);
      return;
  }
}

void ResponseDecoder::Complete() {
  if (!nextProtocolOk_) return Fail(ResponseFault::kNoNextProtocol);
  if (!aeadOk_) return Fail(ResponseFault::kNoAead);
  if (response_.cookies.empty()) return Fail(ResponseFault::kNoCookie);
  if (!serverNamed_) response_.ntpServer = keyExchangeHost_;
  state_ = State::kComplete;
}

}  // namespace tokeiro::nts
