#include "renderarea.h"

#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace {

constexpr double pi = 3.141592653589793;
constexpr QPointF centre(256.0, 256.0);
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

// One tick line of division level 0, 1 or 2 at mathematical angle a.
void drawTick(QPainter &painter, const gaugeData &d, int level, double a)
{
    const QPointF outer = gaugePoint(a, boundedRadius(d.divisionOuterRadius[level]));
    const QPointF inner = gaugePoint(a, boundedRadius(d.divisionInnerRadius[level]));
    if (!isFinite(outer) || !isFinite(inner))
        return;
    painter.setPen(linePen(d.divisionColor[level], d.divisionWidth[level], d.roundedTickCaps));
    painter.drawLine(outer, inner);
}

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

void drawLabel(QPainter &painter, const gaugeData &d, double a, double value)
{
    const QPointF c = gaugePoint(a, boundedRadius(d.tickRadius));
    if (!isFinite(c))
        return;
    painter.setFont(boundedFont(d.tickFont));
    painter.setPen(QPen(QBrush(d.tickColor, Qt::SolidPattern), 0, Qt::SolidLine,
                        d.roundedTickCaps ? Qt::RoundCap : Qt::FlatCap, Qt::RoundJoin));
    // Only the upper end is bounded: a negative count is formatted by the toolkit as
    // it is, and only a huge one could build an enormous text.
    const int decimals = std::min(d.tickDecimalPlaces, drawingBounds::maxDecimalPlaces);
    const QString text = QString::number(value, 'f', decimals);
    if (!d.tickRotate) {
        painter.drawText(QRectF(c.x() - 50.0, c.y() - 50.0, 100.0, 100.0), Qt::AlignCenter, text);
        return;
    }
    // Turning by the gauge angle keeps the text's top pointing away from the centre.
    painter.translate(c.x(), c.y());
    painter.rotate(90.0 - a);
    painter.drawText(QRectF(-50.0, -50.0, 100.0, 100.0), Qt::AlignCenter, text);
    painter.rotate(-(90.0 - a));
    painter.translate(-c.x(), -c.y());
}

// Secondary and tertiary ticks of the primary interval i. The positions are divided
// in exactly this order so that bias moves them consistently with the primaries.
void drawSubdivisions(QPainter &painter, const gaugeData &d, const BoundedCounts &c, int i)
{
    for (int j = 0; j < c.secondary; ++j) {
        if (j > 0)
            drawTick(painter, d, 1, tickAngle(d, (double(j) / c.secondary + i) / c.primary));
        if (c.tertiary <= 1)
            continue;
        for (int k = 1; k < c.tertiary; ++k) {
            const double t = ((double(k) / c.tertiary + j) / c.secondary + i) / c.primary;
            drawTick(painter, d, 2, tickAngle(d, t));
        }
    }
}

void drawLayer(QPainter &painter, const gaugeData &d)
{
    drawArcs(painter, d);

    const BoundedCounts c = boundedCounts(d);
    if (c.primary < 1)
        return;
    const int tickCount = primaryTickCount(d, c.primary);
    double value = d.tickStart;
    for (int i = 0; i < tickCount; ++i) {
        const double a = tickAngle(d, double(i) / c.primary);
        drawTick(painter, d, 0, a);
        if (d.tickEnabled && !(i == 0 && d.tickSkipFirst))
            drawLabel(painter, d, a, value);
        if (c.secondary > 1 && i < c.primary)
            drawSubdivisions(painter, d, c, i);
        value += d.tickIncrement;
    }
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
    paint(painter, 512);
    painter.end();
}

double RenderArea::applyBias(double t, double bias, bool midpoint)
{
    if (midpoint) {
        const double p = 2.0 * bias - 0.5;
        const double r = 2.0 * (1.0 - t) * t * p + t * t;
        return std::clamp(r, 0.0, 1.0);
    }
    const double e = bias < 0.5 ? 2.0 * bias : 2.0 * (1.0 - bias);
    if (bias > 0.5)
        return e == 0.0 ? 0.0 : std::clamp(std::pow(t, e), 0.0, 1.0);
    return e == 0.0 ? 1.0 : std::clamp(1.0 - std::pow(1.0 - t, e), 0.0, 1.0);
}

void RenderArea::paint(QPainter &painter, int size)
{
    paintLayers(painter, layers, size);
}

void RenderArea::paintLayers(QPainter &painter, const QList<gaugeData> &layers, int size)
{
    painter.setPen(QPen(QBrush(Qt::white), 0, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
    painter.setBrush(QBrush(Qt::white, Qt::NoBrush));
    painter.setRenderHint(QPainter::Antialiasing, true);
    const double s = size * 0.001953125;
    painter.scale(s, s);

    painter.setBrush(QBrush(Qt::white, Qt::SolidPattern));
    painter.drawEllipse(QRectF(253.0, 253.0, 6.0, 6.0));
    painter.setBrush(QBrush(Qt::white, Qt::NoBrush));

    for (const gaugeData &layer : std::as_const(layers))
        drawLayer(painter, layer);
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
