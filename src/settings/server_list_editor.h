// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

#include "settings/message_box.h"

namespace tokeiro {

inline constexpr const char* kAddTitle = "NTPサーバのアドレス追加";
inline constexpr const char* kEditTitle = "NTPサーバのアドレス編集";
inline constexpr const char* kDeleteTitle = "NTPサーバのアドレス削除";
inline constexpr const char* kAddedText = "追加しました。";
inline constexpr const char* kEditedText = "編集しました。";
inline constexpr const char* kDeletedText = "削除しました。";

// What the editor shows through the list box lstServer and the edit box txtServer.
class ServerListView {
 public:
  virtual ~ServerListView() = default;
  // The whole list with the selected entry, -1 for none.
  virtual void ShowEntries(const std::vector<std::string>& entries, int selected) = 0;
  virtual void SetEditText(const std::string& text) = 0;
  // Selects the whole text of the edit box and gives it the focus.
  virtual void SelectEditTextAndFocus() = 0;
};

// The working copy of the server list inside the settings dialog. Entries are
// kept exactly as typed and compared character by character.
class ServerListEditor {
 public:
  ServerListEditor(ServerListView& view, InformationBox& messages) : view_(view), messages_(messages) {}

  // Every entry in order, the first selected and copied into the edit box.
  void Load(const std::vector<std::string>& serverList);
  // The selection changed, by the user or by the editor: the entry goes into the edit box.
  void Select(int index);

  // Each takes the edit box's text at the moment of the click.
  void Add(const std::string& text);
  void Edit(const std::string& text);
  void Delete(const std::string& text);

  const std::vector<std::string>& Entries() const { return entries_; }
  int Selected() const { return selected_; }

 private:
  bool Contains(const std::string& text) const;
  void SelectAndShow(int index);

  ServerListView& view_;
  InformationBox& messages_;
  std::vector<std::string> entries_;
  int selected_ = -1;
};

}  // namespace tokeiro
