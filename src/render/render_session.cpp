#include "render/render_session.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <cstdlib>

namespace owb {
namespace {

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
  app_ = std::make_unique<QGuiApplication>(argc_, argv_);
}

RenderSession::~RenderSession() = default;

}  // namespace owb
