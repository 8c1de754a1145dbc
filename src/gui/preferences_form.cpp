/*
 * Builds the preferences dialog over a private copy of PreferencesData. Each page builder creates
 * its widgets from data_, and the spacing field follows the measure combo through MeasureChanged.
 * The layout buttons go through a replaceable chooser. Speed-bin switches and the "Restore
 * Defaults" buttons write into data_ as the user works; the reports/exports and meter pages keep
 * their own copies, and the other fields are read only when Save runs TakeFields. accept then
 * creates a missing data folder before closing, and the caller reads the result through edited();
 * Cancel leaves the caller's preferences untouched because only the copy was changed.
 */
#include "gui/preferences_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "gui/layout_selection_form.h"
#include "gui/preferences_entries.h"
#include "gui/preferences_pages.h"
#include "gui/qt_text.h"
#include "platform/folders.h"
#include "platform/user_prompt.h"
#include "schemes/scheme_list.h"
#include "settings/bin_defaults.h"

namespace owb {
namespace {

// Index 0 is Sunday; the order matches the seven entries of axleFactors_ and
// processing.axleFactors.
constexpr const char* kDayNames[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
// Channel counts of the two layout slots; the slot index also selects the entry in layouts_ and
// layoutTexts_.
constexpr int kChannels[] = {2, 4};

QCheckBox* Check(QWidget* parent, const char* text, const char* name, bool checked) {
  auto* box = new QCheckBox(QString::fromUtf8(text), parent);
  box->setObjectName(QString::fromLatin1(name));
  box->setChecked(checked);
  return box;
}

QLineEdit* Field(QWidget* parent, const char* name, const QString& text) {
  auto* field = new QLineEdit(text, parent);
  field->setObjectName(QString::fromLatin1(name));
  return field;
}

// A folder field with its "Browse..." button.
QHBoxLayout* FolderRow(QWidget* parent, QLineEdit* field, const QString& caption) {
  auto* browse = new QPushButton(QStringLiteral("Browse..."), parent);
  // The folder dialog opens at the folder typed so far; cancelling it returns an empty string,
  // which leaves the field as it was.
  QObject::connect(browse, &QPushButton::clicked, parent, [parent, field, caption] {
    const QString chosen = QFileDialog::getExistingDirectory(parent, caption, field->text().trimmed());
    if (!chosen.isEmpty()) field->setText(chosen);
  });
  auto* row = new QHBoxLayout;
  row->addWidget(field, 1);
  row->addWidget(browse);
  return row;
}

// The layout selection dialog for the default layout of counters with this many channels.
std::optional<LayoutPresetArgs> ShowLayoutSelection(QWidget* parent, std::int32_t channels,
                                                    const LayoutPresetArgs& current) {
  // Stays zero-initialised when the current arguments match no preset, so the selection form then
  // opens with no preset built.
  LAYOUT_DATA layout{};
  if (const LayoutPreset* preset = LayoutPresetByArgs(current)) layout = preset->Build(channels);
  TLayoutSelectionForm form(channels, layout, parent);
  // A cancelled dialog or an accepted one with no selected entry both yield nothing, which
  // ChooseLayout treats as "keep the current layout".
  if (form.exec() != QDialog::Accepted) return std::nullopt;
  const LayoutSelectionList::Entry* entry = form.list().SelectedEntry();
  if (entry == nullptr) return std::nullopt;
  return entry->preset->args;
}

}  // namespace

QString LayoutPresetText(const LayoutPresetArgs& args) {
  const LayoutPreset* preset = LayoutPresetByArgs(args);
  if (preset == nullptr) return QStringLiteral("(none)");
  return ShownText(preset->caption).replace(QLatin1Char('\n'), QLatin1Char(' '));
}

TPreferencesForm::TPreferencesForm(const PreferencesData& current, const ClassificationSchemeList& schemes,
                                   UserPrompt& prompt, QWidget* parent)
    : QDialog(parent), data_(current), schemes_(schemes), prompt_(prompt) {
  setObjectName(QStringLiteral("PreferencesForm"));
  setWindowTitle(QStringLiteral("Preferences"));
  // The default chooser opens the real selection dialog; SetLayoutChooser can replace it at any
  // time before a layout button is clicked.
  chooseLayout_ = [this](std::int32_t channels, const LayoutPresetArgs& args) {
    return ShowLayoutSelection(this, channels, args);
  };
  // Working copies of the two default layouts; they reach data_ only in TakeFields, so Cancel
  // discards any choice made here.
  layouts_ = {data_.layout2Channel, data_.layout4Channel};

  tabs_ = new QTabWidget(this);
  tabs_->setObjectName(QStringLiteral("PreferencesTabs"));
  // Tabs are added in the order of kPreferencesTabs. GeneralPage must be built before
  // ProcessingPage, whose final MeasureChanged call reads measure_.
  tabs_->addTab(GeneralPage(), QString::fromLatin1(kPreferencesTabs[0]));
  tabs_->addTab(ProcessingPage(), QString::fromLatin1(kPreferencesTabs[1]));
  tabs_->addTab(SpeedBinsPage(), QString::fromLatin1(kPreferencesTabs[2]));
  tabs_->addTab(GapBinsPage(), QString::fromLatin1(kPreferencesTabs[3]));
  // The reports/exports and meter pages are kept as members because TakeFields asks them to store
  // their edits.
  reportsExports_ = new ReportsExportsPage(data_.reportSettings, data_.exportSettings, this);
  tabs_->addTab(reportsExports_, QString::fromLatin1(kPreferencesTabs[4]));
  tabs_->addTab(SecurityPage(), QString::fromLatin1(kPreferencesTabs[5]));
  meters_ = new MeterPage(data_.meters, this);
  tabs_->addTab(meters_, QString::fromLatin1(kPreferencesTabs[6]));

  auto* buttons = new QDialogButtonBox(this);
  QPushButton* save = buttons->addButton(QStringLiteral("Save"), QDialogButtonBox::AcceptRole);
  save->setObjectName(QStringLiteral("ButtonSave"));
  QPushButton* cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
  cancel->setObjectName(QStringLiteral("ButtonCancel"));
  // A pointer to the virtual QDialog::accept dispatches to the override, so Save runs
  // TPreferencesForm::accept and its TakeFields.
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tabs_, 1);
  layout->addWidget(buttons);
  resize(860, 600);
}

TPreferencesForm::~TPreferencesForm() = default;

QWidget* TPreferencesForm::GeneralPage() {
  auto* page = new QWidget(this);
  dataDir_ = Field(page, "EditDataDir", FromPath(data_.dataDir));
  exportDir_ = Field(page, "EditExportDir", FromPath(data_.exportDir));
  companyName_ = Field(page, "EditCompanyName", FromSystemText(data_.companyName));
  measure_ = new QComboBox(page);
  measure_->setObjectName(QStringLiteral("ComboMeasure"));
  measure_->addItems({QStringLiteral("English"), QStringLiteral("Metric")});
  // Index 1 means metric; MeasureChanged and TakeFields read the measure back by this index.
  measure_->setCurrentIndex(data_.metric() ? 1 : 0);
  measure_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  autoUpdate_ = Check(page, "Check for updates at program start", "CheckAutoUpdate", data_.autoUpdate != 0);
  autoDownload_ = Check(page, "Download and install updates automatically", "CheckAutoDownloadUpdate",
                        data_.autoDownloadUpdate != 0);
  limitedFirmware_ = Check(page, "Allow limited-release firmware updates for units", "CheckLimitedReleaseFirmware",
                           data_.limitedReleaseFirmware != 0);
  assocOwb_ = Check(page, "Open .owb files with Orlenta Workbench", "CheckAssocOwb", data_.assocOwb != 0);
  allowMultiStudy_ = Check(page, "Allow multiple studies in timestamp units", "CheckAllowMultiStudy",
                           data_.allowMultiStudy != 0);
  useOldSetup_ = Check(page, "Use old-style hose setup screen for 2-channel counters", "CheckUseOldSetup",
                       data_.useOldSetup != 0);
  liveDataList_ = Check(page, "Show live data as a list of hits", "CheckLiveDataList", data_.liveDataList != 0);

  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Data Folder:"), FolderRow(page, dataDir_, QStringLiteral("Data Folder")));
  form->addRow(QStringLiteral("Export Folder:"), FolderRow(page, exportDir_, QStringLiteral("Export Folder")));
  form->addRow(QStringLiteral("Organization Name:"), companyName_);
  form->addRow(QStringLiteral("Measure:"), measure_);
  auto* updates = new QGroupBox(QStringLiteral("Updates"), page);
  auto* updatesBox = new QVBoxLayout(updates);
  for (QCheckBox* box : {autoUpdate_, autoDownload_, limitedFirmware_}) updatesBox->addWidget(box);
  auto* options = new QGroupBox(QStringLiteral("Options"), page);
  auto* optionsBox = new QVBoxLayout(options);
  for (QCheckBox* box : {assocOwb_, allowMultiStudy_, useOldSetup_, liveDataList_}) optionsBox->addWidget(box);
  auto* layout = new QVBoxLayout(page);
  layout->addLayout(form);
  layout->addWidget(updates);
  layout->addWidget(options);
  layout->addStretch();
  // Connected after the initial index is set, so building the page does not trigger a unit
  // conversion.
  connect(measure_, &QComboBox::currentIndexChanged, this, [this] { MeasureChanged(); });
  return page;
}

QWidget* TPreferencesForm::ProcessingPage() {
  auto* page = new QWidget(this);
  // The spacing text is first written in the stored units; MeasureChanged converts it and updates
  // this flag when the combo changes.
  spacingMetric_ = data_.metric();
  spacing_ = Field(page, "EditHoseSpacing", QString::fromStdString(HoseSpacingEntry(data_.hoseSpacingCm, spacingMetric_)));
  spacingUnit_ = new QLabel(page);
  // Only dwellA is shown; TakeFields copies the saved value into dwellB as well.
  dwell_ = Field(page, "EditDwell", QString::number(DwellMilliseconds(data_.processing.dwellA)));
  dwellCalcSpacing_ = new QSpinBox(page);
  dwellCalcSpacing_->setObjectName(QStringLiteral("SpinMinimumSpacing"));
  dwellCalcSpacing_->setRange(1, 10000);
  dwellCalcSpacing_->setSuffix(QStringLiteral(" cm"));
  dwellCalcSpacing_->setValue(data_.dwellCalcSpacingCm);
  dwellCalcSpacing_->setMaximumWidth(120);
  scheme_ = new QComboBox(page);
  scheme_->setObjectName(QStringLiteral("ComboDefaultScheme"));
  // Only usable schemes are listed, and each item's data is the scheme's index in schemes_, not
  // its combo row. The first item whose id matches the stored default scheme id is selected.
  int selected = -1;
  for (int i = 0; i < schemes_.count(); ++i) {
    if (schemes_.Entry(i)->kind != kSchemeUsable) continue;
    scheme_->addItem(FromSystemText(schemes_.DisplayName(i)), i);
    if (schemes_.Entry(i)->scheme.schemeId == data_.defaultSchemeId && selected < 0) selected = scheme_->count() - 1;
  }
  // Without an id match, the stored name is looked up instead; if that index is not among the item
  // data, findData gives -1 and no scheme is selected, which TakeFields takes as "keep the stored
  // scheme".
  if (selected < 0) selected = scheme_->findData(schemes_.IndexOfName(data_.defaultSchemeName));
  scheme_->setCurrentIndex(selected);
  scheme_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  scheme_->setMinimumContentsLength(30);
  scheme_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

  auto* spacingRow = new QHBoxLayout;
  spacingRow->addWidget(spacing_);
  spacingRow->addWidget(spacingUnit_, 1);
  auto* dwellRow = new QHBoxLayout;
  dwellRow->addWidget(dwell_);
  dwellRow->addWidget(new QLabel(QStringLiteral("ms"), page), 1);
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Default Hose Spacing:"), spacingRow);
  form->addRow(QStringLiteral("Default Dwell Time:"), dwellRow);
  form->addRow(QStringLiteral("Minimum Spacing:"), dwellCalcSpacing_);
  form->addRow(QStringLiteral("Default Classification Scheme:"), scheme_);

  auto* layouts = new QGroupBox(QStringLiteral("Default Layouts"), page);
  auto* layoutsForm = new QFormLayout(layouts);
  const char* buttonTexts[] = {"2-Channel Layout", "4-Channel Layout"};
  const char* buttonNames[] = {"Button2ChannelLayout", "Button4ChannelLayout"};
  for (int which = 0; which < 2; ++which) {
    auto* button = new QPushButton(QString::fromLatin1(buttonTexts[which]), layouts);
    button->setObjectName(QString::fromLatin1(buttonNames[which]));
    layoutTexts_[static_cast<std::size_t>(which)] = new QLabel(layouts);
    layoutTexts_[static_cast<std::size_t>(which)]->setObjectName(QStringLiteral("LabelLayout%1").arg(kChannels[which]));
    layoutsForm->addRow(button, layoutTexts_[static_cast<std::size_t>(which)]);
    // which is captured by value, so each button opens the chooser for its own slot.
    connect(button, &QPushButton::clicked, this, [this, which] { ChooseLayout(which); });
  }

  auto* factors = new QGroupBox(QStringLiteral("Axle Correction Factors (average # of axles/vehicle for each day of the week)"), page);
  auto* factorRow = new QHBoxLayout(factors);
  for (std::size_t day = 0; day < axleFactors_.size(); ++day) {
    axleFactors_[day] = Field(factors, "EditAxleFactor", Number(data_.processing.axleFactors[day]));
    // Renamed per day, giving EditAxleFactor0 for Sunday through EditAxleFactor6 for Saturday.
    axleFactors_[day]->setObjectName(QStringLiteral("EditAxleFactor%1").arg(day));
    axleFactors_[day]->setMaximumWidth(70);
    factorRow->addWidget(new QLabel(QString::fromLatin1(kDayNames[day]), factors));
    factorRow->addWidget(axleFactors_[day]);
  }
  factorRow->addStretch();

  auto* layout = new QVBoxLayout(page);
  layout->addLayout(form);
  layout->addWidget(layouts);
  layout->addWidget(factors);
  layout->addStretch();
  // Fills both layout labels. MeasureChanged only sets the unit label here, because spacingMetric_
  // already equals the combo's units.
  ShowLayouts();
  MeasureChanged();
  return page;
}

QWidget* TPreferencesForm::SpeedBinsPage() {
  auto* page = new QWidget(this);
  speedCount_ = new QSpinBox(page);
  speedCount_->setObjectName(QStringLiteral("SpinSpeedBins"));
  speedCount_->setRange(1, kMaxBins);
  // The spin box cannot go below 1, so a stored count of 0 is shown as one bin.
  speedCount_->setValue(std::max(1, data_.speedBins.numBins));
  speedSet_ = new QComboBox(page);
  speedSet_->setObjectName(QStringLiteral("ComboSpeedUnits"));
  speedSet_->addItems({QStringLiteral("MPH"), QStringLiteral("KPH")});
  speedGrid_ = new BinGrid(page);
  speedGrid_->setObjectName(QStringLiteral("GridSpeedBins"));
  // The MPH set is shown first, matching speedSetShown_ = 0 and the combo's first entry.
  speedGrid_->Show(data_.speedBins.mph, speedCount_->value());
  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel(QStringLiteral("Number of speed bins:"), page));
  top->addWidget(speedCount_);
  top->addSpacing(20);
  top->addWidget(new QLabel(QStringLiteral("Show bins in:"), page));
  top->addWidget(speedSet_);
  top->addStretch();
  auto* defaults = new QPushButton(QStringLiteral("Restore Defaults"), page);
  defaults->setObjectName(QStringLiteral("ButtonSpeedBinDefaults"));
  top->addWidget(defaults);
  auto* layout = new QVBoxLayout(page);
  layout->addLayout(top);
  layout->addWidget(speedGrid_, 1);
  // SetCount keeps the rows already edited and appends blank ones.
  connect(speedCount_, &QSpinBox::valueChanged, this, [this](int n) { speedGrid_->SetCount(n); });
  connect(speedSet_, &QComboBox::currentIndexChanged, this, [this] { SpeedSetChanged(); });
  connect(defaults, &QPushButton::clicked, this, [this] {
    // Defaults overwrite data_.speedBins right away, but only the copy is changed, so Cancel still
    // drops them. Setting the count fires SetCount, and the Show call then rebuilds every row of
    // the shown unit from the defaults.
    SetDefaultSpeedBins(data_.speedBins);
    speedCount_->setValue(data_.speedBins.numBins);
    speedGrid_->Show(speedSetShown_ == 0 ? data_.speedBins.mph : data_.speedBins.kph, data_.speedBins.numBins);
  });
  return page;
}

QWidget* TPreferencesForm::GapBinsPage() {
  auto* page = new QWidget(this);
  gapCount_ = new QSpinBox(page);
  gapCount_->setObjectName(QStringLiteral("SpinGapBins"));
  gapCount_->setRange(1, kMaxBins);
  gapCount_->setValue(std::max(1, data_.gapBins.numBins));
  gapGrid_ = new BinGrid(page);
  gapGrid_->setObjectName(QStringLiteral("GridGapBins"));
  gapGrid_->Show(data_.gapBins.bins, gapCount_->value());
  useHeadway_ = Check(page, "Use headway instead of gap", "CheckUseHeadway", data_.useHeadway != 0);
  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel(QStringLiteral("Number of gap bins:"), page));
  top->addWidget(gapCount_);
  top->addSpacing(20);
  top->addWidget(useHeadway_);
  top->addStretch();
  auto* defaults = new QPushButton(QStringLiteral("Restore Defaults"), page);
  defaults->setObjectName(QStringLiteral("ButtonGapBinDefaults"));
  top->addWidget(defaults);
  auto* layout = new QVBoxLayout(page);
  layout->addLayout(top);
  layout->addWidget(gapGrid_, 1);
  connect(gapCount_, &QSpinBox::valueChanged, this, [this](int n) { gapGrid_->SetCount(n); });
  connect(defaults, &QPushButton::clicked, this, [this] {
    // Like the speed defaults, this overwrites only the copy. setValue resizes the grid, and Show
    // then refills every row.
    SetDefaultGapBins(data_.gapBins);
    gapCount_->setValue(data_.gapBins.numBins);
    gapGrid_->Show(data_.gapBins.bins, data_.gapBins.numBins);
  });
  return page;
}

QWidget* TPreferencesForm::SecurityPage() {
  auto* page = new QWidget(this);
  // The password is only ever shown masked; the store keeps it sealed.
  password_ = Field(page, "EditDefaultUnitPassword", FromSystemText(data_.defaultUnitPassword));
  password_->setEchoMode(QLineEdit::Password);
  // The field limits typing by QString characters; TakeFields also cuts the converted text to the
  // same length.
  password_->setMaxLength(static_cast<int>(PreferencesData::kMaxPasswordLength));
  auto* row = new QHBoxLayout;
  row->addWidget(password_);
  row->addWidget(new QLabel(QStringLiteral("(up to 12 characters)"), page), 1);
  auto* note = new QLabel(
      QStringLiteral("Units that require a password are first tried with this password when they connect."), page);
  note->setWordWrap(true);
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Default Unit Password:"), row);
  auto* layout = new QVBoxLayout(page);
  layout->addLayout(form);
  layout->addWidget(note);
  layout->addStretch();
  return page;
}

void TPreferencesForm::MeasureChanged() {
  // Returns early while the Processing page is not built yet, since measure_ exists before
  // spacing_ does.
  if (spacing_ == nullptr) return;
  const bool metric = measure_->currentIndex() == 1;
  if (metric != spacingMetric_) {
    // The field keeps the same length in the other unit.
    const std::int32_t cm = HoseSpacingFromEntry(ToSystemText(spacing_->text()), spacingMetric_, data_.hoseSpacingCm);
    spacing_->setText(QString::fromStdString(HoseSpacingEntry(cm, metric)));
    spacingMetric_ = metric;
  }
  spacingUnit_->setText(metric ? QStringLiteral("centimeters") : QStringLiteral("inches"));
}

void TPreferencesForm::ChooseLayout(int which) {
  const auto k = static_cast<std::size_t>(which);
  // Nothing changes when the chooser returns nothing, for example after a cancel.
  if (std::optional<LayoutPresetArgs> chosen = chooseLayout_(kChannels[which], layouts_[k])) {
    layouts_[k] = *chosen;
    ShowLayouts();
  }
}

void TPreferencesForm::ShowLayouts() {
  for (std::size_t k = 0; k < layouts_.size(); ++k) layoutTexts_[k]->setText(LayoutPresetText(layouts_[k]));
}

void TPreferencesForm::SpeedSetChanged() {
  // The grid holds the set shown before the switch, so its edits are stored there first. Then the
  // other set is shown with the current count, so edits in both units survive switching back and
  // forth.
  auto& shownSet = speedSetShown_ == 0 ? data_.speedBins.mph : data_.speedBins.kph;
  speedGrid_->Store(shownSet);
  speedSetShown_ = speedSet_->currentIndex() == 1 ? 1 : 0;
  speedGrid_->Show(speedSetShown_ == 0 ? data_.speedBins.mph : data_.speedBins.kph, speedCount_->value());
}

// Reads every widget into data_. Unparseable numbers and invalid selections keep the values
// already in data_.
void TPreferencesForm::TakeFields() {
  PreferencesData& d = data_;
  d.dataDir = FolderEntry(ToPath(dataDir_->text()));
  d.exportDir = FolderEntry(ToPath(exportDir_->text()));
  d.companyName = ToSystemText(companyName_->text());
  d.SetMeasure(measure_->currentIndex() == 1);
  d.useOldSetup = useOldSetup_->isChecked() ? 1 : 0;

  // Parsed in spacingMetric_, the units the field text is actually written in, which
  // MeasureChanged keeps in step with the combo.
  d.hoseSpacingCm = HoseSpacingFromEntry(ToSystemText(spacing_->text()), spacingMetric_, d.hoseSpacingCm);
  d.processing.dwellA = DwellFromEntry(ToSystemText(dwell_->text()), d.processing.dwellA);
  // One dwell field serves both dwell values.
  d.processing.dwellB = d.processing.dwellA;
  d.dwellCalcSpacingCm = dwellCalcSpacing_->value();

  d.autoUpdate = autoUpdate_->isChecked() ? 1 : 0;
  d.autoDownloadUpdate = autoDownload_->isChecked() ? 1 : 0;
  d.limitedReleaseFirmware = limitedFirmware_->isChecked() ? 1 : 0;
  // With no scheme selected, the stored scheme id and name are left unchanged.
  if (scheme_->currentIndex() >= 0) {
    // The item data is the scheme's index in schemes_, as set by ProcessingPage.
    const int index = scheme_->currentData().toInt();
    d.defaultSchemeId = schemes_.Entry(index)->scheme.schemeId;
    d.defaultSchemeName = schemes_.PlainName(index);
  }
  d.layout2Channel = layouts_[0];
  d.layout4Channel = layouts_[1];
  d.allowMultiStudy = allowMultiStudy_->isChecked() ? 1 : 0;
  d.assocOwb = assocOwb_->isChecked() ? 1 : 0;
  d.liveDataList = liveDataList_->isChecked() ? 1 : 0;

  for (std::size_t day = 0; day < axleFactors_.size(); ++day) {
    float factor = d.processing.axleFactors[day];
    TakeNumber(axleFactors_[day]->text(), factor);
    // A factor is saved only in the open range 0 to 100; an unparseable entry or one outside it
    // keeps the previous factor.
    if (factor > 0 && factor < 100) d.processing.axleFactors[day] = factor;
  }
  reportsExports_->Store(d.reportSettings, d.exportSettings);
  d.useHeadway = useHeadway_->isChecked() ? 1 : 0;
  // Only the unit on show is read from the grid; the other unit's set was stored when the user
  // last switched.
  speedGrid_->Store(speedSetShown_ == 0 ? d.speedBins.mph : d.speedBins.kph);
  d.speedBins.numBins = speedCount_->value();
  MarkSharedBounds(d.speedBins);
  gapGrid_->Store(d.gapBins.bins);
  d.gapBins.numBins = gapCount_->value();
  d.meters = meters_->Store();
  // The cut applies to the converted text, independent of the character limit of the field.
  d.defaultUnitPassword = ToSystemText(password_->text()).substr(0, PreferencesData::kMaxPasswordLength);
}

void TPreferencesForm::CreateDataFolder() {
  // An empty data folder or one that already exists needs nothing.
  if (data_.dataDir.empty() || DirectoryExists(data_.dataDir)) return;
  if (!CreateDirectories(data_.dataDir)) {
    // A failure is only reported; the dialog still closes and the preferences are saved.
    prompt_.Ask("Error: Could not create directory!", "Error!\nCould not create directory: " + data_.dataDir,
                PromptKind::Error, PromptButtons::Ok, PromptAnswer::Ok);
  }
}

void TPreferencesForm::accept() {
  // Fields are taken first so that CreateDataFolder sees the newly entered data folder;
  // QDialog::accept then closes with Accepted.
  TakeFields();
  CreateDataFolder();
  QDialog::accept();
}

}  // namespace owb
