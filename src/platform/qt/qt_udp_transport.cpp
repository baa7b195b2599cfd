// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#include "platform/qt/qt_udp_transport.h"

#include <QHostAddress>
#include <QNetworkInterface>
#include <QNetworkProxy>
#include <QObject>
#include <QUdpSocket>
#include <array>
#include <utility>
#include <vector>

#include "base/step_guard.h"

namespace tokeiro {
namespace {

// Larger than any IPv4 UDP payload, so every datagram is read whole.
constexpr qint64 kReceiveBufferSize = 65536;

QHostAddress ToQt(const Endpoint& endpoint) {
  if (!endpoint.IsIpv6()) return QHostAddress(static_cast<quint32>(endpoint.ipv4()));
  QHostAddress address(endpoint.bytes.data());
  if (endpoint.scopeId != 0) address.setScopeId(QString::number(endpoint.scopeId));
  return address;
}

Endpoint FromQt(const QHostAddress& address, quint16 port) {
  if (address.protocol() != QAbstractSocket::IPv6Protocol)
    return Endpoint::FromIpv4(address.toIPv4Address(), port);
  const Q_IPV6ADDR bytes = address.toIPv6Address();
  std::array<std::uint8_t, 16> copy{};
  for (std::size_t i = 0; i < copy.size(); ++i) copy[i] = bytes[static_cast<int>(i)];
  // Qt names a zone by its interface; the endpoint keeps the index.
  const QString zone = address.scopeId();
  bool numeric = false;
  int index = zone.toInt(&numeric);
  if (!numeric) index = zone.isEmpty() ? 0 : QNetworkInterface::interfaceIndexFromName(zone);
  return Endpoint::FromIpv6(copy, port, static_cast<std::uint32_t>(index));
}

}  // namespace

QtUdpTransport::QtUdpTransport() = default;

QtUdpTransport::~QtUdpTransport() { CloseSocket(); }

bool QtUdpTransport::IsOpen() const { return socket_ != nullptr; }

bool QtUdpTransport::Open(const Endpoint& server) {
  CloseSocket();
  auto* socket = new QUdpSocket();
  socket->setProxy(QNetworkProxy::NoProxy);
  // One family per socket: AnyIPv6 binds IPv6 only, so an IPv4 reply never
  // shows as a mapped address.
  const QHostAddress local(server.IsIpv6() ? QHostAddress::AnyIPv6 : QHostAddress::AnyIPv4);
  if (!socket->bind(local, 0)) {
    delete socket;
    return false;
  }
  socket->connectToHost(ToQt(server), server.port);
  if (socket->state() != QAbstractSocket::ConnectedState) {
    delete socket;
    return false;
  }
  QObject::connect(socket, &QUdpSocket::readyRead, socket, [this, socket] { OnReadyRead(socket); });
  socket_ = socket;
  return true;
}

bool QtUdpTransport::Send(const std::uint8_t* data, std::size_t size) {
  if (socket_ == nullptr) return false;
  const qint64 written = socket_->write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
  return written == static_cast<qint64>(size);
}

void QtUdpTransport::Close() { CloseSocket(); }

void QtUdpTransport::CloseSocket() {
  QUdpSocket* socket = std::exchange(socket_, nullptr);
  if (socket == nullptr) return;
  QObject::disconnect(socket, nullptr, nullptr, nullptr);
  socket->abort();
  // Deleting a QObject inside its own signal is not allowed.
  if (socket == dispatching_) {
    socket->deleteLater();
  } else {
    delete socket;
  }
}

void QtUdpTransport::SetArrivalHandler(std::function<void(const Arrival&)> onArrival) {
  onArrival_ = std::move(onArrival);
}

std::uint16_t QtUdpTransport::LocalPort() const { return socket_ == nullptr ? 0 : socket_->localPort(); }

void QtUdpTransport::OnReadyRead(QUdpSocket* socket) {
  QUdpSocket* const outer = std::exchange(dispatching_, socket);
  std::vector<char> buffer(static_cast<std::size_t>(kReceiveBufferSize));
  // readDatagram comes first: hasPendingDatagrams() and pendingDatagramSize()
  // would consume a pending ECONNREFUSED and hide the refusal.
  while (socket == socket_) {
    QHostAddress sender;
    quint16 senderPort = 0;
    const qint64 size = socket->readDatagram(buffer.data(), kReceiveBufferSize, &sender, &senderPort);
    Arrival arrival;
    if (size < 0) {
      const QAbstractSocket::SocketError error = socket->error();
      if (error == QAbstractSocket::TemporaryError) break;  // nothing more waiting
      if (error == QAbstractSocket::ConnectionRefusedError) {
        arrival.portUnreachable = true;
      } else {
        arrival.readFailed = true;
      }
      Deliver(arrival);
      break;
    }
    arrival.bytes.assign(buffer.begin(), buffer.begin() + size);
    arrival.sender = FromQt(sender, senderPort);
    Deliver(arrival);
  }
  dispatching_ = outer;
}

void QtUdpTransport::Deliver(const Arrival& arrival) {
  if (!onArrival_) return;
  // An exception must not unwind through Qt's event loop.
  GuardStep([&] { onArrival_(arrival); });
}

}  // namespace tokeiro
