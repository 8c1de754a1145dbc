#include "render/render_session.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QtGlobal>
#include <cstdlib>

namespace owb {
namespace {

QtMessageHandler previousHandler = nullptr;

// Qt notes on standard error that a session without a login (a scheduled task, a container)
// has no runtime folder, and falls back to one of its own; that is no news to a batch run.
void QuietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtWarningMsg && message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set"))) {
    return;
  }
  if (previousHandler != nullptr) previousHandler(type, context, message);
}

char kProgram[] = "orlenta-workbench";
char kPlatformOption[] = "-platform";
char kOffscreen[] = "offscreen";

}  // namespace

RenderSession::RenderSession() {
  if (QCoreApplication::instance() != nullptr) return;
  argv_[argc_++] = kProgram;
  // The platform is chosen on the application's own arguments rather than through the
  // environment, so programs started after the run (a viewer for the PDF) keep their display.
  const char* chosen = std::getenv("QT_QPA_PLATFORM");
  if (chosen == nullptr || *chosen == '\0') {
    argv_[argc_++] = kPlatformOption;
    argv_[argc_++] = kOffscreen;
  }
  previousHandler = qInstallMessageHandler(QuietHandler);
  app_ = std::make_unique<QGuiApplication>(argc_, argv_);
}

RenderSession::~RenderSession() {
  if (app_ == nullptr) return;
  app_.reset();
  qInstallMessageHandler(previousHandler);
  previousHandler = nullptr;
}

}  // namespace owb
