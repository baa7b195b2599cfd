// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/fallback_clock_setter.h"
#include "recording_clock_setter.h"

namespace tokeiro {
namespace {

using testing::RecordingClockSetter;

constexpr SYSTEMTIME kCorrected{2024, 5, 3, 17, 12, 30, 45, 250};

struct Rig {
  RecordingClockSetter first;
  RecordingClockSetter fallback;
  FallbackClockSetter setter{first, fallback};
  std::optional<ClockSetResult> answer;

  void Request(std::int64_t ticks) {
    setter.Request(kCorrected, ticks, [this](const ClockSetResult& result) { answer = result; });
  }
};

TEST(FallbackClockSetterTest, OnlyALackOfPrivilegeTurnsToTheFallback) {
  struct Case {
    const char* name;
    ClockSetResult first;
    bool fallbackAsked;
  };
  const Case cases[] = {
      {"accepted", {true, "", false}, false},
      {"no privilege", {false, "管理者権限が必要です。", true}, true},
      {"other refusal", {false, "Invalid argument", false}, false},
  };
  for (const Case& c : cases) {
    Rig rig;
    rig.first.AnswerWith(c.first);
    rig.fallback.AnswerWith({false, "認証が拒否されました。", false});
    rig.Request(-15'000'000);
    ASSERT_TRUE(rig.answer.has_value()) << c.name;
    ASSERT_EQ(rig.first.calls().size(), 1u) << c.name;
    ASSERT_EQ(rig.fallback.calls().size(), c.fallbackAsked ? 1u : 0u) << c.name;
    if (c.fallbackAsked) {
      EXPECT_EQ(rig.fallback.calls()[0].correctionTicks, -15'000'000) << c.name;
      EXPECT_EQ(rig.fallback.calls()[0].corrected.wSecond, kCorrected.wSecond) << c.name;
      EXPECT_EQ(rig.answer->reason, "認証が拒否されました。") << c.name;
    } else {
      EXPECT_EQ(rig.answer->accepted, c.first.accepted) << c.name;
      EXPECT_EQ(rig.answer->reason, c.first.reason) << c.name;
    }
  }
}

TEST(FallbackClockSetterTest, AFallbackThatCouldNotBeAskedLeavesTheLackOfPrivilegeAsTheReason) {
  struct Case {
    const char* name;
    ClockSetResult fallback;
    bool accepted;
    const char* reason;
  };
  const Case cases[] = {
      {"service unreachable",
       {false, "時刻設定サービスがありません。", false, true},
       false,
       "管理者権限が必要です。"},
      {"service refused", {false, "認証が拒否されました。"}, false, "認証が拒否されました。"},
      {"service busy",
       {false, "自動時刻同期が有効です。デスクトップの自動時刻設定を無効にしてください。"},
       false,
       "自動時刻同期が有効です。デスクトップの自動時刻設定を無効にしてください。"},
      {"service accepted", {true, ""}, true, ""},
  };
  for (const Case& c : cases) {
    for (const bool later : {false, true}) {
      Rig rig;
      rig.first.AnswerWith({false, "管理者権限が必要です。", true});
      rig.fallback.AnswerWith(c.fallback);
      rig.fallback.DeferAnswers(later);
      rig.Request(32'500'000);
      if (later) {
        ASSERT_TRUE(rig.fallback.Answer()) << c.name;
      }
      ASSERT_TRUE(rig.answer.has_value()) << c.name;
      EXPECT_EQ(rig.answer->accepted, c.accepted) << c.name;
      EXPECT_EQ(rig.answer->reason, c.reason) << c.name << (later ? ", answered later" : "");
      EXPECT_EQ(rig.fallback.calls().size(), 1u) << c.name;
    }
  }
}

TEST(FallbackClockSetterTest, ALaterAnswerOfTheFallbackArrivesUnlessCancelled) {
  Rig rig;
  rig.first.AnswerWith({false, "管理者権限が必要です。", true});
  rig.fallback.DeferAnswers(true);
  rig.Request(32'500'000);
  EXPECT_FALSE(rig.answer.has_value());
  ASSERT_TRUE(rig.fallback.Answer());
  ASSERT_TRUE(rig.answer.has_value());
  EXPECT_TRUE(rig.answer->accepted);

  rig.answer.reset();
  rig.Request(32'500'000);
  rig.setter.CancelPending();
  EXPECT_FALSE(rig.fallback.Answer()) << "the cancel must reach the fallback";
  EXPECT_FALSE(rig.answer.has_value());
  EXPECT_GE(rig.first.cancels(), 1);
}

}  // namespace
}  // namespace tokeiro
