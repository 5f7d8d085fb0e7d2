#include "startup.h"
#include "translations.h"
#include "window.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    translations::install(app);
    startup::nameApplication();
    // Ties the window to the installed menu entry, whose icon the desktop then shows.
    QGuiApplication::setDesktopFileName(QStringLiteral(TOLLENBRIX_APP_ID));
    Window window;
    startup::openMainWindow(window);
    return app.exec();
}
