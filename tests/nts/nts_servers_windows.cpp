// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
// Under Wine: the chronyd that tests/nts/with_nts_server.sh started in the
// same network namespace (named in the environment), and a silent listener
// on Winsock. The certificate script and the scripted TLS servers are the
// POSIX tests' only.
#include <winsock2.h>

#include <cstdlib>

#include "nts_servers.h"

namespace tokeiro::nts::testing {
namespace {

std::string Given(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

SOCKET AsSocket(SocketHandle handle) { return static_cast<SOCKET>(handle); }

}  // namespace

ChronydNtsServer::~ChronydNtsServer() { Stop(); }

bool ChronydNtsServer::Start(const std::string& offset, const std::string& preload,
                             const std::string& ntpServer, const std::string& address) {
  if (!ntpServer.empty()) {
    error_ = "with_nts_server.sh names no other NTP server";
    return false;
  }
  const std::string ke = Given("TOKEIRO_NTS_SERVER_KE_PORT");
  const std::string ntp = Given("TOKEIRO_NTS_SERVER_NTP_PORT");
  dir_ = Given("TOKEIRO_NTS_SERVER_DIR");
  if (ke.empty() || ntp.empty() || dir_.empty()) {
    error_ = "no server named: run through tests/nts/with_nts_server.sh";
    return false;
  }
  // The server must be the one the test asks for.
  const std::string givenAddress =
      Given("TOKEIRO_NTS_SERVER_ADDRESS").empty() ? "127.0.0.1" : Given("TOKEIRO_NTS_SERVER_ADDRESS");
  if (givenAddress != address) {
    error_ = "with_nts_server.sh started chronyd on " + givenAddress + ", not " + address;
    return false;
  }
  if (Given("TOKEIRO_NTS_SERVER_OFFSET") != offset || Given("TOKEIRO_NTS_SERVER_PRELOAD") != preload) {
    error_ = "with_nts_server.sh started chronyd with offset " + Given("TOKEIRO_NTS_SERVER_OFFSET") +
             " and preload '" + Given("TOKEIRO_NTS_SERVER_PRELOAD") + "', not " + offset + " and '" +
             preload + "'";
    return false;
  }
  keyExchangePort_ = static_cast<std::uint16_t>(std::stoi(ke));
  ntpPort_ = static_cast<std::uint16_t>(std::stoi(ntp));
  error_.clear();
  return true;
}

// with_nts_server.sh stops it.
void ChronydNtsServer::Stop() {}

SilentListener::SilentListener() {
  WSADATA data;
  if (WSAStartup(MAKEWORD(2, 2), &data) != 0) return;
  const SOCKET socket = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (socket == INVALID_SOCKET) return;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  int length = sizeof(address);
  if (bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || listen(socket, 4) != 0 ||
      getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    closesocket(socket);
    return;
  }
  port_ = ntohs(address.sin_port);
  listener_ = static_cast<SocketHandle>(socket);
}

SilentListener::~SilentListener() {
  for (const SocketHandle socket : accepted_) closesocket(AsSocket(socket));
  if (listener_ != kNoSocket) closesocket(AsSocket(listener_));
}

bool SilentListener::AcceptOne() {
  if (listener_ == kNoSocket) return false;
  fd_set ready;
  FD_ZERO(&ready);
  FD_SET(AsSocket(listener_), &ready);
  timeval wait{10, 0};
  if (select(0, &ready, nullptr, nullptr, &wait) != 1) return false;
  const SOCKET socket = accept(AsSocket(listener_), nullptr, nullptr);
  if (socket == INVALID_SOCKET) return false;
  accepted_.push_back(static_cast<SocketHandle>(socket));
  return true;
}

}  // namespace tokeiro::nts::testing
