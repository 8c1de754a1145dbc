/*
 * Builds the additional-details panel and fills it from a study. The constructor takes the row
 * captions from BuildDetails over COUNTER_DATA() and gives each caption a value label. ShowDetails
 * rebuilds the rows from the study's totals, writes each row's value and hint into the matching
 * label, then sets the two processing boxes from the study's flags. No signal is connected to the
 * buttons here.
 */
#include "gui/details_panel.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/data_views.h"
#include "gui/qt_text.h"

namespace owb {

AdditionalDetails::AdditionalDetails(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("AdditionalDetails"));
  auto* layout = new QVBoxLayout(this);
  form = new QFormLayout;
  const std::vector<ViewRow> rows = BuildDetails(COUNTER_DATA());
  // There is one label per slot of values (twelve), and rows[i] is read for each one, so
  // BuildDetails must return at least as many rows as values has slots.
  for (std::size_t i = 0; i < values.size(); ++i) {
    values[i] = new QLabel(this);
    values[i]->setObjectName(QStringLiteral("LabelDetail%1").arg(i));
    form->addRow(FromSystemText(rows[i].caption), values[i]);
  }
  layout->addLayout(form);
  removeDwells = new QCheckBox(QStringLiteral("Remove Dwells"), this);
  removeDwells->setObjectName(QStringLiteral("CheckRemoveDwells"));
  highResolution = new QCheckBox(QStringLiteral("High Res Timestamp"), this);
  highResolution->setObjectName(QStringLiteral("CheckHighResolution"));
  layout->addWidget(removeDwells);
  layout->addWidget(highResolution);
  reprocess = new QPushButton(QStringLiteral("Re-Process Data"), this);
  reprocess->setObjectName(QStringLiteral("ButtonReprocess"));
  timestampList = new QPushButton(QStringLiteral("Timestamp List"), this);
  timestampList->setObjectName(QStringLiteral("ButtonDetailsTimestampList"));
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(timestampList);
  buttons->addStretch();
  buttons->addWidget(reprocess);
  layout->addLayout(buttons);
  layout->addStretch();
}

int AdditionalDetails::ShowDetails(const DeviceData* study) {
  if (study == nullptr) return 1;
  const std::vector<ViewRow> rows = BuildDetails(study->totals);
  // The loop stops at the shorter of the labels and the study's rows, so a shorter row list leaves
  // the remaining labels with their earlier text.
  for (std::size_t i = 0; i < values.size() && i < rows.size(); ++i) {
    values[i]->setText(QString::fromStdString(rows[i].value));
    values[i]->setToolTip(QString::fromStdString(rows[i].hint));
  }
  // Any non-zero flag checks the box.
  removeDwells->setChecked(study->removeDwells != 0);
  highResolution->setChecked(study->highResolution != 0);
  return 0;
}

}  // namespace owb
