#include "platform/qt/qt_udp_transport.h"

#include <QHostAddress>
#include <QNetworkProxy>
#include <QObject>
#include <QUdpSocket>
#include <utility>
#include <vector>

#include "base/step_guard.h"

namespace tokeiro {
namespace {

// Larger than any IPv4 UDP payload, so every datagram is read whole.
constexpr qint64 kReceiveBufferSize = 65536;

}  // namespace

QtUdpTransport::QtUdpTransport() = default;

QtUdpTransport::~QtUdpTransport() { CloseSocket(); }

bool QtUdpTransport::IsOpen() const { return socket_ != nullptr; }

bool QtUdpTransport::Open(Ipv4Address server, std::uint16_t port) {
  CloseSocket();
  auto* socket = new QUdpSocket();
  socket->setProxy(QNetworkProxy::NoProxy);
  if (!socket->bind(QHostAddress(QHostAddress::AnyIPv4), 0)) {
    delete socket;
    return false;
  }
  socket->connectToHost(QHostAddress(static_cast<quint32>(server)), port);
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
    arrival.sender = sender.toIPv4Address();
    arrival.senderPort = senderPort;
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
