// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace tokeiro::nts {

// The last OpenSSL error of this thread as text (empty when there is none);
// the thread's error queue is emptied.
std::string OpenSslErrorText();

}  // namespace tokeiro::nts
