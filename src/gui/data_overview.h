#pragma once
// The data overview of a study: who took it and where, the hose and lane counts, the class and
// speed summaries, the posted speed, the quality meters, and charts of the hourly volume per
// lane and of the speeds. What is shown comes from BuildOverview; this panel lays it out.

#include <QWidget>

#include <array>

#include "app/data_views.h"

class QChartView;
class QFormLayout;
class QGroupBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace owb {

class DataOverview : public QWidget {
 public:
  explicit DataOverview(QWidget* parent = nullptr);
  // Fills the overview; meters null hides the meters. Returns 1 without touching the view when
  // the study has no raw memory, else 0.
  int ShowStudy(const DeviceData& study, bool processed, const MeterSettings* meters);
  void Clear();

  QFormLayout* form;
  std::array<QLabel*, 6> identity{};  // unit type, unit ID, serial, location, comments, hose setup
  QLabel* firstData;
  QLabel* days;
  std::array<QLabel*, 4> hoseCounts{};
  std::array<QLabel*, 4> laneVehicles{};
  QLabel* totalVehicles;
  QLabel* scheme;
  QLabel* postedSpeed;
  QLabel* redundantNote;
  QGroupBox* summaries;
  QTableWidget* classSummary;
  QTableWidget* speedSummary;
  QGroupBox* metersBox;
  std::array<QLabel*, 3> meterCaptions{};
  std::array<QLabel*, 3> meterBoxes{};
  QGroupBox* charts;
  QChartView* hourlyChart;
  QChartView* speedChart;
  QPushButton* dataSettings;
  QPushButton* saveData;

 private:
  void ShowCharts(const DeviceData& study, const OverviewView& view);
};

// A colour of the meter settings as Qt's; system colours (high byte 0xFF) as the palette's
// button face.
QColor MeterQColor(MeterColor value, const QPalette& palette);

}  // namespace owb
