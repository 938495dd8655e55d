// Linked into every Qt Test program: test helpers report their failures to
// Qt Test, which counts them against the test function that is running.
#include <QtTest/QTest>

#include <cstdio>
#include <cstdlib>

#include "support/test_failure.h"

namespace fhr::test {
namespace {

void FailQtTest(const std::string& message) {
  if (QTest::currentTestFunction() != nullptr) {
    QTest::qFail(message.c_str(), __FILE__, __LINE__);
    return;
  }
  // Outside a test function nothing would count the failure: end the
  // program, so the run cannot pass.
  std::fprintf(stderr, "FAIL! outside a test function: %s\n", message.c_str());
  std::abort();
}

[[maybe_unused]] const bool kReportsToQtTest = (InstallTestFailureReporter(&FailQtTest), true);

}  // namespace
}  // namespace fhr::test
