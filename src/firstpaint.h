#ifndef FIRSTPAINT_H
#define FIRSTPAINT_H

#include <functional>

class QWidget;

// Runs work once, in the turn of the event loop after the widget is first painted, so
// that what can wait does not hold up the window's first appearance. Work that is
// still waiting when the widget goes goes with it.
void afterFirstPaint(QWidget *widget, std::function<void()> work);

#endif // FIRSTPAINT_H
