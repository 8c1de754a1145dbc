/*
 * Runs the communications thread that owns the serial link and the unit record. The constructor
 * builds the link and the protocol set and wires a shared CommandContext to them; Start launches
 * Body and waits until it has started. Body waits for the link's port attempt, then loops every 10
 * ms: it detects a unit, pings it, reads its information when needed, and carries out one raised
 * command per pass, or runs live mode. Each command ends through Finish, which stores the result,
 * restarts the idle timer and lowers its entry. Announce wakes waiters after each of these
 * changes.
 */
#include "comms/comm_thread.h"

#include <pthread.h>

#include <cstdio>

#include "comms/device_info.h"
#include "comms/firmware_update.h"
#include "comms/result_codes.h"

namespace owb {
namespace {

constexpr std::uint32_t kPassMs = 10;
constexpr int kLiveAttempts = 5;

// The link uses the thread's clock unless the options give it one of its own.
SerialLink::Options LinkOptions(const TCommThread::Options& options, MonotonicClock* clock) {
  SerialLink::Options link = options.link;
  if (link.clock == nullptr) link.clock = clock;
  return link;
}

}  // namespace

TCommThread::TCommThread(Options options, CommEvents* events, CommandBlock& block, CommandResult& result,
                         DeviceData& settings)
    : options_(std::move(options)),
      clock_(options_.clock != nullptr ? options_.clock : &DefaultMonotonicClock()),
      events_(events),
      block_(block),
      result_(result),
      settings_(settings),
      link_(options_.ports, LinkOptions(options_, clock_)),
      protocols_(clock_, options_.wallClock) {
  // The context is filled once here; later passes update only its protocol and message.
  protocols_.Bind(&unit_, &settings_, &link_);
  context_.link = &link_;
  context_.unit = &unit_;
  context_.block = &block_;
  context_.events = events_;
  context_.catalogue = options_.catalogue;
  context_.clock = clock_;
  // Operations reached through the context can ask whether termination was requested.
  context_.terminationRequested = [this] { return Terminating(); };
  context_.log = [this](std::string_view text) { Log(text); };
}

// Requests termination and joins, so Body never runs on a destroyed object.
TCommThread::~TCommThread() {
  RequestTermination();
  Join();
}

void TCommThread::Log(std::string_view text) const {
  if (options_.log) options_.log(text);
}

int TCommThread::ConnectTo(std::string_view port) {
  int result = link_.ConnectTo(port);
  // Counts as open only when the call succeeded and the link reports an open port. A zero result
  // with a closed link is returned as 1.
  portOpen_ = result == 0 && link_.isOpen();
  if (portOpen_ && events_ != nullptr) events_->PortOpened(link_.portNumber(), link_.portPath());
  return portOpen_ ? 0 : (result != 0 ? result : 1);
}

int TCommThread::ScanPorts() {
  int result = link_.ScanPorts(options_.ports.numbers,
                               [this](SerialLink& link) { return protocols_.DetectProtocol(&unit_, &settings_, &link); });
  portOpen_ = result == 0 && link_.isOpen();
  if (portOpen_ && events_ != nullptr) events_->PortOpened(link_.portNumber(), link_.portPath());
  return portOpen_ ? 0 : 1;
}

void TCommThread::Start() {
  // While the thread is joinable, a second Start does nothing.
  if (thread_.joinable()) return;
  thread_ = std::thread([this] { Body(); });
  // Blocks until Body has set started_ and announced it.
  WaitFor([this] { return started(); });
}

void TCommThread::Join() {
  if (thread_.joinable()) thread_.join();
}

void TCommThread::Body() {
  pthread_setname_np(pthread_self(), "Comm Thread");
  timedOut_.store(false, std::memory_order_release);
  started_.store(true, std::memory_order_release);
  Announce();

  while (!Terminating() && !link_.attemptFinished()) clock_->SleepMs(kPassMs);

  // Without an open port, the thread goes straight to closing and ending.
  if (portOpen_) {
    while (!Terminating()) {
      clock_->SleepMs(kPassMs);
      // While paused, the thread neither pings nor runs commands until the entry is lowered.
      if (block_.IsSet(cmd::kPause)) continue;
      if (block_.IsSet(cmd::kLiveOn)) {
        RunLive();
        continue;
      }
      // The unit record stays locked through the whole pass of detection, pinging, information
      // reading and commands.
      std::lock_guard<std::recursive_mutex> lock(unitMutex_);
      KeepConnection();
      // An operator time-out ends the loop, which closes the port.
      if (timedOut()) break;
    }
  }

  link_.Close();
  if (portOpen_ && events_ != nullptr) events_->PortClosed(link_.portNumber(), link_.portPath());
  if (events_ != nullptr) events_->ThreadEnded();
  finished_.store(true, std::memory_order_release);
  // Whoever waits for the end joins the thread before the object goes, so announcing after
  // the flag is safe.
  Announce();
}

void TCommThread::Announce() {
  // Taking the lock orders the change before a waiter's next look at it: a waiter either sees
  // the change or is already waiting when the notification comes.
  std::lock_guard<std::mutex> lock(changeMutex_);
  changed_.notify_all();
}

void TCommThread::Lower(int entry) {
  block_.Clear(entry);
  Announce();
}

void TCommThread::Raise(int entry) {
  block_.Raise(entry);
  Announce();
}

void TCommThread::SetConnected(bool connected) {
  connected_.store(connected, std::memory_order_release);
  Announce();
}

void TCommThread::KeepConnection() {
  // A connected unit must answer one of up to five pings each pass, or it counts as lost without a
  // time-out.
  if (connected()) {
    CommProtocol* current = protocols_.current();
    if (current == nullptr || !PingRepeatedly(*current)) {
      SetConnected(false);
      needInfo_ = false;
      if (events_ != nullptr) events_->DeviceDisconnected(false);
      return;
    }
    if (needInfo_) ReadInfoAndShow();
    needInfo_ = false;
    ProcessCommands();
    // Finish sets lastActivity_, so the idle time counts from the last command or from connection.
    // For example, with a 60000 ms limit and no command, the unit is dropped on the first pass
    // more than 60000 ms after connecting.
    if (Now() - lastActivity_ > options_.operatorTimeoutMs) {
      timedOut_.store(true, std::memory_order_release);
      SetConnected(false);
      needInfo_ = false;
      if (events_ != nullptr) events_->DeviceDisconnected(true);
    }
    return;
  }
  // Not connected: one detection attempt per pass.
  if (!protocols_.DetectProtocol(&unit_, &settings_, &link_)) {
    needInfo_ = false;
    return;
  }
  char line[128];
  std::snprintf(line, sizeof line, "Connection established on COM%i using %s protocol.", link_.portNumber(),
                ProtocolName(protocols_.currentKind()));
  Log(line);
  SetConnected(true);
  // Makes the next pass read and show the unit's information once its ping succeeds.
  needInfo_ = true;
  if (events_ != nullptr) events_->DeviceConnected();
  timedOut_.store(false, std::memory_order_release);
  lastActivity_ = Now();
}

void TCommThread::ReadInfoAndShow() {
  if (ReadDeviceInfo(protocols_.current(), unit_, options_.catalogue) != 0) {
    Log("Error reading device info!");
    context_.message = "Error reading device info!";
    if (events_ != nullptr) events_->ErrorText(context_.message);
    return;
  }
  for (const std::string& line : DeviceInfoLogLines(unit_, options_.dayFirst)) Log(line);
  if (events_ != nullptr) events_->DeviceInfoReady(unit_);
}

void TCommThread::Finish(int entry, int result, std::string_view logName) {
  // An empty logName finishes without a log line; the refresh and skipped writes use this.
  if (!logName.empty()) Log(std::string("Command: ") + std::string(logName) + " " + (result == 0 ? "successful." : "failed."));
  result_.Set(result);
  lastActivity_ = Now();
  Lower(entry);
}

void TCommThread::ProcessCommands() {
  CommandContext& c = context_;
  c.protocol = protocols_.current();
  CommProtocol& p = *c.protocol;
  // Wraps an operation in WithLoginRetry with this pass's context.
  auto retried = [&](auto operation) { return WithLoginRetry(c, operation); };

  // Only the first raised entry in this order runs each pass; the others wait for later passes.
  if (block_.IsSet(cmd::kRefresh)) {
    Finish(cmd::kRefresh, comm::kSuccess, {});
    needInfo_ = true;
  } else if (block_.IsSet(cmd::kResetUnit)) {
    Finish(cmd::kResetUnit, retried([&] { return p.ResetUnit(); }), "Reset unit");
    needInfo_ = true;
  } else if (block_.IsSet(cmd::kWriteId)) {
    // When the settings already match the unit, nothing is sent and the command counts as
    // successful.
    if (settings_.identity.unitId.view() == unit_.identity.unitId.view()) {
      Finish(cmd::kWriteId, comm::kSuccess, {});
    } else {
      Finish(cmd::kWriteId, retried([&] { return p.WriteSiteId(); }), "Write ID");
    }
    needInfo_ = true;
  } else if (block_.IsSet(cmd::kWriteDwells)) {
    if (settings_.status.unitDwell == unit_.status.unitDwell) {
      Finish(cmd::kWriteDwells, comm::kSuccess, {});
    } else {
      Finish(cmd::kWriteDwells, retried([&] { return p.WriteDwell(); }), "Write dwells");
    }
    needInfo_ = true;
  } else if (block_.IsSet(cmd::kUpdateFirmware)) {
    RunFirmwareUpdate();
    needInfo_ = true;
  } else if (block_.IsSet(cmd::kDownload)) {
    int result = LoginCheck(c);
    // The download runs only after the login check succeeded; otherwise the check's code is the
    // result.
    if (result == comm::kSuccess) result = DownloadMemory(c, counters_);
    // Any abort raised during the download is cleared along with the command.
    Lower(cmd::kAbort);
    Finish(cmd::kDownload, result, "Download data");
    // After a successful download the information is not reread; after a failure it is.
    if (result != comm::kSuccess) needInfo_ = true;
  } else if (block_.IsSet(cmd::kReadTables)) {
    int result = p.ReadTables();
    // At most six reads in all: five repeats while AutoLoginRetry accepts the last result and no
    // abort is raised.
    for (int repeats = 0; repeats < 5 && !block_.IsSet(cmd::kAbort) && AutoLoginRetry(c, result); ++repeats) {
      result = p.ReadTables();
    }
    if (result == comm::kSuccess) {
      if (events_ != nullptr) events_->TablesRead(unit_);
    } else {
      c.message = "Error reading tables.";
      if (events_ != nullptr) events_->StatusText(c.message);
    }
    Lower(cmd::kAbort);
    Finish(cmd::kReadTables, result, "Read tables");
  } else if (block_.IsSet(cmd::kWriteTables)) {
    int result = retried([&] { return p.WriteTables(); });
    c.message = result == comm::kSuccess ? "New tables written." : "Error writing tables.";
    if (events_ != nullptr) events_->StatusText(c.message);
    Lower(cmd::kAbort);
    Finish(cmd::kWriteTables, result, "Write tables");
  } else if (block_.IsSet(cmd::kShowLive)) {
    int result = retried([&] { return p.StartLive(); });
    // Newer units start live data without a word, so only a first reading shows whether the
    // unit is locked; when the automatic login cannot open it the 121 goes to the caller, who
    // asks for the password, instead of live mode pausing on a unit that refuses every read.
    if (result == comm::kSuccess && retried([&] { return p.ReadLive(); }) == comm::kLocked) result = comm::kLocked;
    // Live mode runs only when the unit started it.
    if (result == comm::kSuccess) Raise(cmd::kLiveOn);
    Finish(cmd::kShowLive, result, "Show live");
  } else if (block_.IsSet(cmd::kCheckWorkingPassword)) {
    Finish(cmd::kCheckWorkingPassword, p.CheckPassword(0, block_.PasswordText()), "Check working password");
  } else if (block_.IsSet(cmd::kCheckAdminPassword)) {
    Finish(cmd::kCheckAdminPassword, p.CheckPassword(1, block_.PasswordText()), "Check admin password");
  } else if (block_.IsSet(cmd::kSetWorkingPassword)) {
    Finish(cmd::kSetWorkingPassword, p.SetPassword(0, block_.PasswordText()), "Set working password");
  } else if (block_.IsSet(cmd::kSetAdminPassword)) {
    Finish(cmd::kSetAdminPassword, p.SetPassword(1, block_.PasswordText()), "Set admin password");
  } else if (block_.IsSet(cmd::kReadDeviceInfo)) {
    Finish(cmd::kReadDeviceInfo, ReadDeviceInfo(&p, unit_, options_.catalogue), "Read device info");
  }
}

void TCommThread::RunFirmwareUpdate() {
  int login = LoginCheck(context_);
  if (login != comm::kSuccess) {
    // A failed login finishes the command with its code and without a log line.
    Finish(cmd::kUpdateFirmware, login, {});
    return;
  }
  const FirmwareSources sources{options_.catalogue, options_.builtInFirmware, options_.limitedReleaseFirmware};
  std::string image;
  {
    std::lock_guard<std::mutex> lock(firmwareImageMutex_);
    // The image is copied under its mutex, so the update works on a copy that is not changed while
    // it runs.
    image = firmwareImage_;
  }
  const int result = UpdateFirmware(context_, protocols_.bootLoader, sources, image);
  Finish(cmd::kUpdateFirmware, result, "Update firmware");
}

void TCommThread::RunLive() {
  std::array<std::int16_t, 18> shown;
  shown.fill(static_cast<std::int16_t>(-1));  // every byte 0xFF: the first reading always differs
  if (events_ != nullptr) events_->LiveStarted();
  enum class End { ByWindow, Lost, Locked } end = End::ByWindow;
  while (!Terminating() && block_.IsSet(cmd::kLiveOn)) {
    int result = comm::kNoReply;
    // Up to five reads, 10 ms apart, stopping early on success or lock. The mutex is held only for
    // each attempt.
    for (int attempt = 0; attempt < kLiveAttempts && result != comm::kSuccess && result != comm::kLocked; ++attempt) {
      clock_->SleepMs(kPassMs);
      std::lock_guard<std::recursive_mutex> lock(unitMutex_);
      context_.protocol = protocols_.current();
      // With no current protocol, the loop stops and the result stays kNoReply, so live mode ends
      // as lost.
      if (context_.protocol == nullptr) break;
      result = WithLoginRetry(context_, [&] { return context_.protocol->ReadLive(); });
    }
    if (result == comm::kLocked) {
      // The unit locked itself and the automatic login cannot open it: it still answers, so
      // live mode ends as if the window had closed it, and the next Show live hands the 121
      // to the caller.
      end = End::Locked;
      break;
    }
    if (result != comm::kSuccess) {
      // Raising pause keeps the main loop from pinging a unit that stopped answering.
      Raise(cmd::kPause);
      end = End::Lost;
      break;
    }
    std::lock_guard<std::recursive_mutex> lock(unitMutex_);
    // Only changed values reach the listener.
    if (unit_.liveValues != shown) {
      shown = unit_.liveValues;
      if (events_ != nullptr) events_->LiveValuesChanged(unit_);
    }
  }
  if (events_ != nullptr) events_->LiveEnded();
  // On loss or termination, live mode is lowered and the unit counts as disconnected.
  if (end == End::Lost || Terminating()) {
    Lower(cmd::kLiveOn);
    SetConnected(false);
    if (events_ != nullptr) events_->DeviceDisconnected(false);
    return;
  }
  // When the window ended live mode, kLiveOn was already lowered; after a lock it is lowered here.
  if (end == End::Locked) Lower(cmd::kLiveOn);
  // After a window close or a lock, the next pass rereads the unit's information.
  needInfo_ = true;
}

}  // namespace owb
