#pragma once
// A prompt that answers every question with one fixed answer and keeps what was asked, for tests
// of code that asks the user (overwrite questions and the like).

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/user_prompt.h"

namespace owb::test {

class ScriptedPrompt : public UserPrompt {
 public:
  explicit ScriptedPrompt(PromptAnswer answer) : answer_(answer) {}
  PromptAnswer Ask(std::string_view title, std::string_view text, PromptKind, PromptButtons,
                   PromptAnswer) override {
    titles.emplace_back(title);
    texts.emplace_back(text);
    return answer_;
  }
  int Choose(std::string_view, std::string_view, const std::array<std::string, 3>&, int defaultChoice) override {
    return defaultChoice;
  }
  std::vector<std::string> titles;
  std::vector<std::string> texts;

 private:
  PromptAnswer answer_;
};

}  // namespace owb::test
