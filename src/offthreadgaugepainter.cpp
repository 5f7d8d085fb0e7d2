#include "offthreadgaugepainter.h"

#include "gaugepainter.h"

#include <QPainter>
#include <QtConcurrent/QtConcurrentRun>

OffThreadGaugePainter::OffThreadGaugePainter(QObject *parent)
    : QObject(parent)
{
    // One picture at a time: a newer request stops the older one rather than
    // competing with it for the cores.
    pool.setMaxThreadCount(1);
    connect(&watcher, &QFutureWatcher<QImage>::finished, this,
            &OffThreadGaugePainter::pictureDone);
}

OffThreadGaugePainter::~OffThreadGaugePainter()
{
    cancel();
    watcher.waitForFinished();
}

bool OffThreadGaugePainter::Job::operator==(const Job &other) const
{
    return size == other.size && devicePixelRatio == other.devicePixelRatio
           && layers == other.layers;
}

void OffThreadGaugePainter::request(const QList<gaugeData> &layers, int size,
                                    qreal devicePixelRatio)
{
    Job job{gaugePainter::withFontsOfTheirOwn(layers), size, devicePixelRatio};
    if (!staleSince.isValid())
        staleSince.start();
    if (running && *running == job && !stopRunning->load()) {
        waiting.reset();
        return;
    }
    if (running) {
        // Under a steady stream of edits, such as a held arrow key, stopping every
        // picture for the next would show none until the stream ends; once the
        // preview has waited a while, the picture in progress is finished first.
        if (staleSince.elapsed() < longestWaitMs)
            stopRunning->store(true);
        waiting = std::move(job);
        return;
    }
    start(job);
}

void OffThreadGaugePainter::cancel()
{
    waiting.reset();
    staleSince.invalidate();
    if (running)
        stopRunning->store(true);
}

bool OffThreadGaugePainter::isBusy() const
{
    return running.has_value();
}

void OffThreadGaugePainter::start(const Job &job)
{
    running = job;
    stopRunning = std::make_shared<std::atomic_bool>(false);
    // The worker holds its own copies, so nothing it reads can change under it.
    watcher.setFuture(QtConcurrent::run(&pool, [job, stop = stopRunning] {
        return paintPicture(job, stop.get());
    }));
}

void OffThreadGaugePainter::pictureDone()
{
    const Job done = *running;
    const bool stopped = stopRunning->load();
    const QImage picture = watcher.result();
    running.reset();
    if (!stopped) {
        // What is shown is up to date, or, with a request waiting, starts going stale.
        if (waiting)
            staleSince.start();
        else
            staleSince.invalidate();
    }
    if (waiting) {
        const Job next = *waiting;
        waiting.reset();
        start(next);
    }
    if (!stopped)
        emit finished(picture, done.layers);
}

QImage OffThreadGaugePainter::paintPicture(const Job &job, const std::atomic_bool *stop)
{
    const int pixels = qRound(job.size * job.devicePixelRatio);
    QImage picture(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(job.devicePixelRatio);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing, true);
    gaugePainter::paint(painter, job.layers, job.size, stop);
    painter.end();
    return picture;
}
