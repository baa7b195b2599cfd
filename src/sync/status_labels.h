#pragma once

#include <string>

#include "sync/activity_log.h"

namespace tokeiro {

inline constexpr const char* kConnectCaption = "接続";
inline constexpr const char* kDisconnectCaption = "切断";
inline constexpr const char* kStoppedCaption = "停止中";
inline constexpr const char* kWorkingCaption = "動作中";
inline constexpr const char* kWaitingCaption = "待機中";

// What lblState (caption and text colour) and lblStop (caption) show. The
// three are set apart from each other: an arrival turns the colour red under
// whatever caption stands, and resident mode shows "接続" while a request may
// still be pending.
struct StatusLabels {
  std::string stateCaption = kStoppedCaption;
  BgrColor stateColor = kRed;
  std::string stopCaption = kConnectCaption;
  bool operator==(const StatusLabels&) const = default;
};

}  // namespace tokeiro
