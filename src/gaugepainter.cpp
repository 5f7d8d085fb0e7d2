#include "gaugepainter.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QImage>
#include <QPainterPath>
#include <QPaintEngine>
#include <QPainter>
#include <QPen>
#include <QVarLengthArray>

#include <algorithm>
#include <functional>
#include <cmath>
#include <limits>
#include <optional>

namespace {

constexpr double pi = 3.141592653589793;

QString tr(const char *text)
{
    return QCoreApplication::translate("gaugePainter", text);
}
constexpr double nominalRadius = 250.0;

// The three tick levels and the label loop see the counts through these bounds.
struct BoundedCounts
{
    int primary;
    int secondary;
    int tertiary;
};

// The primary intervals of a layer: its count, or those between the majors of its
// value scale. A scale that breaks a rule draws no ticks.
int primaryIntervals(const gaugeData &d)
{
    if (!d.scale)
        return d.divisionCount[0];
    if (!d.scale->problem().isEmpty())
        return 0;
    return d.scale->majors.isEmpty() ? d.divisionCount[0] : int(d.scale->majors.size()) - 1;
}

BoundedCounts boundedCounts(const gaugeData &d)
{
    using namespace drawingBounds;
    const int c0 = std::min(primaryIntervals(d), maxPrimaryDivisions);
    const int perPrimary = c0 > 0 ? maxTicksPerLayer / c0 : maxTicksPerLayer;
    const int c1 = std::min(d.divisionCount[1], std::max(1, perPrimary));
    const int perSecondary = c1 > 1 ? perPrimary / c1 : perPrimary;
    const int c2 = std::min(d.divisionCount[2], std::max(1, perSecondary));
    return {c0, c1, c2};
}

double boundedRadius(double r)
{
    return std::clamp(r, -drawingBounds::maxRadius, drawingBounds::maxRadius);
}

double boundedWidth(double w)
{
    return std::isnan(w) ? 0.0 : std::clamp(w, 0.0, drawingBounds::maxPenWidth);
}

int primaryTickCount(const gaugeData &d, int c0)
{
    return std::abs(d.angleLength) < 360.0 ? c0 + 1 : c0;
}

bool isFinite(const QPointF &p)
{
    return std::isfinite(p.x()) && std::isfinite(p.y());
}

// The point at gauge radius r on the mathematical angle a (degrees, counter-clockwise
// from 3 o'clock).
QPointF gaugePoint(double a, double r)
{
    const double phi = a * pi / 180.0;
    return QPointF(256.0 + std::cos(phi) * (nominalRadius * r),
                   256.0 - std::sin(phi) * (nominalRadius * r));
}

// Mathematical angle of the tick at linear position t along the sweep.
double tickAngle(const gaugeData &d, double t)
{
    const double b = gaugePainter::applyBias(t, d.bias, d.midpointBias);
    return (90.0 - d.startAngle) - b * d.angleLength;
}

// Where the ticks of a layer lie and what their labels show: spread by the counts and
// the bias, or placed by the values of a value scale.
class TickPlacement
{
public:
    explicit TickPlacement(const gaugeData &d)
        : data(d), counts(boundedCounts(d))
    {
        if (d.scale && counts.primary >= 1) {
            majors = d.scale->majorValues(counts.primary);
            positions.emplace(*d.scale);
        }
    }

    // Mathematical angle of the tick a fraction (0 to 1) of the way through primary
    // interval i. The count positions are divided in exactly the order that moves the
    // smaller ticks with the primaries under any bias; a scale divides the interval
    // between its majors evenly in value.
    double angle(int i, double fraction) const
    {
        if (!data.scale)
            return tickAngle(data, (fraction + i) / counts.primary);
        const double value = fraction == 0.0
            ? majors[i] : majors[i] + fraction * (majors[i + 1] - majors[i]);
        return (90.0 - data.startAngle) - (*positions)(value) * data.angleLength;
    }

    // Whether primary i has a label to show at all: a scale's empty text shows none.
    bool labelled(int i) const
    {
        if (!data.scale || i >= data.scale->labels.size())
            return true;
        const std::optional<QString> &text = data.scale->labels.at(i);
        return !text || !text->isEmpty();
    }

    // The value of primary i; counts number their labels by a running sum.
    double value(int i, double runningSum) const { return data.scale ? majors[i] : runningSum; }

    const gaugeData &data;
    const BoundedCounts counts;
    QList<double> majors;
    std::optional<valueScale::Positions> positions;
};

QPen linePen(const QColor &color, double width, bool roundCaps)
{
    return QPen(QBrush(color, Qt::SolidPattern), boundedWidth(width), Qt::SolidLine,
                roundCaps ? Qt::RoundCap : Qt::FlatCap, Qt::RoundJoin);
}

// Arc rounding to Qt's 1/16-degree units, halves away from zero. Values beyond a
// full turn are brought back first, so that no conversion can overflow.
int sixteenths(double degrees, bool isSpan)
{
    double v = degrees * 16.0;
    if (isSpan)
        v = std::clamp(v, -5760.0, 5760.0);
    else if (std::abs(v) > 1.0e9)
        v = std::fmod(v, 5760.0);
    return int(std::lround(v));
}

// Scale from drawing units to device pixels when the painter scales both ways alike
// and does not turn; 0 otherwise.
double uniformDeviceScale(const QPainter &painter)
{
    const QTransform t = painter.deviceTransform();
    if (t.type() > QTransform::TxScale || std::abs(t.m11()) != std::abs(t.m22()))
        return 0.0;
    return std::abs(t.m11());
}

// The three tick levels of a layer as the painter draws them.
struct TickLevels
{
    TickLevels(const QPainter &painter, const gaugeData &d, const BoundedCounts &c)
        : drawn{true, c.secondary > 1, c.secondary > 1 && c.tertiary > 1}
    {
        // A batch must draw what a call per tick draws. The toolkit draws hairlines and
        // fills wide flat-capped lines one by one even in a batch; it strokes a batch of
        // wide round-capped lines as one outline, which merges where they overlap.
        const QTransform t = painter.deviceTransform();
        const double scale = std::max(std::hypot(t.m11(), t.m12()), std::hypot(t.m21(), t.m22()));
        const bool scaleOnly = t.type() <= QTransform::TxScale;
        const QPaintEngine *engine = painter.paintEngine();
        const bool raster = engine && engine->type() == QPaintEngine::Raster;
        for (int level = 0; level < 3; ++level) {
            pens[level] = linePen(d.divisionColor[level], d.divisionWidth[level],
                                  d.roundedTickCaps);
            const double deviceWidth = pens[level].widthF() * scale;
            // At a pixel's width, the last bits of the transform, which turned labels
            // leave a little different, decide whether a line is a hairline. An image
            // gets flat-capped lines one by one either way, round-capped ones only as
            // hairlines; files keep the calls they are given.
            oneByOne[level] = !(scaleOnly && (deviceWidth < 0.999
                                              || (!d.roundedTickCaps && (raster || deviceWidth > 1.001))));
            // Levels drawn with the same pen in the same way continue one run.
            penOf[level] = level;
            for (int earlier = 0; earlier < level; ++earlier) {
                if (pens[earlier] == pens[level] && oneByOne[earlier] == oneByOne[level]) {
                    penOf[level] = penOf[earlier];
                    break;
                }
            }
            outerRadius[level] = nominalRadius * boundedRadius(d.divisionOuterRadius[level]);
            innerRadius[level] = nominalRadius * boundedRadius(d.divisionInnerRadius[level]);
            finiteRadii[level] = std::isfinite(outerRadius[level]) && std::isfinite(innerRadius[level]);
        }
    }

    bool drawn[3];          // the layer has ticks of this level
    QPen pens[3];
    bool oneByOne[3];
    int penOf[3];           // the level whose pen draws this level's ticks
    double outerRadius[3];  // in drawing units
    double innerRadius[3];
    bool finiteRadii[3];
};

QFont boundedFont(const QFont &font)
{
    const double maxPoints = drawingBounds::maxFontPointSize;
    if (font.pointSizeF() > maxPoints) {
        QFont bounded = font;
        bounded.setPointSizeF(maxPoints);
        return bounded;
    }
    if (font.pixelSize() > maxPoints * 4 / 3) {
        QFont bounded = font;
        bounded.setPixelSize(int(maxPoints * 4 / 3));
        return bounded;
    }
    return font;
}

// Only the upper end is bounded: a negative count is formatted by the toolkit as it
// is, and only a huge one could build an enormous text.
int labelDecimals(const gaugeData &d)
{
    return std::min(d.tickDecimalPlaces, drawingBounds::maxDecimalPlaces);
}

bool labelsShown(const gaugeData &d, int tickCount)
{
    // A font of no size (NaN points) shows nothing.
    return d.tickEnabled && (tickCount > 1 || !d.tickSkipFirst)
        && !std::isnan(d.tickFont.pointSizeF());
}

// Whether a label turned by the gauge angle g has its top pointing downwards: g lies
// strictly between 90 and 270 degrees once brought into one turn.
bool readsUpsideDown(double g)
{
    const double turn = std::fmod(std::fmod(g, 360.0) + 360.0, 360.0);
    return turn > 90.0 && turn < 270.0;
}

// The turn of the painter for the label at mathematical angle a: the gauge angle, which
// keeps the text's top pointing away from the centre, or half a turn more where that
// would read upside down and the layer keeps its labels readable.
double labelTurn(const gaugeData &d, double a)
{
    const double turn = 90.0 - a;
    return d.tickReadable && readsUpsideDown(turn) ? turn + 180.0 : turn;
}

QString labelText(const gaugeData &d, int decimals, int index, double value)
{
    return d.scale ? d.scale->labelText(index, value, decimals) : QString::number(value, 'f', decimals);
}

// Where, in drawing units, the pixels of any label of a layer lie: within halfWidth
// of its centre along its line and halfHeight across it, with room for antialiasing.
struct LabelBox
{
    double halfWidth = 0.0;
    double halfHeight = 0.0;
    double slack = 0.0;

    // How far from its centre, however the label is turned.
    double reach() const { return std::hypot(halfWidth, halfHeight) + slack; }
};

// The labels of one layer: their font and pen are made once per layer.
class LabelPainter
{
public:
    LabelPainter(QPainter &painter, const gaugeData &d, gaugePainter::Labels form)
        : painter(painter), data(d), form(form),
          pen(QBrush(d.tickColor, Qt::SolidPattern), 0, Qt::SolidLine,
              d.roundedTickCaps ? Qt::RoundCap : Qt::FlatCap, Qt::RoundJoin),
          decimals(labelDecimals(d))
    {
    }

    // The label of primary tick index, whose value is value, at angle a.
    void draw(double a, double value, int index) { place(a, &value, index); }

    // Turning the painter for a label and back is exact only up to rounding, which
    // leaves its transform a little different after each turned label.
    bool turnsPainter() const { return data.tickRotate; }

    // Takes the painter through the turns that drawing the label at angle a takes,
    // without drawing it.
    void turnPast(double a) { place(a, nullptr, 0); }

    // Leaves out the labels whose pixels, all within box of their centre, lie wholly
    // beside pixels, a rectangle of the device's pixels. The turns are still taken, so
    // that what follows meets the same transform.
    void onlyWithin(const QRectF &pixels, const LabelBox &box)
    {
        within = pixels;
        withinBox = box;
    }

private:
    // Draws the label of *value at angle a, or only turns the painter when value is null.
    void place(double a, const double *value, int index)
    {
        const QPointF c = gaugePoint(a, boundedRadius(data.tickRadius));
        // Turned and scaled down, the toolkit takes a fraction of a second over each
        // label of a font of no size, which shows nothing anyway.
        if (!isFinite(c) || std::isnan(data.tickFont.pointSizeF()))
            return;
        if (value && !within.isNull()) {
            const QTransform &device = painter.deviceTransform();
            const QPointF centre = device.map(c);
            const double scale = uniformDeviceScale(painter);
            // How far the label's pixels reach across and down: its box as the label
            // is turned, on a device the painter only scales; else as far as it can.
            double across = withinBox.reach() * scale;
            double down = across;
            if (device.type() <= QTransform::TxScale) {
                const double turn = data.tickRotate ? qDegreesToRadians(labelTurn(data, a)) : 0.0;
                const double cosine = std::abs(std::cos(turn));
                const double sine = std::abs(std::sin(turn));
                const double along = withinBox.halfWidth + withinBox.slack;
                const double beside = withinBox.halfHeight + withinBox.slack;
                if (std::isfinite(cosine) && std::isfinite(sine)) {
                    across = (along * cosine + beside * sine) * scale;
                    down = (along * sine + beside * cosine) * scale;
                }
            }
            if (centre.x() + across < within.left() || centre.x() - across > within.right()
                || centre.y() + down < within.top() || centre.y() - down > within.bottom())
                value = nullptr;
        }
        QString text;
        if (value) {
            if (!fontSet) {
                painter.setFont(boundedFont(data.tickFont));
                fontSet = true;
            }
            painter.setPen(pen);
            text = labelText(data, decimals, index, *value);
        }
        if (!data.tickRotate) {
            if (value)
                drawText(QRectF(c.x() - 50.0, c.y() - 50.0, 100.0, 100.0), text);
            return;
        }
        // Turning by the gauge angle keeps the text's top pointing away from the centre;
        // readable labels in the lower half turn on until their top points up.
        const double turn = labelTurn(data, a);
        painter.translate(c.x(), c.y());
        painter.rotate(turn);
        if (value)
            drawText(QRectF(-50.0, -50.0, 100.0, 100.0), text);
        painter.rotate(-turn);
        painter.translate(-c.x(), -c.y());
    }

    void drawText(const QRectF &box, const QString &text)
    {
        if (form == gaugePainter::Labels::Text) {
            painter.drawText(box, Qt::AlignCenter, text);
            return;
        }
        // The painter's font is resolved for its device, so the outlines take the very
        // size and place the text would: each line centred in the box as text is.
        const QFont font = painter.font();
        const QFontMetricsF metrics(font, painter.device());
        const QRectF block = metrics.boundingRect(box, Qt::AlignCenter, text);
        const QStringList lines = text.split(QLatin1Char('\n'));
        QPainterPath outlines;
        double baseline = block.top() + metrics.ascent();
        for (const QString &line : lines) {
            const double width = metrics.horizontalAdvance(line);
            outlines.addText(QPointF(box.center().x() - width / 2.0, baseline), font, line);
            baseline += metrics.lineSpacing();
        }
        painter.fillPath(outlines, pen.brush());
    }

    QPainter &painter;
    const gaugeData &data;
    const gaugePainter::Labels form;
    const QPen pen;
    const int decimals;
    bool fontSet = false;
    QRectF within;
    LabelBox withinBox;
};

// A picture painted off the GUI thread is given up as soon as a newer one is wanted.
bool stopped(const std::atomic_bool *stop)
{
    return stop && stop->load(std::memory_order_relaxed);
}

// Walks the ticks and labels of one layer in the order that defines the picture: each
// primary tick, its label, then the smaller ticks of its interval. Each tick goes to
// tick(level, i, j, k): primary i, and within its interval secondary j and tertiary k;
// each label to marks.label. The walk ends early once marks.done() says so; with
// first and end it covers only those primaries.
template <typename Marks, typename Tick>
void walkMarks(const TickPlacement &place, Marks &marks, const Tick &tick, int first = 0,
               int end = std::numeric_limits<int>::max())
{
    const gaugeData &d = place.data;
    const BoundedCounts &c = place.counts;
    const int tickCount = std::min(primaryTickCount(d, c.primary), end);
    double value = d.tickStart;
    for (int i = first; i < tickCount && !marks.done(); ++i) {
        tick(0, i, 0, 0);
        if (d.tickEnabled && !(i == 0 && d.tickSkipFirst) && place.labelled(i))
            marks.label(place.angle(i, 0.0), place.value(i, value), i);
        for (int j = 0; c.secondary > 1 && i < c.primary && j < c.secondary && !marks.done(); ++j) {
            if (j > 0)
                tick(1, i, j, 0);
            for (int k = 1; k < c.tertiary && !marks.done(); ++k)
                tick(2, i, j, k);
        }
        value += d.tickIncrement;
    }
}

// The mathematical angle of a tick as walkMarks names it. The positions are divided
// in exactly this order so that bias moves the smaller ticks consistently with the
// primaries.
double walkAngle(const TickPlacement &place, int level, int i, int j, int k)
{
    const BoundedCounts &c = place.counts;
    if (level == 0)
        return place.angle(i, 0.0);
    if (level == 1)
        return place.angle(i, double(j) / c.secondary);
    return place.angle(i, (double(k) / c.tertiary + j) / c.secondary);
}

// Hands the ticks and labels of one layer to `marks` as walkMarks orders them, each
// tick by its angle.
template <typename Marks>
void forEachMark(const TickPlacement &place, Marks &marks)
{
    walkMarks(place, marks, [&](int level, int i, int j, int k) {
        marks.tick(level, walkAngle(place, level, i, j, k));
    });
}

// Where a tick points: the cosine and sine of its direction, both NaN where the
// direction is not finite.
struct TickDirection
{
    double cosPhi;
    double sinPhi;
};

TickDirection tickDirection(double a)
{
    const double phi = a * pi / 180.0;
    if (!std::isfinite(phi))
        return {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN()};
    return {std::cos(phi), std::sin(phi)};
}

// The walk's position of the first tick of primary i: each interval holds its primary
// tick, its secondaries but the first and the tertiaries of every secondary.
qsizetype firstTickOf(const BoundedCounts &c, int i)
{
    const qsizetype perPrimary =
        c.secondary > 1 ? 1 + qsizetype(c.secondary - 1) + qsizetype(c.secondary) * std::max(0, c.tertiary - 1)
                        : 1;
    return qsizetype(i) * perPrimary;
}

// The box, in drawing units, that the ticks of one primary interval lie in, and whether
// every one of them points in a finite direction.
struct IntervalBox
{
    double left, top, right, bottom;
    bool finite;
};

// One layer of a ready tick table: the ticks' directions in the walk's order, and the
// box of each primary interval.
struct LayerTicks
{
    const TickDirection *directions;
    const IntervalBox *intervals;
};

// Ticks of the three levels of a layer.
struct TickCounts
{
    double primaries;
    double secondaries;
    double tertiaries;
};

TickCounts tickCounts(const gaugeData &d, const BoundedCounts &c)
{
    const double primaries = primaryTickCount(d, c.primary);
    const double intervals = std::min(primaries, double(c.primary));
    const double secondaries = c.secondary > 1 ? intervals * (c.secondary - 1) : 0.0;
    const double tertiaries =
        c.secondary > 1 && c.tertiary > 1 ? intervals * c.secondary * (c.tertiary - 1) : 0.0;
    return {primaries, secondaries, tertiaries};
}

// Where the pixels of any label of a layer lie: its longest text laid out in the
// widest of the characters a number can have, with room for the glyphs' overhang,
// kerning, hinting and antialiasing.
LabelBox labelBox(const QPainter &painter, const TickPlacement &place, int tickCount,
                  double deviceScale)
{
    const gaugeData &d = place.data;
    const double start = d.tickStart;
    const double largest = std::max(std::abs(start), std::abs(start + (tickCount - 1) * d.tickIncrement));
    // The labels count by a running sum, whose rounding is far below this margin.
    const QString longest = QString::number(largest * (1.0 + 1.0e-9), 'f', labelDecimals(d));
    const bool signs = std::signbit(start) || d.tickIncrement < 0.0 || !std::isfinite(largest);
    const double chars = longest.size() + (signs ? 1 : 0);

    // Measuring glyphs fills caches of the font that draws them, and what is cached
    // before large text is drawn changes its pixels slightly: the glyphs are measured
    // at a hair's breadth larger size, which the toolkit serves from a font of its own.
    QFont font = boundedFont(d.tickFont);
    if (font.pointSizeF() > 0.0)
        font.setPointSizeF(font.pointSizeF() * (1.0 + 1.0e-6));
    else
        font.setPixelSize(font.pixelSize() + 1);
    // Metrics made for a device take far longer than the ones for the screen's
    // resolution, which is the one images and widgets have unless told otherwise.
    QFontMetricsF metrics(font);
    const QPaintDevice *device = painter.device();
    if (device && metrics.fontDpi() != device->logicalDpiY())
        metrics = QFontMetricsF(font, device);
    double advance = 0.0, overhang = 0.0, inkTop = 0.0, inkBottom = 0.0;
    auto measure = [&](QChar ch) {
        const QRectF ink = metrics.boundingRect(ch);
        const double width = metrics.horizontalAdvance(ch);
        advance = std::max(advance, width);
        overhang = std::max({overhang, -ink.left(), ink.right() - width});
        inkTop = std::min(inkTop, ink.top());
        inkBottom = std::max(inkBottom, ink.bottom());
    };
    for (const QChar ch : QStringLiteral("0123456789.-infa"))
        measure(ch);
    const double em = metrics.ascent() + metrics.descent();
    // The line is centred in the label's box; its baseline lies this far below the centre.
    const double baseline = (metrics.ascent() - metrics.descent()) / 2.0;
    double halfWidth = chars * (advance / 2.0 + 0.05 * em) + overhang;
    if (d.scale) {
        // A scale's labels are any text. They are bounded as the numbers are, by their
        // longest text in the widest of the characters they use; a text with characters
        // that are not measured one by one (pairs of surrogates) is measured whole.
        const int decimals = labelDecimals(d);
        QString measured;
        qsizetype longestText = 0;
        double wholeHalfWidth = 0.0;
        advance = overhang = 0.0;
        for (int i = 0; i < tickCount; ++i) {
            if (!place.labelled(i))
                continue;
            const QString text = d.scale->labelText(i, place.majors.at(i), decimals);
            if (std::any_of(text.cbegin(), text.cend(), [](QChar ch) { return ch.isSurrogate(); })) {
                const QRectF ink = metrics.boundingRect(text);
                const double width = metrics.horizontalAdvance(text);
                // The line starts half its advance left of the centre.
                wholeHalfWidth = std::max(wholeHalfWidth,
                                          std::max({width / 2.0, width / 2.0 - ink.left(),
                                                    ink.right() - width / 2.0})
                                              + text.size() * 0.05 * em + 0.1 * em);
                inkTop = std::min(inkTop, ink.top());
                inkBottom = std::max(inkBottom, ink.bottom());
                continue;
            }
            longestText = std::max(longestText, text.size());
            for (const QChar ch : text) {
                if (measured.contains(ch))
                    continue;
                measured.append(ch);
                measure(ch);
            }
        }
        halfWidth = std::max(wholeHalfWidth, longestText * (advance / 2.0 + 0.05 * em) + overhang);
    }
    const double halfHeight = std::max({em / 2.0, baseline + inkBottom, -(baseline + inkTop)})
        + std::abs(metrics.leading()) + 0.1 * em;
    return {halfWidth, halfHeight, 2.0 / deviceScale};
}

// How far from its centre, in drawing units, the pixels of any label of a layer can
// reach, however it is turned.
double labelReach(const QPainter &painter, const TickPlacement &place, int tickCount,
                  double deviceScale)
{
    return labelBox(painter, place, tickCount, deviceScale).reach();
}

// Decides whether the marks of a layer may go out pen by pen rather than in their own
// order: they may when no pixel can be touched by two marks of different pens (ticks of
// levels with different pens, or a tick and a label), for then the order between pens
// does not show. Every pixel a tick touches has its centre within `reach` of the
// tick's line lengthened by `overshoot` at both ends; every pixel a label touches lies
// within a circle around the label's centre. Marks whose distances from the gauge
// centre keep apart never meet; others must lie far enough apart in angle, which the
// walk checks for each tick against the nearest earlier mark of every other pen.
class PenByPenCheck
{
public:
    PenByPenCheck(const QPainter &painter, const TickPlacement &place, const TickLevels &levels)
        : penOf{levels.penOf[0], levels.penOf[1], levels.penOf[2]}
    {
        const gaugeData &d = place.data;
        const BoundedCounts &c = place.counts;
        constexpr double most = 100000.0;  // marks of a layer held back at most
        const TickCounts counts = tickCounts(d, c);
        const int tickCount = primaryTickCount(d, c.primary);
        const bool labels = labelsShown(d, tickCount);
        const double scale = uniformDeviceScale(painter);
        // A drawing device that records the calls, such as an SVG file, keeps their order.
        const QPaintEngine *engine = painter.paintEngine();
        if (counts.primaries + counts.secondaries + counts.tertiaries > most || scale <= 0.0
            || !engine || engine->type() != QPaintEngine::Raster) {
            possible = false;
            return;
        }

        // Each pen's ticks: the range of distances from the centre their lengthened
        // lines cover, and how far around them pixels are touched.
        bool present[3] = {false, false, false};
        double low[3], high[3], reach[3];
        for (int level = 0; level < 3; ++level) {
            if (!levels.drawn[level])
                continue;
            const double inner = levels.innerRadius[level];
            const double outer = levels.outerRadius[level];
            if (!levels.finiteRadii[level] || inner < 0.0 || outer < 0.0) {
                possible = false;
                return;
            }
            // Lines up to a pixel wide go through the toolkit's hairline drawing, which
            // reaches about a pixel beside them and two past their ends; wider ones are
            // filled outlines, whose pixels lie within three quarters of a pixel.
            const double width = levels.pens[level].widthF();
            const bool hairline = width * scale <= 1.05;
            const double overshoot = hairline ? 2.75 / scale : 0.0;
            const int pen = penOf[level];
            const double lowest = std::min(inner, outer) - overshoot;
            const double highest = std::max(inner, outer) + overshoot;
            low[pen] = present[pen] ? std::min(low[pen], lowest) : lowest;
            high[pen] = present[pen] ? std::max(high[pen], highest) : highest;
            reach[pen] = hairline ? 1.5 / scale : width / 2.0 + 1.0 / scale;
            present[pen] = true;
        }
        const int pens = int(present[0]) + int(present[1]) + int(present[2]);
        if (pens + (labels ? 1 : 0) < 2) {
            possible = false;  // one pen alone: both orders are the same
            return;
        }

        // The angle (degrees) by which marks of two pens must at least lie apart;
        // negative where they never meet.
        auto neededAngle = [this](double distance, double needed) {
            if (!(distance > 0.0) || !(needed < distance)) {
                possible = false;
                return 0.0;
            }
            const double angle = std::asin(needed / distance) * 180.0 / pi;
            widestNeed = std::max(widestNeed, angle);
            return angle;
        };
        auto apart = [](double low1, double high1, double low2, double high2) {
            return high1 < low2 || high2 < low1;
        };
        for (int p = 0; p < 3; ++p) {
            for (int q = 0; q < 3; ++q) {
                if (p == q || !present[p] || !present[q]
                    || apart(low[p] - reach[p], high[p] + reach[p], low[q] - reach[q],
                             high[q] + reach[q]))
                    continue;
                if (low[p] < 0.0 || low[q] < 0.0) {
                    possible = false;
                    return;
                }
                neededTick[p][q] = neededAngle(std::max(low[p], low[q]), reach[p] + reach[q]);
            }
        }
        if (!labels || !possible)
            return;
        const double labelRadius = nominalRadius * boundedRadius(d.tickRadius);
        const double labelReachRadius = labelReach(painter, place, tickCount, scale);
        if (!std::isfinite(labelRadius) || labelRadius < 0.0 || !std::isfinite(labelReachRadius)) {
            possible = false;
            return;
        }
        for (int p = 0; p < 3; ++p) {
            if (!present[p]
                || apart(low[p] - reach[p], high[p] + reach[p], labelRadius - labelReachRadius,
                         labelRadius + labelReachRadius))
                continue;
            if (low[p] < 0.0) {
                possible = false;
                return;
            }
            neededLabel[p] = neededAngle(labelRadius, labelReachRadius + reach[p]);
        }
    }

    bool done() const { return !possible; }

    void tick(int level, double a)
    {
        if (!std::isfinite(a)) {
            possible = false;
            return;
        }
        if (std::isnan(previous)) {
            first = a;
        } else {
            // The angular distances below hold for ticks that keep turning one way.
            const double step = a - previous;
            if (step == 0.0 || (!std::isnan(direction) && (step > 0.0) != (direction > 0.0))) {
                possible = false;
                return;
            }
            direction = step;
        }
        previous = a;

        const int pen = penOf[level];
        for (int other = 0; other < 3; ++other) {
            if (std::abs(a - last[other]) <= neededTick[pen][other]) {
                possible = false;
                return;
            }
        }
        // A label is drawn after the ticks of its layer: ticks that follow it must keep clear.
        if (std::abs(a - lastLabel) <= neededLabel[pen]) {
            possible = false;
            return;
        }
        last[pen] = a;
    }

    void label(double a, double, int) { lastLabel = a; }

    // After the walk: marks near the two ends of the sweep lie close around the circle.
    bool passes() const
    {
        return possible && (widestNeed < 0.0 || 360.0 - std::abs(previous - first) > widestNeed);
    }

private:
    static constexpr double none = std::numeric_limits<double>::quiet_NaN();
    const int penOf[3];
    bool possible = true;
    double neededTick[3][3] = {{-1.0, -1.0, -1.0}, {-1.0, -1.0, -1.0}, {-1.0, -1.0, -1.0}};
    double neededLabel[3] = {-1.0, -1.0, -1.0};
    double widestNeed = -1.0;
    double last[3] = {none, none, none};
    double lastLabel = none;
    double first = none;
    double previous = none;
    double direction = none;
};

// The pixels of an image that a painter draws into, or those of them that are
// needed, for leaving out the ticks that lie wholly beside them: they touch none of
// those pixels, so these come out the same, and a band of a large picture drawn on
// its own meets only its share of the ticks. Other devices get every line, as an SVG
// file keeps all it is given.
class Surface
{
public:
    Surface(const QPainter &painter, const QPen &pen, const QRect &needed)
    {
        const QPaintDevice *device = painter.device();
        const QPaintEngine *engine = painter.paintEngine();
        if (!device || device->devType() != QInternal::Image || !engine
            || engine->type() != QPaintEngine::Raster || painter.hasClipping())
            return;
        transform = painter.deviceTransform();
        if (transform.type() > QTransform::TxShear)
            return;
        scaleOnly = transform.type() <= QTransform::TxScale;
        const double scale = std::max(std::hypot(transform.m11(), transform.m12()),
                                      std::hypot(transform.m21(), transform.m22()));
        // Half the pen and its caps, and room for antialiasing and the toolkit's
        // hairlines, which reach past their ends.
        const double width = pen.isCosmetic() ? std::max(1.0, pen.widthF()) : pen.widthF() * scale;
        const double reach = width / 2.0 + 4.0;
        if (!std::isfinite(reach))
            return;
        // An image measures itself in its pixels, whatever its pixel ratio, as the
        // device transform maps to them.
        QRectF pixels(0.0, 0.0, device->width(), device->height());
        if (needed.isValid())
            pixels &= QRectF(needed);
        left = pixels.left() - reach;
        top = pixels.top() - reach;
        right = pixels.right() + reach;
        bottom = pixels.bottom() + reach;
        active = true;
    }

    bool culls() const { return active; }

    // True when the line touches no pixel of the surface.
    bool missed(const QLineF &line) const
    {
        if (!active)
            return false;
        if (scaleOnly) {
            // The rows first: a band of a picture is as wide as the picture.
            const double y1 = transform.m22() * line.y1() + transform.dy();
            const double y2 = transform.m22() * line.y2() + transform.dy();
            if (std::max(y1, y2) < top || std::min(y1, y2) > bottom)
                return true;
            const double x1 = transform.m11() * line.x1() + transform.dx();
            const double x2 = transform.m11() * line.x2() + transform.dx();
            return std::max(x1, x2) < left || std::min(x1, x2) > right;
        }
        const QLineF d = transform.map(line);
        return std::max(d.x1(), d.x2()) < left || std::min(d.x1(), d.x2()) > right
            || std::max(d.y1(), d.y2()) < top || std::min(d.y1(), d.y2()) > bottom;
    }

    // True when nothing within the box (in drawing units) touches a pixel of the surface.
    bool missed(const IntervalBox &box) const
    {
        if (!active)
            return false;
        const QRectF d = transform.mapRect(QRectF(QPointF(box.left, box.top), QPointF(box.right, box.bottom)));
        return d.right() < left || d.left() > right || d.bottom() < top || d.top() > bottom;
    }

private:
    bool active = false;
    bool scaleOnly = false;
    QTransform transform;
    double left = 0.0, top = 0.0, right = 0.0, bottom = 0.0;
};

// Draws the marks of a layer as forEachMark hands them over. In their own order, the
// ticks go out in runs, consecutive ticks of one pen in one call, and each label
// between them. Pen by pen, which marksGoPenByPen() allows only where the picture is
// the same, every pen's ticks go out together and the labels last.
class LayerMarks
{
public:
    LayerMarks(QPainter &painter, const gaugeData &d, const TickLevels &levels, bool penByPen,
               const std::atomic_bool *stop, gaugePainter::Labels form, const QRect &needed)
        : painter(painter), levels(levels), labels(painter, d, form), penByPen(penByPen), stop(stop),
          needed(needed),
          surfaces{Surface(painter, levels.pens[0], needed), Surface(painter, levels.pens[1], needed),
                   Surface(painter, levels.pens[2], needed)}
    {
        if (penByPen && labels.turnsPainter())
            transforms.append(painter.worldTransform());
    }

    // Leaves out the labels that touch none of the needed pixels, on an image that
    // the painter scales alike both ways.
    void labelsOnlyWhereNeeded(const TickPlacement &place)
    {
        const double scale = uniformDeviceScale(painter);
        const QPaintDevice *device = painter.device();
        if (!needed.isValid() || scale <= 0.0 || !device || device->devType() != QInternal::Image
            || painter.hasClipping())
            return;
        const int tickCount = primaryTickCount(place.data, place.counts.primary);
        if (!labelsShown(place.data, tickCount))
            return;
        const LabelBox box = labelBox(painter, place, tickCount, scale);
        if (std::isfinite(box.reach()))
            labels.onlyWithin(QRectF(needed).adjusted(-2.0, -2.0, 2.0, 2.0), box);
    }

    bool done() const { return stopped(stop); }

    // One tick line of division level 0, 1 or 2 at mathematical angle a.
    void tick(int level, double a) { tickToward(level, tickDirection(a)); }

    // One tick line of division level 0, 1 or 2 in the given direction.
    void tickToward(int level, const TickDirection &direction)
    {
        // Radii are bounded, so both ends are finite exactly when the direction and the
        // level's radii are.
        if (!levels.finiteRadii[level] || std::isnan(direction.cosPhi))
            return;
        const double outer = levels.outerRadius[level];
        const double inner = levels.innerRadius[level];
        const int pen = levels.penOf[level];
        if (!penByPen && pen != runPen)
            drawTicks();
        runPen = pen;
        const QLineF line(256.0 + direction.cosPhi * outer, 256.0 - direction.sinPhi * outer,
                          256.0 + direction.cosPhi * inner, 256.0 - direction.sinPhi * inner);
        // A tick that touches none of the pixels that count is left out at once; the
        // runs still count it, so that the ticks kept go out in the same calls.
        if (!surfaces[pen].missed(line)) {
            QList<QLineF> &lines = ticks[pen];
            // A tick held back past turned labels is drawn with the transform it would
            // have met in its own order.
            const int transform = int(transforms.size()) - 1;
            if (transform > 0 && (stretches[pen].isEmpty() || stretches[pen].last().transform != transform))
                stretches[pen].append({lines.size(), transform});
            lines.append(line);
        }
        if (!penByPen && ++runTicks == runLength)
            drawTicks();
    }

    // Whether the box lies beside every pixel that counts for every pen.
    bool misses(const IntervalBox &box) const
    {
        return surfaces[0].missed(box) && surfaces[1].missed(box) && surfaces[2].missed(box);
    }

    // Goes past count ticks of one level in a finite direction that touch no pixel that
    // counts, as tickToward would, without working out their lines.
    void skipTicks(int level, int count)
    {
        if (count <= 0 || !levels.finiteRadii[level])
            return;
        const int pen = levels.penOf[level];
        if (penByPen) {
            runPen = pen;
            return;
        }
        if (pen != runPen)
            drawTicks();
        runPen = pen;
        // The runs cut at every runLength ticks; what is held back goes out at the first cut.
        const qint64 total = qint64(runTicks) + count;
        if (total >= runLength) {
            drawTicks();
            runTicks = int(total % runLength);
        } else {
            runTicks = int(total);
        }
    }

    void label(double a, double value, int index)
    {
        if (!penByPen) {
            drawTicks();  // the label lies above the ticks before it
            labels.draw(a, value, index);
            return;
        }
        heldLabels.append({a, value, index});
        if (labels.turnsPainter()) {
            labels.turnPast(a);
            transforms.append(painter.worldTransform());
        }
    }

    // Draws what is still held back.
    void finish()
    {
        drawTicks();
        if (!transforms.isEmpty())
            painter.setWorldTransform(transforms.first());  // the labels turn it again
        for (const auto &[a, value, index] : std::as_const(heldLabels)) {
            if (stopped(stop))
                return;
            labels.draw(a, value, index);
        }
    }

private:
    // Everything waiting, pen after pen.
    void drawTicks()
    {
        runTicks = 0;
        for (int pen = 0; pen < 3; ++pen) {
            QList<QLineF> &lines = ticks[pen];
            if (lines.isEmpty() || stopped(stop))
                continue;
            painter.setPen(levels.pens[pen]);
            qsizetype from = 0;
            int transform = 0;
            for (const Stretch &stretch : std::as_const(stretches[pen])) {
                drawLines(pen, from, stretch.from, transform);
                from = stretch.from;
                transform = stretch.transform;
            }
            drawLines(pen, from, lines.size(), transform);
            lines.clear();
            stretches[pen].clear();
        }
    }

    void drawLines(int pen, qsizetype from, qsizetype to, int transform)
    {
        if (from == to)
            return;
        if (!transforms.isEmpty())
            painter.setWorldTransform(transforms.at(transform));
        const QLineF *lines = ticks[pen].constData();
        const Surface surface(painter, levels.pens[pen], needed);
        if (levels.oneByOne[pen]) {
            for (qsizetype i = from; i < to; ++i) {
                if (!surface.missed(lines[i]))
                    painter.drawLine(lines[i]);
            }
            return;
        }
        if (!surface.culls()) {
            painter.drawLines(lines + from, int(to - from));
            return;
        }
        // Still in one call: lines of one call that overlap are drawn as one outline,
        // and the lines left out touch none of the pixels that count.
        kept.clear();
        for (qsizetype i = from; i < to; ++i) {
            if (!surface.missed(lines[i]))
                kept.append(lines[i]);
        }
        if (!kept.isEmpty())
            painter.drawLines(kept.constData(), int(kept.size()));
    }

    struct Stretch
    {
        qsizetype from;  // first tick of the pen drawn with this transform
        int transform;
    };

    static constexpr qsizetype runLength = 1024;
    QPainter &painter;
    const TickLevels &levels;
    LabelPainter labels;
    const bool penByPen;
    const std::atomic_bool *stop;
    const QRect needed;
    // Each pen's pixels, as the layer's start sees them.
    const Surface surfaces[3];
    int runPen = -1;
    int runTicks = 0;  // ticks of the run so far, those left out too
    // On the heap: buffers this large on the stack made the speed of painting depend on
    // where the stack happened to begin.
    QList<QLineF> ticks[3];
    QList<QLineF> kept;  // the lines of a batch that reach the surface
    QVarLengthArray<Stretch, 32> stretches[3];
    struct HeldLabel
    {
        double a;
        double value;
        int index;
    };
    QVarLengthArray<HeldLabel, 64> heldLabels;
    // Pen by pen with turned labels: the painter's transform at the layer's start and
    // after each label.
    QVarLengthArray<QTransform, 32> transforms;
};

// Collects the labels of a layer as the painter places them.
class LabelCollector
{
public:
    LabelCollector(const gaugeData &d, int layer, QList<placedLabel> *labels)
        : data(d), layer(layer), decimals(labelDecimals(d)), font(boundedFont(d.tickFont)),
          labels(labels)
    {
    }

    bool done() const { return false; }
    void tick(int, double) {}

    void label(double a, double value, int index)
    {
        const QPointF c = gaugePoint(a, boundedRadius(data.tickRadius));
        if (!isFinite(c) || std::isnan(data.tickFont.pointSizeF()))
            return;
        placedLabel label{layer, 90.0 - a, labelText(data, decimals, index, value), font, QTransform()};
        if (label.text.isEmpty())
            return;
        label.placement.translate(c.x(), c.y());
        if (data.tickRotate)
            label.placement.rotate(labelTurn(data, a));
        labels->append(label);
    }

private:
    const gaugeData &data;
    const int layer;
    const int decimals;
    const QFont font;
    QList<placedLabel> *labels;
};

bool marksGoPenByPen(const QPainter &painter, const TickPlacement &place, const TickLevels &levels)
{
    PenByPenCheck check(painter, place, levels);
    forEachMark(place, check);
    return check.passes();
}

// Hands the marks of one layer to `marks` as forEachMark does, the ticks' directions
// taken from a ready table; the intervals whose box touches no pixel that counts are
// gone past at once.
void replayMarks(const TickPlacement &place, LayerMarks &marks, const LayerTicks &table)
{
    const gaugeData &d = place.data;
    const BoundedCounts &c = place.counts;
    const int tickCount = primaryTickCount(d, c.primary);
    double value = d.tickStart;
    for (int i = 0; i < tickCount && !marks.done(); ++i) {
        const bool labelled = d.tickEnabled && !(i == 0 && d.tickSkipFirst) && place.labelled(i);
        const IntervalBox &box = table.intervals[i];
        qsizetype n = firstTickOf(c, i);
        const bool interval = c.secondary > 1 && i < c.primary;
        if (box.finite && marks.misses(box)) {
            marks.skipTicks(0, 1);
            if (labelled)
                marks.label(place.angle(i, 0.0), place.value(i, value), i);
            for (int j = 0; interval && j < c.secondary; ++j) {
                if (j > 0)
                    marks.skipTicks(1, 1);
                marks.skipTicks(2, c.tertiary - 1);
            }
        } else {
            marks.tickToward(0, table.directions[n++]);
            if (labelled)
                marks.label(place.angle(i, 0.0), place.value(i, value), i);
            for (int j = 0; interval && j < c.secondary && !marks.done(); ++j) {
                if (j > 0)
                    marks.tickToward(1, table.directions[n++]);
                for (int k = 1; k < c.tertiary && !marks.done(); ++k)
                    marks.tickToward(2, table.directions[n++]);
            }
        }
        value += d.tickIncrement;
    }
}

// The box of the arc of a circle about the drawing's centre from start to start + span
// (degrees, counterclockwise from three o'clock), in drawing units.
IntervalBox arcBox(double radius, double start, double span)
{
    const double r = std::abs(radius);
    if (!(std::abs(span) < 360.0) || radius < 0.0)
        return {256.0 - r, 256.0 - r, 256.0 + r, 256.0 + r, std::isfinite(r)};
    const double from = std::min(start, start + span);
    const double to = std::max(start, start + span);
    IntervalBox box{std::numeric_limits<double>::max(), std::numeric_limits<double>::max(),
                    std::numeric_limits<double>::lowest(), std::numeric_limits<double>::lowest(), true};
    auto take = [&](double degrees) {
        const double a = qDegreesToRadians(degrees);
        const double x = 256.0 + r * std::cos(a);
        const double y = 256.0 - r * std::sin(a);
        box.left = std::min(box.left, x);
        box.right = std::max(box.right, x);
        box.top = std::min(box.top, y);
        box.bottom = std::max(box.bottom, y);
    };
    take(from);
    take(to);
    // The arc's extremes where it passes a quarter turn.
    for (double quarter = std::ceil(from / 90.0) * 90.0; quarter < to; quarter += 90.0)
        take(quarter);
    box.finite = std::isfinite(box.left) && std::isfinite(box.top) && std::isfinite(box.right)
        && std::isfinite(box.bottom);
    return box;
}

// The arcs of a layer; on an image, those that touch none of the needed pixels are
// left out, as the ticks are.
void drawArcs(QPainter &painter, const gaugeData &d, const QRect &needed)
{
    for (int i = 0; i < 4; ++i) {
        if (d.arcAngleLength[i] == 0.0)
            continue;
        const double r = boundedRadius(d.arcRadius[i]);
        const double start = (90.0 - d.arcStartAngle[i]);
        const double span = -d.arcAngleLength[i];
        if (!std::isfinite(r) || !std::isfinite(start) || !std::isfinite(span))
            continue;
        const QPen pen = linePen(d.arcColor[i], d.arcWidth[i], d.roundedArcCaps);
        const int from = sixteenths(start, false);
        const int length = sixteenths(span, true);
        if (needed.isValid()) {
            const IntervalBox box = arcBox(nominalRadius * r, from / 16.0, length / 16.0);
            if (box.finite && Surface(painter, pen, needed).missed(box))
                continue;
        }
        painter.setPen(pen);
        painter.drawArc(QRectF(256.0 - nominalRadius * r, 256.0 - nominalRadius * r,
                               500.0 * r, 500.0 * r),
                        from, length);
    }
}

// Draws one layer; with table, the layer's part of a ready tick table, its ticks'
// directions are taken from there.
void drawLayer(QPainter &painter, const gaugeData &d, const std::atomic_bool *stop,
               gaugePainter::Labels form, const QRect &needed, const LayerTicks *table)
{
    drawArcs(painter, d, needed);

    const TickPlacement place(d);
    if (place.counts.primary < 1)
        return;
    const TickLevels levels(painter, d, place.counts);
    LayerMarks marks(painter, d, levels, marksGoPenByPen(painter, place, levels), stop, form,
                     needed);
    marks.labelsOnlyWhereNeeded(place);
    if (table) {
        replayMarks(place, marks, *table);
    } else {
        forEachMark(place, marks);
    }
    marks.finish();
}

// The marks of a walk that only works out where the ticks lie: it passes the labels
// over and ends once *stop turns true.
class TickTableFiller
{
public:
    bool done() const { return stopped(stop); }
    void label(double, double, int) {}

    const std::atomic_bool *stop;
};

} // namespace

// Figures for cutting tiles alike, in nanoseconds of an optimised build: each pixel of
// a tile's canvas, and what every tile spends whatever its size, on each tick it goes
// through and each label; the ticks a tile strokes count as tickNs says.
namespace {
constexpr double tileCanvasNs = 0.5;
constexpr double tileWalkNs = 0.5;
constexpr double tileLabelNs = 2000.0;
constexpr double tileFixedNs = 300000.0;

// What the toolkit takes over a tick of dx by dy device pixels: a part for the call and
// a part for each pixel it covers. How the line lies counts too, as measured: one up to
// a pixel wide that lies nearer level than upright takes about half as long again,
// drawn as it is a column of pixels at a time; a wider one that lies level or upright,
// less than half as long as a slanting one.
double tickNs(double dx, double dy, double widthPx)
{
    const double ns = 500.0 + 3.0 * (std::max(std::abs(dx), std::abs(dy)) + widthPx) * widthPx;
    if (widthPx <= 1.0)
        return std::abs(dx) > 1.2 * std::abs(dy) ? 1.6 * ns : ns;
    const bool square = std::min(std::abs(dx), std::abs(dy)) < 0.05 * std::max(std::abs(dx), std::abs(dy));
    return square ? 0.45 * ns : ns;
}

// Tiles are cut along a grid of this many cells each way.
constexpr int tileGrid = 64;
} // namespace

struct gaugePainter::TickTable::Data
{
    // Where the ticks of one share lie on the grid: each tick's box of cells, its time
    // counted by the cells of the box's corners.
    struct Cells
    {
        std::vector<double> lowLow, lowHigh, highLow, highHigh;  // by (x, y) of the box's corner
    };

    QList<gaugeData> layers;
    int pixels;
    int parts;
    std::vector<std::unique_ptr<TickDirection[]>> directions;  // per layer, in the walk's order
    std::vector<std::vector<IntervalBox>> intervals;           // per layer, per primary
    std::vector<LayerTicks> layerTicks;                        // per layer
    std::vector<Cells> cells;                                  // per share
    double ticks = 0.0;
    double labels = 0.0;
};

gaugePainter::TickTable::TickTable(const QList<gaugeData> &layers, int pixels, int parts)
    : d(std::make_unique<Data>())
{
    d->layers = layers;
    d->pixels = std::max(1, pixels);
    d->parts = std::max(1, parts);
    d->cells.resize(size_t(d->parts));
    for (const gaugeData &layer : layers) {
        const BoundedCounts c = boundedCounts(layer);
        qsizetype count = 0;
        if (c.primary >= 1) {
            const int tickCount = primaryTickCount(layer, c.primary);
            count = firstTickOf(c, std::min(tickCount, c.primary)) + (tickCount > c.primary ? 1 : 0);
            if (labelsShown(layer, tickCount))
                d->labels += tickCount;
        }
        d->ticks += double(count);
        // Left as it is: each share fills its own ticks, on its own thread.
        d->directions.emplace_back(new TickDirection[size_t(std::max<qsizetype>(1, count))]);
        d->intervals.emplace_back(size_t(c.primary >= 1 ? primaryTickCount(layer, c.primary) : 0));
        d->layerTicks.push_back({d->directions.back().get(), d->intervals.back().data()});
    }
}

gaugePainter::TickTable::~TickTable() = default;

void gaugePainter::TickTable::prepare(int part, const std::atomic_bool *stop)
{
    Data::Cells &cells = d->cells.at(size_t(part));
    const size_t gridCells = size_t(tileGrid) * tileGrid;
    for (std::vector<double> *grid : {&cells.lowLow, &cells.lowHigh, &cells.highLow, &cells.highHigh})
        grid->assign(gridCells, 0.0);
    const double scale = d->pixels / 512.0;
    const double cellsPerPixel = double(tileGrid) / d->pixels;
    auto cellOf = [](double at) { return at <= 0.0 ? 0 : at >= tileGrid - 1 ? tileGrid - 1 : int(at); };
    for (qsizetype layer = 0; layer < d->layers.size(); ++layer) {
        const gaugeData &data = d->layers.at(layer);
        const TickPlacement place(data);
        const BoundedCounts &c = place.counts;
        if (c.primary < 1)
            continue;
        double outer[3], inner[3], reach[3], widthPx[3];
        for (int level = 0; level < 3; ++level) {
            outer[level] = nominalRadius * boundedRadius(data.divisionOuterRadius[level]);
            inner[level] = nominalRadius * boundedRadius(data.divisionInnerRadius[level]);
            widthPx[level] = std::max(1.0, boundedWidth(data.divisionWidth[level]) * scale);
            reach[level] = widthPx[level] / 2.0 + 4.0;
        }
        const int tickCount = primaryTickCount(data, c.primary);
        const int first = int(qint64(tickCount) * part / d->parts);
        const int end = int(qint64(tickCount) * (part + 1) / d->parts);
        TickDirection *directions = d->directions[size_t(layer)].get();
        IntervalBox *intervals = d->intervals[size_t(layer)].data();
        for (int i = first; i < end; ++i) {
            intervals[i] = {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(),
                            -std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                            true};
        }
        qsizetype n = firstTickOf(c, first);
        TickTableFiller filler{stop};
        walkMarks(place, filler, [&](int level, int i, int j, int k) {
            const TickDirection direction = tickDirection(walkAngle(place, level, i, j, k));
            directions[n++] = direction;
            IntervalBox &box = intervals[i];
            if (std::isnan(direction.cosPhi)) {
                box.finite = false;
                return;
            }
            // In drawing units, as the lines are drawn.
            const double ux1 = 256.0 + direction.cosPhi * outer[level];
            const double ux2 = 256.0 + direction.cosPhi * inner[level];
            const double uy1 = 256.0 - direction.sinPhi * outer[level];
            const double uy2 = 256.0 - direction.sinPhi * inner[level];
            if (!(std::isfinite(ux1) && std::isfinite(ux2) && std::isfinite(uy1) && std::isfinite(uy2)))
                return;  // a level of no finite radii draws nothing
            box.left = std::min({box.left, ux1, ux2});
            box.right = std::max({box.right, ux1, ux2});
            box.top = std::min({box.top, uy1, uy2});
            box.bottom = std::max({box.bottom, uy1, uy2});
            const double x1 = ux1 * scale, x2 = ux2 * scale, y1 = uy1 * scale, y2 = uy2 * scale;
            const double r = reach[level];
            const int left = cellOf((std::min(x1, x2) - r) * cellsPerPixel);
            const int right = cellOf((std::max(x1, x2) + r) * cellsPerPixel);
            const int top = cellOf((std::min(y1, y2) - r) * cellsPerPixel);
            const int bottom = cellOf((std::max(y1, y2) + r) * cellsPerPixel);
            const double cost = tickNs(x1 - x2, y1 - y2, widthPx[level]);
            cells.lowLow[size_t(left) * tileGrid + size_t(top)] += cost;
            cells.lowHigh[size_t(left) * tileGrid + size_t(bottom)] += cost;
            cells.highLow[size_t(right) * tileGrid + size_t(top)] += cost;
            cells.highHigh[size_t(right) * tileGrid + size_t(bottom)] += cost;
        }, first, end);
    }
}

QList<QRect> gaugePainter::TickTable::tiles(int count) const
{
    // Sums over the grid's cells before (x, y) of each corner count, so that a box of
    // cells asks in a few steps what the ticks that reach it take.
    constexpr int g = tileGrid;
    struct Sums
    {
        std::vector<double> before = std::vector<double>(size_t(g + 1) * (g + 1), 0.0);
        double at(int x, int y) const { return before[size_t(x) * (g + 1) + size_t(y)]; }
        // Cells x0 <= x < x1, y0 <= y < y1.
        double in(int x0, int x1, int y0, int y1) const
        {
            return at(x1, y1) - at(x0, y1) - at(x1, y0) + at(x0, y0);
        }
    };
    Sums lowLow, lowHigh, highLow, highHigh;
    const std::pair<Sums *, std::vector<double> Data::Cells::*> grids[] = {
        {&lowLow, &Data::Cells::lowLow}, {&lowHigh, &Data::Cells::lowHigh},
        {&highLow, &Data::Cells::highLow}, {&highHigh, &Data::Cells::highHigh}};
    for (const auto &[sums, grid] : grids) {
        for (int x = 0; x < g; ++x) {
            for (int y = 0; y < g; ++y) {
                double cell = 0.0;
                for (const Data::Cells &cells : d->cells)
                    cell += (cells.*grid)[size_t(x) * g + size_t(y)];
                sums->before[size_t(x + 1) * (g + 1) + size_t(y + 1)] =
                    cell + sums->at(x, y + 1) + sums->at(x + 1, y) - sums->at(x, y);
            }
        }
    }
    const double ticks = lowLow.at(g, g);  // the time of every tick
    const double cellPixels = double(d->pixels) * d->pixels / (double(g) * g);
    const double fixed = tileFixedNs + tileWalkNs * d->ticks + tileLabelNs * d->labels;
    // What a tile of cells x0 <= x < x1, y0 <= y < y1 takes. A tick misses it when its
    // box lies wholly to one side of it; boxes that lie beyond two sides at once, a
    // corner, are counted twice that way.
    auto cost = [&](int x0, int x1, int y0, int y1) {
        const double left = highLow.in(0, x0, 0, g);
        const double right = lowLow.in(x1, g, 0, g);
        const double above = lowHigh.in(0, g, 0, y0);
        const double below = lowLow.in(0, g, y1, g);
        const double corners = highHigh.in(0, x0, 0, y0) + highLow.in(0, x0, y1, g)
            + lowHigh.in(x1, g, 0, y0) + lowLow.in(x1, g, y1, g);
        const double reached = ticks - left - right - above - below + corners;
        return fixed + reached + tileCanvasNs * cellPixels * (x1 - x0) * (y1 - y0);
    };
    // Halves, then halves of halves, each cut where the parts' costs per tile they are
    // to become come out most alike, across or along.
    QList<QRect> tiles;
    const double toPixels = double(d->pixels) / g;
    auto edge = [&](int cell) { return cell >= g ? d->pixels : int(std::lround(cell * toPixels)); };
    std::function<void(int, int, int, int, int)> split = [&](int x0, int x1, int y0, int y1, int k) {
        if (k > 1) {
            const int k1 = k / 2, k2 = k - k1;
            double best = std::numeric_limits<double>::infinity();
            int bestAxis = -1, bestAt = 0;
            for (int axis = 0; axis < 2; ++axis) {
                const int from = axis == 0 ? x0 : y0, to = axis == 0 ? x1 : y1;
                for (int at = from + 1; at < to; ++at) {
                    const double first = axis == 0 ? cost(x0, at, y0, y1) : cost(x0, x1, y0, at);
                    const double second = axis == 0 ? cost(at, x1, y0, y1) : cost(x0, x1, at, y1);
                    const double worst = std::max(first / k1, second / k2);
                    if (worst < best) {
                        best = worst;
                        bestAxis = axis;
                        bestAt = at;
                    }
                }
            }
            // Cut only where that is quicker than one tile alone.
            if (bestAxis >= 0 && best < cost(x0, x1, y0, y1)) {
                if (bestAxis == 0) {
                    split(x0, bestAt, y0, y1, k1);
                    split(bestAt, x1, y0, y1, k2);
                } else {
                    split(x0, x1, y0, bestAt, k1);
                    split(x0, x1, bestAt, y1, k2);
                }
                return;
            }
        }
        const QRect tile(QPoint(edge(x0), edge(y0)), QPoint(edge(x1) - 1, edge(y1) - 1));
        if (!tile.isEmpty())
            tiles.append(tile);
    };
    split(0, g, 0, g, std::max(1, count));
    return tiles;
}

namespace {

// Rough time, in microseconds of an optimised build, that one layer takes to draw at
// 512 units: a call per run of ticks, the pixels a pen covers, a stroked outline for
// every wide round-capped tick and a text layout for every label.
double layerPaintCost(const gaugeData &d)
{
    double cost = 5.0;
    for (int i = 0; i < 4; ++i) {
        if (d.arcAngleLength[i] == 0.0)
            continue;
        const double sweep = std::min(std::abs(d.arcAngleLength[i]), 360.0);
        const double length = sweep * pi / 180.0 * nominalRadius * std::abs(boundedRadius(d.arcRadius[i]));
        cost += 10.0 + 0.02 * length * std::max(1.0, boundedWidth(d.arcWidth[i]));
    }
    const BoundedCounts c = boundedCounts(d);
    if (c.primary < 1)
        return cost;
    const TickCounts ticks = tickCounts(d, c);
    const double counts[3] = {ticks.primaries, ticks.secondaries, ticks.tertiaries};
    for (int level = 0; level < 3; ++level) {
        const double width = boundedWidth(d.divisionWidth[level]);
        const double length = nominalRadius * std::abs(boundedRadius(d.divisionOuterRadius[level])
                                                       - boundedRadius(d.divisionInnerRadius[level]));
        double perTick = 0.3 + 0.02 * length * std::max(1.0, width);
        if (d.roundedTickCaps && width > 1.0)
            perTick += 4.0 + 0.5 * width;
        cost += counts[level] * perTick;
    }
    if (d.tickEnabled)
        cost += ticks.primaries * 12.0;
    return cost;
}

// ---- What a gauge costs to draw -----------------------------------------------
//
// The time each part of a layer takes at the largest export, 4096 pixels, on one core,
// in microseconds, as measured on an ordinary machine. Each figure errs on the high
// side; what the toolkit spends on a mark grows with the pixels it covers inside the
// picture, so lengths and widths are taken as far as they reach into it.

constexpr double costScale = 4096.0 / 512.0;            // device pixels per drawing unit
constexpr double pictureReach = 1.45 * nominalRadius;    // the picture's corners, from its centre
constexpr double picturePixels = 4096.0 * 4096.0;

// The stretch of a radial line from radius a to radius b (drawing units, either sign)
// that lies within the picture's reach.
double visibleLength(double a, double b)
{
    const double low = std::max(std::min(a, b), -pictureReach);
    const double high = std::min(std::max(a, b), pictureReach);
    return high > low ? high - low : 0.0;
}

// A line of lengthPx by widthPx device pixels: a fixed part, the antialiased edges
// along its length, and for a wide round-capped line the outline the toolkit strokes
// and fills.
double lineCost(double lengthPx, double widthPx, bool roundCaps)
{
    double cost = 1.0 + lengthPx * (0.05 + 0.00006 * widthPx);
    if (roundCaps && widthPx > 1.0)
        cost += 5.0 + 0.003 * std::min((lengthPx + widthPx) * widthPx, picturePixels);
    return cost;
}

// Characters in the longest label of a layer.
double longestLabel(const TickPlacement &place, int tickCount)
{
    const gaugeData &d = place.data;
    const int decimals = labelDecimals(d);
    if (!d.scale) {
        const double start = d.tickStart;
        const double largest = std::max(std::abs(start), std::abs(start + (tickCount - 1) * d.tickIncrement));
        return QString::number(largest, 'f', decimals).size() + 1.0;
    }
    double longest = 0.0;
    for (const std::optional<QString> &text : d.scale->labels) {
        if (text)
            longest = std::max(longest, double(text->size()));
    }
    double largest = 0.0;
    for (const double value : place.majors)
        largest = std::max(largest, std::abs(value));
    return std::max(longest, double(d.scale->prefix.size() + d.scale->suffix.size())
                                 + QString::number(largest, 'f', decimals).size() + 1.0);
}

// One label: its layout, and every glyph it draws as an outline at this size; glyphs
// far beyond its 100-unit box cost little.
double labelCost(const gaugeData &d, double characters)
{
    const QFont font = boundedFont(d.tickFont);
    const double pixels = font.pixelSize() > 0 ? font.pixelSize() * costScale
                                               : std::max(0.0, font.pointSizeF()) * 96.0 / 72.0 * costScale;
    if (!(pixels > 0.0))
        return 15.0;
    const double boxPx = 100.0 * costScale;
    const double drawn = std::min(characters, 1.0 + 2.0 * boxPx / (0.55 * pixels));
    return 15.0 + drawn * 2.2 * std::min(pixels, 3000.0);
}

} // namespace

gaugePainter::LayerCost gaugePainter::layerCost(const gaugeData &d)
{
    LayerCost cost;
    for (int i = 0; i < 4; ++i) {
        if (d.arcAngleLength[i] == 0.0)
            continue;
        ++cost.arcs;
        const double sweep = std::min(std::abs(d.arcAngleLength[i]), 360.0) * pi / 180.0;
        const double radius = nominalRadius * std::abs(boundedRadius(d.arcRadius[i]));
        const double widthPx = std::max(1.0, boundedWidth(d.arcWidth[i]) * costScale);
        // An arc that passes outside the picture costs what lies inside.
        const double lengthPx = std::min(sweep * radius, 2.0 * pi * pictureReach) * costScale;
        // An arc of no finite size is not drawn at all. The toolkit fills an arc's
        // outline in one pass, far quicker for its pixels than a tick's.
        if (std::isfinite(lengthPx))
            cost.arcMicroseconds += 10.0 + lengthPx * 0.05
                                    + 0.0005 * std::min((lengthPx + widthPx) * widthPx, picturePixels);
    }

    const TickPlacement place(d);
    const BoundedCounts &c = place.counts;
    if (c.primary < 1)
        return cost;
    const TickCounts ticks = tickCounts(d, c);
    const double counts[3] = {ticks.primaries, ticks.secondaries, ticks.tertiaries};
    for (int level = 0; level < 3; ++level) {
        const double length = visibleLength(nominalRadius * boundedRadius(d.divisionInnerRadius[level]),
                                            nominalRadius * boundedRadius(d.divisionOuterRadius[level]));
        const double widthPx = std::min(std::max(1.0, boundedWidth(d.divisionWidth[level]) * costScale),
                                        2.0 * pictureReach * costScale);
        cost.ticks += counts[level];
        if (std::isfinite(length))
            cost.tickMicroseconds += counts[level] * lineCost(length * costScale, widthPx, d.roundedTickCaps);
        else
            cost.tickMicroseconds += counts[level];
    }
    const int tickCount = primaryTickCount(d, c.primary);
    if (labelsShown(d, tickCount)) {
        cost.labels = tickCount;
        cost.labelMicroseconds = tickCount * labelCost(d, longestLabel(place, tickCount));
    }
    return cost;
}

QString gaugePainter::tooCostlyText(const QString &reason)
{
    return tr("the gauge is too costly to draw (%1)").arg(reason);
}

QString gaugePainter::tooCostlySentence(const QString &reason)
{
    QString sentence = tooCostlyText(reason) + QLatin1Char('.');
    sentence[0] = sentence.at(0).toUpper();
    return sentence;
}

QString gaugePainter::tooCostly(const QList<gaugeData> &layers)
{
    double total = 0.0;
    double marks = 0.0;
    qsizetype costliest = -1;
    qsizetype busiest = -1;
    LayerCost costliestCost;
    double busiestMarks = 0.0;
    for (qsizetype i = 0; i < layers.size(); ++i) {
        const LayerCost cost = layerCost(layers.at(i));
        total += cost.microseconds();
        if (costliest < 0 || cost.microseconds() > costliestCost.microseconds()) {
            costliest = i;
            costliestCost = cost;
        }
        const double layerMarks = cost.ticks + cost.labels;
        marks += layerMarks;
        if (busiest < 0 || layerMarks > busiestMarks) {
            busiest = i;
            busiestMarks = layerMarks;
        }
    }
    if (total <= maxDrawingMicroseconds && marks <= maxMarks)
        return QString();
    if (total <= maxDrawingMicroseconds) {
        return tr("it has %1 ticks and labels, more than the %2 a drawing may hold; layer %3 "
                  "has the most, %4")
            .arg(qint64(marks))
            .arg(qint64(maxMarks))
            .arg(busiest + 1)
            .arg(qint64(busiestMarks));
    }

    const LayerCost &c = costliestCost;
    QString part;
    double spent = 0.0;
    if (c.tickMicroseconds >= c.labelMicroseconds && c.tickMicroseconds >= c.arcMicroseconds) {
        part = tr("its %1 ticks").arg(qint64(c.ticks));
        spent = c.tickMicroseconds;
    } else if (c.labelMicroseconds >= c.arcMicroseconds) {
        part = tr("its %1 labels").arg(c.labels);
        spent = c.labelMicroseconds;
    } else {
        part = tr("its %1 arcs").arg(c.arcs);
        spent = c.arcMicroseconds;
    }
    auto seconds = [](double microseconds) {
        const double s = microseconds / 1.0e6;
        return s >= 100.0 ? QString::number(qRound64(s)) : QString::number(s, 'g', 2);
    };
    return tr("drawing it at 4096 pixels would take about %1 s, more than the %2 s a gauge "
              "may take; layer %3 takes most, %4 s for %5")
        .arg(seconds(total), seconds(maxDrawingMicroseconds))
        .arg(costliest + 1)
        .arg(seconds(spent), part);
}

namespace {

} // namespace

QList<gaugeData> gaugePainter::withFontsOfTheirOwn(const QList<gaugeData> &layers)
{
    QList<gaugeData> copy = layers;
    for (gaugeData &layer : copy) {
        const QFont &font = layer.tickFont;
        QFont own = font;
        // A change detaches the copy from the shared font; changing it back and
        // restoring what counts as set leaves a font equal in every respect.
        own.setWordSpacing(font.wordSpacing() + 1.0);
        own.setWordSpacing(font.wordSpacing());
        own.setResolveMask(font.resolveMask());
        layer.tickFont = own;
    }
    return copy;
}

namespace {

// How many device pixels beyond a band's rows the labels drawn for it may reach. A
// label goes out where any of its pixels may touch the band (see labelsOnlyWhereNeeded),
// and its pixels lie within its reach of its centre: so at most twice that beyond.
double labelsReach(const QPainter &painter, const gaugeData &d, double scale)
{
    if (!d.tickEnabled)
        return 0.0;
    const TickPlacement place(d);
    if (place.counts.primary < 1)
        return 0.0;
    const int tickCount = primaryTickCount(d, place.counts.primary);
    if (!labelsShown(d, tickCount))
        return 0.0;
    const double reach = labelReach(painter, place, tickCount, scale);
    if (!std::isfinite(reach))
        return 100.0 * scale + 4.0;  // every label goes out, each within its box
    return 2.0 * reach * scale + 4.0;
}

} // namespace

int gaugePainter::bandMargin(const QList<gaugeData> &layers, int size)
{
    const double scale = size / 512.0;
    const double bound = drawingBounds::maxRadius;
    double reach = 16.0;
    // The labels are measured for an image, the device a band is drawn on.
    QImage probe(1, 1, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&probe);
    for (const gaugeData &d : layers) {
        for (int level = 0; level < 3; ++level) {
            const double length = std::abs(std::clamp(d.divisionOuterRadius[level], -bound, bound)
                                           - std::clamp(d.divisionInnerRadius[level], -bound, bound));
            if (std::isfinite(length))
                reach = std::max(reach, 250.0 * length * scale + 4.0);
        }
        reach = std::max(reach, labelsReach(painter, d, scale));
    }
    return int(std::min(std::ceil(reach), double(size)));
}

double gaugePainter::paintCost(const QList<gaugeData> &layers)
{
    double cost = 0.0;
    for (const gaugeData &layer : layers) {
        cost += layerPaintCost(layer);
        if (!(cost <= std::numeric_limits<double>::max()))  // a record full of NaNs is heavy
            return std::numeric_limits<double>::infinity();
    }
    return cost;
}

bool gaugePainter::paintsWithinFrame(const QList<gaugeData> &layers)
{
    // Half a frame, so that slower machines and builds keep up too.
    constexpr double budgetMicroseconds = 8000.0;
    return paintCost(layers) <= budgetMicroseconds;
}

bool gaugePainter::drawsPenByPen(const QPainter &painter, const gaugeData &layer)
{
    const TickPlacement place(layer);
    return place.counts.primary >= 1
        && marksGoPenByPen(painter, place, TickLevels(painter, layer, place.counts));
}

QList<placedLabel> gaugePainter::labels(const QList<gaugeData> &layers)
{
    QList<placedLabel> labels;
    for (qsizetype i = 0; i < layers.size(); ++i) {
        const TickPlacement place(layers.at(i));
        if (place.counts.primary < 1 || !layers.at(i).tickEnabled)
            continue;
        LabelCollector collector(layers.at(i), int(i), &labels);
        forEachMark(place, collector);
    }
    return labels;
}

double gaugePainter::applyBias(double t, double bias, bool midpoint)
{
    if (midpoint) {
        const double p = 2.0 * bias - 0.5;
        const double r = 2.0 * (1.0 - t) * t * p + t * t;
        return std::clamp(r, 0.0, 1.0);
    }
    const double e = bias < 0.5 ? 2.0 * bias : 2.0 * (1.0 - bias);
    // The even spread, the most common setting: pow(x, 1) is x itself.
    if (e == 1.0)
        return std::clamp(bias > 0.5 ? t : 1.0 - (1.0 - t), 0.0, 1.0);
    if (bias > 0.5)
        return e == 0.0 ? 0.0 : std::clamp(std::pow(t, e), 0.0, 1.0);
    return e == 0.0 ? 1.0 : std::clamp(1.0 - std::pow(1.0 - t, e), 0.0, 1.0);
}

void gaugePainter::paint(QPainter &painter, const QList<gaugeData> &layers, int size,
                         const std::atomic_bool *stop, Labels form, const QRect &needed)
{
    paint(painter, layers, size, stop, form, needed, nullptr);
}

void gaugePainter::paint(QPainter &painter, const QList<gaugeData> &layers, int size,
                         const std::atomic_bool *stop, Labels form, const QRect &needed,
                         const TickTable *ticks)
{
    painter.setPen(QPen(QBrush(Qt::white), 0, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
    painter.setBrush(QBrush(Qt::white, Qt::NoBrush));
    painter.setRenderHint(QPainter::Antialiasing, true);
    const double s = size * 0.001953125;
    painter.scale(s, s);

    painter.setBrush(QBrush(Qt::white, Qt::SolidPattern));
    painter.drawEllipse(QRectF(253.0, 253.0, 6.0, 6.0));
    painter.setBrush(QBrush(Qt::white, Qt::NoBrush));

    for (qsizetype i = 0; i < layers.size(); ++i) {
        if (stopped(stop))
            return;
        drawLayer(painter, layers.at(i), stop, form, needed,
                  ticks ? &ticks->d->layerTicks.at(size_t(i)) : nullptr);
    }
}

QList<QPointF> gaugePainter::layerKeyframes(const gaugeData &data)
{
    QList<QPointF> keyframes;
    const TickPlacement place(data);
    const int c0 = place.counts.primary;
    if (c0 < 1)
        return keyframes;
    const int tickCount = primaryTickCount(data, c0);
    keyframes.reserve(tickCount);
    double value = data.tickStart;
    for (int i = 0; i < tickCount; ++i) {
        // The painter's angle, negated back into the gauge convention; with a start
        // angle of 0 this order gives a negative zero.
        const double y = -(place.angle(i, 0.0) - 90.0);
        keyframes.append(QPointF(place.value(i, value), y));
        value += data.tickIncrement;  // a running sum, exactly as the labels count
    }
    return keyframes;
}
