// The two dialogs that name export files: the custom format with its sample name, and the
// multiple-file dialog with its base list, per-row names, folder and overwrite question.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include <set>
#include <string>
#include <vector>

#include "exports/selection_study.h"
#include "gui/file_names_form.h"
#include "gui/filename_format_form.h"
#include "support/scripted_prompt.h"
#include "support/temp_dir.h"
#include "form_child.h"

namespace owb {
namespace {

const QVDateTime kNow = QVDateTime::FromParts(2023, 6, 5, 8, 12, 40);

using test::Child;

using test::ScriptedPrompt;

RangeSelection Range(SelectionEntries entries) {
  RangeSelection r;
  r.entries = std::move(entries);
  r.start = QVDateTime::FromParts(2023, 6, 1);
  return r;
}

QStringList GridColumn(QTableWidget& grid, int column) {
  QStringList texts;
  for (int row = 0; row < grid.rowCount(); ++row) texts << grid.item(row, column)->text();
  return texts;
}

TEST(FilenameFormatForm, EveryChangeShowsTheSampleAndCancelKeepsTheOldFormat) {
  CustomFilenameFormat f;
  f.formatString = "%STATION%_%AUTOINC%";
  f.dirText = {"NORTH", "SOUTH", "EAST3", "WEST4"};
  FilenameFormatDialog model(f, kExportConnDot, "Northbound", "", 0, QVDateTime::FromParts(2023, 6, 5));
  TFilenameFormatForm form(nullptr, model);
  EXPECT_EQ(Child<QLineEdit>(form, "EditFormatString")->text(), "%STATION%_%AUTOINC%");
  EXPECT_EQ(Child<QLineEdit>(form, "EditDirText2")->text(), "SOUTH");
  EXPECT_EQ(Child<QCheckBox>(form, "CheckRemoveLeadingZeros")->text(),
            "Remove leading zeros from Station and Unit ID");
  // The sample is worked out before any edit, from the initial format string: "%STATION%" gives
  // 00123456 and "%AUTOINC%" gives 001.
  EXPECT_EQ(Child<QLabel>(form, "LabelSample")->text(), "00123456_001");

  struct Step {
    const char* field;  // nullptr: the leading-zeros box
    const char* text;
    const char* sample;
  };
  // The steps build on each other. The fourth step only ticks the box, and that strips the leading
  // zeros from both numbers: "00123456-022229" becomes "123456-22229".
  const Step steps[] = {
      {"EditFormatString", "%STATION%-%IDNUM%-%DIRTEXT%-%TYPETEXT%", "00123456-022229-NORTH-"},
      {"EditTypeVolume", "VOL", "00123456-022229-NORTH-VOL"},
      {"EditDirText1", "N", "00123456-022229-N-VOL"},
      {nullptr, nullptr, "123456-22229-N-VOL"},
      {"EditFormatString", "%YYYY%%MM%%DD%_%LOCATION%", "20230605_21st & Salmon St"},
  };
  // After every single change the form's sample must already match, with no extra refresh call, so
  // each edit redraws the sample.
  for (const Step& step : steps) {
    if (step.field) {
      Child<QLineEdit>(form, step.field)->setText(QString::fromLatin1(step.text));
    } else {
      Child<QCheckBox>(form, "CheckRemoveLeadingZeros")->click();
    }
    EXPECT_EQ(form.sample(), QString::fromLatin1(step.sample)) << step.sample;
  }
  EXPECT_EQ(model.format().formatString, "%YYYY%%MM%%DD%_%LOCATION%");
  EXPECT_TRUE(model.format().removeLeadingZeros);
  // The two directions the form does not show keep their texts.
  EXPECT_EQ(model.format().dirText[3], "WEST4");

  // Rejecting the form puts back the whole format it was opened with, including the fields edited
  // above.
  form.reject();
  EXPECT_EQ(model.format(), f);
}

TEST(FilenameFormatForm, ConfirmingThroughTheEntryPointKeepsTheEdits) {
  FilenameFormatDialog model({}, kExportConnDot, "", "", 0, QVDateTime::FromParts(2023, 6, 5));
  // Both rounds reuse one model. The expectations after the cancelled round are the same as after
  // the confirmed one, so the rejected "%STATION%" and "EVERY" must not reach the model.
  for (bool confirm : {true, false}) {
    // EditCustomFilenameFormat blocks in the dialog's own event loop, so the script is queued with
    // a zero timer and runs once the dialog is the active modal widget.
    QTimer::singleShot(0, [confirm] {
      auto* form = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(form, nullptr);
      // Cancelling after other edits leaves what the first dialog confirmed.
      form->findChild<QLineEdit*>(QStringLiteral("EditFormatString"))
          ->setText(confirm ? QStringLiteral("%IDNUM%") : QStringLiteral("%STATION%"));
      form->findChild<QLineEdit*>(QStringLiteral("EditTypeAllInOne"))
          ->setText(confirm ? QStringLiteral("ALL") : QStringLiteral("EVERY"));
      if (confirm) {
        form->accept();
      } else {
        form->reject();
      }
    });
    // The entry point's result follows the button: true when the form is accepted, false when it
    // is rejected.
    EXPECT_EQ(EditCustomFilenameFormat(nullptr, model), confirm);
    EXPECT_EQ(model.format().formatString, "%IDNUM%");
    // The all-in-one type text is stored at index 3 of typeText.
    EXPECT_EQ(model.format().typeText[3], "ALL");
  }
}

TEST(FileNamesForm, ShowsHeadingsHintBaseListAndTheRowsNamesByMode) {
  test::SelectionStudyShape shape;
  shape.location = "Elm St";
  auto study = test::MakeSelectionStudy(shape);
  // The class entry with bits 0x1 and 0x2 yields two rows, Northbound and Southbound, so the three
  // rows below come from two entries.
  const RangeSelection range = Range({{kKindVolume, 0}, {kKindClass, 0x1u | 0x2u}});
  struct Case {
    std::int32_t exportType;
    const char* hint;
    QStringList names;
  };
  // The two export types differ only in the suffixes and the hint. CSV appends "VOL" or the
  // direction and "CLS". WSDOT leaves the volume row bare and uses "NB" and "SB".
  const Case cases[] = {
      {kExportCsv,
       "The filenames on the left will automatically get a \".csv\" extension appended to them.",
       {"2023-06-05_0812-VOL", "2023-06-05_0812-Northbound-CLS", "2023-06-05_0812-Southbound-CLS"}},
      {kExportWsdot,
       "The filenames on the left will automatically get a \".vol\",\".cls\", or \".spd\" "
       "extension appended to them depending on the type of data.",
       {"2023-06-05_0812", "2023-06-05_0812-NB", "2023-06-05_0812-SB"}},
  };
  for (const Case& c : cases) {
    // Every name begins with kNow's date and minute, not with the range start of June 1.
    MultipleFileNames model(*study, range, c.exportType, "/exports", kNow);
    ScriptedPrompt prompt(PromptAnswer::Yes);
    TFileNamesForm form(nullptr, model, prompt);
    auto* grid = Child<QTableWidget>(form, "GridFileNames");
    EXPECT_EQ(grid->horizontalHeaderItem(0)->text(), "Type");
    EXPECT_EQ(grid->horizontalHeaderItem(1)->text(), "Filename");
    EXPECT_EQ(GridColumn(*grid, 0),
              (QStringList{"Volume", "Classes, Northbound", "Classes, Southbound"}));
    EXPECT_EQ(GridColumn(*grid, 1), c.names);
    EXPECT_EQ(Child<QLabel>(form, "LabelHint")->text(), QString::fromLatin1(c.hint));
    auto* base = Child<QComboBox>(form, "ComboBaseName");
    EXPECT_EQ(base->currentText(), "2023-06-05_0812");
    // The first base offered is the time-stamped one and the second is the study's location.
    ASSERT_GE(base->count(), 2);
    EXPECT_EQ(base->itemText(1), "Elm St");
    EXPECT_EQ(Child<QLineEdit>(form, "EditDirectory")->text(), "/exports");
    EXPECT_TRUE(Child<QPushButton>(form, "ButtonSave")->isEnabled());
  }
}

// With no directory given, Save is still enabled while every name is non-empty.
TEST(FileNamesForm, BaseAndTypedNamesRenameTheRowsAndGateSave) {
  auto study = test::MakeSelectionStudy();
  MultipleFileNames model(*study, Range({{kKindVolume, 0}, {kKindAxleVolume, 0}}), kExportCsv, "", kNow);
  ScriptedPrompt prompt(PromptAnswer::Yes);
  TFileNamesForm form(nullptr, model, prompt);
  auto* grid = Child<QTableWidget>(form, "GridFileNames");
  auto* base = Child<QComboBox>(form, "ComboBaseName");
  auto* save = Child<QPushButton>(form, "ButtonSave");

  // A typed name loses its blanks and its ".csv"; a name left empty is refused and the old kept.
  grid->item(0, 1)->setText(QStringLiteral("  counts.csv "));
  EXPECT_EQ(grid->item(0, 1)->text(), "counts");
  grid->item(1, 1)->setText(QStringLiteral("   "));
  EXPECT_EQ(grid->item(1, 1)->text(), "2023-06-05_0812-VOLAXL");
  EXPECT_FALSE(Child<QLabel>(form, "LabelRefused")->text().isEmpty());

  // A new base replaces the old one where a name begins with it and goes in front elsewhere.
  base->setEditText(QStringLiteral("Elm"));
  EXPECT_EQ(GridColumn(*grid, 1), (QStringList{"Elmcounts", "Elm-VOLAXL"}));
  EXPECT_TRUE(save->isEnabled());
  // An empty base clears every name and disables Save; a base again gives fresh names.
  base->setEditText(QString());
  EXPECT_EQ(GridColumn(*grid, 1), (QStringList{"", ""}));
  EXPECT_FALSE(save->isEnabled());
  // A fresh base rebuilds every row from its default suffix: the typed "counts" is gone and the
  // row becomes "Oak-VOL".
  base->setEditText(QStringLiteral("Oak"));
  EXPECT_EQ(GridColumn(*grid, 1), (QStringList{"Oak-VOL", "Oak-VOLAXL"}));
  EXPECT_TRUE(save->isEnabled());
}

TEST(FileNamesForm, SaveAsksBeforeOverwritingAndStaysOpenOnNo) {
  auto study = test::MakeSelectionStudy();
  // The existence check is the lambda below, not the disk, so only this one path counts as already
  // present.
  const std::set<std::string> existing = {"/out/2023-06-05_0812-VOL.csv"};
  auto exists = [&existing](const std::string& path) { return existing.count(path) > 0; };
  for (PromptAnswer answer : {PromptAnswer::No, PromptAnswer::Yes}) {
    MultipleFileNames model(*study, Range({{kKindVolume, 0}}), kExportCsv, "/old", kNow);
    ScriptedPrompt prompt(answer);
    TFileNamesForm form(nullptr, model, prompt, exists);
    // The model keeps the blanks as typed. The question still comes, so the path that is checked
    // is built from "/out" without them.
    Child<QLineEdit>(form, "EditDirectory")->setText(QStringLiteral(" /out "));
    EXPECT_EQ(model.directory(), " /out ");
    Child<QPushButton>(form, "ButtonSave")->click();
    ASSERT_EQ(prompt.titles.size(), 1u);
    EXPECT_EQ(prompt.titles[0], "Overwrite files?");
    EXPECT_EQ(prompt.texts[0], "One or more of these files already exist!  Would you like to overwrite them?");
    // Save closes the dialog only when the overwrite question is answered Yes. On No the form
    // stays open for another try.
    EXPECT_EQ(form.result() == QDialog::Accepted, answer == PromptAnswer::Yes);
    if (answer == PromptAnswer::No) {
      // A new name in the same folder needs no question.
      Child<QComboBox>(form, "ComboBaseName")->setEditText(QStringLiteral("second"));
      Child<QPushButton>(form, "ButtonSave")->click();
      EXPECT_EQ(prompt.titles.size(), 1u);
      EXPECT_EQ(form.result(), QDialog::Accepted);
    }
  }
}

TEST(FileNamesForm, EntryPointLeavesNamesAndFolderForTheExport) {
  test::TempDir dir;
  auto study = test::MakeSelectionStudy();
  const std::string folder = dir.path().substr(0, dir.path().size() - 1);
  // This existing file is why a confirmed run asks exactly one question, and a cancelled run asks
  // none.
  test::WriteWholeFile(dir.File("2023-06-05_0812-Northbound-CLS.csv"), "old");
  for (bool confirm : {false, true}) {
    MultipleFileNames model(*study, Range({{kKindClass, 0x1u | 0x2u}}), kExportCsv, "", kNow);
    ScriptedPrompt prompt(PromptAnswer::Yes);
    QTimer::singleShot(0, [confirm, &folder] {
      auto* form = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(form, nullptr);
      form->findChild<QLineEdit*>(QStringLiteral("EditDirectory"))->setText(QString::fromStdString(folder));
      if (confirm) {
        form->findChild<QPushButton*>(QStringLiteral("ButtonSave"))->click();
      } else {
        form->reject();
      }
    });
    // The dialog is scripted through a zero timer because ChooseExportFileNames blocks until the
    // dialog closes.
    EXPECT_EQ(ChooseExportFileNames(nullptr, model, prompt), confirm);
    EXPECT_EQ(prompt.titles.size(), confirm ? 1u : 0u);
    if (!confirm) continue;
    // The export forms its files from the model without asking a second time.
    FilenameSelection files;
    std::string lastExportDirectory;
    OverwriteAgreed agreed;
    // Accept returns the number of files it formed, here one per class direction. The names get
    // the ".csv" extension that the grid leaves off.
    EXPECT_EQ(model.Accept(files, lastExportDirectory, agreed), 2);
    EXPECT_EQ(lastExportDirectory, folder);
    ASSERT_EQ(files.Count(), 2);
    EXPECT_EQ(files.nodes()[0].name, "2023-06-05_0812-Northbound-CLS.csv");
    EXPECT_EQ(files.nodes()[1].name, "2023-06-05_0812-Southbound-CLS.csv");
  }
}

}  // namespace
}  // namespace owb
