#include "offthreadgaugepainter.h"

#include "gaugepainter.h"

#include <QPainter>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>
#include <cstring>

OffThreadGaugePainter::OffThreadGaugePainter(QObject *parent, int cores)
    : QObject(parent), cores(cores > 0 ? cores : QThread::idealThreadCount())
{
    // One picture at a time: a newer request stops the older one rather than
    // competing with it for the cores.
    pool.setMaxThreadCount(1);
    // The picture's tiles: its own thread draws one of them, these the others.
    bandPool.setMaxThreadCount(std::max(1, this->cores - 1));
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
    watcher.setFuture(QtConcurrent::run(&pool, [this, job, stop = stopRunning] {
        return paintPicture(job, stop.get(), &bandPool, cores);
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

int OffThreadGaugePainter::bandCount(const Job &job, int pixels, int cores)
{
    // Each tile draws the arcs of the whole gauge and goes through its ticks, so a
    // tile is worth its thread only for a share of work well beyond that.
    constexpr double bandMicroseconds = 3000.0;
    constexpr int minimumRows = 32;
    const double ratio = job.devicePixelRatio;
    const double cost = gaugePainter::paintCost(job.layers) * std::max(1.0, ratio * ratio);
    const double worthwhile = std::min(cost / bandMicroseconds, double(pixels / minimumRows));
    return std::clamp(std::min(cores, int(worthwhile)), 1, std::max(1, pixels));
}

QImage OffThreadGaugePainter::paintPicture(const Job &job, const std::atomic_bool *stop,
                                           QThreadPool *bandPool, int cores)
{
    const int pixels = qRound(job.size * job.devicePixelRatio);
    QImage picture(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    if (picture.isNull())
        return picture;
    // A turned label is placed through the band's offset and the pixel ratio; at any
    // ratio but 1 that rounds its glyphs differently now and then, so such gauges
    // keep to one band there.
    const bool turnedLabels = std::any_of(job.layers.cbegin(), job.layers.cend(),
                                          [](const gaugeData &d) { return d.tickEnabled && d.tickRotate; });
    const int bands = turnedLabels && job.devicePixelRatio != 1.0 ? 1 : bandCount(job, pixels, cores);
    if (bands <= 1) {
        picture.setDevicePixelRatio(job.devicePixelRatio);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing, true);
        gaugePainter::paint(painter, job.layers, job.size, stop);
        painter.end();
        return picture;
    }
    // Tiles side by side, one per core, each drawn with a margin all round that is then
    // dropped, so that its pixels are those of the whole picture. The ticks' directions
    // are worked out first, a share on each core; where they lie tells where the tiles
    // are cut, so that they take alike.
    gaugePainter::TickTable ticks(job.layers, pixels, bands);
    {
        QList<QFuture<void>> shares;
        for (int part = 1; part < bands; ++part)
            shares.append(QtConcurrent::run(bandPool, [&ticks, part, stop] { ticks.prepare(part, stop); }));
        ticks.prepare(0, stop);
        for (QFuture<void> &share : shares)
            share.waitForFinished();
    }
    if (stop && stop->load())
        return picture;
    // One tile a core: more, smaller tiles measured slower, each stroking again the
    // ticks that cross its edges.
    const QList<QRect> tiles = ticks.tiles(bands);
    const int margin = gaugePainter::bandMargin(job.layers, pixels);
    const qreal ratio = job.devicePixelRatio;
    // The canvas of a tile starts a whole number of units in from the picture's edge
    // (see below), beyond the margin, or at the edge itself.
    auto canvasStart = [margin, ratio](int start) {
        int at = std::max(0, start - margin);
        while (at > 0 && std::floor(at / ratio) * ratio != at)
            --at;
        return at;
    };
    auto paintTile = [&](int index, const QList<gaugeData> &layers) {
        const QRect tile = tiles.at(index);
        // The canvas has the picture's pixel ratio, so that text is made for the same
        // device; it starts on a row and a column that lie a whole number of units in,
        // so that the text, which the toolkit places in units, lands where it lands in
        // the whole picture.
        const int canvasLeft = canvasStart(tile.left());
        const int canvasTop = canvasStart(tile.top());
        const int canvasRight = std::min(pixels, tile.right() + 1 + margin);
        const int canvasBottom = std::min(pixels, tile.bottom() + 1 + margin);
        QImage canvas(canvasRight - canvasLeft, canvasBottom - canvasTop,
                      QImage::Format_ARGB32_Premultiplied);
        if (canvas.isNull())
            return;
        canvas.setDevicePixelRatio(ratio);
        canvas.fill(Qt::transparent);
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.translate(-(canvasLeft / ratio), -(canvasTop / ratio));
        gaugePainter::paint(painter, layers, job.size, stop, gaugePainter::Labels::Text,
                            tile.translated(-canvasLeft, -canvasTop), &ticks);
        painter.end();
        // Each tile writes only its own pixels of the picture.
        for (int y = tile.top(); y <= tile.bottom(); ++y)
            std::memcpy(picture.scanLine(y) + size_t(tile.left()) * 4,
                        canvas.constScanLine(y - canvasTop) + size_t(tile.left() - canvasLeft) * 4,
                        size_t(tile.width()) * 4);
    };
    // Each thread takes the next tile once it is done with one.
    std::atomic_int next{0};
    auto paintTiles = [&](const QList<gaugeData> &layers) {
        for (int index = next++; index < tiles.size(); index = next++)
            paintTile(index, layers);
    };
    QList<QFuture<void>> others;
    for (int thread = 1; thread < std::min<qsizetype>(bands, tiles.size()); ++thread) {
        // Every thread draws with fonts of its own (see withFontsOfTheirOwn).
        others.append(QtConcurrent::run(bandPool, paintTiles,
                                        gaugePainter::withFontsOfTheirOwn(job.layers)));
    }
    paintTiles(job.layers);
    for (QFuture<void> &other : others)
        other.waitForFinished();
    picture.setDevicePixelRatio(job.devicePixelRatio);
    return picture;
}
