// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
// Fuzz target: an arbitrary datagram of up to 1200 bytes as the NTS reply to
// one fixed request, and its bytes after the header as the fields a server
// seals. Besides crashes and sanitizer reports it stops on a broken
// invariant: the same result every time, cookies only when authenticated,
// whatever the server side sealed opens, a flipped bit never does.
// Run: scripts/test-fuzz (bounded), or build-fuzz/fuzz/nts_reply_fuzzer -max_len=1200 DIR
#include <cstddef>
#include <cstdint>

#include "abort_on_violation.h"
#include "nts_reply_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return tokeiro::fuzzing::AbortOnViolation(tokeiro::fuzzing::NtsReplyViolation({data, size}));
}
