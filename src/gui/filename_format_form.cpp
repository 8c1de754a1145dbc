/*
 * Runs the custom filename format dialog over a FilenameFormatDialog model, editing its format in
 * place. The constructor copies the format into original_ before any field is built and fills the
 * fields from it. It then connects every field's change signal to TakeFields, which writes all
 * fields back into the format and refreshes the sample name from model_.Sample(). reject restores
 * original_, so Cancel leaves the model as it was. OK uses the base accept, so the model keeps
 * whatever TakeFields last wrote.
 */
#include "gui/filename_format_form.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QStringList>
#include <QVBoxLayout>

#include "exports/filename_format.h"
#include "gui/qt_text.h"

namespace owb {
namespace {

QLineEdit* TextField(QWidget* parent, const char* objectName, const std::string& text) {
  auto* field = new QLineEdit(FromSystemText(text), parent);
  field->setObjectName(QString::fromLatin1(objectName));
  return field;
}

// The tokens the format may hold, four to a line, as a reminder under the format field.
QString TokenList() {
  QStringList lines;
  QStringList line;
  for (std::string_view token : FilenameTokenTexts()) {
    line << FromSystemText(token);
    if (line.size() == 4) {
      lines << line.join(QStringLiteral("  "));
      line.clear();
    }
  }
  // A last line with fewer than four tokens is added too; for example, ten tokens give lines of 4,
  // 4 and 2.
  if (!line.isEmpty()) lines << line.join(QStringLiteral("  "));
  return lines.join(QLatin1Char('\n'));
}

}  // namespace

TFilenameFormatForm::TFilenameFormatForm(QWidget* parent, FilenameFormatDialog& model)
    : QDialog(parent), model_(model), original_(model.format()) {
  setObjectName(QStringLiteral("FilenameFormatForm"));
  setWindowTitle(QStringLiteral("Custom Filename Format"));
  const CustomFilenameFormat& f = model_.format();

  format_ = TextField(this, "EditFormatString", f.formatString);
  removeZeros_ = new QCheckBox(FromSystemText(kRemoveLeadingZerosText), this);
  removeZeros_->setObjectName(QStringLiteral("CheckRemoveLeadingZeros"));
  removeZeros_->setChecked(f.removeLeadingZeros);
  auto* tokens = new QLabel(TokenList(), this);
  tokens->setObjectName(QStringLiteral("LabelTokens"));
  tokens->setTextInteractionFlags(Qt::TextSelectableByMouse);

  auto* formatBox = new QFormLayout;
  formatBox->addRow(QStringLiteral("Filename format:"), format_);
  formatBox->addRow(QStringLiteral("Tokens:"), tokens);
  formatBox->addRow(QString(), removeZeros_);

  auto* dirGroup = new QGroupBox(QStringLiteral("Direction Text (%DIRTEXT%)"), this);
  auto* dirForm = new QFormLayout(dirGroup);
  // dirNames and typeNames must hold as many entries as dirTexts_ and typeTexts_ (two and four),
  // because the loops index them by those arrays' sizes.
  const char* dirNames[] = {"EditDirText1", "EditDirText2"};
  for (std::size_t i = 0; i < dirTexts_.size(); ++i) {
    dirTexts_[i] = TextField(dirGroup, dirNames[i], f.dirText[i]);
    // Rows are numbered from 1, giving "Direction 1:" and "Direction 2:".
    dirForm->addRow(QStringLiteral("Direction %1:").arg(i + 1), dirTexts_[i]);
  }

  auto* typeGroup = new QGroupBox(QStringLiteral("Type Text (%TYPETEXT%)"), this);
  auto* typeForm = new QFormLayout(typeGroup);
  const char* typeNames[] = {"EditTypeVolume", "EditTypeClass", "EditTypeSpeed", "EditTypeAllInOne"};
  const char* typeLabels[] = {"Volume:", "Class:", "Speed:", "All-In-One:"};
  for (std::size_t i = 0; i < typeTexts_.size(); ++i) {
    typeTexts_[i] = TextField(typeGroup, typeNames[i], f.typeText[i]);
    typeForm->addRow(QString::fromLatin1(typeLabels[i]), typeTexts_[i]);
  }

  sample_ = new QLabel(this);
  sample_->setObjectName(QStringLiteral("LabelSample"));
  sample_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  auto* sampleForm = new QFormLayout;
  sampleForm->addRow(QStringLiteral("Sample filename:"), sample_);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(formatBox);
  layout->addWidget(dirGroup);
  layout->addWidget(typeGroup);
  layout->addLayout(sampleForm);
  layout->addWidget(buttons);
  setMinimumWidth(520);

  // One handler serves every field, so any change rereads all fields, not only the one that
  // changed.
  auto changed = [this] { TakeFields(); };
  connect(format_, &QLineEdit::textChanged, this, changed);
  connect(removeZeros_, &QCheckBox::toggled, this, changed);
  for (QLineEdit* field : dirTexts_) connect(field, &QLineEdit::textChanged, this, changed);
  for (QLineEdit* field : typeTexts_) connect(field, &QLineEdit::textChanged, this, changed);
  // Called once after the connections so that the sample label shows a name before the first edit.
  TakeFields();
}

QString TFilenameFormatForm::sample() const { return sample_->text(); }

void TFilenameFormatForm::TakeFields() {
  CustomFilenameFormat& f = model_.format();
  f.formatString = ToSystemText(format_->text());
  f.removeLeadingZeros = removeZeros_->isChecked();
  for (std::size_t i = 0; i < dirTexts_.size(); ++i) f.dirText[i] = ToSystemText(dirTexts_[i]->text());
  for (std::size_t i = 0; i < typeTexts_.size(); ++i) f.typeText[i] = ToSystemText(typeTexts_[i]->text());
  sample_->setText(FromSystemText(model_.Sample()));
}

void TFilenameFormatForm::reject() {
  // Restores the whole format, including every field changed since the dialog opened.
  model_.format() = original_;
  QDialog::reject();
}

bool EditCustomFilenameFormat(QWidget* parent, FilenameFormatDialog& model) {
  TFilenameFormatForm form(parent, model);
  return form.exec() == QDialog::Accepted;
}

}  // namespace owb
