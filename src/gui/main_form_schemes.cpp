// The window's side of the scheme editor: its panel, the menu entry that opens it, and what the
// window does when the open study's scheme was saved in it.

#include <QAction>
#include <QMenu>
#include <QScrollArea>

#include "app/owb_base.h"
#include "gui/main_form.h"
#include "gui/panel.h"
#include "gui/scheme_editor_page.h"
#include "gui/window_busy.h"
#include "gui/window_thread.h"

namespace owb {

namespace {

constexpr char kStudySchemeSavedText[] =
    "The open study's scheme was saved. Press \"Data Settings\" and \"Continue\" to process the study with it.";

}  // namespace

void TMainForm::CreateSchemeEditorPanel() {
  // The page is taller than a small screen: it scrolls.
  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  schemePage_ = new TSchemeEditorPage(app_, dialogs_, scroll);
  scroll->setWidget(schemePage_);
  schemePanel_ = AddPanel("Classification Rules", "ClassificationRulesPanel", scroll, Qt::RightDockWidgetArea);
  schemePage_->onStudySchemeSaved = [this](std::int32_t id) { SchemeEditorStudySchemeSaved(id); };
  schemePage_->runWork = [this](const std::function<void()>& work) {
    const Busy busy(*this);
    RunWhileWindowWaits(work);
  };
}

void TMainForm::AddSchemeEditorEntry(QMenu* menu) {
  QAction* editor = AddAction(menu, "Classification &Scheme Editor", "MenuSchemeEditor");
  connect(editor, &QAction::triggered, this, [this] { MenuSchemeEditorClick(); });
}

void TMainForm::MenuSchemeEditorClick() {
  // Opening loads the list afresh; an editor already open keeps what is being edited.
  if (!schemePanel_->isVisible()) {
    schemePage_->OpenEditor();
    schemePanel_->show();
  }
  schemePanel_->raise();
  UpdateActions();
}

void TMainForm::UpdateSchemeEditorStudy(bool idle) {
  if (schemePage_ != nullptr) schemePage_->SetStudy(idle ? app_.currentStudy : nullptr);
}

void TMainForm::SchemeEditorStudySchemeSaved(std::int32_t /*schemeId*/) {
  // The study keeps the copy it was processed with; the settings screen offers the saved scheme
  // from the list, read again here.
  app_.schemeList.Reload();
  SetStatus(1, QString::fromUtf8(kStudySchemeSavedText));
}

}  // namespace owb
