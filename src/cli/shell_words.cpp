#include "cli/shell_words.h"

#include <string_view>

#include "cli/option_names.h"

namespace owb {
namespace {

// An option name is "/" followed by letters and digits only ("/O", "/EF", "/L1NAME").
bool IsOptionName(std::string_view word) {
  if (word.size() < 2 || word[0] != '/') return false;
  for (char c : word.substr(1)) {
    bool alnum = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    if (!alnum) return false;
  }
  return true;
}

bool NeedsQuotes(std::string_view word) {
  return word.find(' ') != std::string_view::npos || word.find('/') != std::string_view::npos ||
         word.empty();
}

// A value is quoted when it holds a blank or a slash, so that a path is never taken for an
// option; an option name goes in as it is.
void AppendWord(std::string& line, std::string_view word, bool isOption = false) {
  if (!line.empty()) line.push_back(' ');
  if (!isOption && NeedsQuotes(word)) {
    line.push_back('"');
    line.append(word);
    line.push_back('"');
  } else {
    line.append(word);
  }
}

}  // namespace

std::string JoinCommandLine(int argc, char** argv) {
  std::string line;
  if (argc > 0) AppendWord(line, argv[0]);
  // The words between two option names are one value that the shell split at its blanks.
  std::string value;
  bool haveValue = false;
  bool valueDue = false;  // the last word was an option that takes a value
  for (int i = 1; i < argc; ++i) {
    std::string_view word = argv[i];
    // "/tmp" or "/dev" right after /C or /O is a path, not an option this program has: it is
    // kept as the value, so the option names what the user typed instead of seeing none.
    const bool option = IsOptionName(word);
    const bool pathValue = option && valueDue && !haveValue && !IsBatchOption(word.substr(1));
    valueDue = false;
    if (option && !pathValue) {
      valueDue = BatchOptionTakesValue(word.substr(1));
      if (haveValue) AppendWord(line, value);
      value.clear();
      haveValue = false;
      AppendWord(line, word, /*isOption=*/true);
      continue;
    }
    if (haveValue) value.push_back(' ');
    value.append(word);
    haveValue = true;
  }
  if (haveValue) AppendWord(line, value);
  return line;
}

}  // namespace owb
