#include "gui/window_thread.h"

namespace owb {

void RunWhileWindowWaits(const std::function<void()>& work) {
  QEventLoop loop;
  std::thread helper([&work, &loop] {
    work();
    // Queued, so the loop quits even when work ends before the loop has started.
    QMetaObject::invokeMethod(&loop, [&loop] { loop.quit(); }, Qt::QueuedConnection);
  });
  loop.exec();
  helper.join();
}

}  // namespace owb
