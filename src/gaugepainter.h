#ifndef GAUGEPAINTER_H
#define GAUGEPAINTER_H

#include "gaugedata.h"

#include <QList>
#include <QFont>
#include <QPointF>
#include <QRect>
#include <QString>
#include <QTransform>

#include <atomic>
#include <memory>

class QPainter;

// Limits that drawing applies to a record. Gauge files may hold any number; these
// lie far beyond what the form can set (shown beside each), so every record made
// through the form draws unchanged, while a hostile file can neither hang the
// preview nor exhaust memory. The record itself keeps what it was given.
namespace drawingBounds {
constexpr int maxPrimaryDivisions = 10000;   // form: 100
constexpr int maxTicksPerLayer = 1000000;    // form: 100 x 100 x 100
constexpr int maxDecimalPlaces = 30;         // form: 6
constexpr double maxRadius = 16.0;           // form: 1; the canvas corner lies at 1.45
constexpr double maxPenWidth = 1000.0;       // form: 100
constexpr double maxFontPointSize = 1000.0;  // a label box is 100 units wide
}

// A label as the painter draws it: its text in its font, centred in the 100-unit box
// (-50, -50, 100, 100) that placement takes into the 512-unit drawing space.
struct placedLabel
{
    int layer;     // index in the list of layers
    double angle;  // gauge angle of its tick
    QString text;
    QFont font;
    QTransform placement;
};

// The drawing of a gauge from its layers alone: the preview, its pictures painted off
// the GUI thread and every export draw through paint(), so that they show the same.
namespace gaugePainter {

// How labels go out: as text in their font, or as the outlines of its glyphs, which
// look the same wherever the file is opened, whatever fonts are installed there.
enum class Labels { Text, Outlines };

// Draws all layers in order, scaled so that the 512-unit drawing space covers size
// device units. Drawing ends early, leaving the picture unfinished, once *stop turns true.
// With needed, a rectangle of the image's pixels, only those pixels are sure to be
// right: marks that reach none of them may be left out.
void paint(QPainter &painter, const QList<gaugeData> &layers, int size,
           const std::atomic_bool *stop = nullptr, Labels form = Labels::Text,
           const QRect &needed = QRect());

// The directions of every tick of the layers, worked out once for a picture that several
// painters draw in tiles at the same time: each tile then goes through the ticks
// without working out their angles again, and strokes only those that reach it. It
// also tells where the ticks lie, so that tiles can be cut to take alike.
class TickTable
{
public:
    // For a picture of the layers pixels by pixels device pixels, worked out in parts shares.
    TickTable(const QList<gaugeData> &layers, int pixels, int parts);
    ~TickTable();
    TickTable(const TickTable &) = delete;
    TickTable &operator=(const TickTable &) = delete;

    // Works out share part (0 to parts - 1). Different shares may be worked out on
    // different threads at once; the table is ready once all of them are. Stops
    // early, leaving the table unfinished, once *stop turns true.
    void prepare(int part, const std::atomic_bool *stop = nullptr);

    // At most count tiles that together cover the picture, each about as long to
    // draw as the others. Only once the table is ready.
    QList<QRect> tiles(int count) const;

private:
    friend void paint(QPainter &, const QList<gaugeData> &, int, const std::atomic_bool *,
                      Labels, const QRect &, const TickTable *);
    struct Data;
    std::unique_ptr<Data> d;
};

// As above, the ticks' directions taken from a ready table made for these very layers.
void paint(QPainter &painter, const QList<gaugeData> &layers, int size,
           const std::atomic_bool *stop, Labels form, const QRect &needed,
           const TickTable *ticks);

// A copy of the layers that another thread may draw: the toolkit keeps a cache of
// its own inside every shared font, which threads drawing the same font race on.
QList<gaugeData> withFontsOfTheirOwn(const QList<gaugeData> &layers);

// How many rows beyond a band of a picture size pixels wide the gauge must be drawn
// so that nothing that reaches into the band is cut by its edge: the toolkit works
// out a line cut by the image edge from the cut ends, which moves its pixels, and
// glyphs and the short pieces of arcs are placed relative to the edge too. Drawn
// with such a margin, a band's pixels are those of the whole picture.
int bandMargin(const QList<gaugeData> &layers, int size);

// Rough time in microseconds that drawing the layers at 512 units takes.
double paintCost(const QList<gaugeData> &layers);

// The most a gauge may take to draw: at the largest export, 4096 pixels, on one core,
// in microseconds. A gauge beyond it is refused before anything is drawn, so that a
// file can hold up neither the window nor a program that renders what it is given.
inline constexpr double maxDrawingMicroseconds = 7.0e6;
// The most ticks and labels of a gauge. The toolkit's SVG generator holds a whole
// drawing in memory until it ends, some hundred bytes a mark; this keeps that within
// a few hundred megabytes, beyond the form's most ticks on one layer.
inline constexpr double maxMarks = 1.5e6;

// What one layer costs to draw at the largest export, part by part.
struct LayerCost
{
    double ticks = 0.0;
    int labels = 0;
    int arcs = 0;
    double tickMicroseconds = 0.0;
    double labelMicroseconds = 0.0;
    double arcMicroseconds = 5.0;
    double microseconds() const { return tickMicroseconds + labelMicroseconds + arcMicroseconds; }
};
LayerCost layerCost(const gaugeData &layer);

// Empty when the layers draw within maxDrawingMicroseconds; else why not, naming the
// time, the layer that takes most and what in it costs.
QString tooCostly(const QList<gaugeData> &layers);
// "the gauge is too costly to draw (reason)", as a refusal reads everywhere.
QString tooCostlyText(const QString &reason);
// The same as a sentence of its own, for a message box or the preview.
QString tooCostlySentence(const QString &reason);

// True when the layers can be drawn at 512 units well within one frame. Heavier
// gauges are drawn off the GUI thread, so that no edit freezes the window.
bool paintsWithinFrame(const QList<gaugeData> &layers);

// Whether the ticks and labels of a layer go out pen by pen on a painter that is set
// up as paint() sets it up. They do only where that draws the very picture their own
// order draws, and with far fewer changes of pen.
bool drawsPenByPen(const QPainter &painter, const gaugeData &layer);

// Every label the layers draw, in drawing order; labels without text are left out.
QList<placedLabel> labels(const QList<gaugeData> &layers);

// The biased position (0 to 1) of the linear position t along a sweep.
double applyBias(double t, double bias, bool midpoint);

// Value (x) and gauge angle (y) of every primary tick of one layer.
QList<QPointF> layerKeyframes(const gaugeData &data);

} // namespace gaugePainter

#endif // GAUGEPAINTER_H
