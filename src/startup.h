#ifndef STARTUP_H
#define STARTUP_H

#include <QString>
#include <QStringList>

class Window;

// The steps of the program's start around its event loop, shared by main and by
// tests that start the program as a user would.
namespace startup {

// What the command line asks for. Help, the version and a wrong command line are
// answered on the terminal, without a display.
struct CommandLine
{
    enum Action { OpenWindow, Help, Version, Error };
    Action action = OpenWindow;
    // The gauge file to open, if any.
    QString file;
    // For Error, the one-line reason.
    QString error;
};

// The process's arguments as given, the program's name first; usable before any
// application object exists.
QStringList arguments(int argc, char *argv[]);
CommandLine readCommandLine(const QStringList &arguments);
// Prints what a command line other than OpenWindow asks for and returns the exit
// status: 0 for help and the version, 1 with the usage on standard error for a
// wrong one. Needs an application object for the program's name.
int answerOnTerminal(const CommandLine &commandLine);

// The name and version under which the program runs and keeps its data.
void nameApplication();
// Shows the window and gives the application the program's icon for its dialogs,
// then offers the gauge of an earlier run that ended without closing, so that the
// question stands over the window it is about; then opens file, if one is given, as
// Load would.
void openMainWindow(Window &window, const QString &file = QString());

} // namespace startup

#endif // STARTUP_H
