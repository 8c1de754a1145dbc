/*
 * Shows one segment (day) of a study as a time graph beside a list of timestamps or vehicles.
 * ShowSegment processes the segment into the study's derived lists, copies the day's hits,
 * clusters and vehicles into day_ and the lane layout into run_; GraphCanvas paints from those
 * copies using RowTop, TimeToX, HitRect, ClusterRect and VehicleRect, and HintAt tests the same
 * rectangles so a hint matches what is drawn. The visible window is the zoom level's span starting
 * at the scroll bar value, kept in tenths of a second; at level 0 it starts at 0 and the scroll
 * bar is ignored. SetZoomLevel keeps the window centre when the level changes, and FillSideList
 * fills the side list from day_ for the chosen list.
 */
#include "gui/timestamp_graph.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QStackedWidget>
#include <QTableView>
#include <QTableWidget>
#include <QToolTip>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <cmath>

#include "app/data_views.h"
#include "app/segment_view.h"
#include "gui/qt_text.h"
#include "gui/timestamp_list.h"
#include "processing/explain_vehicle.h"

namespace owb {
namespace {

constexpr int kRowHeight = 22;
// Data is drawn only right of this label column; every rectangle helper clips or rejects x values
// left of it.
constexpr int kLabelWidth = 92;
constexpr int kHintMs = 30000;
// 24 × 3600 seconds, the upper bound for a jump target.
constexpr double kDaySeconds = 86400.0;
const QColor kRawHit(0xb0, 0xb0, 0xb0);
const QColor kKeptHit(0x20, 0x20, 0x20);
const QColor kCluster(0x30, 0x70, 0xc0);

// A vehicle's colour by its class, so classes can be told apart at a glance.
QColor ClassColour(int vehicleClass) {
  // Hue steps 47 degrees per class, wrapped at 360: class 1 gets hue 47, class 8 gets 376 − 360 =
  // 16.
  return QColor::fromHsv((vehicleClass * 47) % 360, 170, 200);
}

}  // namespace

// The drawing: one row per hose, then per lane a row of clusters and a row of vehicles.
class GraphCanvas : public QWidget {
 public:
  explicit GraphCanvas(TimestampGraph& graph, QWidget* parent) : QWidget(parent), graph_(graph) {
    setObjectName(QStringLiteral("GraphCanvas"));
    setMouseTracking(true);
    // Eight rows until ShowSegment sets the height from the actual hose and lane counts.
    setMinimumHeight(8 * kRowHeight);
    setMinimumWidth(320);
  }
  QSize sizeHint() const override { return QSize(900, 8 * kRowHeight + 24); }

 protected:
  void paintEvent(QPaintEvent*) override;
  // Tooltip requests are answered from HintAt and the event is always consumed; the 5 × 5
  // rectangle around the point makes the hint close once the mouse leaves it.
  bool event(QEvent* e) override {
    if (e->type() == QEvent::ToolTip) {
      auto* help = static_cast<QHelpEvent*>(e);
      const QString hint = graph_.HintAt(help->pos());
      if (hint.isEmpty()) {
        QToolTip::hideText();
      } else {
        QToolTip::showText(help->globalPos(), hint, this, QRect(help->pos() - QPoint(2, 2), QSize(5, 5)), kHintMs);
      }
      return true;
    }
    return QWidget::event(e);
  }
  void mouseMoveEvent(QMouseEvent* event) override {
    // Hints show at once, not after the usual pause.
    const QString hint = graph_.HintAt(event->position().toPoint());
    if (hint.isEmpty()) QToolTip::hideText();
    else QToolTip::showText(event->globalPosition().toPoint(), hint, this, {}, kHintMs);
  }
  void wheelEvent(QWheelEvent* event) override {
    const int steps = event->angleDelta().y() > 0 ? 1 : event->angleDelta().y() < 0 ? -1 : 0;
    // One level per wheel event whatever the delta size: scrolling up raises the level index, down
    // lowers it, within 0..7.
    if (steps != 0) graph_.SetZoomLevel(std::clamp(graph_.zoomLevel() + steps, 0, 7));
    event->accept();
  }

 private:
  TimestampGraph& graph_;
};

// Rows go in order hoses, then one cluster row per lane, then the vehicle row; row advances once
// per label so it matches RowTop's numbering in the helpers.
void GraphCanvas::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::white);
  const DeviceData* s = graph_.study_;
  if (s == nullptr) return;
  const TimestampGraph::DayData& d = graph_.day_;
  const RunLayout& run = graph_.run_;
  int row = 0;
  auto rowLabel = [&](const QString& text) {
    const int top = graph_.RowTop(row);
    p.fillRect(QRect(0, top, kLabelWidth - 4, kRowHeight - 2), QColor(0xe8, 0xe8, 0xe8));
    p.setPen(Qt::black);
    p.drawText(QRect(4, top, kLabelWidth - 8, kRowHeight - 2), Qt::AlignVCenter | Qt::AlignLeft, text);
    p.setPen(QColor(0xe0, 0xe0, 0xe0));
    p.drawLine(kLabelWidth, top + kRowHeight - 1, width(), top + kRowHeight - 1);
  };
  // Time ticks, labelled in seconds of the day.
  const QColor tick(0xd0, 0xd0, 0xff);
  const QColor tickText(0x50, 0x50, 0x80);
  const double span = graph_.viewSpan();
  const double start = graph_.viewStart();
  // Eleven ticks split the span into ten equal steps; with start 3600 and span 60 they fall every
  // 6 s, labelled with the time rounded to 0.1 s.
  const double step = span / 10.0;
  for (int k = 0; k <= 10; ++k) {
    const int x = static_cast<int>(graph_.TimeToX(start + k * step));
    p.setPen(tick);
    p.drawLine(x, 0, x, height());
    p.setPen(tickText);
    p.drawText(x + 2, height() - 4, QString::fromStdString(SecondsText(std::round((start + k * step) * 10) / 10)));
  }
  for (int h = 0; h < run.hoseCount; ++h, ++row) {
    rowLabel(QStringLiteral("Hose %1").arg(QChar('A' + h)));
    const int top = graph_.RowTop(row);
    // Raw hits are grey 2-pixel bars; kept hits are then drawn over them as darker 3-pixel bars,
    // so a hit the filter removed stays grey.
    for (const TIMESTAMP_HOSE_DATA2& hit : d.hoseHits[static_cast<std::size_t>(h)]) {
      const double x = graph_.TimeToX(hit.time.seconds);
      if (x < kLabelWidth || x > width()) continue;
      p.fillRect(QRect(static_cast<int>(x), top + 2, 2, kRowHeight - 6), kRawHit);
    }
    const HoseHitList& kept = d.filteredHits[static_cast<std::size_t>(h)];
    for (std::size_t i = 0; i < kept.size(); ++i) {
      const QRect r = graph_.HitRect(h, i);
      if (!r.isEmpty()) p.fillRect(r, kKeptHit);
    }
  }
  for (int n = 1; n <= run.laneCount; ++n, ++row) {
    rowLabel(QStringLiteral("Lane %1 axles").arg(n));
    const ClusterList& clusters = d.laneClusters[static_cast<std::size_t>(n - 1)];
    for (Link c = clusters.First(); c != kNoLink; c = clusters.Next(c)) {
      const QRect r = graph_.ClusterRect(n, c);
      if (r.isEmpty()) continue;
      p.fillRect(r, kCluster.lighter(150));
      p.setPen(kCluster);
      p.drawRect(r.adjusted(0, 0, -1, -1));
    }
  }
  rowLabel(QStringLiteral("Vehicles"));
  for (std::size_t i = 0; i < d.vehicles.size(); ++i) {
    const QRect r = graph_.VehicleRect(i);
    if (r.isEmpty()) continue;
    p.fillRect(r, ClassColour(d.vehicles[i].vehicleClass));
    // The class number is written only when the box is wider than 14 pixels, to keep it readable.
    if (r.width() > 14) {
      p.setPen(Qt::black);
      p.drawText(r, Qt::AlignCenter, QString::number(d.vehicles[i].vehicleClass));
    }
  }
}

TimestampGraph::TimestampGraph(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("TimestampGraph"));
  auto* layout = new QVBoxLayout(this);
  auto* bar = new QHBoxLayout;
  previousDay = new QPushButton(QStringLiteral("<< Prev Day"), this);
  previousDay->setObjectName(QStringLiteral("ButtonGraphPreviousDay"));
  nextDay = new QPushButton(QStringLiteral("Next Day >>"), this);
  nextDay->setObjectName(QStringLiteral("ButtonGraphNextDay"));
  currentDay = new QLabel(this);
  currentDay->setObjectName(QStringLiteral("LabelCurrentDay"));
  zoom = new QComboBox(this);
  zoom->setObjectName(QStringLiteral("ComboZoom"));
  for (const ZoomLevel& z : ZoomLevels()) zoom->addItem(QString::fromLatin1(z.caption));
  jumpSeconds = new QLineEdit(this);
  jumpSeconds->setObjectName(QStringLiteral("EditJumpSeconds"));
  jumpSeconds->setMaximumWidth(80);
  jumpSeconds->setToolTip(QStringLiteral("Center view on specified timestamp (in seconds)"));
  jump = new QPushButton(QStringLiteral("Jump To"), this);
  jump->setObjectName(QStringLiteral("ButtonJumpTo"));
  showLists = new QCheckBox(QStringLiteral("Show Timestamp List(s)"), this);
  showLists->setObjectName(QStringLiteral("CheckShowLists"));
  showLists->setChecked(true);
  bar->addWidget(previousDay);
  bar->addWidget(new QLabel(QStringLiteral("Current day:"), this));
  bar->addWidget(currentDay);
  bar->addWidget(nextDay);
  bar->addSpacing(12);
  bar->addWidget(zoom);
  bar->addWidget(new QLabel(QStringLiteral("per screen"), this));
  bar->addSpacing(12);
  bar->addWidget(jump);
  bar->addWidget(jumpSeconds);
  bar->addStretch();
  bar->addWidget(showLists);
  layout->addLayout(bar);

  auto* splitter = new QSplitter(this);
  auto* left = new QWidget(splitter);
  auto* leftLayout = new QVBoxLayout(left);
  leftLayout->setContentsMargins(0, 0, 0, 0);
  canvas = new GraphCanvas(*this, left);
  scroll = new QScrollBar(Qt::Horizontal, left);
  scroll->setObjectName(QStringLiteral("ScrollTime"));
  leftLayout->addWidget(canvas, 1);
  leftLayout->addWidget(scroll);
  side = new QWidget(splitter);
  auto* sideLayout = new QVBoxLayout(side);
  sideLayout->setContentsMargins(0, 0, 0, 0);
  listChoice = new QComboBox(side);
  listChoice->setObjectName(QStringLiteral("ComboSideList"));
  listChoice->addItems({QStringLiteral("Timestamps, After Filtering"), QStringLiteral("Timestamps, Raw"),
                        QStringLiteral("Vehicles")});
  // Starts on the raw timestamp list.
  listChoice->setCurrentIndex(1);
  lists = new QStackedWidget(side);
  hitModel_ = new HitTableModel({QStringLiteral("Bytes"), QStringLiteral("Ch"), QStringLiteral("Time (secs)")}, this);
  hitTable = new QTableView(lists);
  hitTable->setObjectName(QStringLiteral("TableGraphHits"));
  hitTable->setModel(hitModel_);
  hitTable->verticalHeader()->setDefaultSectionSize(20);
  hitTable->horizontalHeader()->setStretchLastSection(true);
  hitTable->setColumnWidth(0, 140);
  hitTable->setColumnWidth(1, 34);
  vehicleTable = new QTableWidget(0, 4, lists);
  vehicleTable->setObjectName(QStringLiteral("TableGraphVehicles"));
  vehicleTable->setHorizontalHeaderLabels(
      {QStringLiteral("Cla"), QStringLiteral("Dir"), QStringLiteral("Spd"), QStringLiteral("Axle Spacings")});
  vehicleTable->verticalHeader()->setDefaultSectionSize(20);
  vehicleTable->horizontalHeader()->setStretchLastSection(true);
  for (int c = 0; c < 3; ++c) vehicleTable->setColumnWidth(c, 40);
  vehicleTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
  lists->addWidget(hitTable);
  lists->addWidget(vehicleTable);
  sideLayout->addWidget(listChoice);
  sideLayout->addWidget(lists, 1);
  splitter->addWidget(left);
  splitter->addWidget(side);
  // The graph takes three parts of spare width to the list's one and cannot be collapsed.
  splitter->setStretchFactor(0, 3);
  splitter->setStretchFactor(1, 1);
  splitter->setCollapsible(0, false);
  side->setMinimumWidth(330);
  side->setMaximumWidth(420);
  layout->addWidget(splitter, 1);

  connect(previousDay, &QPushButton::clicked, this, [this] {
    // Next Day has no such guard here; ShowSegment ignores a segment past the last one.
    if (segment_ > 0) ShowSegment(segment_ - 1);
  });
  connect(nextDay, &QPushButton::clicked, this, [this] { ShowSegment(segment_ + 1); });
  connect(zoom, &QComboBox::currentIndexChanged, this, [this](int level) { SetZoomLevel(level); });
  // Scrolling only repaints, because viewStart reads the scroll value directly.
  connect(scroll, &QScrollBar::valueChanged, canvas, [this] { canvas->update(); });
  connect(jump, &QPushButton::clicked, this, [this] { JumpTo(jumpSeconds->text().trimmed().toDouble()); });
  connect(jumpSeconds, &QLineEdit::returnPressed, this, [this] { JumpTo(jumpSeconds->text().trimmed().toDouble()); });
  connect(showLists, &QCheckBox::toggled, side, &QWidget::setVisible);
  connect(listChoice, &QComboBox::currentIndexChanged, this, [this] { FillSideList(); });
  // Puts the controls in the no-study state, with level 0 selected.
  Clear();
}

void TimestampGraph::ShowTimestampGraph(DeviceData* study) {
  study_ = study;
  // With no segments ShowSegment returns early and day_ keeps its previous contents.
  ShowSegment(0);
}

// The wait cursor is set and restored around the processing. The copies into day_ keep this day's
// data while other views process other days into the same study lists.
void TimestampGraph::ShowSegment(std::size_t segment) {
  if (study_ == nullptr || segment >= study_->derived.chunks.size()) return;
  segment_ = segment;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  ProcessSegmentForView(*study_, segment, /*hitsOnly=*/false);
  run_ = ReadRunLayout(study_->layout, study_->processing);
  // The day is kept apart: other views process other days into the study's lists.
  const DerivedData& derived = study_->derived;
  day_.hoseHits = derived.hoseHits;
  day_.filteredHits = derived.filteredHits;
  day_.laneClusters = derived.laneClusters;
  day_.vehicles = derived.vehicles;
  day_.studyHits = derived.studyHits;
  day_.decodedHits = derived.decodedHits;
  currentDay->setText(SegmentDate(*study_, segment));
  previousDay->setEnabled(segment > 0);
  nextDay->setEnabled(segment + 1 < study_->derived.chunks.size());
  FillSideList();
  // One row per hose, per lane and for vehicles, plus 24 pixels: 4 hoses and 2 lanes give 7 × 22 +
  // 24 = 178.
  canvas->setMinimumHeight((run_.hoseCount + run_.laneCount + 1) * kRowHeight + 24);
  canvas->update();
  QApplication::restoreOverrideCursor();
}

void TimestampGraph::Clear() {
  study_ = nullptr;
  day_ = DayData();
  run_ = RunLayout();
  currentDay->clear();
  previousDay->setEnabled(false);
  nextDay->setEnabled(false);
  hitModel_->SetMessage(QString());
  vehicleTable->setRowCount(0);
  SetZoomLevel(0);
  canvas->update();
}

// The centre is taken before level_ changes so the new window keeps it: span 60 starting at 100
// has centre 130; moving to span 10 starts at 125, scroll value 1250. The signal blocker stops the
// combo change calling back into this method. At level 0 the scroll bar is left alone because
// viewStart ignores it.
void TimestampGraph::SetZoomLevel(int level) {
  level = std::clamp(level, 0, static_cast<int>(ZoomLevels().size()) - 1);
  const double centre = viewStart() + viewSpan() / 2;
  level_ = level;
  if (zoom->currentIndex() != level) {
    const QSignalBlocker block(zoom);
    zoom->setCurrentIndex(level);
  }
  UpdateScroll();
  if (level > 0) scroll->setValue(static_cast<int>(std::max(0.0, centre - viewSpan() / 2) * 10));
  canvas->update();
}

// Blocked so that a range change clamping the value does not fire valueChanged while the range is
// being set up.
void TimestampGraph::UpdateScroll() {
  const TimeScroll t = TimeScrollOf(level_);
  const QSignalBlocker block(scroll);
  scroll->setVisible(t.visible);
  scroll->setRange(0, t.maximum);
  scroll->setPageStep(t.page);
  scroll->setSingleStep(t.step);
}

double TimestampGraph::viewSpan() const { return ZoomLevels()[static_cast<std::size_t>(level_)].seconds; }

// Scroll values are tenths of a second: 36000 means a view starting at 3600.0 s.
double TimestampGraph::viewStart() const { return level_ == 0 ? 0.0 : scroll->value() / 10.0; }

void TimestampGraph::JumpTo(double seconds) {
  // Level 0 fixes the start at 0, so a jump first moves to level 3, where the scroll bar counts.
  if (level_ == 0) SetZoomLevel(3);
  // Centres the target: span 60 and 500 s give start 470, scroll value 4700; the start is kept
  // within 0..86400.
  scroll->setValue(static_cast<int>(std::clamp(seconds - viewSpan() / 2, 0.0, kDaySeconds) * 10));
  canvas->update();
}

// A 4-pixel top margin: row 2 starts at 4 + 2 × 22 = 48.
int TimestampGraph::RowTop(int row) const { return 4 + row * kRowHeight; }

double TimestampGraph::TimeToX(double seconds) const {
  // The plot width is at least 1, keeping the scale positive on a collapsed canvas. With a
  // 1092-pixel canvas (1000 plot pixels), start 100 and span 10, second 105 maps to 92 + 500 =
  // 592.
  const int width = std::max(canvas->width() - kLabelWidth, 1);
  return kLabelWidth + (seconds - viewStart()) / viewSpan() * width;
}

// Hose h is drawn in row h; the bar is 3 pixels wide around the hit, and a hit outside the plot
// gives an empty rectangle.
QRect TimestampGraph::HitRect(int hose, std::size_t index) const {
  if (study_ == nullptr || hose < 0 || hose >= run_.hoseCount) return {};
  const HoseHitList& kept = day_.filteredHits[static_cast<std::size_t>(hose)];
  if (index >= kept.size()) return {};
  const double x = TimeToX(kept[index].time.seconds);
  if (x < kLabelWidth || x > canvas->width()) return {};
  return QRect(static_cast<int>(x) - 1, RowTop(hose) + 2, 3, kRowHeight - 6);
}

// A cluster spans from its first A hit to the later of its last B and last A hits; a lane without
// hose B reads both from A's list. An unreadable link gives time −1, so a missing first hit gives
// an empty rectangle and a last hit before the first is raised to it. The box is clipped at the
// label column and kept at least 3 pixels wide, in row hoseCount + lane − 1.
QRect TimestampGraph::ClusterRect(int lane, Link c) const {
  if (study_ == nullptr || lane < 1 || lane > run_.laneCount) return {};
  const DayData& d = day_;
  const ClusterList& clusters = d.laneClusters[static_cast<std::size_t>(lane - 1)];
  const RunLane& l = run_.lane(lane);
  const int listA = run_.ListOfChannel(l.channelA);
  const int listB = run_.ListOfChannel(l.hasB ? l.channelB : l.channelA);
  if (listA < 0 || listB < 0 || c < 0) return {};
  const CLUSTER_DATA& cluster = clusters[c];
  const HoseHitList& a = d.filteredHits[static_cast<std::size_t>(listA)];
  const HoseHitList& b = d.filteredHits[static_cast<std::size_t>(listB)];
  auto timeOf = [](const HoseHitList& list, Link hit) {
    return hit >= 0 && static_cast<std::size_t>(hit) < list.size() ? list[static_cast<std::size_t>(hit)].time.seconds : -1.0;
  };
  const double first = timeOf(a, cluster.firstA);
  double last = std::max(timeOf(b, cluster.lastB), timeOf(a, cluster.lastA));
  if (first < 0) return {};
  if (last < first) last = first;
  const double x0 = TimeToX(first);
  const double x1 = TimeToX(last);
  if (x1 < kLabelWidth || x0 > canvas->width()) return {};
  const int left = std::max(static_cast<int>(x0), kLabelWidth);
  return QRect(left, RowTop(run_.hoseCount + lane - 1) + 3, std::max(static_cast<int>(x1) - left, 3), kRowHeight - 8);
}

// Same span rule as clusters, kept at least 4 pixels wide, in the row after all lanes.
QRect TimestampGraph::VehicleRect(std::size_t index) const {
  if (study_ == nullptr || index >= day_.vehicles.size()) return {};
  const VEHICLE_DATA& v = day_.vehicles[index];
  const double first = v.firstHitA.seconds;
  const double last = std::max(first, std::max(v.lastHitB.seconds, v.lastHitA.seconds));
  const double x0 = TimeToX(first);
  const double x1 = TimeToX(last);
  if (x1 < kLabelWidth || x0 > canvas->width()) return {};
  const int left = std::max(static_cast<int>(x0), kLabelWidth);
  return QRect(left, RowTop(run_.hoseCount + run_.laneCount) + 2, std::max(static_cast<int>(x1) - left, 4),
               kRowHeight - 6);
}

QString TimestampGraph::HintAt(const QPoint& at) const {
  if (study_ == nullptr) return {};
  const DayData& d = day_;
  const bool metric = study_->settings.metric != 0;
  // The row is worked out before the y check, but C++ division truncates toward zero, so y = 2
  // gives (2 − 4) / 22 = 0; the check below rejects such points in the top margin.
  const int row = (at.y() - 4) / kRowHeight;
  if (at.y() < 4 || at.x() < kLabelWidth) return {};
  if (row < run_.hoseCount) {
    const HoseHitList& kept = d.filteredHits[static_cast<std::size_t>(row)];
    for (std::size_t i = 0; i < kept.size(); ++i) {
      // Each kept bar is widened by 1 pixel per side to make thin bars easier to point at.
      if (HitRect(row, i).adjusted(-1, 0, 1, 0).contains(at)) {
        return ShownText(HitHint(kept[i].time, study_->identity.deviceKind, kept[i].attribute3));
      }
    }
    return {};
  }
  if (row < run_.hoseCount + run_.laneCount) {
    const int lane = row - run_.hoseCount + 1;
    const ClusterList& clusters = d.laneClusters[static_cast<std::size_t>(lane - 1)];
    for (Link c = clusters.First(); c != kNoLink; c = clusters.Next(c)) {
      if (!ClusterRect(lane, c).contains(at)) continue;
      std::vector<std::int32_t> groups;
      for (const AXLE_GROUP_DATA& g : clusters.Groups(c)) groups.push_back(g.axles);
      QString hint = ShownText(ClusterHint(clusters[c], groups, metric));
      while (hint.endsWith(QLatin1Char('\n'))) hint.chop(1);
      return hint;
    }
    return {};
  }
  // Any point below the lane rows is tested against the vehicle boxes, which decide by their own
  // row position.
  for (std::size_t i = 0; i < d.vehicles.size(); ++i) {
    if (!VehicleRect(i).contains(at)) continue;
    const VEHICLE_DATA& v = d.vehicles[i];
    return ShownText(VehicleHint(v, d.vehicles.Spacings(v), ExplainVehicle(v, study_->workingScheme.get(), metric)));
  }
  return {};
}

void TimestampGraph::FillSideList() {
  if (study_ == nullptr) return;
  const DayData& d = day_;
  const int choice = listChoice->currentIndex();
  // Choices 0 and 1 share the hit table (after filtering is studyHits, raw is decodedHits); choice
  // 2 shows the vehicle table.
  lists->setCurrentIndex(choice == 2 ? 1 : 0);
  if (choice == 0) hitModel_->SetHits(d.studyHits);
  if (choice == 1) hitModel_->SetHits(d.decodedHits);
  if (choice != 2) return;
  vehicleTable->setRowCount(static_cast<int>(d.vehicles.size()));
  for (std::size_t i = 0; i < d.vehicles.size(); ++i) {
    const VEHICLE_DATA& v = d.vehicles[i];
    QStringList spacings;
    for (const std::int16_t cm : d.vehicles.Spacings(v)) spacings << QString::number(cm);
    const int r = static_cast<int>(i);
    vehicleTable->setItem(r, 0, new QTableWidgetItem(QString::number(v.vehicleClass)));
    vehicleTable->setItem(r, 1, new QTableWidgetItem(QString::number(v.lane)));
    // The Dir column shows the vehicle's lane, and the speed is cut toward zero, not rounded.
    vehicleTable->setItem(r, 2, new QTableWidgetItem(QString::number(static_cast<int>(std::trunc(v.speed)))));
    vehicleTable->setItem(r, 3, new QTableWidgetItem(spacings.join(QStringLiteral(", "))));
  }
}

}  // namespace owb
