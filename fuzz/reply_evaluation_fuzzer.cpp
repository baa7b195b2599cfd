// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
// Fuzz target: an arbitrary datagram of up to 600 bytes answers one fixed
// SNTP request. Besides crashes and sanitizer reports it stops on a broken
// invariant: the exchange ends exactly once, the clock setter is asked at most
// once and only by a valid reply, every log line is UTF-8.
// Run: scripts/test-fuzz (bounded), or build-fuzz/fuzz/reply_evaluation_fuzzer -max_len=600 DIR
#include <cstddef>
#include <cstdint>

#include "abort_on_violation.h"
#include "reply_evaluation_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return tokeiro::fuzzing::AbortOnViolation(tokeiro::fuzzing::ReplyEvaluationViolation({data, size}));
}
