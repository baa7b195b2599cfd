// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
// One exchange through the engine on its real socket and the system clock,
// which EraWrapEndToEndTest fakes with libfaketime. A process cannot know
// when its own start-up ends, so this one waits until its clock reads
// START_TICKS, then runs the exchange and prints what it saw, a line a value.
//
// Usage: tokeiro_era_wrap_client PORT START_TICKS
//   START_TICKS: 100-ns ticks since 1601-01-01 UTC, on the faked clock.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "engine_on_real_socket.h"
#include "platform/system_time.h"
#include "platform/utc_clock.h"

namespace {

using tokeiro::FileTimeTicks;
using tokeiro::SYSTEMTIME;
using tokeiro::ToFileTime;

std::int64_t Ticks(const SYSTEMTIME& t) { return static_cast<std::int64_t>(FileTimeTicks(ToFileTime(t))); }

void WaitForClock(std::int64_t startTicks) {
  const std::unique_ptr<tokeiro::UtcClock> clock = tokeiro::MakeSystemUtcClock();
  for (std::int64_t left = startTicks - Ticks(clock->Now()); left > 0;
       left = startTicks - Ticks(clock->Now())) {
    std::this_thread::sleep_for(std::chrono::microseconds(std::min<std::int64_t>(left / 10, 20'000)));
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s PORT START_TICKS\n", argv[0]);
    return 2;
  }
  const auto port = static_cast<std::uint16_t>(std::strtoul(argv[1], nullptr, 10));
  const std::int64_t startTicks = std::strtoll(argv[2], nullptr, 10);

  tokeiro::testing::EngineOnRealSocket rig(port);
  WaitForClock(startTicks);
  const bool ended = rig.RunExchange();

  std::printf("ended %d\n", ended ? 1 : 0);
  for (const SYSTEMTIME& reading : rig.clock.readings()) {
    std::printf("reading %lld\n", static_cast<long long>(Ticks(reading)));
  }
  for (std::size_t before : rig.setter.readingsBefore()) std::printf("readings_before_set %zu\n", before);
  for (const auto& call : rig.recorder.calls()) {
    std::printf("set %lld %lld\n", static_cast<long long>(Ticks(call.corrected)),
                static_cast<long long>(call.correctionTicks));
  }
  for (const tokeiro::Arrival& arrival : rig.socket.arrivals()) {
    std::string hex;
    for (std::uint8_t byte : arrival.bytes) {
      static constexpr char kDigits[] = "0123456789abcdef";
      hex += kDigits[byte >> 4];
      hex += kDigits[byte & 0x0F];
    }
    std::printf("reply %s\n", hex.c_str());
  }
  for (const std::string& line : rig.log.TextLines()) std::printf("log %s\n", line.c_str());
  return 0;
}
