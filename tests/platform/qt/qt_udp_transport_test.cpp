// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#include "platform/qt/qt_udp_transport.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QHostAddress>
#include <QUdpSocket>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "chrony/chrony_server.h"
#include "qt_event_loop.h"
#include "sync/ntp_packet.h"

namespace tokeiro {
namespace {

using testing::ChronyServerTest;
using testing::RunEventsUntil;

constexpr Ipv4Address kLoopback = 0x7F000001;

// A plain socket on 127.0.0.1 (or ::1) that plays the server or a stranger.
struct LoopbackPeer {
  explicit LoopbackPeer(QHostAddress::SpecialAddress address = QHostAddress::LocalHost) : address(address) {
    testing::TestApplication();
    bound = socket.bind(QHostAddress(address), 0);
  }
  std::uint16_t port() const { return socket.localPort(); }
  void SendTo(std::uint16_t port, const QByteArray& bytes) {
    ASSERT_EQ(socket.writeDatagram(bytes, QHostAddress(address), port), bytes.size());
  }
  QHostAddress::SpecialAddress address;
  QUdpSocket socket;
  bool bound = false;
};

std::vector<std::uint8_t> Bytes(const QByteArray& bytes) { return {bytes.begin(), bytes.end()}; }

class QtUdpTransportTest : public ::testing::Test {
 protected:
  QtUdpTransportTest() {
    testing::TestApplication();
    transport_.SetArrivalHandler([this](const Arrival& arrival) { arrivals_.push_back(arrival); });
  }
  QtUdpTransport transport_;
  std::vector<Arrival> arrivals_;
};

class QtUdpTransportChronyTest : public ChronyServerTest {};

TEST_F(QtUdpTransportChronyTest, RequestGetsTheServerReplyFromItsAddressAndPort) {
  testing::TestApplication();
  QtUdpTransport transport;
  std::vector<Arrival> arrivals;
  transport.SetArrivalHandler([&](const Arrival& arrival) {
    arrivals.push_back(arrival);
    transport.Close();
  });
  const NtpTimestamp transmit = {0xE9, 0x12, 0x34, 0x56, 0x80, 0x00, 0x00, 0x00};
  const NtpPacketBytes request = BuildRequest(0, transmit);

  ASSERT_TRUE(transport.Open(Endpoint::FromIpv4(kLoopback, server_.port())));
  EXPECT_TRUE(transport.IsOpen());
  EXPECT_NE(transport.LocalPort(), 0);
  ASSERT_TRUE(transport.Send(request.data(), request.size()));
  ASSERT_TRUE(RunEventsUntil([&] { return !arrivals.empty(); }));

  ASSERT_EQ(arrivals.size(), 1u);
  const Arrival& reply = arrivals[0];
  EXPECT_FALSE(reply.portUnreachable);
  EXPECT_FALSE(reply.readFailed);
  EXPECT_EQ(reply.sender.ipv4(), kLoopback);
  EXPECT_EQ(reply.sender.port, server_.port());
  ASSERT_GE(reply.bytes.size(), kNtpPacketSize);
  EXPECT_EQ(reply.bytes[NtpField::kFlags] & 0x07, 4) << "server mode";
  EXPECT_EQ(reply.bytes[NtpField::kStratum], 8);
  // The server echoes our transmit timestamp as the originate timestamp.
  EXPECT_EQ(TimestampAt(reply.bytes.data(), NtpField::kOriginateTimestamp), transmit);
  EXPECT_FALSE(transport.IsOpen());
}

TEST_F(QtUdpTransportTest, ClosedPortIsReportedAsPortUnreachable) {
  const std::uint16_t closedPort = testing::FreeLoopbackUdpPort();
  ASSERT_NE(closedPort, 0);
  const NtpPacketBytes request = BuildRequest(0, NtpTimestamp{});

  ASSERT_TRUE(transport_.Open(Endpoint::FromIpv4(kLoopback, closedPort)));
  ASSERT_TRUE(transport_.Send(request.data(), request.size()));
  ASSERT_TRUE(RunEventsUntil([&] { return !arrivals_.empty(); }));

  ASSERT_EQ(arrivals_.size(), 1u);
  EXPECT_TRUE(arrivals_[0].portUnreachable);
  EXPECT_FALSE(arrivals_[0].readFailed);
  EXPECT_TRUE(arrivals_[0].bytes.empty());
}

TEST_F(QtUdpTransportTest, DatagramFromAnotherPortIsNeverDelivered) {
  LoopbackPeer server;
  LoopbackPeer stranger;
  ASSERT_TRUE(transport_.Open(Endpoint::FromIpv4(kLoopback, server.port())));

  // Sent first, so it would arrive first if the kernel let it through.
  stranger.SendTo(transport_.LocalPort(), "stranger");
  server.SendTo(transport_.LocalPort(), "server");
  ASSERT_TRUE(RunEventsUntil([&] { return !arrivals_.empty(); }));
  testing::DrainEvents();

  ASSERT_EQ(arrivals_.size(), 1u);
  EXPECT_EQ(arrivals_[0].bytes, Bytes("server"));
  EXPECT_EQ(arrivals_[0].sender.ipv4(), kLoopback);
  EXPECT_EQ(arrivals_[0].sender.port, server.port());
}

// An IPv6 server gets a socket of its own family; its reply comes from its
// IPv6 address, never as an IPv4-mapped one.
TEST_F(QtUdpTransportTest, AnIpv6ServerIsReachedAndAnswersFromItsAddress) {
  LoopbackPeer server(QHostAddress::LocalHostIPv6);
  if (!server.bound) GTEST_SKIP() << "no ::1 on this machine";
  const std::array<std::uint8_t, 16> loopback{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
  ASSERT_TRUE(transport_.Open(Endpoint::FromIpv6(loopback, server.port())));
  const QByteArray request(48, '\x23');
  ASSERT_TRUE(transport_.Send(reinterpret_cast<const std::uint8_t*>(request.data()), request.size()));
  ASSERT_TRUE(RunEventsUntil([&] { return server.socket.hasPendingDatagrams(); }));
  QHostAddress client;
  quint16 clientPort = 0;
  QByteArray received(64, '\0');
  received.resize(server.socket.readDatagram(received.data(), received.size(), &client, &clientPort));
  EXPECT_EQ(received, request);
  EXPECT_EQ(client.protocol(), QAbstractSocket::IPv6Protocol);
  EXPECT_EQ(clientPort, transport_.LocalPort());

  server.SendTo(transport_.LocalPort(), "reply");
  ASSERT_TRUE(RunEventsUntil([&] { return !arrivals_.empty(); }));
  EXPECT_EQ(arrivals_[0].bytes, Bytes("reply"));
  EXPECT_EQ(arrivals_[0].sender, Endpoint::FromIpv6(loopback, server.port()));
  EXPECT_EQ(arrivals_[0].sender.Text(), "[::1]:" + std::to_string(server.port()));
}

TEST_F(QtUdpTransportTest, EveryDatagramIsDeliveredWholeInOrder) {
  LoopbackPeer server;
  ASSERT_TRUE(transport_.Open(Endpoint::FromIpv4(kLoopback, server.port())));
  // A one-byte datagram is data like any other, not a refusal.
  const std::vector<QByteArray> sent = {QByteArray(68, '\x24'), QByteArray(1, '\x01'), QByteArray(48, '\0')};
  for (const QByteArray& datagram : sent) server.SendTo(transport_.LocalPort(), datagram);

  ASSERT_TRUE(RunEventsUntil([&] { return arrivals_.size() >= sent.size(); }));
  testing::DrainEvents();

  ASSERT_EQ(arrivals_.size(), sent.size());
  for (std::size_t i = 0; i < sent.size(); ++i) {
    EXPECT_EQ(arrivals_[i].bytes, Bytes(sent[i])) << "datagram " << i;
    EXPECT_FALSE(arrivals_[i].portUnreachable);
    EXPECT_FALSE(arrivals_[i].readFailed);
  }
}

TEST_F(QtUdpTransportTest, NothingIsDeliveredAfterTheHandlerCloses) {
  LoopbackPeer server;
  transport_.SetArrivalHandler([this](const Arrival& arrival) {
    arrivals_.push_back(arrival);
    transport_.Close();
  });
  ASSERT_TRUE(transport_.Open(Endpoint::FromIpv4(kLoopback, server.port())));
  server.SendTo(transport_.LocalPort(), "first");
  server.SendTo(transport_.LocalPort(), "second");

  ASSERT_TRUE(RunEventsUntil([&] { return !arrivals_.empty(); }));
  testing::DrainEvents();

  ASSERT_EQ(arrivals_.size(), 1u);
  EXPECT_EQ(arrivals_[0].bytes, Bytes("first"));
  EXPECT_FALSE(transport_.IsOpen());
  EXPECT_EQ(transport_.LocalPort(), 0);
}

TEST_F(QtUdpTransportTest, ReopeningDropsTheOldPort) {
  LoopbackPeer server;
  ASSERT_TRUE(transport_.Open(Endpoint::FromIpv4(kLoopback, server.port())));
  const std::uint16_t oldPort = transport_.LocalPort();
  server.SendTo(oldPort, "late reply to the old request");

  ASSERT_TRUE(transport_.Open(Endpoint::FromIpv4(kLoopback, server.port())));
  // The kernel may hand out the same port again: then the test cannot tell.
  if (transport_.LocalPort() != oldPort) server.SendTo(oldPort, "later still");
  server.SendTo(transport_.LocalPort(), "reply");
  ASSERT_TRUE(RunEventsUntil([&] { return !arrivals_.empty(); }));
  testing::DrainEvents();

  ASSERT_EQ(arrivals_.size(), 1u);
  EXPECT_EQ(arrivals_[0].bytes, Bytes("reply"));
}

TEST_F(QtUdpTransportTest, ClosedTransportRefusesToSend) {
  const std::uint8_t byte = 0;
  EXPECT_FALSE(transport_.IsOpen());
  EXPECT_FALSE(transport_.Send(&byte, 1));
  LoopbackPeer server;
  ASSERT_TRUE(transport_.Open(Endpoint::FromIpv4(kLoopback, server.port())));
  transport_.Close();
  transport_.Close();
  EXPECT_FALSE(transport_.Send(&byte, 1));
}

}  // namespace
}  // namespace tokeiro
