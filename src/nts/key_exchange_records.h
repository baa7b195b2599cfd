// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tokeiro::nts {

// The key exchange's records: a 16-bit word of critical bit (bit 15) and
// type, a 16-bit body length, the body; every number big-endian.
enum class RecordType : std::uint16_t {
  kEndOfMessage = 0,
  kNextProtocol = 1,
  kError = 2,
  kWarning = 3,
  kAeadAlgorithm = 4,
  kNewCookie = 5,
  kNtpServer = 6,
  kNtpPort = 7,
};

inline constexpr std::uint16_t kCriticalBit = 0x8000;
inline constexpr std::uint16_t kNextProtocolNtpV4 = 0;
inline constexpr std::uint16_t kAeadAesSivCmac256 = 15;
inline constexpr std::uint16_t kDefaultKeyExchangePort = 4460;
// The NTPv4 port when the server names none: the protocol's, never the
// port the program's settings give for plain entries.
inline constexpr std::uint16_t kDefaultNtpPort = 123;
// A response longer than this is refused: 8 cookies of chronyd take 854.
inline constexpr std::size_t kMaxResponseBytes = 65536;

// Next protocol NTPv4, AEAD_AES_SIV_CMAC_256, end of message: 16 bytes.
std::vector<std::uint8_t> EncodeKeyExchangeRequest();

// Why a response was refused: the first fault found.
enum class ResponseFault {
  kNone,
  // Malformed.
  kTruncated,              // the stream ended before the end-of-message record
  kTooLong,                // more than kMaxResponseBytes
  kBytesAfterEnd,          // anything after the end-of-message record
  kEndOfMessageNotEmpty,   // its body length is not 0
  kOddListLength,          // a next-protocol or AEAD body of an odd length
  kSeveralChoices,         // a next-protocol or AEAD body naming more than one
  kFixedLengthWrong,       // an error, warning or port body that is not 2 bytes
  kEmptyCookie,            // a cookie of 0 bytes
  kBadServerName,          // empty, longer than 255 or not printable ASCII
  kBadPort,                // port 0
  kCriticalBitWrong,       // a record whose critical bit the protocol fixes, sent otherwise
  kDuplicateRecord,        // a record that may appear once, seen again
  kUnknownCriticalRecord,  // a critical record of a type this client does not know
  // Well-formed, but no usable answer.
  kServerError,          // an error record (errorCode())
  kServerWarning,        // a warning record (warningCode()); no warning is defined, so each is fatal
  kNoNextProtocol,       // no next-protocol record
  kNextProtocolRefused,  // empty next-protocol record, or a protocol not asked for
  kNoAead,               // no AEAD record
  kAeadNotOffered,       // empty AEAD record, or an algorithm not asked for
  kNoCookie,             // not one cookie
};

// Short English name for diagnostics ("truncated", "server error").
const char* ResponseFaultName(ResponseFault fault);

// What a complete, usable response gives.
struct KeyExchangeResponse {
  std::vector<std::vector<std::uint8_t>> cookies;  // in the order sent
  std::string ntpServer;                           // host name or address text
  std::uint16_t ntpPort = kDefaultNtpPort;
  std::uint16_t aead = kAeadAesSivCmac256;
};

// Reads the server's response as it arrives, in pieces of any size.
class ResponseDecoder {
 public:
  enum class State { kNeedMore, kComplete, kFailed };

  // keyExchangeHost: the NTPv4 server when the response names none.
  explicit ResponseDecoder(std::string keyExchangeHost);

  // Takes the next bytes of the stream. Once complete or failed, any further
  // byte fails it with kBytesAfterEnd (when complete) or is ignored (when failed).
  State Feed(std::span<const std::uint8_t> bytes);
  // The stream has ended: kNeedMore becomes kFailed with kTruncated.
  State Finish();

  State state() const { return state_; }
  ResponseFault fault() const { return fault_; }
  // The codes of the records that ended it (kServerError, kServerWarning,
  // kUnknownCriticalRecord: its type), 0 otherwise.
  std::uint16_t errorCode() const { return errorCode_; }
  std::uint16_t warningCode() const { return warningCode_; }
  std::uint16_t unknownType() const { return unknownType_; }
  // Meaningful once complete.
  const KeyExchangeResponse& response() const { return response_; }

 private:
  void Fail(ResponseFault fault);
  void TakeRecord(std::uint16_t word, std::span<const std::uint8_t> body);
  void Complete();

  std::string keyExchangeHost_;
  State state_ = State::kNeedMore;
  ResponseFault fault_ = ResponseFault::kNone;
  std::vector<std::uint8_t> pending_;  // the start of a record not yet whole
  std::size_t received_ = 0;
  std::uint32_t seen_ = 0;  // bit n: a record of type n was seen
  bool nextProtocolOk_ = false;
  bool aeadOk_ = false;
  bool serverNamed_ = false;
  std::uint16_t errorCode_ = 0;
  std::uint16_t warningCode_ = 0;
  std::uint16_t unknownType_ = 0;
  KeyExchangeResponse response_;
};

}  // namespace tokeiro::nts
