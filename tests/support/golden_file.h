#pragma once
// Byte-exact comparison with a golden file. A mismatch reports the first line that differs,
// both versions of it with CR, LF and other control bytes made visible, the line before it, and
// both sizes; a longer or shorter output never passes. Setting OWB_UPDATE_GOLDEN=1 writes the
// actual bytes as the new golden file instead (and the test still passes), so golden files are
// regenerated deliberately and reviewed as a diff.

#include <gtest/gtest.h>

#include <string>

namespace owb::test {

::testing::AssertionResult MatchesGoldenFile(const std::string& actual,
                                             const std::string& goldenPath);

// Whether golden files are being regenerated (OWB_UPDATE_GOLDEN=1).
bool UpdatingGoldenFiles();

}  // namespace owb::test
