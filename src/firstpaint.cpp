#include "firstpaint.h"

#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace {

class FirstPaintWatch : public QObject
{
public:
    FirstPaintWatch(QWidget *widget, std::function<void()> work)
        : QObject(widget), work(std::move(work))
    {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && work) {
            watched->removeEventFilter(this);
            // The paint of a window goes on through its children and onto the screen
            // before the loop turns again.
            QTimer::singleShot(0, parent(), std::move(work));
            work = nullptr;
            deleteLater();
        }
        return false;
    }

private:
    std::function<void()> work;
};

} // namespace

void afterFirstPaint(QWidget *widget, std::function<void()> work)
{
    new FirstPaintWatch(widget, std::move(work));
}
