/*
 * Turns the argument list into a CommandLine and builds the usage text. Arguments are read left to
 * right. Output paths and the help flag are recorded, "--scenario" applies a file's settings to
 * the scenario at that point, and every other name goes to SetOption, so a later setting of the
 * same name wins. Parsing stops at the first problem, which comes back as the message.
 */
#include "traffic-gen/command_line.h"

#include <fmt/format.h>

namespace owb::trafficgen {

// On an error the function returns at once, so `out` may already be partly filled.
std::string ParseCommandLine(const std::vector<std::string>& args, FileReader readFile, CommandLine& out) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--help" || arg == "-h") {
      out.help = true;
      continue;
    }
    // Only "-h" may use a single dash; any other argument without a leading "--" is refused.
    if (arg.rfind("--", 0) != 0) return fmt::format("unexpected argument \"{}\"", arg);
    std::string name = arg.substr(2);
    std::string value;
    // The value starts after the first '=', so "--a=b=c" gives name "a" and value "b=c"; without
    // '=', the next argument is taken as the value even if it begins with "--".
    if (const std::size_t eq = name.find('='); eq != std::string::npos) {
      value = name.substr(eq + 1);
      name.resize(eq);
    } else {
      if (i + 1 >= args.size()) return fmt::format("option \"--{}\" needs a value", name);
      value = args[++i];
    }
    if (name == "out") {
      out.studyPath = value;
    } else if (name == "truth") {
      out.truthPath = value;
    } else if (name == "memory") {
      out.memoryPath = value;
    } else if (name == "scenario") {
      std::string text;
      if (!readFile(value, text)) return fmt::format("cannot read scenario file \"{}\"", value);
      // Errors from a scenario file are prefixed with its path, so the user can tell them apart
      // from command-line errors.
      if (std::string error = ApplyScenarioText(out.scenario, text); !error.empty()) {
        return fmt::format("{}: {}", value, error);
      }
    } else if (std::string error = SetOption(out.scenario, name, value); !error.empty()) {
      return error;
    }
  }
  return {};
}

std::string HelpText() {
  std::string text =
      "Usage: traffic-gen [options] --out STUDY.owb [--truth TRUTH.csv] [--memory MEMORY.bin]\n"
      "Generates a road-tube study with a known truth; the same options and seed give the same "
      "files.\n"
      "\n"
      "  --out PATH                  study file (.owb)\n"
      "  --truth PATH                ground truth: every vehicle and every injected fault\n"
      "  --memory PATH               the counter memory alone\n"
      "  --scenario PATH             read options from a file of \"name = value\" lines\n";
  for (const OptionHelp& o : OptionHelps()) {
    const std::string left = fmt::format("--{} {}", o.name, o.valueHint);
    // The left column is padded to 26 characters so the descriptions line up with the fixed rows
    // above.
    text += fmt::format("  {:<26}  {}\n", left, o.description);
  }
  return text;
}

}  // namespace owb::trafficgen
