/*
 * Makes a closable, movable and floatable dock panel whose close event, after the base handling,
 * calls onClose if one is set.
 */
#include "gui/panel.h"

#include <QCloseEvent>

namespace owb {

TPanel::TPanel(const QString& caption, const QString& name, QWidget* parent) : QDockWidget(caption, parent) {
  setObjectName(name);
  setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
}

void TPanel::closeEvent(QCloseEvent* event) {
  QDockWidget::closeEvent(event);
  if (onClose) onClose();
}

}  // namespace owb
