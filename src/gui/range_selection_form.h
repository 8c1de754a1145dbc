#pragma once
// "Start/Stop Time": the dialog in which the user chooses what to print or export, for which
// period and at which interval. It shows a RangeSelectionDialog and hands every change back to
// it; the model decides every default, list and enabling rule, the form only lays them out.
//
//   RangeSelectionDialog model(study, range, setup, &fields);
//   TRangeSelectionForm form(model, editFormat, parent);
//   if (form.exec() == QDialog::Accepted) model.Confirm(range, &fields, form.customReport());

#include <QDialog>

#include <array>
#include <functional>
#include <vector>

#include "exports/range_selection_dialog.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace owb {

class WallClock;

class TRangeSelectionForm : public QDialog {
 public:
  // Opens the filename format dialog over the model it is given; true when the user kept the
  // format there.
  using EditFormatFn = std::function<bool(FilenameFormatDialog&)>;

  TRangeSelectionForm(RangeSelectionDialog& model, EditFormatFn editFormat,
                      QWidget* parent = nullptr);

  RangeSelectionDialog& model() { return model_; }
  // The date the filename format dialog's sample uses; null: the system clock.
  const WallClock* clock = nullptr;
  // Closed with "Custom Report" rather than "Continue".
  bool customReport() const { return customReport_; }
  DialogResult outcome() const;

  // What leaving a time field does: the minutes move to a whole interval.
  void LeaveStartTime();
  void LeaveStopTime();
  // Checks or clears a row of the kind grid as a click on its box does.
  void SetGridRowChecked(std::size_t row, bool checked);
  QTreeWidgetItem* GridItem(std::size_t row) const;

  // Period and interval.
  QComboBox* interval;
  QRadioButton* byDays;
  QRadioButton* specificTimes;
  QComboBox* startDay;
  QLineEdit* numberOfDays;
  QLabel* byDaysNote;
  QLineEdit* startDate;
  QLineEdit* startTime;
  QLineEdit* stopDate;
  QLineEdit* stopTime;
  QLabel* dataStart;
  QLabel* dataStop;

  // Export type and kinds.
  QComboBox* exportType;
  QTreeWidget* grid;

  // "CSV, Standard".
  QGroupBox* csvBox;
  QCheckBox* csv85th;
  QCheckBox* csvMeanSpeed;
  QLabel* timestampLabel;
  QComboBox* timestampFormat;

  // "Additional Report Options".
  QGroupBox* reportBox;
  QCheckBox* showComments;
  QCheckBox* hideFilePath;
  QCheckBox* show85th;
  QCheckBox* showMeanSpeed;
  QWidget* weeklyOptions;
  QCheckBox* showAadt;
  QLineEdit* aadtFactor;
  QCheckBox* onlyDaysWithData;
  QComboBox* weekStart;
  QComboBox* adtCalculation;

  // PRN types.
  QGroupBox* prnBox;
  QLabel* stationLabel;
  QLineEdit* station;
  QLineEdit* idNumber;
  QWidget* cityCountyLocation;
  QLineEdit* city;
  QLineEdit* county;
  QLineEdit* locationData;
  QCheckBox* splitByDay;
  QCheckBox* autoGenerateFilenames;
  QWidget* filenameOptions;
  QComboBox* filenameFormat;
  QLabel* customTextLabel;
  QLineEdit* customText;
  QPushButton* editCustomFormat;
  QWidget* primaryDirectionRow;
  QComboBox* primaryDirection;
  std::array<QLabel*, 2> indotLabels{};
  std::array<QComboBox*, 2> indotDirections{};
  QWidget* odotFields;
  std::array<QComboBox*, 2> odotDirections{};
  std::array<QComboBox*, 2> odotLanes{};
  QLabel* odotDirection2Label;
  QLabel* odotLanes2Label;
  QComboBox* laneConfiguration;

  // Geocounts.
  QGroupBox* geocountsBox;
  QCheckBox* geocountsAuto;
  QLineEdit* geocountsStation;
  QPushButton* copyFromLocation;
  QLabel* geocountsFileName;

  // TMG.
  QGroupBox* tmgBox;
  QLineEdit* tmgStation;
  QComboBox* stateFips;
  QLabel* functionalClassLabel;
  QComboBox* functionalClass;
  QLabel* restrictionsLabel;
  QComboBox* restrictions;
  std::array<QLabel*, 4> tmgDirectionLabels{};
  std::array<QComboBox*, 4> tmgDirections{};
  std::array<QLabel*, 4> tmgLaneLabels{};
  std::array<QComboBox*, 4> tmgLanes{};
  QGroupBox* fhwaBox;

  QPushButton* continueButton;
  QPushButton* customReportButton;
  QPushButton* cancelButton;

 private:
  QWidget* MakePeriodBox();
  QWidget* MakeGridBox();
  QGroupBox* MakeCsvBox();
  QGroupBox* MakeReportBox();
  QGroupBox* MakePrnBox();
  QGroupBox* MakeGeocountsBox();
  QGroupBox* MakeTmgBox();
  QGroupBox* MakeFhwaBox();
  void Connect();
  void ConnectOptions();

  // The grid's rows from the model (after a change of export type), and the states of every
  // control from the model (after any change).
  void RebuildGrid();
  void Refresh();
  void EditCustomFormat();

  RangeSelectionDialog& model_;
  EditFormatFn editFormat_;
  std::vector<QTreeWidgetItem*> gridItems_;
  bool refreshing_ = false;
  bool customReport_ = false;
};

// Shows the dialog until the user leaves it.
DialogResult ShowRangeSelection(QWidget* parent, RangeSelectionDialog& model,
                                TRangeSelectionForm::EditFormatFn editFormat);

}  // namespace owb
