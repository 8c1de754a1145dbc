#include "cli/batch_run.h"

#include <string>
#include <string_view>

#include "app/owb_base.h"
#include "cli/batch_export.h"
#include "cli/batch_log.h"
#include "cli/batch_messages.h"
#include "cli/help_text.h"
#include "core/code_page.h"
#include "platform/user_prompt.h"
#include "processing/decode_study.h"
#include "study/layout_presets.h"
#include "study/model_table.h"
#include "study/study_file.h"

namespace owb {
namespace {

void Report(OWBBase& app, std::FILE* err, const std::string& text) {
  ReportBatchFailure(app, err, text);
}

// A counter's failure: its reason, and where the conversation with the unit is written down.
void ReportCounter(OWBBase& app, std::FILE* err, const std::string& text,
                   const BatchCounter& counter) {
  const std::string problem = counter.Problem();
  Report(app, err,
         text + (problem.empty() ? "" : ": " + problem) + " (details in " +
             app.folders().logFile + ")");
}

void Tell(OWBBase& app, const CommandLineParameters& p, std::FILE* out, const std::string& text) {
  ReportBatchStep(app, p, out, text);
}

// "Kadence 2100 SN K2100-77".
std::string UnitName(const DeviceData& unit) {
  std::string name = Cp1252ToUtf8(unit.DisplayName());
  const std::string serial = Cp1252ToUtf8(unit.identity.serialNumber.view());
  return serial.empty() ? name : name + " SN " + serial;
}

// Turns the study's memory into axles, vehicles and bins. A memory this program has no decoder
// for is kept as it is; it is saved all the same. A run that ran out of memory stops the batch:
// its counts would pass for a study with little traffic.
int DecodeAndProcess(OWBBase& app, DeviceData& study, std::FILE* err) {
  study.useHeadway = app.preferences.useHeadway;
  LoggedPrompt prompt(app);
  const int decoded = DecodeStudy(study, /*showWarnings=*/true, prompt);
  if (decoded == kDecodeOutOfMemory) {
    Report(app, err, "processing the study ran out of memory; nothing was saved");
    return kBatchCannotOpen;
  }
  if (decoded != 0) {
    app.AppendLog("Batch: the memory of this counter cannot be decoded; it is kept undecoded.");
    return kBatchOk;
  }
  app.AppendLog("Batch: processed " + std::to_string(study.derived.chunks.size()) + " days, " +
                std::to_string(study.totals[totals_slot::kVehicles]) + " vehicles.");
  return kBatchOk;
}

// The first usable scheme of the list; -1 when there is none.
int FirstUsableScheme(const ClassificationSchemeList& list) {
  for (int i = 0; i < list.count(); ++i) {
    if (list.Entry(i)->kind == kSchemeUsable) return i;
  }
  return -1;
}

void AttachListScheme(const ClassificationSchemeList& list, int index, DeviceData& study) {
  if (index < 0) return;
  study.AttachScheme(&list.Entry(index)->scheme, list.PlainName(index));
  study.schemeListIndex = index;
}

// The /SCHEME name for an opened file; a name the list does not hold selects the first scheme.
void AttachNamedScheme(OWBBase& app, const std::string& name, DeviceData& study) {
  int index = app.schemeList.IndexOfName(Utf8ToCp1252(name));
  if (index < 0) index = FirstUsableScheme(app.schemeList);
  AttachListScheme(app.schemeList, index, study);
}

// The scheme of a downloaded study, or of an opened one whose own scheme is damaged: the
// /SCHEME name, else the preferred scheme by identity, else by name, else the first scheme.
void AttachPreferredScheme(OWBBase& app, const CommandLineParameters& p, DeviceData& study) {
  const ClassificationSchemeList& list = app.schemeList;
  int index = -1;
  if (!p.schemeOption.empty()) index = list.IndexOfName(Utf8ToCp1252(p.schemeOption));
  if (index < 0) index = list.IndexOfId(app.preferences.defaultSchemeId);
  if (index < 0) index = list.IndexOfName(app.preferences.defaultSchemeName);
  if (index < 0) index = FirstUsableScheme(list);
  AttachListScheme(list, index, study);
}

// A downloaded study gets the chosen scheme, a pair of hoses over one lane on the unit's
// channels at the preferred spacing, and then the options of the command line.
int PrepareDownloadedStudy(OWBBase& app, const CommandLineParameters& p, DeviceData& study,
                           std::FILE* err) {
  AttachPreferredScheme(app, p, study);
  study.layout.SetHoseCount(study.status.channelCount);
  const LayoutPresetArgs& dual = LayoutPresetByName("dual")->args;
  study.layout.ApplyPreset(dual.type, dual.lanes, dual.hoses, dual.median);
  study.layout.SetAllSpacings(true, app.preferences.hoseSpacingCm);
  ApplyStudyOptions(p, study, app.preferences.dwellCalcSpacingCm);
  study.modified = 1;
  return DecodeAndProcess(app, study, err);
}

int OpenStudy(OWBBase& app, const CommandLineParameters& p, std::FILE* err) {
  DeviceData& study = app.fileStudy;
  study.Reset();
  study.speedBins = app.preferences.speedBins;
  study.gapBins = app.preferences.gapBins;
  int osError = 0;
  std::int32_t result = LoadStudy(study, p.openFile, app.schemeList, &osError);
  // 1: a file of several studies, of which the first was read.
  if (result != kStudyFileOk && result != kStudyFileSeveralStudies) {
    Report(app, err, "cannot open " + p.openFile + ": " + OpenProblem(p.openFile, result, osError));
    return kBatchCannotOpen;
  }
  app.currentStudy = &study;
  if (!p.schemeOption.empty()) {
    AttachNamedScheme(app, p.schemeOption, study);
  } else if (DropDamagedScheme(study)) {
    AttachPreferredScheme(app, p, study);
    Report(app, err, "the scheme in " + p.openFile + " is damaged; " +
                         (study.studyScheme != nullptr
                              ? "\"" + Cp1252ToUtf8(study.schemeName.view()) + "\" is used instead"
                              : std::string("no scheme is used")));
  }
  ApplyStudyOptions(p, study, app.preferences.dwellCalcSpacingCm);
  return DecodeAndProcess(app, study, err);
}

int SaveStudyFile(OWBBase& app, const CommandLineParameters& p, std::FILE* out, std::FILE* err) {
  if (!p.saveGiven) return kBatchOk;
  int osError = 0;
  std::int32_t result = SaveStudy(*app.currentStudy, p.saveFile,
                                  MakeSaveStamp(app.programVersion(), app.clock()), &osError);
  if (result != kStudyFileOk) {
    Report(app, err, "cannot save to " + p.saveFile + ": " + SaveProblem(p.saveFile, result, osError));
    return kBatchCannotSave;
  }
  Tell(app, p, out, "saved " + p.saveFile + " (" + StudyExtentText(*app.currentStudy) + ")");
  return kBatchOk;
}

// Everything between connecting and disconnecting.
int CounterSteps(OWBBase& app, const CommandLineParameters& p, BatchCounter& counter,
                 const ReportPreview* preview, std::FILE* out, std::FILE* err) {
  // Each connection describes its unit in a fresh record.
  DeviceData& unit = app.downloadStudy;
  unit.Reset();
  unit.speedBins = app.preferences.speedBins;
  unit.gapBins = app.preferences.gapBins;
  if (!counter.ReadUnitInfo(unit)) {
    ReportCounter(app, err, "could not read the unit's information", counter);
    return kBatchUnitInfoFailed;
  }
  // The update comes first: it is what a unit too old for the other steps needs, and it leaves
  // the unit with new firmware (and its data lost), which is read again.
  if (p.firmwareGiven) {
    if (!counter.UpdateFirmware(p.firmwareFile)) {
      ReportCounter(app, err, "the firmware update from " + p.firmwareFile + " failed", counter);
      return kBatchFirmwareFailed;
    }
    Tell(app, p, out, "updated the firmware of " + UnitName(unit) + " from " + p.firmwareFile);
    if (!counter.ReadUnitInfo(unit)) {
      ReportCounter(app, err, "could not read the unit's information after the update", counter);
      return kBatchUnitInfoFailed;
    }
  }
  if (FirmwareTooOldForBatch(unit.identity)) {
    char needed[16];
    const std::uint32_t minimum = ModelOfKind(unit.identity.deviceKind).batchMinimumVersion;
    std::snprintf(needed, sizeof needed, "V%u.%02u", minimum / 100000, minimum % 100000);
    Report(app, err, "the firmware " + Cp1252ToUtf8(unit.versionText.view()) + " of " +
                         UnitName(unit) + " is too old for command-line use (" + needed +
                         " or later is needed): update it, for example with /FIRMWARE");
    return kBatchFirmwareTooOld;
  }
  if (p.idGiven) {
    if (!counter.WriteUnitId(Utf8ToCp1252(p.newId))) {
      ReportCounter(app, err, "could not write the unit ID", counter);
      return kBatchWriteIdFailed;
    }
    Tell(app, p, out, "set the unit ID of " + UnitName(unit) + " to " + p.newId);
  }
  if (p.downloadGiven) {
    if (!counter.Download(unit)) {
      ReportCounter(app, err, "the download from " + UnitName(unit) + " failed", counter);
      return kBatchDownloadFailed;
    }
    Tell(app, p, out, "downloaded " + GroupedNumber(static_cast<long long>(unit.rawMemory.size())) +
                          " bytes from " + UnitName(unit));
    if (int code = PrepareDownloadedStudy(app, p, unit, err)) return code;
    app.currentStudy = &unit;
  } else if (p.clearGiven) {
    if (!counter.ClearUnit()) {
      ReportCounter(app, err, "could not clear the unit", counter);
      return kBatchClearFailed;
    }
    Tell(app, p, out, "cleared " + UnitName(unit));
  }
  if (int code = SaveStudyFile(app, p, out, err)) return code;
  if (p.downloadGiven) {
    if (int code = RunBatchExport(app, p, unit, err, out)) return code;
    if (int code = PrintBatchReport(app, p, preview, err)) return code;
  }
  if (!(p.downloadGiven && p.clearGiven)) return kBatchOk;
  // A downloaded unit is cleared only once its data is safe in a file: clearing a download
  // that was never saved would lose the count for good.
  if (!p.saveGiven) {
    Report(app, err, "the unit was not cleared: its data was not saved (add /S FILE)");
    return kBatchClearFailed;
  }
  if (!counter.ClearUnit()) {
    ReportCounter(app, err, "could not clear the unit", counter);
    return kBatchClearFailed;
  }
  Tell(app, p, out, "cleared " + UnitName(unit));
  return kBatchOk;
}

int RunWithCounter(OWBBase& app, const CommandLineParameters& p, BatchCounter* counter,
                   const ReportPreview* preview, std::FILE* out, std::FILE* err) {
  if (counter == nullptr) {
    Report(app, err, "this program cannot connect to a counter");
    return kBatchCannotConnect;
  }
  if (!counter->Connect(p.comPort, p.comDevice)) {
    ReportCounter(app, err, "no counter could be connected", *counter);
    return kBatchCannotConnect;
  }
  int code = CounterSteps(app, p, *counter, preview, out, err);
  if (!counter->Disconnect() && code == kBatchOk) {
    ReportCounter(app, err, "could not disconnect from the unit", *counter);
    code = kBatchUnitInfoFailed;
  }
  return code;
}

}  // namespace

bool FirmwareTooOldForBatch(const DeviceIdentity& identity) {
  return identity.versionNumber < ModelOfKind(identity.deviceKind).batchMinimumVersion;
}

int RunBatch(OWBBase& app, const CommandLineParameters& p, BatchCounter* counter,
             std::FILE* out, std::FILE* err, const ReportPreview* preview) {
  if (p.helpGiven) {
    PrintHelp(out, /*withProgramOptions=*/false);
    return kBatchOk;
  }
  if (p.connectGiven) return RunWithCounter(app, p, counter, preview, out, err);
  if (p.firmwareGiven) {
    Report(app, err, "/FIRMWARE updates a connected unit: give /C as well");
    return kBatchNothingToDo;
  }
  if (!p.openGiven) {
    Report(app, err, "nothing to do: give /O <file> or /C");
    return kBatchNothingToDo;
  }
  if (int code = OpenStudy(app, p, err)) return code;
  if (int code = SaveStudyFile(app, p, out, err)) return code;
  if (int code = RunBatchExport(app, p, *app.currentStudy, err, out)) return code;
  return PrintBatchReport(app, p, preview, err);
}

int OpenBatchStudy(OWBBase& app, const CommandLineParameters& params, std::FILE* err) {
  return OpenStudy(app, params, err);
}

CommandLineParameters ParseProgramCommandLine(const OWBBase& app) {
  return ParseCommandLine(app.commandLine(), app.preferences.exportSettings,
                          app.preferences.reportSettings);
}

}  // namespace owb
