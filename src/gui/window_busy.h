#pragma once
// While one of these lives the window is busy: the wait cursor shows, the commands that would
// start other long work are disabled, and a close asked for meanwhile happens at the end.

#include <QApplication>

#include "gui/main_form.h"

namespace owb {

class TMainForm::Busy {
 public:
  explicit Busy(TMainForm& window) : window_(window) {
    ++window_.busyCount_;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    window_.UpdateActions();
  }
  ~Busy() {
    --window_.busyCount_;
    QApplication::restoreOverrideCursor();
    window_.UpdateActions();
    window_.FinishPendingClose();
  }
  Busy(const Busy&) = delete;
  Busy& operator=(const Busy&) = delete;

 private:
  TMainForm& window_;
};

}  // namespace owb
