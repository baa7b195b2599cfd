// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
// The key exchange's records without a socket: the request's bytes, and the
// response read in pieces of any size, refused for each way it can be wrong.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "nts/key_exchange_failure.h"
#include "nts/key_exchange_records.h"
#include "nts_ke_bytes.h"

namespace tokeiro::nts {
namespace {

using testing::AeadSiv;
using testing::Bytes;
using testing::ChronydShapedResponse;
using testing::Cookie;
using testing::EndOfMessage;
using testing::Join;
using testing::NewCookie;
using testing::NextProtocolNtp;
using testing::Record;
using testing::U16;
using State = ResponseDecoder::State;

TEST(KeyExchangeRequest, AsksForNtpV4AndAesSivWithTheCriticalBitsSet) {
  const Bytes expected{0x80, 0x01, 0x00, 0x02, 0x00, 0x00,  // next protocol, critical: NTPv4
                       0x80, 0x04, 0x00, 0x02, 0x00, 0x0F,  // AEAD, critical: AEAD_AES_SIV_CMAC_256
                       0x80, 0x00, 0x00, 0x00};             // end of message, critical
  EXPECT_EQ(EncodeKeyExchangeRequest(), expected);
}

void ExpectChronydShape(const ResponseDecoder& decoder) {
  ASSERT_EQ(decoder.state(), State::kComplete) << ResponseFaultName(decoder.fault());
  const KeyExchangeResponse& response = decoder.response();
  ASSERT_EQ(response.cookies.size(), 8u);
  for (std::uint8_t n = 1; n <= 8; ++n) EXPECT_EQ(response.cookies[n - 1], Cookie(n)) << "cookie " << int(n);
  EXPECT_EQ(response.aead, kAeadAesSivCmac256);
  EXPECT_EQ(response.ntpPort, 12345);
  EXPECT_EQ(response.ntpServer, "ke.example");
}

TEST(KeyExchangeResponse, ReadsTheSameWholeByteByByteAndInRandomPieces) {
  const Bytes wire = ChronydShapedResponse(12345);
  ASSERT_EQ(wire.size(), 854u);  // as chronyd's TLS records carry it

  ResponseDecoder whole("ke.example");
  EXPECT_EQ(whole.Feed(wire), State::kComplete);
  ExpectChronydShape(whole);

  ResponseDecoder single("ke.example");
  for (std::size_t i = 0; i + 1 < wire.size(); ++i) {
    ASSERT_EQ(single.Feed({&wire[i], 1}), State::kNeedMore) << "at byte " << i;
  }
  EXPECT_EQ(single.Feed({&wire.back(), 1}), State::kComplete);
  ExpectChronydShape(single);

  std::mt19937 random(8915);
  for (int round = 0; round < 20; ++round) {
    ResponseDecoder pieces("ke.example");
    std::size_t at = 0;
    while (at < wire.size()) {
      const std::size_t size = std::min<std::size_t>(wire.size() - at, 1 + random() % 200);
      pieces.Feed({wire.data() + at, size});
      at += size;
    }
    SCOPED_TRACE(round);
    ExpectChronydShape(pieces);
  }
}

TEST(KeyExchangeResponse, DefaultsToTheKeyExchangeHostAndPort123AndTakesANamedServer) {
  const Bytes minimal = Join({NextProtocolNtp(), AeadSiv(), NewCookie(1), EndOfMessage()});
  ResponseDecoder plain("192.0.2.7");
  ASSERT_EQ(plain.Feed(minimal), State::kComplete);
  EXPECT_EQ(plain.response().ntpServer, "192.0.2.7");
  EXPECT_EQ(plain.response().ntpPort, 123);

  const std::string server = "ntp1.example.net";
  const Bytes named = Join({NextProtocolNtp(), AeadSiv(),
                            Record(RecordType::kNtpServer, false, Bytes(server.begin(), server.end())),
                            Record(RecordType::kNtpPort, false, U16(1123)), NewCookie(1), EndOfMessage()});
  ResponseDecoder decoder("192.0.2.7");
  ASSERT_EQ(decoder.Feed(named), State::kComplete);
  EXPECT_EQ(decoder.response().ntpServer, server);
  EXPECT_EQ(decoder.response().ntpPort, 1123);
}

TEST(KeyExchangeResponse, IgnoresUnknownNonCriticalRecordsAndRefusesUnknownCriticalOnes) {
  const Bytes unknown = Record(0x4001, false, {1, 2, 3});
  ResponseDecoder ignoring("h");
  EXPECT_EQ(ignoring.Feed(Join({NextProtocolNtp(), unknown, AeadSiv(), NewCookie(1), EndOfMessage()})),
            State::kComplete);
  EXPECT_EQ(ignoring.response().cookies.size(), 1u);

  ResponseDecoder refusing("h");
  EXPECT_EQ(refusing.Feed(Join({NextProtocolNtp(), Record(0x4001, true, {1, 2, 3})})), State::kFailed);
  EXPECT_EQ(refusing.fault(), ResponseFault::kUnknownCriticalRecord);
  EXPECT_EQ(refusing.unknownType(), 0x4001);
  const KeyExchangeFailure failure = FailureFromResponse(refusing);
  EXPECT_EQ(failure.error, KeyExchangeError::kBadRecords);
  EXPECT_EQ(failure.code, 0x4001);
}

struct RefusedCase {
  const char* name;
  Bytes wire;
  ResponseFault fault;
  KeyExchangeError error;
};

void PrintTo(const RefusedCase& c, std::ostream* out) { *out << c.name; }

class RefusedResponse : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedResponse, FailsWithItsOwnReason) {
  const RefusedCase& c = GetParam();
  ResponseDecoder decoder("h");
  decoder.Feed(c.wire);
  EXPECT_EQ(decoder.Finish(), State::kFailed);
  EXPECT_EQ(decoder.fault(), c.fault) << ResponseFaultName(decoder.fault());
  EXPECT_EQ(FailureFromResponse(decoder).error, c.error);
  // Once failed it stays failed: a valid tail changes nothing.
  EXPECT_EQ(decoder.Feed(Join({NewCookie(9), EndOfMessage()})), State::kFailed);
  EXPECT_EQ(decoder.fault(), c.fault);
}

const Bytes kGoodHead = Join({NextProtocolNtp(), AeadSiv()});
const Bytes kTail = Join({NewCookie(1), EndOfMessage()});

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedResponse,
    ::testing::Values(
        RefusedCase{"NoEndOfMessage", Join({kGoodHead, NewCookie(1)}), ResponseFault::kTruncated,
                    KeyExchangeError::kClosedEarly},
        RefusedCase{"CutInsideAHeader", Join({kGoodHead, Bytes{0x00}}), ResponseFault::kTruncated,
                    KeyExchangeError::kClosedEarly},
        RefusedCase{"CutInsideABody", Join({kGoodHead, Bytes{0x00, 0x05, 0x00, 0x64, 1, 2}}),
                    ResponseFault::kTruncated, KeyExchangeError::kClosedEarly},
        RefusedCase{"BytesAfterEnd", Join({kGoodHead, kTail, Bytes{0}}), ResponseFault::kBytesAfterEnd,
                    KeyExchangeError::kBadRecords},
        RefusedCase{"EndOfMessageWithABody",
                    Join({kGoodHead, NewCookie(1), Record(RecordType::kEndOfMessage, true, {0})}),
                    ResponseFault::kEndOfMessageNotEmpty, KeyExchangeError::kBadRecords},
        RefusedCase{"OddNextProtocolBody",
                    Join({Record(RecordType::kNextProtocol, true, {0, 0, 0}), AeadSiv(), kTail}),
                    ResponseFault::kOddListLength, KeyExchangeError::kBadRecords},
        RefusedCase{"OddAeadBody",
                    Join({NextProtocolNtp(), Record(RecordType::kAeadAlgorithm, true, {0}), kTail}),
                    ResponseFault::kOddListLength, KeyExchangeError::kBadRecords},
        RefusedCase{"TwoProtocolsChosen",
                    Join({Record(RecordType::kNextProtocol, true, Join({U16(0), U16(0)})), AeadSiv(), kTail}),
                    ResponseFault::kSeveralChoices, KeyExchangeError::kBadRecords},
        RefusedCase{"TwoAlgorithmsChosen",
                    Join({NextProtocolNtp(),
                          Record(RecordType::kAeadAlgorithm, true, Join({U16(15), U16(15)})), kTail}),
                    ResponseFault::kSeveralChoices, KeyExchangeError::kBadRecords},
        RefusedCase{"PortOfThreeBytes",
                    Join({kGoodHead, Record(RecordType::kNtpPort, true, {0, 0, 123}), kTail}),
                    ResponseFault::kFixedLengthWrong, KeyExchangeError::kBadRecords},
        RefusedCase{"ErrorOfOneByte", Record(RecordType::kError, true, {1}), ResponseFault::kFixedLengthWrong,
                    KeyExchangeError::kBadRecords},
        RefusedCase{"PortZero", Join({kGoodHead, Record(RecordType::kNtpPort, true, U16(0)), kTail}),
                    ResponseFault::kBadPort, KeyExchangeError::kBadRecords},
        RefusedCase{"EmptyCookie",
                    Join({kGoodHead, Record(RecordType::kNewCookie, false, {}), EndOfMessage()}),
                    ResponseFault::kEmptyCookie, KeyExchangeError::kBadRecords},
        RefusedCase{"EmptyServerName", Join({kGoodHead, Record(RecordType::kNtpServer, true, {}), kTail}),
                    ResponseFault::kBadServerName, KeyExchangeError::kBadRecords},
        RefusedCase{"ServerNameWithASpace",
                    Join({kGoodHead, Record(RecordType::kNtpServer, true, {'a', ' ', 'b'}), kTail}),
                    ResponseFault::kBadServerName, KeyExchangeError::kBadRecords},
        RefusedCase{"ServerNameOf256Bytes",
                    Join({kGoodHead, Record(RecordType::kNtpServer, true, Bytes(256, 'a')), kTail}),
                    ResponseFault::kBadServerName, KeyExchangeError::kBadRecords},
        RefusedCase{"NextProtocolNotCritical",
                    Join({Record(RecordType::kNextProtocol, false, U16(0)), AeadSiv(), kTail}),
                    ResponseFault::kCriticalBitWrong, KeyExchangeError::kBadRecords},
        RefusedCase{"EndOfMessageNotCritical",
                    Join({kGoodHead, NewCookie(1), Record(RecordType::kEndOfMessage, false, {})}),
                    ResponseFault::kCriticalBitWrong, KeyExchangeError::kBadRecords},
        RefusedCase{"CriticalCookie",
                    Join({kGoodHead, Record(RecordType::kNewCookie, true, Cookie(1)), EndOfMessage()}),
                    ResponseFault::kCriticalBitWrong, KeyExchangeError::kBadRecords},
        RefusedCase{"TwoAeadRecords", Join({kGoodHead, AeadSiv(), kTail}), ResponseFault::kDuplicateRecord,
                    KeyExchangeError::kBadRecords},
        RefusedCase{"TwoPortRecords",
                    Join({kGoodHead, Record(RecordType::kNtpPort, true, U16(1)),
                          Record(RecordType::kNtpPort, true, U16(2)), kTail}),
                    ResponseFault::kDuplicateRecord, KeyExchangeError::kBadRecords},
        RefusedCase{"ServerErrorBadRequest", Join({Record(RecordType::kError, true, U16(1)), EndOfMessage()}),
                    ResponseFault::kServerError, KeyExchangeError::kServerError},
        RefusedCase{"ServerWarning", Join({kGoodHead, Record(RecordType::kWarning, true, U16(7)), kTail}),
                    ResponseFault::kServerWarning, KeyExchangeError::kServerWarning},
        RefusedCase{"NoNextProtocolRecord", Join({AeadSiv(), kTail}), ResponseFault::kNoNextProtocol,
                    KeyExchangeError::kNextProtocolRefused},
        RefusedCase{"NoProtocolAccepted",
                    Join({Record(RecordType::kNextProtocol, true, {}), AeadSiv(), kTail}),
                    ResponseFault::kNextProtocolRefused, KeyExchangeError::kNextProtocolRefused},
        RefusedCase{"ProtocolNotAskedFor",
                    Join({Record(RecordType::kNextProtocol, true, U16(0x8001)), AeadSiv(), kTail}),
                    ResponseFault::kNextProtocolRefused, KeyExchangeError::kNextProtocolRefused},
        RefusedCase{"NoAeadRecord", Join({NextProtocolNtp(), kTail}), ResponseFault::kNoAead,
                    KeyExchangeError::kAeadNotOffered},
        RefusedCase{"NoAeadAccepted",
                    Join({NextProtocolNtp(), Record(RecordType::kAeadAlgorithm, true, {}), kTail}),
                    ResponseFault::kAeadNotOffered, KeyExchangeError::kAeadNotOffered},
        RefusedCase{"AeadNotAskedFor",
                    Join({NextProtocolNtp(), Record(RecordType::kAeadAlgorithm, false, U16(30)), kTail}),
                    ResponseFault::kAeadNotOffered, KeyExchangeError::kAeadNotOffered},
        RefusedCase{"NoCookie", Join({kGoodHead, EndOfMessage()}), ResponseFault::kNoCookie,
                    KeyExchangeError::kNoCookie}),
    [](const ::testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.name); });

TEST(KeyExchangeResponse, RefusesBytesAfterTheEndInALaterPiece) {
  ResponseDecoder decoder("h");
  ASSERT_EQ(decoder.Feed(Join({kGoodHead, kTail})), State::kComplete);
  EXPECT_EQ(decoder.Feed(Bytes{0x80}), State::kFailed);
  EXPECT_EQ(decoder.fault(), ResponseFault::kBytesAfterEnd);
}

TEST(KeyExchangeResponse, RefusesAStreamLongerThanTheLimitWhateverItsPieces) {
  // Non-critical unknown records would otherwise be skipped for ever.
  const Bytes filler = Record(0x4002, false, Bytes(65000, 0));
  ResponseDecoder decoder("h");
  ASSERT_EQ(decoder.Feed(Join({kGoodHead, filler})), State::kNeedMore);
  EXPECT_EQ(decoder.Feed(Record(0x4002, false, Bytes(1000, 0))), State::kFailed);
  EXPECT_EQ(decoder.fault(), ResponseFault::kTooLong);
}

}  // namespace
}  // namespace tokeiro::nts
