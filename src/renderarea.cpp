#include "renderarea.h"

#include "offthreadgaugepainter.h"

#include <QPainter>
#include <QPen>
#include <QVarLengthArray>

#include <algorithm>
#include <cmath>

namespace {

constexpr double pi = 3.141592653589793;
constexpr double nominalRadius = 250.0;

// The three tick levels and the label loop see the counts through these bounds.
struct BoundedCounts
{
    int primary;
    int secondary;
    int tertiary;
};

BoundedCounts boundedCounts(const gaugeData &d)
{
    using namespace drawingBounds;
    const int c0 = std::min(d.divisionCount[0], maxPrimaryDivisions);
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
    const double b = RenderArea::applyBias(t, d.bias, d.midpointBias);
    return (90.0 - d.startAngle) - b * d.angleLength;
}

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

void drawArcs(QPainter &painter, const gaugeData &d)
{
    for (int i = 0; i < 4; ++i) {
        if (d.arcAngleLength[i] == 0.0)
            continue;
        const double r = boundedRadius(d.arcRadius[i]);
        const double start = (90.0 - d.arcStartAngle[i]);
        const double span = -d.arcAngleLength[i];
        if (!std::isfinite(r) || !std::isfinite(start) || !std::isfinite(span))
            continue;
        painter.setPen(linePen(d.arcColor[i], d.arcWidth[i], d.roundedArcCaps));
        painter.drawArc(QRectF(256.0 - nominalRadius * r, 256.0 - nominalRadius * r,
                               500.0 * r, 500.0 * r),
                        sixteenths(start, false), sixteenths(span, true));
    }
}

// Hands the ticks of a layer to the painter in runs: consecutive ticks of one level
// share a pen and go out in one call, in exactly the order they come, so the
// picture is the one that a call per tick would draw.
class TickRuns
{
public:
    TickRuns(QPainter &painter, const gaugeData &d)
        : painter(painter)
    {
        // The toolkit strokes a batch of round-capped lines wider than a pixel as one
        // outline, which would merge where they overlap: those go out one by one.
        const QTransform &t = painter.worldTransform();
        const double scale = std::max(std::hypot(t.m11(), t.m12()), std::hypot(t.m21(), t.m22()));
        const bool scaleOnly = t.type() <= QTransform::TxScale;
        for (int level = 0; level < 3; ++level) {
            pens[level] = linePen(d.divisionColor[level], d.divisionWidth[level],
                                  d.roundedTickCaps);
            const double deviceWidth = pens[level].widthF() * scale;
            oneByOne[level] = !(scaleOnly && (!d.roundedTickCaps || deviceWidth <= 1.0));
            // Levels drawn with the same pen in the same way continue one run.
            runOf[level] = level;
            for (int earlier = 0; earlier < level; ++earlier) {
                if (pens[earlier] == pens[level] && oneByOne[earlier] == oneByOne[level]) {
                    runOf[level] = runOf[earlier];
                    break;
                }
            }
            outerRadius[level] = nominalRadius * boundedRadius(d.divisionOuterRadius[level]);
            innerRadius[level] = nominalRadius * boundedRadius(d.divisionInnerRadius[level]);
            finiteRadii[level] = std::isfinite(outerRadius[level]) && std::isfinite(innerRadius[level]);
        }
    }
    ~TickRuns() { flush(); }

    // One tick line of division level 0, 1 or 2 at mathematical angle a.
    void add(int level, double a)
    {
        // Both ends lie on one direction, so it is worked out once. Radii are bounded,
        // so both ends are finite exactly when the direction and the level's radii are.
        const double phi = a * pi / 180.0;
        if (!finiteRadii[level] || !std::isfinite(phi))
            return;
        const double cosPhi = std::cos(phi);
        const double sinPhi = std::sin(phi);
        const double outer = outerRadius[level];
        const double inner = innerRadius[level];
        if (runOf[level] != runLevel)
            flush();
        runLevel = runOf[level];
        run.append(QLineF(256.0 + cosPhi * outer, 256.0 - sinPhi * outer,
                          256.0 + cosPhi * inner, 256.0 - sinPhi * inner));
        if (run.size() == run.capacity())
            flush();
    }

    // Ends the current run; anything drawn next lies above it.
    void flush()
    {
        if (run.isEmpty())
            return;
        painter.setPen(pens[runLevel]);
        if (oneByOne[runLevel]) {
            for (const QLineF &line : std::as_const(run))
                painter.drawLine(line);
        } else {
            painter.drawLines(run.constData(), int(run.size()));
        }
        run.clear();
    }

private:
    QPainter &painter;
    QPen pens[3];
    bool oneByOne[3];
    int runOf[3];            // the level whose pen draws this level's ticks
    double outerRadius[3];   // in drawing units
    double innerRadius[3];
    bool finiteRadii[3];
    int runLevel = -1;
    QVarLengthArray<QLineF, 1024> run;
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

// The labels of one layer: their font and pen are made once per layer.
class LabelPainter
{
public:
    LabelPainter(QPainter &painter, const gaugeData &d)
        : painter(painter), data(d),
          pen(QBrush(d.tickColor, Qt::SolidPattern), 0, Qt::SolidLine,
              d.roundedTickCaps ? Qt::RoundCap : Qt::FlatCap, Qt::RoundJoin),
          // Only the upper end is bounded: a negative count is formatted by the
          // toolkit as it is, and only a huge one could build an enormous text.
          decimals(std::min(d.tickDecimalPlaces, drawingBounds::maxDecimalPlaces))
    {
    }

    void draw(double a, double value)
    {
        const QPointF c = gaugePoint(a, boundedRadius(data.tickRadius));
        // A font of no size (NaN points) shows nothing, yet turned and scaled down the
        // toolkit takes a fraction of a second over each such label.
        if (!isFinite(c) || std::isnan(data.tickFont.pointSizeF()))
            return;
        if (!fontSet) {
            painter.setFont(boundedFont(data.tickFont));
            fontSet = true;
        }
        painter.setPen(pen);
        const QString text = QString::number(value, 'f', decimals);
        if (!data.tickRotate) {
            painter.drawText(QRectF(c.x() - 50.0, c.y() - 50.0, 100.0, 100.0), Qt::AlignCenter,
                             text);
            return;
        }
        // Turning by the gauge angle keeps the text's top pointing away from the centre.
        painter.translate(c.x(), c.y());
        painter.rotate(90.0 - a);
        painter.drawText(QRectF(-50.0, -50.0, 100.0, 100.0), Qt::AlignCenter, text);
        painter.rotate(-(90.0 - a));
        painter.translate(-c.x(), -c.y());
    }

private:
    QPainter &painter;
    const gaugeData &data;
    const QPen pen;
    const int decimals;
    bool fontSet = false;
};

// A picture painted off the GUI thread is given up as soon as a newer one is wanted.
bool stopped(const std::atomic_bool *stop)
{
    return stop && stop->load(std::memory_order_relaxed);
}

// Secondary and tertiary ticks of the primary interval i. The positions are divided
// in exactly this order so that bias moves them consistently with the primaries.
void drawSubdivisions(TickRuns &ticks, const gaugeData &d, const BoundedCounts &c, int i,
                      const std::atomic_bool *stop)
{
    for (int j = 0; j < c.secondary && !stopped(stop); ++j) {
        if (j > 0)
            ticks.add(1, tickAngle(d, (double(j) / c.secondary + i) / c.primary));
        if (c.tertiary <= 1)
            continue;
        for (int k = 1; k < c.tertiary && !stopped(stop); ++k) {
            const double t = ((double(k) / c.tertiary + j) / c.secondary + i) / c.primary;
            ticks.add(2, tickAngle(d, t));
        }
    }
}

void drawLayer(QPainter &painter, const gaugeData &d, const std::atomic_bool *stop)
{
    drawArcs(painter, d);

    const BoundedCounts c = boundedCounts(d);
    if (c.primary < 1)
        return;
    const int tickCount = primaryTickCount(d, c.primary);
    TickRuns ticks(painter, d);
    LabelPainter labels(painter, d);
    double value = d.tickStart;
    for (int i = 0; i < tickCount && !stopped(stop); ++i) {
        const double a = tickAngle(d, double(i) / c.primary);
        ticks.add(0, a);
        if (d.tickEnabled && !(i == 0 && d.tickSkipFirst)) {
            ticks.flush();
            labels.draw(a, value);
        }
        if (c.secondary > 1 && i < c.primary)
            drawSubdivisions(ticks, d, c, i, stop);
        value += d.tickIncrement;
    }
}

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
    const double primaries = primaryTickCount(d, c.primary);
    const double intervals = std::min(primaries, double(c.primary));
    const double secondaries = c.secondary > 1 ? intervals * (c.secondary - 1) : 0.0;
    const double tertiaries =
        c.secondary > 1 && c.tertiary > 1 ? intervals * c.secondary * (c.tertiary - 1) : 0.0;
    const double counts[3] = {primaries, secondaries, tertiaries};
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
        cost += primaries * 12.0;
    return cost;
}

} // namespace

RenderArea::RenderArea(QWidget *parent)
    : QWidget(parent)
{
    setPalette(QPalette(Qt::transparent));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QWidget{background-color: transparent;}"));
    setAttribute(Qt::WA_NoSystemBackground);
    setWindowOpacity(0.0);

    offThreadPainter = new OffThreadGaugePainter(this);
    connect(offThreadPainter, &OffThreadGaugePainter::finished, this, &RenderArea::showPicture);
}

RenderArea::~RenderArea() = default;

QSize RenderArea::sizeHint() const
{
    return QSize(512, 512);
}

QSize RenderArea::minimumSizeHint() const
{
    return QSize(100, 100);
}

void RenderArea::setAngles(double inStartAngle, double inAngleLength, double inBias,
                           bool midpointBias)
{
    activeGauge.startAngle = inStartAngle;
    activeGauge.angleLength = inAngleLength;
    activeGauge.bias = inBias;
    activeGauge.midpointBias = midpointBias;
    update();
}

void RenderArea::setRoundCaps(bool inRoundTickCaps, bool inRoundArcCaps)
{
    activeGauge.roundedTickCaps = inRoundTickCaps;
    activeGauge.roundedArcCaps = inRoundArcCaps;
    update();
}

void RenderArea::setDivisions(int level, int inDivisions, double inInnerRadius,
                              double inOuterRadius, double inLineWidth, const QColor &inColor)
{
    activeGauge.divisionCount[level] = inDivisions;
    activeGauge.divisionInnerRadius[level] = inInnerRadius;
    activeGauge.divisionOuterRadius[level] = inOuterRadius;
    activeGauge.divisionWidth[level] = inLineWidth;
    activeGauge.divisionColor[level] = inColor;
    update();
}

void RenderArea::setDivisions1(int inDivisions, double inInnerRadius, double inOuterRadius,
                               double inLineWidth, QColor inColor)
{
    setDivisions(0, inDivisions, inInnerRadius, inOuterRadius, inLineWidth, inColor);
}

void RenderArea::setDivisions2(int inDivisions, double inInnerRadius, double inOuterRadius,
                               double inLineWidth, QColor inColor)
{
    setDivisions(1, inDivisions, inInnerRadius, inOuterRadius, inLineWidth, inColor);
}

void RenderArea::setDivisions3(int inDivisions, double inInnerRadius, double inOuterRadius,
                               double inLineWidth, QColor inColor)
{
    setDivisions(2, inDivisions, inInnerRadius, inOuterRadius, inLineWidth, inColor);
}

void RenderArea::setArc(int arc, double inStartAngle, double inAngleLength, double inRadius,
                        double inWidth, const QColor &inColor)
{
    activeGauge.arcStartAngle[arc] = inStartAngle;
    activeGauge.arcAngleLength[arc] = inAngleLength;
    activeGauge.arcRadius[arc] = inRadius;
    activeGauge.arcWidth[arc] = inWidth;
    activeGauge.arcColor[arc] = inColor;
    update();
}

void RenderArea::setArc1(double inStartAngle, double inAngleLength, double inRadius,
                         double inWidth, QColor inColor)
{
    setArc(0, inStartAngle, inAngleLength, inRadius, inWidth, inColor);
}

void RenderArea::setArc2(double inStartAngle, double inAngleLength, double inRadius,
                         double inWidth, QColor inColor)
{
    setArc(1, inStartAngle, inAngleLength, inRadius, inWidth, inColor);
}

void RenderArea::setArc3(double inStartAngle, double inAngleLength, double inRadius,
                         double inWidth, QColor inColor)
{
    setArc(2, inStartAngle, inAngleLength, inRadius, inWidth, inColor);
}

void RenderArea::setArc4(double inStartAngle, double inAngleLength, double inRadius,
                         double inWidth, QColor inColor)
{
    setArc(3, inStartAngle, inAngleLength, inRadius, inWidth, inColor);
}

void RenderArea::setTickCounts(bool inEnable, double inStart, double inIncrement,
                               int inDecPlaces, double inRadius, bool inRotate,
                               bool inSkipFirst, QFont inFont, QColor inColor)
{
    activeGauge.tickEnabled = inEnable;
    activeGauge.tickStart = inStart;
    activeGauge.tickIncrement = inIncrement;
    activeGauge.tickDecimalPlaces = inDecPlaces;
    activeGauge.tickRadius = inRadius;
    activeGauge.tickRotate = inRotate;
    activeGauge.tickSkipFirst = inSkipFirst;
    activeGauge.tickFont = inFont;
    activeGauge.tickColor = inColor;
    update();
}

void RenderArea::manualRedraw()
{
    update();
}

void RenderArea::loadLayer(int inIndex)
{
    if (inIndex < 0 || inIndex >= layers.size())
        return;
    activeGauge = layers.at(inIndex);
    update();
}

void RenderArea::saveLayerData(int inIndex)
{
    if (inIndex < 0 || inIndex >= layers.size())
        return;
    layers[inIndex] = activeGauge;
}

void RenderArea::setBackground(QPalette::ColorRole inRole)
{
    setBackgroundRole(inRole);
}

gaugeData RenderArea::defaultGauge()
{
    return gaugeData();
}

void RenderArea::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    if (paintsWithinFrame(layers)) {
        offThreadPainter->cancel();
        picture = QImage();
        directLayers = layers;
        paint(painter, 512);
        painter.end();
        return;
    }
    // Too heavy for a frame: the newest finished picture from the worker thread, and
    // until the first one is there, the last gauge that was drawn directly.
    const qreal pixelRatio = devicePixelRatioF();
    if (pictureLayers != layers || picture.devicePixelRatio() != pixelRatio || picture.isNull())
        offThreadPainter->request(layers, 512, pixelRatio);
    if (picture.isNull())
        paintLayers(painter, directLayers, 512);
    else
        painter.drawImage(QPointF(0.0, 0.0), picture);
    painter.end();
}

void RenderArea::showPicture(const QImage &finished, const QList<gaugeData> &finishedLayers)
{
    picture = finished;
    pictureLayers = finishedLayers;
    update();
}

QList<gaugeData> RenderArea::withFontsOfTheirOwn(const QList<gaugeData> &layers)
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

bool RenderArea::paintsWithinFrame(const QList<gaugeData> &layers)
{
    // Half a frame, so that slower machines and builds keep up too.
    constexpr double budgetMicroseconds = 8000.0;
    double cost = 0.0;
    for (const gaugeData &layer : layers) {
        cost += layerPaintCost(layer);
        if (!(cost <= budgetMicroseconds))  // a record full of NaNs counts as heavy
            return false;
    }
    return true;
}

double RenderArea::applyBias(double t, double bias, bool midpoint)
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

void RenderArea::paint(QPainter &painter, int size)
{
    paintLayers(painter, layers, size);
}

void RenderArea::paintLayers(QPainter &painter, const QList<gaugeData> &layers, int size,
                             const std::atomic_bool *stop)
{
    painter.setPen(QPen(QBrush(Qt::white), 0, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
    painter.setBrush(QBrush(Qt::white, Qt::NoBrush));
    painter.setRenderHint(QPainter::Antialiasing, true);
    const double s = size * 0.001953125;
    painter.scale(s, s);

    painter.setBrush(QBrush(Qt::white, Qt::SolidPattern));
    painter.drawEllipse(QRectF(253.0, 253.0, 6.0, 6.0));
    painter.setBrush(QBrush(Qt::white, Qt::NoBrush));

    for (const gaugeData &layer : layers) {
        if (stopped(stop))
            return;
        drawLayer(painter, layer, stop);
    }
}

QList<QPointF> RenderArea::layerKeyframes(const gaugeData &data)
{
    QList<QPointF> keyframes;
    const int c0 = boundedCounts(data).primary;
    if (c0 < 1)
        return keyframes;
    const int tickCount = primaryTickCount(data, c0);
    keyframes.reserve(tickCount);
    double value = data.tickStart;
    for (int i = 0; i < tickCount; ++i) {
        const double t = double(i) / c0;
        const double b = applyBias(t, data.bias, data.midpointBias);
        // This order turns a start angle of 0 into a negative zero, as the painter's
        // angle is negated back into the gauge convention.
        const double y = -(((90.0 - data.startAngle) - data.angleLength * b) - 90.0);
        keyframes.append(QPointF(value, y));
        value += data.tickIncrement;  // a running sum, exactly as the labels count
    }
    return keyframes;
}
