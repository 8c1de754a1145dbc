#pragma once
// The timestamp list: every decoded hit of one day of the study, as its six tick bytes, its
// channel and its seconds, with paging by day.

#include <QAbstractTableModel>
#include <QWidget>

#include <cstddef>
#include <vector>

#include "study/device_data.h"

class QLabel;
class QPushButton;
class QTableView;

namespace owb {

// Hits as the list's three columns; a single text row when there are none.
class HitTableModel : public QAbstractTableModel {
 public:
  HitTableModel(QStringList headings, QObject* parent) : QAbstractTableModel(parent), headings_(std::move(headings)) {}
  void SetHits(std::vector<TIMESTAMP_DATA> hits);
  void SetMessage(const QString& message);
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  const std::vector<TIMESTAMP_DATA>& hits() const { return hits_; }

 private:
  QStringList headings_;
  std::vector<TIMESTAMP_DATA> hits_;
  QString message_;
};

class TimestampList : public QWidget {
 public:
  explicit TimestampList(QWidget* parent = nullptr);
  // Lists the study's first day.
  void ShowTimestampList(DeviceData* study);
  void ListSegment(std::size_t segment);
  void Clear();
  // The text of a cell, as shown.
  QString CellText(int row, int column) const;
  int RowCount() const;

  QLabel* day;
  QPushButton* previous;
  QPushButton* next;
  QTableView* table;

 private:
  DeviceData* study_ = nullptr;
  std::size_t segment_ = 0;
  HitTableModel* model_;
};

// The date of a segment as the study shows dates.
QString SegmentDate(const DeviceData& study, std::size_t segment);

}  // namespace owb
