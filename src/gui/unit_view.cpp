/*
 * Turns a unit record into the texts, flags and verdicts the window shows, with no widgets
 * involved. DescribeUnit first picks the frame and allowed commands from the device kind, then
 * fills the information block, and adds voltage, study start, memory, dwell and password fields
 * only for the automatic frame. The date and time helpers format the unit's own fields as
 * reported; PasswordChoices and ClampDwell serve edits in the configuration frame.
 */
#include "gui/unit_view.h"

#include <cstdio>
#include <cstdlib>

#include "comms/unit_identity.h"
#include "core/qv_date_time.h"
#include "core/text_util.h"
#include "study/model_table.h"

namespace owb {
namespace {

// Kind 1 allows only clear; kinds 2 to 5 and 8 allow all four commands; kind 6 allows configure,
// with its tables as configuration; kind 7 allows none; any other kind is unrecognised with no
// commands.
void SetCommands(UnitView& v, std::int32_t kind) {
  switch (kind) {
    case 1:
      v.frame = DeviceFrameKind::TurningMovement;
      v.commands.clear = true;
      break;
    case 2:
    case 3:
    case 4:
    case 5:
    case 8:
      v.frame = DeviceFrameKind::Automatic;
      // Aggregate order follows UnitCommandSet: clear, download, live, configure.
      v.commands = {true, true, true, true};
      break;
    case 6:
      v.frame = DeviceFrameKind::Generic;
      v.commands.configure = true;
      v.tablesAsConfiguration = true;
      break;
    case 7:
      v.frame = DeviceFrameKind::Generic;
      break;
    default:
      v.frame = DeviceFrameKind::Unrecognised;
      break;
  }
}

}  // namespace

std::string UnitDateText(const DATE_TIME_DATA& t, bool dayFirst) {
  char buf[32];
  // Each field is padded to two digits: day 5 and month 3 give "05/03/" day first or "03/05/"
  // month first, then the four-digit year.
  std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", dayFirst ? t.day : t.month, dayFirst ? t.month : t.day,
                static_cast<int>(t.year));
  return buf;
}

std::string UnitTimeText(const DATE_TIME_DATA& t) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d", t.hour, t.minute);
  return buf;
}

UnitView DescribeUnit(const DeviceData& unit, bool dayFirst) {
  UnitView v;
  const std::int32_t kind = unit.identity.deviceKind;
  const DeviceStatus& s = unit.status;
  SetCommands(v, kind);

  v.model = ModelDisplayName(unit);
  v.version = VersionDisplay(unit);
  const auto& serial = unit.identity.serialNumber.raw();
  v.serial = SerialDisplay(std::span(reinterpret_cast<const std::uint8_t*>(serial.data()), serial.size()));
  v.siteId = std::string(TrimBlanksAndControls(unit.identity.unitId.view()));
  // The read time goes through QVDateTime, while the unit clock below uses UnitDateText and
  // UnitTimeText on its raw fields.
  QVDateTime read;
  read.SetFromDateTime(s.readTime);
  v.readDate = dayFirst ? read.FormatDMY("/") : read.FormatMDY("/");
  v.readTime = read.FormatHM(":");
  v.clockShown = s.clockValid != 0;
  // When clockValid is zero the clock texts stay empty and the verdict keeps its default.
  if (v.clockShown) {
    v.clockDate = UnitDateText(s.unitClock, dayFirst);
    v.clockTime = UnitTimeText(s.unitClock);
    v.clockVerdict = CheckUnitClock(s);
  }

  if (v.frame == DeviceFrameKind::Automatic) {
    const UnitFeatures& features = ModelOfKind(kind).features;
    const std::uint32_t firmware = unit.identity.versionNumber;
    // The voltage row shows if the model has voltage in any version; its value and verdict are
    // filled only when the power record says a voltage is present.
    v.voltageShown = features.voltage.Ever();
    if (v.voltageShown && unit.power.voltagePresent) {
      v.voltage = VoltageText(unit.power.voltage);
      v.voltageVerdict = CheckVoltage(unit.power.voltage);
    }
    v.startShown = s.startValid != 0;
    if (v.startShown) {
      v.startDate = UnitDateText(s.studyStart, dayFirst);
      v.startTime = UnitTimeText(s.studyStart);
      v.startVerdict = CheckStartTime(s);
    }
    // In the automatic frame memory is always shown, with the percent driving the verdict.
    v.memoryShown = true;
    v.memoryPercent = MemoryUsePercent(s);
    v.memoryText = ByteSizeText(s.UsedMemoryBytes()) + " of " + ByteSizeText(MemoryCapacityBytes(s));
    v.memoryVerdict = CheckMemoryUse(v.memoryPercent);

    // A model that gained its dwell with a firmware version reports 0 where the unit keeps none.
    v.dwellShown = features.unitDwell.At(firmware) && (s.unitDwell != 0 || features.unitDwell == kEveryVersion);
    v.dwell = s.unitDwell;
    v.passwordsShown = features.passwords.At(firmware);
    v.passwordsEnabled = unit.passwordsEnabled != 0;
  }
  // Worked out for every frame, not only the automatic one.
  v.unitProblemNotice = NeedsUnitProblemNotice(unit);
  return v;
}

std::vector<PasswordChoiceItem> PasswordChoices(bool enabled) {
  // Both sets start with Leave, so the first entry never changes anything.
  if (enabled) {
    return {{PasswordChoice::Leave, "Leave passwords unchanged"},
            {PasswordChoice::ChangeWorking, "Change working password"},
            {PasswordChoice::ChangeAdmin, "Change admin password"},
            {PasswordChoice::Disable, "Disable passwords"}};
  }
  return {{PasswordChoice::Leave, "Leave passwords disabled"}, {PasswordChoice::Enable, "Enable passwords"}};
}

int ClampDwell(const std::string& fieldText) {
  const std::string_view text = TrimBlanksAndControls(fieldText);
  long value = ParseDecimalOrZero(text);
  // A number too long to read is still a number far above the limit.
  const std::string_view digits = !text.empty() && text[0] == '+' ? text.substr(1) : text;
  const bool digitsOnly = !digits.empty() && digits.find_first_not_of("0123456789") == std::string_view::npos;
  // A digit string that parsed to 0 yet holds a non-zero digit is taken as above the limit and
  // ends at 112; all-zero text such as "000" stays 0 and becomes 1. Examples: "50" gives 50, "500"
  // gives 112, "abc" gives 1.
  if (value == 0 && digitsOnly && digits.find_first_not_of('0') != std::string_view::npos) value = kMaximumDwell + 1;
  if (value < kMinimumDwell) return kMinimumDwell;
  if (value > kMaximumDwell) return kMaximumDwell;
  return static_cast<int>(value);
}

}  // namespace owb
