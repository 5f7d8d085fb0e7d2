#include "labeloverlaps.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

QString tr(const char *text, int n = -1)
{
    return QCoreApplication::translate("labelOverlaps", text, nullptr, n);
}

const QRectF labelBox(-50.0, -50.0, 100.0, 100.0);

// Enough for any dial a person can read: a dial whose labels all lie on one spot
// would otherwise be compared pair by pair a hundred million times.
constexpr int mostPairs = 1000;
constexpr qint64 mostComparisons = 200000;
// The glyphs of the labels that may meet are drawn into masks of at most this many
// pixels in all (alpha only); a hostile gauge of huge labels in one spot is checked in part.
constexpr qint64 mostMaskPixels = qint64(32) << 20;
// What identifies a label's glyphs on the picture: its text, font and place. Its hash
// is worked out once, as the check looks each label up many times.
struct LabelKey
{
    QString text;
    QString font;
    qreal placement[6];
    size_t hash = 0;

    LabelKey() = default;
    LabelKey(const QString &text, const QString &font, const QTransform &t)
        : text(text), font(font), placement{t.m11(), t.m12(), t.m21(), t.m22(), t.dx(), t.dy()}
    {
        hash = qHashMulti(0, text, font);
        for (qreal v : placement)
            hash = ::qHash(v, hash);
    }

    bool operator==(const LabelKey &o) const
    {
        return hash == o.hash && text == o.text && font == o.font
            && std::equal(placement, placement + 6, o.placement);
    }
};

size_t qHash(const LabelKey &key, size_t seed = 0)
{
    return seed ^ key.hash;
}

struct PairKey
{
    LabelKey first;
    LabelKey second;
    bool operator==(const PairKey &o) const { return first == o.first && second == o.second; }
};

size_t qHash(const PairKey &key, size_t seed = 0)
{
    return seed ^ (key.first.hash * 31u + key.second.hash);
}

// A label as the check sees it: where on the picture its glyphs may lie, and, once
// they are needed, what they cover there.
struct LabelShape
{
    const placedLabel *label = nullptr;
    LabelKey key;
    QRect reach;  // device pixels that may be covered
    QImage mask;  // alpha of the glyphs over reach, once needed
    bool needed = false;
    bool overlaps = false;
};

// Pixels the text may cover in the label's own box, with room for hinting: the line
// centred as drawText centres it, its glyphs' ink around its baseline.
QRectF textReach(const placedLabel &label, const QFontMetricsF &metrics)
{
    const QRectF layout = metrics.boundingRect(labelBox, Qt::AlignCenter, label.text);
    QRectF reach = layout;
    if (!label.text.contains(QLatin1Char('\n'))) {
        const QPointF origin(layout.left(), layout.top() + metrics.ascent());
        reach = reach.united(metrics.boundingRect(label.text).translated(origin));
    }
    const double margin = 0.1 * metrics.height() + 1.0;
    return reach.adjusted(-margin, -margin, margin, margin);
}

QImage drawnMask(const placedLabel &label, const QRect &reach, double scale)
{
    QImage mask(reach.size(), QImage::Format_Alpha8);
    mask.fill(0);
    QPainter painter(&mask);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.translate(-reach.left(), -reach.top());
    painter.scale(scale, scale);
    painter.setTransform(label.placement, true);
    painter.setFont(label.font);
    painter.setPen(Qt::black);
    painter.drawText(labelBox, Qt::AlignCenter, label.text);
    return mask;
}

bool shareAPixel(const LabelShape &a, const LabelShape &b)
{
    const QRect common = a.reach & b.reach;
    if (common.isEmpty())
        return false;
    for (int y = common.top(); y <= common.bottom(); ++y) {
        const uchar *p = a.mask.constScanLine(y - a.reach.top()) + (common.left() - a.reach.left());
        const uchar *q = b.mask.constScanLine(y - b.reach.top()) + (common.left() - b.reach.left());
        for (int x = 0; x < common.width(); ++x) {
            if (p[x] && q[x])
                return true;
        }
    }
    return false;
}

// The device rectangle around the covered pixels of a label's mask.
QRectF inkOf(const LabelShape &shape)
{
    const QImage &mask = shape.mask;
    const int width = mask.width(), height = mask.height();
    int left = width, right = -1, top = height, bottom = -1;
    for (int y = 0; y < height; ++y) {
        const uchar *row = mask.constScanLine(y);
        for (int x = 0; x < width; ++x) {
            if (!row[x])
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (right < 0)
        return QRectF();
    return QRectF(shape.reach.left() + left, shape.reach.top() + top, right - left + 1, bottom - top + 1);
}

QString angleText(double angle)
{
    return QString::number(angle, 'g', 6);
}

} // namespace

struct labelOverlaps::Finder::Cache
{
    int size = 0;
    QHash<LabelKey, QRect> reaches;
    QHash<LabelKey, QImage> masks;
    QHash<LabelKey, QRectF> inks;
    QHash<PairKey, bool> meet;
};

labelOverlaps::Finder::Finder()
    : cache(std::make_unique<Cache>())
{
}

labelOverlaps::Finder::~Finder() = default;

labelOverlaps::Check labelOverlaps::find(const QList<gaugeData> &layers, int size)
{
    return Finder().find(layers, size);
}

labelOverlaps::Check labelOverlaps::Finder::find(const QList<gaugeData> &layers, int size)
{
    Check check;
    const QList<placedLabel> labels = gaugePainter::labels(layers);
    const double scale = size / 512.0;
    const QRect canvas(0, 0, size, size);
    if (cache->size != size)
        *cache = Cache{size, {}, {}, {}, {}};
    Cache kept{size, {}, {}, {}, {}};
    std::vector<LabelShape> shapes;
    shapes.reserve(labels.size());
    // The labels of a layer share one font, and so its metrics.
    std::optional<QFontMetricsF> metrics;
    QString fontKey;
    int metricsLayer = -1;
    for (const placedLabel &label : labels) {
        if (label.layer != metricsLayer) {
            metrics.reset();
            fontKey = label.font.key();
            metricsLayer = label.layer;
        }
        LabelKey key(label.text, fontKey, label.placement);
        const auto known = cache->reaches.constFind(key);
        QRect pixels;
        if (known != cache->reaches.cend()) {
            pixels = *known;
        } else {
            if (!metrics)
                metrics.emplace(label.font);
            const QTransform toDevice = label.placement * QTransform::fromScale(scale, scale);
            const QRectF reach = toDevice.mapRect(textReach(label, *metrics));
            if (std::isfinite(reach.left()) && std::isfinite(reach.right()) && std::isfinite(reach.top())
                && std::isfinite(reach.bottom()))
                pixels = reach.toAlignedRect().adjusted(-2, -2, 2, 2) & canvas;
        }
        kept.reaches.insert(key, pixels);
        if (!pixels.isEmpty())
            shapes.push_back({&label, std::move(key), pixels, QImage(), false, false});
    }

    // Only labels whose reaches meet can share a pixel: swept from left to right, each
    // is compared with the ones whose reach has not ended where it begins.
    std::vector<int> order(shapes.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = int(i);
    std::sort(order.begin(), order.end(), [&shapes](int a, int b) {
        return shapes[a].reach.left() < shapes[b].reach.left();
    });
    std::vector<std::pair<int, int>> candidates;
    for (size_t i = 0; i < order.size() && qint64(candidates.size()) < mostComparisons; ++i) {
        const LabelShape &a = shapes[order[i]];
        for (size_t j = i + 1; j < order.size() && qint64(candidates.size()) < mostComparisons; ++j) {
            const LabelShape &b = shapes[order[j]];
            if (b.reach.left() > a.reach.right())
                break;
            if (a.reach.intersects(b.reach))
                candidates.emplace_back(std::min(order[i], order[j]), std::max(order[i], order[j]));
        }
    }
    // In drawing order, whatever order the sweep met them in.
    std::sort(candidates.begin(), candidates.end());

    // Glyphs and meetings of labels that have not changed since the last check are kept.
    qint64 maskPixels = 0;
    auto maskOf = [&](LabelShape &shape) -> const QImage & {
        if (shape.mask.isNull()) {
            const QImage earlier = cache->masks.value(shape.key);
            maskPixels += qint64(shape.reach.width()) * shape.reach.height();
            shape.mask = earlier.size() == shape.reach.size()
                ? earlier : drawnMask(*shape.label, shape.reach, scale);
            kept.masks.insert(shape.key, shape.mask);
        }
        return shape.mask;
    };
    for (const auto &[a, b] : candidates) {
        if (check.pairs.size() == mostPairs || maskPixels > mostMaskPixels)
            break;
        LabelShape &first = shapes[a];
        LabelShape &second = shapes[b];
        const PairKey pair{first.key, second.key};
        const auto known = cache->meet.constFind(pair);
        bool meet;
        if (known != cache->meet.cend()) {
            meet = *known;
        } else {
            maskOf(first);
            maskOf(second);
            meet = shareAPixel(first, second);
        }
        kept.meet.insert(pair, meet);
        if (meet) {
            first.overlaps = second.overlaps = true;
            check.pairs.append({*first.label, *second.label});
        }
    }
    for (LabelShape &shape : shapes) {
        if (!shape.overlaps)
            continue;
        const auto known = cache->inks.constFind(shape.key);
        QRectF ink;
        if (known != cache->inks.cend()) {
            ink = *known;
        } else {
            maskOf(shape);
            ink = inkOf(shape);
        }
        kept.inks.insert(shape.key, ink);
        check.outlines.append(ink);
    }
    *cache = std::move(kept);
    return check;
}

QString labelOverlaps::layerName(const QStringList &names, int layer)
{
    const QString name = names.value(layer);
    // Default names are the same in every language, as they are in files.
    return name.isEmpty() ? QStringLiteral("Layer %1").arg(layer + 1) : name;
}

QString labelOverlaps::describe(const Check &check, const QStringList &layerNames)
{
    if (check.pairs.isEmpty())
        return QString();
    QStringList pairs;
    for (const Pair &pair : check.pairs) {
        if (pairs.size() == 8) {
            pairs << QStringLiteral("…");
            break;
        }
        const QString first = layerName(layerNames, pair.first.layer);
        const QString second = layerName(layerNames, pair.second.layer);
        if (pair.first.layer == pair.second.layer)
            pairs << tr("\"%1\" and \"%2\" on %3").arg(pair.first.text, pair.second.text, first);
        else
            pairs << tr("\"%1\" on %2 and \"%3\" on %4")
                         .arg(pair.first.text, first, pair.second.text, second);
    }
    return tr("%n labels overlap: %1", int(check.outlines.size()))
        .arg(pairs.join(QStringLiteral("; ")));
}

QString labelOverlaps::describe(const Pair &pair, const QStringList &layerNames)
{
    return tr("%1: \"%2\" at %3 degrees overlaps %4: \"%5\" at %6 degrees")
        .arg(layerName(layerNames, pair.first.layer), pair.first.text, angleText(pair.first.angle),
             layerName(layerNames, pair.second.layer), pair.second.text, angleText(pair.second.angle));
}

OffThreadLabelCheck::OffThreadLabelCheck(QObject *parent)
    : QObject(parent)
{
    pool.setMaxThreadCount(1);
    finder = std::make_shared<labelOverlaps::Finder>();
    connect(&watcher, &QFutureWatcher<labelOverlaps::Check>::finished, this, &OffThreadLabelCheck::checked);
}

OffThreadLabelCheck::~OffThreadLabelCheck()
{
    waiting.reset();
    watcher.waitForFinished();
}

void OffThreadLabelCheck::request(const QList<gaugeData> &layers, int size)
{
    Job job{gaugePainter::withFontsOfTheirOwn(layers), size};
    if (running) {
        waiting = job;
        return;
    }
    start(job);
}

void OffThreadLabelCheck::start(const Job &job)
{
    running = job;
    // One check at a time on the pool's one thread, so the finder is never shared.
    watcher.setFuture(QtConcurrent::run(&pool, [finder = finder, layers = job.layers, size = job.size] {
        return finder->find(layers, size);
    }));
}

void OffThreadLabelCheck::checked()
{
    const Job done = *running;
    running.reset();
    const labelOverlaps::Check check = watcher.result();
    if (waiting) {
        const Job next = *waiting;
        waiting.reset();
        start(next);
        return;  // a newer gauge is on its way
    }
    emit finished(check, done.layers, done.size);
}
