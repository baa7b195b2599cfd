// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

// For tests on a real display: waiting for the window manager, and what the X
// server and the window manager say about a window, read with the tools a user
// would use (xprop, xwininfo) and driven with real pointer input (xdotool).

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QWindow>
#include <functional>
#include <optional>
#include <ostream>
#include <vector>

// Readable in GoogleTest's messages; Qt's types are in the global namespace.
inline void PrintTo(const QPoint& point, std::ostream* os) {
  *os << "(" << point.x() << ", " << point.y() << ")";
}

namespace tokeiro::window_test {

// Lets the window manager and the tray host answer; false when `done` never
// holds within `timeoutMs` (ms).
inline bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 5000) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > timeoutMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(5);
  }
  return true;
}

// Runs the event loop for `ms` milliseconds, so that whatever is still queued
// (a late move, a second click) has happened.
inline void RunEventsFor(int ms) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < ms) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(5);
  }
}

inline QString RunTool(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  if (!process.waitForFinished(10000)) return {};  // ms
  return QString::fromUtf8(process.readAllStandardOutput());
}

inline QString WindowArgument(WId window) { return QStringLiteral("0x") + QString::number(window, 16); }

inline QString XProp(WId window, const char* property) {
  return RunTool(QStringLiteral("xprop"),
                 {QStringLiteral("-id"), WindowArgument(window), QString::fromLatin1(property)});
}

// The values after "=" of a property xprop prints as one list; empty when the
// property is not set.
inline QStringList XPropList(WId window, const char* property) {
  const QString text = XProp(window, property);
  const qsizetype equals = text.indexOf(QLatin1Char('='));
  if (equals < 0) return {};
  QStringList values;
  for (const QString& part : text.mid(equals + 1).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    values.push_back(part.trimmed());
  }
  return values;
}

inline std::vector<long long> XPropNumbers(WId window, const char* property) {
  std::vector<long long> numbers;
  for (const QString& value : XPropList(window, property)) {
    bool ok = false;
    const long long number = value.toLongLong(&ok, 0);
    if (ok) numbers.push_back(number);
  }
  return numbers;
}

// One "label: value" line of xwininfo's output as a number.
inline std::optional<long long> XWinInfoNumber(const QString& text, const QString& label) {
  const QRegularExpression line(QRegularExpression::escape(label) +
                                QStringLiteral(":\\s*(-?(0x)?[0-9a-fA-F]+)"));
  const QRegularExpressionMatch match = line.match(text);
  if (!match.hasMatch()) return std::nullopt;
  bool ok = false;
  const long long number = match.captured(1).toLongLong(&ok, 0);
  return ok ? std::optional<long long>(number) : std::nullopt;
}

// The outer top-left corner of a window on the screen, its border included.
inline std::optional<QPoint> ScreenTopLeft(WId window) {
  const QString info = RunTool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), WindowArgument(window)});
  const auto x = XWinInfoNumber(info, QStringLiteral("Absolute upper-left X"));
  const auto y = XWinInfoNumber(info, QStringLiteral("Absolute upper-left Y"));
  const auto border = XWinInfoNumber(info, QStringLiteral("Border width"));
  if (!x || !y || !border) return std::nullopt;
  return QPoint(static_cast<int>(*x - *border), static_cast<int>(*y - *border));
}

inline bool IsViewable(WId window) {
  return RunTool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), WindowArgument(window)})
      .contains(QStringLiteral("IsViewable"));
}

// The window the window manager put around `client`: its ancestor that is a
// child of the root window (the client itself when nothing framed it).
inline WId FrameOf(WId client) {
  WId window = client;
  for (int depth = 0; depth < 16; ++depth) {
    const QString tree = RunTool(QStringLiteral("xwininfo"),
                                 {QStringLiteral("-tree"), QStringLiteral("-id"), WindowArgument(window)});
    const auto root = XWinInfoNumber(tree, QStringLiteral("Root window id"));
    const auto parent = XWinInfoNumber(tree, QStringLiteral("Parent window id"));
    if (!root || !parent || *parent == *root) return window;
    window = static_cast<WId>(*parent);
  }
  return window;
}

// _NET_FRAME_EXTENTS: left, right, top, bottom; empty until the window manager
// has framed the window.
inline std::vector<long long> FrameExtents(WId client) { return XPropNumbers(client, "_NET_FRAME_EXTENTS"); }

inline void XdoTool(const QStringList& arguments) { RunTool(QStringLiteral("xdotool"), arguments); }

// The root window's substructure events as xev prints them: which window the
// window manager reparented a client into, and each place it put that frame.
class RootEvents {
 public:
  ~RootEvents() {
    if (xev_.state() == QProcess::NotRunning) return;
    xev_.terminate();
    xev_.waitForFinished(5000);  // ms
  }

  // Starts xev; true once it reports windows created from here on.
  bool Start() {
    xev_.start(QStringLiteral("xev"),
               {QStringLiteral("-root"), QStringLiteral("-event"), QStringLiteral("substructure")});
    if (!xev_.waitForStarted()) return false;
    QStringList probes;
    return WaitUntil([&] {
      QWindow probe;
      probe.create();
      probes.push_back(WindowArgument(probe.winId()));
      QThread::msleep(20);  // ms, for xev to print
      Read();
      for (const QString& id : probes) {
        if (text_.contains(QStringLiteral("window ") + id + QLatin1Char(','))) return true;
      }
      return false;
    });
  }

  // The window `client` was reparented into, if it was.
  std::optional<WId> ParentGivenTo(WId client) {
    Read();
    const QRegularExpression reparent(
        QStringLiteral("ReparentNotify event[^\n]*\n\\s*event 0x[0-9a-f]+, window ") +
        WindowArgument(client) + QStringLiteral(", parent (0x[0-9a-f]+),"));
    QRegularExpressionMatch last;
    for (const QRegularExpressionMatch& match : reparent.globalMatch(text_)) last = match;
    if (!last.hasMatch()) return std::nullopt;
    return static_cast<WId>(last.captured(1).toULongLong(nullptr, 16));
  }

  // Every geometry `window` was configured to, in order.
  std::vector<QRect> ConfiguredTo(WId window) {
    Read();
    const QRegularExpression configure(
        QStringLiteral("ConfigureNotify event[^\n]*\n\\s*event 0x[0-9a-f]+, window ") +
        WindowArgument(window) + QStringLiteral(", \\((-?\\d+),(-?\\d+)\\), width (\\d+), height (\\d+),"));
    std::vector<QRect> geometries;
    for (const QRegularExpressionMatch& match : configure.globalMatch(text_)) {
      geometries.emplace_back(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt(),
                              match.captured(4).toInt());
    }
    return geometries;
  }

 private:
  void Read() { text_ += QString::fromUtf8(xev_.readAllStandardOutput()); }

  QProcess xev_;
  QString text_;
};

}  // namespace tokeiro::window_test
