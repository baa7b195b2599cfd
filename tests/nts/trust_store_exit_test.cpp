// The end of the program while the shared store is still loading: its load
// is joined and its stores freed before OpenSSL cleans up at exit. A use of
// OpenSSL after that, or a store left over, fails the helper under the
// sanitizers (and mostly without them).
#include <gtest/gtest.h>
#include <unistd.h>

#include <optional>

#include "watchdog.h"

namespace {

TEST(TrustStoreAtExit, TheProgramEndsCleanlyWhileTheStoreIsStillLoading) {
  const std::optional<int> exitCode = tokeiro::testing::ExitCodeWithWatchdog([] {
    ::execl(TOKEIRO_EXIT_WHILE_LOADING, TOKEIRO_EXIT_WHILE_LOADING, static_cast<char*>(nullptr));
    return 127;
  });
  ASSERT_TRUE(exitCode) << "the helper was killed or hung";
  EXPECT_EQ(*exitCode, 0);
}

}  // namespace
