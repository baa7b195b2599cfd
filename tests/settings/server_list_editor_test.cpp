// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#include "settings/server_list_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "recording_information_box.h"
#include "settings/fixed_addresses.h"

namespace tokeiro {
namespace {

using testing::RecordingInformationBox;
using Entries = std::vector<std::string>;

// The list box and edit box as plain values.
class FakeServerListView : public ServerListView {
 public:
  void ShowEntries(const Entries& shown, int selectedIndex) override {
    entries = shown;
    selected = selectedIndex;
  }
  void SetEditText(const std::string& shown) override { text = shown; }
  void SelectEditTextAndFocus() override { ++selectAndFocusCount; }

  Entries entries;
  int selected = -2;
  std::string text;
  int selectAndFocusCount = 0;
};

class ServerListEditorTest : public ::testing::Test {
 protected:
  void Load(const Entries& list) { editor.Load(list); }
  void ExpectNoChange(const Entries& list, int selectedIndex) {
    EXPECT_EQ(editor.Entries(), list);
    EXPECT_EQ(view.entries, list);
    EXPECT_EQ(editor.Selected(), selectedIndex);
    EXPECT_TRUE(messages.shown.empty());
  }
  void ExpectMessage(const std::string& text, const char* title) {
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, text);
    EXPECT_EQ(messages.shown[0].title, title);
  }

  FakeServerListView view;
  RecordingInformationBox messages;
  ServerListEditor editor{view, messages};
};

TEST_F(ServerListEditorTest, LoadSelectsTheFirstEntryAndSelectingCopiesIntoTheEditBox) {
  Load({"a", "b", "c"});
  EXPECT_EQ(view.entries, (Entries{"a", "b", "c"}));
  EXPECT_EQ(view.selected, 0);
  EXPECT_EQ(view.text, "a");
  editor.Select(2);
  EXPECT_EQ(editor.Selected(), 2);
  EXPECT_EQ(view.text, "c");
}

TEST_F(ServerListEditorTest, AddRefusesEmptyAndExistingTexts) {
  Load({"ntp.example", "b"});
  editor.Add("");
  ExpectNoChange({"ntp.example", "b"}, 0);
  EXPECT_EQ(view.selectAndFocusCount, 0);

  editor.Add("b");
  ExpectNoChange({"ntp.example", "b"}, 0);
  EXPECT_EQ(view.selectAndFocusCount, 1);
}

TEST_F(ServerListEditorTest, AddAppendsTheTextAsTypedAndSelectsIt) {
  Load({"ntp.example", "b"});
  view.text = "NTP.example";
  editor.Add("NTP.example");
  EXPECT_EQ(editor.Entries(), (Entries{"ntp.example", "b", "NTP.example"}));
  EXPECT_EQ(view.entries, editor.Entries());
  EXPECT_EQ(view.selected, 2);
  EXPECT_EQ(editor.Selected(), 2);
  ExpectMessage("NTP.example\r\n\r\n追加しました。", "NTPサーバのアドレス追加");

  messages.shown.clear();
  editor.Add(" c:124 ");
  EXPECT_EQ(editor.Entries().back(), " c:124 ");
  EXPECT_EQ(view.text, " c:124 ");
  ExpectMessage(" c:124 \r\n\r\n追加しました。", "NTPサーバのアドレス追加");
}

TEST_F(ServerListEditorTest, AddToAnEmptyList) {
  Load({});
  editor.Add("x");
  EXPECT_EQ(editor.Entries(), Entries{"x"});
  EXPECT_EQ(editor.Selected(), 0);
  ExpectMessage("x\r\n\r\n追加しました。", "NTPサーバのアドレス追加");
}

TEST_F(ServerListEditorTest, EditRefusesEmptyExistingTextsAndAnEmptyList) {
  Load({"a", "b", "c"});
  editor.Select(1);
  editor.Edit("");
  editor.Edit("b");  // the selected entry's own text
  editor.Edit("c");  // another entry's text
  ExpectNoChange({"a", "b", "c"}, 1);
  EXPECT_EQ(view.selectAndFocusCount, 2);

  Load({});
  editor.Edit("x");
  ExpectNoChange({}, -1);
}

TEST_F(ServerListEditorTest, EditReplacesTheSelectedEntryInPlace) {
  Load({"a", "b", "c"});
  editor.Select(1);
  editor.Edit("B:10123");
  EXPECT_EQ(editor.Entries(), (Entries{"a", "B:10123", "c"}));
  EXPECT_EQ(view.entries, editor.Entries());
  EXPECT_EQ(view.selected, 1);
  EXPECT_EQ(editor.Selected(), 1);
  ExpectMessage("B:10123\r\n\r\n編集しました。", "NTPサーバのアドレス編集");
}

TEST_F(ServerListEditorTest, EditWithoutASelectedEntryReportsNothing) {
  Load({"a", "b"});
  editor.Select(-1);
  editor.Edit("z");
  ExpectNoChange({"a", "b"}, -1);
}

TEST_F(ServerListEditorTest, DeleteRefusesEmptyAndUnknownTexts) {
  Load({"a", "b"});
  editor.Select(1);
  editor.Delete("");
  editor.Delete("A");
  ExpectNoChange({"a", "b"}, 1);
  EXPECT_EQ(view.text, "b");
}

TEST_F(ServerListEditorTest, DeleteRemovesTheFirstEqualEntryAndSelectsTheFirst) {
  Load({"a", "b", "a"});  // a duplicate read from the file
  editor.Select(2);
  editor.Delete("a");
  EXPECT_EQ(editor.Entries(), (Entries{"b", "a"}));
  EXPECT_EQ(view.entries, editor.Entries());
  EXPECT_EQ(view.selected, 0);
  EXPECT_EQ(editor.Selected(), 0);
  EXPECT_EQ(view.text, "b");
  ExpectMessage("a\r\n\r\n削除しました。", "NTPサーバのアドレス削除");
}

TEST_F(ServerListEditorTest, DeleteWorksOnTheTypedTextNotTheSelection) {
  Load({"a", "b", "c"});
  editor.Select(1);
  editor.Delete("c");
  EXPECT_EQ(editor.Entries(), (Entries{"a", "b"}));
  EXPECT_EQ(view.text, "a");
  ExpectMessage("c\r\n\r\n削除しました。", "NTPサーバのアドレス削除");
}

TEST_F(ServerListEditorTest, DeletingTheOnlyEntryRefillsWithTheFirstDefaultServer) {
  Load({"only.example"});
  editor.Delete("only.example");
  EXPECT_EQ(editor.Entries(), Entries{kDefaultServers[0]});
  EXPECT_EQ(view.entries, editor.Entries());
  EXPECT_EQ(view.selected, 0);
  EXPECT_EQ(view.text, kDefaultServers[0]);
  ExpectMessage("only.example\r\n\r\n削除しました。", "NTPサーバのアドレス削除");
}

}  // namespace
}  // namespace tokeiro
