// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tokeiro developers
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/endpoint.h"

namespace tokeiro {

// The system resolver's body, the same on POSIX and Winsock (which must have
// been started): getaddrinfo for both families in the order it gives them.
std::vector<Endpoint> LookUpAddresses(const std::string& host, std::uint16_t port);

}  // namespace tokeiro
