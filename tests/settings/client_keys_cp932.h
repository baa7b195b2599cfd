// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tokeiro developers
#pragma once

#include <string>

// The ten "Client" keys of the settings file as code page 932 bytes, in the
// order they are written, and the value "しない": what a test writes into a
// file or expects in one without going through the conversions under test.
namespace tokeiro::testing::cp932 {

inline const std::string kServerPortKey = "\x83\x54\x81\x5B\x83\x6F\x83\x7C\x81\x5B\x83\x67";  // サーバポート
inline const std::string kResidentKey = "\x8F\xED\x92\x93";                                    // 常駐
inline const std::string kOffsetKey = "\x83\x49\x83\x74\x83\x5A\x83\x62\x83\x67";  // オフセット
inline const std::string kIntervalKey = "\x92\xE8\x8A\xFA\x92\xB2\x90\xAE\x8A\xD4\x8A\x75";  // 定期調整間隔
inline const std::string kStartupKey = "\x8B\x4E\x93\xAE\x8E\x9E";                           // 起動時
inline const std::string kToleranceKey = "\x8B\x96\x97\x65\x8C\xEB\x8D\xB7";                 // 許容誤差
inline const std::string kResponseKey = "\x8B\x96\x97\x65\x89\x9E\x93\x9A\x8E\x9E\x8A\xD4";  // 許容応答時間
inline const std::string kOffsetEnabledKey = kOffsetKey + "\x97\x4C\x8C\xF8";  // オフセット有効
inline const std::string kTopKey = "\x8F\x63\x88\xCA\x92\x75";                 // 縦位置
inline const std::string kLeftKey = "\x89\xA1\x88\xCA\x92\x75";                // 横位置
inline const std::string kNoBytes = "\x82\xB5\x82\xC8\x82\xA2";                // しない

}  // namespace tokeiro::testing::cp932
