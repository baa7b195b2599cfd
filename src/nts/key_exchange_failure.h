// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>

#include "nts/key_exchange_records.h"

namespace tokeiro::nts {

// The kinds of failure a log line tells apart.
enum class FailureClass {
  kConnection,
  kCertificate,
  // The certificate's validity dates do not hold at the verification time:
  // most likely the local clock is far off, which a plain entry can fix.
  kCertificateDates,
  kProtocol,
  kAborted,
};

enum class KeyExchangeError {
  // kConnection
  kConnectionRefused,
  kUnreachable,
  kTimedOut,
  kClosedEarly,  // the server closed before its end-of-message record
  kSocketError,  // any other system error (detail says which)
  // kCertificate
  kCertificateNotTrusted,
  kCertificateNameMismatch,
  kCaFileUnusable,  // the extra CA file could not be read as PEM
  kCaFileTooLarge,  // the extra CA file is over kCaFileSizeLimit (nts/trust_store.h)
  // kCertificateDates
  kCertificateNotYetValid,
  kCertificateExpired,
  // kProtocol
  kTlsHandshakeFailed,  // no TLS 1.3, or the handshake broke for another reason
  kNoAlpn,              // the server chose no "ntske/1"
  kBadRecords,          // the response is malformed (fault says how)
  kServerError,         // the server sent an error record (code)
  kServerWarning,       // the server sent a warning record (code)
  kNextProtocolRefused,
  kAeadNotOffered,
  kNoCookie,
  kKeyExportFailed,
  // kAborted
  kAborted,
};

FailureClass ClassOf(KeyExchangeError error);
// Short English name for diagnostics ("connection refused").
const char* KeyExchangeErrorName(KeyExchangeError error);

struct KeyExchangeFailure {
  KeyExchangeError error = KeyExchangeError::kSocketError;
  ResponseFault fault = ResponseFault::kNone;  // for the record errors
  std::uint16_t code = 0;                      // error or warning code, or the unknown critical record's type
  std::string detail;                          // for diagnostics: the system's or OpenSSL's text

  FailureClass failureClass() const { return ClassOf(error); }
};

// The failure that a refused response means.
KeyExchangeFailure FailureFromResponse(const ResponseDecoder& decoder);

}  // namespace tokeiro::nts
