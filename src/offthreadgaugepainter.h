#ifndef OFFTHREADGAUGEPAINTER_H
#define OFFTHREADGAUGEPAINTER_H

#include "gaugedata.h"

#include <QElapsedTimer>
#include <QFutureWatcher>
#include <QImage>
#include <QList>
#include <QObject>
#include <QThreadPool>

#include <atomic>
#include <memory>
#include <optional>

// Paints a gauge into an image on a worker thread, for gauges that cannot be painted
// within a frame. Only the newest request counts: it stops the picture in progress,
// and requests that arrive meanwhile fold into the last one. Once the last finished
// picture is older than a quarter second, the one in progress is finished before
// the newest starts, so that the pictures keep coming while edits keep coming.
// A picture is drawn in bands of rows across the cores, one band per core.
class OffThreadGaugePainter : public QObject
{
    Q_OBJECT

public:
    explicit OffThreadGaugePainter(QObject *parent = nullptr);
    ~OffThreadGaugePainter() override;

    // Asks for a picture of the layers, size by size units at the given pixel ratio.
    // Asking again for the picture in progress changes nothing.
    void request(const QList<gaugeData> &layers, int size, qreal devicePixelRatio);
    // Drops the picture in progress and any waiting request.
    void cancel();
    bool isBusy() const;

signals:
    // A picture of exactly the layers it names; never one that a newer request replaced.
    void finished(const QImage &picture, const QList<gaugeData> &layers);

private:
    struct Job
    {
        QList<gaugeData> layers;
        int size = 0;
        qreal devicePixelRatio = 1.0;
        bool operator==(const Job &other) const;
    };

    void start(const Job &job);
    void pictureDone();
    static int bandCount(const Job &job, int pixels);
    static QImage paintPicture(const Job &job, const std::atomic_bool *stop,
                               QThreadPool *bandPool);

    static constexpr qint64 longestWaitMs = 250;

    QThreadPool bandPool;
    QThreadPool pool;
    QFutureWatcher<QImage> watcher;
    std::optional<Job> running;
    std::optional<Job> waiting;
    std::shared_ptr<std::atomic_bool> stopRunning;
    QElapsedTimer staleSince;  // since when a request has been waiting for its picture
};

#endif // OFFTHREADGAUGEPAINTER_H
