#ifndef QUIETTEXT_H
#define QUIETTEXT_H

#include <QColor>
#include <QObject>

class QPalette;
class QWidget;

// Shows a widget's text a step quieter than the text around it, in any palette. The
// palette's own quiet roles do not serve: themes leave the placeholder colour at
// half-transparent black, unreadable on a dark window, and make disabled text faint
// on purpose, too faint to read on a light one.
class QuietText : public QObject
{
    Q_OBJECT

public:
    // Looks after widget from now on; widget owns the watcher.
    static void keepQuiet(QWidget *widget);

    // The text colour of palette moved a third of the way towards its background.
    static QColor quietColor(const QPalette &palette);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit QuietText(QWidget *widget);
    void follow();

    QWidget *widget;
};

#endif // QUIETTEXT_H
