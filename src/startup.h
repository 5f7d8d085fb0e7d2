#ifndef STARTUP_H
#define STARTUP_H

class Window;

// The steps of the program's start around its event loop, shared by main and by
// tests that start the program as a user would.
namespace startup {
// The name and version under which the program runs and keeps its data.
void nameApplication();
// Shows the window, then offers the gauge of an earlier run that ended without
// closing, so that the question stands over the window it is about.
void openMainWindow(Window &window);
}

#endif // STARTUP_H
