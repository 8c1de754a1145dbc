/*
 * Logs a unit in with the block's default password around commands. LoginCheck runs before a
 * command, and AutoLoginRetry runs after one has failed with kLocked. Both try the default
 * password only when the unit has passwords enabled, the block sets kAutoLogin and the password is
 * not empty.
 */
#include "comms/command_context.h"
#include "comms/result_codes.h"

namespace owb {
namespace {

bool DefaultLoginAllowed(const CommandContext& c) {
  return c.block->IsSet(cmd::kAutoLogin) && !c.block->DefaultPassword().empty();
}

// Logs in with the default password; true when the unit accepted it.
bool LogInWithDefault(CommandContext& c) {
  int result = c.protocol->CheckPassword(0, c.block->DefaultPassword());
  c.Log(std::string("Attempting auto-authentication... ") + (result == comm::kSuccess ? "successful." : "failed."));
  return result == comm::kSuccess;
}

}  // namespace

// True only when the retried login succeeded, so the caller can run the command again.
bool AutoLoginRetry(CommandContext& c, int code) {
  if (code != comm::kLocked || c.protocol == nullptr || c.unit == nullptr || c.block == nullptr) return false;
  if (c.unit->passwordsEnabled == 0 || !DefaultLoginAllowed(c)) return false;
  return LogInWithDefault(c);
}

// A context missing a protocol, a unit or a block counts as success. A failing IsLoginRequired is
// also treated as no login needed, and its error is not returned.
int LoginCheck(CommandContext& c) {
  if (c.protocol == nullptr || c.unit == nullptr || c.block == nullptr) return comm::kSuccess;
  if (c.unit->passwordsEnabled == 0) return comm::kSuccess;
  bool locked = false;
  if (c.protocol->IsLoginRequired(locked) != comm::kSuccess || !locked) return comm::kSuccess;
  if (!DefaultLoginAllowed(c)) return comm::kLocked;
  return LogInWithDefault(c) ? comm::kSuccess : comm::kLocked;
}

}  // namespace owb
