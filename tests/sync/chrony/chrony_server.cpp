// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#include "chrony/chrony_server.h"
#include "run_script.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace tokeiro::testing {
namespace {

const std::string kScripts = TOKEIRO_CHRONY_SCRIPTS;
const std::string kNoKernelTimestamps = TOKEIRO_NO_KERNEL_TIMESTAMPS;

}  // namespace

std::uint16_t FreeLoopbackUdpPort() {
  const int fd = socket(AF_INET, SOCK_DGRAM, 0);
  if (fd < 0) return 0;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof(address);
  std::uint16_t port = 0;
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
    port = ntohs(address.sin_port);
  }
  close(fd);
  return port;
}

ChronyServer::~ChronyServer() { Stop(); }

bool ChronyServer::Start(const std::string& shift, Source source) {
  Stop();
  scratch_ = std::make_unique<ScratchDirectory>("/tmp");
  if (scratch_->path().empty()) {
    scratch_.reset();
    error_ = "cannot create a directory for chronyd";
    return false;
  }
  dir_ = scratch_->path().string();
  const std::string output = dir_ + "/start.out";
  // Another test may take the free port before chronyd binds it: try again.
  for (int attempt = 0; attempt < 3 && !running_; ++attempt) {
    port_ = FreeLoopbackUdpPort();
    std::vector<std::string> args{"bash", kScripts + "/start_chrony_server.sh"};
    if (source == Source::kNone) args.emplace_back("--no-source");
    args.insert(args.end(), {std::to_string(port_), dir_, shift, kNoKernelTimestamps});
    const int status = RunScript(args, output);
    running_ = status == 0;
    if (!running_)
      error_ = "start_chrony_server.sh exit " + std::to_string(status) + ":\n" + ReadFile(output);
  }
  if (running_) error_.clear();
  return running_;
}

void ChronyServer::Stop() {
  if (dir_.empty()) return;
  RunScript({"bash", kScripts + "/stop_chrony_server.sh", dir_}, dir_ + "/stop.out");
  scratch_.reset();
  dir_.clear();
  running_ = false;
  port_ = 0;
}

}  // namespace tokeiro::testing
