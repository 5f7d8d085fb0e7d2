#include "programicon.h"

#ifndef TOLLENBRIX_APP_ID
#define TOLLENBRIX_APP_ID "org.tollenbrix.Tollenbrix"
#endif

QIcon programIcon()
{
    QIcon compiledIn;
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256, 512})
        compiledIn.addFile(QStringLiteral(":/icons/tollenbrix-%1.png").arg(size), QSize(size, size));
    return QIcon::fromTheme(QStringLiteral(TOLLENBRIX_APP_ID), compiledIn);
}
