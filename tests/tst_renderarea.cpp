/*
 * Paints gaugeData records into transparent images and compares the pixels with positions,
 * colours, widths and texts worked out independently, and checks RenderArea's slots, state and
 * repaints. Rows mostly start from a default record changed by with(), pass through render() and
 * are read back by ring probes, ink sums or a reference picture. RenderArea holds two states the
 * tests keep apart: layers, which is painted, and activeGauge, which the setters write and which
 * reaches the picture after saveLayerData(). Angles are degrees clockwise from 12 o'clock, and
 * radii are fractions of 250 units around (256, 256) in a 512-unit drawing.
 */
#include "fuzzchecks.h"
#include "heavydial.h"
#include "renderarea.h"
#include "testhelpers.h"

#include <QSvgGenerator>
#include <QRegularExpression>
#include <QtTest>
#include <QtWidgets>

#include <cmath>
#include <functional>
#include <limits>
#include <numeric>

using namespace testHelpers;

namespace {

constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

// Starts from a default-constructed record, so a row states just the fields it depends on, and a
// change to gaugeData's defaults shifts the expectations of many rows at once. The callback runs
// before this returns, which is why callers may capture their locals by reference.
gaugeData with(const std::function<void(gaugeData &)> &change)
{
    gaugeData d;
    change(d);
    return d;
}

// Paints straight through RenderArea::paint() without showing a widget, so the result holds the
// drawing on a clear background and nothing of a window. An empty list of layers is valid and
// leaves the centre dot alone.
QImage render(const QList<gaugeData> &layers, int size = 512)
{
    RenderArea area;
    area.layers = layers;
    QImage image = transparentImage(size);
    QPainter painter(&image);
    area.paint(painter, size);
    // Painting is finished explicitly before the image is handed back, so that no painter is still
    // active on it when the return copies or moves it.
    painter.end();
    return image;
}

// What a label is expected to look like: the text alone, centred in its 100-unit box.
QImage referenceLabel(const gaugeData &d, double angle, const QString &text, int size = 512)
{
    QImage image = transparentImage(size);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // The painter is scaled before drawing, so the font and the box are given in units of the
    // 512-unit drawing. At size 1024 the 100-unit box covers 200 pixels, and the glyphs grow with
    // it.
    painter.scale(size / 512.0, size / 512.0);
    painter.setFont(d.tickFont);
    painter.setPen(d.tickColor);
    const QPointF c = gaugePoint(angle, d.tickRadius);
    // drawText clips to this rectangle, so a text wider than 100 units is cut here exactly as in
    // the gauge, and such labels can still be compared.
    painter.drawText(QRectF(c.x() - 50.0, c.y() - 50.0, 100.0, 100.0), Qt::AlignCenter, text);
    return image;
}

// One label "47" (no symmetry) at gauge angle angle, on a full circle with a single
// tick kept short.
gaugeData singleLabel(double angle, bool rotate, bool readable = false)
{
    return with([&](gaugeData &d) {
        d.startAngle = angle;
        // A sweep of 360 degrees drops the closing tick, because it would fall on the first one.
        // One division therefore leaves a single tick and a single label, where an open sweep
        // would give two.
        d.angleLength = 360.0;
        d.divisionCount[0] = 1;
        d.divisionInnerRadius[0] = 0.97;
        d.arcAngleLength[0] = 0.0;
        d.tickStart = 47.0;
        d.tickFont = QFont(QStringLiteral("Sans Serif"), 24);
        d.tickRotate = rotate;
        d.tickReadable = readable;
    });
}

// A square of the given half side (device pixels) around a point.
QRect around(QPointF p, int half)
{
    const QPoint c(int(std::floor(p.x())), int(std::floor(p.y())));
    // A QRect made from two corner points includes both, so the side is 2 * half + 1 pixels: a
    // half side of 12 gives a square of 25 by 25 around the pixel that holds the point.
    return QRect(c - QPoint(half, half), c + QPoint(half, half));
}

// Compares channel by channel and leaves alpha out, since antialiased edges shift a colour a
// little. The default tolerance of 24 still keeps the pure red, green, blue and yellow of the rows
// well apart.
bool sameColor(const QColor &a, const QColor &b, int tolerance = 24)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance;
}

// Gives the shorter way round between two angles, in 0 to 180, whatever turn they are given in.
// For 359.8 and 0.1 the plain difference is 359.7, and the result is 360 - 359.7 = 0.3; for -90
// and 270 it is 0.
double angleDistance(double a, double b)
{
    const double d = std::fmod(std::abs(a - b), 360.0);
    return std::min(d, 360.0 - d);
}

// Serves the failure messages: the found marks in order with angle and colour, so that a failed
// row shows where the ticks really landed.
QString describe(const QList<RingMark> &marks)
{
    QStringList parts;
    for (const RingMark &m : marks)
        parts << QStringLiteral("%1 %2").arg(m.angle, 0, 'f', 2).arg(m.color.name());
    return parts.join(QStringLiteral(", "));
}

// Builds the generic arguments of a call by name from a list of values; the values
// must outlive the call.
bool invokeByName(QObject *object, const char *name, const QVariantList &args)
{
    // Nine places fit the longest slot called this way, setTickCounts with font and colour. A
    // longer list of values would write past the array. Places left unfilled stay empty, which
    // invokeMethod takes as the end of the arguments.
    QGenericArgument a[9];
    for (int i = 0; i < args.size(); ++i)
        a[i] = QGenericArgument(args.at(i).metaType().name(), args.at(i).constData());
    // The signature is put together from the type names of the values, so a list without the
    // colour reaches the shorter overload and an int where the slot wants a double finds no slot
    // and gives false. The direct connection runs the slot before this returns.
    return QMetaObject::invokeMethod(object, name, Qt::DirectConnection, a[0], a[1], a[2], a[3],
                                     a[4], a[5], a[6], a[7], a[8]);
}

// A record whose every field differs from the defaults and from what the setter
// rows write, so that a stray or missing write shows.
gaugeData unusualRecord()
{
    gaugeData d;
    d.startAngle = -17.0;
    d.angleLength = 77.0;
    d.bias = 0.2;
    d.midpointBias = false;
    d.roundedTickCaps = false;
    // The index is added to each value so that the elements of an array differ from one another as
    // well: a setter that writes the wrong level changes a value which the comparison with the
    // expected record then shows.
    for (int i = 0; i < 3; ++i) {
        d.divisionCount[i] = 7 + i;
        d.divisionInnerRadius[i] = 0.11 + i;
        d.divisionOuterRadius[i] = 0.22 + i;
        d.divisionWidth[i] = 0.33 + i;
        d.divisionColor[i] = QColor(10, 20, 30 + i);
    }
    d.roundedArcCaps = false;
    for (int i = 0; i < 4; ++i) {
        d.arcStartAngle[i] = 1.5 + i;
        d.arcAngleLength[i] = 2.5 + i;
        d.arcRadius[i] = 0.35 + i;
        d.arcWidth[i] = 4.5 + i;
        d.arcColor[i] = QColor(40, 50, 60 + i);
    }
    d.tickEnabled = false;
    d.tickStart = 3.25;
    d.tickIncrement = -2.5;
    d.tickDecimalPlaces = 3;
    d.tickRadius = 0.41;
    d.tickRotate = false;
    d.tickSkipFirst = false;
    d.tickFont = QFont(QStringLiteral("DejaVu Serif"), 23);
    d.tickColor = QColor(70, 80, 90);
    return d;
}

// Counts the paint events a widget receives.
class PaintCounter : public QObject
{
public:
    // Counts from the time the filter is installed. The test sets it back to zero once the paints
    // of showing the window have passed.
    int count = 0;

protected:
    // Watches without interfering: returning false passes the event on, so the widget still paints
    // itself as it would without the counter.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return false;
    }
};

// The picture as the drawing steps define it: every tick its own line with its own pen,
// each label right after its primary tick, turned there and back.
QImage drawnTickByTick(const QList<gaugeData> &layers, int size, qreal pixelRatio)
{
    // The image is made in device pixels and then told its ratio, so painter coordinates stay
    // logical: size 300 at ratio 2 gives 600 by 600 pixels. The format has to match that of the
    // picture it is compared with, as the comparison reads raw pixels.
    QImage image(int(size * pixelRatio), int(size * pixelRatio), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(pixelRatio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // A pen of width 0 is a hairline of one device pixel at any scale. It outlines the centre dot
    // below, which is the one shape drawn with a filled brush.
    painter.setPen(QPen(QBrush(Qt::white), 0, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.scale(size / 512.0, size / 512.0);
    painter.setBrush(QBrush(Qt::white, Qt::SolidPattern));
    painter.drawEllipse(QRectF(253.0, 253.0, 6.0, 6.0));
    // The brush is emptied again once the centre dot is drawn, so that nothing drawn later is
    // filled.
    painter.setBrush(QBrush(Qt::white, Qt::NoBrush));
    // Takes angles counterclockwise from 3 o'clock, unlike the gauge's own angles, and subtracts
    // the sine because y grows downwards. An angle of 90 at radius 1 gives (256, 6), the top of
    // the dial.
    auto point = [](double a, double r) {
        const double phi = a * M_PI / 180.0;
        return QPointF(256.0 + std::cos(phi) * 250.0 * r, 256.0 - std::sin(phi) * 250.0 * r);
    };
    for (const gaugeData &d : layers) {
        const Qt::PenCapStyle tickCap = d.roundedTickCaps ? Qt::RoundCap : Qt::FlatCap;
        for (int i = 0; i < 4; ++i) {
            // An arc of no length is left out rather than handed to the painter, where round caps
            // could still make a dot of it.
            if (d.arcAngleLength[i] == 0.0)
                continue;
            const double r = d.arcRadius[i];
            painter.setPen(QPen(QBrush(d.arcColor[i]), d.arcWidth[i], Qt::SolidLine,
                                d.roundedArcCaps ? Qt::RoundCap : Qt::FlatCap, Qt::RoundJoin));
            // drawArc counts in sixteenths of a degree, counterclockwise from 3 o'clock. A gauge
            // arc from 0 over 120 degrees becomes a start of (90 - 0) * 16 = 1440 and a span of
            // -120 * 16 = -1920, clockwise from the top.
            painter.drawArc(QRectF(256 - 250 * r, 256 - 250 * r, 500 * r, 500 * r),
                            int(std::lround((90 - d.arcStartAngle[i]) * 16)),
                            int(std::lround(-d.arcAngleLength[i] * 16)));
        }
        // Maps a fraction of the sweep to a painter angle, with the bias applied to the fraction
        // first. With start 0, length 120 and a neutral bias, t = 0.25 gives 90 - 0.25 * 120 = 60,
        // which is 30 degrees clockwise from the top.
        auto angle = [&d](double t) {
            return (90.0 - d.startAngle) - RenderArea::applyBias(t, d.bias, d.midpointBias) * d.angleLength;
        };
        auto tick = [&](int level, double a) {
            // The pen is set anew for each tick, although neighbours share it, because this
            // picture defines the result that batched drawing has to reproduce.
            painter.setPen(QPen(QBrush(d.divisionColor[level]), d.divisionWidth[level],
                                Qt::SolidLine, tickCap, Qt::RoundJoin));
            painter.drawLine(point(a, d.divisionOuterRadius[level]), point(a, d.divisionInnerRadius[level]));
        };
        // A value scale: the majors' positions, and values between them evenly in value.
        const QList<double> majors = d.scale ? d.scale->majorValues(d.divisionCount[0]) : QList<double>();
        // The case of fraction 0 is kept apart because the last major has no successor: reading
        // majors[i + 1] there would run off the list. Between majors the value is interpolated
        // first and then placed by the scale, so a logarithmic interval gets uneven angles.
        auto scaleAngle = [&](int i, double fraction) {
            const double v = fraction == 0.0 ? majors[i] : majors[i] + fraction * (majors[i + 1] - majors[i]);
            return (90.0 - d.startAngle) - d.scale->position(v) * d.angleLength;
        };
        // With a value scale the number of intervals follows from the majors, one fewer than their
        // count. An empty list gives -1, and the loop's test of c0 > 0 then draws no tick at all.
        const int c0 = d.scale ? int(majors.size()) - 1 : d.divisionCount[0];
        const int c1 = d.divisionCount[1], c2 = d.divisionCount[2];
        // An open sweep has a tick at both ends, 120 degrees in 4 divisions giving 5 ticks. From
        // 360 degrees on, in either direction, the closing tick is dropped: 4 divisions then give
        // 4 ticks.
        const int count = std::abs(d.angleLength) < 360.0 ? c0 + 1 : c0;
        double value = d.tickStart;
        for (int i = 0; i < count && c0 > 0; ++i) {
            const double a = d.scale ? scaleAngle(i, 0.0) : angle(double(i) / c0);
            tick(0, a);
            const QString text = d.scale ? d.scale->labelText(i, majors[i], d.tickDecimalPlaces)
                                         : QString::number(value, 'f', d.tickDecimalPlaces);
            // A label that is skipped, switched off or empty leaves out the drawing alone. The
            // running value is still advanced at the end of the loop body, so the labels after it
            // keep their numbers.
            if (d.tickEnabled && !(i == 0 && d.tickSkipFirst) && !text.isEmpty()) {
                const QPointF c = point(a, d.tickRadius);
                painter.setFont(d.tickFont);
                painter.setPen(QPen(QBrush(d.tickColor), 0, Qt::SolidLine, tickCap, Qt::RoundJoin));
                if (!d.tickRotate) {
                    painter.drawText(QRectF(c.x() - 50, c.y() - 50, 100, 100), Qt::AlignCenter, text);
                } else {
                    // The turn is undone by the opposite rotation and translation instead of
                    // restoring a saved state. The rounding this leaves in the transform is part
                    // of the reference, since it can change the antialiasing of later hairlines.
                    // tickReadable is not read here, so the picture stands for labels that are not
                    // turned on for reading.
                    painter.translate(c.x(), c.y());
                    painter.rotate(90.0 - a);
                    painter.drawText(QRectF(-50, -50, 100, 100), Qt::AlignCenter, text);
                    painter.rotate(-(90.0 - a));
                    painter.translate(-c.x(), -c.y());
                }
            }
            // Starts at j = 0, where no secondary tick is due because the primary stands there, so
            // that the tertiary ticks of the first part are drawn too. One secondary division or
            // fewer suppresses both finer levels, and i < c0 keeps anything from being drawn after
            // the closing tick.
            for (int j = 0; c1 > 1 && i < c0 && j < c1; ++j) {
                if (j > 0)
                    tick(1, d.scale ? scaleAngle(i, double(j) / c1) : angle((double(j) / c1 + i) / c0));
                for (int k = 1; k < c2; ++k) {
                    // The position is built from the finest level outwards. With 4, 2 and 2
                    // divisions, i = 0, j = 0 and k = 1 give (0.5 + 0) / 2 = 0.25 of the interval
                    // and 0.25 / 4 = 0.0625 of the sweep, or 7.5 of 120 degrees.
                    const double fraction = (double(k) / c2 + j) / c1;
                    tick(2, d.scale ? scaleAngle(i, fraction) : angle((fraction + i) / c0));
                }
            }
            value += d.tickIncrement;
        }
    }
    return image;
}

} // namespace

// Qt Test runs the private slots in the order of their declaration. A slot whose name ends in
// _data fills the table for the slot of the same name, which then runs once per row and fetches
// the columns by name, so names and types in both must agree.
class TestRenderArea : public QObject
{
    Q_OBJECT

private slots:
    void construction();
    void slotSignatures();
    void applyBias_data();
    void applyBias();
    void slotsByName_data();
    void slotsByName();
    void defaultGaugeAndBackground();
    void layerIndexBounds_data();
    void layerIndexBounds();
    void loadLayerCopiesAllFields();
    void repaintRequests_data();
    void repaintRequests();
    void paintEventDrawsLayersAtScaleOne();
    void setterAloneLeavesPictureAlone();

    void centreDotOnly_data();
    void centreDotOnly();
    void tickPositions_data();
    void tickPositions();
    void labels_data();
    void labels();
    void arcs_data();
    void arcs();
    void drawingOrder_data();
    void drawingOrder();
    void caps_data();
    void caps();
    void rotatedLabels_data();
    void rotatedLabels();
    void readableLabels_data();
    void readableLabels();
    void scale_data();
    void scale();

    void keyframes_data();
    void keyframes();
    void firstAngleIsNegativeZero();
    void keyframesReadOnlyTheirArgument();

    void hostileRecords_data();
    void hostileRecords();
    void fuzzedLayers_data();
    void fuzzedLayers();
    void labelAlphaBelowEightBits_data();
    void labelAlphaBelowEightBits();
    void formMaximumIsNotBounded();
    void drawingBudget_data();
    void drawingBudget();
    void heavyGaugeIsPaintedOffThread();
    void sameMarksPenByPen_data();
    void sameMarksPenByPen();
    void drawingThatRecordsKeepsTheOrder();
};

void TestRenderArea::construction()
{
    RenderArea area;
    QCOMPARE(area.sizeHint(), QSize(512, 512));
    QCOMPARE(area.minimumSizeHint(), QSize(100, 100));
    QVERIFY(area.testAttribute(Qt::WA_TranslucentBackground));
    QVERIFY(area.testAttribute(Qt::WA_OpaquePaintEvent));
    QVERIFY(area.testAttribute(Qt::WA_NoSystemBackground));
    QVERIFY(!area.autoFillBackground());
    QCOMPARE(area.styleSheet(), QStringLiteral("QWidget{background-color: transparent;}"));
    // The window opacity belongs to top-level widgets. The area has no parent and is therefore a
    // window here, so the value set on it can be read back.
    QCOMPARE(area.windowOpacity(), 0.0);
    QCOMPARE(area.palette().color(QPalette::Button), QColor(Qt::transparent));
    QVERIFY(area.parentWidget() == nullptr);
    QVERIFY(area.layers.isEmpty());
    QVERIFY(area.activeGauge == gaugeData());

    // The parent is declared before the child so that the child is destroyed first and takes
    // itself out of the parent. In the other order the parent would try to delete an object that
    // lives on the stack.
    QWidget parent;
    RenderArea child(&parent);
    QCOMPARE(child.parentWidget(), &parent);
    QCOMPARE(child.windowType(), Qt::Widget);
    QVERIFY(!child.isWindow());
}

void TestRenderArea::slotSignatures()
{
    // The order counts as much as the content, since the lists are compared element by element. A
    // slot with default arguments appears once per callable form, the longest first, so adding,
    // moving or giving a default to a slot's parameter changes this list.
    const QStringList expected{
        QStringLiteral("setAngles(double,double,double,bool)"),
        QStringLiteral("setRoundCaps(bool,bool)"),
        QStringLiteral("setDivisions1(int,double,double,double,QColor)"),
        QStringLiteral("setDivisions1(int,double,double,double)"),
        QStringLiteral("setDivisions2(int,double,double,double,QColor)"),
        QStringLiteral("setDivisions2(int,double,double,double)"),
        QStringLiteral("setDivisions3(int,double,double,double,QColor)"),
        QStringLiteral("setDivisions3(int,double,double,double)"),
        QStringLiteral("setArc1(double,double,double,double,QColor)"),
        QStringLiteral("setArc1(double,double,double,double)"),
        QStringLiteral("setArc2(double,double,double,double,QColor)"),
        QStringLiteral("setArc2(double,double,double,double)"),
        QStringLiteral("setArc3(double,double,double,double,QColor)"),
        QStringLiteral("setArc3(double,double,double,double)"),
        QStringLiteral("setArc4(double,double,double,double,QColor)"),
        QStringLiteral("setArc4(double,double,double,double)"),
        QStringLiteral("setTickCounts(bool,double,double,int,double,bool,bool,QFont,QColor)"),
        QStringLiteral("setTickCounts(bool,double,double,int,double,bool,bool,QFont)"),
        QStringLiteral("setTickCounts(bool,double,double,int,double,bool,bool)"),
        QStringLiteral("manualRedraw()"),
        QStringLiteral("loadLayer(int)"),
        QStringLiteral("saveLayerData(int)"),
        QStringLiteral("setBackground(QPalette::ColorRole)"),
        QStringLiteral("defaultGauge()"),
    };
    const QMetaObject &meta = RenderArea::staticMetaObject;
    QCOMPARE(meta.className(), "RenderArea");
    QCOMPARE(meta.superClass(), &QWidget::staticMetaObject);
    QStringList found;
    // Starting at methodOffset leaves out what QWidget and QObject declare, and the test of type
    // and access below leaves out signals, invokable methods and slots that are not public.
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i) {
        const QMetaMethod m = meta.method(i);
        if (m.methodType() == QMetaMethod::Slot && m.access() == QMetaMethod::Public)
            found << QString::fromLatin1(m.methodSignature());
    }
    QCOMPARE(found, expected);

    // indexOfSlot needs the normalised form, without spaces and with const references reduced to
    // their plain type. The parameter names are compared as well, so renaming a parameter in the
    // declaration fails here.
    const QMetaMethod tickCounts = meta.method(meta.indexOfSlot(
        "setTickCounts(bool,double,double,int,double,bool,bool,QFont,QColor)"));
    const QList<QByteArray> names{"inEnable",   "inStart",  "inIncrement",
                                  "inDecPlaces", "inRadius", "inRotate",
                                  "inSkipFirst", "inFont",   "inColor"};
    QCOMPARE(tickCounts.parameterNames(), names);
    QCOMPARE(meta.method(meta.indexOfSlot("defaultGauge()")).returnMetaType(),
             QMetaType::fromType<gaugeData>());
}

void TestRenderArea::applyBias_data()
{
    QTest::addColumn<double>("t");
    QTest::addColumn<double>("bias");
    QTest::addColumn<bool>("midpoint");
    QTest::addColumn<double>("expected");

    // The midpoint rows fit the curve t + 4 * (bias - 0.5) * t * (1 - t), limited to 0 to 1. For t
    // = 0.25 and bias 1 that is 0.25 + 4 * 0.5 * 0.1875 = 0.625. At half way the result equals the
    // bias itself.
    QTest::newRow("midpoint 0.5 is linear") << 0.25 << 0.5 << true << 0.25;
    QTest::newRow("midpoint 0.5 at half") << 0.5 << 0.5 << true << 0.5;
    QTest::newRow("midpoint t = 0") << 0.0 << 0.8 << true << 0.0;
    QTest::newRow("midpoint t = 1") << 1.0 << 0.2 << true << 1.0;
    QTest::newRow("midpoint 0 at half") << 0.5 << 0.0 << true << 0.0;
    // Here the curve leaves the range: 0.25 - 4 * 0.5 * 0.1875 = -0.125, which is raised to 0. The
    // row for bias 1 at 0.75 is its mirror image, 1.125 lowered to 1.
    QTest::newRow("midpoint 0 clamped up") << 0.25 << 0.0 << true << 0.0;
    QTest::newRow("midpoint 1 at a quarter") << 0.25 << 1.0 << true << 0.625;
    QTest::newRow("midpoint 1 clamped down") << 0.75 << 1.0 << true << 1.0;
    QTest::newRow("midpoint 0.25 at half") << 0.5 << 0.25 << true << 0.25;
    QTest::newRow("midpoint 0.01") << 0.5 << 0.01 << true << 0.01;
    QTest::newRow("midpoint 0.99") << 0.5 << 0.99 << true << 0.99;

    QTest::newRow("exponential 0.5 is linear") << 0.25 << 0.5 << false << 0.25;
    QTest::newRow("exponential 0.5 t = 0") << 0.0 << 0.5 << false << 0.0;
    QTest::newRow("exponential 0.5 t = 1") << 1.0 << 0.5 << false << 1.0;
    // Exactly 0 is a case of its own and not the limit of the curve: half way, bias 0.01 gives
    // about 0.014 while bias 0 gives 1. Bias 1 is the mirror case and gives 0, even at t = 1.
    QTest::newRow("exponential 0 at start") << 0.0 << 0.0 << false << 1.0;
    QTest::newRow("exponential 0 at half") << 0.5 << 0.0 << false << 1.0;
    QTest::newRow("exponential 1 at end") << 1.0 << 1.0 << false << 0.0;
    QTest::newRow("exponential 1 at half") << 0.5 << 1.0 << false << 0.0;
    // Below 0.5 the values fit 1 - (1 - t)^(2 * bias), here 1 - 0.25^0.5 = 0.5. Above 0.5 they fit
    // t^(2 * (1 - bias)), which for t = 0.25 and bias 0.75 is 0.25^0.5 = 0.5.
    QTest::newRow("exponential 0.25") << 0.75 << 0.25 << false << 0.5;
    QTest::newRow("exponential 0.25 t = 1") << 1.0 << 0.25 << false << 1.0;
    QTest::newRow("exponential 0.75") << 0.25 << 0.75 << false << 0.5;
    QTest::newRow("exponential 0.75 t = 0") << 0.0 << 0.75 << false << 0.0;
    QTest::newRow("exponential 0.01 crowds the start") << 0.5 << 0.01 << false
                                                       << 0.013767295506640798;
    QTest::newRow("exponential 0.01 t = 0") << 0.0 << 0.01 << false << 0.0;
    QTest::newRow("exponential 0.01 t = 1") << 1.0 << 0.01 << false << 1.0;
    QTest::newRow("exponential 0.99 crowds the end") << 0.5 << 0.99 << false
                                                     << 0.9862327044933592;
    QTest::newRow("exponential 0.99 t = 0") << 0.0 << 0.99 << false << 0.0;
    QTest::newRow("exponential 0.99 t = 1") << 1.0 << 0.99 << false << 1.0;
    // A bias outside 0 to 1 goes through the same curve and the result is then limited. With bias
    // 1.5 the exponent becomes -1, and 0.5^-1 = 2 is lowered to 1; with -0.5 the curve gives 1 - 2
    // = -1, raised to 0.
    QTest::newRow("exponential above 1 clamped") << 0.5 << 1.5 << false << 1.0;
    QTest::newRow("exponential below 0 clamped") << 0.5 << -0.5 << false << 0.0;
}

void TestRenderArea::applyBias()
{
    QFETCH(double, t);
    QFETCH(double, bias);
    QFETCH(bool, midpoint);
    QFETCH(double, expected);
    const double actual = RenderArea::applyBias(t, bias, midpoint);
    // The tolerance leaves room for the rounding of a power function and no more. The message
    // prints 17 significant digits, enough to tell any two doubles apart.
    QVERIFY2(std::abs(actual - expected) <= 1e-12,
             qPrintable(QStringLiteral("got %1").arg(actual, 0, 'g', 17)));
}

void TestRenderArea::slotsByName_data()
{
    QTest::addColumn<QByteArray>("slot");
    QTest::addColumn<QVariantList>("args");
    QTest::addColumn<gaugeData>("expected");

    const QColor c1(200, 100, 50);
    const QFont font(QStringLiteral("DejaVu Sans Mono"), 17);
    const gaugeData start = unusualRecord();
    // Builds the expected record from the same start that the test loads into activeGauge. A field
    // the row does not name must come out of the call unchanged, so a setter that touches a
    // neighbour's field fails.
    auto expect = [&](const std::function<void(gaugeData &)> &change) {
        gaugeData d = start;
        change(d);
        return d;
    };

    // The kind of each literal matters, because the type of the variant becomes part of the
    // signature that is looked up: 12.5 is a double and true a bool, and writing -200 without a
    // decimal point would ask for an int parameter.
    QTest::newRow("setAngles") << QByteArray("setAngles")
                               << QVariantList{12.5, -200.0, 0.3, true} << expect([](gaugeData &d) {
                                      d.startAngle = 12.5;
                                      d.angleLength = -200.0;
                                      d.bias = 0.3;
                                      d.midpointBias = true;
                                  });
    QTest::newRow("setRoundCaps") << QByteArray("setRoundCaps") << QVariantList{true, true}
                                  << expect([](gaugeData &d) {
                                         d.roundedTickCaps = true;
                                         d.roundedArcCaps = true;
                                     });
    QTest::newRow("setRoundCaps ticks only") << QByteArray("setRoundCaps")
                                             << QVariantList{true, false}
                                             << expect([](gaugeData &d) { d.roundedTickCaps = true; });

    const char *divisions[] = {"setDivisions1", "setDivisions2", "setDivisions3"};
    for (int level = 0; level < 3; ++level) {
        // Gives the record expected after one setDivisions call for the level of the current pass.
        // It is used twice, with the colour passed and with the white that the short form falls
        // back to.
        auto divided = [&](const QColor &color) {
            return expect([&](gaugeData &d) {
                d.divisionCount[level] = 12;
                d.divisionInnerRadius[level] = 0.125;
                d.divisionOuterRadius[level] = 0.875;
                d.divisionWidth[level] = 2.5;
                d.divisionColor[level] = color;
            });
        };
        QTest::addRow("%s", divisions[level])
            << QByteArray(divisions[level])
            << QVariantList{12, 0.125, 0.875, 2.5, QVariant::fromValue(c1)} << divided(c1);
        // Without the colour argument the setter writes white. It does not keep the colour that
        // was there, which is why white is expected here and not the colour of the start record.
        QTest::addRow("%s without colour", divisions[level])
            << QByteArray(divisions[level]) << QVariantList{12, 0.125, 0.875, 2.5}
            << divided(Qt::white);
    }

    const char *arcs[] = {"setArc1", "setArc2", "setArc3", "setArc4"};
    for (int arc = 0; arc < 4; ++arc) {
        // The same for the four arcs, whose arguments come in the order start, length, radius,
        // width. The four values are distinct, so two swapped arguments would show.
        auto arced = [&](const QColor &color) {
            return expect([&](gaugeData &d) {
                d.arcStartAngle[arc] = -45.5;
                d.arcAngleLength[arc] = 300.25;
                d.arcRadius[arc] = 0.625;
                d.arcWidth[arc] = 7.0;
                d.arcColor[arc] = color;
            });
        };
        QTest::addRow("%s", arcs[arc])
            << QByteArray(arcs[arc])
            << QVariantList{-45.5, 300.25, 0.625, 7.0, QVariant::fromValue(c1)} << arced(c1);
        QTest::addRow("%s without colour", arcs[arc])
            << QByteArray(arcs[arc]) << QVariantList{-45.5, 300.25, 0.625, 7.0}
            << arced(Qt::white);
    }

    auto ticked = [&](const QFont &f, const QColor &color) {
        return expect([&](gaugeData &d) {
            d.tickEnabled = true;
            d.tickStart = -10.0;
            d.tickIncrement = 2.5;
            d.tickDecimalPlaces = 4;
            d.tickRadius = 0.5;
            d.tickRotate = true;
            d.tickSkipFirst = true;
            d.tickFont = f;
            d.tickColor = color;
        });
    };
    // Holds the seven arguments that have no default. The rows with a font or a colour append to a
    // copy of this list, since it is constant and shared by three rows.
    const QVariantList tickArgs{true, -10.0, 2.5, 4, 0.5, true, true};
    QTest::newRow("setTickCounts")
        << QByteArray("setTickCounts")
        << (QVariantList(tickArgs) << QVariant::fromValue(font) << QVariant::fromValue(c1))
        << ticked(font, c1);
    QTest::newRow("setTickCounts without colour")
        << QByteArray("setTickCounts") << (QVariantList(tickArgs) << QVariant::fromValue(font))
        << ticked(font, Qt::white);
    // The font left out becomes Sans Serif at 10 points and the colour white, whatever activeGauge
    // held before the call.
    QTest::newRow("setTickCounts without font and colour")
        << QByteArray("setTickCounts") << tickArgs
        << ticked(QFont(QStringLiteral("Sans Serif"), 10), Qt::white);

    // Both remaining slots must leave the record as it is: one asks for a repaint and the other
    // changes the widget's background role, not the gauge.
    QTest::newRow("manualRedraw") << QByteArray("manualRedraw") << QVariantList() << start;
    QTest::newRow("setBackground") << QByteArray("setBackground")
                                   << QVariantList{QVariant::fromValue(QPalette::Base)} << start;
}

void TestRenderArea::slotsByName()
{
    QFETCH(QByteArray, slot);
    QFETCH(QVariantList, args);
    QFETCH(gaugeData, expected);

    RenderArea area;
    // The first layer holds the same content as activeGauge before the call. A setter that wrote
    // through to the layers would make it differ from its stored copy.
    const gaugeData stored = unusualRecord();
    area.activeGauge = unusualRecord();
    area.layers = {stored, gaugeData()};
    // The result is checked as well: a wrong name or argument list makes invokeMethod return
    // false, and without the check the rows that expect no change would pass though nothing was
    // called.
    QVERIFY(invokeByName(&area, slot.constData(), args));
    QVERIFY(area.activeGauge == expected);
    QCOMPARE(area.layers.size(), 2);
    QVERIFY(area.layers.at(0) == stored);
    QVERIFY(area.layers.at(1) == gaugeData());
}

void TestRenderArea::defaultGaugeAndBackground()
{
    RenderArea area;
    area.activeGauge = unusualRecord();
    // Filled with a record unlike the default first, so that a call which failed to write its
    // return value could not pass as one that returned the default gauge.
    gaugeData returned = unusualRecord();
    QVERIFY(QMetaObject::invokeMethod(&area, "defaultGauge", Qt::DirectConnection,
                                      Q_RETURN_ARG(gaugeData, returned)));
    QVERIFY(returned == gaugeData());
    QVERIFY(area.defaultGauge() == gaugeData());
    // defaultGauge() hands back a fresh record and leaves the one being edited alone. A caller
    // that wants to reset the gauge has to assign the result itself.
    QVERIFY(area.activeGauge == unusualRecord());

    QVERIFY(QMetaObject::invokeMethod(&area, "setBackground", Qt::DirectConnection,
                                      Q_ARG(QPalette::ColorRole, QPalette::Base)));
    QCOMPARE(area.backgroundRole(), QPalette::Base);
    area.setBackground(QPalette::Dark);
    QCOMPARE(area.backgroundRole(), QPalette::Dark);
    QVERIFY(area.layers.isEmpty());
}

void TestRenderArea::layerIndexBounds_data()
{
    QTest::addColumn<QByteArray>("slot");
    QTest::addColumn<int>("index");

    for (const char *slot : {"loadLayer", "saveLayerData"}) {
        QTest::addRow("%s(-1)", slot) << QByteArray(slot) << -1;
        // The test holds two layers, so the valid indexes are 0 and 1 and the value 2 is the first
        // one past the end. The extremes of int catch index arithmetic that would wrap around.
        QTest::addRow("%s(size)", slot) << QByteArray(slot) << 2;
        QTest::addRow("%s(size + 1)", slot) << QByteArray(slot) << 3;
        QTest::addRow("%s(INT_MIN)", slot) << QByteArray(slot) << std::numeric_limits<int>::min();
        QTest::addRow("%s(INT_MAX)", slot) << QByteArray(slot) << std::numeric_limits<int>::max();
    }
}

void TestRenderArea::layerIndexBounds()
{
    QFETCH(QByteArray, slot);
    QFETCH(int, index);

    RenderArea area;
    // The two layers differ from each other and from activeGauge, so a load from either of them or
    // a save onto either of them would be seen.
    const gaugeData first = with([](gaugeData &d) { d.startAngle = 10.0; });
    const gaugeData second = with([](gaugeData &d) { d.startAngle = 20.0; });
    area.layers = {first, second};
    area.activeGauge = unusualRecord();
    QVERIFY(QMetaObject::invokeMethod(&area, slot.constData(), Qt::DirectConnection,
                                      Q_ARG(int, index)));
    // An index out of range does nothing in both directions: a refused load keeps the edited
    // record, and a refused save neither overwrites a layer nor appends one.
    QVERIFY(area.activeGauge == unusualRecord());
    QCOMPARE(area.layers.size(), 2);
    QVERIFY(area.layers.at(0) == first);
    QVERIFY(area.layers.at(1) == second);
}

void TestRenderArea::loadLayerCopiesAllFields()
{
    RenderArea area;
    area.layers = {gaugeData(), unusualRecord(), gaugeData()};
    area.loadLayer(1);
    QVERIFY(area.activeGauge == unusualRecord());

    // Changes a font attribute and an array element of the edited record after loading. Layer 1
    // must keep its content below, which shows that loading made a copy and that saving writes to
    // the given index alone.
    area.activeGauge.tickFont.setItalic(true);
    area.activeGauge.arcColor[3] = Qt::magenta;
    area.saveLayerData(2);
    QVERIFY(area.layers.at(2) == area.activeGauge);
    QVERIFY(area.layers.at(1) == unusualRecord());
    QVERIFY(area.layers.at(0) == gaugeData());
    QCOMPARE(area.layers.size(), 3);

    area.loadLayer(0);
    QVERIFY(area.activeGauge == gaugeData());
}

void TestRenderArea::repaintRequests_data()
{
    QTest::addColumn<QByteArray>("slot");
    QTest::addColumn<QVariantList>("args");
    QTest::addColumn<bool>("repaints");

    // The test has a single layer, so -1 and 1 are both out of range and must not ask for a
    // repaint.
    QTest::newRow("loadLayer(-1)") << QByteArray("loadLayer") << QVariantList{-1} << false;
    QTest::newRow("loadLayer(size)") << QByteArray("loadLayer") << QVariantList{1} << false;
    // Saving changes what the next paint shows, yet it asks for no repaint itself. Code that saves
    // a layer and wants to see it has to call manualRedraw() or a slot that repaints.
    QTest::newRow("saveLayerData(0)") << QByteArray("saveLayerData") << QVariantList{0} << false;
    QTest::newRow("defaultGauge") << QByteArray("defaultGauge") << QVariantList() << false;
    QTest::newRow("loadLayer(0)") << QByteArray("loadLayer") << QVariantList{0} << true;
    QTest::newRow("manualRedraw") << QByteArray("manualRedraw") << QVariantList() << true;
    QTest::newRow("setAngles") << QByteArray("setAngles")
                               << QVariantList{1.0, 2.0, 0.5, false} << true;
    QTest::newRow("setRoundCaps") << QByteArray("setRoundCaps") << QVariantList{true, false}
                                  << true;
    QTest::newRow("setDivisions2") << QByteArray("setDivisions2")
                                   << QVariantList{2, 0.5, 1.0, 1.0} << true;
    QTest::newRow("setArc3") << QByteArray("setArc3") << QVariantList{0.0, 10.0, 0.5, 1.0}
                             << true;
    QTest::newRow("setTickCounts") << QByteArray("setTickCounts")
                                   << QVariantList{true, 0.0, 1.0, 0, 0.7, false, false} << true;
}

void TestRenderArea::repaintRequests()
{
    QFETCH(QByteArray, slot);
    QFETCH(QVariantList, args);
    QFETCH(bool, repaints);

    RenderArea area;
    area.layers = {gaugeData()};
    area.resize(512, 512);
    area.show();
    // Paint events arrive only for an exposed window, so the test waits for that before it counts
    // any.
    QVERIFY(QTest::qWaitForWindowExposed(&area));
    PaintCounter counter;
    area.installEventFilter(&counter);
    // Let the first paint pass before counting.
    area.update();
    QTRY_VERIFY(counter.count > 0);
    QCoreApplication::processEvents();
    // The paints of showing the window and of the update above are discounted here. Without the
    // reset the rows that expect no repaint would see those.
    counter.count = 0;

    QVERIFY(invokeByName(&area, slot.constData(), args));
    // update() merely queues a paint event. Delivering the posted events and then processing the
    // rest gives a queued repaint its chance before the rows that expect none compare the counter
    // with zero.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    // A repaint is waited for, and any positive count will do because several requests may be
    // merged into one event. The absence of one cannot be waited for and is judged after the
    // events above have run.
    if (repaints)
        QTRY_VERIFY(counter.count > 0);
    else
        QCOMPARE(counter.count, 0);
}

void TestRenderArea::paintEventDrawsLayersAtScaleOne()
{
    RenderArea area;
    area.layers = {with([](gaugeData &d) {
        d.divisionColor[0] = Qt::red;
        d.arcAngleLength[0] = 0.0;
        d.tickEnabled = false;
    })};
    // The widget is larger than the drawing on purpose. The probe below looks for the ring of a
    // 512-pixel picture, so a drawing stretched or centred to 700 pixels would not have its ticks
    // there.
    area.resize(700, 700);
    const QImage image = area.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(image.size(), QSize(700, 700));
    const QList<RingMark> marks = ringMarks(image, 0.9);
    int red = 0;
    for (const RingMark &m : marks) {
        // Picks out clearly red marks and lets others pass. They arrive by rising angle, so the
        // running number gives the place expected of each: 0, 30, 60, 90 and 120 degrees.
        if (m.color.red() > 200 && m.color.green() < 60) {
            QVERIFY2(std::abs(m.angle - 30.0 * red) < 0.5, qPrintable(describe(marks)));
            ++red;
        }
    }
    QCOMPARE(red, 5);
}

void TestRenderArea::setterAloneLeavesPictureAlone()
{
    RenderArea area;
    area.layers = {gaugeData()};
    area.loadLayer(0);
    // Writes to activeGauge alone: ticks from 180 over 90 degrees. The default layer in layers,
    // with ticks from 0 to 120, remains what is painted until the record is saved.
    area.setAngles(180.0, 90.0, 0.5, false);
    QImage image = transparentImage(512);
    {
        // The painter lives in a scope of its own so that it has finished with the image before
        // pixels are read from it.
        QPainter painter(&image);
        area.paint(painter, 512);
    }
    QVERIFY(alphaNear(image, gaugePoint(0.0, 0.9)) > 96);
    QCOMPARE(alphaNear(image, gaugePoint(180.0, 0.9)), 0);

    // Now the edited record replaces the layer, and the picture changes over: ink at 180 degrees
    // and none left at 0. The image is made new first, since painting does not clear what lies
    // beneath.
    area.saveLayerData(0);
    image = transparentImage(512);
    {
        QPainter painter(&image);
        area.paint(painter, 512);
    }
    QCOMPARE(alphaNear(image, gaugePoint(0.0, 0.9)), 0);
    QVERIFY(alphaNear(image, gaugePoint(180.0, 0.9)) > 96);
}

void TestRenderArea::centreDotOnly_data()
{
    QTest::addColumn<int>("size");
    QTest::newRow("512") << 512;
    QTest::newRow("1024") << 1024;
    QTest::newRow("64") << 64;
}

void TestRenderArea::centreDotOnly()
{
    QFETCH(int, size);
    const QImage image = render({}, size);
    const double s = size / 512.0;
    // A dot of diameter 6 outlined by a hairline: ink from 252.5 to 259.5 units.
    const QRect allowed(QPoint(int(std::floor(252.4 * s)), int(std::floor(252.4 * s))),
                        QPoint(int(std::floor(259.6 * s)), int(std::floor(259.6 * s))));
    const QRect ink = inkBounds(image, image.rect());
    QVERIFY2(allowed.contains(ink), qPrintable(QStringLiteral("ink %1,%2 %3x%4")
                                                   .arg(ink.x()).arg(ink.y())
                                                   .arg(ink.width()).arg(ink.height())));
    // The centre lies on the corner of four pixels, and this is the one up and to the left of it.
    // At size 64 it is pixel 31, as 256 * 0.125 - 1 = 31.
    const QRgb centre = image.pixel(int(256 * s) - 1, int(256 * s) - 1);
    QVERIFY(qAlpha(centre) > 0);
    QCOMPARE(QColor::fromRgb(centre), QColor(Qt::white));
    // At 64 pixels the dot is 6 * 0.125 = 0.75 pixels across, too small to cover one fully. Solid
    // ink and a measured width are therefore asked for from 512 pixels on.
    if (size >= 512) {
        // A solid dot of diameter 6 units at any size.
        QCOMPARE(qAlpha(centre), 255);
        // The fixed two pixels allow for the hairline, which stays one device pixel wide. At 1024
        // the ink is nearer 6 * 2 + 1 = 13 pixels than the 14 that 7 units would make.
        QVERIFY(std::abs(ink.width() - 7.0 * s) <= 2.0);
        QVERIFY(qAlpha(image.pixel(int(258.0 * s), int(256 * s))) > 200);
    }
}

void TestRenderArea::tickPositions_data()
{
    QTest::addColumn<gaugeData>("record");
    QTest::addColumn<double>("ring");
    QTest::addColumn<QList<double>>("angles");
    QTest::addColumn<QList<QColor>>("colors");

    // Arcs and labels are kept off the rings probed here.
    auto plain = [](const std::function<void(gaugeData &)> &change) {
        // The row's own change is applied last and can override the settings made here. Each level
        // has a colour of its own, so the test can tell which level a mark belongs to.
        return with([&](gaugeData &d) {
            d.arcAngleLength[0] = 0.0;
            d.tickEnabled = false;
            d.divisionColor[0] = Qt::red;
            d.divisionColor[1] = Qt::green;
            d.divisionColor[2] = Qt::blue;
            change(d);
        });
    };
    // Only the length of the list of angles is used, which is why some rows pass zeros in place of
    // the real angles.
    auto all = [](const QList<double> &angles, const QColor &c) {
        return QList<QColor>(angles.size(), c);
    };
    const QList<double> defaults{0, 30, 60, 90, 120};

    QTest::newRow("default layer") << plain([](gaugeData &) {}) << 0.9 << defaults
                                   << all(defaults, Qt::red);
    QTest::newRow("full circle 360")
        << plain([](gaugeData &d) { d.angleLength = 360.0; }) << 0.9
        << QList<double>{0, 90, 180, 270} << all({0, 90, 180, 270}, Qt::red);
    QTest::newRow("full circle -360")
        << plain([](gaugeData &d) { d.angleLength = -360.0; }) << 0.9
        << QList<double>{0, 90, 180, 270} << all({0, 90, 180, 270}, Qt::red);
    // 450 / 4 = 112.5 degrees between ticks. The closing tick at 450, which is 90 on the dial, is
    // dropped as on an exact full circle, so four marks remain.
    QTest::newRow("more than a full circle")
        << plain([](gaugeData &d) { d.angleLength = 450.0; }) << 0.9
        << QList<double>{0, 112.5, 225, 337.5}
        << all({0, 112.5, 225, 337.5}, Qt::red);
    QTest::newRow("c0 = 0") << plain([](gaugeData &d) { d.divisionCount[0] = 0; }) << 0.9
                            << QList<double>() << QList<QColor>();
    QTest::newRow("c0 = 0 full circle") << plain([](gaugeData &d) {
        d.divisionCount[0] = 0;
        d.angleLength = 360.0;
    }) << 0.9 << QList<double>() << QList<QColor>();
    QTest::newRow("c0 negative") << plain([](gaugeData &d) { d.divisionCount[0] = -3; }) << 0.9
                                 << QList<double>() << QList<QColor>();
    // A single division of an open sweep still has two ends and so two ticks.
    QTest::newRow("c0 = 1") << plain([](gaugeData &d) { d.divisionCount[0] = 1; }) << 0.9
                            << QList<double>{0, 120} << all({0, 120}, Qt::red);
    // A value scale places ticks by value, and splits an interval evenly in value.
    const QList<double> decade{0, 90 * std::log10(2.0), 90 * std::log10(3.0), 90 * std::log10(4.0),
                               90 * std::log10(5.0), 90 * std::log10(6.0), 90 * std::log10(7.0),
                               90 * std::log10(8.0), 90 * std::log10(9.0), 90};
    QList<QColor> decadeColors(decade.size(), Qt::green);
    decadeColors.first() = decadeColors.last() = Qt::red;
    // Nine secondary divisions between 1 and 10 fall on the whole values 2 to 9. The value 2 lies
    // at 90 * log10(2) = 27.1 degrees, where even spacing by angle would put it at 10. The inner
    // radius is lowered so that the secondary ticks reach the ring at 0.85.
    QTest::newRow("logarithmic decade, secondaries in value") << plain([](gaugeData &d) {
        d.angleLength = 90.0;
        d.divisionCount[1] = 9;
        d.divisionInnerRadius[1] = 0.8;
        d.scale = valueScale();
        d.scale->mapping = valueScale::Mapping::Logarithmic;
        d.scale->from = 1.0;
        d.scale->to = 10.0;
        d.scale->majors = {1.0, 10.0};
    }) << 0.85 << decade << decadeColors;
    // Positions follow 10^((value - 3) / 20), so the largest value ends the sweep and -20 does not
    // start it: 10^(-23 / 20) = 0.0708 of 180 degrees puts it 12.7 degrees in. The bias of 0.2
    // would move the ticks if it applied to a value scale.
    QTest::newRow("decibel majors, bias ignored") << plain([](gaugeData &d) {
        d.startAngle = -45.0;
        d.angleLength = 180.0;
        d.bias = 0.2;
        d.scale = valueScale();
        d.scale->mapping = valueScale::Mapping::Decibel;
        d.scale->from = -20.0;
        d.scale->to = 3.0;
        d.scale->majors = {-20.0, -3.0, 0.0, 3.0};
    }) << 0.9 << QList<double>{-45 + 180 * 0.0707945784384138, -45 + 180 * 0.5011872336272722,
                               -45 + 180 * 0.7079457843841379, 135}
       << all({0, 0, 0, 0}, Qt::red);
    // No majors are given, so the two divisions are taken from the range: 0, 0.5 and 1. The table
    // places 0.5 at 0.3, and the negative sweep turns that into -30 degrees.
    QTest::newRow("table, reversed sweep") << plain([](gaugeData &d) {
        d.angleLength = -100.0;
        d.divisionCount[0] = 2;
        d.scale = valueScale();
        d.scale->mapping = valueScale::Mapping::Table;
        d.scale->points = {{0, 0}, {0.5, 0.3}, {1, 1}};
        d.scale->from = 0;
        d.scale->to = 1;
    }) << 0.9 << QList<double>{0, -30, -100} << all({0, 0, 0}, Qt::red);
    // Tertiary ticks subdivide the secondary intervals and need at least two of them. The count of
    // 5 has no effect here, and the ring at 0.97 shows the primaries alone.
    QTest::newRow("c1 = 1, c2 = 5 has no tertiary ticks")
        << plain([](gaugeData &d) { d.divisionCount[2] = 5; }) << 0.97 << defaults
        << all(defaults, Qt::red);
    QTest::newRow("c1 = 0, c2 = 5 has no tertiary ticks")
        << plain([](gaugeData &d) {
               d.divisionCount[1] = 0;
               d.divisionCount[2] = 5;
           })
        << 0.97 << defaults << all(defaults, Qt::red);
    // Two primary intervals of three parts each give steps of 120 / 6 = 20 degrees, with a primary
    // in red at every third mark.
    QTest::newRow("c1 = 3 secondary only")
        << plain([](gaugeData &d) {
               d.divisionCount[0] = 2;
               d.divisionCount[1] = 3;
           })
        << 0.97 << QList<double>{0, 20, 40, 60, 80, 100, 120}
        << QList<QColor>{Qt::red, Qt::green, Qt::green, Qt::red, Qt::green, Qt::green, Qt::red};
    {
        QList<double> angles;
        QList<QColor> colors;
        // 4 * 2 * 2 = 16 steps share 120 degrees, 7.5 each. Every fourth one is a primary, the
        // even ones between are secondary and the odd ones tertiary.
        for (int i = 0; i <= 16; ++i) {
            angles << 7.5 * i;
            colors << (i % 4 == 0 ? QColor(Qt::red) : i % 2 == 0 ? QColor(Qt::green)
                                                                 : QColor(Qt::blue));
        }
        QTest::newRow("c1 = 2, c2 = 2 all levels")
            << plain([](gaugeData &d) {
                   d.divisionCount[1] = 2;
                   d.divisionCount[2] = 2;
               })
            << 0.97 << angles << colors;
        QTest::newRow("c1 = 2, c2 = 2 secondary reach 0.9 only")
            << plain([](gaugeData &d) {
                   d.divisionCount[1] = 2;
                   d.divisionCount[2] = 2;
               })
            << 0.925 << QList<double>{0, 15, 30, 45, 60, 75, 90, 105, 120}
            << QList<QColor>{Qt::red,   Qt::green, Qt::red,   Qt::green, Qt::red,
                             Qt::green, Qt::red,   Qt::green, Qt::red};
    }
    // The ticks run 0, -30, -60, -90, -120, listed here by their place on the dial. The order in
    // the row does not matter because the test sorts it.
    QTest::newRow("negative angle length")
        << plain([](gaugeData &d) { d.angleLength = -120.0; }) << 0.9
        << QList<double>{240, 270, 300, 330, 0} << all({0, 0, 0, 0, 0}, Qt::red);
    QTest::newRow("negative start angle")
        << plain([](gaugeData &d) {
               d.startAngle = -45.0;
               d.angleLength = 90.0;
           })
        << 0.9 << QList<double>{315, 337.5, 0, 22.5, 45} << all({0, 0, 0, 0, 0}, Qt::red);
    QTest::newRow("start angle beyond a turn")
        << plain([](gaugeData &d) { d.startAngle = 400.0; }) << 0.9
        << QList<double>{40, 70, 100, 130, 160} << all(defaults, Qt::red);
    QTest::newRow("midpoint 0.5 is even") << plain([](gaugeData &d) { d.midpointBias = true; })
                                          << 0.9 << defaults << all(defaults, Qt::red);
    // All five primaries land on the same angle and are seen as one mark, so a single entry is
    // expected.
    QTest::newRow("exponential bias 0 stacks at the end")
        << plain([](gaugeData &d) { d.bias = 0.0; }) << 0.9 << QList<double>{120}
        << all({120}, Qt::red);
    QTest::newRow("exponential bias 1 stacks at the start")
        << plain([](gaugeData &d) { d.bias = 1.0; }) << 0.9 << QList<double>{0}
        << all({0}, Qt::red);
    // The bias turns a fraction t into its square root: 0.25 becomes 0.5 and lands at 60 degrees,
    // 0.5 becomes 0.707 and lands at about 84.9.
    QTest::newRow("exponential bias 0.75")
        << plain([](gaugeData &d) { d.bias = 0.75; }) << 0.9
        << QList<double>{0, 60, 120 * std::sqrt(0.5), 120 * std::sqrt(0.75), 120}
        << all(defaults, Qt::red);
    // The fractions 0.5, 0.75 and 1 all end at 1, so five ticks leave three marks. The second
    // comes from 0.25, moved to 0.625 of 120 degrees, which is 75.
    QTest::newRow("midpoint bias 1 clamps at the end")
        << plain([](gaugeData &d) {
               d.bias = 1.0;
               d.midpointBias = true;
           })
        << 0.9 << QList<double>{0, 75, 120} << all({0, 0, 0}, Qt::red);
    {
        // The bias acts on the final position of every level.
        QList<double> angles;
        QList<QColor> colors;
        // Four primary intervals cut in two give eighths of the sweep, and the bias is applied to
        // i / 8 as a whole. Interpolating between the biased primaries instead would put the
        // secondaries elsewhere.
        for (int i = 0; i <= 8; ++i) {
            angles << 120 * std::sqrt(i / 8.0);
            colors << (i % 2 == 0 ? QColor(Qt::red) : QColor(Qt::green));
        }
        QTest::newRow("bias moves secondary ticks")
            << plain([](gaugeData &d) {
                   d.bias = 0.75;
                   d.divisionCount[1] = 2;
               })
            << 0.95 << angles << colors;
    }
    QTest::newRow("tick radius 0 reaches the centre")
        << plain([](gaugeData &d) {
               d.divisionInnerRadius[0] = 0.0;
               d.divisionOuterRadius[0] = 0.5;
           })
        << 0.3 << defaults << all(defaults, Qt::red);
    // A radius of 1.1 is 275 units, more than the 256 from the centre to the edge. The ticks at 0
    // and 90 degrees therefore lie outside the image at the probed ring, while those at 30, 60 and
    // 120 still fall within it.
    QTest::newRow("radius beyond 1")
        << plain([](gaugeData &d) {
               d.divisionInnerRadius[0] = 0.9;
               d.divisionOuterRadius[0] = 1.2;
           })
        << 1.1 << QList<double>{30, 60, 120} << all({0, 0, 0}, Qt::red);
}

void TestRenderArea::tickPositions()
{
    QFETCH(gaugeData, record);
    QFETCH(double, ring);
    QFETCH(QList<double>, angles);
    QFETCH(QList<QColor>, colors);

    const QImage image = render({record});
    const QList<RingMark> marks = ringMarks(image, ring);
    // Angles are brought into 0 to 360 by adding one turn and taking the remainder, which covers
    // rows down to -360: -30 becomes 330 and 120 stays 120.
    QList<double> expected = angles;
    for (double &a : expected)
        a = std::fmod(a + 360.0, 360.0);
    // Positions are sorted instead of the angles themselves, so that each angle keeps its colour.
    // The marks come by rising angle, and mark k is compared with entry order[k] of both lists.
    QList<int> order(expected.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](int a, int b) { return expected[a] < expected[b]; });

    // The count is checked before the loop, which then indexes the marks by the expected number. A
    // tick that is missing or one too many ends the test here with the list of what was found.
    QVERIFY2(marks.size() == expected.size(), qPrintable(describe(marks)));
    for (int k = 0; k < order.size(); ++k) {
        const RingMark &m = marks.at(k);
        // At ring 0.9 the 0.4 degrees allowed are 225 * 0.4 * pi / 180, about 1.6 pixels.
        QVERIFY2(angleDistance(m.angle, expected[order[k]]) < 0.4, qPrintable(describe(marks)));
        // One tick, not a smear: a few pixels across.
        QVERIFY2((m.to - m.from) * ring * 250.0 * 3.141592653589793 / 180.0 < 6.0,
                 qPrintable(describe(marks)));
        QVERIFY2(sameColor(m.color, colors[order[k]]), qPrintable(describe(marks)));
    }
}

void TestRenderArea::labels_data()
{
    QTest::addColumn<gaugeData>("record");
    QTest::addColumn<QList<double>>("angles");
    QTest::addColumn<QStringList>("texts");
    // Angles at which the label ring must hold no ink at all, for labels that are skipped,
    // switched off or not there.
    QTest::addColumn<QList<double>>("empty");

    // The ticks are kept short so that they stay clear of the labels' boxes.
    auto labelled = [](const std::function<void(gaugeData &)> &change) {
        return with([&](gaugeData &d) {
            d.divisionInnerRadius[0] = 0.92;
            d.tickColor = QColor(255, 200, 0);
            change(d);
        });
    };
    const QList<double> defaults{0, 30, 60, 90, 120};
    // Angles on which no default label falls: two between labels and four beyond the sweep.
    const QList<double> gaps{15, 45, 150, 180, 240, 300};
    // The label angles are given unnormalised, as the sweep reaches them: a label
    // centre a rounding error off the pixel grid may land a pixel away.

    QTest::newRow("default layer") << labelled([](gaugeData &) {}) << defaults
                                   << QStringList{"0", "1", "2", "3", "4"} << gaps;
    QTest::newRow("full circle 360")
        << labelled([](gaugeData &d) { d.angleLength = 360.0; })
        << QList<double>{0, 90, 180, 270} << QStringList{"0", "1", "2", "3"}
        << QList<double>{45, 135, 225, 315};
    QTest::newRow("full circle -360")
        << labelled([](gaugeData &d) { d.angleLength = -360.0; })
        << QList<double>{0, -90, -180, -270} << QStringList{"0", "1", "2", "3"}
        << QList<double>{45, 135, 225, 315};
    QTest::newRow("c0 = 0") << labelled([](gaugeData &d) { d.divisionCount[0] = 0; })
                            << QList<double>() << QStringList() << defaults + gaps;
    QTest::newRow("c0 = 0 full circle") << labelled([](gaugeData &d) {
        d.divisionCount[0] = 0;
        d.angleLength = 360.0;
    }) << QList<double>() << QStringList() << defaults + gaps;
    // The first label is left out but its value is still counted, so the second shows 5 + 2 = 7
    // and not 5.
    QTest::newRow("skip first") << labelled([](gaugeData &d) {
        d.tickSkipFirst = true;
        d.tickStart = 5.0;
        d.tickIncrement = 2.0;
    }) << QList<double>{30, 60, 90, 120}
                                << QStringList{"7", "9", "11", "13"} << QList<double>{0} + gaps;
    QTest::newRow("labels disabled") << labelled([](gaugeData &d) { d.tickEnabled = false; })
                                     << QList<double>() << QStringList() << defaults + gaps;
    QTest::newRow("decimals and running sum") << labelled([](gaugeData &d) {
        d.tickStart = 0.5;
        d.tickIncrement = -0.25;
        d.tickDecimalPlaces = 2;
    }) << defaults << QStringList{"0.50", "0.25", "0.00", "-0.25", "-0.50"}
                                              << gaps;
    QTest::newRow("six decimals") << labelled([](gaugeData &d) {
        d.tickStart = 1.0 / 3.0;
        d.tickDecimalPlaces = 6;
        d.angleLength = 360.0;
    }) << QList<double>{0, 90, 180, 270}
                                  << QStringList{"0.333333", "1.333333", "2.333333", "3.333333"}
                                  << QList<double>{45, 135};
    // The expected texts come from QString::number with the same negative precision, so the test
    // holds the labels to the toolkit's behaviour without writing down a result.
    QTest::newRow("negative decimals as the toolkit formats them") << labelled([](gaugeData &d) {
        d.tickStart = 2.0 / 3.0;
        d.tickDecimalPlaces = -5;
        d.angleLength = 360.0;
        d.divisionCount[0] = 2;
    }) << QList<double>{0, 180}
        << QStringList{QString::number(2.0 / 3.0, 'f', -5), QString::number(2.0 / 3.0 + 1.0, 'f', -5)}
        << QList<double>{90, 270};
    // The seventh and ninth labels tell a running sum from tickStart + i * tickIncrement
    // (0.6000000000000001 and 0.8 there).
    QTest::newRow("labels count by a running sum") << labelled([](gaugeData &d) {
        d.tickIncrement = 0.1;
        d.tickDecimalPlaces = 16;
        d.tickFont = QFont(QStringLiteral("Sans Serif"), 6);
        d.angleLength = 360.0;
        // Ten divisions of a full circle are 36 degrees apart, so the labels looked at are numbers
        // 6 and 8: 216 and 288 degrees. The small font keeps eighteen characters within the box.
        d.divisionCount[0] = 10;
    }) << QList<double>{216, 288}
        << QStringList{"0.6000000000000000", "0.7999999999999999"} << QList<double>();
    QTest::newRow("tick radius 0.5 and a larger font") << labelled([](gaugeData &d) {
        d.tickRadius = 0.5;
        d.tickFont = QFont(QStringLiteral("Sans Serif"), 16, QFont::Bold);
        d.angleLength = 360.0;
    }) << QList<double>{0, 90, 180, 270}
                                                       << QStringList{"0", "1", "2", "3"}
                                                       << QList<double>{45, 135};
    // Builds a full-circle dial over 0 to 40 with four divisions, so the majors are 0, 10, 20 and
    // 30 and the closing 40 is dropped. An empty list of texts leaves every label to the number
    // format.
    auto scaled = [&](const QList<std::optional<QString>> &texts) {
        return labelled([texts](gaugeData &d) {
            d.angleLength = 360.0;
            d.tickDecimalPlaces = 1;
            d.tickStart = 7.0;       // start and increment do not apply to a value scale
            d.tickIncrement = 3.0;
            d.scale = valueScale();
            d.scale->from = 0.0;
            d.scale->to = 40.0;
            d.scale->labels = texts;
            d.scale->prefix = QStringLiteral("+");
            d.scale->suffix = QStringLiteral("k");
        });
    };
    QTest::newRow("scale: numbers with prefix and suffix")
        << scaled({}) << QList<double>{0, 90, 180, 270}
        << QStringList{"+0.0k", "+10.0k", "+20.0k", "+30.0k"} << QList<double>{45, 135};
    // Three cases in one list: a text is shown as it is, without prefix or suffix; a missing one
    // falls back to the number with both; an empty one means no label, so 180 degrees is listed
    // among the empty places.
    QTest::newRow("scale: own texts, a number, no label")
        << scaled({QStringLiteral("E"), std::nullopt, QString(""), QStringLiteral("½")})
        << QList<double>{0, 90, 270} << QStringList{"E", "+10.0k", "½"} << QList<double>{180, 45};
    // The reference is drawn into a box of the same size and cut at the same edges, so the visible
    // part is what gets compared.
    QTest::newRow("text wider than its box is clipped") << labelled([](gaugeData &d) {
        d.tickStart = 1234567.0;
        d.tickFont = QFont(QStringLiteral("Sans Serif"), 20);
        d.angleLength = 360.0;
        d.divisionCount[0] = 2;
    }) << QList<double>{0, 180} << QStringList{"1234567", "1234568"}
                                                        << QList<double>{90, 270};
}

void TestRenderArea::labels()
{
    QFETCH(gaugeData, record);
    QFETCH(QList<double>, angles);
    QFETCH(QStringList, texts);
    QFETCH(QList<double>, empty);

    const QImage image = render({record});
    for (int i = 0; i < angles.size(); ++i) {
        const QImage reference = referenceLabel(record, angles[i], texts[i]);
        // Three pixels of margin around the reference's ink let the comparison see stray ink
        // beside the glyphs, such as a label that is shifted or in a larger font.
        const QRect area =
            inkBounds(reference, reference.rect()).adjusted(-3, -3, 3, 3);
        // Guards against a comparison of nothing: with a reference of no ink the difference could
        // be zero for any picture.
        QVERIFY(!area.isNull());
        const qint64 ink = alphaSum(reference, area);
        const qint64 difference = alphaDifference(image, reference, area);
        // Up to two percent of the label's ink may differ. A label a whole pixel off, or with
        // another digit, differs by far more.
        QVERIFY2(difference <= ink / 50,
                 qPrintable(QStringLiteral("label %1 at %2: difference %3 of %4")
                                .arg(texts[i]).arg(angles[i]).arg(difference).arg(ink)));
        // Small glyphs never reach full alpha and their colour channels scale with
        // it on this image format, so only the hue is compared.
        const QColor seen = colorNear(image, area.center(), 8);
        // For the tick colour of these rows the hue is 60 * 200 / 255, about 47, and three steps
        // either way are allowed for.
        QVERIFY2(std::abs(seen.hsvHue() - record.tickColor.hsvHue()) <= 3,
                 qPrintable(seen.name(QColor::HexArgb)));
    }
    for (double a : empty)
        QCOMPARE(alphaSum(image, around(gaugePoint(a, record.tickRadius), 12)), 0);
}

void TestRenderArea::arcs_data()
{
    QTest::addColumn<gaugeData>("record");
    QTest::addColumn<double>("ring");
    QTest::addColumn<double>("from");
    QTest::addColumn<double>("to");
    QTest::addColumn<QColor>("color");

    auto arcOnly = [](const std::function<void(gaugeData &)> &change) {
        return with([&](gaugeData &d) {
            // Without primary divisions there are neither ticks nor labels, so whatever the probe
            // finds on the ring belongs to an arc.
            d.divisionCount[0] = 0;
            change(d);
        });
    };
    QTest::newRow("default arc 1") << arcOnly([](gaugeData &) {}) << 1.0 << 0.0 << 120.0
                                   << QColor(Qt::green);
    QTest::newRow("default arc 1 with ticks") << gaugeData() << 1.0 << 0.0 << 120.0
                                              << QColor(Qt::green);
    // A negative length runs counterclockwise from the start: from 90 back over 60 degrees, so the
    // ink is expected from 30 to 90.
    QTest::newRow("arc 2 negative length") << arcOnly([](gaugeData &d) {
        d.arcAngleLength[0] = 0.0;
        d.arcStartAngle[1] = 90.0;
        d.arcAngleLength[1] = -60.0;
        d.arcRadius[1] = 0.6;
    }) << 0.6 << 30.0 << 90.0 << QColor(Qt::yellow);
    QTest::newRow("arc 3 from a negative start") << arcOnly([](gaugeData &d) {
        d.arcAngleLength[0] = 0.0;
        d.arcStartAngle[2] = -100.0;
        d.arcAngleLength[2] = 50.0;
        d.arcRadius[2] = 0.5;
        d.arcWidth[2] = 3.0;
    }) << 0.5 << 260.0 << 310.0 << QColor(Qt::red);
    // The end is written as 390 to keep it above the start. The test compares through
    // angleDistance, for which 390 and 30 are the same place.
    QTest::newRow("arc 4 across 12 o'clock") << arcOnly([](gaugeData &d) {
        d.arcAngleLength[0] = 0.0;
        d.arcStartAngle[3] = 330.0;
        d.arcAngleLength[3] = 60.0;
        d.arcRadius[3] = 0.3;
    }) << 0.3 << 330.0 << 390.0 << QColor(Qt::white);
    QTest::newRow("full circle arc") << arcOnly([](gaugeData &d) {
        d.arcAngleLength[0] = 360.0;
        d.arcColor[0] = Qt::cyan;
    }) << 1.0 << 0.0 << 360.0 << QColor(Qt::cyan);
    QTest::newRow("arc length 0 is not drawn") << arcOnly([](gaugeData &d) {
        d.arcAngleLength[0] = 0.0;
        d.arcWidth[0] = 20.0;
    }) << 1.0 << 0.0 << 0.0 << QColor();
    // A round cap on an arc of no length would paint a dot 20 units wide at the start, so it takes
    // the check for zero length to keep the ring empty.
    QTest::newRow("arc length 0 with round caps is not drawn") << arcOnly([](gaugeData &d) {
        d.arcAngleLength[0] = 0.0;
        d.arcWidth[0] = 20.0;
        d.roundedArcCaps = true;
    }) << 1.0 << 0.0 << 0.0 << QColor();
    QTest::newRow("radius 0 is a point at the centre") << arcOnly([](gaugeData &d) {
        d.arcRadius[0] = 0.0;
    }) << 1.0 << 0.0 << 0.0 << QColor();
}

void TestRenderArea::arcs()
{
    QFETCH(gaugeData, record);
    QFETCH(double, ring);
    QFETCH(double, from);
    QFETCH(double, to);
    QFETCH(QColor, color);

    const QImage image = render({record});
    const QList<RingMark> marks = ringMarks(image, ring);
    // An invalid colour in the row stands for no arc: the ring must be clear, and there is no mark
    // to look at further.
    if (!color.isValid()) {
        QVERIFY2(marks.isEmpty(), qPrintable(describe(marks)));
        return;
    }
    // One arc is one mark, also where it passes 12 o'clock and the angle starts again at 0.
    QVERIFY2(marks.size() == 1, qPrintable(describe(marks)));
    const RingMark &arc = marks.first();
    if (to - from >= 360.0) {
        QCOMPARE(arc.to - arc.from, 360.0);
    } else {
        // Within a couple of pixels: the probe looks one pixel around the ring.
        const double perPixel = 180.0 / (3.141592653589793 * ring * 250.0);
        QVERIFY2(angleDistance(arc.from, from) < 2.5 * perPixel
                     && angleDistance(arc.to, to) < 2.5 * perPixel,
                 qPrintable(QStringLiteral("arc from %1 to %2").arg(arc.from).arg(arc.to)));
    }
    QVERIFY(sameColor(arc.color, color));
}

void TestRenderArea::drawingOrder_data()
{
    QTest::addColumn<QList<gaugeData>>("layers");
    QTest::addColumn<double>("angle");
    QTest::addColumn<double>("radius");
    QTest::addColumn<QColor>("color");

    // Strokes six units wide make sure the probed pixel is fully covered, so the test can ask for
    // full opacity and the exact colour.
    auto wide = [](const QColor &color, const std::function<void(gaugeData &)> &change) {
        return with([&](gaugeData &d) {
            d.divisionWidth[0] = 6.0;
            d.divisionColor[0] = color;
            d.arcWidth[0] = 6.0;
            d.arcColor[0] = color;
            d.tickEnabled = false;
            change(d);
        });
    };
    const auto none = [](gaugeData &) {};
    QTest::newRow("later layer covers ticks")
        << QList<gaugeData>{wide(Qt::red, none), wide(Qt::blue, none)} << 30.0 << 0.9
        << QColor(Qt::blue);
    // At 45 degrees there is no tick, so radius 1 shows the arcs of the two layers alone.
    QTest::newRow("later layer covers arcs")
        << QList<gaugeData>{wide(Qt::red, none), wide(Qt::blue, none)} << 45.0 << 1.0
        << QColor(Qt::blue);
    QTest::newRow("order of the list decides")
        << QList<gaugeData>{wide(Qt::blue, none), wide(Qt::red, none)} << 30.0 << 0.9
        << QColor(Qt::red);
    QTest::newRow("ticks cover the arcs of their layer")
        << QList<gaugeData>{wide(Qt::red, [](gaugeData &d) {
               d.arcRadius[0] = 0.9;
               d.arcColor[0] = Qt::green;
           })}
        << 30.0 << 0.9 << QColor(Qt::red);
    // The arcs of a layer are drawn by rising index. Both lie on the same radius here, and the
    // last one drawn stays visible.
    QTest::newRow("arc 4 covers arc 1") << QList<gaugeData>{wide(Qt::red, [](gaugeData &d) {
        d.divisionCount[0] = 0;
        d.arcAngleLength[3] = 120.0;
        d.arcWidth[3] = 6.0;
        d.arcColor[3] = Qt::magenta;
    })} << 45.0 << 1.0 << QColor(Qt::magenta);
    // The order of arcs before ticks holds within a layer and not across the drawing: the second
    // layer's arc is painted over the first layer's finished ticks.
    QTest::newRow("a later arc covers earlier ticks")
        << QList<gaugeData>{wide(Qt::red, none), wide(Qt::green, [](gaugeData &d) {
               d.divisionCount[0] = 0;
               d.arcRadius[0] = 0.9;
           })}
        << 30.0 << 0.9 << QColor(Qt::green);
    // The negative inner radius carries the tick through the centre to the other side, and its
    // width of 12 units hides the dot, which is about 7 units across with its outline.
    QTest::newRow("layers cover the centre dot") << QList<gaugeData>{wide(Qt::blue, [](gaugeData &d) {
        d.divisionInnerRadius[0] = -0.1;
        d.divisionOuterRadius[0] = 0.1;
        d.divisionWidth[0] = 12.0;
    })} << 0.0 << 0.0 << QColor(Qt::blue);
}

void TestRenderArea::drawingOrder()
{
    QFETCH(QList<gaugeData>, layers);
    QFETCH(double, angle);
    QFETCH(double, radius);
    QFETCH(QColor, color);

    const QImage image = render(layers);
    const QPointF p = gaugePoint(angle, radius);
    const QRgb pixel = image.pixel(int(std::floor(p.x())), int(std::floor(p.y())));
    // Full opacity comes first: a half-covered pixel would mean that the probe sits on an edge,
    // where the colour proves little about the order.
    QCOMPARE(qAlpha(pixel), 255);
    QCOMPARE(QColor::fromRgb(pixel), color);
}

void TestRenderArea::caps_data()
{
    QTest::addColumn<bool>("roundTicks");
    QTest::addColumn<bool>("roundArcs");
    QTest::newRow("flat") << false << false;
    QTest::newRow("round ticks") << true << false;
    QTest::newRow("round arcs") << false << true;
    QTest::newRow("round both") << true << true;
}

void TestRenderArea::caps()
{
    QFETCH(bool, roundTicks);
    QFETCH(bool, roundArcs);

    // One tick at 3 o'clock from 0.8 to 0.9 and one arc at 0.5 from 0 to 90 degrees,
    // both 10 units wide; a round cap reaches 5 units past each end.
    const gaugeData record = with([&](gaugeData &d) {
        // Start 90 with a full-circle sweep and one division leaves a single horizontal tick, so
        // its ends can be probed along one row of pixels.
        d.startAngle = 90.0;
        d.angleLength = 360.0;
        d.divisionCount[0] = 1;
        d.divisionOuterRadius[0] = 0.9;
        d.divisionWidth[0] = 10.0;
        d.arcAngleLength[0] = 90.0;
        d.arcRadius[0] = 0.5;
        d.arcWidth[0] = 10.0;
        d.tickEnabled = false;
        d.roundedTickCaps = roundTicks;
        d.roundedArcCaps = roundArcs;
    });
    const QImage image = render({record});
    // Just inside both ends the tick is solid whatever the cap. Three pixels beyond either end
    // there is ink with round caps and none with flat ones.
    QCOMPARE(qAlpha(image.pixel(256 + 200 + 1, 256)), 255);
    QCOMPARE(qAlpha(image.pixel(256 + 225 - 2, 256)), 255);
    QCOMPARE(qAlpha(image.pixel(256 + 200 - 3, 256)) > 0, roundTicks);
    QCOMPARE(qAlpha(image.pixel(256 + 225 + 3, 256)) > 0, roundTicks);
    // A round cap leaves the corners of the square around its end empty.
    QCOMPARE(qAlpha(image.pixel(256 + 200 - 5, 256 - 5)), 0);
    // The centre of this pixel lies 4.5 to the side and 4.5 down from the end of the tick, 6.4
    // away and so outside a cap of radius 5. A square cap would reach it.
    QCOMPARE(qAlpha(image.pixel(256 + 225 + 4, 256 + 4)), 0);
    // The arc starts at 12 o'clock: (256, 131) is the middle of its start.
    QCOMPARE(qAlpha(image.pixel(256 + 1, 131)), 255);
    // Left of 12 o'clock lies before the start of the arc, and below 3 o'clock lies past its end.
    // Ink there comes from the caps alone.
    QCOMPARE(qAlpha(image.pixel(256 - 3, 131)) > 0, roundArcs);
    QCOMPARE(qAlpha(image.pixel(256 + 125, 256 + 3)) > 0, roundArcs);
    QCOMPARE(qAlpha(image.pixel(256 - 5, 131 - 5)), 0);
    QCOMPARE(qAlpha(image.pixel(256 + 125 + 4, 256 + 4)), 0);
}

void TestRenderArea::rotatedLabels_data()
{
    QTest::addColumn<double>("angle");
    QTest::newRow("12 o'clock") << 0.0;
    QTest::newRow("3 o'clock") << 90.0;
    QTest::newRow("6 o'clock") << 180.0;
    QTest::newRow("9 o'clock") << 270.0;
    QTest::newRow("-90 degrees") << -90.0;
}

void TestRenderArea::rotatedLabels()
{
    QFETCH(double, angle);

    const QImage upright = render({singleLabel(angle, false)});
    const QImage rotated = render({singleLabel(angle, true)});

    const QPointF c = gaugePoint(angle, 0.74);
    // 0.74 is the radius at which the label is drawn, and 44 pixels either way hold the two digits
    // at any turn.
    const QRect area = around(c, 44);
    // The rotated label shows at p what the upright one shows at c + R^-1 (p - c),
    // R turning clockwise on screen by the gauge angle.
    const double phi = angle * 3.141592653589793 / 180.0;
    const double cs = std::cos(phi), sn = std::sin(phi);
    qint64 mapped = 0, unmapped = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const double dx = x + 0.5 - c.x(), dy = y + 0.5 - c.y();
            // Half a pixel is added so that pixel centres are turned and not corners. At 90
            // degrees a point 10 to the right of the centre is looked up 10 above it, as a
            // clockwise turn carries the top to the right.
            const QPoint q(int(std::floor(c.x() + cs * dx + sn * dy)),
                           int(std::floor(c.y() - sn * dx + cs * dy)));
            const int r = qAlpha(rotated.pixel(x, y));
            // Two sums are kept: the difference after turning the upright label, and the
            // difference without turning it. The second shows that the first is small because of
            // the rotation and not because both pictures are alike anyway.
            mapped += std::abs(r - qAlpha(upright.pixel(q)));
            unmapped += std::abs(r - qAlpha(upright.pixel(x, y)));
        }
    const qint64 ink = alphaSum(upright, area);
    // Asks for the ink of at least a hundred solid pixels, so that the ratios below do not rest on
    // an empty or nearly empty label.
    QVERIFY(ink > 255 * 100);
    QVERIFY(alphaSum(rotated, area) > ink * 8 / 10);
    const QString numbers = QStringLiteral("ink %1, mapped %2, unmapped %3")
                                .arg(ink).arg(mapped).arg(unmapped);
    // Without a turn the rotated path has to give the upright picture exactly. The comparison of
    // mapped with unmapped would be meaningless here, as both lookups read the same pixels.
    if (std::fmod(angle + 360.0, 360.0) == 0.0) {
        QVERIFY2(unmapped == 0, qPrintable(numbers));
        return;
    }
    QVERIFY2(mapped < ink / 4, qPrintable(numbers));
    // Sampling to whole pixels and different antialiasing keep the mapped difference above zero,
    // so it is measured against the ink and against the unmapped difference instead of asking for
    // equality.
    QVERIFY2(unmapped > 3 * mapped, qPrintable(numbers));
}

void TestRenderArea::readableLabels_data()
{
    QTest::addColumn<double>("angle");
    QTest::addColumn<bool>("likeUpright");  // else like the label turned as always
    QTest::newRow("6 o'clock reads upright") << 180.0 << true;
    // Angles are not reduced to one turn before this test, so the lower half must be recognised at
    // 540 degrees as well as at 180.
    QTest::newRow("6 o'clock, a turn later") << 540.0 << true;
    QTest::newRow("12 o'clock unchanged") << 0.0 << false;
    QTest::newRow("2 o'clock unchanged") << 60.0 << false;
    QTest::newRow("8 o'clock turned on") << -120.0 << false;
}

// A readable label in the lower half is the turned label turned half a turn further:
// at 6 o'clock exactly the upright label; in the upper half the label turned as always.
void TestRenderArea::readableLabels()
{
    QFETCH(double, angle);
    QFETCH(bool, likeUpright);

    // Three pictures of the same label: turned on for reading, turned the plain way and not
    // turned. The readable one is then placed by which of the other two it resembles.
    const QImage readable = render({singleLabel(angle, true, true)});
    const QImage turned = render({singleLabel(angle, true, false)});
    const QImage upright = render({singleLabel(angle, false, false)});
    const QRect area = around(gaugePoint(angle, 0.74), 44);
    const qint64 ink = alphaSum(upright, area);
    QVERIFY(ink > 255 * 100);
    const qint64 fromUpright = alphaDifference(readable, upright, area);
    const qint64 fromTurned = alphaDifference(readable, turned, area);
    const QString numbers = QStringLiteral("ink %1, from upright %2, from turned %3")
                                .arg(ink).arg(fromUpright).arg(fromTurned);
    if (likeUpright) {
        // Close to the upright label but not bound to equal it: here it has gone through two half
        // turns, and the rounding of those may touch the antialiasing.
        QVERIFY2(fromUpright < ink / 20, qPrintable(numbers));
        QVERIFY2(fromTurned > ink / 2, qPrintable(numbers));
    } else if (std::fmod(angle + 360.0, 360.0) < 90.0 || std::fmod(angle + 360.0, 360.0) > 270.0) {
        // In the upper half the option must have no effect whatsoever, so not a single alpha value
        // may differ.
        QVERIFY2(fromTurned == 0, qPrintable(numbers));
    } else {
        // In the lower half away from 6 o'clock neither picture serves as a model. The row then
        // asks only that the label is clearly not the one turned the plain way.
        QVERIFY2(fromTurned > ink / 2, qPrintable(numbers));
    }
}

void TestRenderArea::scale_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("pixels");

    // A pen's width grows with the drawing, width * size / 512: 4 units are 8 pixels at 1024.
    // Width 0 is the exception, a hairline of one device pixel at each size.
    QTest::newRow("512 width 4") << 512 << 4.0 << 4.0;
    QTest::newRow("1024 width 4") << 1024 << 4.0 << 8.0;
    QTest::newRow("256 width 4") << 256 << 4.0 << 2.0;
    QTest::newRow("512 hairline") << 512 << 0.0 << 1.0;
    QTest::newRow("1024 hairline") << 1024 << 0.0 << 1.0;
    QTest::newRow("2048 hairline") << 2048 << 0.0 << 1.0;
}

void TestRenderArea::scale()
{
    QFETCH(int, size);
    QFETCH(double, width);
    QFETCH(double, pixels);

    // Short ticks keep clear of the labels, the arc runs inside them.
    const gaugeData record = with([&](gaugeData &d) {
        d.divisionInnerRadius[0] = 0.9;
        d.divisionWidth[0] = width;
        d.arcWidth[0] = width;
        d.arcRadius[0] = 0.5;
    });
    const QImage image = render({record}, size);
    const double s = size / 512.0;

    // The tick positions are checked at the new size first. The width probes below look at fixed
    // places and would measure nothing if the ticks had moved.
    const QList<RingMark> marks = ringMarks(image, 0.95, size);
    QVERIFY2(marks.size() == 5, qPrintable(describe(marks)));
    for (int i = 0; i < 5; ++i)
        QVERIFY2(angleDistance(marks.at(i).angle, 30.0 * i) < 0.4, qPrintable(describe(marks)));

    // The tick at 3 o'clock is horizontal: a column through it holds its width.
    const int x = int(std::floor(gaugePoint(90.0, 0.95, size).x()));
    const int y = int(256 * s);
    // Looks ten units to either side plus two pixels, which holds the widest stroke of the rows
    // with room to spare and stays clear of other marks.
    const int reach = int(10 * s) + 2;
    const double tick = columnInk(image, x, y - reach, y + reach);
    QVERIFY2(std::abs(tick - pixels) <= 0.15 * pixels + 0.2,
             qPrintable(QStringLiteral("tick %1 pixels wide").arg(tick)));
    // The arc is vertical where it passes 3 o'clock: a row through it holds its width.
    const int ax = int(std::floor(gaugePoint(90.0, 0.5, size).x()));
    double arc = 0.0;
    // Adding up alpha as a share of 255 measures the width even when the stroke is not aligned to
    // the pixels: 2 pixels that straddle three columns add up as 0.5 + 1 + 0.5.
    for (int dx = -reach; dx <= reach; ++dx)
        arc += qAlpha(image.pixel(ax + dx, y)) / 255.0;
    QVERIFY2(std::abs(arc - pixels) <= 0.15 * pixels + 0.25,
             qPrintable(QStringLiteral("arc %1 pixels wide").arg(arc)));

    // The labels grow with the drawing: the label "1" at 30 degrees is s times as
    // large as at 512.
    const QImage base = render({record}, 512);
    const QRect baseLabel = inkBounds(base, around(gaugePoint(30.0, 0.74), 14));
    // The window grows with the drawing so that it holds the same part of the gauge: 14 units are
    // 14 pixels at 512 and 56 at 2048, plus one for rounding.
    const QRect label = inkBounds(image, around(gaugePoint(30.0, 0.74, size), int(14 * s) + 1));
    QVERIFY(!baseLabel.isNull() && !label.isNull());
    // Bounds of ink are whole pixels, so an error of one in the base is multiplied by s. The
    // tolerance therefore rises with the size, from 2 pixels at 512 to 3.5 at 2048.
    QVERIFY2(std::abs(label.height() - baseLabel.height() * s) <= 1.5 + s / 2,
             qPrintable(QStringLiteral("label %1 high, %2 at 512")
                            .arg(label.height()).arg(baseLabel.height())));
    QVERIFY(std::abs(label.center().x() - baseLabel.center().x() * s) <= 1.5 + s / 2);

    // The centre dot keeps its place and grows too.
    QCOMPARE(qAlpha(image.pixel(int(255.5 * s), int(255.5 * s))), 255);
}

void TestRenderArea::keyframes_data()
{
    QTest::addColumn<gaugeData>("record");
    QTest::addColumn<QList<QPointF>>("expected");

    // A keyframe is a point whose x is the value of a primary tick and whose y is its angle in
    // gauge degrees.
    const QList<QPointF> defaults{{0, 0}, {1, 30}, {2, 60}, {3, 90}, {4, 120}};
    QTest::newRow("default layer") << gaugeData() << defaults;
    QTest::newRow("c0 = 0") << with([](gaugeData &d) { d.divisionCount[0] = 0; })
                            << QList<QPointF>();
    QTest::newRow("c0 = 0 full circle") << with([](gaugeData &d) {
        d.divisionCount[0] = 0;
        d.angleLength = 360.0;
    }) << QList<QPointF>();
    QTest::newRow("c0 negative") << with([](gaugeData &d) { d.divisionCount[0] = -7; })
                                 << QList<QPointF>();
    {
        QList<QPointF> twelve;
        // Twelve divisions of a full circle give twelve keyframes, the last at 10 + 30 * 11 = 340.
        // The one that would close the circle at 370 is left out, as its tick is.
        for (int i = 0; i < 12; ++i)
            twelve << QPointF(i, 10 + 30 * i);
        QTest::newRow("360 with c0 = 12") << with([](gaugeData &d) {
            d.startAngle = 10.0;
            d.angleLength = 360.0;
            d.divisionCount[0] = 12;
        }) << twelve;
    }
    QTest::newRow("-360 with c0 = 4") << with([](gaugeData &d) { d.angleLength = -360.0; })
                                      << QList<QPointF>{{0, 0}, {1, -90}, {2, -180}, {3, -270}};
    QTest::newRow("negative angle length")
        << with([](gaugeData &d) { d.angleLength = -120.0; })
        << QList<QPointF>{{0, 0}, {1, -30}, {2, -60}, {3, -90}, {4, -120}};
    // The angles go on past 360 and keep rising along the sweep, 350 being followed by 425 and not
    // 65.
    QTest::newRow("angles are not normalised") << with([](gaugeData &d) {
        d.startAngle = 200.0;
        d.angleLength = 300.0;
    }) << QList<QPointF>{{0, 200}, {1, 275}, {2, 350}, {3, 425}, {4, 500}};
    // A running sum, not tickStart + i * tickIncrement (0.6000000000000001 at i = 6).
    QTest::newRow("running sum") << with([](gaugeData &d) {
        d.tickIncrement = 0.1;
        d.divisionCount[0] = 10;
    }) << QList<QPointF>{{0, 0},
                         {0.1, 12},
                         {0.2, 24},
                         {0.30000000000000004, 36},
                         {0.4, 48},
                         {0.5, 60},
                         {0.6, 72},
                         {0.7, 84},
                         {0.7999999999999999, 96},
                         {0.8999999999999999, 108},
                         {0.9999999999999999, 120}};
    QTest::newRow("start and negative increment") << with([](gaugeData &d) {
        d.tickStart = 100.0;
        d.tickIncrement = -25.0;
    }) << QList<QPointF>{{100, 0}, {75, 30}, {50, 60}, {25, 90}, {0, 120}};
    // Ticks that share an angle are still reported one by one, so the number of keyframes depends
    // on the divisions and not on the bias.
    QTest::newRow("exponential bias 0") << with([](gaugeData &d) { d.bias = 0.0; })
                                        << QList<QPointF>{{0, 120}, {1, 120}, {2, 120},
                                                          {3, 120}, {4, 120}};
    QTest::newRow("exponential bias 1") << with([](gaugeData &d) {
        d.bias = 1.0;
        d.startAngle = 15.0;
    }) << QList<QPointF>{{0, 15}, {1, 15}, {2, 15}, {3, 15}, {4, 15}};
    QTest::newRow("exponential bias 0.75") << with([](gaugeData &d) { d.bias = 0.75; })
                                           << QList<QPointF>{{0, 0},
                                                             {1, 60},
                                                             {2, 120 * std::sqrt(0.5)},
                                                             {3, 120 * std::sqrt(0.75)},
                                                             {4, 120}};
    QTest::newRow("midpoint bias 1") << with([](gaugeData &d) {
        d.bias = 1.0;
        d.midpointBias = true;
    }) << QList<QPointF>{{0, 0}, {1, 75}, {2, 120}, {3, 120}, {4, 120}};
    // Skipping the first label concerns its drawing. The tick is still there, and so is its
    // keyframe.
    QTest::newRow("skip first changes nothing")
        << with([](gaugeData &d) { d.tickSkipFirst = true; }) << defaults;
    QTest::newRow("labels off change nothing")
        << with([](gaugeData &d) { d.tickEnabled = false; }) << defaults;
    QTest::newRow("other label settings change nothing") << with([](gaugeData &d) {
        d.tickDecimalPlaces = 3;
        d.tickRotate = true;
        d.tickRadius = 0.1;
        d.tickFont = QFont(QStringLiteral("Sans Serif"), 40);
    }) << defaults;
    QTest::newRow("subdivisions add no keyframes") << with([](gaugeData &d) {
        d.divisionCount[1] = 5;
        d.divisionCount[2] = 3;
    }) << defaults;
}

void TestRenderArea::keyframes()
{
    QFETCH(gaugeData, record);
    QFETCH(QList<QPointF>, expected);

    // The area is constant and empty: the keyframes come from the record passed in, not from a
    // layer or the record being edited.
    const RenderArea area;
    const QList<QPointF> keyframes = area.layerKeyframes(record);
    QCOMPARE(keyframes.size(), expected.size());
    for (int i = 0; i < keyframes.size(); ++i) {
        // The values are a running sum and must match it to the last bit.
        QVERIFY2(keyframes.at(i).x() == expected.at(i).x(),
                 qPrintable(QStringLiteral("tick %1 value %2").arg(i).arg(
                     keyframes.at(i).x(), 0, 'g', 17)));
        // The angles pass through the bias curve and may be off by rounding, so they get a
        // tolerance that the values do not.
        QVERIFY2(std::abs(keyframes.at(i).y() - expected.at(i).y()) <= 1e-9,
                 qPrintable(QStringLiteral("tick %1 angle %2").arg(i).arg(
                     keyframes.at(i).y(), 0, 'g', 17)));
    }
}

void TestRenderArea::firstAngleIsNegativeZero()
{
    // With a start angle of 0 the first angle is -((90 - 0) - 90).
    const RenderArea area;
    const QList<QPointF> keyframes = area.layerKeyframes(gaugeData());
    QVERIFY(!keyframes.isEmpty());
    // A comparison with 0.0 passes for both zeros, so the sign bit is read separately. It matters
    // wherever the number is written out, where it may appear as -0.
    QCOMPARE(keyframes.first().y(), 0.0);
    QVERIFY(std::signbit(keyframes.first().y()));
    QVERIFY(!std::signbit(keyframes.first().x()));
}

void TestRenderArea::keyframesReadOnlyTheirArgument()
{
    RenderArea area;
    // activeGauge and the one layer have nine divisions while the argument has two. Three
    // keyframes for an open sweep can then only come from the argument.
    area.activeGauge = with([](gaugeData &d) { d.divisionCount[0] = 9; });
    area.layers = {area.activeGauge};
    const gaugeData argument = with([](gaugeData &d) { d.divisionCount[0] = 2; });
    QCOMPARE(area.layerKeyframes(argument).size(), 3);
    QCOMPARE(area.activeGauge.divisionCount[0], 9);

    // The angles fall where the painter puts the primary ticks.
    const gaugeData biased = with([](gaugeData &d) {
        d.startAngle = -50.0;
        d.angleLength = 250.0;
        d.bias = 0.3;
        d.divisionCount[0] = 5;
        d.tickEnabled = false;
        d.arcAngleLength[0] = 0.0;
    });
    const QList<QPointF> keyframes = area.layerKeyframes(biased);
    const QList<RingMark> marks = ringMarks(render({biased}), 0.9);
    // Five divisions of an open sweep of 250 degrees give six marks and six keyframes. Equal
    // numbers, together with a mark near each keyframe, tie the two computations to each other.
    QVERIFY2(marks.size() == keyframes.size(), qPrintable(describe(marks)));
    for (const QPointF &k : keyframes) {
        bool found = false;
        for (const RingMark &m : marks)
            found = found || angleDistance(m.angle, k.y()) < 0.4;
        QVERIFY2(found, qPrintable(QStringLiteral("%1: %2").arg(k.y()).arg(describe(marks))));
    }
}

void TestRenderArea::hostileRecords_data()
{
    QTest::addColumn<gaugeData>("record");
    // Set for the records that are also painted at 4096 pixels, where large fonts and pens cost
    // the most.
    QTest::addColumn<bool>("large");

    // Close to the largest int, so that adding or multiplying counts in int arithmetic would
    // overflow: twice this value is already past 2147483647.
    constexpr int huge = 2000000000;
    auto row = [](const char *name, const std::function<void(gaugeData &)> &change,
                  bool large = false) {
        QTest::newRow(name) << with(change) << large;
    };
    row("primary count 2e9", [](gaugeData &d) { d.divisionCount[0] = huge; });
    row("secondary count 2e9", [](gaugeData &d) { d.divisionCount[1] = huge; });
    row("tertiary count 2e9", [](gaugeData &d) {
        d.divisionCount[1] = 2;
        d.divisionCount[2] = huge;
    });
    // The product of the three counts is 8e27, beyond 64-bit integers as well. A limit on the
    // number of ticks has to be applied before such a product is formed.
    row("all counts 2e9", [](gaugeData &d) {
        d.divisionCount[0] = huge;
        d.divisionCount[1] = huge;
        d.divisionCount[2] = huge;
    });
    row("all counts INT_MAX on a full circle", [](gaugeData &d) {
        d.angleLength = 360.0;
        for (int &c : d.divisionCount)
            c = std::numeric_limits<int>::max();
    });
    row("counts INT_MIN", [](gaugeData &d) {
        for (int &c : d.divisionCount)
            c = std::numeric_limits<int>::min();
    });
    row("secondary count INT_MIN", [](gaugeData &d) {
        d.divisionCount[1] = std::numeric_limits<int>::min();
        d.divisionCount[2] = huge;
    });
    // Written out in full, this number has 301 digits before the point and would have a million
    // after it, so the precision must be bounded before the text is made.
    row("decimals 1000000", [](gaugeData &d) {
        d.tickDecimalPlaces = 1000000;
        d.tickStart = 1e300;
    });
    row("decimals INT_MAX", [](gaugeData &d) {
        d.tickDecimalPlaces = std::numeric_limits<int>::max();
    });
    row("decimals -5", [](gaugeData &d) { d.tickDecimalPlaces = -5; });
    row("decimals INT_MIN", [](gaugeData &d) {
        d.tickDecimalPlaces = std::numeric_limits<int>::min();
    });
    row("font constructed with point size 100000", [](gaugeData &d) {
        d.tickFont = QFont(QStringLiteral("Sans Serif"), 100000);
    }, true);
    row("font point size set to 100000", [](gaugeData &d) {
        d.tickFont.setPointSize(100000);
        d.tickRotate = true;
    });
    row("font constructed with point size -5", [](gaugeData &d) {
        d.tickFont = QFont(QStringLiteral("Sans Serif"), -5);
    });
    row("font point size set to -5", [](gaugeData &d) {
        // The change runs while the table is being filled, and that is when the toolkit prints its
        // warning. It is announced just before, with the exact text.
        QTest::ignoreMessage(QtWarningMsg,
                             "QFont::setPointSize: Point size <= 0 (-5), must be greater than 0");
        d.tickFont.setPointSize(-5);
    });
    row("font point size infinite", [](gaugeData &d) { d.tickFont.setPointSizeF(infinity); });
    row("font point size NaN", [](gaugeData &d) { d.tickFont.setPointSizeF(notANumber); });
    row("font point size tiny", [](gaugeData &d) { d.tickFont.setPointSizeF(1e-300); });
    row("font pixel size huge", [](gaugeData &d) {
        d.tickFont.setPixelSize(std::numeric_limits<int>::max());
    });
    row("font letter spacing huge", [](gaugeData &d) {
        d.tickFont.setLetterSpacing(QFont::AbsoluteSpacing, 1e300);
        d.tickFont.setWordSpacing(1e300);
        d.tickDecimalPlaces = 30;
    });
    row("pen widths 1e300", [](gaugeData &d) {
        for (int i = 0; i < 3; ++i)
            d.divisionWidth[i] = 1e300;
        for (int i = 0; i < 4; ++i) {
            d.arcWidth[i] = 1e300;
            d.arcAngleLength[i] = 90.0;
        }
        d.divisionCount[1] = 3;
        d.roundedTickCaps = true;
        d.roundedArcCaps = true;
    }, true);
    row("pen widths -1", [](gaugeData &d) {
        for (double &w : d.divisionWidth)
            w = -1.0;
        for (double &w : d.arcWidth)
            w = -1.0;
    });
    row("pen widths NaN", [](gaugeData &d) {
        for (double &w : d.divisionWidth)
            w = notANumber;
        for (double &w : d.arcWidth)
            w = notANumber;
    });
    row("pen widths infinite", [](gaugeData &d) {
        for (double &w : d.divisionWidth)
            w = infinity;
        for (double &w : d.arcWidth)
            w = -infinity;
    });
    for (double v : {notANumber, infinity, -infinity}) {
        // Gives the rows readable names such as nan, inf and -inf, and keeps them distinct across
        // the three passes.
        const QByteArray name = QByteArray::number(v);
        QTest::addRow("start angle %s", name.constData())
            << with([&](gaugeData &d) {
                   d.startAngle = v;
                   d.tickRotate = true;
                   d.divisionCount[1] = 2;
               })
            << false;
        QTest::addRow("angle length %s", name.constData())
            << with([&](gaugeData &d) {
                   d.angleLength = v;
                   d.divisionCount[1] = 2;
                   d.divisionCount[2] = 2;
               })
            << false;
        QTest::addRow("exponential bias %s", name.constData())
            << with([&](gaugeData &d) {
                   d.bias = v;
                   d.divisionCount[1] = 2;
               })
            << false;
        QTest::addRow("midpoint bias %s", name.constData())
            << with([&](gaugeData &d) {
                   d.bias = v;
                   d.midpointBias = true;
                   d.divisionCount[1] = 2;
               })
            << false;
        QTest::addRow("radii %s", name.constData())
            << with([&](gaugeData &d) {
                   // Inner and outer radius get opposite signs, so with infinities the two ends of
                   // a tick lie in opposite directions and their difference is not finite either.
                   for (double &r : d.divisionInnerRadius)
                       r = v;
                   for (double &r : d.divisionOuterRadius)
                       r = -v;
                   for (double &r : d.arcRadius)
                       r = v;
                   d.tickRadius = v;
                   d.divisionCount[1] = 2;
                   d.tickRotate = true;
               })
            << false;
        QTest::addRow("arc values %s", name.constData())
            << with([&](gaugeData &d) {
                   // The first arc gets the value in every field. The next three keep one field
                   // ordinary, the start, the length and the radius in turn, so that a check on
                   // one field cannot hide a missing check on another.
                   for (int i = 0; i < 4; ++i) {
                       d.arcStartAngle[i] = i == 1 ? 0.0 : v;
                       d.arcAngleLength[i] = i == 2 ? 90.0 : v;
                       d.arcRadius[i] = i == 3 ? 0.5 : v;
                       d.arcWidth[i] = v;
                   }
               })
            << false;
        QTest::addRow("tick start %s", name.constData())
            << with([&](gaugeData &d) {
                   d.tickStart = v;
                   // An infinite start with the opposite increment turns the running value into
                   // NaN from the second label on, as infinity minus infinity has no value.
                   d.tickIncrement = -v;
                   d.tickDecimalPlaces = 30;
               })
            << false;
    }
    row("radius 1e300", [](gaugeData &d) {
        for (double &r : d.divisionInnerRadius)
            r = -1e300;
        for (double &r : d.divisionOuterRadius)
            r = 1e300;
        for (double &r : d.arcRadius)
            r = 1e300;
        d.arcWidth[0] = 1e300;
        d.tickRadius = 1e300;
        d.divisionCount[1] = 2;
    });
    row("radius -1e300", [](gaugeData &d) {
        for (double &r : d.arcRadius)
            r = -1e300;
        d.tickRadius = -1e300;
        d.tickRotate = true;
    });
    row("angles 1e300", [](gaugeData &d) {
        d.startAngle = 1e300;
        d.angleLength = -1e300;
        d.tickRotate = true;
        for (int i = 0; i < 4; ++i) {
            d.arcStartAngle[i] = i % 2 ? 1e300 : -1e300;
            d.arcAngleLength[i] = i % 2 ? -1e300 : 1e300;
        }
    });
    row("angles just below overflow of the arc units", [](gaugeData &d) {
        // drawArc takes sixteenths of a degree as int. 134217727 * 16 = 2147483632 just fits,
        // while one degree more gives 2147483648, one past the largest int. The first arc's length
        // is on the near side of that limit and the others' are beyond it.
        for (int i = 0; i < 4; ++i) {
            d.arcStartAngle[i] = 134217727.0 + i;
            d.arcAngleLength[i] = -134217727.0 - i;
        }
    });
    row("tick increment 1e308 overflows the running sum", [](gaugeData &d) {
        // The first value is still finite, with more than 300 digits to print. The second,
        // 2.7e308, is beyond the range of double and becomes infinite.
        d.tickStart = 1.7e308;
        d.tickIncrement = 1e308;
        d.tickDecimalPlaces = 6;
    });
    // Combines the cases, so that a bound that holds for one field alone but relies on the others
    // being ordinary is put to the test.
    row("everything at once", [](gaugeData &d) {
        d.startAngle = notANumber;
        d.angleLength = infinity;
        d.bias = -infinity;
        for (int &c : d.divisionCount)
            c = huge;
        for (double &w : d.divisionWidth)
            w = 1e300;
        for (double &r : d.arcRadius)
            r = notANumber;
        d.tickDecimalPlaces = 1000000;
        d.tickFont.setPointSize(100000);
        d.tickStart = -infinity;
    });
}

void TestRenderArea::hostileRecords()
{
    QFETCH(gaugeData, record);
    QFETCH(bool, large);

    const RenderArea area;
    const QList<QPointF> keyframes = area.layerKeyframes(record);
    // The count is limited by maxPrimaryDivisions, plus one for the closing tick of an open sweep.
    // This is checked before painting, as it is the cheaper of the two.
    QVERIFY(keyframes.size() <= drawingBounds::maxPrimaryDivisions + 1);
    // The bounds reduce a large count but do not empty the gauge: one division or more gives at
    // least one keyframe, even when angles or values are not finite.
    if (record.divisionCount[0] < 1)
        QVERIFY(keyframes.isEmpty());
    else
        QVERIFY(!keyframes.isEmpty());

    for (int size : large ? QList<int>{512, 4096} : QList<int>{512}) {
        const QImage image = render({record}, size);
        // Whatever the record, the drawing stays on its image and the centre mark
        // or what covers it is there.
        QCOMPARE(image.size(), QSize(size, size));
        QVERIFY(qAlpha(image.pixel(size / 2, size / 2)) > 0);
    }
}

// The fuzzer's seeds and every input it found trouble with, decoded into layers as
// the fuzzer does: they paint at 64 pixels and give the keyframes of their ticks.
void TestRenderArea::fuzzedLayers_data()
{
    QTest::addColumn<QByteArray>("bytes");

    testHelpers::addFuzzCorpusRows(QStringLiteral("painter"));

    // Found by the fuzzer: turned labels in a font of NaN points took the toolkit a
    // fraction of a second each at small sizes (the default layer, but for the
    // turned labels and, after the flags, the font's size set to NaN).
    QTest::newRow("turned labels in a font of NaN points")
        << QByteArray(47, '\0') + QByteArray("\x01\x00\x03\x02\x0d\x00", 6);
}

void TestRenderArea::fuzzedLayers()
{
    // The raw bytes are the row. They are turned into layers by the same function the fuzzer
    // calls, so an input found there can be added here unchanged.
    QFETCH(QByteArray, bytes);
    RenderArea area;
    // An empty text means that no problem was found; otherwise the text names it and becomes the
    // message of the failure.
    const QString problem = fuzzChecks::painterProblem(area, bytes);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

// The faintest label colours a gauge file can give (8-bit alpha) blend over the centre
// mark as any other does. Colours of 16-bit alpha below 1/255, which only code can
// make, once cleared the mark under a label in the fuzzer's hands; no file or colour
// dialog gives them, so the fuzzer no longer makes them either.
void TestRenderArea::labelAlphaBelowEightBits_data()
{
    QTest::addColumn<QColor>("color");
    QTest::newRow("alpha 1 of 255, from a file's #01ffffff") << QColor::fromString("#01ffffff");
    QTest::newRow("alpha 1 of 255, black") << QColor::fromString("#01000000");
    QTest::newRow("transparent") << QColor(Qt::transparent);
}

void TestRenderArea::labelAlphaBelowEightBits()
{
    QFETCH(QColor, color);
    gaugeData d;
    // Radius 0 puts the labels on the centre. One division of the default open sweep makes two of
    // them, and both are drawn over the centre mark in a font large enough to cover it.
    d.tickRadius = 0.0;
    d.tickColor = color;
    d.tickFont.setPointSize(200);
    d.tickStart = 8;
    d.divisionCount[0] = 1;
    QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // Goes to gaugePainter directly, with no widget between, in the premultiplied format in which
    // the faintest colours round most strongly.
    gaugePainter::paint(painter, {d}, 64);
    painter.end();
    // A faint or fully transparent label must leave the ink of the mark beneath it in place.
    QVERIFY(qAlpha(image.pixel(32, 32)) != 0);
}

void TestRenderArea::drawingBudget_data()
{
    QTest::addColumn<QList<gaugeData>>("layers");
    QTest::addColumn<QString>("costliest");  // empty: within the budget

    // 100 * 100 * 100 steps of a full circle come to a million ticks, the most expensive record of
    // this kind that still has to be accepted.
    const gaugeData formMaximum = with([](gaugeData &d) {
        d.divisionCount[0] = 100;
        d.divisionCount[1] = 100;
        d.divisionCount[2] = 100;
        d.angleLength = 360.0;
        d.tickDecimalPlaces = 6;
    });
    QTest::newRow("the form's most ticks") << QList<gaugeData>{formMaximum} << QString();
    QTest::newRow("the heavy dial") << heavyDial() << QString();
    QTest::newRow("a thousand default layers") << QList<gaugeData>(1000, gaugeData()) << QString();
    // The ticks reach to 16 times the radius at a width of 1000 units, so the cost lies in their
    // area and not in their number. 10000 divisions of an open sweep count as 10001 ticks.
    QTest::newRow("wide ticks far beyond the picture")
        << QList<gaugeData>{with([](gaugeData &d) {
               d.divisionCount[0] = 10000;
               d.divisionWidth[0] = 1000.0;
               d.divisionInnerRadius[0] = 0.0;
               d.divisionOuterRadius[0] = 16.0;
               d.tickEnabled = false;
           })}
        << QStringLiteral("layer 1 takes most, %1 s for its 10001 ticks");
    // The costly record stands second, which checks that the refusal names the right layer and
    // counts layers from 1.
    QTest::newRow("ten thousand labels of a large font")
        << QList<gaugeData>{gaugeData(), with([](gaugeData &d) {
               d.divisionCount[0] = 10000;
               d.tickFont.setPointSize(60);
           })}
        << QStringLiteral("layer 2 takes most, %1 s for its 10001 labels");
    // All layers cost the same here, and the first of them is the one named.
    QTest::newRow("a thousand layers of the widest arcs")
        << QList<gaugeData>(1000, with([](gaugeData &d) {
               for (int a = 0; a < 4; ++a) {
                   d.arcAngleLength[a] = 360.0;
                   d.arcWidth[a] = 1000.0;
               }
               d.divisionCount[0] = 0;
           }))
        << QStringLiteral("layer 1 takes most, %1 s for its 4 arcs");
    // Cheap to draw, yet too many marks for a drawing to hold.
    QTest::newRow("two million ticks of no length")
        << QList<gaugeData>(2, with([](gaugeData &d) {
               d.divisionCount[0] = 100;
               d.divisionCount[1] = 100;
               d.divisionCount[2] = 100;
               for (int level = 0; level < 3; ++level)
                   d.divisionInnerRadius[level] = d.divisionOuterRadius[level] = 0.5;
               d.tickEnabled = false;
           }))
        << QStringLiteral("it has 2000002 ticks and labels, more than the 1500000 a drawing may "
                          "hold; layer 1 has the most, 1000001");
}

// Every gauge the form can make with its most ticks, and the busiest dials of the
// tests, lie within what a gauge may take to draw; beyond it the reason names the
// time, the layer that takes most and what in it costs.
void TestRenderArea::drawingBudget()
{
    QFETCH(QList<gaugeData>, layers);
    QFETCH(QString, costliest);
    const QString refusal = gaugePainter::tooCostly(layers);
    // No text from tooCostly() means that the drawing is accepted, so an empty expectation asks
    // for an empty answer.
    if (costliest.isEmpty()) {
        QCOMPARE(refusal, QString());
        return;
    }
    // Refusals for the number of marks contain no estimate of time and can be compared word for
    // word. The others hold %1 in place of the seconds, which the pattern below fills in.
    if (!costliest.contains(QLatin1String("%1"))) {
        QCOMPARE(refusal, costliest);
        return;
    }
    const QRegularExpression reason(
        QStringLiteral("^drawing it at 4096 pixels would take about ([0-9.]+) s, more than the 7 s "
                       "a gauge may take; ")
        + QRegularExpression::escape(costliest).replace(QStringLiteral("\\%1"), QStringLiteral("[0-9.]+"))
        + QLatin1Char('$'));
    QVERIFY2(reason.match(refusal).hasMatch(), qPrintable(refusal));
    // The estimate in the text must agree with the refusal: a time at or below the limit would
    // contradict the sentence it stands in.
    QVERIFY(reason.match(refusal).captured(1).toDouble() > 7.0);
}

void TestRenderArea::formMaximumIsNotBounded()
{
    // The form's extremes lie within the drawing bounds, so such a record draws and
    // counts unchanged.
    QVERIFY(100 <= drawingBounds::maxPrimaryDivisions);
    QVERIFY(100 * 100 * 100 <= drawingBounds::maxTicksPerLayer);
    QVERIFY(6 <= drawingBounds::maxDecimalPlaces);
    QVERIFY(1.45 <= drawingBounds::maxRadius);
    QVERIFY(100.0 <= drawingBounds::maxPenWidth);

    const gaugeData record = with([](gaugeData &d) {
        d.divisionCount[0] = 100;
        d.divisionCount[1] = 100;
        d.divisionCount[2] = 100;
        // A thousandth of a degree short of a full turn still counts as an open sweep, so the
        // closing tick remains and 101 keyframes are expected instead of 100.
        d.angleLength = -360.0 + 0.001;
        d.tickDecimalPlaces = 6;
        d.tickIncrement = 32000.0;
    });
    const RenderArea area;
    const QList<QPointF> keyframes = area.layerKeyframes(record);
    QCOMPARE(keyframes.size(), 101);
    // 100 increments of 32000 are whole numbers that double holds exactly, so the running sum can
    // be compared without a tolerance.
    QCOMPARE(keyframes.last().x(), 3200000.0);
    QVERIFY(std::abs(keyframes.last().y() - (-359.999)) < 1e-9);

    const gaugeData full = with([](gaugeData &d) {
        d.divisionCount[0] = 100;
        d.angleLength = 360.0;
    });
    QCOMPARE(area.layerKeyframes(full).size(), 100);
}

void TestRenderArea::heavyGaugeIsPaintedOffThread()
{
    const QList<gaugeData> heavy = {with([](gaugeData &d) {
        d.angleLength = 360.0;
        d.divisionCount[0] = 100;
        d.divisionCount[1] = 100;
        d.divisionColor[1] = Qt::yellow;
        d.tickEnabled = false;
    })};
    // Checks the ground of the test first: the 100 primary and 9900 secondary ticks must count as
    // too slow for one frame, and the default gauge as fast enough. Otherwise the waiting below
    // would test nothing.
    QVERIFY(!gaugePainter::paintsWithinFrame(heavy));
    const QList<gaugeData> light = {gaugeData()};
    QVERIFY(gaugePainter::paintsWithinFrame(light));

    RenderArea area;
    area.resize(512, 512);
    area.layers = light;
    // What the widget shows, without any backdrop behind it.
    auto shown = [&area] {
        // Rendering with no flags leaves out the window background and children, so the image
        // holds what the paint event draws and can be compared with render(). Each call is a new
        // paint of the widget.
        QImage image = transparentImage(512);
        area.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
        return image;
    };
    QCOMPARE(shown(), render(light));

    // Until the picture is done the preview keeps showing the last gauge it drew; then
    // the picture, pixel for pixel what a direct paint gives.
    area.layers = heavy;
    // This paint finds the heavy gauge and starts its drawing elsewhere, while it shows the light
    // picture again. An empty widget at this point would make the preview flicker.
    QCOMPARE(shown(), render(light));
    const QImage expected = render(heavy);
    // Each attempt paints the widget again until it shows something other than the light gauge.
    // The limit is generous so that a slow machine does not fail the test.
    QTRY_VERIFY_WITH_TIMEOUT(shown() != render(light), 60000);
    // Drawn premultiplied and laid over the surface, a pixel may round one apart.
    QVERIFY(largestChannelDifference(shown(), expected) <= 1);

    // Back to a light gauge: drawn directly at once.
    area.layers = light;
    // A light gauge does not wait for anything: the first paint after the change must show it, and
    // no remains of the heavy picture.
    QCOMPARE(shown(), render(light));
}

// Supplies main() with an application object for the widgets. The moc output is included after it
// because the class with Q_OBJECT is declared in this source file. Test functions may be defined
// further down, as their declarations in the class are already known.
QTEST_MAIN(TestRenderArea)
#include "tst_renderarea.moc"

void TestRenderArea::sameMarksPenByPen_data()
{
    QTest::addColumn<QList<gaugeData>>("layers");
    QTest::addColumn<int>("size");
    QTest::addColumn<qreal>("pixelRatio");
    // How many of the layers the painter is expected to draw grouped by pen rather than tick by
    // tick. Without this number the comparison of pixels would also pass if the grouping were
    // never used.
    QTest::addColumn<int>("layersPenByPen");

    const QList<gaugeData> dial = heavyDial();
    QTest::newRow("dial") << dial << 512 << 1.0 << 8;
    QTest::newRow("dial, large") << dial << 2048 << 1.0 << 8;
    // At 64 pixels the marks lie so close together that they touch, and no layer may be grouped.
    // The same dial qualifies in full at 512.
    QTest::newRow("dial, small") << dial << 64 << 1.0 << 0;
    QTest::newRow("dial, twice the pixel ratio") << dial << 300 << 2.0 << 8;
    QTest::newRow("default gauge") << QList<gaugeData>{gaugeData()} << 512 << 1.0 << 1;
    // The labels are moved out among the ticks, where the order of labels and ticks shows in the
    // pixels and has to be kept.
    QTest::newRow("labels among the ticks") << QList<gaugeData>{with([](gaugeData &d) {
        d = heavyDialLayer(1);
        d.tickRadius = 0.92;
    })} << 512 << 1.0 << 0;
    // 100 * 10 * 5 = 5000 steps over 300 degrees are 0.06 degrees apart, about a quarter of a unit
    // at the rim, so neighbouring ticks cover one another.
    QTest::newRow("levels that touch") << QList<gaugeData>{with([](gaugeData &d) {
        d.angleLength = 300.0;
        d.divisionCount[0] = 100;
        d.divisionCount[1] = 10;
        d.divisionCount[2] = 5;
        d.divisionWidth[0] = 2.0;
    })} << 512 << 1.0 << 0;
    // Twelve primaries on the given sweep, with longer and wider secondary ticks and no labels, so
    // that a row can differ in the sweep alone.
    auto aroundTheCircle = [](double sweep) {
        return with([sweep](gaugeData &d) {
            d = heavyDialLayer(0);
            d.angleLength = sweep;
            d.divisionCount[0] = 12;
            d.divisionInnerRadius[1] = 0.85;
            d.divisionWidth[1] = 4.0;
            d.tickEnabled = false;
        });
    };
    // Four labels cover the number format with a suffix, a text of its own, no label and another
    // text, so grouping is compared for a value scale in each of these cases.
    QTest::newRow("logarithmic dial with its own labels") << QList<gaugeData>{with([](gaugeData &d) {
        d = heavyDialLayer(0);
        d.angleLength = 270.0;
        d.startAngle = -135.0;
        d.divisionCount[0] = 3;
        d.divisionCount[1] = 9;
        d.divisionCount[2] = 2;
        d.tickRadius = 0.65;
        d.scale = valueScale();
        d.scale->mapping = valueScale::Mapping::Logarithmic;
        d.scale->from = 1.0;
        d.scale->to = 1000.0;
        d.scale->labels = {std::nullopt, QStringLiteral("ten"), QString(""), QStringLiteral("1k")};
        d.scale->suffix = QStringLiteral(" Hz");
    })} << 512 << 1.0 << 1;
    QTest::newRow("full circle") << QList<gaugeData>{aroundTheCircle(360.0)} << 512 << 1.0 << 1;
    // The last primary stands at 370 * 11 / 12 = 339.2 degrees, and its subdivisions run on to
    // 370. They pass the first tick and fall among those drawn at the start, so the order there
    // matters.
    QTest::newRow("past a full turn, ticks meet at the seam")
        << QList<gaugeData>{aroundTheCircle(-370.0)} << 512 << 1.0 << 0;
    // Between full pixel widths and none, a thin line is drawn as a hairline or as an
    // outline depending on the transform's last bits, which turned labels change.
    for (int size : {64, 512}) {
        QTest::addRow("turned labels over dense lines a pixel wide at %d", size)
            << QList<gaugeData>{with([size](gaugeData &d) {
                   d.angleLength = 360.0;
                   d.divisionCount[0] = 40;
                   d.divisionCount[1] = 10;
                   d.divisionCount[2] = 6;
                   d.divisionWidth[0] = 3.0;
                   for (int level = 1; level < 3; ++level) {
                       // 512 / size units are one device pixel after scaling: 8 units at 64 pixels
                       // and 1 unit at 512.
                       d.divisionWidth[level] = 512.0 / size;
                       d.divisionColor[level] = QColor(0xaa, 0xff, 0x00, 0x80);
                   }
                   d.divisionInnerRadius[1] = 0.4;
                   d.divisionOuterRadius[1] = 0.56;
                   // Here the inner radius is the larger of the two, so the tertiary ticks are
                   // drawn from the inside out and cross the ring of the secondary ones.
                   d.divisionInnerRadius[2] = 0.78;
                   d.divisionOuterRadius[2] = 0.39;
                   d.roundedTickCaps = true;
                   d.tickStart = 402.977;
                   d.tickIncrement = -25.9044;
                   d.tickDecimalPlaces = 2;
                   d.tickRotate = true;
                   d.tickFont = QFont(QStringLiteral("DejaVu Serif"), 11);
               })}
            << size << 1.0 << 0;
    }
    // Turning for a label and back leaves a trace in the transform's last bits, which
    // moves the antialiasing of hairlines drawn after it: ticks held back past turned
    // labels must meet the transform they would have met.
    QTest::newRow("turned labels inside hairlines") << QList<gaugeData>{with([](gaugeData &d) {
        d.startAngle = -41.8319;
        d.angleLength = 299.208;
        d.divisionCount[0] = 60;
        d.divisionCount[1] = 1;
        d.divisionInnerRadius[0] = 0.513927;
        d.divisionOuterRadius[0] = 0.612286;
        d.divisionWidth[0] = 0.5;
        d.divisionColor[0] = QColor(0x00, 0x62, 0xff, 0x80);
        d.roundedTickCaps = true;
        d.tickRadius = 0.350238;
        d.tickRotate = true;
        d.tickFont = QFont(QStringLiteral("DejaVu Sans Mono"), 7);
    })} << 300 << 1.0 << 1;
    // Labels grow towards the primary ticks: from some size on, their pixels may meet.
    for (const auto &[points, penByPen] : {std::pair{22, 1}, {24, 0}, {36, 0}}) {
        // The expected number changes from 1 to 0 between 22 and 24 points, which pins down where
        // the painter stops grouping this layer as its labels grow.
        QTest::addRow("labels of %d points near the primary ticks", points)
            << QList<gaugeData>{with([points = points](gaugeData &d) {
                   d = heavyDialLayer(0);
                   d.tickFont = QFont(QStringLiteral("Sans Serif"), points);
                   d.tickColor = Qt::yellow;
               })}
            << 512 << 1.0 << penByPen;
    }
    // Round-capped ticks two device pixels wide overlap; a batch would merge them.
    QTest::newRow("overlapping round caps at twice the pixel ratio") << QList<gaugeData>{with([](gaugeData &d) {
        d.angleLength = 360.0;
        d.divisionCount[0] = 90;
        d.divisionCount[1] = 4;
        d.divisionWidth[0] = 1.0;
        d.divisionWidth[1] = 1.0;
        // The colour is partly transparent, so an overlap drawn twice comes out denser than one
        // drawn as a single shape. Opaque ticks would hide the difference.
        d.divisionColor[0] = QColor(255, 255, 255, 160);
        d.divisionColor[1] = QColor(255, 255, 255, 160);
        d.roundedTickCaps = true;
        d.tickEnabled = false;
    })} << 512 << 2.0 << 0;
}

void TestRenderArea::sameMarksPenByPen()
{
    QFETCH(QList<gaugeData>, layers);
    QFETCH(int, size);
    QFETCH(qreal, pixelRatio);
    QFETCH(int, layersPenByPen);

    QImage image(int(size * pixelRatio), int(size * pixelRatio), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(pixelRatio);
    image.fill(Qt::transparent);
    int penByPen = 0;
    {
        // The probe gets the scale that the painting will use, since the decision depends on how
        // large the marks come out in device pixels. It has its own scope because an image takes
        // one painter at a time.
        QPainter probe(&image);
        probe.scale(size / 512.0, size / 512.0);
        for (const gaugeData &layer : std::as_const(layers))
            penByPen += gaugePainter::drawsPenByPen(probe, layer);
    }
    // The decision is checked before the pixels, so a failure tells whether the choice changed or
    // the drawing did.
    QCOMPARE(penByPen, layersPenByPen);

    QPainter painter(&image);
    gaugePainter::paint(painter, layers, size);
    painter.end();
    const QImage expected = drawnTickByTick(layers, size, pixelRatio);
    int differing = 0;
    for (int y = 0; y < image.height(); ++y) {
        // Both images have the same size and premultiplied format, so whole pixels can be compared
        // as numbers, alpha included. The const access avoids copying the image data.
        const QRgb *a = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        const QRgb *b = reinterpret_cast<const QRgb *>(expected.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            differing += a[x] != b[x];
    }
    // There is no tolerance: grouping is a matter of speed and must not change a single pixel.
    QCOMPARE(differing, 0);
}

void TestRenderArea::drawingThatRecordsKeepsTheOrder()
{
    const gaugeData layer = heavyDialLayer(0);
    QImage image(512, 512, QImage::Format_ARGB32_Premultiplied);
    QPainter onImage(&image);
    // Establishes that this layer is grouped on an image at this scale, so the opposite answer
    // below is due to the device and not to the layer.
    QVERIFY(gaugePainter::drawsPenByPen(onImage, layer));
    onImage.end();

    // The buffer, the generator and the painter are declared in the order they depend on each
    // other and are destroyed in reverse, so the painter finishes while its device still exists.
    QBuffer svg;
    QSvgGenerator generator;
    generator.setOutputDevice(&svg);
    generator.setSize(QSize(512, 512));
    QPainter onSvg(&generator);
    // A device that records drawing commands keeps them as separate objects in the order given, so
    // the answer must be no even though the pixels would come out the same.
    QVERIFY(!gaugePainter::drawsPenByPen(onSvg, layer));
}
