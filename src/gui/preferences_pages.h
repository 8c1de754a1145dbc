#pragma once
// The larger pages of the preferences dialog: a grid of bins, the reports and exports defaults,
// and the quality meters.

#include <QTableWidget>
#include <QWidget>

#include <array>

#include "settings/export_settings.h"
#include "settings/meter_settings.h"
#include "settings/report_settings.h"
#include "study/bin_definitions.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace owb {

// Bins as rows of "Min", "Max", "Use Range As Name" and "Name".
class BinGrid : public QTableWidget {
 public:
  explicit BinGrid(QWidget* parent);
  void Show(const std::array<BinInfo, kMaxBins>& bins, int count);
  // Rows added get an empty bin named by its range.
  void SetCount(int count);
  // The rows into bins; a limit that is not a number keeps the bin's value.
  void Store(std::array<BinInfo, kMaxBins>& bins) const;

 private:
  void SetRow(int row, const BinInfo& bin);
};

class ReportsExportsPage : public QWidget {
 public:
  ReportsExportsPage(const ReportSettings& reports, const ExportSettings& exports, QWidget* parent);
  void Store(ReportSettings& reports, ExportSettings& exports) const;

 private:
  void UpdateEnabling();
  void EditCustomFormat();
  void BrowseProgram();

  CustomFilenameFormat customFormat_;
  std::int32_t exportTypeShown_;
  QComboBox* reportInterval_;
  QComboBox* weekStart_;
  QCheckBox* showComments_;
  QCheckBox* hideFilePath_;
  QCheckBox* report85th_;
  QCheckBox* reportMeanSpeed_;
  QComboBox* exportInterval_;
  QComboBox* exportType_;
  QComboBox* timestampFormat_;
  QCheckBox* splitByDay_;
  QComboBox* fileFormat_;
  QLineEdit* customText_;
  QPushButton* editCustomFormat_;
  QComboBox* stateFips_;
  QSpinBox* axleSpacings_;
  QCheckBox* export85th_;
  QCheckBox* exportMeanSpeed_;
  QCheckBox* runProgram_;
  QCheckBox* runEachFile_;
  QLineEdit* program_;
  QPushButton* browseProgram_;
  QLineEdit* parameters_;
};

class MeterPage : public QWidget {
 public:
  MeterPage(const MeterSettings& meters, QWidget* parent);
  const MeterSettings& Store();

 private:
  void ShowMeter(int index);
  void TakeMeter();
  void CellDoubleClicked(int row, int column);

  MeterSettings meters_;
  int shown_ = 0;
  QComboBox* meter_;
  QCheckBox* show_;
  QTableWidget* levels_;
  std::array<std::array<MeterColor, kMeterLevels>, 2> colors_{};  // background, font of the shown meter
};

// A limit or factor as the dialog shows it, and the value typed over it: a text that is still
// the one shown, or that is not a number, leaves value as it was.
QString Number(float value);
void TakeNumber(const QString& text, float& value);

// A stored meter colour as a colour to paint (a system colour as the palette has it), and back.
QColor MeterQColor(MeterColor color);
MeterColor MeterColorOf(const QColor& color);

}  // namespace owb
