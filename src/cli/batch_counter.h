#pragma once
// The batch run's counter: the application's communications thread, driven one command at a
// time, with limits on how long an unattended run waits for a unit that does not answer.

#include <cstdint>
#include <string>

#include "cli/batch_run.h"

namespace owb {

class OWBBase;

class CommThreadCounter : public BatchCounter {
 public:
  struct Limits {
    // From an open port to a unit that answers (the thread detects its protocol).
    std::uint64_t connectMs = 15000;
    // A command waits this long for a unit that stopped answering.
    std::uint64_t lostUnitMs = 20000;
  };

  explicit CommThreadCounter(OWBBase& app) : CommThreadCounter(app, Limits{}) {}
  CommThreadCounter(OWBBase& app, Limits limits);

  bool Connect(std::int32_t port, const std::string& device) override;
  bool ReadUnitInfo(DeviceData& unit) override;
  bool WriteUnitId(const std::string& newId) override;
  bool Download(DeviceData& unit) override;
  bool ClearUnit() override;
  bool UpdateFirmware(const std::string& imagePath) override;
  bool Disconnect() override;
  std::string Problem() const override { return problem_; }

 private:
  // Why a port named by the user could not be opened, as far as the file system tells.
  std::string OpenProblem(const std::string& name) const;
  // Logs the result code of a failed command for whoever reads the log later.
  bool Succeeded(int result, const char* what);

  OWBBase& app_;
  Limits limits_;
  std::string problem_;
};

}  // namespace owb
