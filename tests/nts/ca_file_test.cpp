// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// The CA file read as a settings file is: whatever stands at its path, the
// load ends at once with its own failure, never blocked by a FIFO or a
// device and never reading more than one byte past the limit. Each load runs
// in a child under the watchdog.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>

#include "hostile_ca_file.h"
#include "nts/trust_store.h"
#include "scratch_directory.h"
#include "watchdog.h"

namespace tokeiro::nts {
namespace {

using testing::CaFileCase;
using testing::HostileCaFile;

constexpr int kWrongText = 100;  // the error does not start with the path

class CaFileKinds : public ::testing::TestWithParam<CaFileCase> {};

TEST_P(CaFileKinds, EndsAtOnceWithItsOwnFailure) {
  const CaFileCase& c = GetParam();
  testing::ScratchDirectory scratch;
  const HostileCaFile file(c.kind, scratch / "ca.pem");
  const std::optional<int> failure = testing::ExitCodeWithWatchdog([&] {
    const LoadedTrust loaded = LoadTrust(file.path().string());
    if (loaded.failure != TrustFailure::kNone && loaded.error.rfind(file.path().string() + ": ", 0) != 0) {
      return kWrongText;
    }
    if ((loaded.failure == TrustFailure::kNone) != (loaded.store != nullptr)) return kWrongText + 1;
    return static_cast<int>(loaded.failure);
  });
  ASSERT_TRUE(failure) << "the load blocked or crashed";
  EXPECT_EQ(*failure, static_cast<int>(c.failure));
}

INSTANTIATE_TEST_SUITE_P(Kinds, CaFileKinds, ::testing::ValuesIn(testing::kCaFileCases),
                         [](const ::testing::TestParamInfo<CaFileCase>& info) {
                           return std::string(info.param.name);
                         });

TEST(CaFile, AMissingFileAndOneWithoutACertificateAreUnusable) {
  testing::ScratchDirectory scratch;
  std::ofstream(scratch / "empty.pem", std::ios::binary) << "no certificate here\n";
  for (const char* name : {"missing.pem", "empty.pem"}) {
    const std::string path = (scratch / name).string();
    const LoadedTrust loaded = LoadTrust(path);
    EXPECT_EQ(loaded.failure, TrustFailure::kCaFileUnusable) << name;
    EXPECT_EQ(loaded.error.rfind(path + ": ", 0), 0u) << loaded.error;
    EXPECT_GT(loaded.error.size(), path.size() + 2) << "no reason given";
  }
}

}  // namespace
}  // namespace tokeiro::nts
