#pragma once
// The dialog in which the user writes the custom file name format of the PRN exports: the
// format with its tokens, the leading-zeros box, two direction texts and the four type texts,
// and below them the name the format gives for a sample file, shown again after every change.

#include <QDialog>

#include <array>

#include "exports/filename_format_dialog.h"

class QCheckBox;
class QLabel;
class QLineEdit;

namespace owb {

class TFilenameFormatForm : public QDialog {
 public:
  // The form edits model directly; Cancel (reject) puts the format it started with back.
  TFilenameFormatForm(QWidget* parent, FilenameFormatDialog& model);

  QString sample() const;

  void reject() override;

 private:
  void TakeFields();

  FilenameFormatDialog& model_;
  CustomFilenameFormat original_;
  QLineEdit* format_;
  QCheckBox* removeZeros_;
  std::array<QLineEdit*, 2> dirTexts_{};
  std::array<QLineEdit*, 4> typeTexts_{};
  QLabel* sample_;
};

// Shows the dialog; true when the user confirms it, and the model then holds the edited format.
// On false the model's format is as it was.
bool EditCustomFilenameFormat(QWidget* parent, FilenameFormatDialog& model);

}  // namespace owb
