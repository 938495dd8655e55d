/*
 * Reports test failures through one replaceable function pointer, a GoogleTest non-fatal failure
 * by default, which other frameworks replace through InstallTestFailureReporter.
 */
#include "support/test_failure.h"

#include <gtest/gtest.h>

namespace fhr::test {
namespace {

void FailGoogleTest(const std::string& message) { ADD_FAILURE() << message; }

TestFailureReporter reporter = &FailGoogleTest;

}  // namespace

void FailRunningTest(const std::string& message) { reporter(message); }

TestFailureReporter InstallTestFailureReporter(TestFailureReporter replacement) {
  const TestFailureReporter previous = reporter;
  reporter = replacement;
  return previous;
}

}  // namespace fhr::test
