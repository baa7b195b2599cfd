#pragma once

#include <string>
#include <vector>

#include "settings/client_settings.h"
#include "settings/main_window_link.h"
#include "settings/message_box.h"

namespace tokeiro::testing {

// Records the message boxes instead of showing them.
class RecordingInformationBox : public InformationBox {
 public:
  struct Shown {
    std::string text;
    std::string title;
  };
  void Show(const std::string& text, const std::string& title) override { shown.push_back({text, title}); }
  std::vector<Shown> shown;
};

// The main window as the dialog sees it, with what the dialog pushed and
// what the settings held at that moment.
class FakeMainWindowLink : public MainWindowLink {
 public:
  explicit FakeMainWindowLink(const ClientSettings& settings) : settings_(settings) {}

  void SetChkAlways(bool checked) override {
    chkAlwaysCalls.push_back(checked);
    intervalSeenByChkAlways = settings_.adjustInterval;
    residentSeenByChkAlways = settings_.resident;
  }
  void ReplaceCboServerItems(const std::vector<std::string>& entries) override {
    ++cboServerCalls;
    cboServer = entries;
  }

  std::vector<bool> chkAlwaysCalls;
  std::string intervalSeenByChkAlways;
  std::string residentSeenByChkAlways;
  int cboServerCalls = 0;
  std::vector<std::string> cboServer;

 private:
  const ClientSettings& settings_;
};

// The settings as a fresh load leaves them without any files.
inline ClientSettings DefaultSettings() {
  ClientSettings settings;
  settings.serverPort = "123";
  settings.resident = kNo;
  settings.offsetSec = "0";
  settings.adjustInterval = "10";
  settings.connectAtStartup = kNo;
  settings.toleranceMs = "200";
  settings.allowedResponse = "600";
  settings.stratum = "0";
  settings.offsetEnabled = kNo;
  settings.serverList = {"ntp.nict.jp", "ntp.jst.mfeed.ad.jp", "jp.pool.ntp.org"};
  return settings;
}

}  // namespace tokeiro::testing
