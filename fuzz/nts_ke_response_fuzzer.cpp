// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
// Fuzz target: arbitrary bytes of up to 1200 as the key-exchange server's
// response, read whole, byte by byte and in pieces. Besides crashes and
// sanitizer reports it stops on a broken invariant: the three readings end
// alike, a complete response holds a cookie, the AEAD and a port, a refused
// one names its fault.
// Run: scripts/test-fuzz (bounded), or
//   build-fuzz/fuzz/nts_ke_response_fuzzer -max_len=1200 -dict=fuzz/nts_ke_response.dict DIR
#include <cstddef>
#include <cstdint>

#include "abort_on_violation.h"
#include "nts_ke_response_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > tokeiro::fuzzing::kMaxKeyExchangeResponseBytes) return 0;
  return tokeiro::fuzzing::AbortOnViolation(tokeiro::fuzzing::KeyExchangeResponseViolation({data, size}));
}
