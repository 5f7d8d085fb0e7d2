#include "startup.h"
#include "programicon.h"
#include "version.h"
#include "window.h"

#include <QGuiApplication>

namespace startup {

void nameApplication()
{
    QCoreApplication::setApplicationName(QStringLiteral("Tollenbrix"));
    QCoreApplication::setApplicationVersion(QLatin1String(applicationVersion));
    // Its dialogs too show the program's icon.
    QGuiApplication::setWindowIcon(programIcon());
}

void openMainWindow(Window &window)
{
    window.show();
    window.offerRecovery();
}

} // namespace startup
