/*
 * Turns the user's parameter line into argument lists and starts the post-export program.
 * SplitParameterLine breaks the line into words, and ProgramArguments replaces the placeholders
 * inside each word. RunPostExportProgram rebuilds the arguments for each start with a new "%F".
 */
#include "exports/post_export_program.h"

#include <utility>

namespace owb {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

void ReplacePlaceholder(std::string& text, std::string_view placeholder, std::string_view value) {
  // The next search starts after the inserted value. A value that itself contains the placeholder,
  // such as "%F.csv" for "%F", is therefore not replaced again.
  for (std::size_t at = text.find(placeholder); at != std::string::npos;
       at = text.find(placeholder, at + value.size())) {
    text.replace(at, placeholder.size(), value);
  }
}

}  // namespace

std::vector<ParameterWord> SplitParameterLine(std::string_view line) {
  std::vector<ParameterWord> words;
  ParameterWord word;
  bool inWord = false;
  bool inQuotes = false;
  for (const char c : line) {
    // A quote is dropped and only switches quoting. It also starts the word and marks it quoted,
    // so `""` alone yields one empty quoted word, and a"b c"d yields the single word "ab cd".
    if (c == '"') {
      inQuotes = !inQuotes;
      inWord = true;
      word.quoted = true;
    } else if (IsBlank(c) && !inQuotes) {
      // std::exchange hands over the finished word and resets the next one, quoted flag included.
      if (inWord) words.push_back(std::exchange(word, ParameterWord{}));
      inWord = false;
    } else {
      word.text.push_back(c);
      inWord = true;
    }
  }
  if (inWord) words.push_back(std::move(word));
  return words;
}

std::string ReplacePlaceholders(std::string_view word, const PlaceholderValues& values) {
  std::string text(word);
  ReplacePlaceholder(text, "%C", values.comments);
  ReplacePlaceholder(text, "%F", values.file);
  ReplacePlaceholder(text, "%I", values.unitId);
  ReplacePlaceholder(text, "%L", values.location);
  ReplacePlaceholder(text, "%P", values.directory);
  ReplacePlaceholder(text, "%S", values.serial);
  return text;
}

std::vector<std::string> ProgramArguments(std::string_view parameterLine,
                                          const PlaceholderValues& values) {
  std::vector<std::string> arguments;
  for (const ParameterWord& word : SplitParameterLine(parameterLine)) {
    std::string text = ReplacePlaceholders(word.text, values);
    // With empty comments, an unquoted %C is dropped, while "%C" in quotes stays as an empty
    // argument.
    if (text.empty() && !word.quoted) continue;
    arguments.push_back(std::move(text));
  }
  return arguments;
}

bool RunPostExportProgram(const std::string& program, std::string_view parameterLine,
                          bool eachFile, const std::vector<std::string>& writtenFiles,
                          PlaceholderValues values, ProgramStarter* starter) {
  bool allStarted = true;
  // values is a by-value copy, so setting the file changes only this call's copy.
  auto start = [&](std::string file) {
    values.file = std::move(file);
    const bool started =
        starter != nullptr && starter->Start(program, ProgramArguments(parameterLine, values));
    allStarted = allStarted && started;
  };
  if (eachFile) {
    for (const std::string& file : writtenFiles) start(file);
  } else {
    start(std::string());
  }
  return allStarted;
}

}  // namespace owb
