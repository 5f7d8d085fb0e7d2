#ifndef LABELOVERLAPS_H
#define LABELOVERLAPS_H

#include "gaugepainter.h"

#include <QFutureWatcher>
#include <QList>
#include <QObject>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QThreadPool>

#include <memory>
#include <optional>

// Labels that print over each other: two labels overlap when some pixel is covered by
// the glyphs of both, as drawn at a given size (their drawn shapes, not their boxes).
namespace labelOverlaps {

struct Pair
{
    placedLabel first;   // drawn first
    placedLabel second;
};

struct Check
{
    QList<Pair> pairs;
    // Around the glyphs of every label that overlaps another, in device pixels.
    QList<QRectF> outlines;
};

// Every overlapping pair among the labels of the layers drawn at size device pixels
// (size 512 at a pixel ratio of 2 is 1024 pixels). Labels are drawn as the painter
// draws them, one at a time.
Check find(const QList<gaugeData> &layers, int size);

// The same check, kept from one gauge to the next: the glyphs of a label that has not
// moved and what it was found to meet are kept, so that an edit of one layer costs the
// check of that layer's labels. For one thread at a time.
class Finder
{
public:
    Finder();
    ~Finder();
    Check find(const QList<gaugeData> &layers, int size);

private:
    struct Cache;
    std::unique_ptr<Cache> cache;
};

// The layer's name as the person sees it: its list entry, or "Layer N" for none.
QString layerName(const QStringList &names, int layer);
// For the preview's tool tip: "2 labels overlap: "90" and "100" on Layer 1"; empty
// without overlaps.
QString describe(const Check &check, const QStringList &layerNames);
// One pair on a line of its own, with both layers, both texts and both angles.
QString describe(const Pair &pair, const QStringList &layerNames);

} // namespace labelOverlaps

// Checks heavy gauges off the GUI thread, as their pictures are painted. Only the
// newest request counts; one that arrives while a check runs waits for its end.
class OffThreadLabelCheck : public QObject
{
    Q_OBJECT

public:
    explicit OffThreadLabelCheck(QObject *parent = nullptr);
    ~OffThreadLabelCheck() override;

    void request(const QList<gaugeData> &layers, int size);

signals:
    void finished(const labelOverlaps::Check &check, const QList<gaugeData> &layers, int size);

private:
    struct Job
    {
        QList<gaugeData> layers;
        int size = 0;
    };

    void start(const Job &job);
    void checked();

    QThreadPool pool;
    QFutureWatcher<labelOverlaps::Check> watcher;
    std::shared_ptr<labelOverlaps::Finder> finder;
    std::optional<Job> running;
    std::optional<Job> waiting;
};

#endif // LABELOVERLAPS_H
