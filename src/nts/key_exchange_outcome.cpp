// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#include "nts/key_exchange_outcome.h"

namespace tokeiro::nts {

NtsKeyExchangeFault FaultOf(KeyExchangeError error) {
  switch (error) {
    case KeyExchangeError::kCertificateNotTrusted:
      return NtsKeyExchangeFault::kCertificateNotTrusted;
    case KeyExchangeError::kCertificateNameMismatch:
      return NtsKeyExchangeFault::kCertificateNameMismatch;
    case KeyExchangeError::kCaFileUnusable:
      return NtsKeyExchangeFault::kCaFileUnusable;
    case KeyExchangeError::kCaFileTooLarge:
      return NtsKeyExchangeFault::kCaFileTooLarge;
    case KeyExchangeError::kCertificateNotYetValid:
    case KeyExchangeError::kCertificateExpired:
      return NtsKeyExchangeFault::kCertificateDates;
    case KeyExchangeError::kTimedOut:
      return NtsKeyExchangeFault::kTimedOut;
    case KeyExchangeError::kConnectionRefused:
    case KeyExchangeError::kUnreachable:
    case KeyExchangeError::kClosedEarly:
    case KeyExchangeError::kSocketError:
      return NtsKeyExchangeFault::kConnection;
    case KeyExchangeError::kNextProtocolRefused:
    case KeyExchangeError::kAeadNotOffered:
    case KeyExchangeError::kNoCookie:
    case KeyExchangeError::kServerError:
      return NtsKeyExchangeFault::kServerRefused;
    case KeyExchangeError::kAborted:
      return NtsKeyExchangeFault::kAborted;
    case KeyExchangeError::kTlsHandshakeFailed:
    case KeyExchangeError::kNoAlpn:
    case KeyExchangeError::kBadRecords:
    case KeyExchangeError::kServerWarning:
    case KeyExchangeError::kKeyExportFailed:
      break;
  }
  return NtsKeyExchangeFault::kProtocol;
}

NtsKeyExchangeOutcome OutcomeOf(const KeyExchangeClient& client) {
  NtsKeyExchangeOutcome outcome;
  if (const std::optional<KeyExchangeResult>& result = client.result()) {
    outcome.association.ntpServer = result->response.ntpServer;
    outcome.association.ntpPort = result->response.ntpPort;
    outcome.association.clientToServer = result->clientToServer;
    outcome.association.serverToClient = result->serverToClient;
    outcome.association.cookies = result->response.cookies;
    outcome.association.tlsVersion = result->tlsVersion;
    outcome.association.aead = result->response.aead;
    return outcome;
  }
  outcome.fault = client.failure() ? FaultOf(client.failure()->error) : NtsKeyExchangeFault::kProtocol;
  if (outcome.fault == NtsKeyExchangeFault::kCaFileUnusable ||
      outcome.fault == NtsKeyExchangeFault::kCaFileTooLarge)
    outcome.caFile = client.caFile();
  return outcome;
}

}  // namespace tokeiro::nts
