// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include <array>

namespace tokeiro {

// Public NTP servers suited to users in Japan, in the order offered on a first run.
inline constexpr std::array<const char*, 3> kDefaultServers = {
    "ntp.nict.jp",
    "ntp.jst.mfeed.ad.jp",
    "jp.pool.ntp.org",
};

inline constexpr const char* kHomePageAddress = "https://tokeiro.example.org/";

// The web-links menu: the maker's other programs and a second person's pages.
inline constexpr const char* kFirstProgramAddress = "https://tokeiro.example.org/download/kanji-pad/";
inline constexpr const char* kSecondProgramAddress = "https://tokeiro.example.org/download/memo-tray/";
inline constexpr const char* kSecondHomePageAddress = "https://friends.example.org/";
inline constexpr const char* kSecondHomePagePath = "links/";

}  // namespace tokeiro
