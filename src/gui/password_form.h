#pragma once
// The password form: a note, a label and one masked field, with OK and Cancel.

#include <QDialog>

class QLabel;
class QLineEdit;

namespace owb {

class TPasswordForm : public QDialog {
 public:
  explicit TPasswordForm(QWidget* parent = nullptr);
  void SetTexts(const QString& note, const QString& label);
  QString password() const;

 private:
  QLabel* note_;
  QLabel* label_;
  QLineEdit* field_;
};

}  // namespace owb
