#include "window.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tollenbrix"));
    QApplication::setApplicationVersion(QLatin1String(applicationVersion));
    Window window;
    window.show();
    return app.exec();
}
