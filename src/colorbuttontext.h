#ifndef COLORBUTTONTEXT_H
#define COLORBUTTONTEXT_H

#include <QColor>
#include <QObject>

class QAbstractButton;

// Keeps the text of a colour button readable on the colour it shows. The buttons
// show their colour through their style sheet, whose background the style-sheet
// engine carries into the palette; the text, left to the palette, would be the
// theme's (dark on light themes, light on dark ones) whatever the colour.
class ColorButtonText : public QObject
{
    Q_OBJECT

public:
    // Looks after button from now on; button owns the watcher.
    static void keepReadable(QAbstractButton *button);

    // Black or white, whichever stands out more against background.
    static QColor contrastingColor(const QColor &background);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit ColorButtonText(QAbstractButton *button);
    void follow();

    QAbstractButton *button;
};

#endif // COLORBUTTONTEXT_H
