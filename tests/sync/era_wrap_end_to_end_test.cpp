// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
// The engine with its clock a few seconds before NTP timestamps wrap, at
// 2036-02-07 06:28:16 UTC, against chronyd on loopback already past it. Both
// clocks are this machine's shifted by libfaketime, so the true offset is the
// difference of the two shifts.
#include <time.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "chrony/chrony_server.h"
#include "run_script.h"
#include "scratch_directory.h"

namespace tokeiro {
namespace {

using testing::ChronyServer;
using testing::ScratchDirectory;

constexpr std::int64_t kMicrosecondsPerSecond = 1'000'000;
constexpr std::int64_t kTicksPerMs = 10'000;  // 100-ns ticks
// The wrap, 2^32 s after 1900-01-01: in Unix seconds and in ticks since 1601.
constexpr std::int64_t kWrapUnixSeconds = 4'294'967'296 - 2'208'988'800;
constexpr std::int64_t kWrapTicks = (kWrapUnixSeconds + 11'644'473'600) * 10'000'000;
// The client starts this far before the wrap and begins its exchange 2 s before it.
constexpr std::int64_t kClientLeadUs = 8 * kMicrosecondsPerSecond;
constexpr std::int64_t kExchangeLeadTicks = 2'000 * kTicksPerMs;
constexpr std::int64_t kServerAheadUs = 3'250'000;  // the true offset, 3.25 s

std::int64_t RealMicroseconds() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<std::int64_t>(now.tv_sec) * kMicrosecondsPerSecond + now.tv_nsec / 1000;
}

// A shift as libfaketime takes it: signed seconds with six decimals.
std::string ShiftText(std::int64_t microseconds) {
  const std::int64_t magnitude = microseconds < 0 ? -microseconds : microseconds;
  std::string fraction = std::to_string(magnitude % kMicrosecondsPerSecond);
  fraction.insert(0, 6 - fraction.size(), '0');
  return (microseconds < 0 ? "-" : "+") + std::to_string(magnitude / kMicrosecondsPerSecond) + "." + fraction;
}

std::string LibFaketime() {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/usr/lib", error)) {
    const std::filesystem::path candidate = entry.path() / "faketime" / "libfaketime.so.1";
    if (std::filesystem::exists(candidate, error)) return candidate.string();
  }
  return {};
}

// The client's output: every value of each key, in order.
std::map<std::string, std::vector<std::string>> ParseOutput(const std::string& text) {
  std::map<std::string, std::vector<std::string>> values;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    const std::size_t space = line.find(' ');
    values[line.substr(0, space)].push_back(space == std::string::npos ? "" : line.substr(space + 1));
  }
  return values;
}

std::uint32_t SecondsField(const std::string& replyHex, std::size_t offset) {
  return static_cast<std::uint32_t>(std::stoul(replyHex.substr(2 * offset, 8), nullptr, 16));
}

class EraWrapEndToEndTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(dir_.empty()); }
  void TearDown() override { server_.Stop(); }

  ChronyServer server_;
  ScratchDirectory scratch_;
  const std::string dir_ = scratch_.path().string();
};

TEST_F(EraWrapEndToEndTest, ClientBeforeTheWrapAsksForTheTrueOffsetOfAServerPastIt) {
  const std::string faketime = LibFaketime();
  ASSERT_FALSE(faketime.empty()) << "no libfaketime in /usr/lib/*/faketime (scripts/setup installs it)";
  // Both shifts from one reading of the real clock, so that they differ by exactly the true offset.
  const std::int64_t clientShiftUs =
      (kWrapUnixSeconds * kMicrosecondsPerSecond - kClientLeadUs) - RealMicroseconds();
  const std::int64_t serverShiftUs = clientShiftUs + kServerAheadUs;
  ASSERT_TRUE(server_.Start(ShiftText(serverShiftUs))) << server_.error();

  const std::string output = dir_ + "/client.out";
  // libfaketime comes before a sanitizer runtime, which must then not insist on being first.
  const char* asan = std::getenv("ASAN_OPTIONS");
  const int status =
      testing::RunProgram(TOKEIRO_ERA_WRAP_CLIENT,
                          {TOKEIRO_ERA_WRAP_CLIENT, std::to_string(server_.port()),
                           std::to_string(kWrapTicks - kExchangeLeadTicks)},
                          output,
                          {{"LD_PRELOAD", faketime},
                           {"FAKETIME", ShiftText(clientShiftUs)},
                           {"FAKETIME_DONT_FAKE_MONOTONIC", "1"},
                           {"ASAN_OPTIONS", std::string(asan != nullptr ? asan : "") +
                                                (asan != nullptr ? ":" : "") + "verify_asan_link_order=0"}});
  const std::string text = testing::ReadFile(output);
  SCOPED_TRACE(text);
  ASSERT_EQ(status, 0);
  auto values = ParseOutput(text);
  ASSERT_EQ(values["ended"], std::vector<std::string>{"1"});

  // The request left and the reply came before the wrap on the client's clock...
  ASSERT_EQ(values["readings_before_set"].size(), 1u);
  const std::size_t readingsBefore = std::stoul(values["readings_before_set"][0]);
  ASSERT_GE(readingsBefore, 2u);
  ASSERT_GE(values["reading"].size(), readingsBefore);
  const std::int64_t transmit = std::stoll(values["reading"].front());
  const std::int64_t arrival = std::stoll(values["reading"][readingsBefore - 1]);
  EXPECT_GE(transmit, kWrapTicks - kExchangeLeadTicks);
  EXPECT_LT(arrival, kWrapTicks) << "the client began its exchange too late to end it before the wrap";
  // ...and the server, 3.25 s ahead, stamped both its times after it: seconds near 0.
  ASSERT_EQ(values["reply"].size(), 1u);
  EXPECT_LT(SecondsField(values["reply"][0], 32), 60u);
  EXPECT_LT(SecondsField(values["reply"][0], 40), 60u);

  const std::vector<std::string>& log = values["log"];
  ASSERT_FALSE(log.empty());
  EXPECT_NE(log.back().find("遅れています (OK)"), std::string::npos) << log.back();
  ASSERT_EQ(values["set"].size(), 1u);
  std::istringstream set(values["set"][0]);
  std::int64_t corrected = 0;
  std::int64_t correctionTicks = 0;
  set >> corrected >> correctionTicks;
  // The bounds of the shifted-server end-to-end test.
  const double halfRoundTripTicks = static_cast<double>(arrival - transmit) / 2;
  const double trueOffsetTicks = static_cast<double>(kServerAheadUs * 10);
  EXPECT_NEAR(static_cast<double>(correctionTicks), trueOffsetTicks, 2.0 * kTicksPerMs + halfRoundTripTicks);
  EXPECT_NEAR(static_cast<double>(corrected - arrival), trueOffsetTicks,
              5.0 * kTicksPerMs + halfRoundTripTicks);
  EXPECT_GT(corrected, kWrapTicks);
}

}  // namespace
}  // namespace tokeiro
