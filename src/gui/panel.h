#pragma once
// A floating panel of the main window: a dock widget with its caption, named for the stored
// positions, that can tell the window when the user closes it.

#include <QDockWidget>

#include <functional>

namespace owb {

class TPanel : public QDockWidget {
 public:
  TPanel(const QString& caption, const QString& name, QWidget* parent);
  // Runs when the user closes the panel with its own close button.
  std::function<void()> onClose;

 protected:
  void closeEvent(QCloseEvent* event) override;
};

}  // namespace owb
