#include "renderarea.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tollenbrix"));
    RenderArea area;
    area.layers.append(area.defaultGauge());
    area.show();
    return app.exec();
}
