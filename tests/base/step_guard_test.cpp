#include "base/step_guard.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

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

}  // namespace
}  // namespace tokeiro
