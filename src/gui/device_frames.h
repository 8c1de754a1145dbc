#pragma once
// The frames of the "Communications" panel: the not-connected frame and the device frames. Every
// device frame embeds the same unit-information block; the automatic-counter frame adds the
// memory bar, the voltage and the start time. Each control that carries a verdict shows it as its
// colour and its hint.

#include <QGroupBox>
#include <QWidget>

#include "gui/unit_view.h"

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace owb {

// A value label coloured by a plausibility verdict, with the verdict's message as its hint.
void ShowVerdict(QLabel* label, const CheckVerdict& verdict);

class UnitInfoBlock : public QGroupBox {
 public:
  explicit UnitInfoBlock(QWidget* parent = nullptr);
  void Show(const UnitView& view);

  QLabel* model;
  QLabel* version;
  QLabel* serial;
  QLabel* siteId;
  QLabel* readDate;
  QLabel* readTime;
  QLabel* clockDateCaption;
  QLabel* clockDate;
  QLabel* clockTimeCaption;
  QLabel* clockTime;
};

class DeviceFrame : public QWidget {
 public:
  DeviceFrame(DeviceFrameKind kind, const QString& name, QWidget* parent = nullptr);
  DeviceFrameKind kind() const { return kind_; }
  void Show(const UnitView& view);

  UnitInfoBlock* info;
  // Automatic-counter frame only (null elsewhere).
  QProgressBar* memoryBar = nullptr;
  QLabel* memoryText = nullptr;
  QLabel* voltageCaption = nullptr;
  QLabel* voltage = nullptr;
  QLabel* startCaption = nullptr;
  QLabel* startDate = nullptr;
  QLabel* startTime = nullptr;

 private:
  DeviceFrameKind kind_;
};

// The port list, the connect button and the auto-detect button, always at the top of the
// "Communications" panel, and below them the not-connected frame with its title line.
class ConnectionBar : public QWidget {
 public:
  explicit ConnectionBar(QWidget* parent = nullptr);
  QComboBox* ports;
  QPushButton* connectButton;
  QPushButton* scanButton;
};

class NotConnectedFrame : public QWidget {
 public:
  explicit NotConnectedFrame(QWidget* parent = nullptr);
  QLabel* title;
};

}  // namespace owb
