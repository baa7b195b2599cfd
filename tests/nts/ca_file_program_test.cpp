// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// The program itself, resident and connecting at start-up to an "nts://"
// entry, with every kind of CA file named relative to its settings file: a
// FIFO without a writer, a FIFO whose writer trickles, /dev/zero, a directory,
// a file over the limit, a bundle just under it (still loading when the signal
// comes). SIGTERM must end it within a second, and both settings files must
// be saved on the way out: changed behind its back after the start-up save,
// they hold the program's own values again.
//
// It never sets the clock: it runs as nobody when the test runs as root, sees
// no D-Bus, and its key exchange goes to a loopback listener of this test that
// never answers.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "hostile_ca_file.h"
#include "nts_servers.h"
#include "program_process.h"
#include "scratch_directory.h"
#include "settings/settings_store.h"

namespace tokeiro {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

bool WaitUntil(const std::function<bool()>& done, Clock::duration limit = 20s) {
  const Clock::time_point end = Clock::now() + limit;
  while (!done()) {
    if (Clock::now() > end) return false;
    std::this_thread::sleep_for(5ms);
  }
  return true;
}

ino_t InodeOf(const fs::path& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Whether the process has its own handler for `signal` (/proc's SigCgt).
bool Catches(pid_t pid, int signal) {
  const std::string status = ReadFile("/proc/" + std::to_string(pid) + "/status");
  const std::size_t at = status.find("SigCgt:");
  if (at == std::string::npos) return false;
  const unsigned long long caught = std::strtoull(status.c_str() + at + 7, nullptr, 16);
  return ((caught >> (signal - 1)) & 1U) != 0;
}

class CaFileProgramTest : public ::testing::TestWithParam<testing::CaFileCase> {
 protected:
  void SetUp() override {
    ASSERT_FALSE(root_.empty());
    ::chmod(root_.c_str(), 0755);
    for (const fs::path& dir : {programDir_, runDir_, root_ / "home"}) fs::create_directories(dir);
    ::chmod(runDir_.c_str(), 0700);
    fs::copy_file(TOKEIRO_PROGRAM, programDir_ / "tokeiro");
    fs::permissions(programDir_ / "tokeiro", fs::perms(0755));

    const fs::path settings = programDir_ / kSettingsFileName;
    WriteIniValue("Client", "常駐", "する", settings);
    WriteIniValue("Client", "起動時", "する", settings);
    // Relative: beside the settings file.
    WriteIniValue("NTS", "CAFile", "ca.pem", settings);
    std::ofstream(programDir_ / kServerListFileName, std::ios::binary)
        << "nts://127.0.0.1:" << listener_.port();
    caFile_.emplace(GetParam().kind, programDir_ / "ca.pem");

    if (::geteuid() == 0) {
      const passwd* nobody = ::getpwnam("nobody");
      ASSERT_NE(nobody, nullptr);
      for (const auto& entry : fs::recursive_directory_iterator(root_)) {
        ASSERT_EQ(::lchown(entry.path().c_str(), nobody->pw_uid, nobody->pw_gid), 0) << entry.path();
      }
    }
  }

  // As nobody when root, with nothing of this test's environment but the sanitizers' settings.
  void StartProgram() {
    std::vector<std::string> environment = testing::OwnProgramEnvironment(root_, runDir_);
    environment.emplace_back("QT_QPA_PLATFORM=offscreen");
    for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
      if (const char* value = std::getenv(name)) environment.push_back(std::string(name) + "=" + value);
    }
    ASSERT_TRUE(program_.Start(programDir_ / "tokeiro", environment, runDir_ / "pid"))
        << "the program did not start";
  }

  testing::ScratchDirectory scratch_{"/tmp"};
  const fs::path root_ = scratch_.path();
  const fs::path programDir_ = root_ / "program";
  const fs::path runDir_ = root_ / "run";
  nts::testing::SilentListener listener_;
  std::optional<testing::HostileCaFile> caFile_;
  testing::ProgramProcess program_;
};

TEST_P(CaFileProgramTest, SigtermEndsItWithinASecondWithBothFilesSaved) {
  const fs::path files[] = {programDir_ / kSettingsFileName, programDir_ / kServerListFileName};
  const ino_t written[] = {InodeOf(files[0]), InodeOf(files[1])};
  StartProgram();
  // The start-up save, then the handlers of the event loop: from then on a signal ends it as 終了 does.
  ASSERT_TRUE(WaitUntil([&] { return InodeOf(files[0]) != written[0] && InodeOf(files[1]) != written[1]; }))
      << "no start-up save";
  ASSERT_TRUE(WaitUntil([&] { return Catches(program_.pid(), SIGTERM); })) << "no handler for SIGTERM";
  // Changed behind its back: only a save at the end puts the program's own values back.
  WriteIniValue("Client", "許容誤差", "4321", files[0]);
  std::ofstream(files[1], std::ios::binary | std::ios::trunc) << "127.0.0.1:1";

  const Clock::time_point signalled = Clock::now();
  ASSERT_EQ(::kill(program_.pid(), SIGTERM), 0);
  const std::optional<int> status = program_.WaitForExit(10s);
  ASSERT_TRUE(status) << "the program did not end";
  const Clock::duration took = Clock::now() - signalled;
  EXPECT_LT(took, 1s) << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms";
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "status " << *status;
  EXPECT_EQ(ReadIniValue("Client", "許容誤差", "", files[0]), "200")
      << "the settings were not saved at the end";
  EXPECT_EQ(ReadFile(files[1]), "nts://127.0.0.1:" + std::to_string(listener_.port()))
      << "the server list was not saved at the end";
  EXPECT_EQ(ReadIniValue("NTS", "CAFile", "", files[0]), "ca.pem") << "the key is kept as written";
}

INSTANTIATE_TEST_SUITE_P(Kinds, CaFileProgramTest, ::testing::ValuesIn(testing::kCaFileCases),
                         [](const ::testing::TestParamInfo<testing::CaFileCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace tokeiro
