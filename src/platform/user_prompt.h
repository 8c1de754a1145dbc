#pragma once
// Message boxes raised from inside core code. The window shows them as dialogs; the batch mode
// answers each with its documented default and logs it.

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace owb {

enum class PromptButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class PromptAnswer { Ok, Cancel, Yes, No };
enum class PromptKind { Information, Warning, Error, Question };

class UserPrompt {
 public:
  virtual ~UserPrompt() = default;
  // Shows text under title and returns the answer; defaultAnswer is what an unattended run gives.
  virtual PromptAnswer Ask(std::string_view title, std::string_view text, PromptKind kind,
                           PromptButtons buttons, PromptAnswer defaultAnswer) = 0;
  void Inform(std::string_view title, std::string_view text) {
    Ask(title, text, PromptKind::Information, PromptButtons::Ok, PromptAnswer::Ok);
  }
  // A question answered by one of three buttons with texts of their own, from left to right;
  // a button whose text is empty is not shown. Returns the index (0 to 2) of the button
  // pressed; defaultChoice is what an unattended run gives. A dialog closed without a button
  // returns defaultChoice as well.
  // A prompt that never shows such a question (one made for a single flow) answers with the
  // default; the window's dialogs and the recording prompts below answer it themselves.
  virtual int Choose(std::string_view /*title*/, std::string_view /*text*/,
                     const std::array<std::string, 3>& /*buttons*/, int defaultChoice) {
    return defaultChoice;
  }
};

// Answers every prompt with its default and remembers what was asked (batch runs and tests).
class DefaultAnswerPrompt : public UserPrompt {
 public:
  struct Record {
    std::string title;
    std::string text;
    PromptAnswer answer;
  };
  PromptAnswer Ask(std::string_view title, std::string_view text, PromptKind,
                   PromptButtons, PromptAnswer defaultAnswer) override {
    asked.push_back({std::string(title), std::string(text), defaultAnswer});
    return defaultAnswer;
  }
  int Choose(std::string_view title, std::string_view text, const std::array<std::string, 3>& buttons,
             int defaultChoice) override {
    chosen.push_back({std::string(title), std::string(text), buttons, defaultChoice});
    return defaultChoice;
  }
  struct ChoiceRecord {
    std::string title;
    std::string text;
    std::array<std::string, 3> buttons;
    int choice;
  };
  std::vector<Record> asked;
  std::vector<ChoiceRecord> chosen;
};

}  // namespace owb
