// The export and print dialogs of the window's real dialog set.

#include <QFileDialog>

#include "exports/filename_format_dialog.h"
#include "exports/multiple_file_names.h"
#include "exports/range_selection_dialog.h"
#include "gui/qt_text.h"
#include "gui/range_selection_form.h"
#include "gui/report_preview.h"
#include "gui/window_dialogs.h"

namespace owb {

DialogResult QtWindowDialogs::SelectRange(RangeSelectionDialog& model) {
  return ShowRangeSelection(parent_, model,
                            [this](FilenameFormatDialog& format) { return EditFilenameFormat(format); });
}

bool QtWindowDialogs::EditFilenameFormat(FilenameFormatDialog& /*model*/) {
  Inform("Edit Custom Format", "The custom filename format cannot be edited in this version.");
  return false;
}

bool QtWindowDialogs::ChooseExportFileNames(MultipleFileNames& model) {
  // Until the file names can be edited one by one, the files keep their default names in the
  // folder the user picks.
  const std::string folder = ChooseFolder("Export Data As...", kChooseDirectoryPrompt, model.directory());
  if (folder.empty()) return false;
  model.SetDirectory(folder);
  return model.SaveEnabled();
}

std::string QtWindowDialogs::ChooseFolder(std::string_view caption, std::string_view prompt,
                                          const std::string& folder) {
  // The prompt goes into the caption: the platform's folder chooser has no line of its own.
  QString title = FromSystemText(caption);
  if (!prompt.empty()) title += QStringLiteral(" - ") + FromSystemText(prompt);
  return ToPath(QFileDialog::getExistingDirectory(parent_, title, FromPath(folder)));
}

void QtWindowDialogs::ShowReports(const ReportDocument& document) { ShowReportPreview(document, parent_); }

}  // namespace owb
