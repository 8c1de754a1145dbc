#pragma once
// The contents of the window's other panels: the unit configuration and the simulator tables,
// the progress of a download, the live view, the log, the data overview and the notices. They
// hold controls only; the main window fills them and reacts to them.

#include <QWidget>

#include <array>
#include <cstdint>

#include "gui/unit_view.h"
#include "study/device_data.h"

class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;

namespace owb {

class ConfigurationFrame : public QWidget {
 public:
  explicit ConfigurationFrame(QWidget* parent = nullptr);
  // Shows the password state and its choices; the new-password fields follow the choice.
  void ShowPasswords(bool enabled);
  PasswordChoice choice() const;
  void ChoiceChanged();

  QLineEdit* unitId;
  QWidget* dwellRow;
  QLineEdit* dwell;
  QWidget* passwordArea;
  QLabel* passwordState;
  QComboBox* passwordChoice;
  QLabel* newPasswordCaption;
  QLineEdit* newPassword;
  QLabel* newAdminCaption;
  QLineEdit* newAdminPassword;
  QPushButton* save;

 private:
  bool enabled_ = false;
};

// The pattern and vehicle tables of a simulator unit (device kind 6), as byte values.
class SimulatorTablesFrame : public QWidget {
 public:
  explicit SimulatorTablesFrame(QWidget* parent = nullptr);
  void ShowTables(const DeviceData& unit);
  // The edited values into the settings record's tables.
  void TakeTables(DeviceData& settings) const;

  QTableWidget* patterns;
  QTableWidget* vehicles;
  QPushButton* readTables;
  QPushButton* writeTables;
};

class ProgressPanel : public QWidget {
 public:
  explicit ProgressPanel(QWidget* parent = nullptr);
  void SetProgress(int percent);

  QLabel* caption;
  QProgressBar* bar;
  QLabel* percent;
  QLabel* detail;
  QLabel* statusLine;
  QPushButton* abort;
};

class LiveView : public QWidget {
 public:
  explicit LiveView(QWidget* parent = nullptr);
  // The counts of the unit's channels; with asList each change is also added to the list.
  void ShowValues(const std::array<std::int16_t, 18>& values, int channels, bool asList);
  void Clear();

  std::array<QLabel*, 4> counts{};
  std::array<QLabel*, 4> captions{};
  QListWidget* list;
  QLabel* state;
  QPushButton* restart;
  QPushButton* leave;
};

class LogPanel : public QWidget {
 public:
  explicit LogPanel(QWidget* parent = nullptr);
  QPlainTextEdit* text;
  QPushButton* clearLog;
};

// What the data overview shows of a processed study.
class DataOverview : public QWidget {
 public:
  explicit DataOverview(QWidget* parent = nullptr);
  void ShowStudy(const DeviceData& study, bool processed);
  void Clear();

  QFormLayout* form;
  QLabel* unitType;
  QLabel* unitId;
  QLabel* serial;
  QLabel* location;
  QLabel* comments;
  QLabel* hoseSetup;
  QLabel* scheme;
  QLabel* firstData;
  QLabel* days;
  std::array<QLabel*, 4> hoseCounts{};
  std::array<QLabel*, 4> laneVehicles{};
  QLabel* totalVehicles;
  QPushButton* saveData;
};

// A notice panel: one text and, optionally, one button.
class NoticePanel : public QWidget {
 public:
  NoticePanel(const QString& buttonCaption, QWidget* parent = nullptr);
  // Shows the text, keeping room for all of it.
  void SetText(const QString& shown);
  QLabel* text;
  QPushButton* button = nullptr;
};

// A panel of wrapped texts asks its dock for no height of its own; this keeps the room its
// texts need at the narrowest the panel usually gets, so a neighbour cannot squeeze them.
void KeepRoomForWrappedText(QWidget* panel);

}  // namespace owb
