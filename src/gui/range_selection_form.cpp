/*
 * Builds the modal range-selection dialog on top of a RangeSelectionDialog model. Every control
 * handler writes its value into a model field, and Refresh then copies the whole model and its
 * OptionsView back into every control, including which panels, rows and labels are visible or
 * enabled. The refreshing_ flag is set throughout Refresh and RebuildGrid so that the signals
 * those writes raise are ignored rather than fed back into the model. The kinds tree mirrors the
 * model's grid rows one item per row and is rebuilt whenever the export type changes. outcome()
 * tells Cancel, Continue and the custom-report button apart after exec returns.
 */
#include "gui/range_selection_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/qv_date_time.h"
#include "exports/export_types.h"
#include "exports/selection_lists.h"
#include "exports/selection_range.h"
#include "exports/selection_texts.h"
#include "gui/qt_text.h"
#include "platform/system_clock.h"

namespace owb {
namespace {

namespace text = selection_text;

QString Shown(std::string_view s) { return FromSystemText(s); }

QLabel* Label(std::string_view s, QWidget* parent) { return new QLabel(Shown(s), parent); }

// Each entry's code is kept as item data, but the option handlers store the selected index, not
// the code; only the export type combo is matched by its data.
QComboBox* ListBox(std::span<const ListEntry> list, QWidget* parent, const char* name) {
  auto* box = new QComboBox(parent);
  box->setObjectName(QString::fromLatin1(name));
  for (const ListEntry& e : list) box->addItem(Shown(e.text), e.code);
  return box;
}

QLineEdit* Field(QWidget* parent, const char* name) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QString::fromLatin1(name));
  return edit;
}

QCheckBox* Box(std::string_view caption, QWidget* parent, const char* name) {
  auto* box = new QCheckBox(Shown(caption), parent);
  box->setObjectName(QString::fromLatin1(name));
  return box;
}

// Sets the index only when it differs, so an unchanged combo raises no currentIndexChanged.
void SetIndex(QComboBox* box, int index) {
  if (box->currentIndex() != index) box->setCurrentIndex(index);
}

// A field shows the model's text; it is only replaced when it differs, so the cursor of a
// field being typed in stays where it is.
void SetField(QLineEdit* edit, const std::string& value) {
  const QString shown = FromSystemText(value);
  // Matching either text counts as unchanged. In a masked date or time field, displayText keeps
  // the mask blanks, e.g. "12/  /24", while text() drops them, and Typed stores the displayText
  // form.
  if (edit->displayText() != shown && edit->text() != shown) edit->setText(shown);
}

void SetBox(QCheckBox* box, bool checked) {
  if (box->isChecked() != checked) box->setChecked(checked);
}

// Reads displayText, so masked fields reach the model with their blanks in place, in Windows-1252.
std::string Typed(const QLineEdit* edit) { return ToSystemText(edit->displayText()); }

}  // namespace

// Widgets are built before any signal is connected, so filling the combos and the grid here writes
// nothing into the model. Refresh runs last to load every control from the model and apply the
// view's visibility.
TRangeSelectionForm::TRangeSelectionForm(RangeSelectionDialog& model, EditFormatFn editFormat,
                                         QWidget* parent)
    : QDialog(parent), model_(model), editFormat_(std::move(editFormat)) {
  setObjectName(QStringLiteral("TRangeSelectionForm"));
  setWindowTitle(Shown(text::kCaption));

  auto* left = new QVBoxLayout;
  left->addWidget(MakePeriodBox());
  left->addStretch(1);

  auto* right = new QVBoxLayout;
  csvBox = MakeCsvBox();
  reportBox = MakeReportBox();
  prnBox = MakePrnBox();
  geocountsBox = MakeGeocountsBox();
  tmgBox = MakeTmgBox();
  fhwaBox = MakeFhwaBox();
  // All six option panels sit in the right column; Refresh shows only those the model's view asks
  // for.
  for (QWidget* w : {static_cast<QWidget*>(csvBox), static_cast<QWidget*>(reportBox),
                     static_cast<QWidget*>(prnBox), static_cast<QWidget*>(geocountsBox),
                     static_cast<QWidget*>(tmgBox), static_cast<QWidget*>(fhwaBox)}) {
    right->addWidget(w);
  }
  right->addStretch(1);

  auto* columns = new QHBoxLayout;
  columns->addLayout(left);
  columns->addWidget(MakeGridBox(), 1);
  columns->addLayout(right);

  continueButton = new QPushButton(Shown(text::kContinue), this);
  continueButton->setObjectName(QStringLiteral("ButtonContinue"));
  continueButton->setDefault(true);
  customReportButton = new QPushButton(Shown(text::kCustomReport), this);
  customReportButton->setObjectName(QStringLiteral("ButtonCustomReport"));
  cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
  cancelButton->setObjectName(QStringLiteral("ButtonCancel"));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(customReportButton);
  buttons->addWidget(continueButton);
  buttons->addWidget(cancelButton);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(columns, 1);
  layout->addLayout(buttons);

  // The custom-report button exists in every mode but is shown only in Report mode.
  customReportButton->setVisible(model_.mode() == SelectionMode::Report);
  RebuildGrid();
  Connect();
  ConnectOptions();
  Refresh();
}

QWidget* TRangeSelectionForm::MakePeriodBox() {
  auto* box = new QGroupBox(QStringLiteral("Date/Time Range"), this);
  auto* grid = new QGridLayout(box);
  int row = 0;

  interval = ListBox(IntervalList(), box, "ComboInterval");
  grid->addWidget(new QLabel(QStringLiteral("Interval:"), box), row, 0);
  grid->addWidget(interval, row++, 1, 1, 2);

  byDays = new QRadioButton(Shown(text::kByDays), box);
  byDays->setObjectName(QStringLiteral("RadioByDays"));
  grid->addWidget(byDays, row++, 0, 1, 3);
  startDay = new QComboBox(box);
  startDay->setObjectName(QStringLiteral("ComboStartDay"));
  // The combo's index is model_.dayIndex, so the order of DayTexts must match the model's day
  // indexes.
  for (const std::string& day : model_.DayTexts()) startDay->addItem(FromSystemText(day));
  grid->addWidget(new QLabel(QStringLiteral("Start Date:"), box), row, 0);
  grid->addWidget(startDay, row++, 1, 1, 2);
  numberOfDays = Field(box, "EditNumberOfDays");
  numberOfDays->setMaximumWidth(60);
  grid->addWidget(new QLabel(QStringLiteral("# of Days:"), box), row, 0);
  grid->addWidget(numberOfDays, row++, 1);
  byDaysNote = Label(kByDaysNote, box);
  byDaysNote->setObjectName(QStringLiteral("LabelByDaysNote"));
  grid->addWidget(byDaysNote, row++, 0, 1, 3);

  specificTimes = new QRadioButton(Shown(text::kSpecificTimes), box);
  specificTimes->setObjectName(QStringLiteral("RadioSpecificTimes"));
  grid->addWidget(specificTimes, row++, 0, 1, 3);
  // Masked as "  /  /  " and "  :  ": blanks are read as zeros.
  auto dateField = [box](const char* name) {
    QLineEdit* e = Field(box, name);
    e->setInputMask(QStringLiteral("00/00/00; "));
    e->setMinimumWidth(80);
    return e;
  };
  auto timeField = [box](const char* name) {
    QLineEdit* e = Field(box, name);
    e->setInputMask(QStringLiteral("00:00; "));
    e->setMinimumWidth(55);
    return e;
  };
  startDate = dateField("EditStartDate");
  startTime = timeField("EditStartTime");
  stopDate = dateField("EditStopDate");
  stopTime = timeField("EditStopTime");
  grid->addWidget(new QLabel(QStringLiteral("Start:"), box), row, 0);
  grid->addWidget(startDate, row, 1);
  grid->addWidget(startTime, row++, 2);
  grid->addWidget(new QLabel(QStringLiteral("Stop:"), box), row, 0);
  grid->addWidget(stopDate, row, 1);
  grid->addWidget(stopTime, row++, 2);

  // The data start and stop labels are filled once here; Refresh never updates them.
  dataStart = new QLabel(FromSystemText(model_.DataStartText()), box);
  dataStart->setObjectName(QStringLiteral("LabelDataStart"));
  dataStop = new QLabel(FromSystemText(model_.DataStopText()), box);
  dataStop->setObjectName(QStringLiteral("LabelDataStop"));
  grid->addWidget(new QLabel(QStringLiteral("Data Start:"), box), row, 0);
  grid->addWidget(dataStart, row++, 1, 1, 2);
  grid->addWidget(new QLabel(QStringLiteral("Data Stop:"), box), row, 0);
  grid->addWidget(dataStop, row++, 1, 1, 2);

  exportType = new QComboBox(box);
  exportType->setObjectName(QStringLiteral("ComboExportType"));
  for (const ExportTypeInfo& t : OfferedExportTypes()) exportType->addItem(Shown(t.name), t.type);
  auto* typeLabel = new QLabel(QStringLiteral("Export Type:"), box);
  grid->addWidget(typeLabel, row, 0);
  grid->addWidget(exportType, row++, 1, 1, 2);
  // The export type row is hidden outside Export mode, but Refresh still keeps its selection in
  // step with the model.
  const bool exporting = model_.mode() == SelectionMode::Export;
  typeLabel->setVisible(exporting);
  exportType->setVisible(exporting);
  return box;
}

// A single-column tree whose items are created by RebuildGrid from the model's grid rows.
QWidget* TRangeSelectionForm::MakeGridBox() {
  grid = new QTreeWidget(this);
  grid->setObjectName(QStringLiteral("GridKinds"));
  grid->setColumnCount(1);
  grid->setRootIsDecorated(false);
  grid->setMinimumWidth(210);
  grid->setMinimumHeight(400);
  return grid;
}

QGroupBox* TRangeSelectionForm::MakeCsvBox() {
  auto* box = new QGroupBox(QStringLiteral("CSV Options"), this);
  box->setObjectName(QStringLiteral("PanelCsv"));
  auto* layout = new QGridLayout(box);
  csv85th = Box(text::kInclude85th, box, "CheckCsv85th");
  csvMeanSpeed = Box(text::kIncludeMeanSpeed, box, "CheckCsvMeanSpeed");
  // The label is kept as a member so Refresh can hide it together with the timestamp list.
  timestampLabel = new QLabel(QStringLiteral("Time Stamp Format:"), box);
  timestampFormat = ListBox(TimestampFormatList(), box, "ComboTimestampFormat");
  layout->addWidget(csv85th, 0, 0, 1, 2);
  layout->addWidget(csvMeanSpeed, 1, 0, 1, 2);
  layout->addWidget(timestampLabel, 2, 0);
  layout->addWidget(timestampFormat, 2, 1);
  return box;
}

QGroupBox* TRangeSelectionForm::MakeReportBox() {
  auto* box = new QGroupBox(Shown(text::kReportOptions), this);
  box->setObjectName(QStringLiteral("PanelReportOptions"));
  auto* layout = new QVBoxLayout(box);
  showComments = Box(text::kShowComments, box, "CheckShowComments");
  hideFilePath = Box(text::kHideFilePath, box, "CheckHideFilePath");
  show85th = Box(text::kShow85th, box, "CheckShow85th");
  showMeanSpeed = Box(text::kShowMeanSpeed, box, "CheckShowMeanSpeed");
  for (QWidget* w : {showComments, hideFilePath, show85th, showMeanSpeed}) layout->addWidget(w);

  // The weekly options share one container so Refresh can hide them all with view.weeklyOptions.
  weeklyOptions = new QWidget(box);
  auto* weekly = new QGridLayout(weeklyOptions);
  weekly->setContentsMargins(0, 4, 0, 0);
  showAadt = Box(text::kShowAadt, weeklyOptions, "CheckShowAadt");
  aadtFactor = Field(weeklyOptions, "EditAadtFactor");
  aadtFactor->setMaximumWidth(70);
  onlyDaysWithData = Box(text::kOnlyDaysWithData, weeklyOptions, "CheckOnlyDaysWithData");
  weekStart = ListBox(WeekStartList(), weeklyOptions, "ComboWeekStart");
  adtCalculation = ListBox(AdtCalculationList(), weeklyOptions, "ComboAdtCalculation");
  weekly->addWidget(showAadt, 0, 0, 1, 2);
  weekly->addWidget(Label(text::kAadtFactor, weeklyOptions), 1, 0);
  weekly->addWidget(aadtFactor, 1, 1, Qt::AlignLeft);
  weekly->addWidget(onlyDaysWithData, 2, 0, 1, 2);
  weekly->addWidget(Label(text::kWeekStart, weeklyOptions), 3, 0);
  weekly->addWidget(weekStart, 3, 1);
  weekly->addWidget(new QLabel(QStringLiteral("ADT Calculation:"), weeklyOptions), 4, 0);
  weekly->addWidget(adtCalculation, 4, 1);
  layout->addWidget(weeklyOptions);
  return box;
}

QGroupBox* TRangeSelectionForm::MakePrnBox() {
  auto* box = new QGroupBox(QStringLiteral("PRN Options"), this);
  box->setObjectName(QStringLiteral("PanelPrn"));
  auto* layout = new QVBoxLayout(box);
  auto* fields = new QFormLayout;
  // The station label's text and the field's maximum length are set by Refresh from the view,
  // because this one field edits either of two model values.
  stationLabel = Label(text::kStationNumber, box);
  station = Field(box, "EditStation");
  fields->addRow(stationLabel, station);
  idNumber = Field(box, "EditIdNumber");
  fields->addRow(Label(text::kIdNumber, box), idNumber);
  layout->addLayout(fields);

  cityCountyLocation = new QWidget(box);
  auto* ccl = new QFormLayout(cityCountyLocation);
  ccl->setContentsMargins(0, 0, 0, 0);
  city = Field(cityCountyLocation, "EditCity");
  county = Field(cityCountyLocation, "EditCounty");
  locationData = Field(cityCountyLocation, "EditLocationData");
  ccl->addRow(Label(text::kCity, cityCountyLocation), city);
  ccl->addRow(Label(text::kCounty, cityCountyLocation), county);
  ccl->addRow(Label(text::kLocationData, cityCountyLocation), locationData);
  layout->addWidget(cityCountyLocation);

  primaryDirectionRow = new QWidget(box);
  auto* hdot = new QFormLayout(primaryDirectionRow);
  hdot->setContentsMargins(0, 0, 0, 0);
  primaryDirection = new QComboBox(primaryDirectionRow);
  primaryDirection->setObjectName(QStringLiteral("ComboPrimaryDirection"));
  for (const std::string& name : model_.HdotDirections()) primaryDirection->addItem(FromSystemText(name));
  hdot->addRow(Label(text::kPrimaryDirection, primaryDirectionRow), primaryDirection);
  layout->addWidget(primaryDirectionRow);

  auto* indot = new QFormLayout;
  for (std::size_t k = 0; k < indotDirections.size(); ++k) {
    // A lane with no name in the model gets an empty name, so its label shows only ":".
    const std::string name = k < model_.laneNames().size() ? model_.laneNames()[k] : std::string();
    indotLabels[k] = new QLabel(FromSystemText(name) + QStringLiteral(":"), box);
    indotDirections[k] = ListBox(IndotDirectionList(), box, k == 0 ? "ComboIndot1" : "ComboIndot2");
    indot->addRow(indotLabels[k], indotDirections[k]);
  }
  layout->addLayout(indot);

  odotFields = new QWidget(box);
  auto* odot = new QGridLayout(odotFields);
  odot->setContentsMargins(0, 0, 0, 0);
  odotDirections[0] = ListBox(OdotDirection1List(), odotFields, "ComboOdotDirection1");
  odotDirections[1] = ListBox(OdotDirection2List(), odotFields, "ComboOdotDirection2");
  odotLanes[0] = ListBox(DigitList(), odotFields, "ComboOdotLanes1");
  odotLanes[1] = ListBox(DigitList(), odotFields, "ComboOdotLanes2");
  // The second-direction label and the lanes label are kept as members so Refresh can hide the
  // whole second ODOT row.
  odotDirection2Label = Label(text::kDirection2, odotFields);
  odotLanes2Label = Label(text::kNumberOfLanes, odotFields);
  odot->addWidget(Label(text::kDirection1, odotFields), 0, 0);
  odot->addWidget(odotDirections[0], 0, 1);
  odot->addWidget(Label(text::kNumberOfLanes, odotFields), 0, 2);
  odot->addWidget(odotLanes[0], 0, 3);
  odot->addWidget(odotDirection2Label, 1, 0);
  odot->addWidget(odotDirections[1], 1, 1);
  odot->addWidget(odotLanes2Label, 1, 2);
  odot->addWidget(odotLanes[1], 1, 3);
  laneConfiguration = ListBox(LaneConfigurationList(), odotFields, "ComboLaneConfiguration");
  odot->addWidget(Label(text::kLaneConfiguration, odotFields), 2, 0, 1, 4);
  odot->addWidget(laneConfiguration, 3, 0, 1, 4);
  layout->addWidget(odotFields);

  splitByDay = Box(text::kSplitByDay, box, "CheckSplitByDay");
  autoGenerateFilenames = Box(text::kAutoGenerateFilenames, box, "CheckAutoGenerateFilenames");
  layout->addWidget(splitByDay);
  layout->addWidget(autoGenerateFilenames);

  filenameOptions = new QWidget(box);
  auto* names = new QGridLayout(filenameOptions);
  // The filename options are indented 16 pixels under the auto-generate check box.
  names->setContentsMargins(16, 0, 0, 0);
  filenameFormat = new QComboBox(filenameOptions);
  filenameFormat->setObjectName(QStringLiteral("ComboFilenameFormat"));
  for (std::string_view name : PredefinedFilenameFormatNames()) filenameFormat->addItem(Shown(name));
  customTextLabel = Label(text::kCustomText, filenameOptions);
  customText = Field(filenameOptions, "EditCustomText");
  editCustomFormat = new QPushButton(Shown(text::kEditCustomFormat), filenameOptions);
  editCustomFormat->setObjectName(QStringLiteral("ButtonEditCustomFormat"));
  names->addWidget(Label(text::kFilenameFormat, filenameOptions), 0, 0);
  names->addWidget(filenameFormat, 0, 1);
  names->addWidget(customTextLabel, 1, 0);
  names->addWidget(customText, 1, 1);
  names->addWidget(editCustomFormat, 2, 1, Qt::AlignLeft);
  layout->addWidget(filenameOptions);
  return box;
}

QGroupBox* TRangeSelectionForm::MakeGeocountsBox() {
  auto* box = new QGroupBox(QStringLiteral("Geocounts Options"), this);
  box->setObjectName(QStringLiteral("PanelGeocounts"));
  auto* layout = new QGridLayout(box);
  geocountsAuto = Box(text::kAutoGenerateFilename, box, "CheckGeocountsAuto");
  geocountsStation = Field(box, "EditGeocountsStation");
  geocountsStation->setMinimumWidth(220);
  copyFromLocation = new QPushButton(Shown(text::kCopyFromLocation), box);
  copyFromLocation->setObjectName(QStringLiteral("ButtonCopyFromLocation"));
  // Filled by Refresh from the model's GeocountsFileNameShown, not from the station field
  // directly.
  geocountsFileName = new QLabel(box);
  geocountsFileName->setObjectName(QStringLiteral("LabelGeocountsFileName"));
  layout->addWidget(geocountsAuto, 0, 0, 1, 3);
  layout->addWidget(Label(text::kStationId, box), 1, 0);
  layout->addWidget(geocountsStation, 1, 1);
  layout->addWidget(copyFromLocation, 1, 2);
  layout->addWidget(Label(text::kFilenameWillBe, box), 2, 0);
  layout->addWidget(geocountsFileName, 2, 1, 1, 2);
  return box;
}

QGroupBox* TRangeSelectionForm::MakeTmgBox() {
  auto* box = new QGroupBox(QStringLiteral("TMG Options"), this);
  box->setObjectName(QStringLiteral("PanelTmg"));
  auto* layout = new QGridLayout(box);
  int row = 0;
  tmgStation = Field(box, "EditTmgStation");
  layout->addWidget(Label(text::kStationId, box), row, 0);
  layout->addWidget(tmgStation, row++, 1, 1, 4);
  stateFips = ListBox(StateFipsList(), box, "ComboStateFips");
  layout->addWidget(Label(text::kStateFips, box), row, 0);
  layout->addWidget(stateFips, row++, 1, 1, 4);
  functionalClassLabel = Label(text::kFunctionalClass, box);
  functionalClass = ListBox(FunctionalClassList(), box, "ComboFunctionalClass");
  layout->addWidget(functionalClassLabel, row, 0);
  layout->addWidget(functionalClass, row++, 1, 1, 4);
  restrictionsLabel = Label(text::kRestrictions, box);
  restrictions = ListBox(RestrictionList(), box, "ComboRestrictions");
  layout->addWidget(restrictionsLabel, row, 0);
  layout->addWidget(restrictions, row++, 1, 1, 4);
  // There is one name per TMG direction row; the loop below indexes these arrays by the same k.
  static const char* const kDirectionNames[] = {"ComboTmgDirection1", "ComboTmgDirection2",
                                                "ComboTmgDirection3", "ComboTmgDirection4"};
  static const char* const kLaneNames[] = {"ComboTmgLane1", "ComboTmgLane2", "ComboTmgLane3",
                                           "ComboTmgLane4"};
  for (std::size_t k = 0; k < tmgDirections.size(); ++k) {
    const std::string name = k < model_.laneNames().size() ? model_.laneNames()[k] : std::string();
    // The label joins the lane's name, a space and the direction-of-travel text; a missing lane
    // name leaves only the leading space.
    tmgDirectionLabels[k] =
        new QLabel(FromSystemText(name) + QStringLiteral(" ") + Shown(text::kDirectionOfTravel), box);
    tmgDirections[k] = ListBox(TmgDirectionList(), box, kDirectionNames[k]);
    tmgLaneLabels[k] = Label(text::kLaneOfTravel, box);
    tmgLanes[k] = ListBox(DigitList(), box, kLaneNames[k]);
    layout->addWidget(tmgDirectionLabels[k], row, 0);
    layout->addWidget(tmgDirections[k], row, 1, 1, 2);
    layout->addWidget(tmgLaneLabels[k], row, 3);
    layout->addWidget(tmgLanes[k], row++, 4);
  }
  return box;
}

// The panel holds only fixed, word-wrapped text; Refresh shows it when view.fhwaPanel is set.
QGroupBox* TRangeSelectionForm::MakeFhwaBox() {
  auto* box = new QGroupBox(Shown(text::kFhwaRequiredTitle), this);
  box->setObjectName(QStringLiteral("PanelFhwaRequired"));
  auto* layout = new QVBoxLayout(box);
  for (std::string_view line : {text::kFhwaRequired, text::kFhwaChangeScheme}) {
    QLabel* label = Label(line, box);
    label->setWordWrap(true);
    layout->addWidget(label);
  }
  box->setMaximumWidth(380);
  return box;
}

// Every handler returns early while refreshing_ is set, so the control changes Refresh makes are
// not written back into the model.
void TRangeSelectionForm::Connect() {
  connect(interval, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (refreshing_) return;
    model_.SetIntervalIndex(index);
    Refresh();
  });
  // Wraps a model write with the refreshing_ guard and a following Refresh, for the period
  // controls whose changes can alter other fields.
  auto period = [this](auto&& change) {
    return [this, change] {
      if (refreshing_) return;
      change();
      Refresh();
    };
  };
  connect(byDays, &QRadioButton::toggled, this, period([this] { model_.byDays = byDays->isChecked(); }));
  connect(startDay, &QComboBox::currentIndexChanged, this,
          period([this] { model_.dayIndex = startDay->currentIndex(); }));
  connect(numberOfDays, &QLineEdit::textEdited, this,
          period([this] { model_.numberOfDays = Typed(numberOfDays); }));
  connect(startDate, &QLineEdit::textEdited, this, period([this] { model_.startDate = Typed(startDate); }));
  connect(stopDate, &QLineEdit::textEdited, this, period([this] { model_.stopDate = Typed(stopDate); }));
  // Typing a time only stores the text; no Refresh runs until editing finishes, where
  // LeaveStartTime or LeaveStopTime rereads the date and time and calls the model.
  connect(startTime, &QLineEdit::textEdited, this, [this] {
    if (!refreshing_) model_.startTime = Typed(startTime);
  });
  connect(stopTime, &QLineEdit::textEdited, this, [this] {
    if (!refreshing_) model_.stopTime = Typed(stopTime);
  });
  connect(startTime, &QLineEdit::editingFinished, this, [this] { LeaveStartTime(); });
  connect(stopTime, &QLineEdit::editingFinished, this, [this] { LeaveStopTime(); });

  // An index of -1 comes from an emptied combo and is ignored. A new export type changes the
  // grid's rows, so the tree is rebuilt before Refresh.
  connect(exportType, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (refreshing_ || index < 0) return;
    model_.SetExportType(exportType->itemData(index).toInt());
    RebuildGrid();
    Refresh();
  });
  // Each item's UserRole data is its model row index, set by RebuildGrid, which maps the clicked
  // item back to the grid row.
  connect(grid, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int) {
    if (refreshing_) return;
    const QVariant row = item->data(0, Qt::UserRole);
    if (!row.isValid()) return;
    SetGridRowChecked(static_cast<std::size_t>(row.toULongLong()), item->checkState(0) == Qt::Checked);
  });

  // The model is asked again on click; when Continue is not allowed, the click does nothing and
  // the dialog stays open. customReport_ records which button accepted the dialog for outcome().
  connect(continueButton, &QPushButton::clicked, this, [this] {
    if (!model_.ContinueEnabled()) return;
    customReport_ = false;
    accept();
  });
  connect(customReportButton, &QPushButton::clicked, this, [this] {
    if (!model_.ContinueEnabled()) return;
    customReport_ = true;
    accept();
  });
  connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

// The three helpers connect a control so that each change stores into a field of model_, captured
// by reference, and then runs Refresh. Check boxes store a bool, combos store their index, and
// fields store their typed Windows-1252 text.
void TRangeSelectionForm::ConnectOptions() {
  // Each control writes its value into the model, which may change what else is shown.
  auto check = [this](QCheckBox* box, bool& target) {
    connect(box, &QCheckBox::toggled, this, [this, &target](bool on) {
      if (refreshing_) return;
      target = on;
      Refresh();
    });
  };
  auto list = [this](QComboBox* box, int& target) {
    connect(box, &QComboBox::currentIndexChanged, this, [this, &target](int index) {
      if (refreshing_) return;
      target = index;
      Refresh();
    });
  };
  auto field = [this](QLineEdit* edit, std::string& target) {
    connect(edit, &QLineEdit::textEdited, this, [this, edit, &target] {
      if (refreshing_) return;
      target = Typed(edit);
      Refresh();
    });
  };
  check(csv85th, model_.csv.column85thPercentile);
  check(csvMeanSpeed, model_.csv.columnMeanSpeed);
  list(timestampFormat, model_.csv.timestampIndex);

  ReportOptions& r = model_.report;
  check(showComments, r.showComments);
  check(hideFilePath, r.hideFilePath);
  check(show85th, r.column85thPercentile);
  check(showMeanSpeed, r.columnMeanSpeed);
  check(showAadt, r.showAadt);
  field(aadtFactor, r.aadtFactor);
  check(onlyDaysWithData, r.showOnlyDaysWithData);
  list(weekStart, r.weekStartIndex);
  list(adtCalculation, r.adtIndex);

  PrnOptions& p = model_.prn;
  connect(station, &QLineEdit::textEdited, this, [this] {
    if (refreshing_) return;
    (model_.View().odotFields ? model_.prn.odotStationId : model_.prn.stationNumber) = Typed(station);
    Refresh();
  });
  field(idNumber, p.idNumber);
  field(city, p.city);
  field(county, p.county);
  field(locationData, p.locationData);
  check(splitByDay, p.splitByDay);
  check(autoGenerateFilenames, p.autoGenerateFilenames);
  list(filenameFormat, p.filenameFormatIndex);
  field(customText, p.customText);
  connect(editCustomFormat, &QPushButton::clicked, this, [this] { EditCustomFormat(); });
  list(primaryDirection, p.primaryDirection);
  // The loop bound of 2 pairs the INDOT and ODOT control arrays with the model's two-entry
  // direction and lane fields.
  for (std::size_t k = 0; k < 2; ++k) {
    list(indotDirections[k], p.indotDirection[k]);
    list(odotDirections[k], p.odotDirection[k]);
    list(odotLanes[k], p.odotLanes[k]);
  }
  list(laneConfiguration, p.laneConfiguration);

  check(geocountsAuto, model_.geocounts.autoGenerateFilename);
  field(geocountsStation, model_.geocounts.stationId);
  // When the station field loses focus, the model gets its own leave call, and Refresh then shows
  // whatever value and file name it left. This handler has no refreshing_ guard.
  connect(geocountsStation, &QLineEdit::editingFinished, this, [this] {
    model_.LeaveGeocountsStation();
    Refresh();
  });
  connect(copyFromLocation, &QPushButton::clicked, this, [this] {
    model_.CopyGeocountsStationFromLocation();
    Refresh();
  });

  TmgOptions& t = model_.tmg;
  field(tmgStation, t.stationId);
  list(stateFips, t.stateFips);
  list(functionalClass, t.functionalClass);
  list(restrictions, t.restrictions);
  // There are four TMG direction and lane pairs, matching the four control rows built in
  // MakeTmgBox.
  for (std::size_t k = 0; k < 4; ++k) {
    list(tmgDirections[k], t.direction[k]);
    list(tmgLanes[k], t.lane[k]);
  }
}

// Saves and restores refreshing_ rather than clearing it, so a rebuild inside a guarded call stays
// guarded. This also stops the setCheckState calls below from reaching itemChanged.
void TRangeSelectionForm::RebuildGrid() {
  const bool was = refreshing_;
  refreshing_ = true;
  grid->clear();
  gridItems_.clear();
  grid->setHeaderLabels({Shown(model_.grid().Title())});
  QTreeWidgetItem* heading = nullptr;
  const std::vector<KindGridRow>& rows = model_.grid().rows();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const KindGridRow& row = rows[i];
    QTreeWidgetItem* item = nullptr;
    // A heading row becomes a bold top-level item, and other rows go under the last heading. A
    // first row that is not a heading is itself made top-level so later rows have a parent. For
    // example, rows [A heading, b, c, D heading, e] give A{b, c} and D{e}, and rows [x, y] give
    // x{y}.
    if (row.heading || heading == nullptr) {
      item = new QTreeWidgetItem(grid);
      heading = item;
      QFont bold = item->font(0);
      bold.setBold(true);
      item->setFont(0, bold);
    } else {
      item = new QTreeWidgetItem(heading);
    }
    item->setText(0, FromSystemText(row.text));
    item->setData(0, Qt::UserRole, QVariant::fromValue<qulonglong>(i));
    // Items are enabled but not selectable, and only rows with a check box can be checked by the
    // user.
    Qt::ItemFlags flags = Qt::ItemIsEnabled;
    if (row.hasCheckBox) flags |= Qt::ItemIsUserCheckable;
    item->setFlags(flags);
    if (row.hasCheckBox) item->setCheckState(0, row.checked ? Qt::Checked : Qt::Unchecked);
    // gridItems_[i] is the item for model row i, which Refresh relies on when copying check states
    // back.
    gridItems_.push_back(item);
  }
  grid->setIndentation(18);
  grid->expandAll();
  refreshing_ = was;
}

// Returns null for a row past the end of the tree.
QTreeWidgetItem* TRangeSelectionForm::GridItem(std::size_t row) const {
  return row < gridItems_.size() ? gridItems_[row] : nullptr;
}

void TRangeSelectionForm::SetGridRowChecked(std::size_t row, bool checked) {
  // The model may check or clear other rows as a result, so Refresh copies every row's state back.
  model_.grid().SetChecked(row, checked);
  Refresh();
}

void TRangeSelectionForm::LeaveStartTime() {
  // Both the date and the time are reread from the fields so the model holds the pair as shown
  // before its leave check runs.
  model_.startDate = Typed(startDate);
  model_.startTime = Typed(startTime);
  model_.LeaveStartTime();
  Refresh();
}

void TRangeSelectionForm::LeaveStopTime() {
  model_.stopDate = Typed(stopDate);
  model_.stopTime = Typed(stopTime);
  model_.LeaveStopTime();
  Refresh();
}

void TRangeSelectionForm::EditCustomFormat() {
  // Without an editor callback the button does nothing.
  if (!editFormat_) return;
  QVDateTime today;
  // A clock set on the form replaces the wall clock as the "today" the format editor shows.
  today.SetNow(clock != nullptr ? *clock : DefaultWallClock());
  FilenameFormatDialog editor = model_.CustomFormatEditor(today);
  // The edited format is stored only when the callback returns true; Refresh runs either way.
  if (editFormat_(editor)) model_.SetCustomFormat(editor.format());
  Refresh();
}

DialogResult TRangeSelectionForm::outcome() const {
  // Any result other than Accepted counts as cancelled, including closing the window.
  if (QDialog::result() != QDialog::Accepted) return DialogResult::Cancelled;
  return customReport_ ? DialogResult::CustomReport : DialogResult::Confirmed;
}

void TRangeSelectionForm::Refresh() {
  // Saves the flag so a nested call from a guarded context leaves it set on return. While it is
  // set, each signal raised by the writes below is ignored.
  const bool was = refreshing_;
  refreshing_ = true;
  const RangeSelectionDialog& m = model_;
  // The view is computed once, before any control changes, and every visibility below follows it.
  const OptionsView v = m.View();

  // Period.
  SetIndex(interval, m.intervalIndex());
  // Both radio buttons are set directly each time; their toggled signals are ignored under the
  // guard.
  byDays->setChecked(m.byDays);
  specificTimes->setChecked(!m.byDays);
  SetIndex(startDay, m.dayIndex);
  SetField(numberOfDays, m.numberOfDays);
  SetField(startDate, m.startDate);
  SetField(startTime, m.startTime);
  SetField(stopDate, m.stopDate);
  SetField(stopTime, m.stopTime);
  for (QWidget* w : {static_cast<QWidget*>(startDay), static_cast<QWidget*>(numberOfDays),
                     static_cast<QWidget*>(byDaysNote)}) {
    w->setEnabled(m.byDays);
  }
  for (QLineEdit* e : {startDate, startTime, stopDate, stopTime}) e->setEnabled(!m.byDays);
  // The export type is matched by item data, not by position; when no item matches, the selection
  // stays as it was.
  for (int i = 0; i < exportType->count(); ++i) {
    if (exportType->itemData(i).toInt() == m.exportType()) SetIndex(exportType, i);
  }

  // Kinds: the model may have checked or cleared other rows (a heading, one kind at a time).
  const std::vector<KindGridRow>& rows = m.grid().rows();
  // Only rows present in both the model and the tree are synced; rows without a check box are
  // skipped.
  for (std::size_t i = 0; i < rows.size() && i < gridItems_.size(); ++i) {
    if (!rows[i].hasCheckBox) continue;
    const Qt::CheckState state = rows[i].checked ? Qt::Checked : Qt::Unchecked;
    if (gridItems_[i]->checkState(0) != state) gridItems_[i]->setCheckState(0, state);
  }

  // CSV.
  csvBox->setVisible(v.csvColumns);
  SetBox(csv85th, m.csv.column85thPercentile);
  SetBox(csvMeanSpeed, m.csv.columnMeanSpeed);
  timestampLabel->setVisible(v.timestampList);
  timestampFormat->setVisible(v.timestampList);
  SetIndex(timestampFormat, m.csv.timestampIndex);

  // Report options.
  reportBox->setVisible(v.reportOptions);
  weeklyOptions->setVisible(v.weeklyOptions);
  SetBox(showComments, m.report.showComments);
  SetBox(hideFilePath, m.report.hideFilePath);
  SetBox(show85th, m.report.column85thPercentile);
  SetBox(showMeanSpeed, m.report.columnMeanSpeed);
  SetBox(showAadt, m.report.showAadt);
  SetField(aadtFactor, m.report.aadtFactor);
  aadtFactor->setEnabled(v.aadtFactorEnabled);
  SetBox(onlyDaysWithData, m.report.showOnlyDaysWithData);
  SetIndex(weekStart, m.report.weekStartIndex);
  SetIndex(adtCalculation, m.report.adtIndex);

  // PRN.
  prnBox->setVisible(v.prnFields);
  // The station label, length limit and value are only updated while the PRN panel is shown.
  if (v.prnFields) {
    stationLabel->setText(Shown(v.stationLabel));
    station->setMaxLength(v.stationMaxLength);
    SetField(station, v.odotFields ? m.prn.odotStationId : m.prn.stationNumber);
  }
  SetField(idNumber, m.prn.idNumber);
  cityCountyLocation->setVisible(v.cityCountyLocation);
  SetField(city, m.prn.city);
  SetField(county, m.prn.county);
  SetField(locationData, m.prn.locationData);
  SetBox(splitByDay, m.prn.splitByDay);
  SetBox(autoGenerateFilenames, m.prn.autoGenerateFilenames);
  filenameOptions->setVisible(v.filenameOptions);
  SetIndex(filenameFormat, m.prn.filenameFormatIndex);
  customTextLabel->setVisible(v.customText);
  customText->setVisible(v.customText);
  SetField(customText, m.prn.customText);
  editCustomFormat->setVisible(v.editCustomFormat);
  primaryDirectionRow->setVisible(v.primaryDirection);
  SetIndex(primaryDirection, m.prn.primaryDirection);
  for (std::size_t k = 0; k < 2; ++k) {
    // For example, with indotLists equal to 1, only the first INDOT label and list are shown; both
    // lists still get their model index.
    const bool shown = static_cast<int>(k) < v.indotLists;
    indotLabels[k]->setVisible(shown);
    indotDirections[k]->setVisible(shown);
    SetIndex(indotDirections[k], m.prn.indotDirection[k]);
    SetIndex(odotDirections[k], m.prn.odotDirection[k]);
    SetIndex(odotLanes[k], m.prn.odotLanes[k]);
  }
  odotFields->setVisible(v.odotFields);
  for (QWidget* w : {static_cast<QWidget*>(odotDirection2Label), static_cast<QWidget*>(odotDirections[1]),
                     static_cast<QWidget*>(odotLanes2Label), static_cast<QWidget*>(odotLanes[1])}) {
    w->setVisible(v.odotSecondDirection);
  }
  SetIndex(laneConfiguration, m.prn.laneConfiguration);

  // Geocounts.
  geocountsBox->setVisible(v.geocounts);
  SetBox(geocountsAuto, m.geocounts.autoGenerateFilename);
  SetField(geocountsStation, m.geocounts.stationId);
  // The copy button follows the same flag as the station field, so neither can change the station
  // when the model disables it.
  geocountsStation->setEnabled(v.geocountsStationEnabled);
  copyFromLocation->setEnabled(v.geocountsStationEnabled);
  geocountsFileName->setText(FromSystemText(m.GeocountsFileNameShown()));

  // TMG.
  tmgBox->setVisible(v.tmg);
  SetField(tmgStation, m.tmg.stationId);
  SetIndex(stateFips, m.tmg.stateFips);
  functionalClassLabel->setVisible(v.tmgFunctionalClass);
  functionalClass->setVisible(v.tmgFunctionalClass);
  SetIndex(functionalClass, m.tmg.functionalClass);
  restrictionsLabel->setVisible(v.tmgRestrictions);
  restrictions->setVisible(v.tmgRestrictions);
  SetIndex(restrictions, m.tmg.restrictions);
  for (std::size_t k = 0; k < 4; ++k) {
    // Rows with k below view.tmgDirections are shown; for example, a value of 2 shows rows 0 and 1
    // and hides rows 2 and 3.
    const bool shown = static_cast<int>(k) < v.tmgDirections;
    for (QWidget* w : {static_cast<QWidget*>(tmgDirectionLabels[k]), static_cast<QWidget*>(tmgDirections[k]),
                       static_cast<QWidget*>(tmgLaneLabels[k]), static_cast<QWidget*>(tmgLanes[k])}) {
      w->setVisible(shown);
    }
    SetIndex(tmgDirections[k], m.tmg.direction[k]);
    SetIndex(tmgLanes[k], m.tmg.lane[k]);
  }
  fhwaBox->setVisible(v.fhwaPanel);

  // Continue and the custom-report button are enabled together from the same model check.
  const bool canContinue = m.ContinueEnabled();
  continueButton->setEnabled(canContinue);
  customReportButton->setEnabled(canContinue);
  refreshing_ = was;
}

// Runs the form modally and returns how it closed. Edits reach the form's model as they happen,
// and only the returned result tells Continue, custom report and cancel apart.
DialogResult ShowRangeSelection(QWidget* parent, RangeSelectionDialog& model,
                                TRangeSelectionForm::EditFormatFn editFormat) {
  TRangeSelectionForm form(model, std::move(editFormat), parent);
  form.exec();
  return form.outcome();
}

}  // namespace owb
