#ifndef WIDGETINSPACER_H
#define WIDGETINSPACER_H

#include <QObject>
#include <QPointer>

class QSpacerItem;
class QWidget;

// Shows a widget at the start of the room a spacer of a row takes, without putting it
// into the row: the row lays out exactly as it did without the widget, so nothing else
// in it moves or changes size. The widget follows every layout of the row, and hides
// while the room is narrower than the widget.
class WidgetInSpacer : public QObject
{
    Q_OBJECT

public:
    // host is the widget whose layouts hold the spacer; it becomes the widget's parent.
    WidgetInSpacer(QWidget *widget, QSpacerItem *spacer, QWidget *host);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place();

    QPointer<QWidget> widget;
    QSpacerItem *spacer;
    QWidget *host;
    bool placing = false;
};

#endif // WIDGETINSPACER_H
