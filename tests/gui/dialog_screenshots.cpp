// Pictures of the export file name dialogs and of every page of the preferences dialog, written
// as PNG files into the build folder's "screens" beside the window's.

#include <gtest/gtest.h>

#include <QDir>
#include <QPixmap>
#include <QTabWidget>
#include <QTest>

#include "exports/selection_study.h"
#include "gui/file_names_form.h"
#include "gui/filename_format_form.h"
#include "gui/preferences_form.h"
#include "platform/folders.h"
#include "schemes/scheme_list.h"
#include "support/temp_dir.h"

namespace owb::test {
namespace {

// Shows the dialog, waits until it is exposed and 100 ms more for painting, then writes its grab
// as name.png into the screenshot folder, creating the folder if needed. A failed ASSERT here
// returns from SaveDialog only, not from the test.
void SaveDialog(QDialog& form, const QString& name) {
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  QTest::qWait(100);
  QDir().mkpath(QStringLiteral(OWB_SCREENSHOT_DIR));
  const QString file = QStringLiteral(OWB_SCREENSHOT_DIR "/%1.png").arg(name);
  EXPECT_TRUE(form.grab().save(file)) << file.toStdString();
}

// Answers returns the default answer each prompt offers, so no dialog in the screenshots waits for
// a user.
class Answers : public UserPrompt {
 public:
  PromptAnswer Ask(std::string_view, std::string_view, PromptKind, PromptButtons, PromptAnswer a) override {
    return a;
  }
};

TEST(DialogScreenshots, FileNameDialogs) {
  CustomFilenameFormat f;
  f.formatString = "%STATION%_%DIRTEXT%_%TYPETEXT%_%YY%%MM%%DD%_%AUTOINC%";
  f.removeLeadingZeros = true;
  f.dirText = {"NB", "SB", "", ""};
  f.typeText = {"VOL", "CLS", "SPD", "ALL"};
  // Fixed lane name and date keep the file name preview the same in every picture.
  FilenameFormatDialog format(f, kExportConnDot, "Northbound", "", 0, QVDateTime::FromParts(2023, 6, 5));
  TFilenameFormatForm formatForm(nullptr, format);
  SaveDialog(formatForm, QStringLiteral("20-filename-format-dialog"));

  SelectionStudyShape shape;
  shape.location = "Elm St at 5th";
  auto study = MakeSelectionStudy(shape);
  RangeSelection range;
  // Four entries, the class one for lanes 1 and 2, so the names dialog has several rows to show.
  range.entries = {{kKindVolume, 0}, {kKindClass, 0x1u | 0x2u}, {kKindSpeed, 0}, {kKindVehicleList, 0}};
  range.start = QVDateTime::FromParts(2023, 6, 1);
  Answers answers;
  // One names dialog per export type, each saved under its own picture name.
  for (std::int32_t type : {kExportCsv, kExportWsdot}) {
    MultipleFileNames names(*study, range, type, "/home/counts/exports", QVDateTime::FromParts(2023, 6, 5, 8, 12, 0));
    TFileNamesForm form(nullptr, names, answers);
    SaveDialog(form, type == kExportCsv ? QStringLiteral("21-file-names-csv") : QStringLiteral("22-file-names-wsdot"));
  }
}

TEST(DialogScreenshots, PreferencesPages) {
  TempDir userSchemes;
  std::string share = ProgramShareDir();
  // The trailing slash makes "default/" join as a subfolder of the share folder.
  if (!share.ends_with('/')) share += '/';
  ClassificationSchemeList schemes;
  schemes.LoadSchemeList(userSchemes.path(), share + "default/");
  PreferencesData prefs;
  prefs.dataDir = "/home/counts/studies";
  prefs.companyName = "Elm County Roads";
  prefs.defaultUnitPassword = "Gate42";
  Answers answers;
  TPreferencesForm form(prefs, schemes, answers);
  // Each tab is made current in turn and saved as 23-preferences-1 onward.
  for (int i = 0; i < form.tabs()->count(); ++i) {
    form.tabs()->setCurrentIndex(i);
    SaveDialog(form, QStringLiteral("23-preferences-%1").arg(i + 1));
  }
}

}  // namespace
}  // namespace owb::test
