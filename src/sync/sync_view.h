#pragma once

#include <string>
#include <string_view>

#include "sync/activity_log.h"

namespace tokeiro {

inline constexpr const char* kConnectCaption = "接続";
inline constexpr const char* kDisconnectCaption = "切断";
inline constexpr const char* kStoppedCaption = "停止中";
inline constexpr const char* kWorkingCaption = "動作中";
inline constexpr const char* kWaitingCaption = "待機中";

// What synchronisation needs of the main window: the captions of lblStop and
// lblState, and the server combo box cboServer.
class SyncView {
 public:
  virtual ~SyncView() = default;
  virtual std::string StopCaption() const = 0;
  virtual void SetStopCaption(std::string_view caption) = 0;
  virtual void SetStateCaption(std::string_view caption) = 0;
  virtual void SetStateColor(BgrColor color) = 0;

  virtual std::string ServerEditText() const = 0;
  virtual void SetServerEditText(std::string_view text) = 0;
  virtual int ServerItemCount() const = 0;
  virtual std::string ServerItem(int index) const = 0;
  virtual void RemoveServerItem(int index) = 0;
  virtual void InsertServerItem(int index, std::string_view text) = 0;
  virtual void SelectServerItem(int index) = 0;
};

}  // namespace tokeiro
