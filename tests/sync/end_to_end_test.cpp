// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
// One whole exchange through the program's own socket and the system clock,
// against chronyd on loopback whose clock is shifted by a known amount.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "chrony/chrony_server.h"
#include "engine_on_real_socket.h"
#include "platform/system_time.h"

namespace tokeiro {
namespace {

using testing::ChronyServer;
using testing::ChronyServerTest;
using testing::EngineOnRealSocket;

constexpr std::int64_t kTicksPerMs = 10000;  // 100-ns ticks

std::int64_t Ticks(const SYSTEMTIME& t) { return static_cast<std::int64_t>(FileTimeTicks(ToFileTime(t))); }

// The engine pointed at the server the fixture started.
class RealServerTest : public ChronyServerTest {
 protected:
  void SetUp() override {
    ChronyServerTest::SetUp();
    if (HasFatalFailure()) return;
    rig_.emplace(server_.port());
  }

  std::optional<EngineOnRealSocket> rig_;
};

struct Shift {
  const char* name;
  const char* text;  // as libfaketime takes it
  double seconds;    // positive: the server's clock is ahead of this machine's
  const char* words;
};

void PrintTo(const Shift& shift, std::ostream* out) { *out << shift.text; }

class EndToEndTest : public RealServerTest, public ::testing::WithParamInterface<Shift> {
 protected:
  std::string ServerShift() const override { return GetParam().text; }
};

TEST_P(EndToEndTest, MeasuresTheServerShiftAndAsksForTheShiftedTime) {
  const Shift shift = GetParam();
  EngineOnRealSocket& rig = *rig_;
  // Bounded well beyond the engine's own wait for a reply, which ends the exchange too.
  ASSERT_TRUE(rig.RunExchange());

  const std::string logText = rig.LogText();
  SCOPED_TRACE(logText);
  EXPECT_EQ(rig.end.count(), 1);
  EXPECT_EQ(rig.engine->requestPort(), std::to_string(server_.port()));
  EXPECT_NE(logText.find("受信ﾊﾟｹｯﾄ数48byte " + rig.entry + "\n"), std::string::npos);
  EXPECT_NE(logText.find("LI=0 Ver=4 ﾓｰﾄﾞ=4 階層=8 "), std::string::npos);
  EXPECT_NE(logText.find(std::string(shift.words) + " (OK)\n"), std::string::npos);

  ASSERT_EQ(rig.recorder.calls().size(), 1u);
  const testing::RecordingClockSetter::Call& call = rig.recorder.calls()[0];
  // The first reading stamps the request; the last one before the clock set is the arrival.
  ASSERT_EQ(rig.setter.readingsBefore().size(), 1u);
  ASSERT_GE(rig.setter.readingsBefore()[0], 2u);
  const SYSTEMTIME transmit = rig.clock.readings().front();
  const SYSTEMTIME arrival = rig.clock.readings()[rig.setter.readingsBefore()[0] - 1];
  // A delay on one leg only shifts the measurement by up to half the round
  // trip; on a busy machine that can exceed the 2 ms allowed for the rest.
  const double halfRoundTripTicks = static_cast<double>(Ticks(arrival) - Ticks(transmit)) / 2;
  const auto shiftTicks = static_cast<double>(std::llround(shift.seconds * 1e7));
  EXPECT_NEAR(static_cast<double>(call.correctionTicks), shiftTicks, 2.0 * kTicksPerMs + halfRoundTripTicks);
  EXPECT_NEAR(static_cast<double>(Ticks(call.corrected) - Ticks(arrival)), shiftTicks,
              5.0 * kTicksPerMs + halfRoundTripTicks);
}

INSTANTIATE_TEST_SUITE_P(
    ShiftedServer, EndToEndTest,
    ::testing::Values(Shift{"AheadQuarterSecond", "+0.25", 0.25, "遅れています"},
                      Shift{"BehindOneAndAHalfSeconds", "-1.5", -1.5, "進んでいます"},
                      Shift{"AheadThreeAndAQuarterSeconds", "+3.25", 3.25, "遅れています"}),
    [](const ::testing::TestParamInfo<Shift>& info) { return std::string(info.param.name); });

// chronyd without `local stratum` has no time of its own to give: it answers
// leap 3, stratum 0, reference id 0, as chrony, ntpsec and openntpd do until
// they are synchronised.
class UnsynchronisedServerEndToEndTest : public RealServerTest {
 protected:
  std::string ServerShift() const override { return "+3.25"; }
  ChronyServer::Source ServerSource() const override { return ChronyServer::Source::kNone; }
};

TEST_F(UnsynchronisedServerEndToEndTest, IsReportedAsNotSynchronisedAndLeavesTheClockAlone) {
  EngineOnRealSocket& rig = *rig_;
  ASSERT_TRUE(rig.RunExchange());

  SCOPED_TRACE(rig.LogText());
  ASSERT_EQ(rig.socket.arrivals().size(), 1u);
  const std::vector<std::uint8_t>& reply = rig.socket.arrivals()[0].bytes;
  ASSERT_GE(reply.size(), 16u);
  EXPECT_EQ(reply[0] >> 6, 3);  // what the server sent, not what the test assumes
  EXPECT_EQ(reply[1], 0);
  EXPECT_EQ(std::vector<std::uint8_t>(reply.begin() + 12, reply.begin() + 16),
            std::vector<std::uint8_t>(4, 0));

  const std::vector<std::string> lines = rig.log.TextLines();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], ">>接続開始>>");
  EXPECT_EQ(lines[1], "受信ﾊﾟｹｯﾄ数48byte " + rig.entry);
  EXPECT_EQ(lines[2].rfind("LI=3 Ver=4 ﾓｰﾄﾞ=4 階層=0 ", 0), 0u);
  EXPECT_EQ(lines[3], "無効な応答です。(サーバが同期していません)");
  EXPECT_EQ(rig.log.lines().back().kind, LogKind::kError);
  EXPECT_TRUE(rig.recorder.calls().empty());
  EXPECT_EQ(rig.end.count(), 1);
}

}  // namespace
}  // namespace tokeiro
