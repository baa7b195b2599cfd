#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "sync/sync_view.h"

namespace tokeiro::testing {

// The labels and the server combo box of the main window, kept as plain values.
class FakeSyncView : public SyncView {
 public:
  std::string StopCaption() const override { return stopCaption_; }
  void SetStopCaption(std::string_view caption) override { stopCaption_ = caption; }
  void SetStateCaption(std::string_view caption) override { stateCaption_ = caption; }
  void SetStateColor(BgrColor color) override {
    stateColor_ = color;
    ++stateColorSets_;
  }

  std::string ServerEditText() const override { return editText_; }
  void SetServerEditText(std::string_view text) override { editText_ = text; }
  int ServerItemCount() const override { return static_cast<int>(items_.size()); }
  std::string ServerItem(int index) const override { return InRange(index) ? items_[index] : std::string(); }
  void RemoveServerItem(int index) override {
    if (InRange(index)) items_.erase(items_.begin() + index);
  }
  void InsertServerItem(int index, std::string_view text) override {
    if (failInserts_) throw std::runtime_error("insert refused");
    if (index < 0 || index > ServerItemCount()) return;
    items_.insert(items_.begin() + index, std::string(text));
  }
  // Selecting an item shows it in the edit field, as a drop-down combo box does.
  void SelectServerItem(int index) override {
    if (InRange(index)) editText_ = items_[index];
  }

  void SetItems(std::vector<std::string> items) { items_ = std::move(items); }
  const std::vector<std::string>& items() const { return items_; }
  const std::string& editText() const { return editText_; }
  const std::string& stopCaption() const { return stopCaption_; }
  const std::string& stateCaption() const { return stateCaption_; }
  BgrColor stateColor() const { return stateColor_; }
  int stateColorSets() const { return stateColorSets_; }
  // InsertServerItem throws from now on, as a failing control would.
  void FailInserts(bool fail) { failInserts_ = fail; }

 private:
  bool InRange(int index) const { return index >= 0 && index < ServerItemCount(); }

  std::string stopCaption_ = kConnectCaption;
  std::string stateCaption_ = kStoppedCaption;
  BgrColor stateColor_ = kRed;
  int stateColorSets_ = 0;
  std::string editText_;
  std::vector<std::string> items_;
  bool failInserts_ = false;
};

}  // namespace tokeiro::testing
