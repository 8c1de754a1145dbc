#pragma once
// The start-up sequence of the executable, separate from main() so tests can run it.

namespace owb {

int RunProgram(int argc, char** argv, const char* programVersion, bool prerelease);

}  // namespace owb
