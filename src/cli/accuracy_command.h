#pragma once
// "--accuracy TRUTH.csv STUDY.owb [--json] [--scheme NAME] [--cases N]": processes a generated study and
// compares what it finds with the truth the traffic generator wrote beside it.

#include <cstdio>
#include <string>

namespace owb {

class OWBBase;

struct AccuracyCommand {
  std::string truthPath;
  std::string studyPath;
  bool json = false;
  std::string schemeName;  // empty: the study's own scheme (the default scheme when it has none)
  std::size_t cases = 25;  // vehicles listed of each kind of disagreement
};

// Reads the command's words after the option itself; false with the reason on err when they do
// not make a command.
bool ParseAccuracyCommand(int argc, char** argv, int first, AccuracyCommand& command, std::FILE* err);

// Runs the comparison and writes the report to out; returns 0, or kDumpJsonUnreadable with the
// reason on err when a file cannot be read or the scheme is not in the list.
int RunAccuracyCommand(OWBBase& app, const AccuracyCommand& command, std::FILE* out, std::FILE* err);

}  // namespace owb
