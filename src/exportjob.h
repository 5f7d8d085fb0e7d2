#ifndef EXPORTJOB_H
#define EXPORTJOB_H

#include "gaugeexport.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QThreadPool>

#include <functional>

class QWidget;

// Runs the window's exports and saves off the GUI thread, one at a time: the bytes
// are made and written on a worker while the caller waits in an event loop, so the
// window keeps painting. Once a job has taken half a second (or promises to take
// longer) a progress dialog shows how far it has got and offers Cancel. A job that is
// cancelled or fails leaves a regular file exactly as it was.
class ExportJob : public QObject
{
    Q_OBJECT

public:
    // Makes the bytes on the worker; it should end soon once control->stop turns true.
    using Maker = std::function<QByteArray(gaugeExport::Control *control, QString *error)>;
    enum class Outcome { Written, Cancelled, Failed, Busy };

    // The dialog stands over window.
    explicit ExportJob(QWidget *window);
    ~ExportJob() override;

    // Makes the bytes and writes them to path, returning once that is done, failed or
    // cancelled; title names the work in the dialog. While a job runs, another is
    // refused as Busy.
    Outcome run(const QString &title, const QString &path, const Maker &make, QString *error);
    bool isRunning() const { return running; }

    static constexpr int dialogDelayMs = 500;

private:
    QPointer<QWidget> window;
    QThreadPool worker;
    bool running = false;
};

#endif // EXPORTJOB_H
