// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#include "base/step_guard.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace tokeiro {
namespace {

// A handler of four steps, of which the second and the fourth fail: each step
// runs, and nothing leaves the handler, whatever is thrown.
TEST(GuardStep, AFailingStepIsSkippedAndTheNextOneRuns) {
  std::string ran;
  auto handler = [&] {
    GuardStep([&] { ran += '1'; });
    GuardStep([&] {
      ran += '2';
      throw std::runtime_error("control failed");
    });
    GuardStep([&] { ran += '3'; });
    GuardStep([&] {
      ran += '4';
      throw 4;  // not a std::exception
    });
  };
  EXPECT_NO_THROW(handler());
  EXPECT_EQ(ran, "1234");
}

TEST(GuardOptionalStep, RunsASetActionOnceAndAnEmptyOneNot) {
  int calls = 0;
  const std::function<void()> counting = [&] { ++calls; };
  GuardOptionalStep(counting);
  EXPECT_EQ(calls, 1);

  const std::function<void()> empty;
  EXPECT_NO_THROW(GuardOptionalStep(empty));

  const std::function<void()> failing = [&] {
    ++calls;
    throw std::runtime_error("window gone");
  };
  EXPECT_NO_THROW(GuardOptionalStep(failing));
  EXPECT_EQ(calls, 2);
}

// What the reporter of this thread was given: file, line and what() of each skip.
struct SkipRecord {
  std::string file;
  int line;
  std::string what;
};

class RecordedSkips {
 public:
  const std::vector<SkipRecord>& skips() const { return skips_; }

 private:
  std::vector<SkipRecord> skips_;
  ScopedSkipReporter reporter_{[this](const SkippedStep& step) {
    skips_.push_back({step.file, step.line, step.what != nullptr ? step.what : "(none)"});
  }};
};

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

TEST(GuardStep, ReportsEachSkippedStepWithItsPlaceAndWhatItThrew) {
  RecordedSkips recorded;
  GuardStep([] {});
  ::testing::internal::CaptureStderr();
  const int firstLine = __LINE__ + 1;
  GuardStep([] { throw std::runtime_error("control failed"); });
  const std::string printed = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(printed.find("step_guard_test.cpp:" + std::to_string(firstLine) + ": control failed\n"),
            std::string::npos)
      << printed;
  const int secondLine = __LINE__ + 1;
  GuardOptionalStep(std::function<void()>([] { throw 4; }));
  GuardOptionalStep(std::function<void()>());
  try {
    throw std::length_error("too long");
  } catch (...) {
    ReportCaughtException();
  }
  const int thirdLine = __LINE__ - 2;

  ASSERT_EQ(recorded.skips().size(), 3u);
  for (const SkipRecord& skip : recorded.skips()) EXPECT_TRUE(EndsWith(skip.file, "step_guard_test.cpp"));
  EXPECT_EQ(recorded.skips()[0].line, firstLine);
  EXPECT_EQ(recorded.skips()[0].what, "control failed");
  EXPECT_EQ(recorded.skips()[1].line, secondLine);
  EXPECT_EQ(recorded.skips()[1].what, "(none)");  // not a std::exception
  EXPECT_EQ(recorded.skips()[2].line, thirdLine);
  EXPECT_EQ(recorded.skips()[2].what, "too long");
}

// A reporter sees its own thread's skips while it lives, and the one it hid
// sees them again after it.
TEST(GuardStep, AReporterIsScopedToItsThreadAndItsLifetime) {
  RecordedSkips outer;
  {
    RecordedSkips inner;
    GuardStep([] { throw std::runtime_error("inner"); });
    std::thread([] { GuardStep([] { throw std::runtime_error("other thread"); }); }).join();
    ASSERT_EQ(inner.skips().size(), 1u);
    EXPECT_EQ(inner.skips()[0].what, "inner");
  }
  GuardStep([] { throw std::runtime_error("outer"); });
  ASSERT_EQ(outer.skips().size(), 1u);
  EXPECT_EQ(outer.skips()[0].what, "outer");
}

TEST(GuardStep, AFailingReporterStaysInsideTheGuard) {
  ScopedSkipReporter failing([](const SkippedStep&) { throw std::runtime_error("reporter failed"); });
  std::string ran;
  EXPECT_NO_THROW(GuardStep([&] {
    ran += '1';
    throw std::runtime_error("step failed");
  }));
  GuardStep([&] { ran += '2'; });
  EXPECT_EQ(ran, "12");
}

}  // namespace
}  // namespace tokeiro
