// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
// The program itself, resident, on a display with a window manager, ended from
// outside as a desktop session, systemd, a terminal or Ctrl+C end it. Its
// window is moved and its server order changed first; afterwards both files
// must hold that state, each written once after start-up. The writes are
// counted by inotify on the settings directory: every save puts a whole file
// in its place with a rename (or, were it written in place, closes it; the
// close that lets go of a renamed save's lock is not a second write).
//
// It never sets the clock: the program runs as nobody when the test runs as
// root, sees no D-Bus (both bus addresses lead nowhere), does not connect at
// start-up, and its one exchange goes to a loopback socket of this test that
// never answers.
#include <arpa/inet.h>
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <pwd.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "program_process.h"
#include "scratch_directory.h"
#include "settings/settings_store.h"

namespace tokeiro {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

constexpr int kTwipsPerPixel = 15;               // the display runs at 96 dpi
constexpr int kCentralHeight = 273;              // px: the client area below the menu bar
constexpr int kStoredFrameTwips = 1500;          // 100 px, both coordinates
constexpr std::array<int, 2> kMoveTo{237, 181};  // px, left and top

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Standard output of a shell command run by this test (the X tools).
std::string Output(const std::string& command) {
  std::string text;
  FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r");
  if (pipe == nullptr) return text;
  char buffer[512];
  size_t count = 0;
  while ((count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, count);
  ::pclose(pipe);
  return text;
}

bool WaitUntil(const std::function<bool()>& done, milliseconds limit = milliseconds(20000)) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(milliseconds(50));
  }
  return true;
}

// The frame's top-left corner on the screen, px; what the program stores.
struct Frame {
  int left = 0;
  int top = 0;
  int clientLeft = 0;
  int clientTop = 0;
  int clientHeight = 0;
  bool operator==(const Frame& other) const { return left == other.left && top == other.top; }
  // Where `xdotool windowmove` puts it: the client's corner (or the frame's,
  // as a window manager may read the request).
  bool At(const std::array<int, 2>& point) const {
    return (clientLeft == point[0] && clientTop == point[1]) || (left == point[0] && top == point[1]);
  }
};

// The number after `label` in `text`.
std::optional<int> NumberAfter(const std::string& text, const std::string& label) {
  const std::size_t at = text.find(label);
  if (at == std::string::npos) return std::nullopt;
  char* end = nullptr;
  const long number = std::strtol(text.c_str() + at + label.size(), &end, 10);
  if (end == text.c_str() + at + label.size()) return std::nullopt;
  return static_cast<int>(number);
}

std::optional<Frame> FrameOf(const std::string& window) {
  const std::string info = Output("xwininfo -id " + window);
  const std::string extents = Output("xprop -id " + window + " _NET_FRAME_EXTENTS");
  const std::optional<int> x = NumberAfter(info, "Absolute upper-left X:");
  const std::optional<int> y = NumberAfter(info, "Absolute upper-left Y:");
  const std::optional<int> height = NumberAfter(info, "Height:");
  const std::size_t values = extents.find(" = ");
  int left = 0;
  int right = 0;
  int top = 0;
  int bottom = 0;
  // Not yet mapped, or not yet framed by the window manager.
  if (!x || !y || !height || values == std::string::npos ||
      std::sscanf(extents.c_str() + values, " = %d, %d, %d, %d", &left, &right, &top, &bottom) != 4) {
    return std::nullopt;
  }
  return Frame{*x - left, *y - top, *x, *y, *height};
}

// The same frame position in `reads` reads 100 ms apart: the window manager
// and the program's own placement have finished.
std::optional<Frame> SettledFrame(const std::string& window, int reads) {
  std::optional<Frame> last;
  int same = 0;
  const bool settled = WaitUntil([&] {
    const std::optional<Frame> now = FrameOf(window);
    same = now && last && *now == *last ? same + 1 : 0;
    last = now;
    std::this_thread::sleep_for(milliseconds(50));
    return same + 1 >= reads;
  });
  return settled ? last : std::nullopt;
}

struct FileEvent {
  std::uint32_t mask;
  std::string name;
};

struct ShutdownCase {
  const char* name;
  int signal;       // what ends the program
  int second;       // sent while it writes the files at its end; 0 for none
  bool keepsState;  // false for a forced end
};
void PrintTo(const ShutdownCase& c, std::ostream* out) { *out << c.name; }

class ProgramShutdownTest : public ::testing::TestWithParam<ShutdownCase> {
 protected:
  void SetUp() override {
    const char* program = std::getenv("TOKEIRO_PROGRAM");
    ASSERT_NE(program, nullptr) << "TOKEIRO_PROGRAM names the executable under test";
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "runs on a display of its own (with_display.sh)";
    ASSERT_FALSE(root_.empty());
    ::chmod(root_.c_str(), 0755);
    programDir_ = root_ / "program";
    runDir_ = root_ / "run";
    for (const fs::path& dir : {programDir_, runDir_, root_ / "home"}) fs::create_directories(dir);
    ::chmod(runDir_.c_str(), 0700);
    // Beside the copy, in a directory it may write, the program keeps its settings.
    fs::copy_file(program, programDir_ / "tokeiro");
    fs::permissions(programDir_ / "tokeiro", fs::perms(0755));

    listener_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(listener_, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    socklen_t length = sizeof address;
    ASSERT_EQ(::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length), 0);
    serverPort_ = std::to_string(ntohs(address.sin_port));

    const fs::path settings = programDir_ / kSettingsFileName;
    WriteIniValue("Client", "常駐", "する", settings);
    WriteIniValue("Client", "起動時", "しない", settings);
    WriteIniValue("Client", "縦位置", std::to_string(kStoredFrameTwips), settings);
    WriteIniValue("Client", "横位置", std::to_string(kStoredFrameTwips), settings);
    std::ofstream(programDir_ / kServerListFileName, std::ios::binary) << SeededServers();

    if (::geteuid() == 0) {
      ASSERT_NE(::getpwnam("nobody"), nullptr);
    }
    for (const auto& entry : fs::recursive_directory_iterator(root_)) {
      ASSERT_TRUE(GiveToProgramUser(entry.path())) << entry.path();
    }

    watch_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch_, 0);
    ASSERT_GE(::inotify_add_watch(watch_, programDir_.c_str(),
                                  IN_CREATE | IN_CLOSE_WRITE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE),
              0);
  }

  void TearDown() override {
    if (watch_ >= 0) ::close(watch_);
    if (listener_ >= 0) ::close(listener_);
  }

  // As root, the program runs as nobody, who must own what it writes.
  static bool GiveToProgramUser(const fs::path& path) {
    if (::geteuid() != 0) return true;
    const passwd* nobody = ::getpwnam("nobody");
    return nobody != nullptr && ::lchown(path.c_str(), nobody->pw_uid, nobody->pw_gid) == 0;
  }

  std::string SeededServers() const { return "127.0.0.1:1\r\n127.0.0.1:" + serverPort_ + "\r\n127.0.0.1:2"; }

  // Starts the program as nobody (as this user when not root), with nothing
  // of this test's environment but the display.
  void StartProgram() {
    std::vector<std::string> environment = testing::OwnProgramEnvironment(root_, runDir_);
    environment.push_back(std::string("DISPLAY=") + std::getenv("DISPLAY"));
    environment.emplace_back("QT_QPA_PLATFORM=xcb");
    for (const std::string& setting : SanitizerSettings()) environment.push_back(setting);
    ASSERT_TRUE(program_.Start(programDir_ / "tokeiro", environment, runDir_ / "pid"))
        << "the program did not start";
  }

  // The sanitizer settings of a sanitizer build, with the reports written
  // where nobody may write and the suppressions read from a copy there.
  std::vector<std::string> SanitizerSettings() {
    std::vector<std::string> settings;
    for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
      const char* value = std::getenv(name);
      if (value == nullptr || *value == '\0') continue;
      std::string text;
      std::istringstream options(value);
      for (std::string option; std::getline(options, option, ':');) {
        if (option.rfind("log_path=", 0) == 0) {
          reportsTo_ = option.substr(std::strlen("log_path="));
          option = "log_path=" + (runDir_ / "sanitizer").string();
        } else if (option.rfind("suppressions=", 0) == 0) {
          const fs::path copy = runDir_ / "suppressions";
          fs::copy_file(option.substr(std::strlen("suppressions=")), copy,
                        fs::copy_options::overwrite_existing);
          GiveToProgramUser(copy);
          option = "suppressions=" + copy.string();
        }
        text += (text.empty() ? "" : ":") + option;
      }
      settings.push_back(std::string(name) + "=" + text);
    }
    return settings;
  }

  void ExpectNoSanitizerReport() {
    for (const auto& entry : fs::directory_iterator(runDir_)) {
      if (entry.path().filename().string().rfind("sanitizer.", 0) != 0) continue;
      ADD_FAILURE() << "the program left a sanitizer report:\n" << ReadFile(entry.path());
      if (!reportsTo_.empty()) {
        std::error_code ignored;
        fs::copy_file(entry.path(), reportsTo_ + ".program-" + entry.path().extension().string().substr(1),
                      ignored);
      }
    }
  }

  std::string FindWindow() {
    std::string window;
    WaitUntil([&] {
      std::istringstream found(Output("xdotool search --onlyvisible --pid " + std::to_string(program_.pid()) +
                                      " --name '^Tokeiro - v'"));
      std::getline(found, window);
      return !window.empty();
    });
    return window;
  }

  void ReadEvents() {
    alignas(inotify_event) char buffer[8192];
    for (;;) {
      const ssize_t count = ::read(watch_, buffer, sizeof buffer);
      if (count <= 0) return;
      for (ssize_t at = 0; at < count;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        events_.push_back({event->mask, event->len > 0 ? std::string(event->name) : std::string()});
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
  }
  bool WaitForEventAfter(std::size_t index) {
    pollfd ready{watch_, POLLIN, 0};
    while (events_.size() <= index) {
      if (::poll(&ready, 1, 20000) <= 0) return false;
      ReadEvents();
    }
    return true;
  }
  // How often `file` got new content among the events from `from` on.
  int Writes(const char* file, std::size_t from = 0) const {
    int writes = 0;
    bool renamedIn = false;  // the save's lock is let go after its rename: that close is the same write
    for (std::size_t i = from; i < events_.size(); ++i) {
      if (events_[i].name != file) continue;
      if ((events_[i].mask & IN_MOVED_TO) != 0) {
        ++writes;
        renamedIn = true;
      } else if ((events_[i].mask & IN_CLOSE_WRITE) != 0) {
        if (!renamedIn) ++writes;
        renamedIn = false;
      }
    }
    return writes;
  }

  // The events, for a failure's message.
  std::string Events() const {
    std::ostringstream list;
    for (const FileEvent& event : events_) list << std::hex << "\n  0x" << event.mask << " " << event.name;
    return list.str();
  }

  bool Stopped() const {
    const std::string stat = ReadFile("/proc/" + std::to_string(program_.pid()) + "/stat");
    const std::size_t end = stat.rfind(')');
    return end != std::string::npos && end + 2 < stat.size() &&
           (stat[end + 2] == 'T' || stat[end + 2] == 't');
  }

  // Under /tmp, which the program's user reaches wherever TMPDIR points.
  testing::ScratchDirectory scratch_{"/tmp"};
  const fs::path root_ = scratch_.path();
  fs::path programDir_;
  fs::path runDir_;
  std::string reportsTo_;
  std::string serverPort_;
  int listener_ = -1;
  int watch_ = -1;
  testing::ProgramProcess program_;
  std::vector<FileEvent> events_;
};

TEST_P(ProgramShutdownTest, EndedFromOutside) {
  const ShutdownCase& c = GetParam();
  StartProgram();
  const std::string window = FindWindow();
  ASSERT_FALSE(window.empty()) << "the program's window did not appear";
  const std::optional<Frame> placed = SettledFrame(window, 6);
  ASSERT_TRUE(placed) << "the window manager did not frame the window";

  // The program places its window itself once the window manager has framed
  // it, which may come late: move it until it stays where it was put.
  const std::string move =
      "xdotool windowmove " + window + " " + std::to_string(kMoveTo[0]) + " " + std::to_string(kMoveTo[1]);
  std::optional<Frame> moved;
  for (int attempt = 0; attempt < 5 && !moved; ++attempt) {
    ASSERT_EQ(Output(move + " && echo moved"), "moved\n");
    WaitUntil(
        [&] {
          const std::optional<Frame> now = FrameOf(window);
          return now && now->At(kMoveTo);
        },
        milliseconds(5000));
    const std::optional<Frame> settled = SettledFrame(window, 4);
    if (settled && settled->At(kMoveTo)) moved = settled;
  }
  ASSERT_TRUE(moved) << "the window did not stay where it was moved";
  ASSERT_FALSE(*moved == *placed);

  // The second server of the list, and 接続: the connect action puts it first.
  // Coordinates in the client window, px: the combo box's text, then lblStop.
  const int central = moved->clientHeight - kCentralHeight;
  const std::string at = "xdotool mousemove --window " + window + " ";
  Output(at + "300 " + std::to_string(central + 14) + " click 1");
  Output("xdotool key Down");
  Output(at + "333 " + std::to_string(central + 41) + " click 1");
  pollfd request{listener_, POLLIN, 0};
  ASSERT_EQ(::poll(&request, 1, 20000), 1) << "no request reached the loopback socket";
  char datagram[512];
  EXPECT_EQ(::recv(listener_, datagram, sizeof datagram, 0), 48);  // never answered
  // The click came after the move, so the program knows the new position; the
  // window has stayed there.
  const std::optional<Frame> before = FrameOf(window);
  ASSERT_TRUE(before);
  ASSERT_EQ(*before, *moved);

  ReadEvents();
  const std::size_t startUp = events_.size();
  ASSERT_EQ(Writes(kSettingsFileName), 1) << "the start-up save";
  ASSERT_EQ(Writes(kServerListFileName), 1);

  ASSERT_EQ(::kill(program_.pid(), c.signal), 0);
  bool secondDuringSave = false;
  if (c.second != 0) {
    // Held still as soon as its files change, the program gets the second
    // signal in the middle of its save.
    ASSERT_TRUE(WaitForEventAfter(startUp)) << "the program did not start to save";
    ::kill(program_.pid(), SIGSTOP);
    ASSERT_TRUE(WaitUntil([&] { return Stopped(); }));
    ReadEvents();
    secondDuringSave = Writes(kServerListFileName, startUp) == 0;
    ::kill(program_.pid(), c.second);
    ::kill(program_.pid(), SIGCONT);
    // runuser stops itself while its child is stopped, until it is continued.
    if (program_.child() != program_.pid()) ::kill(program_.child(), SIGCONT);
  }
  const std::optional<int> status = program_.WaitForExit(milliseconds(20000));
  ASSERT_TRUE(status) << "the program did not end";
  ReadEvents();
  ExpectNoSanitizerReport();

  const fs::path settings = programDir_ / kSettingsFileName;
  if (!c.keepsState) {
    EXPECT_EQ(Writes(kSettingsFileName, startUp), 0) << Events();
    EXPECT_EQ(Writes(kServerListFileName, startUp), 0) << Events();
    EXPECT_EQ(ReadIniValue("Client", "縦位置", "", settings), std::to_string(kStoredFrameTwips));
    EXPECT_EQ(ReadFile(programDir_ / kServerListFileName), SeededServers());
    return;
  }
  if (c.second != 0 && !secondDuringSave) {
    // Too late to land in the save: it may have met the default handling.
    std::cout << "the second signal came after the save\n";
  } else {
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "status " << *status;
  }
  EXPECT_EQ(Writes(kSettingsFileName, startUp), 1) << Events();
  EXPECT_EQ(Writes(kServerListFileName, startUp), 1) << Events();
  EXPECT_EQ(ReadIniValue("Client", "縦位置", "", settings), std::to_string(moved->top * kTwipsPerPixel));
  EXPECT_EQ(ReadIniValue("Client", "横位置", "", settings), std::to_string(moved->left * kTwipsPerPixel));
  EXPECT_EQ(ReadIniValue("Client", "常駐", "", settings), "する");
  EXPECT_EQ(ReadFile(programDir_ / kServerListFileName),
            "127.0.0.1:" + serverPort_ + "\r\n127.0.0.1:1\r\n127.0.0.1:2");
}

INSTANTIATE_TEST_SUITE_P(Signals, ProgramShutdownTest,
                         ::testing::Values(ShutdownCase{"SIGTERM", SIGTERM, 0, true},
                                           ShutdownCase{"SIGINT", SIGINT, 0, true},
                                           ShutdownCase{"SIGHUP", SIGHUP, 0, true},
                                           ShutdownCase{"SIGTERMThenSIGINT", SIGTERM, SIGINT, true},
                                           ShutdownCase{"SIGHUPThenSIGTERM", SIGHUP, SIGTERM, true},
                                           ShutdownCase{"SIGKILL", SIGKILL, 0, false}),
                         [](const ::testing::TestParamInfo<ShutdownCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace tokeiro
