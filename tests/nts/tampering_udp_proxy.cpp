// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#include "tampering_udp_proxy.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tokeiro::nts::testing {
namespace {

constexpr std::uint32_t kFrontAddress = 0x7F000002;  // 127.0.0.2
constexpr std::uint32_t kServerAddress = 0x7F000001;

sockaddr_in Address(std::uint32_t address, std::uint16_t port) {
  sockaddr_in result{};
  result.sin_family = AF_INET;
  result.sin_addr.s_addr = htonl(address);
  result.sin_port = htons(port);
  return result;
}

int BoundSocket(std::uint32_t address, std::uint16_t port) {
  const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return -1;
  const sockaddr_in local = Address(address, port);
  if (bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof(local)) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

TamperingUdpProxy::TamperingUdpProxy(std::uint16_t port) {
  front_ = BoundSocket(kFrontAddress, port);
  // From 127.0.0.1: the server allows that address only.
  back_ = BoundSocket(kServerAddress, 0);
  const sockaddr_in server = Address(kServerAddress, port);
  if (front_ < 0 || back_ < 0 ||
      connect(back_, reinterpret_cast<const sockaddr*>(&server), sizeof(server)) != 0) {
    error_ = std::string("cannot bind the proxy on 127.0.0.2:") + std::to_string(port) + ": " +
             std::strerror(errno);
    return;
  }
  thread_ = std::thread([this] { Serve(); });
}

TamperingUdpProxy::~TamperingUdpProxy() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  if (front_ >= 0) close(front_);
  if (back_ >= 0) close(back_);
}

void TamperingUdpProxy::TamperRequests(Tamper tamper) {
  std::lock_guard lock(mutex_);
  tamperRequest_ = std::move(tamper);
}

void TamperingUdpProxy::TamperReplies(Tamper tamper) {
  std::lock_guard lock(mutex_);
  tamperReply_ = std::move(tamper);
}

std::vector<TamperingUdpProxy::Bytes> TamperingUdpProxy::requests() {
  std::lock_guard lock(mutex_);
  return requests_;
}

std::vector<TamperingUdpProxy::Bytes> TamperingUdpProxy::replies() {
  std::lock_guard lock(mutex_);
  return replies_;
}

void TamperingUdpProxy::Serve() {
  sockaddr_in client{};
  bool haveClient = false;
  Bytes buffer(2048);
  while (!stop_) {
    pollfd ready[2] = {{front_, POLLIN, 0}, {back_, POLLIN, 0}};
    // A bounded wait, so that the destructor's stop is seen (ms).
    if (poll(ready, 2, 20) <= 0) continue;
    if ((ready[0].revents & POLLIN) != 0) {
      socklen_t length = sizeof(client);
      const ssize_t count =
          recvfrom(front_, buffer.data(), buffer.size(), 0, reinterpret_cast<sockaddr*>(&client), &length);
      if (count >= 0) {
        haveClient = true;
        const Bytes request(buffer.begin(), buffer.begin() + count);
        std::optional<Bytes> passed = request;
        {
          std::lock_guard lock(mutex_);
          if (tamperRequest_) passed = tamperRequest_(request);
          requests_.push_back(request);
        }
        if (passed) send(back_, passed->data(), passed->size(), 0);
      }
    }
    if ((ready[1].revents & (POLLIN | POLLERR)) != 0) {
      const ssize_t count = recv(back_, buffer.data(), buffer.size(), 0);
      if (count >= 0 && haveClient) {
        const Bytes reply(buffer.begin(), buffer.begin() + count);
        std::optional<Bytes> passed = reply;
        {
          std::lock_guard lock(mutex_);
          if (tamperReply_) passed = tamperReply_(reply);
          replies_.push_back(reply);
        }
        if (passed) {
          sendto(front_, passed->data(), passed->size(), 0, reinterpret_cast<const sockaddr*>(&client),
                 sizeof(client));
        }
      }
    }
  }
}

}  // namespace tokeiro::nts::testing
