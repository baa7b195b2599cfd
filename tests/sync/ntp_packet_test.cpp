// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#include "sync/ntp_packet.h"

#include <gtest/gtest.h>

#include <cstddef>

namespace tokeiro {
namespace {

TEST(DecodeFlags, ReadsLeapVersionAndModeOfEveryByte0) {
  for (int byte0 = 0; byte0 < 256; ++byte0) {
    const PacketFlags expected{static_cast<std::uint8_t>(byte0 >> 6),
                               static_cast<std::uint8_t>((byte0 >> 3) & 7),
                               static_cast<std::uint8_t>(byte0 & 7)};
    EXPECT_EQ(DecodeFlags(static_cast<std::uint8_t>(byte0)), expected) << "byte 0 = " << byte0;
  }
  struct Case {
    std::uint8_t byte0;
    PacketFlags flags;
  };
  const Case cases[] = {
      {0x24, {0, 4, 4}},
      {0xE4, {3, 4, 4}},
      {0x1C, {0, 3, 4}},
      {kRequestFlags, {0, 4, 3}},
  };
  for (const Case& c : cases) EXPECT_EQ(DecodeFlags(c.byte0), c.flags) << "byte 0 = " << int{c.byte0};
}

TEST(BuildRequest, FillsFlagsStratumAndTransmitTimeAndNothingElse) {
  const NtpTimestamp transmit{0xC7, 0x4D, 0xFD, 0xB1, 0x80, 0x12, 0x34, 0x00};
  const NtpPacketBytes request = BuildRequest(7, transmit);
  for (std::size_t i = 0; i < kNtpPacketSize; ++i) {
    SCOPED_TRACE(i);
    if (i == NtpField::kFlags) {
      EXPECT_EQ(request[i], 35);
    } else if (i == NtpField::kStratum) {
      EXPECT_EQ(request[i], 7);
    } else if (i >= NtpField::kTransmitTimestamp) {
      EXPECT_EQ(request[i], transmit[i - NtpField::kTransmitTimestamp]);
    } else {
      EXPECT_EQ(request[i], 0);
    }
  }
  EXPECT_EQ(TimestampAt(request.data(), NtpField::kTransmitTimestamp), transmit);
}

}  // namespace
}  // namespace tokeiro
