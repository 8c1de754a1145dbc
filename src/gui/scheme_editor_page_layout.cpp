/*
 * Builds the controls of the scheme editor page in three parts: the top row, the "Classifications"
 * and "Advanced" tab pages, and the bottom row. Each control is stored in the page's public
 * pointers so other code can fill and connect it. BuildTopRow and BuildBottomRow append a row to
 * the layout they are given, while the two tab builders return a page widget for the caller to
 * place. Nothing here reads the editor's model or connects a signal.
 */
#include "gui/scheme_editor_page.h"
#include "gui/widget_names.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "gui/scheme_rules_tab.h"
#include "gui/scheme_trial_view.h"
#include "gui/scheme_unclassified_tab.h"

namespace owb {

namespace {

// Creates a button on parent, passes it through Named with the given name, and appends it to row,
// so each caller gets a button already placed in left-to-right order.
QPushButton* Button(QWidget* parent, QHBoxLayout* row, const char* caption, const char* name) {
  auto* b = Named(new QPushButton(QString::fromUtf8(caption), parent), name);
  row->addWidget(b);
  return b;
}

}  // namespace

void TSchemeEditorPage::BuildTopRow(QVBoxLayout* layout) {
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel(QStringLiteral("Display/Enter in:"), this));
  // The order fixes the indexes this combo reports: 0 is Inches, 1 is Centimeters.
  measure = Named(new QComboBox(this), "Measure");
  measure->addItems({QStringLiteral("Inches"), QStringLiteral("Centimeters")});
  row->addWidget(measure);
  row->addSpacing(12);
  scheme = Named(new QComboBox(this), "SchemeChoice");
  scheme->setMinimumWidth(220);
  scheme->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  row->addWidget(scheme, 1);
  // The name field shares the scheme choice's row with the same stretch of 1 and starts hidden, as
  // does Cancel below, so the row first shows only the choice and its four commands.
  name = Named(new QLineEdit(this), "SchemeName");
  name->setMinimumWidth(220);
  name->hide();
  row->addWidget(name, 1);
  newButton = Button(this, row, "New", "ButtonNewScheme");
  copyButton = Button(this, row, "Copy", "ButtonCopyScheme");
  deleteButton = Button(this, row, "Delete", "ButtonDeleteScheme");
  renameButton = Button(this, row, "Rename", "ButtonRenameScheme");
  cancelButton = Button(this, row, "Cancel", "ButtonCancelRename");
  cancelButton->hide();
  layout->addLayout(row);
}

QWidget* TSchemeEditorPage::BuildClassesTab() {
  auto* page = new QWidget(this);
  auto* layout = new QVBoxLayout(page);
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel(QStringLiteral("Number of classes"), page));
  classCount = Named(new QLineEdit(page), "ClassCount");
  classCount->setMaximumWidth(60);
  row->addWidget(classCount);
  row->addStretch();
  layout->addLayout(row);
  // Three columns: Class and Truck fit their contents and Description takes the rest of the width;
  // the row numbers are hidden.
  classes = Named(new QTableWidget(page), "ClassGrid");
  classes->setColumnCount(3);
  classes->setHorizontalHeaderLabels({QStringLiteral("Class"), QStringLiteral("Truck"), QStringLiteral("Description")});
  classes->verticalHeader()->hide();
  classes->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  classes->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
  classes->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
  layout->addWidget(classes, 1);
  return page;
}

QWidget* TSchemeEditorPage::BuildAdvancedTab() {
  // The page is kept in the advanced member as well as returned to the caller.
  advanced = new QWidget(this);
  auto* form = new QFormLayout(advanced);
  schemeId = Named(new QLineEdit(advanced), "SchemeId");
  copiedFromId = Named(new QLineEdit(advanced), "CopiedFromId");
  originalId = Named(new QLineEdit(advanced), "OriginalId");
  for (QLineEdit* e : {schemeId, copiedFromId, originalId}) e->setMaximumWidth(140);
  form->addRow(QStringLiteral("Scheme ID"), schemeId);
  form->addRow(QStringLiteral("Copied from ID"), copiedFromId);
  form->addRow(QStringLiteral("Original ID"), originalId);
  return advanced;
}

void TSchemeEditorPage::BuildBottomRow(QVBoxLayout* layout) {
  auto* row = new QHBoxLayout;
  // The access code field looks like nothing at all: no frame, no text, the page's background.
  accessCode = Named(new QLineEdit(this), "AccessCode");
  accessCode->setFrame(false);
  accessCode->setFixedWidth(24);
  accessCode->setEchoMode(QLineEdit::NoEcho);
  accessCode->setStyleSheet(QStringLiteral("background: transparent;"));
  accessCode->setAccessibleName(QString());
  row->addWidget(accessCode);
  exportButton = Button(this, row, "Export Scheme to CSV", "ButtonExportScheme");
  row->addStretch();
  testButton = Button(this, row, "Test on study", "ButtonTestOnStudy");
  testButton->setToolTip(QStringLiteral("Runs the edited scheme over the open study and shows what would change, "
                                        "without saving anything"));
  saveButton = Button(this, row, "Save Scheme", "ButtonSaveScheme");
  layout->addLayout(row);
}

}  // namespace owb
