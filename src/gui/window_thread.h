#pragma once
// The window's thread and the others. The communications thread and the processing run report
// to the window synchronously: each call runs on the window's thread while the caller waits.
// Work that blocks (a unit command, a connection attempt, decoding a month of data) runs on a
// helper thread while the window keeps handling its events, so it repaints and the user can
// still move panels or press "Abort".

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <QObject>
#include <QThread>

#include <functional>
#include <thread>

#include "platform/user_prompt.h"

namespace owb {

// Runs f on the thread of context and returns once it has run. From that thread itself f runs
// at once; from another thread the call is queued and the caller blocks until it is done.
template <typename F>
void RunOnThreadOf(QObject* context, F&& f) {
  if (context == nullptr) return;
  if (QThread::currentThread() == context->thread()) {
    f();
    return;
  }
  QMetaObject::invokeMethod(context, std::forward<F>(f), Qt::BlockingQueuedConnection);
}

// Runs work on a helper thread; the calling (window) thread handles its events meanwhile and
// returns when work has ended.
void RunWhileWindowWaits(const std::function<void()>& work);

// Questions and warnings raised by work on a helper thread, asked by the window's thread while
// the helper waits for the answer. The window outlives every helper it starts.
class WindowThreadPrompt : public UserPrompt {
 public:
  WindowThreadPrompt(QObject* window, UserPrompt& shown) : window_(window), shown_(shown) {}
  PromptAnswer Ask(std::string_view title, std::string_view text, PromptKind kind, PromptButtons buttons,
                   PromptAnswer defaultAnswer) override;
  int Choose(std::string_view title, std::string_view text, const std::array<std::string, 3>& buttons,
             int defaultChoice) override;

 private:
  QObject* window_;
  UserPrompt& shown_;
};

}  // namespace owb
