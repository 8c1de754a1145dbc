// The main window's side of a unit's firmware: the offer shown with the unit's information (the
// version's hint and the "Firmware Update Available" notice), "Update Unit" with its progress
// and messages, and the unit-problem notice. Both notices go away a while after the unit does.

#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "app/owb_base.h"
#include "comms/command_block.h"
#include "comms/firmware_update.h"
#include "gui/device_frames.h"
#include "gui/firmware_notice.h"
#include "gui/main_form.h"
#include "gui/panel.h"
#include "gui/panels.h"
#include "gui/qt_text.h"

namespace owb {
namespace {

constexpr char kNoFirmwareText[] = "No firmware is available for this device.";

}  // namespace

void TMainForm::ShowFirmwareOffer(const DeviceData& unit) {
  const FirmwareOffer offer = app_.FirmwareOfferFor(unit);
  for (DeviceFrame* frame : deviceFrames_) frame->info->version->setToolTip(ShownText(offer.hint));
  if (!offer.showNotice) {
    firmwarePanel_->hide();
    return;
  }
  firmwareNotice_->Show(offer);
  firmwarePanel_->setWindowTitle(FromSystemText(offer.caption));
  firmwarePanel_->show();
  firmwarePanel_->raise();
}

void TMainForm::ShowUnitProblemNotice() {
  if (!shownUnit_.unitProblemNotice) {
    unitProblemPanel_->hide();
    return;
  }
  unitProblemNotice_->SetText(ShownText(shownUnit_.voltageVerdict.message) + QStringLiteral("\n\nVoltage: ") +
                              QString::fromStdString(shownUnit_.voltage) + QStringLiteral("V"));
  unitProblemPanel_->show();
  unitProblemPanel_->raise();
}

void TMainForm::TimerMessagePanelTimer() {
  messagePanelTimer_->stop();
  firmwarePanel_->hide();
  unitProblemPanel_->hide();
}

void TMainForm::ButtonUpdateUnitClick() {
  if (updatingUnit_ || busy() || !unitShown_) return;
  updatingUnit_ = true;
  firmwareNotice_->updateUnit->setEnabled(false);
  // The unit leaves its application for the boot loader: no live data meanwhile.
  CloseLiveView();
  const int result = RunUnitCommandWithPrompt(cmd::kUpdateFirmware, true);
  if (result == firmware::kVersionB || result == firmware::kNoImage) SetStatus(1, QString::fromLatin1(kNoFirmwareText));
  firmwareNotice_->updateUnit->setEnabled(true);
  updatingUnit_ = false;
}

void TMainForm::CommFirmwareStarted() {
  progress_->caption->setText(QStringLiteral("Updating Firmware..."));
  progress_->detail->clear();
  progress_->statusLine->setText(QStringLiteral("Upload Started."));
  progress_->SetProgress(0);
  // Stopping half way would leave the unit without working firmware.
  progress_->abort->hide();
  progressPanel_->setWindowTitle(QStringLiteral("Progress"));
  progressPanel_->show();
  progressPanel_->raise();
}

void TMainForm::CommFirmwareProgressed(const FirmwareProgressInfo& p) {
  QString text = QStringLiteral("Block %1 of %2 (%3 of %4 bytes)")
                     .arg(p.block + 1)
                     .arg(p.blocks)
                     .arg(p.bytesSent)
                     .arg(p.totalBytes);
  if (p.retries > 0) text += QStringLiteral(", Retry %1").arg(p.retries);
  progress_->detail->setText(text);
  progress_->SetProgress(p.totalBytes == 0 ? 0 : static_cast<int>(std::uint64_t{p.bytesSent} * 100 / p.totalBytes));
}

void TMainForm::CommFirmwareMessage(const std::string& text) {
  progress_->statusLine->setText(FromSystemText(text));
  SetStatus(1, FromSystemText(text));
}

void TMainForm::CommFirmwareComplete() {
  progress_->SetProgress(100);
  progress_->statusLine->setText(QStringLiteral("Upload Complete."));
  progress_->caption->setText(QStringLiteral("Firmware Update Complete"));
}

}  // namespace owb
