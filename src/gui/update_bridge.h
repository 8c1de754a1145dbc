#pragma once
// The software update runs on a helper thread, so that fetching never freezes the window; its
// status texts are shown by the window's thread while the helper waits (its questions go
// through WindowThreadPrompt, window_thread.h). The window outlives every helper it starts.

#include <QObject>

#include <functional>
#include <string_view>

#include "online/update_command.h"

class QString;

namespace owb {

class WindowThreadStatusLine : public UpdateStatusLine {
 public:
  WindowThreadStatusLine(QObject* window, std::function<void(const QString&)> show)
      : window_(window), show_(std::move(show)) {}
  void ShowUpdateStatus(std::string_view text) override;

 private:
  QObject* window_;
  std::function<void(const QString&)> show_;
};

}  // namespace owb
