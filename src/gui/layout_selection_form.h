#pragma once
// "Road Layout & Hose Setup": the preset layouts a counter can use as pictures in a grid of four
// columns and three rows. Moving the mouse over a picture tells what it is; clicking selects it
// and "Select Layout" confirms.

#include <QDialog>

#include "study/layout_presets.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace owb {

class LayoutGrid;

class TLayoutSelectionForm : public QDialog {
 public:
  // The entries a counter with channelCount channels is offered; the entry equal to the current
  // layout, if any, starts selected.
  TLayoutSelectionForm(std::int32_t channelCount, const LAYOUT_DATA& current, QWidget* parent = nullptr);

  const LayoutSelectionList& list() const { return list_; }
  // The selected entry's layout; only meaningful with a selection.
  const LAYOUT_DATA* SelectedLayout() const;
  // What the mouse does over entry 1..10 (0: off every entry), and a click on one.
  void HoverEntry(int entry);
  void ClickEntry(int entry);

  QLabel* title;
  QPlainTextEdit* description;
  QLabel* note;
  QPushButton* selectLayout;
  QPushButton* cancel;

 private:
  LayoutSelectionList list_;
  LayoutGrid* grid_;
};

}  // namespace owb
