// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

namespace tokeiro::fuzzing {

// A broken invariant must stop the fuzzer as a crash does, so that libFuzzer
// keeps the input as an artifact.
inline int AbortOnViolation(const std::optional<std::string>& violation) {
  if (!violation) return 0;
  std::fprintf(stderr, "invariant broken: %s\n", violation->c_str());
  std::abort();
}

}  // namespace tokeiro::fuzzing
