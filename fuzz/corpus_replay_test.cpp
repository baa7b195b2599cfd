// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
// Every seed of fuzz/corpus/<target>/ through the checks of its fuzz target,
// so that the corpora are regression tests in every build.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "nts_ke_response_harness.h"
#include "nts_reply_harness.h"
#include "reply_evaluation_harness.h"
#include "settings_round_trip_harness.h"

namespace tokeiro::fuzzing {
namespace {

namespace fs = std::filesystem;

struct FuzzTarget {
  const char* name;  // also the corpus folder
  std::optional<std::string> (*violation)(std::span<const std::uint8_t>);
};

void PrintTo(const FuzzTarget& target, std::ostream* out) { *out << target.name; }

class CorpusReplay : public ::testing::TestWithParam<FuzzTarget> {};

std::vector<fs::path> CorpusFiles(const fs::path& folder) {
  std::vector<fs::path> files;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    if (entry.is_regular_file()) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

TEST_P(CorpusReplay, EverySeedKeepsTheInvariants) {
  const fs::path folder = fs::path(TOKEIRO_FUZZ_CORPUS_DIR) / GetParam().name;
  ASSERT_TRUE(fs::is_directory(folder)) << folder;
  const std::vector<fs::path> files = CorpusFiles(folder);
  ASSERT_FALSE(files.empty()) << folder;
  for (const fs::path& file : files) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                          std::istreambuf_iterator<char>()};
    EXPECT_EQ(GetParam().violation(bytes), std::nullopt) << file.filename();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Targets, CorpusReplay,
    ::testing::Values(FuzzTarget{"reply_evaluation_fuzzer", &ReplyEvaluationViolation},
                      FuzzTarget{"settings_fuzzer", &SettingsRoundTripViolation},
                      FuzzTarget{"nts_reply_fuzzer", &NtsReplyViolation},
                      FuzzTarget{"nts_ke_response_fuzzer", &KeyExchangeResponseViolation}),
    [](const ::testing::TestParamInfo<FuzzTarget>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tokeiro::fuzzing
