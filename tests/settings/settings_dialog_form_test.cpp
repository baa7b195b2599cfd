// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#include "settings/settings_dialog_form.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/bgr_color.h"
#include "base/number_text.h"
#include "fake_main_window_link.h"
#include "settings/settings_dialog_colors.h"
#include "settings/settings_dialog_interval.h"
#include "settings/settings_store.h"

namespace tokeiro {
namespace {

using testing::FakeMainWindowLink;

struct ApplyCase {
  std::string SettingsForm::*box;
  NumberSetting ClientSettings::*field;
  const char* typed;
  const char* boxAfter;
  const char* stored;
};

TEST(ApplySettingsForm, EachBoxIsCheckedAndStoredAsItsRuleSays) {
  const ApplyCase cases[] = {
      {&SettingsForm::txtNtpPort, &ClientSettings::serverPort, "", "0", "0"},
      {&SettingsForm::txtNtpPort, &ClientSettings::serverPort, "0123", "0123", "123"},
      {&SettingsForm::txtNtpPort, &ClientSettings::serverPort, " 12", " 12", "12"},
      {&SettingsForm::txtNtpPort, &ClientSettings::serverPort, "70000", "70000", "70000"},
      {&SettingsForm::txtNtpPort, &ClientSettings::serverPort, "12a", "0", "0"},
      {&SettingsForm::txtGosa, &ClientSettings::toleranceMs, "abc", "200", "200"},
      {&SettingsForm::txtGosa, &ClientSettings::toleranceMs, "", "200", "200"},
      {&SettingsForm::txtGosa, &ClientSettings::toleranceMs, "-5", "-5", "-5"},
      {&SettingsForm::txtGosa, &ClientSettings::toleranceMs, "1.50", "1.50", "1.5"},
      {&SettingsForm::txtOuto, &ClientSettings::allowedResponse, "abc", "600", "600"},
      {&SettingsForm::txtOuto, &ClientSettings::allowedResponse, ".5", ".5", "0.5"},
      {&SettingsForm::txtOffset, &ClientSettings::offsetSec, "abc", "0", "0"},
      {&SettingsForm::txtOffset, &ClientSettings::offsetSec, "-1.250", "-1.250", "-1.25"},
      {&SettingsForm::txtAutoSet, &ClientSettings::adjustInterval, "abc", "1", "1"},
      {&SettingsForm::txtAutoSet, &ClientSettings::adjustInterval, "", "1", "1"},
      {&SettingsForm::txtAutoSet, &ClientSettings::adjustInterval, "2.5", "2.5", "2.5"},
      {&SettingsForm::txtAutoSet, &ClientSettings::adjustInterval, "0123", "0123", "0123"},
      {&SettingsForm::txtStratum, &ClientSettings::stratum, "255", "255", "255"},
      {&SettingsForm::txtStratum, &ClientSettings::stratum, "0", "0", "0"},
      {&SettingsForm::txtStratum, &ClientSettings::stratum, "256", "1", "1"},
      {&SettingsForm::txtStratum, &ClientSettings::stratum, "-1", "1", "1"},
      {&SettingsForm::txtStratum, &ClientSettings::stratum, "x", "1", "1"},
      {&SettingsForm::txtStratum, &ClientSettings::stratum, "007", "007", "7"},
  };
  for (const ApplyCase& c : cases) {
    SCOPED_TRACE(std::string("typed \"") + c.typed + "\"");
    ClientSettings settings = DefaultClientSettings();
    FakeMainWindowLink mainWindow(settings);
    SettingsForm form = LoadSettingsForm(settings);
    form.*c.box = c.typed;
    ApplySettingsForm(form, settings.serverList, settings, mainWindow);
    EXPECT_EQ(form.*c.box, c.boxAfter);
    EXPECT_EQ(settings.*c.field, c.stored);
    EXPECT_EQ((settings.*c.field).number(), ParseNumber(c.stored)) << "the number beside the text";
  }
}

TEST(ApplySettingsForm, FlagsListAndMainWindowInOrder) {
  ClientSettings settings = DefaultClientSettings();
  FakeMainWindowLink mainWindow(settings);
  SettingsForm form = LoadSettingsForm(settings);
  form.chkStrtup = true;
  form.chkAlways = true;
  form.txtAutoSet = "15";
  const std::vector<std::string> entries = {"b.example", "a.example"};

  ApplySettingsForm(form, entries, settings, mainWindow);

  EXPECT_EQ(settings.connectAtStartup, kYes);
  EXPECT_EQ(settings.resident, kYes);
  EXPECT_EQ(settings.serverList, entries);
  ASSERT_EQ(mainWindow.chkAlwaysCalls, std::vector<bool>{true});
  // The main window's resident handling sees the new interval, and runs before the dialog stores the flag.
  EXPECT_EQ(mainWindow.intervalSeenByChkAlways, "15");
  EXPECT_EQ(mainWindow.residentSeenByChkAlways, kNo);
  EXPECT_EQ(mainWindow.cboServerCalls, 1);
  EXPECT_EQ(mainWindow.cboServer, entries);

  form.chkStrtup = false;
  form.chkAlways = false;
  ApplySettingsForm(form, entries, settings, mainWindow);
  EXPECT_EQ(settings.connectAtStartup, kNo);
  EXPECT_EQ(settings.resident, kNo);
  EXPECT_EQ(mainWindow.chkAlwaysCalls, (std::vector<bool>{true, false}));
}

TEST(ApplySettingsForm, LeavesUntouchedFieldsAlone) {
  ClientSettings settings = DefaultClientSettings();
  settings.offsetEnabled = kYes;
  settings.windowTop = -300;
  settings.windowLeft = 4500;
  settings.homePageAddr = "https://home.example/";
  settings.firstRun = true;
  FakeMainWindowLink mainWindow(settings);
  SettingsForm form = LoadSettingsForm(settings);
  ApplySettingsForm(form, settings.serverList, settings, mainWindow);
  EXPECT_EQ(settings.offsetEnabled, kYes);
  EXPECT_EQ(settings.windowTop, -300);
  EXPECT_EQ(settings.windowLeft, 4500);
  EXPECT_EQ(settings.homePageAddr, "https://home.example/");
  EXPECT_TRUE(settings.firstRun);
}

TEST(LoadSettingsForm, ChecksOnlyForTheExactYesWord) {
  ClientSettings settings = DefaultClientSettings();
  settings.connectAtStartup = kYes;
  settings.resident = "yes";
  settings.serverPort = "0123";
  settings.stratum = "0";
  const SettingsForm form = LoadSettingsForm(settings);
  EXPECT_TRUE(form.chkStrtup);
  EXPECT_FALSE(form.chkAlways);
  EXPECT_EQ(form.txtNtpPort, "0123");  // shown as stored, not converted
  EXPECT_EQ(form.txtAutoSet, "10");
  EXPECT_EQ(form.txtGosa, "200");
  EXPECT_EQ(form.txtOuto, "600");
  EXPECT_EQ(form.txtOffset, "0");
  EXPECT_EQ(form.txtStratum, "0");
}

TEST(IntervalAfterFocusOut, RoundsOrFallsBackToTen) {
  const std::pair<const char*, const char*> cases[] = {
      {"", "10"},
      {"0", "10"},
      {"abc", "10"},
      {"0.5", "10"},
      {"-3", "10"},
      {"1", "1"},
      {"1.4", "1"},
      {"3.5", "4"},
      {"2.5", "2"},
      {" 7 ", "7"},
      {"40000", "40000"},
      {"2147483647", "2147483647"},
      {"2147483648", "2147483648"},
      {"1e10", "1e10"},
      {"1e2", "100"},
      {"-1e10", "10"},
  };
  for (const auto& [typed, expected] : cases) {
    EXPECT_EQ(IntervalAfterFocusOut(typed), expected) << "typed \"" << typed << "\"";
  }
}

TEST(IntervalStep, UpStopsAt30000AndDownAt1) {
  const std::pair<const char*, const char*> up[] = {
      {"29999", "30000"}, {"30000", "30000"}, {"40000", "40000"}, {"abc", "abc"},
      {"", ""},           {"2.5", "3.5"},     {"-4", "-3"},       {"09", "10"},
  };
  for (const auto& [text, expected] : up)
    EXPECT_EQ(IntervalStepUp(text), expected) << "up on \"" << text << "\"";
  const std::pair<const char*, const char*> down[] = {
      {"2", "1"}, {"1", "1"}, {"0", "0"}, {"abc", "abc"}, {"1.5", "0.5"}, {"30001", "30000"},
  };
  for (const auto& [text, expected] : down) {
    EXPECT_EQ(IntervalStepDown(text), expected) << "down on \"" << text << "\"";
  }
}

TEST(DialogButtonColors, ButtonEventsChangeOnlyThatButton) {
  for (std::size_t b = 0; b < kDialogButtonCount; ++b) {
    const auto button = static_cast<DialogButton>(b);
    const std::pair<ButtonMouseEvent, std::uint32_t> events[] = {
        {ButtonMouseEvent::kDown, kLabelButtonPressed},
        {ButtonMouseEvent::kMove, kLabelButtonHover},
        {ButtonMouseEvent::kUp, kLabelButtonHover},
    };
    for (const auto& [event, color] : events) {
      const DialogButtonColors colors = ColorsForButtonEvent(button, event);
      for (std::size_t other = 0; other < kDialogButtonCount; ++other) {
        if (other == b) {
          EXPECT_EQ(colors[other], color);
        } else {
          EXPECT_FALSE(colors[other].has_value());
        }
      }
    }
  }
  EXPECT_EQ(kLabelButtonPressed, 0xFFFFC0u);
  EXPECT_EQ(kLabelButtonHover, 0xC0FFFFu);
}

TEST(DialogButtonColors, AreaMovesWhitenTheirButtons) {
  const DialogButtonColors surface = ColorsForAreaMove(DialogArea::kSurface);
  for (const auto& color : surface) EXPECT_EQ(color, kLabelButtonWhite);

  for (DialogArea area : {DialogArea::kFrame2, DialogArea::kTxtServer}) {
    const DialogButtonColors colors = ColorsForAreaMove(area);
    EXPECT_FALSE(colors[static_cast<std::size_t>(DialogButton::kSet)].has_value());
    EXPECT_FALSE(colors[static_cast<std::size_t>(DialogButton::kEnd)].has_value());
    EXPECT_EQ(colors[static_cast<std::size_t>(DialogButton::kAdd)], kLabelButtonWhite);
    EXPECT_EQ(colors[static_cast<std::size_t>(DialogButton::kEdit)], kLabelButtonWhite);
    EXPECT_EQ(colors[static_cast<std::size_t>(DialogButton::kDel)], kLabelButtonWhite);
  }

  for (const auto& color : ColorsForAreaMove(DialogArea::kLstServer)) EXPECT_FALSE(color.has_value());
}

}  // namespace
}  // namespace tokeiro
