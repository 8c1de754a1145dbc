#pragma once
// The unattended run of the command line: open a study file or connect to a counter, update its
// firmware, set its ID, download or clear it, apply the study options, save, and end with an
// exit code.

#include <cstdint>
#include <cstdio>
#include <string>

#include "cli/command_line.h"
#include "cli/report_printing.h"
#include "study/device_data.h"

namespace owb {

class OWBBase;

// Exit codes of the batch run.
enum BatchExitCode : int {
  kBatchOk = 0,
  kBatchNothingToDo = 1,       // neither a file to open nor a counter to connect
  kBatchCannotOpen = 10,
  kBatchCannotSave = 20,
  kBatchExportFailed = 50,
  kBatchCannotConnect = 100,
  kBatchUnitInfoFailed = 110,  // also a failed disconnection after an otherwise clean run
  kBatchWriteIdFailed = 120,
  kBatchDownloadFailed = 130,
  kBatchClearFailed = 140,
  kBatchFirmwareFailed = 150,  // /FIRMWARE: the update did not complete
  kBatchFirmwareTooOld = 200,
};

// Whether the unit's firmware is older than its model allows for unattended use.
bool FirmwareTooOldForBatch(const DeviceIdentity& identity);

// The counter operations the run needs, one call each, each true on success. The
// communications thread provides them; tests script them.
class BatchCounter {
 public:
  virtual ~BatchCounter() = default;
  // port 1..256, or 0 with an empty device to scan every port; device: a serial device path.
  virtual bool Connect(std::int32_t port, const std::string& device) = 0;
  // Fills the unit's identity and status into unit.
  virtual bool ReadUnitInfo(DeviceData& unit) = 0;
  virtual bool WriteUnitId(const std::string& newId) = 0;
  // Reads the unit's memory into unit.rawMemory.
  virtual bool Download(DeviceData& unit) = 0;
  virtual bool ClearUnit() = 0;
  // Writes the Intel HEX image at imagePath into the unit through its boot loader.
  virtual bool UpdateFirmware(const std::string& imagePath) = 0;
  virtual bool Disconnect() = 0;
  // Why the last call that failed did, in words for the person at the terminal ("port
  // /dev/ttyUSB0 opened, but no counter answered within 15 s"); empty when nothing more is known.
  virtual std::string Problem() const { return {}; }
};

// Runs the batch the parsed command line asks for and returns its exit code. counter is null
// when the program has no way to reach a counter; preview is null when it has no window to show
// a printed report in. The help message and a line for each step that succeeded (unless
// params.quiet) go to out; a line for what failed goes to err.
int RunBatch(OWBBase& app, const CommandLineParameters& params, BatchCounter* counter,
             std::FILE* out, std::FILE* err, const ReportPreview* preview = nullptr);

// Opens the /O study into the application's file study as the batch does (the /SCHEME scheme,
// the study options, decoding without prompts) and makes it the current study; 0, or
// kBatchCannotOpen with the reason on err.
int OpenBatchStudy(OWBBase& app, const CommandLineParameters& params, std::FILE* err);

// The options of the line the application was started with, the stored export and report
// settings being the defaults of the export options.
CommandLineParameters ParseProgramCommandLine(const OWBBase& app);

}  // namespace owb
