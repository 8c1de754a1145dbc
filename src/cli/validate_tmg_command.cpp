/*
 * Runs the validate-TMG command. It takes the argument after index i as the file path, validates
 * that file, prints each finding to out, and maps the outcome to one of the three exit codes.
 */
#include "cli/validate_tmg_command.h"

#include <string>
#include <vector>

#include "exports/tmg_validator.h"

namespace owb {

int RunValidateTmg(int argc, char** argv, int i, std::FILE* out, std::FILE* err) {
  if (i + 1 >= argc) {
    std::fprintf(err, "orlenta-workbench: --validate-tmg needs a TMG file\n");
    return kValidateTmgUnreadable;
  }
  const std::string path = argv[i + 1];
  std::vector<TmgFinding> findings;
  std::string error;
  if (!ValidateTmgFile(path, findings, error)) {
    std::fprintf(err, "orlenta-workbench: %s %s\n", path.c_str(), error.c_str());
    return kValidateTmgUnreadable;
  }
  for (const TmgFinding& f : findings) std::fprintf(out, "%s\n", FormatTmgFinding(f).c_str());
  // An empty findings list means the file is clean.
  return findings.empty() ? kValidateTmgClean : kValidateTmgFindings;
}

}  // namespace owb
