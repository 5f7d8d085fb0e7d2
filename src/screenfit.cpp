#include "screenfit.h"

#include <QEvent>
#include <QLayout>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>

namespace {

QMargins frameMargins(const QWidget *window)
{
    const QRect frame = window->frameGeometry();
    const QRect inner = window->geometry();
    return QMargins(inner.left() - frame.left(), inner.top() - frame.top(),
                    frame.right() - inner.right(), frame.bottom() - inner.bottom());
}

QSize marginsSize(const QMargins &margins)
{
    return QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

} // namespace

ScreenFit::ScreenFit(QWidget *window)
    : QObject(window), window(window), laidOutSize(window->size())
{
    QLayout *outer = window->layout();
    area = new QScrollArea(window);
    area->setObjectName(QStringLiteral("formScrollArea"));
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    // Tab goes from control to control; the area follows the focus by itself.
    area->setFocusPolicy(Qt::NoFocus);
    // The page is in the window before the form moves into it: widgets moved within
    // one window keep their place in its tab order.
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("formPage"));
    area->setWidget(page);
    auto *pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->setSpacing(outer->spacing());
    while (QLayoutItem *item = outer->takeAt(0)) {
        if (QLayout *layout = item->layout()) {
            layout->setParent(nullptr);
            pageLayout->addLayout(layout);
        } else if (QWidget *widget = item->widget()) {
            pageLayout->addWidget(widget);
            delete item;
        } else {
            pageLayout->addItem(item);
        }
    }
    outer->addWidget(area);
    window->installEventFilter(this);
}

QSize ScreenFit::fittedSize(const QSize &wanted, const QRect &available, const QMargins &frame)
{
    const QSize room = (available.size() - marginsSize(frame)).expandedTo(QSize(1, 1));
    return wanted.boundedTo(room);
}

QPoint ScreenFit::fittedPosition(const QPoint &framePos, const QSize &frameSize,
                                 const QRect &available)
{
    const int x = std::max(available.left(),
                           std::min(framePos.x(), available.left() + available.width() - frameSize.width()));
    const int y = std::max(available.top(),
                           std::min(framePos.y(), available.top() + available.height() - frameSize.height()));
    return QPoint(x, y);
}

// The form's own size as the style and fonts lay it out (wider in a wider style or
// a longer language), and never below the size the window was first given.
QSize ScreenFit::wantedSize() const
{
    const QMargins margins = window->layout()->contentsMargins();
    QSize form = area->widget()->minimumSizeHint() + marginsSize(margins);
    QSize laidOut = laidOutSize;
    // A menu bar of the window's layout sits above the form, outside the scroll area.
    if (const QWidget *bar = window->layout()->menuBar()) {
        const int barHeight = bar->heightForWidth(form.width()) > 0 ? bar->heightForWidth(form.width())
                                                                     : bar->sizeHint().height();
        form.rheight() += barHeight;
        laidOut.rheight() += barHeight;
    }
    return laidOut.expandedTo(form);
}

void ScreenFit::fit()
{
    const QScreen *screen = window->screen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    frameAllowed = frameMargins(window);
    const QSize size = fittedSize(wantedSize(), available, frameAllowed);
    window->resize(size);
    const QSize frameSize = size + marginsSize(frameAllowed);
    const QPoint framePos = window->frameGeometry().topLeft();
    const QPoint inside = fittedPosition(framePos, frameSize, available);
    if (inside != framePos)
        window->move(inside);
}

// The first show fits the window. The desktop's frame arrives with the window
// manager's first answer; a frame other than the one allowed for fits the window
// once more, and from then on the window is the person's to size and place.
bool ScreenFit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == window) {
        switch (event->type()) {
        case QEvent::Show:
            if (!fitted) {
                fitted = true;
                fit();
            }
            break;
        case QEvent::Move:
        case QEvent::Resize:
            if (fitted && !frameSettled && frameMargins(window) != frameAllowed) {
                frameSettled = true;
                if (!window->isMaximized() && !window->isFullScreen())
                    fit();
            }
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}
