// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "sync/activity_log.h"

namespace tokeiro {

inline constexpr const char* kConnectCaption = "接続";
inline constexpr const char* kDisconnectCaption = "切断";
inline constexpr const char* kStoppedCaption = "停止中";
inline constexpr const char* kWorkingCaption = "動作中";
inline constexpr const char* kWaitingCaption = "待機中";

// Where synchronisation stands; the engine decides by this, the window shows
// the captions and colour of the phase.
enum class SyncPhase {
  kStopped,  // nothing pending, no countdown shown
  kWorking,  // a request is out and its reply awaited
  kWaiting,  // resident mode: the minute countdown runs
};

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

// The captions and the colour each phase shows.
struct PhaseLabels {
  SyncPhase phase;
  const char* stateCaption;
  BgrColor stateColor;
  const char* stopCaption;
};

inline constexpr PhaseLabels kPhaseLabels[] = {
    {SyncPhase::kStopped, kStoppedCaption, kRed, kConnectCaption},
    {SyncPhase::kWorking, kWorkingCaption, kBlue, kDisconnectCaption},
    {SyncPhase::kWaiting, kWaitingCaption, kGreen, kConnectCaption},
};

constexpr const PhaseLabels& LabelsOfPhase(SyncPhase phase) {
  for (const PhaseLabels& row : kPhaseLabels) {
    if (row.phase == phase) return row;
  }
  return kPhaseLabels[0];
}

}  // namespace tokeiro
