/*
 * Builds the frames of the communications panel and fills them from a UnitView. ShowVerdict turns
 * a plausibility verdict into a label's background colour and tooltip, and both UnitInfoBlock and
 * the automatic-counter part of DeviceFrame use it. DeviceFrame::Show first fills the shared
 * information block, then returns for every kind but Automatic, because only that kind creates the
 * memory, voltage and start-time widgets. ConnectionBar and NotConnectedFrame only lay out their
 * controls; no signals are connected in these constructors.
 */
#include "gui/device_frames.h"

#include <algorithm>

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/qt_text.h"

namespace owb {
namespace {

// Value labels can be selected with the mouse so a figure can be copied, and each is given at
// least 90 pixels of width.
QLabel* Value(QWidget* parent, const char* name) {
  auto* label = new QLabel(parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  label->setMinimumWidth(90);
  return label;
}

// Maps a verdict colour to a pale background; None yields an empty string, which ShowVerdict reads
// as no colour at all.
QString ColourOf(CheckColour colour) {
  switch (colour) {
    case CheckColour::Green: return QStringLiteral("#9be39b");
    case CheckColour::Yellow: return QStringLiteral("#f3e07a");
    case CheckColour::Red: return QStringLiteral("#f29a9a");
    case CheckColour::None: break;
  }
  return {};
}

}  // namespace

void ShowVerdict(QLabel* label, const CheckVerdict& verdict) {
  const QString colour = ColourOf(verdict.colour);
  // An empty colour clears the style sheet, so a label coloured red by an earlier view loses that
  // colour instead of keeping it.
  label->setStyleSheet(colour.isEmpty() ? QString() : QStringLiteral("background-color: %1; padding: 1px 3px;").arg(colour));
  // The verdict message replaces any earlier tooltip, including with an empty one.
  label->setToolTip(ShownText(verdict.message));
}

UnitInfoBlock::UnitInfoBlock(QWidget* parent) : QGroupBox(QStringLiteral("Unit Information"), parent) {
  model = Value(this, "LabelModel");
  version = Value(this, "LabelVersion");
  serial = Value(this, "LabelSerial");
  siteId = Value(this, "LabelSiteId");
  readDate = Value(this, "LabelReadDate");
  readTime = Value(this, "LabelReadTime");
  clockDate = Value(this, "LabelClockDate");
  clockTime = Value(this, "LabelClockTime");
  // The clock rows get caption labels of their own, unlike the rows added with text captions, so
  // that Show can hide each caption together with its value.
  clockDateCaption = new QLabel(QStringLiteral("Unit Date:"), this);
  clockTimeCaption = new QLabel(QStringLiteral("Unit Time:"), this);
  auto* form = new QFormLayout(this);
  // A value's colour marks the value itself, not the width of the panel.
  form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
  form->addRow(QStringLiteral("Model:"), model);
  form->addRow(QStringLiteral("Version:"), version);
  form->addRow(QStringLiteral("Serial #:"), serial);
  form->addRow(QStringLiteral("Unit ID:"), siteId);
  form->addRow(QStringLiteral("Date Read:"), readDate);
  form->addRow(QStringLiteral("Time Read:"), readTime);
  form->addRow(clockDateCaption, clockDate);
  form->addRow(clockTimeCaption, clockTime);
}

// Device strings (model, version, serial, site) are converted with FromSystemText, the read date
// and time with fromStdString.
void UnitInfoBlock::Show(const UnitView& v) {
  model->setText(FromSystemText(v.model));
  version->setText(FromSystemText(v.version));
  serial->setText(FromSystemText(v.serial));
  siteId->setText(FromSystemText(v.siteId));
  readDate->setText(QString::fromStdString(v.readDate));
  readTime->setText(QString::fromStdString(v.readTime));
  // Caption and value are hidden together when clockShown is false; their text and verdict are
  // still written, so they are current if a later view shows them.
  for (QWidget* w : {static_cast<QWidget*>(clockDateCaption), static_cast<QWidget*>(clockDate),
                     static_cast<QWidget*>(clockTimeCaption), static_cast<QWidget*>(clockTime)}) {
    w->setVisible(v.clockShown);
  }
  clockDate->setText(QString::fromStdString(v.clockDate));
  clockTime->setText(QString::fromStdString(v.clockTime));
  ShowVerdict(clockDate, v.clockVerdict.date);
  ShowVerdict(clockTime, v.clockVerdict.time);
}

// kind_ decides which widgets exist; for kinds other than Automatic the status pointers stay null,
// which is why Show must check kind_ before touching them.
DeviceFrame::DeviceFrame(DeviceFrameKind kind, const QString& name, QWidget* parent) : QWidget(parent), kind_(kind) {
  setObjectName(name);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  info = new UnitInfoBlock(this);
  layout->addWidget(info);
  if (kind == DeviceFrameKind::Automatic) {
    auto* box = new QGroupBox(QStringLiteral("Unit Status"), this);
    auto* form = new QFormLayout(box);
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    memoryBar = new QProgressBar(box);
    memoryBar->setMinimumWidth(260);
    memoryBar->setObjectName(QStringLiteral("MemoryBar"));
    memoryBar->setRange(0, 100);
    memoryText = Value(box, "LabelMemory");
    auto* memory = new QVBoxLayout;
    memory->addWidget(memoryBar);
    memory->addWidget(memoryText);
    form->addRow(QStringLiteral("Memory:"), memory);
    voltageCaption = new QLabel(QStringLiteral("Voltage:"), box);
    voltage = Value(box, "LabelVoltage");
    form->addRow(voltageCaption, voltage);
    startCaption = new QLabel(QStringLiteral("Start Time:"), box);
    startDate = Value(box, "LabelStartDate");
    startTime = Value(box, "LabelStartTime");
    auto* start = new QHBoxLayout;
    start->addWidget(startDate);
    start->addWidget(startTime);
    start->addStretch();
    form->addRow(startCaption, start);
    layout->addWidget(box);
  } else if (kind == DeviceFrameKind::Unrecognised) {
    auto* note = new QLabel(QStringLiteral("This device is not recognised by this version of Orlenta Workbench."), this);
    note->setWordWrap(true);
    layout->addWidget(note);
  } else if (kind == DeviceFrameKind::TurningMovement) {
    auto* note = new QLabel(QStringLiteral("Turning-movement counter"), this);
    layout->addWidget(note);
  }
  // The stretch keeps the groups at the top when the frame is taller than its content.
  layout->addStretch();
}

void DeviceFrame::Show(const UnitView& v) {
  info->Show(v);
  if (kind_ != DeviceFrameKind::Automatic) return;
  // memoryPercent is clamped to the bar's 0..100 range before narrowing to int, so for example 130
  // shows as a full bar and -5 as an empty one.
  memoryBar->setValue(static_cast<int>(std::clamp<std::int64_t>(v.memoryPercent, 0, 100)));
  memoryText->setText(QString::fromStdString(v.memoryText));
  ShowVerdict(memoryText, v.memoryVerdict);
  // The bar repeats the memory label's tooltip, which ShowVerdict has just set.
  memoryBar->setToolTip(memoryText->toolTip());
  voltageCaption->setVisible(v.voltageShown);
  voltage->setVisible(v.voltageShown);
  // A non-empty voltage gets a V suffix, so "12.4" shows as "12.4V"; an empty one stays empty
  // rather than showing a bare V.
  voltage->setText(v.voltage.empty() ? QString() : QString::fromStdString(v.voltage) + QStringLiteral("V"));
  ShowVerdict(voltage, v.voltageVerdict);
  startCaption->setVisible(v.startShown);
  startDate->setVisible(v.startShown);
  startTime->setVisible(v.startShown);
  startDate->setText(QString::fromStdString(v.startDate));
  startTime->setText(QString::fromStdString(v.startTime));
  // Start date and start time share one verdict, so both are coloured alike.
  ShowVerdict(startDate, v.startVerdict);
  ShowVerdict(startTime, v.startVerdict);
}

ConnectionBar::ConnectionBar(QWidget* parent) : QWidget(parent) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  ports = new QComboBox(this);
  ports->setObjectName(QStringLiteral("ComboPorts"));
  ports->setMinimumWidth(90);
  connectButton = new QPushButton(QStringLiteral("Connect"), this);
  connectButton->setObjectName(QStringLiteral("ButtonConnect"));
  scanButton = new QPushButton(QStringLiteral("Auto-Detect"), this);
  scanButton->setObjectName(QStringLiteral("ButtonAutoDetect"));
  row->addWidget(ports);
  row->addWidget(connectButton);
  row->addWidget(scanButton);
  row->addStretch();
}

// The title starts hidden and empty; it is set in bold dark red at 1.3 times the label's font
// size.
NotConnectedFrame::NotConnectedFrame(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("NotConnectedFrame"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 4, 0, 0);
  title = new QLabel(this);
  title->setObjectName(QStringLiteral("LabelNotConnectedTitle"));
  QFont bold = title->font();
  bold.setBold(true);
  bold.setPointSizeF(bold.pointSizeF() * 1.3);
  title->setFont(bold);
  title->setStyleSheet(QStringLiteral("color: #b00000;"));
  title->hide();
  auto* hint = new QLabel(
      QStringLiteral("Choose the port of the counter and press \"Connect\", or let \"Auto-Detect\" try every port."),
      this);
  hint->setWordWrap(true);
  layout->addWidget(title);
  layout->addWidget(hint);
  layout->addStretch();
}

}  // namespace owb
