#ifndef PROGRAMICON_H
#define PROGRAMICON_H

#include <QIcon>

class QWidget;

// The program's icon: the one installed in the desktop's icon theme, so that a theme
// may restyle it, else the drawn icon compiled into the program.
QIcon programIcon();

// The drawn icon compiled into the program, in the sizes a window sends the display.
// Quick to make, where the theme's is not: looking it up reads the icon themes'
// indexes, which is left until the window is on the screen.
QIcon drawnProgramIcon();

// The window and the application take the theme's icon in place of the drawn one,
// when the theme has one.
void useThemeProgramIcon(QWidget *window);

#endif // PROGRAMICON_H
