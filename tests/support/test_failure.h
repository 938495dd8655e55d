#pragma once
// Failing the running test from a test helper (a destructor, a host the code
// under test calls), through whichever framework runs it: GoogleTest in
// fhr_tests, Qt Test in the widget programs, which install their own way
// (support/widgets/qt_test_failure.cpp, linked into each of them).
#include <string>

namespace fhr::test {

// Records a failure of the running test that says `message`.
void FailRunningTest(const std::string& message);

using TestFailureReporter = void (*)(const std::string& message);

// Makes `reporter` the way FailRunningTest reports; returns the previous one.
TestFailureReporter InstallTestFailureReporter(TestFailureReporter reporter);

}  // namespace fhr::test
