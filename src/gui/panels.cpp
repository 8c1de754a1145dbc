/*
 * Builds the window's secondary panels from plain Qt widgets and exposes their controls as public
 * pointers, which the owner fills and connects to. Shared helpers give buttons, selectable value
 * labels and byte tables an object name each. Only a few methods hold logic. The configuration
 * frame rebuilds its password choices and shows the new-password fields the chosen action needs.
 * The simulator frame copies byte tables between a DeviceData record and its grids, the live view
 * shows up to four channel counts and can log each reading to a list, and notice panels recompute
 * their minimum height whenever their text changes.
 */
#include "gui/panels.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTabWidget>
#include <QVBoxLayout>

#include "gui/qt_text.h"

namespace owb {
namespace {

// The caption is decoded as UTF-8 and the object name as Latin-1; the parent widget takes
// ownership of the button.
QPushButton* Button(QWidget* parent, const char* caption, const char* name) {
  auto* b = new QPushButton(QString::fromUtf8(caption), parent);
  b->setObjectName(QString::fromLatin1(name));
  return b;
}

// Value labels can be selected with the mouse, so a shown value can be copied but not edited.
QLabel* ValueLabel(QWidget* parent, const QString& name) {
  auto* label = new QLabel(parent);
  label->setObjectName(name);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return label;
}

// Columns default to 38 pixels wide and rows to 22 high; cells start empty, which TakeTables reads
// as 0.
QTableWidget* ByteTable(QWidget* parent, int rows, int columns, const char* name) {
  auto* table = new QTableWidget(rows, columns, parent);
  table->setObjectName(QString::fromLatin1(name));
  table->horizontalHeader()->setDefaultSectionSize(38);
  table->verticalHeader()->setDefaultSectionSize(22);
  return table;
}

}  // namespace

ConfigurationFrame::ConfigurationFrame(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("ConfigurationFrame"));
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  unitId = new QLineEdit(this);
  unitId->setObjectName(QStringLiteral("EditUnitId"));
  // 31 characters is the longest unit ID the field accepts; longer typed or pasted text is cut.
  unitId->setMaxLength(31);
  form->addRow(QStringLiteral("Unit ID:"), unitId);
  layout->addLayout(form);

  // Putting the dwell label, field and range hint in one widget lets dwellRow hide or show them
  // together.
  dwellRow = new QWidget(this);
  auto* dwellLayout = new QHBoxLayout(dwellRow);
  dwellLayout->setContentsMargins(0, 0, 0, 0);
  dwell = new QLineEdit(dwellRow);
  dwell->setObjectName(QStringLiteral("EditDwell"));
  dwell->setMaximumWidth(70);
  dwellLayout->addWidget(new QLabel(QStringLiteral("Dwell:"), dwellRow));
  dwellLayout->addWidget(dwell);
  // The range is shown only as a hint; the field itself has no validator and accepts any text.
  dwellLayout->addWidget(new QLabel(QStringLiteral("(1 to 112)"), dwellRow));
  dwellLayout->addStretch();
  layout->addWidget(dwellRow);

  // passwordArea likewise groups every password row under one widget with no margins of its own.
  passwordArea = new QWidget(this);
  auto* pw = new QFormLayout(passwordArea);
  pw->setContentsMargins(0, 0, 0, 0);
  passwordState = ValueLabel(passwordArea, QStringLiteral("LabelPasswordState"));
  passwordChoice = new QComboBox(passwordArea);
  passwordChoice->setObjectName(QStringLiteral("ComboPasswordChoice"));
  newPasswordCaption = new QLabel(QStringLiteral("New password:"), passwordArea);
  newPassword = new QLineEdit(passwordArea);
  newPassword->setObjectName(QStringLiteral("EditNewPassword"));
  // Both new passwords are masked while typed and limited to 12 characters.
  newPassword->setEchoMode(QLineEdit::Password);
  newPassword->setMaxLength(12);
  newAdminCaption = new QLabel(QStringLiteral("New admin password:"), passwordArea);
  newAdminPassword = new QLineEdit(passwordArea);
  newAdminPassword->setObjectName(QStringLiteral("EditNewAdminPassword"));
  newAdminPassword->setEchoMode(QLineEdit::Password);
  newAdminPassword->setMaxLength(12);
  pw->addRow(QStringLiteral("Passwords:"), passwordState);
  pw->addRow(QString(), passwordChoice);
  pw->addRow(newPasswordCaption, newPassword);
  pw->addRow(newAdminCaption, newAdminPassword);
  layout->addWidget(passwordArea);

  save = Button(this, "Save Settings", "ButtonSaveConfiguration");
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(save);
  layout->addLayout(buttons);
  layout->addStretch();
  // Each user change of the selected action updates the new-password fields; ShowPasswords blocks
  // this signal while refilling and calls ChoiceChanged itself.
  QObject::connect(passwordChoice, &QComboBox::currentIndexChanged, this, [this] { ChoiceChanged(); });
}

void ConfigurationFrame::ShowPasswords(bool enabled) {
  // The state text is refreshed on every call, before the early return below.
  passwordState->setText(QString::fromLatin1(enabled ? kPasswordsEnabledText : kPasswordsDisabledText));
  // The unit is read again after every command; a choice being made stays while the state holds.
  if (enabled == enabled_ && passwordChoice->count() > 0) return;
  enabled_ = enabled;
  // Signals are blocked while clearing and refilling, so ChoiceChanged does not run for each
  // intermediate index; it runs once below for the final selection.
  passwordChoice->blockSignals(true);
  passwordChoice->clear();
  for (const PasswordChoiceItem& item : PasswordChoices(enabled)) {
    // Each item keeps its PasswordChoice as int data, which choice() casts back.
    passwordChoice->addItem(QString::fromLatin1(item.caption), static_cast<int>(item.choice));
  }
  // A newly built list always starts on the first choice offered for that state.
  passwordChoice->setCurrentIndex(0);
  passwordChoice->blockSignals(false);
  ChoiceChanged();
}

PasswordChoice ConfigurationFrame::choice() const {
  // With no item selected, currentData is an invalid QVariant and toInt yields 0, so the result is
  // the PasswordChoice whose value is 0.
  return static_cast<PasswordChoice>(passwordChoice->currentData().toInt());
}

void ConfigurationFrame::ChoiceChanged() {
  const PasswordChoice c = choice();
  // Enable needs both passwords and shows both pairs; ChangeWorking shows only the first pair and
  // ChangeAdmin only the admin pair. Any other choice hides all four widgets.
  const bool working = c == PasswordChoice::ChangeWorking || c == PasswordChoice::Enable;
  const bool admin = c == PasswordChoice::ChangeAdmin || c == PasswordChoice::Enable;
  newPasswordCaption->setVisible(working);
  newPassword->setVisible(working);
  newAdminCaption->setVisible(admin);
  newAdminPassword->setVisible(admin);
  newPasswordCaption->setText(c == PasswordChoice::ChangeAdmin ? QStringLiteral("New admin password:")
                                                               : QStringLiteral("New password:"));
  // Both fields are emptied on every change, so text typed under one action never carries over to
  // another.
  newPassword->clear();
  newAdminPassword->clear();
}

SimulatorTablesFrame::SimulatorTablesFrame(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("SimulatorTablesFrame"));
  auto* layout = new QVBoxLayout(this);
  auto* tabs = new QTabWidget(this);
  // Patterns are 16 rows of 32 bytes and vehicles 40 rows of 11; ShowTables and TakeTables loop
  // over exactly these sizes.
  patterns = ByteTable(tabs, 16, 32, "TablePatterns");
  vehicles = ByteTable(tabs, 40, 11, "TableVehicles");
  QStringList vehicleHeads{QStringLiteral("Class"), QStringLiteral("Axles")};
  // Two named columns plus Sp 1 to Sp 9 give the eleven vehicle column headings.
  for (int i = 1; i <= 9; ++i) vehicleHeads << QStringLiteral("Sp %1").arg(i);
  vehicles->setHorizontalHeaderLabels(vehicleHeads);
  tabs->addTab(patterns, QStringLiteral("Patterns"));
  tabs->addTab(vehicles, QStringLiteral("Vehicles"));
  layout->addWidget(tabs);
  auto* buttons = new QHBoxLayout;
  readTables = Button(this, "Read Tables", "ButtonReadTables");
  writeTables = Button(this, "Write Tables", "ButtonWriteTables");
  buttons->addStretch();
  buttons->addWidget(readTables);
  buttons->addWidget(writeTables);
  layout->addLayout(buttons);
}

void SimulatorTablesFrame::ShowTables(const DeviceData& unit) {
  for (int r = 0; r < 16; ++r) {
    for (int c = 0; c < 32; ++c) {
      // Each call puts a fresh decimal-text item in every cell; the table owns the items and
      // deletes any it replaces.
      patterns->setItem(r, c, new QTableWidgetItem(QString::number(unit.patternTable[r][c])));
    }
  }
  for (int r = 0; r < 40; ++r) {
    for (int c = 0; c < 11; ++c) {
      vehicles->setItem(r, c, new QTableWidgetItem(QString::number(unit.vehicleTable[r][c])));
    }
  }
}

void SimulatorTablesFrame::TakeTables(DeviceData& settings) const {
  // A cell becomes a byte only if, after trimming, it holds a whole decimal number from 0 to 255;
  // a missing item, empty or non-numeric text, or an out-of-range value gives 0. For example " 42
  // " gives 42, while "300" and "-1" give 0.
  auto cell = [](const QTableWidget* table, int r, int c) -> std::uint8_t {
    const QTableWidgetItem* item = table->item(r, c);
    bool ok = false;
    const int value = item != nullptr ? item->text().trimmed().toInt(&ok) : 0;
    return ok && value >= 0 && value <= 255 ? static_cast<std::uint8_t>(value) : 0;
  };
  // Every cell of both tables is written, so nothing from the record's earlier tables is kept.
  for (int r = 0; r < 16; ++r) {
    for (int c = 0; c < 32; ++c) settings.patternTable[r][c] = cell(patterns, r, c);
  }
  for (int r = 0; r < 40; ++r) {
    for (int c = 0; c < 11; ++c) settings.vehicleTable[r][c] = cell(vehicles, r, c);
  }
}

ProgressPanel::ProgressPanel(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("ProgressPanel"));
  auto* layout = new QVBoxLayout(this);
  caption = ValueLabel(this, QStringLiteral("LabelProgressCaption"));
  QFont bold = caption->font();
  bold.setBold(true);
  caption->setFont(bold);
  bar = new QProgressBar(this);
  bar->setObjectName(QStringLiteral("ProgressBar"));
  // The bar runs from 0 to 100 and hides its own text; the percent label beside it shows the
  // number instead.
  bar->setRange(0, 100);
  bar->setTextVisible(false);
  percent = ValueLabel(this, QStringLiteral("LabelProgressPercent"));
  detail = ValueLabel(this, QStringLiteral("LabelProgressDetail"));
  statusLine = ValueLabel(this, QStringLiteral("LabelProgressStatus"));
  // The status line wraps, so long messages stay within the panel's width.
  statusLine->setWordWrap(true);
  abort = Button(this, "Abort", "ButtonAbort");
  auto* barRow = new QHBoxLayout;
  // Stretch factor 1 gives the bar all the row width the percent label leaves.
  barRow->addWidget(bar, 1);
  barRow->addWidget(percent);
  layout->addWidget(caption);
  layout->addLayout(barRow);
  layout->addWidget(detail);
  layout->addWidget(statusLine);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(abort);
  layout->addLayout(buttons);
  layout->addStretch();
}

void ProgressPanel::SetProgress(int value) {
  bar->setValue(value);
  // The label shows the value as given: 37 shows "37%".
  percent->setText(QStringLiteral("%1%").arg(value));
}

LiveView::LiveView(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("LiveView"));
  auto* layout = new QVBoxLayout(this);
  state = ValueLabel(this, QStringLiteral("LabelLiveState"));
  layout->addWidget(state);
  auto* grid = new QGridLayout;
  static const char* const kChannels[] = {"Channel A:", "Channel B:", "Channel C:", "Channel D:"};
  for (int i = 0; i < 4; ++i) {
    captions[i] = new QLabel(QString::fromLatin1(kChannels[i]), this);
    counts[i] = ValueLabel(this, QStringLiteral("LabelLiveCount%1").arg(i));
    QFont big = counts[i]->font();
    // Each count is drawn bold and 1.6 times the label's default point size.
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    counts[i]->setFont(big);
    grid->addWidget(captions[i], i, 0);
    grid->addWidget(counts[i], i, 1);
  }
  // The empty third column takes the spare width, keeping captions and counts packed at the left.
  grid->setColumnStretch(2, 1);
  layout->addLayout(grid);
  list = new QListWidget(this);
  list->setObjectName(QStringLiteral("ListLive"));
  // The reading list stays hidden until ShowValues is called with asList set.
  list->hide();
  layout->addWidget(list);
  auto* buttons = new QHBoxLayout;
  restart = Button(this, "Restart", "ButtonLiveRestart");
  leave = Button(this, "Close", "ButtonLiveLeave");
  buttons->addStretch();
  buttons->addWidget(restart);
  buttons->addWidget(leave);
  layout->addLayout(buttons);
}

void LiveView::ShowValues(const std::array<std::int16_t, 18>& values, int channels, bool asList) {
  // The channel count is clamped to 1..4: 0 shows one channel and 6 shows all four. Only the first
  // four of the 18 values are ever read.
  channels = std::clamp(channels, 1, 4);
  QStringList line;
  for (int i = 0; i < 4; ++i) {
    const bool shown = i < channels;
    captions[i]->setVisible(shown);
    counts[i]->setVisible(shown);
    counts[i]->setText(QString::number(values[static_cast<std::size_t>(i)]));
    // Only shown channels join the list line; with two channels and values 12 and 7 the line reads
    // "A 12   B 7".
    if (shown) line << QStringLiteral("%1 %2").arg(QChar('A' + i)).arg(values[static_cast<std::size_t>(i)]);
  }
  // The list's visibility follows asList on every call, but its earlier entries stay until Clear.
  list->setVisible(asList);
  if (asList) {
    list->addItem(line.join(QStringLiteral("   ")));
    list->scrollToBottom();
  }
}

void LiveView::Clear() {
  // Captions and the state label are left as they are; only the counts and the list are emptied.
  for (QLabel* c : counts) c->clear();
  list->clear();
}

LogPanel::LogPanel(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("LogPanel"));
  auto* layout = new QVBoxLayout(this);
  text = new QPlainTextEdit(this);
  text->setObjectName(QStringLiteral("TextLog"));
  text->setReadOnly(true);
  // Lines are not wrapped, and a monospace font is requested by family, with the style hint used
  // to pick one when that family is missing.
  text->setLineWrapMode(QPlainTextEdit::NoWrap);
  QFont mono(QStringLiteral("DejaVu Sans Mono"));
  mono.setStyleHint(QFont::Monospace);
  text->setFont(mono);
  clearLog = Button(this, "Clear Log", "ButtonClearLog");
  layout->addWidget(text);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(clearLog);
  layout->addLayout(buttons);
}

void KeepRoomForWrappedText(QWidget* panel) {
  // The minimum height becomes the layout's total height when laid out 320 pixels wide, wrapped
  // labels included; a widget without a layout is left unchanged.
  constexpr int kNarrowestPanel = 320;
  if (panel->layout() != nullptr) panel->setMinimumHeight(panel->layout()->totalHeightForWidth(kNarrowestPanel));
}

void NoticePanel::SetText(const QString& shown) {
  // The wrapped height depends on the text, so the minimum is recomputed after each change.
  text->setText(shown);
  KeepRoomForWrappedText(this);
}

NoticePanel::NoticePanel(const QString& buttonCaption, QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  text = new QLabel(this);
  text->setWordWrap(true);
  layout->addWidget(text);
  // An empty caption means no button row, and button stays null.
  if (!buttonCaption.isEmpty()) {
    button = new QPushButton(buttonCaption, this);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(button);
    layout->addLayout(row);
  }
  // The trailing stretch keeps the text and button at the top when the panel is taller than they
  // need.
  layout->addStretch();
}

}  // namespace owb
