#include "quiettext.h"

#include <QApplication>
#include <QEvent>
#include <QPalette>
#include <QWidget>

QuietText::QuietText(QWidget *widget)
    : QObject(widget), widget(widget)
{
}

void QuietText::keepQuiet(QWidget *widget)
{
    auto *watcher = new QuietText(widget);
    widget->installEventFilter(watcher);
    watcher->follow();
}

QColor QuietText::quietColor(const QPalette &palette)
{
    const QColor text = palette.color(QPalette::Active, QPalette::WindowText);
    const QColor background = palette.color(QPalette::Active, QPalette::Window);
    auto mix = [](int a, int b) { return (2 * a + b + 1) / 3; };
    return QColor(mix(text.red(), background.red()), mix(text.green(), background.green()),
                  mix(text.blue(), background.blue()));
}

bool QuietText::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == widget
        && (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange))
        follow();
    return QObject::eventFilter(watched, event);
}

// The colours come from the palette the widget inherits, not its own, which holds the
// quiet colour set here; setting it changes the palette once more and finds nothing
// left to do.
void QuietText::follow()
{
    const QWidget *parent = widget->parentWidget();
    const QColor quiet = quietColor(parent ? parent->palette() : QApplication::palette(widget));
    QPalette palette = widget->palette();
    if (palette.color(QPalette::Active, QPalette::WindowText) == quiet
        && palette.color(QPalette::Inactive, QPalette::WindowText) == quiet)
        return;
    palette.setColor(QPalette::Active, QPalette::WindowText, quiet);
    palette.setColor(QPalette::Inactive, QPalette::WindowText, quiet);
    widget->setPalette(palette);
}
