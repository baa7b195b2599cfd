// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>

namespace tokeiro {

// The lines for a clock set answered after its exchange was left (切断, a new
// 接続, the countdown): the entry of that exchange is never written, so these
// say what became of the clock.

// "中断した接続の時刻設定が完了しました。" CR LF "時刻を1.25秒進めました。"
// correctionTicks: the step asked for, 100-ns ticks; positive moved the clock
// later ("進めました"), negative earlier ("戻しました").
std::string LateSetAcceptedText(std::int64_t correctionTicks);

inline constexpr const char* kLateSetRefusedText =
    "中断した接続の時刻設定はできませんでした。\r\n時刻は変更されていません。";

}  // namespace tokeiro
