// Compiled into every test program: the environment the tests run in, also when a test program
// is started by hand instead of by CTest. Nothing a test does touches the real home.

#include <cstdlib>

namespace {

struct TestEnvironment {
  TestEnvironment() {
    // An OWB_HOME inherited from a shell may be a real one: the build's test home replaces it,
    // and the build's own folders replace any others.
    setenv("OWB_HOME", OWB_TEST_HOME, 1);
    setenv("OWB_SOURCE_DIR", OWB_TEST_SOURCE_DIR, 1);
    setenv("OWB_BINARY_DIR", OWB_TEST_BINARY_DIR, 1);
    setenv("LC_ALL", "C", 1);
  }
};

const TestEnvironment kTestEnvironment;

}  // namespace
