#pragma once
// The additional details panel: processing figures of the study, the two processing flags and
// "Re-Process Data". The window runs the re-processing; the panel shows and reports.

#include <QWidget>

#include <array>

#include "study/device_data.h"

class QCheckBox;
class QFormLayout;
class QLabel;
class QPushButton;

namespace owb {

class AdditionalDetails : public QWidget {
 public:
  explicit AdditionalDetails(QWidget* parent = nullptr);
  // 1 without a study, else 0.
  int ShowDetails(const DeviceData* study);

  QFormLayout* form;
  std::array<QLabel*, 12> values{};
  QCheckBox* removeDwells;
  QCheckBox* highResolution;
  QPushButton* reprocess;
  QPushButton* timestampList;
};

}  // namespace owb
