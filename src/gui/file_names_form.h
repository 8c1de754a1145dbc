#pragma once
// The dialog that names the files of an export writing several: a base name chosen from a list
// or typed, one row per file with its type and its own name, the folder to write into, and the
// hint on the extension each file gets.

#include <QDialog>

#include "exports/multiple_file_names.h"
#include "platform/user_prompt.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;

namespace owb {

class TFileNamesForm : public QDialog {
 public:
  // The form edits model directly. "Save" asks prompt whether to overwrite files that already
  // exist; on No the form stays open so that the user can rename or choose another folder.
  TFileNamesForm(QWidget* parent, MultipleFileNames& model, UserPrompt& prompt,
                 const FileExistsFn& exists = FileExistsOnDisk);

  void accept() override;

 private:
  void BaseChanged(const QString& text);
  void NameEdited(QTableWidgetItem* item);
  void DirectoryChanged(const QString& text);
  void Browse();
  void ShowNames();
  void UpdateSave();

  MultipleFileNames& model_;
  UserPrompt& prompt_;
  FileExistsFn exists_;
  QComboBox* base_;
  QTableWidget* grid_;
  QLineEdit* directory_;
  QLabel* refused_;
  QPushButton* save_;
  bool filling_ = false;
};

// Shows the dialog; true when the user saves, with the rows' names and the chosen folder in the
// model and any overwrite already agreed to through prompt. The caller then forms the files with
// model.Accept(files, lastExportDirectory, agreed) where agreed is an OverwriteAgreed.
bool ChooseExportFileNames(QWidget* parent, MultipleFileNames& model, UserPrompt& prompt);

// Answers the overwrite question Yes (the user agreed in the dialog) and every other question
// with its default.
class OverwriteAgreed : public UserPrompt {
 public:
  PromptAnswer Ask(std::string_view title, std::string_view text, PromptKind kind, PromptButtons buttons,
                   PromptAnswer defaultAnswer) override;
};

}  // namespace owb
