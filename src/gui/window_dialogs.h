#pragma once
// The dialogs the window raises: message boxes with the system's fixed texts and titles, the
// open and save dialogs, and the password form. The window reaches them through this interface
// so that tests can answer them; QtWindowDialogs shows the real ones. Every call comes on the
// window's thread.

#include <optional>
#include <string>
#include <string_view>

#include "platform/user_prompt.h"

class QWidget;

namespace owb {

class RangeSelectionDialog;
class FilenameFormatDialog;
class MultipleFileNames;
struct ReportDocument;
enum class DialogResult;

class WindowDialogs : public UserPrompt {
 public:
  // filter: "Description|*.a;*.b|Description|*.c". The chosen path, or empty when cancelled.
  virtual std::string OpenFileName(std::string_view title, std::string_view filter, const std::string& folder) = 0;
  virtual std::string SaveFileName(std::string_view title, std::string_view filter, const std::string& folder) = 0;
  // The password form with its note and label and an empty field: the text confirmed, or
  // nothing when the user leaves the form.
  virtual std::optional<std::string> AskPassword(std::string_view note, std::string_view label) = 0;

  // Exports and reports. The selection dialog "Start/Stop Time" over its model: the user's
  // choices stay in the model, the result says how the dialog was left.
  virtual DialogResult SelectRange(RangeSelectionDialog& model) = 0;
  // The custom filename format dialog; true when the user kept the format.
  virtual bool EditFilenameFormat(FilenameFormatDialog& model) = 0;
  // The multiple-file dialog; true on "Save", with the folder and the names in the model and
  // the overwriting of files that exist already agreed to there.
  virtual bool ChooseExportFileNames(MultipleFileNames& model) = 0;
  // A folder chooser starting in folder: the folder chosen, or empty when cancelled.
  virtual std::string ChooseFolder(std::string_view caption, std::string_view prompt,
                                   const std::string& folder) = 0;
  // The reports in the preview (print, save as PDF) until the user closes it.
  virtual void ShowReports(const ReportDocument& document) = 0;

  bool AskYesNo(std::string_view title, std::string_view text, PromptKind kind) {
    return Ask(title, text, kind, PromptButtons::YesNo, PromptAnswer::No) == PromptAnswer::Yes;
  }
  void ShowError(std::string_view title, std::string_view text) {
    Ask(title, text, PromptKind::Error, PromptButtons::Ok, PromptAnswer::Ok);
  }
};

class QtWindowDialogs : public WindowDialogs {
 public:
  explicit QtWindowDialogs(QWidget* parent = nullptr) : parent_(parent) {}
  void setParent(QWidget* parent) { parent_ = parent; }

  PromptAnswer Ask(std::string_view title, std::string_view text, PromptKind kind, PromptButtons buttons,
                   PromptAnswer defaultAnswer) override;
  // The scheme prompt (SchemePromptForm): the question with up to three buttons of its own.
  int Choose(std::string_view title, std::string_view text, const std::array<std::string, 3>& buttons,
             int defaultChoice) override;
  std::string OpenFileName(std::string_view title, std::string_view filter, const std::string& folder) override;
  std::string SaveFileName(std::string_view title, std::string_view filter, const std::string& folder) override;
  std::optional<std::string> AskPassword(std::string_view note, std::string_view label) override;
  DialogResult SelectRange(RangeSelectionDialog& model) override;
  bool EditFilenameFormat(FilenameFormatDialog& model) override;
  bool ChooseExportFileNames(MultipleFileNames& model) override;
  std::string ChooseFolder(std::string_view caption, std::string_view prompt,
                           const std::string& folder) override;
  void ShowReports(const ReportDocument& document) override;

 private:
  QWidget* parent_;
};

// "All Traffic Files (*.owb,*.oxd)|*.owb;*.oxd|..." as Qt's "All Traffic Files (*.owb *.oxd);;...".
std::string QtFileFilter(std::string_view filter);

}  // namespace owb
