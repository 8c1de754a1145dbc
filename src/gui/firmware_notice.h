#pragma once
// The contents of the "Firmware Update Available" panel: why the unit should be programmed
// (a newer image, or a bad checksum of its own firmware), the question, the two warnings that
// always go with it, and the "Update Unit" button.

#include <QWidget>

#include "comms/firmware_offer.h"

class QLabel;
class QPushButton;

namespace owb {

class FirmwareNotice : public QWidget {
 public:
  explicit FirmwareNotice(QWidget* parent = nullptr);
  // Fills in the offer's text and question; the warnings never change.
  void Show(const FirmwareOffer& offer);

  QLabel* text;
  QLabel* question;
  QLabel* dataLossWarning;
  QLabel* clearAfterUpdate;
  QPushButton* updateUnit;
};

}  // namespace owb
