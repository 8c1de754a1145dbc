/*
 * Lets blocking work run on a helper thread while the window's thread keeps handling events, and
 * passes the helpers' questions over to the window's thread.
 */
#include "gui/window_thread.h"

namespace owb {

void RunWhileWindowWaits(const std::function<void()>& work) {
  QEventLoop loop;
  std::thread helper([&work, &loop] {
    work();
    // Queued, so the loop quits even when work ends before the loop has started.
    QMetaObject::invokeMethod(&loop, [&loop] { loop.quit(); }, Qt::QueuedConnection);
  });
  // Handles events until the helper queues its quit; join then ends the helper before loop and
  // work go out of scope.
  loop.exec();
  helper.join();
}

PromptAnswer WindowThreadPrompt::Ask(std::string_view title, std::string_view text, PromptKind kind,
                                     PromptButtons buttons, PromptAnswer defaultAnswer) {
  // Stays the answer when window_ is null, since RunOnThreadOf then runs nothing.
  PromptAnswer answer = defaultAnswer;
  RunOnThreadOf(window_, [&] { answer = shown_.Ask(title, text, kind, buttons, defaultAnswer); });
  return answer;
}

int WindowThreadPrompt::Choose(std::string_view title, std::string_view text, const std::array<std::string, 3>& buttons,
                               int defaultChoice) {
  int choice = defaultChoice;
  RunOnThreadOf(window_, [&] { choice = shown_.Choose(title, text, buttons, defaultChoice); });
  return choice;
}

}  // namespace owb
