// Compiled into every test program: the environment the tests run in, also when a test program
// is started by hand instead of by CTest. Nothing a test does touches the real home.

#include <cstdlib>

namespace {

struct TestEnvironment {
  TestEnvironment() {
    setenv("OWB_HOME", OWB_TEST_HOME, 0);
    setenv("OWB_SOURCE_DIR", OWB_TEST_SOURCE_DIR, 0);
    setenv("OWB_BINARY_DIR", OWB_TEST_BINARY_DIR, 0);
    setenv("LC_ALL", "C", 1);
  }
};

const TestEnvironment kTestEnvironment;

}  // namespace
