/*
 * Shows one day's decoded hits in a three-column table and pages through the study's days.
 * TimestampList owns a HitTableModel; ListSegment runs the segment processing with hitsOnly set,
 * hands the study's decodedHits to the model, then sets the date label and which day buttons are
 * enabled. The model holds either hits or, when it has none, a single message row such as the wait
 * or no-data text. ShowTimestampList must set the study first; before that, and after Clear, any
 * page request falls back to the no-data message.
 */
#include "gui/timestamp_list.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "app/data_views.h"
#include "app/segment_view.h"

namespace owb {
namespace {

constexpr char kPleaseWait[] = "Processing, please wait...";
constexpr char kNoData[] = "No data to display.";

}  // namespace

// An empty list becomes the no-data message, so the table still shows one row instead of going
// blank.
void HitTableModel::SetHits(std::vector<TIMESTAMP_DATA> hits) {
  beginResetModel();
  hits_ = std::move(hits);
  message_ = hits_.empty() ? QString::fromLatin1(kNoData) : QString();
  endResetModel();
}

// Clearing the hits switches rowCount and data over to the single message row.
void HitTableModel::SetMessage(const QString& message) {
  beginResetModel();
  hits_.clear();
  message_ = message;
  endResetModel();
}

int HitTableModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid()) return 0;
  // With hits there is one row per hit; without, one row for a non-empty message and none for an
  // empty one. Example: three hits give 3, and no hits with the no-data text give 1.
  return hits_.empty() ? (message_.isEmpty() ? 0 : 1) : static_cast<int>(hits_.size());
}

int HitTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 3; }

QVariant HitTableModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid()) return {};
  // In message mode the text sits in column 0 and the other two columns stay blank.
  if (hits_.empty()) return index.column() == 0 ? QVariant(message_) : QVariant();
  const TIMESTAMP_DATA& hit = hits_[static_cast<std::size_t>(index.row())];
  switch (index.column()) {
    case 0:
      return QString::fromStdString(TickBytesText(hit.time));
    case 1:
      // The channel becomes a hose letter counted from 'A': channel 0 shows "A" and channel 2
      // shows "C".
      return QString(QChar('A' + hit.channel));
    default:
      return QString::fromStdString(SecondsText(hit.time.seconds));
  }
}

QVariant HitTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  // Sections outside the given headings get no text, so a short heading list never indexes past
  // its end.
  if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 || section >= headings_.size()) return {};
  return headings_[section];
}

QString SegmentDate(const DeviceData& study, std::size_t segment) {
  // A segment past the last chunk gives empty text; otherwise the chunk's start is formatted day
  // first when the metric setting is non-zero, else month first.
  if (segment >= study.derived.chunks.size()) return {};
  const QVDateTime start = study.derived.chunks[segment].start;
  return QString::fromStdString(study.settings.metric != 0 ? start.FormatDMY("/") : start.FormatMDY("/"));
}

TimestampList::TimestampList(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("TimestampList"));
  auto* layout = new QVBoxLayout(this);
  auto* bar = new QHBoxLayout;
  previous = new QPushButton(QStringLiteral("<< Previous Day"), this);
  previous->setObjectName(QStringLiteral("ButtonListPreviousDay"));
  next = new QPushButton(QStringLiteral("Next Day >>"), this);
  next->setObjectName(QStringLiteral("ButtonListNextDay"));
  day = new QLabel(this);
  day->setObjectName(QStringLiteral("LabelListDay"));
  bar->addWidget(previous);
  bar->addWidget(day, 1, Qt::AlignCenter);
  bar->addWidget(next);
  layout->addLayout(bar);
  model_ = new HitTableModel({QStringLiteral("Bytes"), QStringLiteral("Hose"), QStringLiteral("Time (secs)")}, this);
  table = new QTableView(this);
  table->setObjectName(QStringLiteral("TableTimestamps"));
  table->setModel(model_);
  table->verticalHeader()->setDefaultSectionSize(20);
  table->horizontalHeader()->setStretchLastSection(true);
  table->setColumnWidth(0, 160);
  table->setColumnWidth(1, 60);
  layout->addWidget(table);
  // segment_ is unsigned, so Previous checks for 0 before stepping back; Next needs no check
  // because ListSegment's range test handles a step past the last day.
  connect(previous, &QPushButton::clicked, this, [this] {
    if (segment_ > 0) ListSegment(segment_ - 1);
  });
  connect(next, &QPushButton::clicked, this, [this] { ListSegment(segment_ + 1); });
  // Starts with both buttons disabled and the no-data row until a study is shown.
  Clear();
}

void TimestampList::ShowTimestampList(DeviceData* study) {
  study_ = study;
  ListSegment(0);
}

void TimestampList::ListSegment(std::size_t segment) {
  // With no study or a segment out of range, segment_ and the date label are left as they were.
  if (study_ == nullptr || segment >= study_->derived.chunks.size()) {
    previous->setEnabled(false);
    next->setEnabled(false);
    model_->SetMessage(QString::fromLatin1(kNoData));
    return;
  }
  segment_ = segment;
  // The wait cursor and message go up before processing, which runs on this thread and holds it
  // until the hits are ready.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  model_->SetMessage(QString::fromLatin1(kPleaseWait));
  ProcessSegmentForView(*study_, segment, /*hitsOnly=*/true);
  // SetHits takes its vector by value, so the study's decodedHits are copied into the model.
  model_->SetHits(study_->derived.decodedHits);
  day->setText(SegmentDate(*study_, segment));
  previous->setEnabled(segment > 0);
  next->setEnabled(segment + 1 < study_->derived.chunks.size());
  QApplication::restoreOverrideCursor();
}

void TimestampList::Clear() {
  study_ = nullptr;
  model_->SetMessage(QString::fromLatin1(kNoData));
  day->clear();
  previous->setEnabled(false);
  next->setEnabled(false);
}

QString TimestampList::CellText(int row, int column) const {
  // Reads through the model's data, so it returns exactly what the table shows, the message row
  // included.
  return model_->data(model_->index(row, column), Qt::DisplayRole).toString();
}

int TimestampList::RowCount() const { return model_->rowCount(); }

}  // namespace owb
