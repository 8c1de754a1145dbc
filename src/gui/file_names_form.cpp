/*
 * Runs the dialog that names the files of a multi-file export, editing a MultipleFileNames model
 * in place. Each edit to the base name, a row's name or the folder goes straight to the model.
 * After a base or name edit, ShowNames copies the model's names back into the grid and UpdateSave
 * enables Save only when the model allows it. The filling_ flag stops the grid's own itemChanged
 * signals during that copy from being taken as user edits. accept asks the model to form the
 * files, which is where the overwrite question is put, and closes only when that returns non-zero.
 */
#include "gui/file_names_form.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "exports/filename_selection.h"
#include "gui/qt_text.h"

namespace owb {

TFileNamesForm::TFileNamesForm(QWidget* parent, MultipleFileNames& model, UserPrompt& prompt,
                               const FileExistsFn& exists)
    : QDialog(parent), model_(model), prompt_(prompt), exists_(exists) {
  setObjectName(QStringLiteral("FileNamesForm"));
  setWindowTitle(QStringLiteral("Export Filenames"));

  base_ = new QComboBox(this);
  base_->setObjectName(QStringLiteral("ComboBaseName"));
  base_->setEditable(true);
  base_->setInsertPolicy(QComboBox::NoInsert);
  for (const std::string& text : model_.baseList()) base_->addItem(FromSystemText(text));
  // findText gives -1 when the base is not in the list, which leaves no item selected; setEditText
  // then shows the base anyway.
  base_->setCurrentIndex(base_->findText(FromSystemText(model_.base())));
  base_->setEditText(FromSystemText(model_.base()));

  // There is one grid row per model row; column 0 holds the type and column 1 the editable name.
  grid_ = new QTableWidget(static_cast<int>(model_.rows().size()), 2, this);
  grid_->setObjectName(QStringLiteral("GridFileNames"));
  grid_->setHorizontalHeaderLabels(
      {FromSystemText(kTypeHeading), FromSystemText(kFilenameHeading)});
  grid_->verticalHeader()->hide();
  grid_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  grid_->horizontalHeader()->setStretchLastSection(true);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  for (int row = 0; row < grid_->rowCount(); ++row) {
    auto* type = new QTableWidgetItem(FromSystemText(model_.rows()[static_cast<std::size_t>(row)].type));
    // With only ItemIsEnabled set, the type cell cannot be selected or edited.
    type->setFlags(Qt::ItemIsEnabled);
    grid_->setItem(row, 0, type);
    // Name cells start empty, and ShowNames fills them at the end of the constructor.
    grid_->setItem(row, 1, new QTableWidgetItem);
  }

  auto* hint = new QLabel(FromSystemText(model_.Hint()), this);
  hint->setObjectName(QStringLiteral("LabelHint"));
  hint->setWordWrap(true);
  refused_ = new QLabel(this);
  refused_->setObjectName(QStringLiteral("LabelRefused"));
  refused_->setWordWrap(true);

  directory_ = new QLineEdit(FromPath(model_.directory()), this);
  directory_->setObjectName(QStringLiteral("EditDirectory"));
  auto* browse = new QPushButton(QStringLiteral("Browse"), this);
  browse->setObjectName(QStringLiteral("ButtonBrowse"));
  auto* folderRow = new QHBoxLayout;
  folderRow->addWidget(directory_, 1);
  folderRow->addWidget(browse);

  auto* top = new QFormLayout;
  top->addRow(QStringLiteral("Base filename:"), base_);
  top->addRow(QStringLiteral("Save in folder:"), folderRow);

  auto* buttons = new QDialogButtonBox(this);
  save_ = buttons->addButton(QStringLiteral("Save"), QDialogButtonBox::AcceptRole);
  save_->setObjectName(QStringLiteral("ButtonSave"));
  buttons->addButton(QDialogButtonBox::Cancel);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(grid_, 1);
  layout->addWidget(hint);
  layout->addWidget(refused_);
  layout->addWidget(buttons);
  resize(620, 420);

  // Signals are connected only after every field holds the model's values, so filling the fields
  // above does not call back into the model.
  connect(base_, &QComboBox::currentTextChanged, this, &TFileNamesForm::BaseChanged);
  connect(grid_, &QTableWidget::itemChanged, this, &TFileNamesForm::NameEdited);
  connect(directory_, &QLineEdit::textChanged, this, &TFileNamesForm::DirectoryChanged);
  connect(browse, &QPushButton::clicked, this, &TFileNamesForm::Browse);
  ShowNames();
  UpdateSave();
}

void TFileNamesForm::BaseChanged(const QString& text) {
  model_.SetBase(ToSystemText(text));
  refused_->clear();
  ShowNames();
  UpdateSave();
}

void TFileNamesForm::NameEdited(QTableWidgetItem* item) {
  // Ignores changes made by ShowNames and any change outside the name column.
  if (filling_ || item->column() != 1) return;
  const auto row = static_cast<std::size_t>(item->row());
  // A false result means the model refused the text. The message names both the rejected text and
  // the name the model kept, and ShowNames then puts that kept name back into the cell.
  if (model_.SetName(row, ToSystemText(item->text()))) {
    refused_->clear();
  } else {
    refused_->setText(QStringLiteral("\"%1\" cannot be used as a file name; the name \"%2\" is kept.")
                          .arg(item->text(), FromSystemText(model_.rows()[row].name)));
  }
  ShowNames();
  UpdateSave();
}

void TFileNamesForm::DirectoryChanged(const QString& text) {
  // The folder goes to the model on every keystroke, without refreshing the names or the Save
  // button.
  model_.SetDirectory(ToPath(text));
}

void TFileNamesForm::Browse() {
  const QString chosen = QFileDialog::getExistingDirectory(
      this, FromSystemText(kChooseDirectoryPrompt), directory_->text().trimmed());
  // A cancelled folder dialog returns an empty string and leaves the field alone; a chosen folder
  // reaches the model through textChanged.
  if (!chosen.isEmpty()) directory_->setText(chosen);
}

void TFileNamesForm::ShowNames() {
  filling_ = true;
  for (int row = 0; row < grid_->rowCount(); ++row) {
    grid_->item(row, 1)->setText(FromSystemText(model_.rows()[static_cast<std::size_t>(row)].name));
  }
  filling_ = false;
}

void TFileNamesForm::UpdateSave() { save_->setEnabled(model_.SaveEnabled()); }

void TFileNamesForm::accept() {
  // Nothing happens unless the model allows saving.
  if (!model_.SaveEnabled()) return;
  // The overwrite question is asked here, where a No still lets the user change the names.
  FilenameSelection files;
  std::string directory;
  // files and directory are local, so only Accept's result matters here; 0 keeps the dialog open
  // so the names can still be changed.
  if (model_.Accept(files, directory, prompt_, exists_) == 0) return;
  QDialog::accept();
}

bool ChooseExportFileNames(QWidget* parent, MultipleFileNames& model, UserPrompt& prompt) {
  // exists_ defaults to FileExistsOnDisk through the constructor's default argument.
  TFileNamesForm form(parent, model, prompt);
  return form.exec() == QDialog::Accepted;
}

PromptAnswer OverwriteAgreed::Ask(std::string_view title, std::string_view, PromptKind, PromptButtons,
                                  PromptAnswer defaultAnswer) {
  // Matches by title alone: only the question titled kOverwriteFilesTitle gets Yes, whatever its
  // text or buttons.
  return title == kOverwriteFilesTitle ? PromptAnswer::Yes : defaultAnswer;
}

}  // namespace owb
