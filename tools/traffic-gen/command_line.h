#pragma once
// The tool's command line: "--name value" (or "--name=value") for every scenario option, in
// order, so that options after "--scenario FILE" override the file's values.

#include <string>
#include <vector>

#include "traffic-gen/scenario.h"

namespace owb::trafficgen {

struct CommandLine {
  Scenario scenario;
  std::string studyPath;   // --out: a ".owb" study
  std::string truthPath;   // --truth: the ground-truth CSV
  std::string memoryPath;  // --memory: the raw counter memory alone
  bool help = false;
};

// Parses the arguments after the program name. Scenario files are read through `readFile`,
// which returns false when a file cannot be read. Returns an error text, empty on success.
using FileReader = bool (*)(const std::string& path, std::string& contents);
std::string ParseCommandLine(const std::vector<std::string>& args, FileReader readFile, CommandLine& out);

std::string HelpText();

}  // namespace owb::trafficgen
