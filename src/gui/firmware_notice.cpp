/*
 * Builds the firmware-update notice and fills in its changing text. The two warnings get their
 * fixed text at construction. Show replaces the offer's text and question, then calls
 * KeepRoomForWrappedText on the widget once the new text is in place. The Update Unit button sits
 * beside the question, aligned to its bottom, and no signal is connected to it here.
 */
#include "gui/firmware_notice.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/panels.h"
#include "gui/qt_text.h"

namespace owb {
namespace {

// Paragraph labels wrap and can be selected with the mouse; the text defaults to empty for labels
// that Show fills later.
QLabel* Paragraph(QWidget* parent, const char* name, const QString& text = {}) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setWordWrap(true);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return label;
}

}  // namespace

FirmwareNotice::FirmwareNotice(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("FirmwareNotice"));
  auto* layout = new QVBoxLayout(this);
  text = Paragraph(this, "LabelFirmwareText");
  question = Paragraph(this, "LabelFirmwareQuestion");
  QFont bold = question->font();
  bold.setBold(true);
  question->setFont(bold);
  // The warning reuses the question's bold font and is drawn in dark red.
  dataLossWarning = Paragraph(this, "LabelFirmwareDataLoss", ShownText(kFirmwareDataLossWarning));
  dataLossWarning->setFont(bold);
  dataLossWarning->setStyleSheet(QStringLiteral("color: #b00000;"));
  clearAfterUpdate = Paragraph(this, "LabelFirmwareClearAfter", ShownText(kFirmwareClearAfterUpdate));
  updateUnit = new QPushButton(QStringLiteral("Update Unit"), this);
  updateUnit->setObjectName(QStringLiteral("ButtonUpdateUnit"));

  layout->addWidget(text);
  layout->addWidget(dataLossWarning);
  layout->addWidget(clearAfterUpdate);
  auto* row = new QHBoxLayout;
  row->addWidget(question, 1);
  row->addWidget(updateUnit, 0, Qt::AlignBottom);
  layout->addLayout(row);
  layout->addStretch();
}

void FirmwareNotice::Show(const FirmwareOffer& offer) {
  text->setText(ShownText(offer.text));
  question->setText(ShownText(offer.question));
  KeepRoomForWrappedText(this);
}

}  // namespace owb
