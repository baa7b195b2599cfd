// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
// The record of the phase and of what lblState and lblStop show: each change
// reaches the view, and only the working phase, under lblStop's "切断", means
// an exchange is pending.
#include "sync/sync_status.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "fake_sync_view.h"

namespace tokeiro {
namespace {

using testing::FakeSyncView;

class ThrowingView : public SyncView {
 public:
  void ShowStatus(const StatusLabels&) override { throw std::runtime_error("label refused"); }
  std::string ServerEditText() const override { return {}; }
  void ShowServers(const std::vector<std::string>&, int) override {}
};

TEST(SyncStatusTest, EachOperationSetsItsLabelsAndShowsThemOnce) {
  struct Case {
    const char* name;
    void (SyncStatus::*operation)();
    StatusLabels shown;
    SyncPhase phase;
    bool pending;
  };
  const Case cases[] = {
      {"working", &SyncStatus::ShowWorking, {"動作中", 0xFF0000, "切断"}, SyncPhase::kWorking, true},
      {"stopped", &SyncStatus::ShowStopped, {"停止中", 0x0000FF, "接続"}, SyncPhase::kStopped, false},
      {"waiting", &SyncStatus::ShowWaiting, {"待機中", 0x00FF00, "接続"}, SyncPhase::kWaiting, false},
  };
  for (const Case& before : cases) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(before.name) + " then " + c.name);
      FakeSyncView view;
      SyncStatus status(view);
      (status.*before.operation)();
      (status.*c.operation)();
      EXPECT_EQ(status.labels(), c.shown);
      EXPECT_EQ(status.phase(), c.phase);
      EXPECT_EQ(status.ExchangePending(), c.pending);
      EXPECT_EQ(view.statusShows(), 2);
      EXPECT_EQ(view.stateCaption(), c.shown.stateCaption);
      EXPECT_EQ(view.stateColor(), c.shown.stateColor);
      EXPECT_EQ(view.stopCaption(), c.shown.stopCaption);
    }
  }
}

TEST(SyncStatusTest, StartsAsTheWindowDoesStoppedAndNotPending) {
  FakeSyncView view;
  const SyncStatus status(view);
  EXPECT_EQ(status.labels(), (StatusLabels{"停止中", kRed, "接続"}));
  EXPECT_EQ(status.phase(), SyncPhase::kStopped);
  EXPECT_FALSE(status.ExchangePending());
  EXPECT_EQ(view.statusShows(), 0);
}

TEST(SyncStatusTest, TheStateColourChangesAloneUnderEitherCaption) {
  for (const bool pending : {true, false}) {
    FakeSyncView view;
    SyncStatus status(view);
    if (pending) {
      status.ShowWorking();
    } else {
      status.ShowWaiting();
    }
    const StatusLabels before = status.labels();
    status.ShowStateColor(kRed);
    EXPECT_EQ(status.labels().stateCaption, before.stateCaption) << pending;
    EXPECT_EQ(status.labels().stopCaption, before.stopCaption) << pending;
    EXPECT_EQ(status.labels().stateColor, kRed) << pending;
    EXPECT_EQ(status.phase(), pending ? SyncPhase::kWorking : SyncPhase::kWaiting);
    EXPECT_EQ(status.ExchangePending(), pending);
    EXPECT_EQ(view.stateColor(), kRed) << pending;
    EXPECT_EQ(view.statusShows(), 2) << pending;
  }
}

TEST(SyncStatusTest, AViewThatFailsToShowLeavesTheRecordRight) {
  ThrowingView view;
  SyncStatus status(view);
  EXPECT_NO_THROW(status.ShowWorking());
  EXPECT_EQ(status.phase(), SyncPhase::kWorking);
  EXPECT_TRUE(status.ExchangePending());
  EXPECT_NO_THROW(status.ShowStateColor(kRed));
  EXPECT_EQ(status.labels(), (StatusLabels{"動作中", kRed, "切断"}));
  EXPECT_NO_THROW(status.ShowStopped());
  EXPECT_EQ(status.phase(), SyncPhase::kStopped);
  EXPECT_FALSE(status.ExchangePending());
}

}  // namespace
}  // namespace tokeiro
