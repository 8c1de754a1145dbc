#pragma once
// Drawing text needs a Qt application object. The window has one; a batch run or a test that
// writes a PDF makes one here. It needs no display: without a window to show it draws through
// Qt's offscreen platform, so a PDF is written the same at a desk, over ssh or from a
// scheduled task.
//
//   RenderSession session;              // before any report is laid out
//   WritePdf(ComposeReports(...), path, &error);

#include <memory>

class QGuiApplication;

namespace owb {

class RenderSession {
 public:
  // Uses the running Qt application when there is one; otherwise starts one on the offscreen
  // platform (unless QT_QPA_PLATFORM names another).
  RenderSession();
  ~RenderSession();
  RenderSession(const RenderSession&) = delete;
  RenderSession& operator=(const RenderSession&) = delete;

 private:
  int argc_ = 0;
  char* argv_[4] = {};
  std::unique_ptr<QGuiApplication> app_;
};

}  // namespace owb
