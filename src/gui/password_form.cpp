/*
 * A modal password prompt: the constructor builds a wrapping note, one labelled masked field and
 * OK/Cancel buttons wired to accept and reject. A caller sets the texts with SetTexts before
 * running the dialog and reads the field with password() afterwards.
 */
#include "gui/password_form.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace owb {

TPasswordForm::TPasswordForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("PasswordForm"));
  setWindowTitle(QStringLiteral("Password"));
  note_ = new QLabel(this);
  note_->setWordWrap(true);
  label_ = new QLabel(this);
  field_ = new QLineEdit(this);
  field_->setObjectName(QStringLiteral("EditPassword"));
  field_->setEchoMode(QLineEdit::Password);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* row = new QFormLayout;
  row->addRow(label_, field_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(note_);
  layout->addLayout(row);
  layout->addWidget(buttons);
  setMinimumWidth(420);
}

void TPasswordForm::SetTexts(const QString& note, const QString& label) {
  note_->setText(note);
  label_->setText(label);
  // Clearing the field means a reused form never shows the previous entry, and setting focus lets
  // the user start typing at once.
  field_->clear();
  field_->setFocus();
}

QString TPasswordForm::password() const { return field_->text(); }

}  // namespace owb
