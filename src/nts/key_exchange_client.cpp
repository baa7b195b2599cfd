// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#include "nts/key_exchange_client.h"

#include <openssl/asn1.h>
#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509_vfy.h>
#include <openssl/x509v3.h>

#include <string_view>
#include <utility>

#include "nts/openssl_error_text.h"
#include "nts/trust_store.h"

namespace tokeiro::nts {
namespace {

constexpr std::string_view kAlpn = "ntske/1";
constexpr std::string_view kExporterLabel = "EXPORTER-network-time-security";

// A dotted IPv4 or an IPv6 address, as OpenSSL reads them for the check.
bool IsAddressLiteral(const std::string& host) {
  ASN1_OCTET_STRING* address = a2i_IPADDRESS(host.c_str());
  ERR_clear_error();
  ASN1_OCTET_STRING_free(address);
  return address != nullptr;
}

}  // namespace

struct KeyExchangeClient::Tls {
  SSL_CTX* context = nullptr;
  SSL* ssl = nullptr;        // owns the two memory BIOs
  BIO* network = nullptr;    // what the socket received, for OpenSSL to read
  BIO* toNetwork = nullptr;  // what OpenSSL wrote, for the socket to send
  ~Tls() {
    SSL_free(ssl);
    SSL_CTX_free(context);
  }
};

KeyExchangeClient::KeyExchangeClient(KeyExchangeTarget target, MonotonicClock& clock)
    : target_(std::move(target)), clock_(clock), decoder_(target_.host) {}

KeyExchangeClient::~KeyExchangeClient() { Close(); }

std::chrono::milliseconds KeyExchangeClient::TimeLeft() const {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - clock_.Now());
  return left.count() > 0 ? left : std::chrono::milliseconds(0);
}

TrustStore& KeyExchangeClient::Trust() const {
  return target_.trustStore != nullptr ? *target_.trustStore : SharedTrustStore();
}

bool KeyExchangeClient::TrustLoaded(std::function<void()> whenLoaded) {
  return Trust().Loaded(target_.extraCaFile, std::move(whenLoaded));
}

KeyExchangeClient::Wait KeyExchangeClient::Step() {
  if (done()) return Wait::kDone;
  if (phase_ == Phase::kStart) {
    deadline_ = clock_.Now() + target_.timeout;
    Start();
  } else if (clock_.Now() >= deadline_) {
    Fail(KeyExchangeError::kTimedOut);
  }
  if (phase_ == Phase::kConnecting) {
    // Step may be called without the socket being ready: ask it.
    switch (socket_.CheckConnected()) {
      case KeyExchangeSocket::Status::kOk:
        if (StartTls()) phase_ = Phase::kHandshake;
        break;
      case KeyExchangeSocket::Status::kWouldBlock:
        return Wait::kWrite;
      default:
        FailSocket();
        break;
    }
  }
  while (!done()) {
    Advance();
    SendPending();
    if (done()) break;
    if (!outgoing_.empty()) return Wait::kWrite;

    std::uint8_t buffer[4096];
    std::size_t received = 0;
    const KeyExchangeSocket::Status status = socket_.Receive(buffer, received);
    if (status == KeyExchangeSocket::Status::kOk) {
      BIO_write(tls_->network, buffer, static_cast<int>(received));
    } else if (status == KeyExchangeSocket::Status::kClosed) {
      // The server closed before the response was whole.
      if (phase_ == Phase::kReading) {
        decoder_.Finish();
        failure_ = FailureFromResponse(decoder_);
        Close();
      } else {
        Fail(KeyExchangeError::kClosedEarly, "closed during the TLS handshake");
      }
    } else if (status == KeyExchangeSocket::Status::kWouldBlock) {
      return Wait::kRead;
    } else {
      FailSocket();
    }
  }
  return Wait::kDone;
}

void KeyExchangeClient::Abort() {
  if (!done()) Fail(KeyExchangeError::kAborted);
}

void KeyExchangeClient::Start() {
  // Before the connection: an unusable CA file is this side's fault, whatever the server does.
  std::string caFileError;
  TrustFailure trustFailure = TrustFailure::kNone;
  store_ = Trust().Take(target_.extraCaFile, caFileError, &trustFailure);
  if (!store_) {
    return Fail(trustFailure == TrustFailure::kCaFileTooLarge ? KeyExchangeError::kCaFileTooLarge
                                                              : KeyExchangeError::kCaFileUnusable,
                caFileError);
  }
  if (target_.addresses.empty()) {
    Fail(KeyExchangeError::kUnreachable, "no address");
    return;
  }
  for (std::size_t i = 0; i < target_.addresses.size(); ++i) {
    switch (socket_.Connect(target_.addresses[i])) {
      case KeyExchangeSocket::Status::kOk:
        if (StartTls()) phase_ = Phase::kHandshake;
        return;
      case KeyExchangeSocket::Status::kWouldBlock:
        phase_ = Phase::kConnecting;
        return;
      default:
        // No route to it, or no such family here: the next address, if any.
        if (socket_.error() == KeyExchangeError::kUnreachable && i + 1 < target_.addresses.size()) continue;
        FailSocket();
        return;
    }
  }
}

bool KeyExchangeClient::StartTls() {
  ERR_clear_error();
  tls_ = std::make_unique<Tls>();
  Tls& tls = *tls_;
  tls.context = SSL_CTX_new(TLS_client_method());
  if (tls.context == nullptr) {
    Fail(KeyExchangeError::kTlsHandshakeFailed, OpenSslErrorText());
    return false;
  }
  SSL_CTX_set_min_proto_version(tls.context, TLS1_3_VERSION);
  SSL_CTX_set_max_proto_version(tls.context, TLS1_3_VERSION);
  SSL_CTX_set_verify(tls.context, SSL_VERIFY_PEER, nullptr);
  // The context takes a reference of its own: the store is shared, never copied.
  SSL_CTX_set1_cert_store(tls.context, store_.get());

  tls.ssl = SSL_new(tls.context);
  tls.network = BIO_new(BIO_s_mem());
  tls.toNetwork = BIO_new(BIO_s_mem());
  if (tls.ssl == nullptr || tls.network == nullptr || tls.toNetwork == nullptr) {
    BIO_free(tls.network);
    BIO_free(tls.toNetwork);
    Fail(KeyExchangeError::kTlsHandshakeFailed, OpenSslErrorText());
    return false;
  }
  // An empty input is "try again", never the end of the stream: the socket tells that.
  BIO_set_mem_eof_return(tls.network, -1);
  // The socket's I/O stays ours (no SIGPIPE from a closed peer, "closed early" seen exactly).
  SSL_set_bio(tls.ssl, tls.network, tls.toNetwork);

  std::string alpn;
  alpn.push_back(static_cast<char>(kAlpn.size()));
  alpn.append(kAlpn);
  X509_VERIFY_PARAM* param = SSL_get0_param(tls.ssl);
  bool configured = SSL_set_alpn_protos(tls.ssl, reinterpret_cast<const unsigned char*>(alpn.data()),
                                        static_cast<unsigned>(alpn.size())) == 0;
  if (IsAddressLiteral(target_.host)) {
    configured = configured && X509_VERIFY_PARAM_set1_ip_asc(param, target_.host.c_str()) == 1;
  } else {
    SSL_set_hostflags(tls.ssl, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
    configured = configured && SSL_set_tlsext_host_name(tls.ssl, target_.host.c_str()) == 1 &&
                 SSL_set1_host(tls.ssl, target_.host.c_str()) == 1;
  }
  if (target_.verificationTime) X509_VERIFY_PARAM_set_time(param, *target_.verificationTime);
  if (!configured) {
    Fail(KeyExchangeError::kTlsHandshakeFailed,
         "cannot configure TLS for " + target_.host + ": " + OpenSslErrorText());
    return false;
  }
  SSL_set_connect_state(tls.ssl);
  return true;
}

void KeyExchangeClient::Advance() {
  SSL* ssl = tls_->ssl;
  if (phase_ == Phase::kHandshake) {
    ERR_clear_error();
    const int status = SSL_do_handshake(ssl);
    if (status != 1) return FailTls(SSL_get_error(ssl, status));
    const unsigned char* chosen = nullptr;
    unsigned chosenLength = 0;
    SSL_get0_alpn_selected(ssl, &chosen, &chosenLength);
    if (std::string_view(reinterpret_cast<const char*>(chosen), chosenLength) != kAlpn) {
      return Fail(KeyExchangeError::kNoAlpn);
    }
    // 16 bytes into a memory BIO: written whole at once.
    const std::vector<std::uint8_t> request = EncodeKeyExchangeRequest();
    if (SSL_write(ssl, request.data(), static_cast<int>(request.size())) !=
        static_cast<int>(request.size())) {
      return Fail(KeyExchangeError::kTlsHandshakeFailed, OpenSslErrorText());
    }
    phase_ = Phase::kReading;
  }
  if (phase_ != Phase::kReading) return;
  std::uint8_t buffer[4096];
  for (;;) {
    ERR_clear_error();
    const int count = SSL_read(ssl, buffer, sizeof(buffer));
    if (count <= 0) return FailTls(SSL_get_error(ssl, count));
    switch (decoder_.Feed({buffer, static_cast<std::size_t>(count)})) {
      case ResponseDecoder::State::kNeedMore:
        continue;
      case ResponseDecoder::State::kComplete:
        return Succeed();
      case ResponseDecoder::State::kFailed:
        failure_ = FailureFromResponse(decoder_);
        return Close();
    }
  }
}

void KeyExchangeClient::FailTls(int sslError) {
  if (sslError == SSL_ERROR_WANT_READ || sslError == SSL_ERROR_WANT_WRITE) return;  // needs the socket
  if (sslError == SSL_ERROR_ZERO_RETURN) {
    // close_notify before the end-of-message record.
    if (phase_ == Phase::kReading) {
      decoder_.Finish();
      failure_ = FailureFromResponse(decoder_);
      return Close();
    }
    return Fail(KeyExchangeError::kClosedEarly, "closed during the TLS handshake");
  }
  const std::string text = OpenSslErrorText();
  const long verified = SSL_get_verify_result(tls_->ssl);
  if (phase_ != Phase::kHandshake || verified == X509_V_OK) {
    return Fail(KeyExchangeError::kTlsHandshakeFailed, text);
  }
  const std::string reason = X509_verify_cert_error_string(verified);
  switch (verified) {
    case X509_V_ERR_CERT_NOT_YET_VALID:
      return Fail(KeyExchangeError::kCertificateNotYetValid, reason);
    case X509_V_ERR_CERT_HAS_EXPIRED:
      return Fail(KeyExchangeError::kCertificateExpired, reason);
    case X509_V_ERR_HOSTNAME_MISMATCH:
    case X509_V_ERR_IP_ADDRESS_MISMATCH:
      return Fail(KeyExchangeError::kCertificateNameMismatch, reason);
    default:
      return Fail(KeyExchangeError::kCertificateNotTrusted, reason);
  }
}

void KeyExchangeClient::Succeed() {
  KeyExchangeResult result;
  result.response = decoder_.response();
  result.tlsVersion = SSL_get_version(tls_->ssl);
  // Context: next protocol (2 bytes), AEAD (2 bytes), 0 for client to server, 1 back.
  const std::uint16_t aead = result.response.aead;
  unsigned char context[5] = {static_cast<unsigned char>(kNextProtocolNtpV4 >> 8),
                              static_cast<unsigned char>(kNextProtocolNtpV4 & 0xFF),
                              static_cast<unsigned char>(aead >> 8), static_cast<unsigned char>(aead & 0xFF),
                              0};
  NtsKey* keys[2] = {&result.clientToServer, &result.serverToClient};
  for (unsigned char direction = 0; direction < 2; ++direction) {
    context[4] = direction;
    if (SSL_export_keying_material(tls_->ssl, keys[direction]->data(), kNtsKeyBytes, kExporterLabel.data(),
                                   kExporterLabel.size(), context, sizeof(context), 1) != 1) {
      return Fail(KeyExchangeError::kKeyExportFailed, OpenSslErrorText());
    }
  }
  result_ = std::move(result);
  SSL_shutdown(tls_->ssl);  // queues close_notify; the server's answer is not awaited
  Close();
}

void KeyExchangeClient::TakeTlsOutput() {
  char* data = nullptr;
  const long available = BIO_get_mem_data(tls_->toNetwork, &data);
  if (available > 0) {
    outgoing_.insert(outgoing_.end(), data, data + available);
    (void)BIO_reset(tls_->toNetwork);
  }
}

void KeyExchangeClient::SendPending() {
  if (!tls_ || socket_.handle() == kNoSocket) return;
  TakeTlsOutput();
  while (!outgoing_.empty()) {
    std::size_t sent = 0;
    const KeyExchangeSocket::Status status = socket_.Send(outgoing_, sent);
    if (status == KeyExchangeSocket::Status::kWouldBlock) return;
    if (status != KeyExchangeSocket::Status::kOk) return FailSocket();
    outgoing_.erase(outgoing_.begin(), outgoing_.begin() + static_cast<std::ptrdiff_t>(sent));
  }
}

void KeyExchangeClient::Fail(KeyExchangeError error, std::string detail) {
  KeyExchangeFailure failure;
  failure.error = error;
  failure.detail = std::move(detail);
  failure_ = std::move(failure);
  Close();
}

void KeyExchangeClient::FailSocket() { Fail(socket_.error(), socket_.detail()); }

void KeyExchangeClient::Close() {
  phase_ = Phase::kDone;
  if (tls_ && socket_.handle() != kNoSocket) {
    // Once, without waiting: an alert or close_notify tells the server why.
    TakeTlsOutput();
    std::size_t sent = 0;
    if (!outgoing_.empty()) (void)socket_.Send(outgoing_, sent);
  }
  socket_.Close();
  tls_.reset();
  store_.reset();
  outgoing_.clear();
}

}  // namespace tokeiro::nts
