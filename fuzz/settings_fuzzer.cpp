// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
// Fuzz target: arbitrary bytes as the two settings files (split at the
// separator of settings_round_trip_harness.h), then load, save, load: every
// stored field must read back, and saving again must not change a byte.
// Reaches invalid code page 932, NUL bytes, 100 kB lines, files without line
// endings and CR without LF.
// Run: scripts/test-fuzz (bounded), or
//   build-fuzz/fuzz/settings_fuzzer -max_len=131072 -dict=fuzz/settings.dict DIR
#include <cstddef>
#include <cstdint>

#include "abort_on_violation.h"
#include "settings_round_trip_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return tokeiro::fuzzing::AbortOnViolation(tokeiro::fuzzing::SettingsRoundTripViolation({data, size}));
}
