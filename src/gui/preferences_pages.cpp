/*
 * Supplies the widgets behind the bin, reports/exports and quality-meter tabs, and the number and
 * colour conversions they share. BinGrid shows bins as table rows and writes edited rows back into
 * a caller's array. ReportsExportsPage fills combos and boxes from the report and export settings
 * and keeps the custom file name format in a member until Store. MeterPage edits its own copy of
 * the meter settings one meter at a time, holding the shown meter's colours in colors_ until
 * TakeMeter writes them back. Number and TakeNumber work as a pair, so a field left as shown
 * leaves its float untouched.
 */
#include "gui/preferences_pages.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDate>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>

#include "exports/export_types.h"
#include "exports/filename_format_dialog.h"
#include "exports/selection_lists.h"
#include "exports/selection_texts.h"
#include "gui/filename_format_form.h"
#include "gui/qt_text.h"
#include "settings/range_selection.h"

namespace owb {
namespace {

// Column indices of a BinGrid row, in header order.
enum BinColumn { kMinColumn, kMaxColumn, kRangeNameColumn, kNameColumn };

}  // namespace

// Six significant digits: 1.2345678 is shown as "1.23457".
QString Number(float value) { return QString::number(static_cast<double>(value), 'g', 6); }

void TakeNumber(const QString& text, float& value) {
  // The text as shown keeps the exact value; six digits do not always give it back.
  if (text == Number(value)) return;
  bool ok = false;
  const float typed = text.trimmed().toFloat(&ok);
  // Text that does not parse, or parses to an infinity or NaN, leaves value as it was.
  if (ok && std::isfinite(typed)) value = typed;
}

namespace {

QCheckBox* Check(QWidget* parent, std::string_view text, const char* name, bool checked) {
  auto* box = new QCheckBox(FromSystemText(text), parent);
  box->setObjectName(QString::fromLatin1(name));
  box->setChecked(checked);
  return box;
}

// A list of fixed entries with the entry of code selected (the first when none has it).
QComboBox* ListCombo(QWidget* parent, const char* name, std::span<const ListEntry> entries, std::int32_t code) {
  auto* combo = new QComboBox(parent);
  combo->setObjectName(QString::fromLatin1(name));
  int selected = 0;
  for (const ListEntry& e : entries) {
    // When several entries share the code, the last one is selected; with no match, index 0 stays
    // selected.
    if (e.code == code) selected = combo->count();
    combo->addItem(FromSystemText(e.text), e.code);
  }
  combo->setCurrentIndex(selected);
  return combo;
}

std::int32_t ComboCode(const QComboBox* combo, std::int32_t fallback) {
  // With no selection, the caller's fallback is returned, so Store keeps the stored value.
  return combo->currentIndex() < 0 ? fallback : combo->currentData().toInt();
}

}  // namespace

// Bins.

BinGrid::BinGrid(QWidget* parent) : QTableWidget(0, 4, parent) {
  setHorizontalHeaderLabels({QStringLiteral("Min"), QStringLiteral("Max"), QStringLiteral("Use Range As Name"),
                             QStringLiteral("Name")});
  horizontalHeader()->setSectionResizeMode(kRangeNameColumn, QHeaderView::ResizeToContents);
  horizontalHeader()->setStretchLastSection(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
}

void BinGrid::SetRow(int row, const BinInfo& bin) {
  setItem(row, kMinColumn, new QTableWidgetItem(Number(bin.min)));
  setItem(row, kMaxColumn, new QTableWidgetItem(Number(bin.max)));
  auto* range = new QTableWidgetItem;
  // Not editable as text; only the check box can be toggled.
  range->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
  range->setCheckState(bin.useRangeAsName ? Qt::Checked : Qt::Unchecked);
  setItem(row, kRangeNameColumn, range);
  setItem(row, kNameColumn, new QTableWidgetItem(FromSystemText(bin.name)));
}

void BinGrid::Show(const std::array<BinInfo, kMaxBins>& bins, int count) {
  // Emptying the table first drops every old row, so no item from the set shown before survives.
  setRowCount(0);
  setRowCount(count);
  for (int row = 0; row < count; ++row) SetRow(row, bins[static_cast<std::size_t>(row)]);
}

void BinGrid::SetCount(int count) {
  const int before = rowCount();
  setRowCount(count);
  // New rows start from a default BinInfo. Rows removed by shrinking are not cleared from the
  // caller's array, because Store only writes the rows still present.
  for (int row = before; row < count; ++row) SetRow(row, BinInfo{});
}

void BinGrid::Store(std::array<BinInfo, kMaxBins>& bins) const {
  // Every cell exists, because Show and SetCount fill each row through SetRow. Rows past kMaxBins
  // are ignored.
  for (int row = 0; row < rowCount() && row < kMaxBins; ++row) {
    BinInfo& bin = bins[static_cast<std::size_t>(row)];
    TakeNumber(item(row, kMinColumn)->text(), bin.min);
    TakeNumber(item(row, kMaxColumn)->text(), bin.max);
    bin.useRangeAsName = item(row, kRangeNameColumn)->checkState() == Qt::Checked ? 1 : 0;
    bin.name = ToSystemText(item(row, kNameColumn)->text());
  }
}

// Reports and exports.

ReportsExportsPage::ReportsExportsPage(const ReportSettings& reports, const ExportSettings& exports,
                                       QWidget* parent)
    : QWidget(parent), customFormat_(exports.customFormat), exportTypeShown_(exports.exportType) {
  namespace text = selection_text;
  auto* reportGroup = new QGroupBox(QStringLiteral("Reports"), this);
  // The stored interval is mapped through IntervalListIndex to a list entry, and that entry's code
  // is selected.
  reportInterval_ = ListCombo(reportGroup, "ComboReportInterval", IntervalList(), IntervalList()[static_cast<std::size_t>(IntervalListIndex(reports.interval))].code);
  weekStart_ = ListCombo(reportGroup, "ComboWeekStart", WeekStartList(), reports.weekStart);
  showComments_ = Check(reportGroup, text::kShowComments, "CheckShowComments", reports.showComments);
  hideFilePath_ = Check(reportGroup, text::kHideFilePath, "CheckHideFilePath", reports.hideFilePath);
  report85th_ = Check(reportGroup, text::kShow85th, "CheckReport85th", reports.column85thPercentile);
  reportMeanSpeed_ = Check(reportGroup, text::kShowMeanSpeed, "CheckReportMeanSpeed", reports.columnMeanSpeed);
  auto* reportForm = new QFormLayout(reportGroup);
  reportForm->addRow(QStringLiteral("Interval:"), reportInterval_);
  reportForm->addRow(FromSystemText(text::kWeekStart), weekStart_);
  reportForm->addRow(showComments_);
  reportForm->addRow(hideFilePath_);
  reportForm->addRow(report85th_);
  reportForm->addRow(reportMeanSpeed_);

  auto* exportGroup = new QGroupBox(QStringLiteral("Exports"), this);
  exportInterval_ = ListCombo(exportGroup, "ComboExportInterval", IntervalList(), IntervalList()[static_cast<std::size_t>(IntervalListIndex(exports.interval))].code);
  exportType_ = new QComboBox(exportGroup);
  exportType_->setObjectName(QStringLiteral("ComboExportType"));
  // Only offered export types are listed; the matching one becomes current as it is added.
  for (const ExportTypeInfo& type : OfferedExportTypes()) {
    exportType_->addItem(FromSystemText(type.name), type.type);
    if (type.type == exports.exportType) exportType_->setCurrentIndex(exportType_->count() - 1);
  }
  // A stored type that is not offered leaves no selection. Store then keeps the stored type
  // through ComboCode's fallback, and EditCustomFormat falls back to exportTypeShown_.
  if (exportType_->findData(exports.exportType) < 0) exportType_->setCurrentIndex(-1);
  timestampFormat_ = ListCombo(exportGroup, "ComboTimestampFormat", TimestampFormatList(), exports.timestampFormat);
  splitByDay_ = Check(exportGroup, text::kSplitByDay, "CheckSplitByDay", exports.prnSplitByDay);
  fileFormat_ = new QComboBox(exportGroup);
  fileFormat_->setObjectName(QStringLiteral("ComboFilenameFormat"));
  for (std::string_view name : PredefinedFilenameFormatNames()) fileFormat_->addItem(FromSystemText(name));
  // The file name format is stored as a combo index; an index out of range shows the first format.
  fileFormat_->setCurrentIndex(exports.prnFileFormat >= 0 && exports.prnFileFormat < fileFormat_->count()
                                   ? exports.prnFileFormat
                                   : 0);
  customText_ = new QLineEdit(FromSystemText(exports.customText), exportGroup);
  customText_->setObjectName(QStringLiteral("EditCustomText"));
  editCustomFormat_ = new QPushButton(FromSystemText(text::kEditCustomFormat), exportGroup);
  editCustomFormat_->setObjectName(QStringLiteral("ButtonEditCustomFormat"));
  stateFips_ = new QComboBox(exportGroup);
  stateFips_->setObjectName(QStringLiteral("ComboStateFips"));
  for (const ListEntry& e : StateFipsList()) stateFips_->addItem(FromSystemText(e.text));
  // The state is stored as the combo index, not as a list code; an index out of range shows the
  // first entry.
  stateFips_->setCurrentIndex(exports.stateFipsCode >= 0 && exports.stateFipsCode < stateFips_->count()
                                  ? exports.stateFipsCode
                                  : 0);
  axleSpacings_ = new QSpinBox(exportGroup);
  axleSpacings_->setObjectName(QStringLiteral("SpinAxleSpacings"));
  axleSpacings_->setRange(0, 24);
  axleSpacings_->setValue(exports.numAxleSpacings);
  export85th_ = Check(exportGroup, text::kInclude85th, "CheckExport85th", exports.column85thPercentile);
  exportMeanSpeed_ = Check(exportGroup, text::kIncludeMeanSpeed, "CheckExportMeanSpeed", exports.columnMeanSpeed);

  auto* formatRow = new QHBoxLayout;
  formatRow->addWidget(fileFormat_, 1);
  formatRow->addWidget(editCustomFormat_);
  auto* exportForm = new QFormLayout(exportGroup);
  exportForm->addRow(QStringLiteral("Interval:"), exportInterval_);
  exportForm->addRow(QStringLiteral("Export Type:"), exportType_);
  exportForm->addRow(QStringLiteral("Time Stamp Format:"), timestampFormat_);
  exportForm->addRow(FromSystemText(text::kFilenameFormat), formatRow);
  exportForm->addRow(FromSystemText(text::kCustomText), customText_);
  exportForm->addRow(splitByDay_);
  exportForm->addRow(FromSystemText(text::kStateFips), stateFips_);
  exportForm->addRow(QStringLiteral("Axle spacings in vehicle lists:"), axleSpacings_);
  exportForm->addRow(export85th_);
  exportForm->addRow(exportMeanSpeed_);

  auto* programGroup = new QGroupBox(QStringLiteral("After Exporting"), this);
  runProgram_ = Check(programGroup, "Run a program after exporting", "CheckRunProgram", exports.runProgramAfterExport);
  runEachFile_ = Check(programGroup, "Run it once for each file written", "CheckRunEachFile",
                       exports.runProgramAfterEachFile);
  program_ = new QLineEdit(FromPath(exports.programToRun), programGroup);
  program_->setObjectName(QStringLiteral("EditProgram"));
  browseProgram_ = new QPushButton(QStringLiteral("Browse..."), programGroup);
  browseProgram_->setObjectName(QStringLiteral("ButtonBrowseProgram"));
  parameters_ = new QLineEdit(FromSystemText(exports.programParameters), programGroup);
  parameters_->setObjectName(QStringLiteral("EditParameters"));
  auto* placeholders = new QLabel(
      QStringLiteral("%C comments, %F file, %I unit ID, %L location, %P folder, %S serial number"), programGroup);
  auto* programRow = new QHBoxLayout;
  programRow->addWidget(program_, 1);
  programRow->addWidget(browseProgram_);
  auto* programForm = new QFormLayout(programGroup);
  programForm->addRow(runProgram_);
  programForm->addRow(runEachFile_);
  programForm->addRow(QStringLiteral("Program:"), programRow);
  programForm->addRow(QStringLiteral("Parameters:"), parameters_);
  programForm->addRow(QString(), placeholders);

  auto* left = new QVBoxLayout;
  left->addWidget(reportGroup);
  left->addWidget(programGroup);
  left->addStretch();
  auto* layout = new QHBoxLayout(this);
  layout->addLayout(left, 1);
  layout->addWidget(exportGroup, 1, Qt::AlignTop);

  // The lists hold long entries (State FIPS names, file name formats); they open wide instead of
  // widening the page.
  for (QComboBox* combo : findChildren<QComboBox*>()) {
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // The file name formats get more room (24 characters) than the other lists (16).
    combo->setMinimumContentsLength(combo == fileFormat_ ? 24 : 16);
  }
  editCustomFormat_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  connect(fileFormat_, &QComboBox::currentIndexChanged, this, [this] { UpdateEnabling(); });
  connect(runProgram_, &QCheckBox::toggled, this, [this] { UpdateEnabling(); });
  connect(editCustomFormat_, &QPushButton::clicked, this, [this] { EditCustomFormat(); });
  connect(browseProgram_, &QPushButton::clicked, this, [this] { BrowseProgram(); });
  // Sets the enabled state once for the initial values; the connections above keep it current
  // afterwards.
  UpdateEnabling();
}

void ReportsExportsPage::UpdateEnabling() {
  // The text goes only into the formats that hold "<Text>"; the custom format has its own editor.
  const int format = fileFormat_->currentIndex();
  // Decided from the visible text of the selected format, not from its index.
  customText_->setEnabled(fileFormat_->currentText().contains(QStringLiteral("<Text>")));
  editCustomFormat_->setEnabled(format == kCustomFilenameFormatIndex);
  // The program, the per-file option and the parameters are usable only while running a program is
  // checked.
  const bool run = runProgram_->isChecked();
  for (QWidget* w : {static_cast<QWidget*>(runEachFile_), static_cast<QWidget*>(program_),
                     static_cast<QWidget*>(browseProgram_), static_cast<QWidget*>(parameters_)}) {
    w->setEnabled(run);
  }
}

void ReportsExportsPage::EditCustomFormat() {
  const QDate today = QDate::currentDate();
  // The editor starts from the working custom format and the export type in the combo, or the
  // stored type when none is selected, with today's date.
  FilenameFormatDialog model(customFormat_, ComboCode(exportType_, exportTypeShown_), "", "", 0,
                             QVDateTime::FromParts(static_cast<std::uint16_t>(today.year()),
                                                   static_cast<std::uint8_t>(today.month()),
                                                   static_cast<std::uint8_t>(today.day())));
  // customFormat_ changes only when the editor is accepted; Store writes it out.
  if (EditCustomFilenameFormat(this, model)) customFormat_ = model.format();
}

void ReportsExportsPage::BrowseProgram() {
  const QString chosen = QFileDialog::getOpenFileName(this, QStringLiteral("Program to run after exporting"),
                                                      program_->text().trimmed());
  if (!chosen.isEmpty()) program_->setText(chosen);
}

void ReportsExportsPage::Store(ReportSettings& reports, ExportSettings& exports) const {
  // Combos with no selection keep the stored codes through their fallbacks.
  reports.interval = ComboCode(reportInterval_, reports.interval);
  reports.weekStart = ComboCode(weekStart_, reports.weekStart);
  reports.showComments = showComments_->isChecked();
  reports.hideFilePath = hideFilePath_->isChecked();
  reports.column85thPercentile = report85th_->isChecked();
  reports.columnMeanSpeed = reportMeanSpeed_->isChecked();

  exports.interval = ComboCode(exportInterval_, exports.interval);
  exports.exportType = ComboCode(exportType_, exports.exportType);
  exports.timestampFormat = ComboCode(timestampFormat_, exports.timestampFormat);
  exports.prnSplitByDay = splitByDay_->isChecked();
  // Stored as indices, matching how the constructor selects them.
  exports.prnFileFormat = fileFormat_->currentIndex();
  exports.customText = ToSystemText(customText_->text());
  exports.customFormat = customFormat_;
  exports.stateFipsCode = stateFips_->currentIndex();
  exports.numAxleSpacings = axleSpacings_->value();
  exports.column85thPercentile = export85th_->isChecked();
  exports.columnMeanSpeed = exportMeanSpeed_->isChecked();
  exports.runProgramAfterExport = runProgram_->isChecked();
  exports.runProgramAfterEachFile = runEachFile_->isChecked();
  exports.programToRun = ToPath(program_->text().trimmed());
  exports.programParameters = ToSystemText(parameters_->text());
}

// Quality meters.

QColor MeterQColor(MeterColor color) {
  const auto value = static_cast<std::uint32_t>(color);
  // A value with any bit set in the top byte shows the palette's button colour.
  if ((value & 0xFF000000u) != 0) return QPalette().color(QPalette::Button);
  // Otherwise the low byte is red, the next is green and the third is blue: 0x00336699 gives red
  // 0x99, green 0x66 and blue 0x33.
  return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                static_cast<int>((value >> 16) & 0xFF));
}

MeterColor MeterColorOf(const QColor& color) {
  // This is the reverse of MeterQColor's packing. It never sets the top byte, so a picked colour
  // never maps back to the palette colour.
  return static_cast<MeterColor>(color.red() + 256 * color.green() + 65536 * color.blue());
}

MeterPage::MeterPage(const MeterSettings& meters, QWidget* parent) : QWidget(parent), meters_(meters) {
  meter_ = new QComboBox(this);
  meter_->setObjectName(QStringLiteral("ComboMeter"));
  for (int i = 0; i < kMeterCount; ++i) meter_->addItem(QString::fromLatin1(MeterName(i)));
  show_ = new QCheckBox(QStringLiteral("Show this meter on the data overview"), this);
  show_->setObjectName(QStringLiteral("CheckShowMeter"));
  levels_ = new QTableWidget(kMeterLevels, 4, this);
  levels_->setObjectName(QStringLiteral("GridMeterLevels"));
  levels_->setHorizontalHeaderLabels({QStringLiteral("Percent"), QStringLiteral("Text"), QStringLiteral("Color"),
                                      QStringLiteral("Font Color")});
  levels_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
  auto* defaults = new QPushButton(QStringLiteral("Restore Defaults"), this);
  defaults->setObjectName(QStringLiteral("ButtonMeterDefaults"));
  auto* note = new QLabel(QStringLiteral("Double-click a colour to change it."), this);

  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel(QStringLiteral("Meter:"), this));
  top->addWidget(meter_, 1);
  top->addWidget(show_);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(note, 1);
  bottom->addWidget(defaults);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(levels_, 1);
  layout->addLayout(bottom);

  // shown_ still names the old meter here, so its edits are taken before the new one is shown;
  // reversing these calls would write the old table into the new meter.
  connect(meter_, &QComboBox::currentIndexChanged, this, [this](int index) {
    TakeMeter();
    ShowMeter(index);
  });
  connect(levels_, &QTableWidget::cellDoubleClicked, this, &MeterPage::CellDoubleClicked);
  connect(defaults, &QPushButton::clicked, this, [this] {
    // Resets only the shown meter in the copy and redraws it, dropping unsaved table edits to that
    // meter.
    SetDefaultMeter(meters_, shown_);
    ShowMeter(shown_);
  });
  ShowMeter(0);
}

void MeterPage::ShowMeter(int index) {
  // Ignores the -1 a cleared combo reports, and any index outside the meter list.
  if (index < 0 || index >= kMeterCount) return;
  shown_ = index;
  const QualityMeter& m = meters_.meters[static_cast<std::size_t>(index)];
  show_->setChecked(m.show != 0);
  // Working colours for the shown meter; picked colours collect here until TakeMeter copies them
  // into the meter.
  colors_ = {m.color, m.fontColor};
  for (int row = 0; row < kMeterLevels; ++row) {
    const auto k = static_cast<std::size_t>(row);
    // Every cell gets a new item, so nothing of the previously shown meter remains.
    levels_->setItem(row, 0, new QTableWidgetItem(QString::number(m.percent[k])));
    auto* text = new QTableWidgetItem(FromSystemText(m.text[k]));
    text->setBackground(MeterQColor(m.color[k]));
    text->setForeground(MeterQColor(m.fontColor[k]));
    levels_->setItem(row, 1, text);
    for (int c = 0; c < 2; ++c) {
      auto* swatch = new QTableWidgetItem;
      swatch->setFlags(Qt::ItemIsEnabled);
      swatch->setBackground(MeterQColor(colors_[static_cast<std::size_t>(c)][k]));
      levels_->setItem(row, 2 + c, swatch);
    }
  }
}

void MeterPage::TakeMeter() {
  QualityMeter& m = meters_.meters[static_cast<std::size_t>(shown_)];
  m.show = show_->isChecked() ? 1 : 0;
  for (int row = 0; row < kMeterLevels; ++row) {
    const auto k = static_cast<std::size_t>(row);
    bool ok = false;
    const int percent = levels_->item(row, 0)->text().trimmed().toInt(&ok);
    // A percent that does not parse, or falls outside 0 to 100, keeps the stored value.
    if (ok && percent >= 0 && percent <= 100) m.percent[k] = percent;
    m.text[k] = ToSystemText(levels_->item(row, 1)->text());
  }
  m.color = colors_[0];
  m.fontColor = colors_[1];
}

void MeterPage::CellDoubleClicked(int row, int column) {
  // Percent and text cells are edited in place; only the two colour columns open the picker.
  // Column 2 maps to colors_[0] (background) and column 3 to colors_[1] (font colour).
  if (column < 2 || row < 0 || row >= kMeterLevels) return;
  MeterColor& stored = colors_[static_cast<std::size_t>(column - 2)][static_cast<std::size_t>(row)];
  const QColor chosen = QColorDialog::getColor(MeterQColor(stored), this);
  // A cancelled colour dialog returns an invalid colour, leaving the stored colour unchanged.
  if (!chosen.isValid()) return;
  stored = MeterColorOf(chosen);
  levels_->item(row, column)->setBackground(chosen);
  QTableWidgetItem* text = levels_->item(row, 1);
  // The text cell previews the new colour: the background for column 2, the font for column 3.
  if (column == 2) text->setBackground(chosen);
  else text->setForeground(chosen);
}

const MeterSettings& MeterPage::Store() {
  // Takes the shown meter first, so edits made since the last meter switch are included in the
  // settings returned.
  TakeMeter();
  return meters_;
}

}  // namespace owb
