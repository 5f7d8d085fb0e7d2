#ifndef SCREENFIT_H
#define SCREENFIT_H

#include <QMargins>
#include <QObject>
#include <QRect>
#include <QSize>

class QScrollArea;
class QWidget;

// Fits a window laid out for a large screen onto any screen. The window's form moves
// into a scroll area, so that on a screen smaller than the form every control stays
// in reach, at its full size, and the window opens no larger than the screen's
// available area and wholly inside it. On a screen that holds the form the window
// opens at the form's size and no scroll bar shows.
class ScreenFit : public QObject
{
    Q_OBJECT

public:
    // Moves the contents of window's layout into a scroll area; the window owns it.
    // window must have its layout and its first size.
    explicit ScreenFit(QWidget *window);

    QScrollArea *scrollArea() const { return area; }

    // The size (frame excluded) at which a window that wants wanted fits the
    // available area with a frame of the given margins around it.
    static QSize fittedSize(const QSize &wanted, const QRect &available, const QMargins &frame);
    // Where a frame of frameSize, now at framePos, lies wholly inside available,
    // moved as little as it can be (a frame larger than the area keeps to its top left).
    static QPoint fittedPosition(const QPoint &framePos, const QSize &frameSize,
                                 const QRect &available);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QSize wantedSize() const;
    void fit();

    QWidget *window;
    QScrollArea *area;
    QSize laidOutSize;
    bool fitted = false;
    // The frame the last fit allowed for; the desktop decorates a window only once
    // it is shown, and the fit is made again when the frame turns out otherwise.
    QMargins frameAllowed;
    bool frameSettled = false;
};

#endif // SCREENFIT_H
