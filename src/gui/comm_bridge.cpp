/*
 * Forwards each communications notification to the main window's matching Comm handler, running it
 * on the window's own thread through OnWindow. The window is held by a QPointer, which Qt clears
 * when the window is destroyed, so any notification after that is dropped. ErrorText goes to the
 * same CommStatusText handler as StatusText.
 */
#include "gui/comm_bridge.h"

#include "gui/main_form.h"
#include "gui/window_thread.h"

namespace owb {

GuiCommEvents::GuiCommEvents(TMainForm* window) : window_(window) {}

template <typename F>
void GuiCommEvents::OnWindow(F f) {
  // The lambdas capture f and the notification's arguments by reference, so RunOnThreadOf must not
  // return until f has run on the window's thread.
  TMainForm* window = window_.data();
  // Null means no window was given or it has been destroyed; nothing is queued.
  if (window == nullptr) return;
  RunOnThreadOf(window, [window, &f] { f(*window); });
}

void GuiCommEvents::PortOpened(std::int32_t n, const std::string& path) {
  OnWindow([&](TMainForm& w) { w.CommPortOpened(n, path); });
}
void GuiCommEvents::PortClosed(std::int32_t n, const std::string& path) {
  OnWindow([&](TMainForm& w) { w.CommPortClosed(n, path); });
}
void GuiCommEvents::DeviceConnected() {
  OnWindow([](TMainForm& w) { w.CommDeviceConnected(); });
}
void GuiCommEvents::DeviceDisconnected(bool timedOut) {
  // timedOut is captured by value; the other notifications pass their arguments by reference.
  OnWindow([timedOut](TMainForm& w) { w.CommDeviceDisconnected(timedOut); });
}
void GuiCommEvents::DeviceInfoReady(const DeviceData& unit) {
  OnWindow([&unit](TMainForm& w) { w.CommDeviceInfoReady(unit); });
}
void GuiCommEvents::StatusText(const std::string& text) {
  OnWindow([&text](TMainForm& w) { w.CommStatusText(text); });
}
void GuiCommEvents::ErrorText(const std::string& text) {
  OnWindow([&text](TMainForm& w) { w.CommStatusText(text); });
}
void GuiCommEvents::DownloadStarted() {
  OnWindow([](TMainForm& w) { w.CommDownloadStarted(); });
}
void GuiCommEvents::DownloadProgressed(const DownloadProgress& progress) {
  OnWindow([&progress](TMainForm& w) { w.CommDownloadProgress(progress); });
}
void GuiCommEvents::DownloadFailed(const std::string& text) {
  OnWindow([&text](TMainForm& w) { w.CommDownloadFailed(text); });
}
void GuiCommEvents::DownloadComplete(DeviceData& unit) {
  // The unit goes over non-const, so the window's handler may change the record the communications
  // thread passed in.
  OnWindow([&unit](TMainForm& w) { w.CommDownloadComplete(unit); });
}
void GuiCommEvents::LiveStarted() {
  OnWindow([](TMainForm& w) { w.CommLiveStarted(); });
}
void GuiCommEvents::LiveValuesChanged(const DeviceData& unit) {
  OnWindow([&unit](TMainForm& w) { w.CommLiveValuesChanged(unit); });
}
void GuiCommEvents::LiveEnded() {
  OnWindow([](TMainForm& w) { w.CommLiveEnded(); });
}
void GuiCommEvents::TablesRead(const DeviceData& unit) {
  OnWindow([&unit](TMainForm& w) { w.CommTablesRead(unit); });
}
void GuiCommEvents::FirmwareStarted() {
  OnWindow([](TMainForm& w) { w.CommFirmwareStarted(); });
}
void GuiCommEvents::FirmwareProgressed(const FirmwareProgressInfo& progress) {
  OnWindow([&progress](TMainForm& w) { w.CommFirmwareProgressed(progress); });
}
void GuiCommEvents::FirmwareMessage(const std::string& text) {
  OnWindow([&text](TMainForm& w) { w.CommFirmwareMessage(text); });
}
void GuiCommEvents::FirmwareComplete() {
  OnWindow([](TMainForm& w) { w.CommFirmwareComplete(); });
}
void GuiCommEvents::ThreadEnded() {
  OnWindow([](TMainForm& w) { w.CommThreadEnded(); });
}

}  // namespace owb
