// One whole exchange through the program's own socket and the system clock,
// against chronyd on loopback whose clock is shifted by a known amount.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "chrony/chrony_server.h"
#include "fake_exchange_end.h"
#include "fake_sync_view.h"
#include "fake_timer.h"
#include "platform/host_resolver.h"
#include "platform/system_time.h"
#include "platform/utc_clock.h"
#include "qt_event_loop.h"
#include "recording_activity_log.h"
#include "recording_clock_setter.h"
#include "settings/client_settings.h"
#include "settings/settings_store.h"
#include "sync/qt_timer.h"
#include "sync/qt_udp_transport.h"
#include "sync/sync_engine.h"

namespace tokeiro {
namespace {

using testing::ChronyServerTest;

constexpr std::int64_t kTicksPerMs = 10000;  // 100-ns ticks

std::int64_t Ticks(const SYSTEMTIME& t) { return static_cast<std::int64_t>(FileTimeTicks(ToFileTime(t))); }

// The system clock, remembering every reading.
class WatchedUtcClock : public UtcClock {
 public:
  SYSTEMTIME Now() override {
    readings_.push_back(system_->Now());
    return readings_.back();
  }
  const std::vector<SYSTEMTIME>& readings() const { return readings_; }

 private:
  std::unique_ptr<UtcClock> system_ = MakeSystemUtcClock();
  std::vector<SYSTEMTIME> readings_;
};

// The recording setter, noting the last clock reading before each request.
class WatchingClockSetter : public ClockSetter {
 public:
  WatchingClockSetter(testing::RecordingClockSetter& recorder, const WatchedUtcClock& clock)
      : recorder_(recorder), clock_(clock) {}
  void Request(const SYSTEMTIME& corrected, std::int64_t correctionTicks, Completion done) override {
    readingsBefore_.push_back(clock_.readings().size());
    recorder_.Request(corrected, correctionTicks, std::move(done));
  }
  void CancelPending() override { recorder_.CancelPending(); }
  const std::vector<std::size_t>& readingsBefore() const { return readingsBefore_; }

 private:
  testing::RecordingClockSetter& recorder_;
  const WatchedUtcClock& clock_;
  std::vector<std::size_t> readingsBefore_;
};

struct Shift {
  const char* name;
  const char* text;  // as libfaketime takes it
  double seconds;    // positive: the server's clock is ahead of this machine's
  const char* words;
};

void PrintTo(const Shift& shift, std::ostream* out) { *out << shift.text; }

class EndToEndTest : public ChronyServerTest, public ::testing::WithParamInterface<Shift> {
 protected:
  std::string ServerShift() const override { return GetParam().text; }

  void SetUp() override {
    ChronyServerTest::SetUp();
    if (HasFatalFailure()) return;
    testing::TestApplication();
    entry_ = "127.0.0.1:" + std::to_string(server_.port());
    settings_ = DefaultClientSettings();
    settings_.serverList = {entry_};
    view_.SetItems({entry_});
    view_.SetServerEditText(entry_);
  }

  ClientSettings settings_;
  std::string entry_;
  testing::FakeSyncView view_;
  testing::RecordingActivityLog log_;
  testing::FakeExchangeEnd end_;
  testing::FakeTimer minuteTimer_;
  testing::FakeTimer exitTimer_;
  QtTimer replyTimeout_{QtTimer::Shots::kSingle};
  QtUdpTransport socket_;
  std::unique_ptr<HostResolver> resolver_ = MakeSystemHostResolver();
  WatchedUtcClock clock_;
  testing::RecordingClockSetter recorder_;
  WatchingClockSetter setter_{recorder_, clock_};
};

TEST_P(EndToEndTest, MeasuresTheServerShiftAndAsksForTheShiftedTime) {
  const Shift shift = GetParam();
  SyncEngine engine(SyncDependencies{settings_, view_, log_, end_, minuteTimer_, exitTimer_, replyTimeout_,
                                     socket_, *resolver_, clock_, setter_});
  engine.ConnectAction();
  // Bounded well beyond the engine's own wait for a reply, which ends the exchange too.
  ASSERT_TRUE(testing::RunEventsUntil([&] { return end_.count() > 0; }, 30000));

  std::string logText;
  for (const std::string& line : log_.TextLines()) logText += line + "\n";
  SCOPED_TRACE(logText);
  EXPECT_EQ(end_.count(), 1);
  EXPECT_EQ(engine.requestPort(), std::to_string(server_.port()));
  EXPECT_NE(logText.find("受信ﾊﾟｹｯﾄ数48byte " + entry_ + "\n"), std::string::npos);
  EXPECT_NE(logText.find("LI=0 Ver=4 ﾓｰﾄﾞ=4 階層=8 "), std::string::npos);
  EXPECT_NE(logText.find(std::string(shift.words) + " (OK)\n"), std::string::npos);

  ASSERT_EQ(recorder_.calls().size(), 1u);
  const testing::RecordingClockSetter::Call& call = recorder_.calls()[0];
  // The first reading stamps the request; the last one before the clock set is the arrival.
  ASSERT_EQ(setter_.readingsBefore().size(), 1u);
  ASSERT_GE(setter_.readingsBefore()[0], 2u);
  const SYSTEMTIME transmit = clock_.readings().front();
  const SYSTEMTIME arrival = clock_.readings()[setter_.readingsBefore()[0] - 1];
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

}  // namespace
}  // namespace tokeiro
