#include "startup.h"
#include "version.h"
#include "window.h"

#include <QCoreApplication>

namespace startup {

void nameApplication()
{
    QCoreApplication::setApplicationName(QStringLiteral("Tollenbrix"));
    QCoreApplication::setApplicationVersion(QLatin1String(applicationVersion));
}

void openMainWindow(Window &window)
{
    window.show();
    window.offerRecovery();
}

} // namespace startup
