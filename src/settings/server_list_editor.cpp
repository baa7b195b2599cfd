// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#include "settings/server_list_editor.h"

#include <algorithm>

#include "settings/fixed_addresses.h"

namespace tokeiro {
namespace {

std::string MessageText(const std::string& text, const char* done) { return text + "\r\n\r\n" + done; }

}  // namespace

void ServerListEditor::Load(const std::vector<std::string>& serverList) {
  entries_ = serverList;
  selected_ = -1;
  SelectAndShow(0);
}

void ServerListEditor::Select(int index) {
  if (index < 0 || index >= static_cast<int>(entries_.size())) {
    selected_ = -1;
    return;
  }
  selected_ = index;
  view_.SetEditText(entries_[static_cast<std::size_t>(index)]);
}

void ServerListEditor::Add(const std::string& text) {
  if (text.empty()) return;
  if (Contains(text)) {
    view_.SelectEditTextAndFocus();
    return;
  }
  entries_.push_back(text);
  SelectAndShow(static_cast<int>(entries_.size()) - 1);
  messages_.Show(MessageText(text, kAddedText), kAddTitle);
}

void ServerListEditor::Edit(const std::string& text) {
  if (text.empty() || entries_.empty()) return;
  if (Contains(text)) {
    view_.SelectEditTextAndFocus();
    return;
  }
  // Without a selected entry nothing can be replaced, so nothing is reported either.
  if (selected_ < 0 || selected_ >= static_cast<int>(entries_.size())) return;
  entries_[static_cast<std::size_t>(selected_)] = text;
  view_.ShowEntries(entries_, selected_);
  messages_.Show(MessageText(text, kEditedText), kEditTitle);
}

void ServerListEditor::Delete(const std::string& text) {
  if (text.empty() || entries_.empty()) return;
  const auto found = std::find(entries_.begin(), entries_.end(), text);
  if (found == entries_.end()) return;
  entries_.erase(found);
  if (entries_.empty()) entries_.emplace_back(kDefaultServers[0]);
  SelectAndShow(0);
  messages_.Show(MessageText(text, kDeletedText), kDeleteTitle);
}

bool ServerListEditor::Contains(const std::string& text) const {
  return std::find(entries_.begin(), entries_.end(), text) != entries_.end();
}

void ServerListEditor::SelectAndShow(int index) {
  const bool exists = index >= 0 && index < static_cast<int>(entries_.size());
  view_.ShowEntries(entries_, exists ? index : -1);
  Select(exists ? index : -1);
}

}  // namespace tokeiro
