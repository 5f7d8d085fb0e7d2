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
// A picture is drawn in tiles across the cores, one tile per core.
class OffThreadGaugePainter : public QObject
{
    Q_OBJECT

public:
    // Draws on as many cores as the machine has, or on cores of them.
    explicit OffThreadGaugePainter(QObject *parent = nullptr, int cores = 0);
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
    static int bandCount(const Job &job, int pixels, int cores);
    static QImage paintPicture(const Job &job, const std::atomic_bool *stop,
                               QThreadPool *bandPool, int cores);

    static constexpr qint64 longestWaitMs = 250;

    const int cores;
    QThreadPool bandPool;
    QThreadPool pool;
    QFutureWatcher<QImage> watcher;
    std::optional<Job> running;
    std::optional<Job> waiting;
    std::shared_ptr<std::atomic_bool> stopRunning;
    QElapsedTimer staleSince;  // since when a request has been waiting for its picture
};

#endif // OFFTHREADGAUGEPAINTER_H
