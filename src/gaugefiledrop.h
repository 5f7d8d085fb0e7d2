#ifndef GAUGEFILEDROP_H
#define GAUGEFILEDROP_H

#include <QObject>
#include <QString>

class QMimeData;
class QWidget;

// Lets a gauge file be dropped anywhere on a window: one local file whose name ends
// in ".gauge" is taken, anything else is refused. Controls that take dropped text
// of their own (the spin boxes' line edits) still take text, but no gauge file.
class GaugeFileDrop : public QObject
{
    Q_OBJECT

public:
    explicit GaugeFileDrop(QWidget *window);

    // The gauge file that data carries, or empty when it is not exactly one.
    static QString gaugeFileIn(const QMimeData *data);

signals:
    // Sent once the drop is over, so that whatever it leads to (a question, a
    // message) does not hold up the program the file came from.
    void dropped(const QString &path);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

#endif // GAUGEFILEDROP_H
