// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#include <QApplication>
#include <algorithm>
#include <cstring>

#include "platform/host_resolver.h"
#include "platform/program_directory.h"
#include "platform/qt/clipboard_qt.h"
#include "platform/qt/desktop_url_opener.h"
#include "platform/qt/due_time_qt.h"
#include "platform/qt/qt_timer.h"
#include "platform/qt/qt_udp_transport.h"
#include "platform/qt/system_clock_services.h"
#include "platform/qt/termination_signals.h"
#include "platform/utc_clock.h"
#ifdef TOKEIRO_HAS_NTS
#include "nts/openssl_packet_codec.h"
#include "nts/qt/qt_key_exchanger.h"
#include "nts/trust_store.h"
#include "sync/nts_server_entry.h"
#endif
#include "settings/settings_store.h"
#include "ui/qt/main_window.h"
#include "widgets/qt_translation.h"

#ifndef _WIN32
namespace {

// Qt's own option, "-platform NAME" (or "--platform NAME").
bool NamesPlatform(int argc, char* argv[]) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0) return true;
  }
  return false;
}

}  // namespace
#endif

int main(int argc, char* argv[]) {
#ifdef TOKEIRO_HAS_NTS
  // Before anything else uses OpenSSL: the store's loads are never waited
  // for, not even at the end (see SharedTrustStore).
  tokeiro::nts::SharedTrustStore();
#endif
#ifndef _WIN32
  // Qt picks Wayland whenever WAYLAND_DISPLAY is set, and under Wayland the
  // stored window position can be neither read nor chosen: where the user
  // chose no platform, X11 (XWayland) comes first. A list, not a bare "xcb":
  // with no X display that would abort the start, the list falls back.
  const bool platformChosen = NamesPlatform(argc, argv) || !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
  if (!platformChosen) qputenv("QT_QPA_PLATFORM", "xcb;wayland");
#endif
  QApplication app(argc, argv);
#ifndef _WIN32
  // Not for the programs started from here, such as the browser of the web links.
  if (!platformChosen) qunsetenv("QT_QPA_PLATFORM");
#endif
  // The program's texts are Japanese on every system; Qt's context menus too.
  tokeiro::InstallQtJapaneseTranslation(app);
  // Lets the desktop match the window to the installed .desktop file and icon.
  QGuiApplication::setDesktopFileName(QStringLiteral("org.example.tokeiro.Tokeiro"));
  // The program ends with its main window, also while that is hidden in the
  // notification area.
  QApplication::setQuitOnLastWindowClosed(false);

  const std::filesystem::path settingsDirectory = tokeiro::ChooseProgramDirectory();
  tokeiro::RemoveStaleSaveFiles(settingsDirectory);

  tokeiro::ClientSettings settings;
  const auto clock = tokeiro::MakeSystemUtcClock();
  const auto clockServices = tokeiro::MakeSystemClockServices();
  const auto resolver = tokeiro::MakeSystemHostResolver();
  tokeiro::QtUdpTransport socket;
  tokeiro::QtTimer minuteTimer;
  tokeiro::QtTimer exitTimer;
  tokeiro::QtTimer replyTimeout(tokeiro::QtTimer::Shots::kSingle);
  tokeiro::QtDueTimeSource dueTime;
  tokeiro::DesktopUrlOpener urlOpener;
  tokeiro::QtClipboard clipboard;
  tokeiro::NtsDependencies nts;
#ifdef TOKEIRO_HAS_NTS
  tokeiro::QtKeyExchanger keyExchanger;
  tokeiro::nts::OpenSslPacketCodec ntsCodec;
  nts = {&keyExchanger, &ntsCodec};
#endif

  tokeiro::frmMain window(settings, {settingsDirectory, *clock, clockServices->setter(), *resolver, socket,
                                     minuteTimer, exitTimer, replyTimeout, dueTime, urlOpener,
                                     /*informationBox=*/nullptr, clipboard, clockServices->timeService(),
                                     /*settingsFileCalls=*/nullptr, nts});
  window.Load();
#ifdef TOKEIRO_HAS_NTS
  // The system's certificates take tens of milliseconds to read: read them
  // now, off this thread, so that the first key exchange finds them there.
  if (std::any_of(settings.serverList.begin(), settings.serverList.end(),
                  [](const std::string& entry) { return tokeiro::IsNtsEntry(entry); })) {
    tokeiro::nts::SharedTrustStore().Prepare(settings.ntsCaFile);
  }
#endif
  // SIGTERM, SIGINT and SIGHUP end the program as its 終了 does, settings kept.
  // Made after Load: until the event loop runs a close could not end the
  // program, so a signal during start-up keeps its default and ends it at once.
  const tokeiro::TerminationSignals termination([&window](int) { window.ExitCommand(); });
  return QApplication::exec();
}
