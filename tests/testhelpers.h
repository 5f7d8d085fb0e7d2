#ifndef TESTHELPERS_H
#define TESTHELPERS_H

#include <QAbstractButton>
#include <QApplication>
#include <QColor>
#include <QDeadlineTimer>
#include <QDialog>
#include <QImage>
#include <QMessageBox>
#include <QPainter>
#include <QPointF>
#include <QPointer>
#include <QTimer>

#include <cmath>
#include <functional>

namespace testHelpers {

// The point at gauge radius r on gauge angle g (degrees, 0 at 12 o'clock, clockwise)
// in the 512-unit drawing space, scaled to an image of the given size.
inline QPointF gaugePoint(double g, double r, int size = 512)
{
    const double a = (90.0 - g) * 3.141592653589793 / 180.0;
    const double s = size / 512.0;
    return QPointF((256.0 + std::cos(a) * 250.0 * r) * s, (256.0 - std::sin(a) * 250.0 * r) * s);
}

// Strongest alpha in a small square around p: antialiasing spreads a hairline over
// neighbouring pixels, so probing one pixel alone would be fragile.
inline int alphaNear(const QImage &image, QPointF p, int radius = 1)
{
    int best = 0;
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx) {
            const QPoint q(int(std::floor(p.x())) + dx, int(std::floor(p.y())) + dy);
            if (image.rect().contains(q))
                best = std::max(best, qAlpha(image.pixel(q)));
        }
    return best;
}

// The colour of the most opaque pixel near p.
inline QColor colorNear(const QImage &image, QPointF p, int radius = 1)
{
    int best = -1;
    QColor found;
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx) {
            const QPoint q(int(std::floor(p.x())) + dx, int(std::floor(p.y())) + dy);
            if (!image.rect().contains(q))
                continue;
            const QRgb px = image.pixel(q);
            if (qAlpha(px) > best) {
                best = qAlpha(px);
                found = QColor::fromRgba(px);
            }
        }
    return found;
}

inline QImage transparentImage(int size)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    return image;
}

// Runs action on the next modal dialog that opens, from inside its own event loop:
// call it before the code that opens the dialog. A dialog still open after the
// deadline is rejected so that a failing test cannot hang.
inline void onNextModal(std::function<void(QWidget *)> action, int timeoutMs = 10000)
{
    QWidget *before = QApplication::activeModalWidget();
    auto *timer = new QTimer;
    const QDeadlineTimer deadline(timeoutMs);
    QObject::connect(timer, &QTimer::timeout, [timer, action, before, deadline] {
        QWidget *modal = QApplication::activeModalWidget();
        if (modal && modal != before) {
            timer->stop();
            timer->deleteLater();
            action(modal);
        } else if (deadline.hasExpired()) {
            timer->stop();
            timer->deleteLater();
            if (auto *dialog = qobject_cast<QDialog *>(modal))
                dialog->reject();
        }
    });
    timer->start(10);
}

// What a message box said, captured while it was open.
struct MessageSeen
{
    bool shown = false;
    QString title;
    QString text;
    QString informativeText;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
    Qt::TextFormat textFormat = Qt::AutoText;
};

// Records the next message box and clicks the button with the given text (an empty
// text presses Escape-equivalent: the box is rejected).
inline void answerNextMessageBox(MessageSeen *seen, const QString &buttonText = QString(),
                                 int timeoutMs = 10000)
{
    onNextModal([seen, buttonText](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        if (!box) {
            if (auto *dialog = qobject_cast<QDialog *>(modal))
                dialog->reject();
            return;
        }
        seen->shown = true;
        seen->title = box->windowTitle();
        seen->text = box->text();
        seen->informativeText = box->informativeText();
        seen->icon = box->icon();
        seen->textFormat = box->textFormat();
        for (QAbstractButton *button : box->buttons())
            seen->buttons << button->text();
        for (QAbstractButton *button : box->buttons()) {
            if (!buttonText.isEmpty() && button->text() == buttonText) {
                button->click();
                return;
            }
        }
        box->reject();
    }, timeoutMs);
}

// Rejects every modal dialog that opens while it lives and keeps their titles: for
// tests that expect no dialog at all, without leaving a driver behind for the next.
class ModalGuard
{
public:
    ModalGuard()
    {
        QObject::connect(&timer, &QTimer::timeout, &timer, [this] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            seen << modal->windowTitle();
            if (auto *dialog = qobject_cast<QDialog *>(modal))
                dialog->reject();
            else
                modal->close();
        });
        timer.start(10);
    }
    ModalGuard(const ModalGuard &) = delete;
    ModalGuard &operator=(const ModalGuard &) = delete;

    QStringList seen;

private:
    QTimer timer;
};

} // namespace testHelpers

#endif // TESTHELPERS_H
