// The main window's bookkeeping across runs: the recent files and the positions of the window
// and its panels under the program's registry key, and the two commands that tidy the panels.

#include <algorithm>

#include <QAction>
#include <QByteArray>
#include <QScreen>
#include <QWindow>

#include "app/owb_base.h"
#include "gui/main_form.h"
#include "gui/panel.h"
#include "gui/qt_text.h"

namespace owb {
namespace {

constexpr char kPositionsSubkey[] = "Positions";
// The arrangement of the docked panels (sides, sizes, tabs), kept beside the positions of the
// window and of each panel.
constexpr char kDockLayoutValue[] = "DockLayout";
constexpr int kWindowNormal = 0;
constexpr int kWindowMinimized = 1;
constexpr int kWindowMaximized = 2;
constexpr int kCascadeStep = 28;
constexpr int kSmallestWindow = 320;

std::string PanelValue(const TPanel* panel, const char* suffix) {
  return panel->objectName().toStdString() + suffix;
}

}  // namespace

void TMainForm::FillRecentMenu() {
  const std::vector<std::string>& paths = recent_.paths();
  for (std::size_t i = 0; i < actionRecent_.size(); ++i) {
    QAction* action = actionRecent_[i];
    const bool used = i < paths.size();
    action->setVisible(used);
    if (used) action->setText(QStringLiteral("&%1 %2").arg((i + 1) % 10).arg(FromPath(paths[i])));
  }
}

void TMainForm::MenuRecentFileClick(int index) {
  const std::vector<std::string>& paths = recent_.paths();
  if (index < 0 || static_cast<std::size_t>(index) >= paths.size()) return;
  const std::string path = paths[static_cast<std::size_t>(index)];
  OpenStudyFile(path);
}

void TMainForm::LoadRecentFiles() {
  RegistryErrors errors;
  recent_.Load(app_.registry(), app_.registryKey(), errors);
  for (const std::string& e : errors) app_.AppendLog(e);
  FillRecentMenu();
}

void TMainForm::SaveRecentFiles() {
  RegistryErrors errors;
  recent_.Save(app_.registry(), app_.registryKey(), errors);
  for (const std::string& e : errors) app_.AppendLog(e);
}

void TMainForm::SavePositions() {
  RegistryErrors errors;
  RegistryWriter key = RegistryWriter(app_.registry(), app_.registryKey(), errors).Sub(kPositionsSubkey);
  app_.registry().BeginBatch();
  const QRect normal = normalGeometry().isValid() ? normalGeometry() : geometry();
  key.Int("MainFormTop", normal.top());
  key.Int("MainFormLeft", normal.left());
  key.Int("MainFormHeight", normal.height());
  key.Int("MainFormWidth", normal.width());
  key.Int("MainFormState", isMaximized() ? kWindowMaximized : isMinimized() ? kWindowMinimized : kWindowNormal);
  for (const TPanel* panel : panels_) {
    key.Int(PanelValue(panel, "Top"), panel->pos().y());
    key.Int(PanelValue(panel, "Left"), panel->pos().x());
  }
  key.String(kDockLayoutValue, saveState().toBase64().toStdString());
  app_.registry().EndBatch();
  for (const std::string& e : errors) app_.AppendLog(e);
}

void TMainForm::RestorePositions() {
  RegistryErrors errors;
  RegistryReader key = RegistryReader(app_.registry(), app_.registryKey(), errors).Sub(kPositionsSubkey);
  std::int32_t top = 0, left = 0, height = 0, width = 0, state = kWindowNormal;
  if (key.Read("MainFormTop", top) && key.Read("MainFormLeft", left) && key.Read("MainFormHeight", height) &&
      key.Read("MainFormWidth", width) && height >= kSmallestWindow && width >= kSmallestWindow) {
    setGeometry(left, top, width, height);
  }
  std::string layout;
  if (key.Read(kDockLayoutValue, layout)) restoreState(QByteArray::fromBase64(QByteArray::fromStdString(layout)));
  for (TPanel* panel : panels_) {
    std::int32_t panelTop = 0, panelLeft = 0;
    if (panel->isFloating() && key.Read(PanelValue(panel, "Top"), panelTop) &&
        key.Read(PanelValue(panel, "Left"), panelLeft)) {
      panel->move(panelLeft, panelTop);
    }
    // Places are remembered, not contents: a panel shows again when its work does.
    if (panel != commPanel_ && panel != logPanel_) panel->hide();
  }
  commPanel_->show();
  if (key.Read("MainFormState", state) && state == kWindowMaximized) setWindowState(Qt::WindowMaximized);
  for (const std::string& e : errors) app_.AppendLog(e);
}

void TMainForm::MenuCascadePanelsClick() {
  // Floating panels are stacked from the window's top left corner, each a step further.
  QPoint at = geometry().topLeft() + QPoint(kCascadeStep, 2 * kCascadeStep);
  for (TPanel* panel : panels_) {
    if (!panel->isVisible() || !panel->isFloating()) continue;
    panel->move(at);
    panel->raise();
    at += QPoint(kCascadeStep, kCascadeStep);
  }
}

void TMainForm::MenuMoveOffScreenPanelsClick() {
  const QRect window = geometry();
  for (TPanel* panel : panels_) {
    if (!panel->isFloating()) continue;
    QRect r = panel->frameGeometry();
    if (window.contains(r)) continue;
    // Keep the panel's size where it fits and pull it inside the window.
    r.setWidth(std::min(r.width(), window.width()));
    r.setHeight(std::min(r.height(), window.height()));
    r.moveLeft(std::clamp(r.left(), window.left(), window.right() - r.width() + 1));
    r.moveTop(std::clamp(r.top(), window.top(), window.bottom() - r.height() + 1));
    panel->move(r.topLeft());
  }
}

}  // namespace owb
