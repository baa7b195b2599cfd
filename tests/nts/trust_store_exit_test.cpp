// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
// The end of the program while the shared store is still loading: the load is
// abandoned, never waited for, and OpenSSL is never cleaned up under it. A use
// of OpenSSL after a clean-up, or a store left unreachable, fails the helper
// under the sanitizers (and mostly without them).
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>

#include "hostile_ca_file.h"
#include "scratch_directory.h"
#include "watchdog.h"

namespace {

std::optional<int> RunHelper(const std::string& caFile) {
  return tokeiro::testing::ExitCodeWithWatchdog([&] {
    ::execl(TOKEIRO_EXIT_WHILE_LOADING, TOKEIRO_EXIT_WHILE_LOADING, caFile.c_str(),
            static_cast<char*>(nullptr));
    return 127;
  });
}

TEST(TrustStoreAtExit, TheProgramEndsCleanlyWhileTheStoreIsStillLoading) {
  const std::optional<int> exitCode = tokeiro::testing::ExitCodeWithWatchdog([] {
    ::execl(TOKEIRO_EXIT_WHILE_LOADING, TOKEIRO_EXIT_WHILE_LOADING, static_cast<char*>(nullptr));
    return 127;
  });
  ASSERT_TRUE(exitCode) << "the helper was killed or hung";
  EXPECT_EQ(*exitCode, 0);
}

// A bundle just under the limit takes the loader most of a second to parse:
// the end does not wait for it.
TEST(TrustStoreAtExit, TheEndDoesNotWaitForALoadStillParsing) {
  tokeiro::testing::ScratchDirectory scratch;
  const tokeiro::testing::HostileCaFile bundle(tokeiro::testing::CaFileKind::kJustUnderLimit,
                                               scratch / "ca.pem");
  const auto started = std::chrono::steady_clock::now();
  const std::optional<int> exitCode = RunHelper(bundle.path().string());
  const auto took = std::chrono::steady_clock::now() - started;
  ASSERT_TRUE(exitCode) << "the helper was killed or hung";
  EXPECT_EQ(*exitCode, 0);
  EXPECT_LT(took, std::chrono::seconds(1))
      << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms";
}

}  // namespace
