// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
// The settings the sanitizer run gives every test (ASAN_OPTIONS, UBSAN_OPTIONS,
// LSAN_OPTIONS and the suppressions) must fail a program on each kind of
// fault, and pass one without. tokeiro_planted_faults commits them on purpose.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "run_script.h"
#include "scratch_directory.h"

namespace tokeiro::testing {
namespace {

const std::string kPlantedFaults = TOKEIRO_PLANTED_FAULTS;

struct PlantedFault {
  const char* name;
  const char* report;  // what its report must say
  bool reportFile;     // written where log_path says (ASan and LSan; GCC's UBSan prints to stderr)
};

constexpr PlantedFault kFaults[] = {
    {"heap-buffer-overflow", "ERROR: AddressSanitizer: heap-buffer-overflow", true},
    {"use-after-free", "ERROR: AddressSanitizer: heap-use-after-free", true},
    {"leak", "ERROR: LeakSanitizer: detected memory leaks", true},
    {"signed-overflow", "runtime error: signed integer overflow", false},
    {"shift-past-width", "runtime error: shift exponent 32 is too large", false},
};

struct Outcome {
  int status = -1;
  std::string output;       // standard output and error
  std::string reportFiles;  // every file log_path led to, one after the other
  int reportFileCount = 0;
};

// The suite's settings, reports redirected into a scratch directory so that
// these planted ones are not counted as findings of the run.
class SanitizerSettingsTest : public ::testing::Test {
 protected:
  Outcome Run(const std::string& fault) {
    const char* suiteOptions = std::getenv("ASAN_OPTIONS");
    const std::string options = suiteOptions != nullptr ? suiteOptions : "";
    setenv("ASAN_OPTIONS", (options + ":log_path=" + (scratch_ / "report").string()).c_str(), 1);
    Outcome outcome;
    const std::string output = (scratch_ / "output").string();
    outcome.status = RunScript({"bash", "-c", "exec \"$0\" \"$1\"", kPlantedFaults, fault}, output);
    setenv("ASAN_OPTIONS", options.c_str(), 1);
    outcome.output = ReadFile(output);
    for (const auto& entry : std::filesystem::directory_iterator(scratch_.path())) {
      if (entry.path().filename().string().rfind("report.", 0) != 0) continue;
      outcome.reportFiles += ReadFile(entry.path().string());
      std::filesystem::remove(entry.path());
      ++outcome.reportFileCount;
    }
    return outcome;
  }

  ScratchDirectory scratch_;
};

TEST_F(SanitizerSettingsTest, EveryPlantedFaultFailsItsProgramWithItsReport) {
  for (const PlantedFault& fault : kFaults) {
    SCOPED_TRACE(fault.name);
    const Outcome outcome = Run(fault.name);
    EXPECT_NE(outcome.status, 0) << outcome.output;
    EXPECT_NE((outcome.output + outcome.reportFiles).find(fault.report), std::string::npos)
        << outcome.output << outcome.reportFiles;
    if (fault.reportFile) {
      EXPECT_EQ(outcome.reportFileCount, 1) << outcome.output;
    }
  }
}

TEST_F(SanitizerSettingsTest, AProgramWithoutFaultPassesWithoutReport) {
  const Outcome outcome = Run("none");
  EXPECT_EQ(outcome.status, 0) << outcome.output;
  EXPECT_EQ(outcome.reportFileCount, 0) << outcome.reportFiles;
  EXPECT_EQ(outcome.output.find("Sanitizer"), std::string::npos) << outcome.output;
  EXPECT_EQ(outcome.output.find("runtime error"), std::string::npos) << outcome.output;
}

}  // namespace
}  // namespace tokeiro::testing
