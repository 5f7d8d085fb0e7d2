#include "window.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tollenbrix"));
    QApplication::setApplicationVersion(QLatin1String(applicationVersion));
    // Ties the window to the installed menu entry, whose icon the desktop then shows.
    QGuiApplication::setDesktopFileName(QStringLiteral(TOLLENBRIX_APP_ID));
    Window window;
    window.show();
    return app.exec();
}
