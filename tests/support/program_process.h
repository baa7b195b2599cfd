// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace tokeiro::testing {

// What the program sees of an environment of its own: a home under `root`,
// `runDir` as its runtime directory, a UTF-8 locale, and no D-Bus (both bus
// addresses lead nowhere).
inline std::vector<std::string> OwnProgramEnvironment(const std::filesystem::path& root,
                                                      const std::filesystem::path& runDir) {
  return {
      "PATH=/usr/bin:/bin",
      "HOME=" + (root / "home").string(),
      "XDG_CONFIG_HOME=" + (root / "home" / ".config").string(),
      "XDG_RUNTIME_DIR=" + runDir.string(),
      "LANG=C.UTF-8",
      "LC_ALL=C.UTF-8",
      "DBUS_SYSTEM_BUS_ADDRESS=unix:path=" + (root / "no-system-bus").string(),
      "DBUS_SESSION_BUS_ADDRESS=unix:path=" + (root / "no-session-bus").string(),
  };
}

// The program in a process of its own: as nobody when this test runs as root
// (as this user otherwise), with nothing but `environment`, no signal blocked
// and SIGTERM, SIGINT and SIGHUP handled by default. Killed and reaped when
// the object goes, unless it has ended.
class ProgramProcess {
 public:
  ProgramProcess() = default;
  ~ProgramProcess() {
    if (child_ > 0 && !ended_) {
      ::kill(pid_ > 0 ? pid_ : child_, SIGKILL);
      ::waitpid(child_, nullptr, 0);
    }
  }
  ProgramProcess(const ProgramProcess&) = delete;
  ProgramProcess& operator=(const ProgramProcess&) = delete;

  // Whether it started: the program's pid is in `pidFile` within 20 s.
  bool Start(const std::filesystem::path& program, const std::vector<std::string>& environment,
             const std::filesystem::path& pidFile) {
    std::vector<std::string> command;
    if (::geteuid() == 0) command = {"/usr/sbin/runuser", "-u", "nobody", "--"};
    command.insert(command.end(), {"/usr/bin/env", "-i"});
    command.insert(command.end(), environment.begin(), environment.end());
    // The shell hands its process over to the program: the pid it writes is the program's.
    command.insert(command.end(),
                   {"/bin/sh", "-c", "echo $$ >\"$0\"; exec \"$1\"", pidFile.string(), program.string()});
    std::vector<char*> argv;
    argv.reserve(command.size() + 1);
    for (std::string& word : command) argv.push_back(word.data());
    argv.push_back(nullptr);
    child_ = ::fork();
    if (child_ < 0) return false;
    if (child_ == 0) {
      sigset_t none;
      sigemptyset(&none);
      ::sigprocmask(SIG_SETMASK, &none, nullptr);
      for (const int signal : {SIGTERM, SIGINT, SIGHUP}) ::signal(signal, SIG_DFL);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (;;) {
      std::ifstream in(pidFile);
      const std::string text{std::istreambuf_iterator<char>(in), {}};
      if (!text.empty() && text.back() == '\n') {
        pid_ = std::stoi(text);
        return true;
      }
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }

  // The exit status of what was started (runuser passes the program's on),
  // or nothing when it has not ended within `limit`.
  std::optional<int> WaitForExit(std::chrono::steady_clock::duration limit) {
    if (child_ <= 0) return std::nullopt;
    const auto end = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (::waitpid(child_, &status, WNOHANG) != child_) {
      if (std::chrono::steady_clock::now() > end) return std::nullopt;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ended_ = true;
    return status;
  }

  // The program's pid.
  pid_t pid() const { return pid_; }
  // What was forked: runuser, or the program itself.
  pid_t child() const { return child_; }

 private:
  pid_t child_ = -1;
  pid_t pid_ = -1;
  bool ended_ = false;
};

}  // namespace tokeiro::testing
