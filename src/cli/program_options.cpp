/*
 * Separates the program's own dashed options and the window toolkit's options from unknown ones,
 * and takes --quiet out of the argument list. UnknownProgramOption scans the words once and stops
 * at the first study command, because that command reads the rest of the line itself.
 */
#include "cli/program_options.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace owb {
namespace {

// The program's own options; the study commands take their operands after them.
constexpr std::array<std::string_view, 11> kProgramOptions{
    "--help",   "-h",      "--version", "--dump-json", "--summary", "--accuracy", "--reports-pdf",
    "--export", "--validate-tmg", "--quiet", "--"};

#ifdef OWB_WITH_GUI
// What the window's toolkit takes from the command line itself (with one dash or two).
constexpr std::array<std::string_view, 16> kWindowOptions{
    "platform", "platformpluginpath", "platformtheme", "plugin",      "qwindowgeometry",
    "qwindowicon", "qwindowtitle",    "reverse",       "session",     "style",
    "stylesheet", "widgetcount",      "display",       "geometry",    "qmljsdebugger",
    "nograb"};
#endif

bool IsWindowOption(std::string_view word) {
#ifdef OWB_WITH_GUI
  // Only words of two or more characters that start with a dash reach here, so removing one or two
  // characters leaves the name. For example, "-style=fusion" becomes "style".
  word.remove_prefix(word.starts_with("--") ? 2 : 1);
  word = word.substr(0, word.find('='));
  return std::find(kWindowOptions.begin(), kWindowOptions.end(), word) != kWindowOptions.end();
#else
  (void)word;
  // Without the window, every dashed word that is not a program option is unknown.
  return false;
#endif
}

bool IsProgramOption(std::string_view word) {
  return std::find(kProgramOptions.begin(), kProgramOptions.end(), word) != kProgramOptions.end();
}

bool IsSlashOption(std::string_view word) { return word.size() >= 2 && word[0] == '/'; }

}  // namespace

std::optional<std::string> UnknownProgramOption(const std::vector<std::string>& words) {
  bool batchSeen = false;
  for (const std::string& word : words) {
    // Set before the dash test, so the first slash option and every word after it count as part of
    // the batch.
    if (IsSlashOption(word)) batchSeen = true;
    const bool dashed = word.size() >= 2 && word[0] == '-' && word != "--";
    // After a slash option, only double-dash words are still checked. In "/LOCATION -x" the "-x"
    // is a value, while "/D --bogus" returns "--bogus".
    if (!dashed || (batchSeen && !word.starts_with("--"))) continue;
    // The study commands read their own operands and options from here on.
    if (word == "--dump-json" || word == "--summary" || word == "--accuracy" ||
        word == "--reports-pdf" || word == "--export" || word == "--validate-tmg") {
      return std::nullopt;
    }
    if (!IsProgramOption(word) && !IsWindowOption(word)) return word;
  }
  return std::nullopt;
}

std::vector<std::string> ProgramWords(int argc, char** argv, bool& quiet) {
  std::vector<std::string> words;
  quiet = false;
  for (int i = 1; i < argc; ++i) {
    // Every --quiet is removed, wherever it stands. The flag is reset first, so it reflects only
    // this argv.
    if (std::string_view(argv[i]) == "--quiet") {
      quiet = true;
      continue;
    }
    words.emplace_back(argv[i]);
  }
  return words;
}

std::string UnknownOptionMessage(const std::string& word) {
  return "orlenta-workbench: unrecognized option '" + word +
         "'\nTry 'orlenta-workbench --help' for more information.\n";
}

}  // namespace owb
