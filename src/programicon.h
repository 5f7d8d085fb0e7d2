#ifndef PROGRAMICON_H
#define PROGRAMICON_H

#include <QIcon>

// The program's icon: the one installed in the desktop's icon theme, so that a theme
// may restyle it, else the drawn icon compiled into the program.
QIcon programIcon();

#endif // PROGRAMICON_H
