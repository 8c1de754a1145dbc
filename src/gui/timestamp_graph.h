#pragma once
// The graphical timestamp view: one day of the study on a time axis — the hits of each hose, the
// axle clusters of each lane and the vehicles — with eight zoom levels, scrolling, wheel zoom,
// "Jump To", hover hints, and a side list of hits or vehicles.

#include <QWidget>

#include <array>
#include <cstddef>
#include <vector>

#include "processing/run_layout.h"
#include "study/device_data.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;
class QStackedWidget;
class QTableView;
class QTableWidget;

namespace owb {

class GraphCanvas;
class HitTableModel;

class TimestampGraph : public QWidget {
 public:
  explicit TimestampGraph(QWidget* parent = nullptr);
  // Prepares the view on the study's first day.
  void ShowTimestampGraph(DeviceData* study);
  void ShowSegment(std::size_t segment);
  void Clear();

  void SetZoomLevel(int level);
  int zoomLevel() const { return level_; }
  // Seconds of the day at the left edge of the screen, and the screen's span.
  double viewStart() const;
  double viewSpan() const;
  void JumpTo(double seconds);
  // The hint of whatever is drawn at a point of the drawing; empty over nothing.
  QString HintAt(const QPoint& at) const;
  // Where the item's rectangle lies: the hit (hose 0..3, index into its kept hits), the cluster
  // (lane 1..4) or the vehicle (index into the day's vehicles); an empty rectangle when it is
  // off the screen.
  QRect HitRect(int hose, std::size_t index) const;
  QRect ClusterRect(int lane, Link cluster) const;
  QRect VehicleRect(std::size_t index) const;
  const DeviceData* study() const { return study_; }

  // What the view draws of the day shown.
  struct DayData {
    std::array<HoseHitList, 4> hoseHits;
    std::array<HoseHitList, 4> filteredHits;
    std::array<ClusterList, 4> laneClusters;
    VehicleList vehicles;
    HitList studyHits;
    HitList decodedHits;
  };
  const DayData& day() const { return day_; }

  QPushButton* previousDay;
  QPushButton* nextDay;
  QLabel* currentDay;
  QComboBox* zoom;
  QLineEdit* jumpSeconds;
  QPushButton* jump;
  QCheckBox* showLists;
  GraphCanvas* canvas;
  QScrollBar* scroll;
  QWidget* side;
  QComboBox* listChoice;
  QStackedWidget* lists;
  QTableView* hitTable;
  QTableWidget* vehicleTable;

 private:
  friend class GraphCanvas;
  void FillSideList();
  void UpdateScroll();
  double TimeToX(double seconds) const;
  int RowTop(int row) const;

  DeviceData* study_ = nullptr;
  std::size_t segment_ = 0;
  int level_ = 0;
  RunLayout run_;
  DayData day_;
  HitTableModel* hitModel_;
};

}  // namespace owb
