// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#include "nts/key_exchange_failure.h"

namespace tokeiro::nts {

FailureClass ClassOf(KeyExchangeError error) {
  switch (error) {
    case KeyExchangeError::kConnectionRefused:
    case KeyExchangeError::kUnreachable:
    case KeyExchangeError::kTimedOut:
    case KeyExchangeError::kClosedEarly:
    case KeyExchangeError::kSocketError:
      return FailureClass::kConnection;
    case KeyExchangeError::kCertificateNotTrusted:
    case KeyExchangeError::kCertificateNameMismatch:
    case KeyExchangeError::kCaFileUnusable:
    case KeyExchangeError::kCaFileTooLarge:
      return FailureClass::kCertificate;
    case KeyExchangeError::kCertificateNotYetValid:
    case KeyExchangeError::kCertificateExpired:
      return FailureClass::kCertificateDates;
    case KeyExchangeError::kTlsHandshakeFailed:
    case KeyExchangeError::kNoAlpn:
    case KeyExchangeError::kBadRecords:
    case KeyExchangeError::kServerError:
    case KeyExchangeError::kServerWarning:
    case KeyExchangeError::kNextProtocolRefused:
    case KeyExchangeError::kAeadNotOffered:
    case KeyExchangeError::kNoCookie:
    case KeyExchangeError::kKeyExportFailed:
      return FailureClass::kProtocol;
    case KeyExchangeError::kAborted:
      return FailureClass::kAborted;
  }
  return FailureClass::kProtocol;
}

const char* KeyExchangeErrorName(KeyExchangeError error) {
  switch (error) {
    case KeyExchangeError::kConnectionRefused:
      return "connection refused";
    case KeyExchangeError::kUnreachable:
      return "unreachable";
    case KeyExchangeError::kTimedOut:
      return "timed out";
    case KeyExchangeError::kClosedEarly:
      return "closed early";
    case KeyExchangeError::kSocketError:
      return "socket error";
    case KeyExchangeError::kCertificateNotTrusted:
      return "certificate not trusted";
    case KeyExchangeError::kCertificateNameMismatch:
      return "certificate name mismatch";
    case KeyExchangeError::kCaFileUnusable:
      return "CA file unusable";
    case KeyExchangeError::kCaFileTooLarge:
      return "CA file too large";
    case KeyExchangeError::kCertificateNotYetValid:
      return "certificate not yet valid";
    case KeyExchangeError::kCertificateExpired:
      return "certificate expired";
    case KeyExchangeError::kTlsHandshakeFailed:
      return "TLS handshake failed";
    case KeyExchangeError::kNoAlpn:
      return "no ALPN";
    case KeyExchangeError::kBadRecords:
      return "bad records";
    case KeyExchangeError::kServerError:
      return "server error";
    case KeyExchangeError::kServerWarning:
      return "server warning";
    case KeyExchangeError::kNextProtocolRefused:
      return "next protocol refused";
    case KeyExchangeError::kAeadNotOffered:
      return "AEAD not offered";
    case KeyExchangeError::kNoCookie:
      return "no cookie";
    case KeyExchangeError::kKeyExportFailed:
      return "key export failed";
    case KeyExchangeError::kAborted:
      return "aborted";
  }
  return "unknown";
}

KeyExchangeFailure FailureFromResponse(const ResponseDecoder& decoder) {
  KeyExchangeFailure failure;
  failure.fault = decoder.fault();
  failure.detail = ResponseFaultName(decoder.fault());
  switch (decoder.fault()) {
    case ResponseFault::kServerError:
      failure.error = KeyExchangeError::kServerError;
      failure.code = decoder.errorCode();
      break;
    case ResponseFault::kServerWarning:
      failure.error = KeyExchangeError::kServerWarning;
      failure.code = decoder.warningCode();
      break;
    case ResponseFault::kNoNextProtocol:
    case ResponseFault::kNextProtocolRefused:
      failure.error = KeyExchangeError::kNextProtocolRefused;
      break;
    case ResponseFault::kNoAead:
    case ResponseFault::kAeadNotOffered:
      failure.error = KeyExchangeError::kAeadNotOffered;
      break;
    case ResponseFault::kNoCookie:
      failure.error = KeyExchangeError::kNoCookie;
      break;
    case ResponseFault::kTruncated:
      failure.error = KeyExchangeError::kClosedEarly;
      break;
    case ResponseFault::kUnknownCriticalRecord:
      failure.code = decoder.unknownType();
      failure.error = KeyExchangeError::kBadRecords;
      break;
    default:
      failure.error = KeyExchangeError::kBadRecords;
      break;
  }
  return failure;
}

}  // namespace tokeiro::nts
