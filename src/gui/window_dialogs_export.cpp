// The export and print dialogs of the window's real dialog set.

#include <QFileDialog>

#include "exports/filename_format_dialog.h"
#include "exports/multiple_file_names.h"
#include "exports/range_selection_dialog.h"
#include "gui/file_names_form.h"
#include "gui/filename_format_form.h"
#include "gui/qt_text.h"
#include "gui/range_selection_form.h"
#include "gui/report_preview.h"
#include "gui/window_dialogs.h"

namespace owb {

DialogResult QtWindowDialogs::SelectRange(RangeSelectionDialog& model) {
  return ShowRangeSelection(parent_, model,
                            [this](FilenameFormatDialog& format) { return EditFilenameFormat(format); });
}

bool QtWindowDialogs::EditFilenameFormat(FilenameFormatDialog& model) {
  return EditCustomFilenameFormat(parent_, model);
}

bool QtWindowDialogs::ChooseExportFileNames(MultipleFileNames& model) {
  return owb::ChooseExportFileNames(parent_, model, *this);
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
