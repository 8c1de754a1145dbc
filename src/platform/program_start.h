#pragma once
// Starting another program without waiting for it: the program the user names to run after an
// export. The program gets its arguments as a vector and is started directly, never through a
// shell, so no text inside an argument (a study's comments, a location) can add arguments or
// commands.

#include <string>
#include <vector>

namespace owb {

class ProgramStarter {
 public:
  virtual ~ProgramStarter() = default;
  // Starts program with the arguments (the program's own name is not one of them) and returns
  // at once; false when it could not be started.
  virtual bool Start(const std::string& program, const std::vector<std::string>& arguments) = 0;
};

// Starts programs as processes of this machine. A program named without a folder is looked up
// on the PATH. Each started program is reaped when it ends, so none is left behind as a zombie.
class SpawnProgramStarter : public ProgramStarter {
 public:
  bool Start(const std::string& program, const std::vector<std::string>& arguments) override;
};

}  // namespace owb
