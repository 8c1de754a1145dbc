/*
 * Lays out the data overview panel and fills it from an OverviewView. The constructor builds a
 * form of selectable value labels, the redundant-layout note, a group of three quality meters, two
 * four-column summary tables and two charts, then calls Clear so every group starts hidden.
 * ShowStudy gets the view from BuildOverview and copies each row's caption, value, tooltip and
 * visibility. The processed flag gates the data start, days, hose, lane and total rows and the
 * charts. A count-only view hides the posted speed, summaries, meters and speed chart, and also
 * the scheme row. ShowCharts rebuilds both charts on every call.
 */
#include "gui/data_overview.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QFont>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QTableWidget>
#include <QValueAxis>
#include <QVBoxLayout>

#include <map>

#include "gui/qt_text.h"
#include "study/binned_data.h"

namespace owb {
namespace {

constexpr char kRedundantNote[] =
    "Redundant Layout: for each minute the hose counts are compared and the hose with the highest counts is used. "
    "A median setup shows both channels.";
// Minimum height of each chart view, in pixels.
constexpr int kChartHeight = 230;

// Value labels can be selected with the mouse but not edited; the object name lets other code find
// each one.
QLabel* OverviewValue(QWidget* parent, const QString& name) {
  auto* label = new QLabel(parent);
  label->setObjectName(name);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return label;
}

// The caption is the label the form made for the field, so the field must have been added with a
// text caption. If that label is not a QLabel, only the value side is set.
void SetRow(QFormLayout* form, QLabel* field, const ViewRow& row) {
  if (auto* label = qobject_cast<QLabel*>(form->labelForField(field))) {
    label->setText(FromSystemText(row.caption));
    label->setVisible(row.visible);
  }
  field->setText(FromSystemText(row.value));
  field->setToolTip(FromSystemText(row.hint));
  field->setVisible(row.visible);
}

void SetRowVisible(QFormLayout* form, QWidget* field, bool visible) {
  if (QWidget* label = form->labelForField(field)) label->setVisible(visible);
  field->setVisible(visible);
}

// Each row holds two caption and count pairs. With the vertical scroll bar off and a fixed height
// set by FillSummary, every row shows at once.
QTableWidget* SummaryTable(QWidget* parent, const char* name) {
  auto* table = new QTableWidget(0, 4, parent);
  table->setObjectName(QString::fromLatin1(name));
  table->horizontalHeader()->hide();
  table->verticalHeader()->hide();
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->setSelectionMode(QAbstractItemView::NoSelection);
  table->verticalHeader()->setDefaultSectionSize(20);
  table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  table->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
  return table;
}

// Each grid row must hold at least four cells.
void FillSummary(QTableWidget* table, const SummaryGrid& grid) {
  table->setRowCount(static_cast<int>(grid.cells.size()));
  const QBrush fixed = table->palette().button();
  for (int r = 0; r < table->rowCount(); ++r) {
    for (int c = 0; c < 4; ++c) {
      auto* item = new QTableWidgetItem(FromSystemText(grid.cells[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]));
      // Columns 0 and 2 are the headings of their counts.
      if (c % 2 == 0) item->setBackground(fixed);
      else item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      table->setItem(r, c, item);
    }
  }
  // The height fits the rows exactly: six rows of 20 pixels with a one-pixel frame give 122.
  const int height = table->rowCount() * table->verticalHeader()->defaultSectionSize() + 2 * table->frameWidth();
  table->setFixedHeight(std::max(height, 2 * table->frameWidth()));
}

QChartView* ChartView(QWidget* parent, const char* name) {
  auto* chart = new QChart;
  chart->legend()->setAlignment(Qt::AlignBottom);
  chart->setMargins(QMargins(2, 2, 2, 2));
  // The chart is created without a parent and handed to the view, which owns it from then on.
  auto* view = new QChartView(chart, parent);
  view->setObjectName(QString::fromLatin1(name));
  view->setRenderHint(QPainter::Antialiasing);
  view->setMinimumHeight(kChartHeight);
  return view;
}

// Drops minutes and seconds, so every bin in the same clock hour maps to one key: 14:37:20 becomes
// 14:00.
QDateTime HourOf(QVDateTime t) {
  return QDateTime(QDate(t.Year(), t.Month(), t.Day()), QTime(t.Hour(), 0));
}

}  // namespace

// Red is in the low byte, then green, then blue, so 0x000000FF is red and 0x00FF0000 is blue. A
// high byte of 0xFF marks a system colour, drawn with the palette's button face.
QColor MeterQColor(MeterColor value, const QPalette& palette) {
  const auto v = static_cast<std::uint32_t>(value);
  if ((v >> 24) == 0xFF) return palette.button().color();
  return QColor(static_cast<int>(v & 0xFF), static_cast<int>((v >> 8) & 0xFF), static_cast<int>((v >> 16) & 0xFF));
}

DataOverview::DataOverview(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("DataOverview"));
  auto* layout = new QVBoxLayout(this);
  form = new QFormLayout;
  // Both arrays must have one entry per identity label, six in all, in the same order.
  static const char* const kIdentity[] = {"Unit Type:", "Unit ID:", "Serial #:", "Location:", "Comments:", "Hose Setup:"};
  static const char* const kIdentityNames[] = {"LabelUnitType", "LabelOverviewUnitId", "LabelOverviewSerial",
                                               "LabelLocation", "LabelComments", "LabelHoseSetup"};
  for (std::size_t i = 0; i < identity.size(); ++i) {
    identity[i] = OverviewValue(this, QString::fromLatin1(kIdentityNames[i]));
    form->addRow(QString::fromLatin1(kIdentity[i]), identity[i]);
  }
  scheme = OverviewValue(this, QStringLiteral("LabelScheme"));
  form->addRow(QStringLiteral("Scheme:"), scheme);
  postedSpeed = OverviewValue(this, QStringLiteral("LabelPostedSpeed"));
  form->addRow(QStringLiteral("Posted Speed:"), postedSpeed);
  firstData = OverviewValue(this, QStringLiteral("LabelFirstData"));
  days = OverviewValue(this, QStringLiteral("LabelDays"));
  form->addRow(QStringLiteral("Data Start:"), firstData);
  form->addRow(QStringLiteral("Days:"), days);
  // Hoses are captioned A to D and lanes 1 to 4, while their object names count from 0.
  for (int i = 0; i < 4; ++i) {
    hoseCounts[static_cast<std::size_t>(i)] = OverviewValue(this, QStringLiteral("LabelHoseCount%1").arg(i));
    form->addRow(QStringLiteral("Hose %1 Counts:").arg(QChar('A' + i)), hoseCounts[static_cast<std::size_t>(i)]);
  }
  for (int i = 0; i < 4; ++i) {
    laneVehicles[static_cast<std::size_t>(i)] = OverviewValue(this, QStringLiteral("LabelLaneVehicles%1").arg(i));
    form->addRow(QStringLiteral("Lane %1 Vehicles:").arg(i + 1), laneVehicles[static_cast<std::size_t>(i)]);
  }
  totalVehicles = OverviewValue(this, QStringLiteral("LabelTotalVehicles"));
  form->addRow(QStringLiteral("Total Vehicles:"), totalVehicles);
  layout->addLayout(form);

  redundantNote = OverviewValue(this, QStringLiteral("LabelRedundantNote"));
  redundantNote->setText(QString::fromLatin1(kRedundantNote));
  redundantNote->setWordWrap(true);
  layout->addWidget(redundantNote);

  metersBox = new QGroupBox(QStringLiteral("Quality"), this);
  metersBox->setObjectName(QStringLiteral("GroupMeters"));
  auto* meters = new QFormLayout(metersBox);
  for (int m = 0; m < 3; ++m) {
    meterCaptions[static_cast<std::size_t>(m)] = new QLabel(QString::fromLatin1(MeterName(m)) + QStringLiteral(":"), metersBox);
    auto* box = OverviewValue(metersBox, QStringLiteral("LabelMeter%1").arg(m));
    // Autofill lets the Window colour set in ShowStudy paint the box's background.
    box->setAutoFillBackground(true);
    box->setAlignment(Qt::AlignCenter);
    box->setMinimumHeight(22);
    box->setFrameShape(QFrame::Panel);
    box->setFrameShadow(QFrame::Sunken);
    meterBoxes[static_cast<std::size_t>(m)] = box;
    meters->addRow(meterCaptions[static_cast<std::size_t>(m)], box);
  }
  layout->addWidget(metersBox);

  summaries = new QGroupBox(QStringLiteral("Summaries"), this);
  auto* sl = new QVBoxLayout(summaries);
  sl->addWidget(new QLabel(QStringLiteral("Class Summary"), summaries));
  classSummary = SummaryTable(summaries, "TableClassSummary");
  sl->addWidget(classSummary);
  sl->addWidget(new QLabel(QStringLiteral("Speed Summary"), summaries));
  speedSummary = SummaryTable(summaries, "TableSpeedSummary");
  sl->addWidget(speedSummary);
  layout->addWidget(summaries);

  charts = new QGroupBox(QStringLiteral("Charts"), this);
  auto* cl = new QVBoxLayout(charts);
  hourlyChart = ChartView(charts, "ChartHourlyVolume");
  speedChart = ChartView(charts, "ChartSpeeds");
  cl->addWidget(hourlyChart);
  cl->addWidget(speedChart);
  layout->addWidget(charts);

  dataSettings = new QPushButton(QStringLiteral("Data Settings"), this);
  dataSettings->setObjectName(QStringLiteral("ButtonDataSettings"));
  saveData = new QPushButton(QStringLiteral("Save Data"), this);
  saveData->setObjectName(QStringLiteral("ButtonSaveData"));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(dataSettings);
  buttons->addWidget(saveData);
  layout->addLayout(buttons);
  layout->addStretch();
  Clear();
}

int DataOverview::ShowStudy(const DeviceData& s, bool processed, const MeterSettings* meters) {
  // An empty raw memory returns before BuildOverview, leaving whatever the panel already showed.
  if (s.rawMemory.empty()) return 1;
  const OverviewView v = BuildOverview(s, meters);
  // Identity rows follow their own visibility whether or not the study is processed.
  for (std::size_t i = 0; i < identity.size(); ++i) SetRow(form, identity[i], v.identity[i]);
  const bool metric = s.settings.metric != 0;
  SetRowVisible(form, firstData, processed);
  SetRowVisible(form, days, processed);
  if (processed) {
    // Metric studies show the date day first and others month first, followed by hours and
    // minutes.
    firstData->setText(QString::fromStdString((metric ? s.firstDataTime.FormatDMY("/") : s.firstDataTime.FormatMDY("/")) +
                                              " " + s.firstDataTime.FormatHM(":")));
    // The day count is the number of derived chunks.
    days->setText(QString::number(s.derived.chunks.size()));
  }
  // A hose or lane row shows only when the view marks it visible and the study is processed.
  for (std::size_t i = 0; i < 4; ++i) {
    ViewRow hose = v.hoses[i];
    hose.visible = hose.visible && processed;
    SetRow(form, hoseCounts[i], hose);
    ViewRow lane = v.lanes[i];
    lane.visible = lane.visible && processed;
    SetRow(form, laneVehicles[i], lane);
  }
  ViewRow total = v.total;
  total.visible = total.visible && processed;
  SetRow(form, totalVehicles, total);

  // True only for a processed study that is not count-only; it gates the posted speed, summaries
  // and meters.
  const bool figures = processed && !v.countOnly;
  SetRowVisible(form, scheme, !v.countOnly);
  // The scheme text is set even when its row is hidden, as are both summaries below.
  scheme->setText(FromSystemText(s.schemeName.view()));
  SetRowVisible(form, postedSpeed, figures);
  postedSpeed->setText(QString::fromStdString(v.postedSpeed));
  redundantNote->setVisible(processed && v.redundantNote);
  summaries->setVisible(figures);
  FillSummary(classSummary, v.classSummary);
  FillSummary(speedSummary, v.speedSummary);

  metersBox->setVisible(figures && v.metersShown);
  for (std::size_t m = 0; m < 3; ++m) {
    const MeterDisplay& d = v.meters[m].display;
    meterCaptions[m]->setVisible(d.visible);
    meterBoxes[m]->setVisible(d.visible);
    meterBoxes[m]->setText(QString::fromStdString(d.text));
    QPalette palette = meterBoxes[m]->palette();
    // A negative level leaves the box's earlier palette in place. System colours resolve against
    // the panel's palette, not the box's.
    if (d.level >= 0) {
      palette.setColor(QPalette::Window, MeterQColor(d.color, this->palette()));
      palette.setColor(QPalette::WindowText, MeterQColor(d.fontColor, this->palette()));
      meterBoxes[m]->setPalette(palette);
    }
  }
  charts->setVisible(processed);
  if (processed) ShowCharts(s, v);
  return 0;
}

void DataOverview::ShowCharts(const DeviceData& s, const OverviewView& v) {
  // Vehicles per lane and hour of the whole study.
  QChart* hourly = hourlyChart->chart();
  // removeAllSeries deletes the old series, and the axes are removed and deleted by hand, so each
  // call starts from an empty chart.
  hourly->removeAllSeries();
  // Removed axes are the caller's to delete.
  for (QAbstractAxis* axis : hourly->axes()) {
    hourly->removeAxis(axis);
    delete axis;
  }
  hourly->setTitle(QStringLiteral("Vehicles per hour"));
  const int lanes = s.layout.LaneSlots();
  // Keys are hour starts in milliseconds, so the map keeps hours in time order. Bins of one hour
  // add up: quarter-hour bins from 14:00 to 14:45 all land on 14:00.
  std::map<qint64, std::array<double, 4>> hours;
  for (const BINNED_DATA& bin : s.derived.binnedData) {
    std::array<double, 4>& h = hours[HourOf(bin.binStart).toMSecsSinceEpoch()];
    // Each hour's array has room for four lanes, so LaneSlots must not exceed four.
    for (int n = 1; n <= lanes; ++n) h[static_cast<std::size_t>(n - 1)] += bin[bin_slot::LaneVehicles(n)];
  }
  // Starting at 1 keeps the count axis from a zero-height range when every hour is empty.
  double most = 1.0;
  auto* timeAxis = new QDateTimeAxis;
  // Days only: a study spans days, and the hours would not fit between the ticks.
  timeAxis->setFormat(s.settings.metric != 0 ? QStringLiteral("dd/MM") : QStringLiteral("MM/dd"));
  timeAxis->setTickCount(5);
  auto* countAxis = new QValueAxis;
  countAxis->setLabelFormat(QStringLiteral("%d"));
  hourly->addAxis(timeAxis, Qt::AlignBottom);
  hourly->addAxis(countAxis, Qt::AlignLeft);
  for (int n = 1; n <= lanes; ++n) {
    const LANE_DATA& lane = s.layout.lanes[static_cast<std::size_t>(n - 1)];
    // A disabled lane still adds to the hourly sums above but gets no line of its own.
    if (lane.enabled == 0) continue;
    auto* series = new QLineSeries;
    series->setName(FromSystemText(v.lanes[static_cast<std::size_t>(n - 1)].caption).chopped(10));
    for (const auto& [at, counts] : hours) {
      series->append(static_cast<qreal>(at), counts[static_cast<std::size_t>(n - 1)]);
      most = std::max(most, counts[static_cast<std::size_t>(n - 1)]);
    }
    hourly->addSeries(series);
    series->attachAxis(timeAxis);
    series->attachAxis(countAxis);
  }
  // With no bins, the time axis keeps its default range.
  if (!hours.empty()) timeAxis->setRange(QDateTime::fromMSecsSinceEpoch(hours.begin()->first),
                                         QDateTime::fromMSecsSinceEpoch(hours.rbegin()->first));
  // Adds ten percent headroom above the busiest hour before rounding: a peak of 200 gives 220,
  // which nice numbers may widen.
  countAxis->setRange(0, most * 1.1);
  countAxis->applyNiceNumbers();

  // The speed summary as bars.
  QChart* speeds = speedChart->chart();
  speeds->removeAllSeries();
  for (QAbstractAxis* axis : speeds->axes()) {
    speeds->removeAxis(axis);
    delete axis;
  }
  // The old bars are already gone, so a view switched to count-only keeps no stale speed chart
  // behind the hidden view.
  speedChart->setVisible(!v.countOnly);
  if (v.countOnly) return;
  speeds->setTitle(QStringLiteral("Speeds (%1)").arg(s.settings.metric != 0 ? QStringLiteral("KPH") : QStringLiteral("MPH")));
  speeds->legend()->hide();
  auto* set = new QBarSet(QStringLiteral("Vehicles"));
  QStringList categories;
  const std::size_t rows = v.speedSummary.cells.size();
  // Bars run down the left caption and count pair of every row, then down the right pair. A pair
  // with an empty caption is skipped.
  for (int half = 0; half < 2; ++half) {
    for (std::size_t r = 0; r < rows; ++r) {
      const auto& row = v.speedSummary.cells[r];
      const std::string& caption = row[static_cast<std::size_t>(2 * half)];
      if (caption.empty()) continue;
      QString label = FromSystemText(caption);
      // A caption such as 20-25 MPH becomes 20-25, and the next step keeps 20. A count text that
      // does not parse as a number gives a bar of 0.
      label.remove(QStringLiteral(" MPH")).remove(QStringLiteral(" KPH"));
      // The lower end of each bin only: whole ranges do not fit under a bar of a narrow panel.
      categories << label.section(QLatin1Char('-'), 0, 0);
      *set << QString::fromStdString(row[static_cast<std::size_t>(2 * half + 1)]).toDouble();
    }
  }
  auto* series = new QBarSeries;
  series->append(set);
  // Each bar fills nine tenths of its category's width.
  series->setBarWidth(0.9);
  speeds->addSeries(series);
  auto* binAxis = new QBarCategoryAxis;
  binAxis->append(categories);
  // Fifteen or more bins share the panel's width: a smaller type keeps each bin's label whole.
  QFont labelFont = binAxis->labelsFont();
  labelFont.setPointSizeF(labelFont.pointSizeF() * 0.7);
  binAxis->setLabelsFont(labelFont);
  auto* vehicleAxis = new QValueAxis;
  vehicleAxis->setLabelFormat(QStringLiteral("%d"));
  speeds->addAxis(binAxis, Qt::AlignBottom);
  speeds->addAxis(vehicleAxis, Qt::AlignLeft);
  series->attachAxis(binAxis);
  series->attachAxis(vehicleAxis);
  vehicleAxis->applyNiceNumbers();
}

// Empties the identity, scheme, posted speed, data start, days and total labels, and hides the
// note, meters, summaries and charts; the hose and lane labels keep their text.
void DataOverview::Clear() {
  for (QLabel* l : identity) l->clear();
  for (QLabel* l : {scheme, postedSpeed, firstData, days, totalVehicles}) l->clear();
  redundantNote->hide();
  metersBox->hide();
  summaries->hide();
  charts->hide();
}

}  // namespace owb
