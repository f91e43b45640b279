// The message with which a step ended the program, for tests of failures.
#pragma once

#include <string>

#include "base/fatal.hpp"

namespace verdant::testing {

// What FailureOf gives for a step that did not fail.
inline const std::string kDidNotFail = "(no failure)";

// Runs the step and gives the message it ended the program with.
template <typename Step>
std::string FailureOf(Step step) {
  try {
    step();
  } catch (const FatalError& failure) {
    return failure.Message();
  }
  return kDidNotFail;
}

}  // namespace verdant::testing
