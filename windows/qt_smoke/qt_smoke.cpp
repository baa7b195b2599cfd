// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
// Starts the widgets Tokeiro is made of, with Japanese text, and reports what
// Qt for Windows gave it: the platform plugin, the style, the fonts, the PNG
// codec, the notification area and a UDP datagram over loopback. Exits 0 when
// all of them answered; with --stay MS the window stays that long first.
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHostAddress>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QNetworkDatagram>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QTextStream>
#include <QTimer>
#include <QUdpSocket>
#include <QVBoxLayout>
#include <cstdio>

namespace {

QTextStream& Out() {
  static QTextStream out(stdout);
  return out;
}

// The program's own icon is drawn from SVG on Linux; here a raster one, which
// also exercises the PNG codec.
QIcon DrawnIcon() {
  QImage image(32, 32, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setBrush(QColor(0x20, 0x60, 0xc0));
  painter.drawEllipse(2, 2, 28, 28);
  painter.setPen(QPen(Qt::white, 3));
  painter.drawLine(16, 16, 16, 6);
  painter.drawLine(16, 16, 24, 16);
  painter.end();
  QBuffer png;
  png.open(QIODevice::WriteOnly);
  image.save(&png, "PNG");
  QImage decoded;
  decoded.loadFromData(png.data(), "PNG");
  Out() << "png round trip: " << (decoded.size() == image.size() ? "ok" : "FAILED") << " (" << png.size()
        << " bytes)\n";
  return QIcon(QPixmap::fromImage(decoded));
}

bool LoopbackDatagram() {
  QUdpSocket receiver;
  QUdpSocket sender;
  if (!receiver.bind(QHostAddress::LocalHost, 0)) return false;
  const QByteArray payload("tokeiro");
  sender.writeDatagram(payload, QHostAddress::LocalHost, receiver.localPort());
  if (!receiver.waitForReadyRead(5000)) return false;
  return receiver.receiveDatagram(64).data() == payload;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  int stay_ms = 0;
  const QStringList arguments = app.arguments();
  const qsizetype stay = arguments.indexOf(QStringLiteral("--stay"));
  if (stay >= 0 && stay + 1 < arguments.size()) stay_ms = arguments.at(stay + 1).toInt();

  QMainWindow window;
  window.setWindowTitle(QStringLiteral("時計合わせ Qt 確認"));
  window.setWindowIcon(DrawnIcon());
  QMenu* menu = window.menuBar()->addMenu(QStringLiteral("設定(&S)"));
  menu->addAction(QStringLiteral("終了(&X)"), &app, &QApplication::quit);
  auto* central = new QWidget;
  auto* layout = new QVBoxLayout(central);
  auto* server = new QComboBox;
  server->setEditable(true);
  server->addItems({QStringLiteral("ntp.example.jp"), QStringLiteral("127.0.0.1:12300")});
  layout->addWidget(server);
  auto* group = new QGroupBox(QStringLiteral("ｻｰﾊﾞ一覧"));
  auto* group_layout = new QVBoxLayout(group);
  auto* list = new QListWidget;
  list->addItems({QStringLiteral("ntp.example.jp"), QStringLiteral("時刻サーバ")});
  group_layout->addWidget(list);
  group_layout->addWidget(new QCheckBox(QStringLiteral("常駐する")));
  layout->addWidget(group);
  auto* log = new QPlainTextEdit;
  log->setReadOnly(true);
  log->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  log->appendPlainText(QStringLiteral("2026/12/01 12:00:00 サーバの時刻は 3.250 秒進んでいます"));
  layout->addWidget(log);
  layout->addWidget(new QLineEdit(QStringLiteral("２００")));
  layout->addWidget(new QPushButton(QStringLiteral("接続")));
  layout->addWidget(new QLabel(QStringLiteral("半角ｶﾀｶﾅ、全角カタカナ、漢字")));
  window.setCentralWidget(central);
  window.resize(420, 380);
  window.show();

  Out() << "platform: " << QGuiApplication::platformName() << '\n';
  Out() << "style: " << app.style()->name() << '\n';
  Out() << "font: " << app.font().family() << ", log: " << log->font().family() << '\n';
  Out() << "font families: " << QFontDatabase::families().size() << '\n';
  Out() << "locale: " << QLocale::system().name() << '\n';
  Out() << "tray available: " << (QSystemTrayIcon::isSystemTrayAvailable() ? "yes" : "no") << '\n';
  const bool datagram = LoopbackDatagram();
  Out() << "udp loopback: " << (datagram ? "ok" : "FAILED") << '\n';
  Out().flush();

  int status = datagram ? 0 : 1;
  QTimer::singleShot(stay_ms, &app, [&] {
    Out() << "window: " << window.width() << "x" << window.height() << (window.isVisible() ? " visible" : "")
          << '\n';
    Out().flush();
    app.exit(status);
  });
  return app.exec();
}
