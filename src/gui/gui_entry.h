#pragma once
// The window's entry for the program: whether a display can be reached, and the run of the main
// window until it closes.

#include <QStringList>

#include "platform/folders.h"

namespace owb {

class OWBBase;

// True when a display server (DISPLAY, WAYLAND_DISPLAY) or a Qt platform (QT_QPA_PLATFORM, or a
// "-platform" argument) is named.
bool DisplayAvailable(int argc, char** argv, const EnvLookup& env);

// Said on standard error when the window cannot be shown.
extern const char kNoDisplayMessage[];

// What the command line tells the window.
struct WindowStart {
  bool updatingGiven = false;  // /UPDATING: the program was started after a software update
};

// Creates the main window over the application object and runs it until it closes; a study
// path among the arguments (what remains after the window system's own options) is opened
// first. Returns the program's exit code.
int RunWindow(OWBBase& app, int& argc, char** argv, const WindowStart& start = {});

// The main window over the application object until it closes, in a running QApplication;
// words: the program's arguments after its own name. The start-up update check runs once the
// window is up.
int RunMainWindow(OWBBase& app, const QStringList& words, const WindowStart& start = {});

}  // namespace owb
