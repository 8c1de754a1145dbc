#include "gui/update_bridge.h"

#include <QString>

#include "gui/window_thread.h"

namespace owb {

void WindowThreadStatusLine::ShowUpdateStatus(std::string_view text) {
  // The update's texts are plain ASCII.
  const QString shown = QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
  RunOnThreadOf(window_, [&] { show_(shown); });
}

}  // namespace owb
