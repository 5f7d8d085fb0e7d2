#include "widgetinspacer.h"

#include <QEvent>
#include <QSpacerItem>
#include <QTimer>
#include <QWidget>

WidgetInSpacer::WidgetInSpacer(QWidget *widget, QSpacerItem *spacer, QWidget *host)
    : QObject(host), widget(widget), spacer(spacer), host(host)
{
    widget->setParent(host);
    host->installEventFilter(this);
    place();
}

bool WidgetInSpacer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == host && !placing
        && (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Resize
            || event->type() == QEvent::Show)) {
        // The host lays its rows out when it handles the event, after this filter:
        // the spacer's room is known once that is done.
        placing = true;
        QTimer::singleShot(0, this, [this] {
            placing = false;
            place();
        });
    }
    return QObject::eventFilter(watched, event);
}

void WidgetInSpacer::place()
{
    if (!widget)
        return;
    const QRect room = spacer->geometry();
    const QSize size = widget->sizeHint();
    widget->setGeometry(QRect(QPoint(room.left(), room.center().y() - (size.height() - 1) / 2), size));
    widget->setVisible(room.width() >= size.width());
}
