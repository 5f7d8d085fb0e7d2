#include "fontconfigwarmup.h"
#include "startup.h"
#include "translations.h"
#include "window.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    // Answered before the window's application starts, which needs a display.
    const startup::CommandLine commandLine = startup::readCommandLine(startup::arguments(argc, argv));
    if (commandLine.action != startup::CommandLine::OpenWindow) {
        QCoreApplication app(argc, argv);
        translations::install(app);
        startup::nameApplication();
        return startup::answerOnTerminal(commandLine);
    }

    startReadingFontConfiguration();
    QApplication app(argc, argv);
    translations::install(app);
    startup::nameApplication();
    // Ties the window to the installed menu entry, whose icon the desktop then shows.
    QGuiApplication::setDesktopFileName(QStringLiteral(TOLLENBRIX_APP_ID));
    Window window;
    startup::openMainWindow(window, commandLine.file);
    return app.exec();
}
