// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#include "nts_servers.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "run_script.h"

namespace tokeiro::nts::testing {
namespace {

const std::string kScripts = TOKEIRO_NTS_TEST_SCRIPTS;
const std::string kChronyScripts = TOKEIRO_CHRONY_SCRIPTS;

// A TCP socket bound to 127.0.0.1 at port (0: any free one) and listening.
int ListenOnLoopback(std::uint16_t& port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  socklen_t length = sizeof(address);
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || listen(fd, 4) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    close(fd);
    return -1;
  }
  port = ntohs(address.sin_port);
  return fd;
}

bool WaitReadable(int fd, int timeoutMs) {
  pollfd ready{fd, POLLIN, 0};
  return poll(&ready, 1, timeoutMs) == 1;
}

}  // namespace

std::uint16_t FreeLoopbackTcpPort() {
  std::uint16_t port = 0;
  const int fd = ListenOnLoopback(port);
  if (fd < 0) return 0;
  close(fd);
  return port;
}

bool MakeCertificate(const std::string& dir, const std::string& names, std::string& error) {
  const int status = tokeiro::testing::RunScript(
      {"bash", kScripts + "/make_test_certificate.sh", dir, "30", names}, dir + "/make_certificate.out");
  if (status == 0) return true;
  error = "make_test_certificate.sh exit " + std::to_string(status) + ":\n" +
          tokeiro::testing::ReadFile(dir + "/make_certificate.out");
  return false;
}

ChronydNtsServer::~ChronydNtsServer() { Stop(); }

bool ChronydNtsServer::Start(const std::string& offset, const std::string& preload,
                             const std::string& ntpServer, const std::string& address) {
  Stop();
  // Under /tmp: chronyd's socket paths must stay short.
  scratch_ = std::make_unique<tokeiro::testing::ScratchDirectory>("/tmp");
  dir_ = scratch_->path().string();
  if (dir_.empty()) {
    error_ = "cannot create a directory for chronyd";
    return false;
  }
  // Another test may take a free port before chronyd binds it: try again.
  for (int attempt = 0; attempt < 3; ++attempt) {
    keyExchangePort_ = FreeLoopbackTcpPort();
    ntpPort_ = FreeLoopbackTcpPort();
    const std::string output = dir_ + "/start.out";
    std::vector<std::string> args{"bash", kScripts + "/start_nts_server.sh", "--offset",
                                  offset, std::to_string(ntpPort_),          std::to_string(keyExchangePort_),
                                  dir_};
    if (!ntpServer.empty()) args.insert(args.begin() + 4, {"--ntp-server", ntpServer});
    args.insert(args.begin() + 2, {"--address", address});
    if (!preload.empty()) args.push_back(preload);
    const int status = tokeiro::testing::RunScript(args, output);
    if (status == 0) {
      error_.clear();
      return true;
    }
    error_ =
        "start_nts_server.sh exit " + std::to_string(status) + ":\n" + tokeiro::testing::ReadFile(output);
    tokeiro::testing::RunScript({"bash", kChronyScripts + "/stop_chrony_server.sh", dir_},
                                dir_ + "/stop.out");
  }
  return false;
}

void ChronydNtsServer::Stop() {
  if (dir_.empty()) return;
  tokeiro::testing::RunScript({"bash", kChronyScripts + "/stop_chrony_server.sh", dir_}, dir_ + "/stop.out");
  scratch_.reset();
  dir_.clear();
}

NtpsecNtsServer::~NtpsecNtsServer() { Stop(); }

std::string NtpsecNtsServer::Unavailable() {
  const char* sandbox = std::getenv("TOKEIRO_NTPSEC_SANDBOX");
  if (sandbox == nullptr) return "not run through tests/nts/ntpsec_sandbox.sh";
  if (std::string_view(sandbox) != "ok") return sandbox;
  const char* ntpd = std::getenv("TOKEIRO_NTPD");
  const std::string path = ntpd != nullptr ? ntpd : kScripts + "/../../build-tools/ntpsec/usr/sbin/ntpd";
  if (access(path.c_str(), X_OK) != 0) return "no ntpd at " + path + " (scripts/setup test unpacks it)";
  return {};
}

bool NtpsecNtsServer::Start(const std::string& offset, const std::string& preload) {
  Stop();
  scratch_ = std::make_unique<tokeiro::testing::ScratchDirectory>();
  dir_ = scratch_->path().string();
  if (dir_.empty()) {
    error_ = "cannot create a directory for ntpd";
    return false;
  }
  const std::string output = dir_ + "/start.out";
  const int status = tokeiro::testing::RunScript(
      {"bash", kScripts + "/start_ntpsec_server.sh", dir_, offset, preload}, output);
  const std::string pid = tokeiro::testing::ReadFile(dir_ + "/ntpd.pid");
  pid_ = std::atoi(pid.c_str());
  if (status == 0) {
    error_.clear();
    return true;
  }
  error_ =
      "start_ntpsec_server.sh exit " + std::to_string(status) + ":\n" + tokeiro::testing::ReadFile(output);
  Stop();
  return false;
}

std::string NtpsecNtsServer::log() const { return tokeiro::testing::ReadFile(dir_ + "/ntpd.log"); }

void NtpsecNtsServer::Stop() {
  // The sandbox's PID namespace has this program as its init, so ntpd is
  // its child to reap; a pid reused by another program is left alone.
  if (pid_ > 0 && tokeiro::testing::ReadFile("/proc/" + std::to_string(pid_) + "/comm") == "ntpd\n" &&
      kill(pid_, SIGTERM) == 0) {
    while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  pid_ = 0;
  scratch_.reset();
  dir_.clear();
}

SilentListener::SilentListener() {
  const int fd = ListenOnLoopback(port_);
  if (fd >= 0) listener_ = fd;
}

SilentListener::~SilentListener() {
  for (const SocketHandle fd : accepted_) close(static_cast<int>(fd));
  if (listener_ != kNoSocket) close(static_cast<int>(listener_));
}

bool SilentListener::AcceptOne() {
  if (listener_ == kNoSocket || !WaitReadable(static_cast<int>(listener_), 10000)) return false;
  const int fd = accept4(static_cast<int>(listener_), nullptr, nullptr, SOCK_CLOEXEC);
  if (fd < 0) return false;
  accepted_.push_back(fd);
  return true;
}

namespace {

constexpr std::string_view kAlpn = "ntske/1";

int ChooseNtske(SSL*, const unsigned char** out, unsigned char* outLength, const unsigned char* in,
                unsigned inLength, void*) {
  for (unsigned at = 0; at < inLength; at += 1u + in[at]) {
    if (std::string_view(reinterpret_cast<const char*>(in + at + 1), in[at]) == kAlpn) {
      *out = in + at + 1;
      *outLength = in[at];
      return SSL_TLSEXT_ERR_OK;
    }
  }
  return SSL_TLSEXT_ERR_ALERT_FATAL;
}

int ChooseNone(SSL*, const unsigned char**, unsigned char*, const unsigned char*, unsigned, void*) {
  return SSL_TLSEXT_ERR_NOACK;
}

}  // namespace

ScriptedKeyExchangeServer::ScriptedKeyExchangeServer(const std::string& certDir, Script script)
    : script_(std::move(script)) {
  listener_ = ListenOnLoopback(port_);
  if (listener_ < 0) {
    error_ = "cannot listen on 127.0.0.1";
    return;
  }
  thread_ = std::thread([this, certDir] { Serve(certDir); });
}

ScriptedKeyExchangeServer::~ScriptedKeyExchangeServer() {
  stop_ = true;
  Join();
  if (listener_ >= 0) close(listener_);
}

void ScriptedKeyExchangeServer::Join() {
  if (thread_.joinable()) thread_.join();
}

std::vector<std::uint8_t> ScriptedKeyExchangeServer::request() {
  std::lock_guard lock(mutex_);
  return request_;
}

std::vector<std::uint8_t> ScriptedKeyExchangeServer::exportedKeys() {
  std::lock_guard lock(mutex_);
  return exported_;
}

void ScriptedKeyExchangeServer::Serve(const std::string& certDir) {
  // OpenSSL writes to the socket with write(): a client that has gone must
  // not end the test program. Only this thread's: the client's code runs
  // with the default, as it will in the program.
  sigset_t pipe;
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
  while (!stop_ && !WaitReadable(listener_, 50)) {
  }
  if (stop_) return;
  const int fd = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
  if (fd < 0) return;
  // A client that stops answering must not hold the thread for ever.
  timeval limit{10, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof(limit));

  SSL_CTX* context = SSL_CTX_new(TLS_server_method());
  SSL_CTX_set_min_proto_version(context, TLS1_2_VERSION);
  SSL_CTX_set_max_proto_version(context, script_.tls12Only ? TLS1_2_VERSION : TLS1_3_VERSION);
  SSL_CTX_use_certificate_chain_file(context, (certDir + "/cert.pem").c_str());
  SSL_CTX_use_PrivateKey_file(context, (certDir + "/key.pem").c_str(), SSL_FILETYPE_PEM);
  SSL_CTX_set_alpn_select_cb(context, script_.chooseAlpn ? ChooseNtske : ChooseNone, nullptr);
  SSL* ssl = SSL_new(context);
  SSL_set_fd(ssl, fd);
  if (SSL_accept(ssl) == 1) {
    std::vector<std::uint8_t> request;
    std::uint8_t buffer[256];
    // The request ends with the 4-byte end-of-message record.
    while (request.size() < 16) {
      const int count = SSL_read(ssl, buffer, sizeof(buffer));
      if (count <= 0) break;
      request.insert(request.end(), buffer, buffer + count);
    }
    std::vector<std::uint8_t> keys(64);
    const std::string_view label = "EXPORTER-network-time-security";
    for (unsigned char direction = 0; direction < 2; ++direction) {
      const unsigned char keyContext[5] = {0, 0, 0, 15, direction};
      SSL_export_keying_material(ssl, keys.data() + std::size_t{32} * direction, 32, label.data(),
                                 label.size(), keyContext, sizeof(keyContext), 1);
    }
    {
      std::lock_guard lock(mutex_);
      request_ = request;
      exported_ = keys;
    }
    if (!script_.response.empty()) {
      SSL_write(ssl, script_.response.data(), static_cast<int>(script_.response.size()));
    }
    if (script_.closeAfterResponse) {
      SSL_shutdown(ssl);
    } else {
      while (!stop_ && !WaitReadable(fd, 50)) {
      }
    }
  }
  ERR_clear_error();
  SSL_free(ssl);
  SSL_CTX_free(context);
  close(fd);
}

}  // namespace tokeiro::nts::testing
