// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "nts/key_exchange_socket.h"
#include "scratch_directory.h"

namespace tokeiro::nts::testing {

// A TCP port on 127.0.0.1 that nothing listens on at the moment of the call.
std::uint16_t FreeLoopbackTcpPort();

// A fresh self-signed certificate (cert.pem, key.pem in dir) for the
// subject-alternative names given ("IP:127.0.0.1,DNS:localhost"), valid
// 30 days from now. Empty when it could not be made, with error filled.
bool MakeCertificate(const std::string& dir, const std::string& names, std::string& error);

// Debian's chronyd as an NTS server on loopback, started as the time-server
// tests start it (-x, its own config), with a certificate of its own for
// 127.0.0.1 and localhost that only a client given certFile() trusts. Under
// Wine it is the one tests/nts/with_nts_server.sh started beside the test.
class ChronydNtsServer {
 public:
  ChronydNtsServer() = default;
  ~ChronydNtsServer();
  ChronydNtsServer(const ChronydNtsServer&) = delete;
  ChronydNtsServer& operator=(const ChronydNtsServer&) = delete;

  // offset: the server clock's shift as libfaketime takes it ("+3.25");
  // preload: a library preloaded into chronyd besides libfaketime;
  // ntpServer: the NTP server address the key exchange names (none: its own);
  // address: the one it serves NTP on and its certificate names ("::1").
  bool Start(const std::string& offset = "+0", const std::string& preload = {},
             const std::string& ntpServer = {}, const std::string& address = "127.0.0.1");
  void Stop();
  std::uint16_t keyExchangePort() const { return keyExchangePort_; }
  std::uint16_t ntpPort() const { return ntpPort_; }
  std::string certFile() const { return dir_ + "/cert.pem"; }
  const std::string& error() const { return error_; }

 private:
  std::unique_ptr<tokeiro::testing::ScratchDirectory> scratch_;
  std::string dir_;
  std::uint16_t keyExchangePort_ = 0;
  std::uint16_t ntpPort_ = 0;
  std::string error_;
};

// ntpsec's ntpd as an NTS server on its fixed ports (key exchange 4460, NTP
// 123), started by start_ntpsec_server.sh with a certificate of its own for
// 127.0.0.1 and localhost. Only inside tests/nts/ntpsec_sandbox.sh, whose
// network namespace the test program shares with it.
class NtpsecNtsServer {
 public:
  static constexpr std::uint16_t kKeyExchangePort = 4460;
  static constexpr std::uint16_t kNtpPort = 123;

  NtpsecNtsServer() = default;
  ~NtpsecNtsServer();
  NtpsecNtsServer(const NtpsecNtsServer&) = delete;
  NtpsecNtsServer& operator=(const NtpsecNtsServer&) = delete;

  // Why no ntpd can be started here (no sandbox, ntpd not unpacked); empty
  // when it can.
  static std::string Unavailable();
  // offset: the server clock's shift as libfaketime takes it ("+3.25");
  // preload: shifted_receive_timestamps, which shifts the kernel's stamps alike.
  bool Start(const std::string& offset, const std::string& preload);
  void Stop();
  std::string certFile() const { return dir_ + "/cert.pem"; }
  // ntpd's log so far, for a failure's message.
  std::string log() const;
  const std::string& error() const { return error_; }

 private:
  std::unique_ptr<tokeiro::testing::ScratchDirectory> scratch_;
  std::string dir_;
  int pid_ = 0;
  std::string error_;
};

// Listens on 127.0.0.1 and never says a word: the kernel completes each
// connection, nobody answers the TLS handshake.
class SilentListener {
 public:
  SilentListener();
  ~SilentListener();
  SilentListener(const SilentListener&) = delete;
  SilentListener& operator=(const SilentListener&) = delete;
  std::uint16_t port() const { return port_; }
  // Waits (up to 10 s) for a client and takes its connection.
  bool AcceptOne();

 private:
  SocketHandle listener_ = kNoSocket;
  std::vector<SocketHandle> accepted_;
  std::uint16_t port_ = 0;
};

// A TLS 1.3 server of the test's own on 127.0.0.1 (OpenSSL) for one client,
// answering what the script says, to show the client's protocol failures.
class ScriptedKeyExchangeServer {
 public:
  struct Script {
    bool chooseAlpn = true;  // false: accept the handshake without ALPN
    bool tls12Only = false;  // offer TLS 1.2 at most
    std::vector<std::uint8_t> response;
    bool closeAfterResponse = true;  // false: say nothing more, keep it open
  };

  // certDir holds cert.pem and key.pem (MakeCertificate).
  ScriptedKeyExchangeServer(const std::string& certDir, Script script);
  ~ScriptedKeyExchangeServer();
  ScriptedKeyExchangeServer(const ScriptedKeyExchangeServer&) = delete;
  ScriptedKeyExchangeServer& operator=(const ScriptedKeyExchangeServer&) = delete;

  std::uint16_t port() const { return port_; }
  const std::string& error() const { return error_; }
  // Once the client is done: what it sent, and the keys the server's side
  // of the TLS exporter gives (client to server, server to client).
  std::vector<std::uint8_t> request();
  std::vector<std::uint8_t> exportedKeys();
  // Waits for the server's thread to end.
  void Join();

 private:
  void Serve(const std::string& certDir);

  Script script_;
  int listener_ = -1;
  std::uint16_t port_ = 0;
  std::string error_;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::vector<std::uint8_t> request_;
  std::vector<std::uint8_t> exported_;
  std::thread thread_;
};

}  // namespace tokeiro::nts::testing
