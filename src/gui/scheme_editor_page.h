#pragma once
// The scheme editor page of the window, in the "Classification Rules" panel: the scheme choice
// and its commands on top, the tabs "Classifications", "Classification Rules", "Unclassified
// Handling" and "Advanced", and "Export Scheme to CSV", "Test on study" and "Save Scheme" below.
// The rules are the editor model's (SchemeEditor); the page shows its state and reports what the
// user does.

#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/scheme_editor.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QTreeWidgetItem;
class QVBoxLayout;

namespace owb {

class DeviceData;
struct SchemeTrial;
class OWBBase;
class SchemeRulesTab;
class SchemeTrialView;
class SchemeUnclassifiedTab;
class WindowDialogs;

class TSchemeEditorPage : public QWidget {
 public:
  TSchemeEditorPage(OWBBase& app, WindowDialogs& dialogs, QWidget* parent = nullptr);
  ~TSchemeEditorPage() override;

  // Loads the scheme list and shows its first scheme, as when the editor is opened.
  void OpenEditor();
  SchemeEditor& editor() { return *editor_; }

  // The study the trial runs on: null, or not processed, leaves "Test on study" disabled.
  void SetStudy(const DeviceData* study);
  // Told after a save when the saved scheme is the open study's scheme (the identity it has now;
  // a delivered scheme takes a new one as it is saved).
  std::function<void(std::int32_t schemeId)> onStudySchemeSaved;
  // Runs the trial's work off the window's thread while the window goes on; the window sets one
  // that also keeps its other long commands from starting meanwhile.
  std::function<void(const std::function<void()>& work)> runWork;

  // Event handlers of the controls.
  void ComboMeasureChange(int index);
  void ComboSchemeChange(int index);
  void ButtonNewClick();
  void ButtonCopyClick();
  void ButtonDeleteClick();
  void ButtonRenameClick();
  void ButtonCancelClick();
  void ButtonSaveClick();
  void ButtonExportClick();
  void ButtonTestOnStudyClick();
  void RuleCommand(int command);
  void AccessCodeTyped(const QString& text);

  static constexpr int kAdvancedTab = 3;

  // Top row.
  QComboBox* measure;
  QComboBox* scheme;
  QLineEdit* name;
  QPushButton* newButton;
  QPushButton* copyButton;
  QPushButton* deleteButton;
  QPushButton* renameButton;
  QPushButton* cancelButton;
  QTabWidget* tabs;
  // "Classifications".
  QLineEdit* classCount;
  QTableWidget* classes;
  SchemeRulesTab* rules;
  SchemeUnclassifiedTab* unclassified;
  // "Advanced".
  QWidget* advanced;
  QLineEdit* schemeId;
  QLineEdit* copiedFromId;
  QLineEdit* originalId;
  // The field the access code of the advanced mode is typed into; it shows nothing.
  QLineEdit* accessCode;
  // Bottom.
  QPushButton* exportButton;
  QPushButton* testButton;
  QPushButton* saveButton;
  // Where the trial's outcome is shown.
  SchemeTrialView* trial;

 private:
  static SchemeEditor::Setup EditorSetup(OWBBase& app);
  void BuildTopRow(QVBoxLayout* layout);
  QWidget* BuildClassesTab();
  QWidget* BuildAdvancedTab();
  void BuildBottomRow(QVBoxLayout* layout);
  void Connect();
  void ConnectRules();
  void ConnectUnclassified();

  // The model's state into the controls.
  void FillSchemeChoice();
  void ShowScheme();
  void ShowClasses();
  void ShowSpacings();
  void ShowRuleTree(RuleIndex selectRule);
  void ShowRuleDetails();
  void UpdateRuleText(QTreeWidgetItem* item);
  void ShowUnclassified();
  void ShowAdvanced();
  void UpdateCommands();
  void ShowRenaming(bool renaming);
  void UpdateTestButton();

  // The controls into the model.
  void TakeClassCount();
  void TakeClassCell(int row, int column);
  void TakeSpacings();
  void TakeDetails(QObject* field);
  void TakeUnclassified();
  void TakeTableCell(int row, int column);
  void TakeIds();
  RuleIndex SelectedRule() const;
  // Shows the list and scheme as they are now, and what went wrong when the command failed.
  void AfterFileCommand(const SchemeFileResult& result, const char* what);
  void ShowTrial(const DeviceData& study, const ClassificationScheme& edited, const SchemeTrial& outcome);

  OWBBase& app_;
  WindowDialogs& dialogs_;
  std::unique_ptr<SchemeEditor> editor_;
  const DeviceData* study_ = nullptr;
  bool refreshing_ = false;
  bool renaming_ = false;
  bool trialRunning_ = false;
};

}  // namespace owb
