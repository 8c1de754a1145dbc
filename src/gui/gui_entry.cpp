#include "gui/gui_entry.h"

#include <QApplication>
#include <QFileInfo>
#include <QStringList>
#include <QTimer>

#include <string>
#include <string_view>

#include "app/owb_base.h"
#include "gui/main_form.h"
#include "gui/qt_text.h"
#include "gui/window_dialogs.h"

namespace owb {

const char kNoDisplayMessage[] =
    "orlenta-workbench: the window needs a display, and none is available (DISPLAY and WAYLAND_DISPLAY are "
    "not set).\n"
    "Without a display, use the batch options, for example:\n"
    "  orlenta-workbench /O study.owb /S copy.owb\n"
    "  orlenta-workbench /C /D /S download.owb\n"
    "orlenta-workbench --help lists them all.\n";

bool DisplayAvailable(int argc, char** argv, const EnvLookup& env) {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
    std::optional<std::string> value = env(name);
    if (value && !value->empty()) return true;
  }
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "-platform" || arg == "--platform") return true;
  }
  return false;
}

int RunWindow(OWBBase& app, int& argc, char** argv, const WindowStart& start) {
  QApplication qt(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Orlenta Workbench"));
  QApplication::setApplicationDisplayName(QStringLiteral("Orlenta Workbench"));
  QStringList words = QApplication::arguments();
  if (!words.isEmpty()) words.removeFirst();
  return RunMainWindow(app, words, start);
}

int RunMainWindow(OWBBase& app, const QStringList& words, const WindowStart& start) {
  QtWindowDialogs dialogs;
  TMainForm form(app, dialogs);
  dialogs.setParent(&form);
  form.SetUpdatingGiven(start.updatingGiven);
  form.show();

  // A study handed to the program, as a file manager passes it: every word after the program's
  // own name, since a shell may have split a path with blanks; the one option that does not
  // start the batch is no part of it.
  QStringList pathWords = words;
  pathWords.removeIf([](const QString& w) { return w.compare(QStringLiteral("/UPDATING"), Qt::CaseInsensitive) == 0; });
  const QString given = pathWords.join(QLatin1Char(' '));
  if (!given.isEmpty()) {
    const std::string path = ToPath(QFileInfo(given).absoluteFilePath());
    QTimer::singleShot(0, &form, [&form, path] { form.OpenStudyFile(path); });
  }
  if (!app.startupErrors().empty()) {
    std::string text = "Some settings could not be read or folders made:\n";
    for (const std::string& e : app.startupErrors()) text += "\n" + e;
    QTimer::singleShot(0, &form, [&dialogs, text] { dialogs.Inform("Orlenta Workbench", text); });
  }
  form.StartUpdateCheckTimer();
  // An update that started the new program ends this one with the code it asks for.
  return QApplication::exec();
}

}  // namespace owb
