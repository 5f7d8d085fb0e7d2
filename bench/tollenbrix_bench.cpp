// Speed figures of the preview and the PNG export, each beside the floor it is
// judged against. Run through scripts/bench, which builds it and provides the
// reference rasterisers.

#include "fontconfigwarmup.h"
#include "gaugedata.h"
#include "gaugeexport.h"
#include "gaugepainter.h"
#include "heavydial.h"
#include "labeloverlaps.h"
#include "offthreadgaugepainter.h"
#include "renderarea.h"
#include "startup.h"
#include "translations.h"
#include "window.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QKeyEvent>
#include <QPainter>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSaveFile>
#include <QSpinBox>
#include <QSvgGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <fcntl.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cmath>
#include <ctime>
#include <cstdio>
#include <functional>
#include <malloc.h>
#include <memory>
#include <vector>

namespace {

// ---- Gauges ----------------------------------------------------------------------

QList<gaugeData> stressGauge()
{
    // Four equal layers, of which only the first is labelled. The 300 degree sweep leaves the
    // circle open, so a layer has 101 primary ticks, 100 x 9 second-level ones and 100 x 10 x 4
    // third-level ones: 5001 in a layer, 20004 in the gauge.
    QList<gaugeData> layers;
    for (int l = 0; l < 4; ++l) {
        gaugeData d;
        d.angleLength = 300.0;
        d.divisionCount[0] = 100;
        d.divisionCount[1] = 10;
        d.divisionCount[2] = 5;
        d.divisionWidth[0] = 2.0;
        d.tickEnabled = l == 0;
        layers.append(d);
    }
    return layers;
}

// The layer with 100 divisions on each level, about a million ticks. stepSpinBox() enters the same
// counts and widths through the window's spin boxes, so the window figure and the picture figure
// carry the same load.
gaugeData maximumLayer()
{
    gaugeData d;
    for (int level = 0; level < 3; ++level) {
        d.divisionCount[level] = 100;
        d.divisionWidth[level] = 1.0;
    }
    return d;
}

// One full-circle layer with exactly `ticks` ticks over its three levels.
QList<gaugeData> tickGauge(int ticks)
{
    // Each level takes up to 100 of what is left, and the rest is divided by it for the next
    // level. For 10000 that gives 100, 100 and 1: 100 primary ticks, 100 x 99 second-level ones
    // and none of the third, 10000 in all. The count has to be at least 1, or the division is by
    // zero, and has to split without remainder into such factors for the total to be exact.
    gaugeData d;
    // A full circle has no separate end tick, which would make the total one too many.
    d.angleLength = 360.0;
    int rest = ticks;
    for (int level = 0; level < 3; ++level) {
        d.divisionCount[level] = std::min(rest, 100);
        rest /= d.divisionCount[level];
    }
    return {d};
}

// ---- The floor: the same lines, arcs and labels from a bare painter loop ------------

struct FloorLabel
{
    // In the 512 unit square that the whole scene is laid out in, whatever size is painted later.
    QPointF centre;
    // Degrees clockwise for QPainter::rotate(): 90 minus the tick's angle, so a label at the top
    // of the dial gets 0 and stands upright.
    double rotation;
    QString text;
};

// One layer reduced to what QPainter's calls take. Lines are grouped by level so that paintFloor()
// sets a pen once for a level and not once for a line.
struct FloorLayer
{
    // The pen, then the circle's bounding square, then start and span in sixteenths of a degree,
    // the unit drawArc() expects.
    std::vector<std::pair<QPen, std::pair<QRectF, std::pair<int, int>>>> arcs;
    QPen levelPens[3];
    std::vector<QLineF> levelLines[3];
    QPen labelPen;
    QFont labelFont;
    bool rotated = false;
    std::vector<FloorLabel> labels;
};

// Turns a polar position into a point of the 512 unit square. The angle is in degrees,
// counterclockwise from three o'clock, and the radius is a fraction of 250 units. The sine is
// subtracted because y grows downwards: 90 degrees at radius 1 gives (256, 6), the top of the
// dial.
QPointF pointAt(double a, double r)
{
    const double phi = a * 3.141592653589793 / 180.0;
    return QPointF(256.0 + std::cos(phi) * 250.0 * r, 256.0 - std::sin(phi) * 250.0 * r);
}

// Everything the floor draws is worked out before the clock starts, so the floor is
// the painter's own work and nothing else.
std::vector<FloorLayer> floorScene(const QList<gaugeData> &layers)
{
    std::vector<FloorLayer> scene;
    for (const gaugeData &d : layers) {
        FloorLayer f;
        // Caps are chosen once for a layer: the ticks and the label pen share this one, while the
        // arcs have a setting of their own below.
        const Qt::PenCapStyle tickCap = d.roundedTickCaps ? Qt::RoundCap : Qt::FlatCap;
        for (int i = 0; i < 4; ++i) {
            // An arc of length zero is left out altogether, so that round caps cannot leave a dot
            // where there is no arc.
            if (d.arcAngleLength[i] == 0.0)
                continue;
            const double r = d.arcRadius[i];
            // Gauge angles run clockwise from twelve o'clock, drawArc() counts counterclockwise
            // from three, hence 90 minus the start and the negated length. A start of 0 and a
            // length of 90 become 1440 and -1440: the quarter from twelve to three o'clock.
            f.arcs.push_back({QPen(QBrush(d.arcColor[i]), d.arcWidth[i], Qt::SolidLine,
                                   d.roundedArcCaps ? Qt::RoundCap : Qt::FlatCap, Qt::RoundJoin),
                              {QRectF(256 - 250 * r, 256 - 250 * r, 500 * r, 500 * r),
                               {int(std::lround((90 - d.arcStartAngle[i]) * 16)),
                                int(std::lround(-d.arcAngleLength[i] * 16))}}});
        }
        for (int level = 0; level < 3; ++level)
            f.levelPens[level] = QPen(QBrush(d.divisionColor[level]), d.divisionWidth[level],
                                      Qt::SolidLine, tickCap, Qt::RoundJoin);
        // Text takes only its colour from the pen, so the width of 0 has no effect on the labels.
        f.labelPen = QPen(QBrush(d.tickColor), 0, Qt::SolidLine, tickCap, Qt::RoundJoin);
        f.labelFont = d.tickFont;
        f.rotated = d.tickRotate;
        const int c0 = d.divisionCount[0], c1 = d.divisionCount[1], c2 = d.divisionCount[2];
        // Takes a position along the scale, 0 at its start and 1 at its end, to an angle for
        // pointAt(). The position goes through the bias first, so a biased layer has its floor
        // ticks spread by the same function the program offers in RenderArea.
        auto angle = [&d](double t) {
            return (90.0 - d.startAngle)
                   - RenderArea::applyBias(t, d.bias, d.midpointBias) * d.angleLength;
        };
        // Both ends share one angle and differ in radius alone, which makes the line point at the
        // dial's centre.
        auto tick = [&](int level, double a) {
            f.levelLines[level].emplace_back(pointAt(a, d.divisionOuterRadius[level]),
                                             pointAt(a, d.divisionInnerRadius[level]));
        };
        // An open scale needs a tick at each end, a closed one does not, since its last tick would
        // fall on its first. Ten divisions give 11 ticks over 300 degrees and 10 over 360. The
        // absolute value lets a scale that runs backwards follow the same rule.
        const int count = std::abs(d.angleLength) < 360.0 ? c0 + 1 : c0;
        double value = d.tickStart;
        // The test of c0 keeps a layer without primary divisions from dividing by zero below; it
        // then gets no ticks on any level and no labels.
        for (int i = 0; i < count && c0 > 0; ++i) {
            const double a = angle(double(i) / c0);
            tick(0, a);
            // Skipping the first label leaves its tick in place, and the value still advances, so
            // the second label reads tickStart plus one increment either way.
            if (d.tickEnabled && !(i == 0 && d.tickSkipFirst))
                f.labels.push_back({pointAt(a, d.tickRadius), 90.0 - a,
                                    QString::number(value, 'f', d.tickDecimalPlaces)});
            // The end tick of an open scale, where i equals c0, starts no further interval, so
            // nothing is drawn past the end. A second-level count of 1 or less also leaves out the
            // third level. The loop starts at j = 0 because the stretch between a primary tick and
            // the first second-level one has third-level ticks too.
            for (int j = 0; c1 > 1 && i < c0 && j < c1; ++j) {
                // At j = 0 the place is already taken by the primary tick.
                if (j > 0)
                    tick(1, angle((double(j) / c1 + i) / c0));
                // The position is built from the inside out. With counts of 100, 10 and 5, the
                // tick i = 2, j = 3, k = 1 lies at ((0.2 + 3) / 10 + 2) / 100 = 0.0232 of the
                // scale. Starting at k = 1 avoids drawing over the tick that opens the interval.
                for (int k = 1; k < c2; ++k)
                    tick(2, angle(((double(k) / c2 + j) / c1 + i) / c0));
            }
            value += d.tickIncrement;
        }
        scene.push_back(std::move(f));
    }
    return scene;
}

// Draws the centre disc once, then each layer in list order: arcs, ticks by level, labels on top.
// It changes the painter's transform, pen, brush and font without restoring them, so it is meant
// for a painter made for this one call, as its callers do.
void paintFloor(QPainter &painter, int size, const std::vector<FloorLayer> &scene)
{
    painter.setRenderHint(QPainter::Antialiasing, true);
    // The scene stays in 512 units and the transform alone sets the size: at 4096 pixels the
    // factor is 8, and pen widths and fonts grow with it.
    painter.scale(size / 512.0, size / 512.0);
    painter.setPen(QPen(QBrush(Qt::white), 0, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRectF(253.0, 253.0, 6.0, 6.0));
    painter.setBrush(Qt::NoBrush);
    for (const FloorLayer &f : scene) {
        for (const auto &arc : f.arcs) {
            painter.setPen(arc.first);
            painter.drawArc(arc.second.first, arc.second.second.first, arc.second.second.second);
        }
        for (int level = 0; level < 3; ++level) {
            // Set once for all lines of the level, which can be close to a million at the maximum.
            painter.setPen(f.levelPens[level]);
            for (const QLineF &line : f.levelLines[level])
                painter.drawLine(line);
        }
        painter.setPen(f.labelPen);
        painter.setFont(f.labelFont);
        for (const FloorLabel &label : f.labels) {
            if (!f.rotated) {
                // The box is 100 units square around the label's centre, and centred alignment
                // puts the middle of the text there without measuring it.
                painter.drawText(QRectF(label.centre.x() - 50, label.centre.y() - 50, 100, 100),
                                 Qt::AlignCenter, label.text);
                continue;
            }
            // The saved transform holds the scale to the target size as well, so putting it back
            // undoes only this label's move and turn. Without that, each label would be placed
            // relative to the one before.
            const QTransform saved = painter.transform();
            painter.translate(label.centre);
            painter.rotate(label.rotation);
            painter.drawText(QRectF(-50, -50, 100, 100), Qt::AlignCenter, label.text);
            painter.setTransform(saved);
        }
    }
}

// ---- Timing ----------------------------------------------------------------------

struct Timing
{
    // Both in milliseconds. A negative minimum marks a tool that could not be run, which line()
    // prints as missing.
    double min = 0.0;
    double median = 0.0;
};

// Wall time of each round on its own, measured around the call alone. At least one round is
// needed, since the first and middle elements are read unchecked; main() holds the count at 1 or
// more. With an even count the median is the upper of the two middle values, so index 2 of four.
Timing timeRounds(int rounds, const std::function<void()> &work)
{
    std::vector<double> ms;
    for (int r = 0; r < rounds; ++r) {
        QElapsedTimer clock;
        clock.start();
        work();
        ms.push_back(clock.nsecsElapsed() / 1.0e6);
    }
    std::sort(ms.begin(), ms.end());
    return {ms.front(), ms[ms.size() / 2]};
}

// Takes its own copy to sort, so the caller's list keeps the order of the rounds. An empty list
// gives zeros, not the negative mark of a missing tool.
Timing fromList(std::vector<double> ms)
{
    if (ms.empty())
        return {};
    std::sort(ms.begin(), ms.end());
    return {ms.front(), ms[ms.size() / 2]};
}

// The preview is drawn over its black backdrop into a premultiplied surface, as the
// window's backing store is.
QImage previewSurface(int size)
{
    // The surface starts opaque and is not cleared between paints; repeated rounds draw over the
    // picture of the round before.
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    return image;
}

// CPU time of the calling thread: time the machine gives to other programs, or to
// other guests of a virtual machine, is not counted.
double threadMilliseconds()
{
    // Work that a paint hands to other threads is not seen by this clock either. It suits painting
    // on the calling thread; where the work is spread, as in timePicture(), wall time is used.
    timespec now;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1.0e3 + now.tv_nsec / 1.0e6;
}

// The preview beside its floor, painted in turns (ours, floor, floor, ours, ...) so that
// both meet the same state of the machine; the ratio is the median of the rounds' ratios.
struct Paired
{
    // In timePreviewAgainst() these two hold the first and second gauge, not a painter and its
    // floor.
    Timing ours;
    Timing floor;
    // Taken round by round, so it can differ from the quotient of the two medians above. A
    // disturbance that slows both halves of a round cancels out here.
    double ratio = 0.0;
};

Paired timePreviewAgainstFloor(int rounds, const QList<gaugeData> &layers, int size = 512)
{
    // One RenderArea with unchanged layers serves all rounds, so what is timed is a repaint and
    // not the first paint of a gauge.
    RenderArea area;
    area.layers = layers;
    // Prepared outside the timed calls; only the drawing of the scene is set against the preview.
    const std::vector<FloorLayer> scene = floorScene(layers);
    QImage image = previewSurface(size);
    // The painter is made and destroyed inside the call, so opening it on the image and finishing
    // it are part of the time. The floor does the same, which keeps the two comparable.
    auto paintOurs = [&] {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, true);
        area.paint(painter, size);
    };
    auto paintBare = [&] {
        QPainter painter(&image);
        paintFloor(painter, size, scene);
    };
    auto timed = [](const std::function<void()> &work) {
        const double start = threadMilliseconds();
        work();
        return threadMilliseconds() - start;
    };
    paintOurs();  // fonts, glyphs and the painter's buffers are warm for both
    paintBare();
    std::vector<double> ours, floor, ratios;
    for (int r = 0; r < rounds; ++r) {
        double o, f;
        // Even rounds start with ours, odd ones with the floor, so that neither keeps the
        // advantage of running second on caches the other has filled.
        if (r % 2 == 0) {
            o = timed(paintOurs);
            f = timed(paintBare);
        } else {
            f = timed(paintBare);
            o = timed(paintOurs);
        }
        ours.push_back(o);
        floor.push_back(f);
        ratios.push_back(o / f);
    }
    std::sort(ratios.begin(), ratios.end());
    return {fromList(ours), fromList(floor), ratios[ratios.size() / 2]};
}

// Two gauges painted into the preview in turns: a's paint time over b's, the median
// of the rounds' ratios.
Paired timePreviewAgainst(int rounds, const QList<gaugeData> &a, const QList<gaugeData> &b)
{
    QImage image = previewSurface(512);
    // Paints through gaugePainter directly, without a RenderArea, since both sides are the
    // program's own painting and only their layers differ.
    auto paintInto = [&image](const QList<gaugeData> &layers) {
        const double start = threadMilliseconds();
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, true);
        gaugePainter::paint(painter, layers, 512);
        // Ended by hand so that the painter's finishing work falls before the second reading of
        // the clock.
        painter.end();
        return threadMilliseconds() - start;
    };
    // One untimed paint of each, so that fonts and glyphs loaded on first use are not charged to
    // the first round.
    paintInto(a);
    paintInto(b);
    std::vector<double> first, second, ratios;
    for (int r = 0; r < rounds; ++r) {
        double x, y;
        if (r % 2 == 0) {
            x = paintInto(a);
            y = paintInto(b);
        } else {
            y = paintInto(b);
            x = paintInto(a);
        }
        first.push_back(x);
        second.push_back(y);
        ratios.push_back(x / y);
    }
    std::sort(ratios.begin(), ratios.end());
    return {fromList(first), fromList(second), ratios[ratios.size() / 2]};
}

// The same layers with their ticks placed by a value scale of the given mapping over
// as many intervals as their primary count.
QList<gaugeData> onValueScales(QList<gaugeData> layers, valueScale::Mapping mapping)
{
    // The list came in by value, so the caller's layers keep their spacing by counts and can be
    // painted as the other side of the comparison.
    for (gaugeData &d : layers) {
        // The scale has to be given a value before its members can be set through it.
        d.scale = valueScale();
        d.scale->mapping = mapping;
        // The other mappings start at 1 because a logarithmic scale cannot start at 0. With 100
        // primary divisions they run from 1 to 101, a hundred steps of one; the decibel scale runs
        // from -20 to 3 whatever the count.
        d.scale->from = mapping == valueScale::Mapping::Decibel ? -20.0 : 1.0;
        d.scale->to = mapping == valueScale::Mapping::Decibel ? 3.0 : 1.0 + d.divisionCount[0];
    }
    return layers;
}

// ---- Exports ---------------------------------------------------------------------

// What the Save PNG button runs, from painting to a written file.
bool exportPng(const QList<gaugeData> &layers, int size, const QString &path)
{
    // An empty array means that no picture was made; nothing is then written and the result is
    // false, as it is when the writing fails.
    const QByteArray png = gaugeExport::png(layers, size);
    return !png.isEmpty() && gaugeExport::writeFile(path, png);
}

// The SVG counterpart of exportPng(), used to give the reference rasterisers the same gauge. Its
// false result again covers both an empty document and a failed write.
bool exportSvg(const QList<gaugeData> &layers, int size, const QString &path)
{
    const QByteArray svg = gaugeExport::svg(layers, size);
    return !svg.isEmpty() && gaugeExport::writeFile(path, svg);
}

// The PDF is sized by its side in millimetres and not in pixels, and the caller chooses whether
// labels go in as text or as outlines.
bool exportPdf(const QList<gaugeData> &layers, double sideMillimetres, gaugePainter::Labels labels,
               const QString &path)
{
    const QByteArray pdf = gaugeExport::pdf(layers, sideMillimetres, labels);
    return !pdf.isEmpty() && gaugeExport::writeFile(path, pdf);
}

// A figure of /proc/self/status in KiB: VmHWM, the peak resident memory since the
// last reset, or VmRSS, what is resident now.
long memoryKiB(const char *field)
{
    // The field is passed with its colon. From a row such as "VmRSS:   12345 kB" the name is cut
    // off, the blanks are trimmed and the first word gives 12345. The result is -1 when the file
    // cannot be opened or has no such row.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &row : status.readAll().split('\n')) {
        if (row.startsWith(field))
            return row.mid(qsizetype(qstrlen(field))).trimmed().split(' ').first().toLong();
    }
    return -1;
}

// Gives freed memory back and sets the peak to what the process holds now, so that
// the next peak, less what is resident now, is the next work's own.
long resetPeakMemory()
{
    // Comes before the reset because the new peak starts from what is resident at that moment.
    // Freed but unreturned heap would raise the starting figure, and the next work could reuse it
    // without showing up as growth.
    malloc_trim(0);
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    // Writing 5 to this file is the kernel's way to reset the peak resident size. If it cannot be
    // opened, the peak remains that of the process's whole life.
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
    return memoryKiB("VmRSS:");
}

// Runs a reference rasteriser `rounds` times; a negative result means it is missing.
Timing timeRsvgConvert(int rounds, const QString &svg, int size, const QString &png)
{
    // Each round is a whole process: its start, reading the SVG, drawing and writing the PNG all
    // count. One failed round gives up the figure, including rounds already timed.
    std::vector<double> ms;
    for (int r = 0; r < rounds; ++r) {
        QElapsedTimer clock;
        clock.start();
        const int status = QProcess::execute(QStringLiteral("rsvg-convert"),
                                             {QStringLiteral("-w"), QString::number(size),
                                              QStringLiteral("-h"), QString::number(size),
                                              QStringLiteral("-o"), png, svg});
        if (status != 0)
            return {-1.0, -1.0};
        ms.push_back(clock.nsecsElapsed() / 1.0e6);
    }
    return fromList(ms);
}

// resvg times itself inside node, so that node's start-up is not counted.
Timing timeResvg(int rounds, const QString &script, const QString &moduleDir,
                 const QString &svg, const QString &png)
{
    // Without the folder of the module there is nothing to load, so node is not started at all.
    if (moduleDir.isEmpty())
        return {-1.0, -1.0};
    QProcess node;
    node.start(QStringLiteral("node"),
               {script, moduleDir, svg, png, QString::number(rounds)});
    // The rounds run inside one node process, which gets ten minutes for all of them. Its standard
    // error is passed on so that a missing module or a broken script can be told apart.
    if (!node.waitForFinished(600000) || node.exitCode() != 0) {
        std::fprintf(stderr, "resvg failed: %s\n", node.readAllStandardError().constData());
        return {-1.0, -1.0};
    }
    std::vector<double> ms;
    for (const QByteArray &line : node.readAllStandardOutput().split('\n'))
        if (!line.trimmed().isEmpty())
            ms.push_back(line.trimmed().toDouble());
    return fromList(ms);
}

// ---- The window's event loop while a spin box steps ---------------------------------

// Longest gap between two turns of the event loop while the spin box steps `steps`
// times, one step every `interval` ms (as a held arrow key repeats), and the time
// after the last step until the preview has caught up.
struct Responsiveness
{
    // Starts at zero and is filled from the largest gap seen between two firings of the loop timer
    // in stepSpinBox().
    double longestBlockMs = 0.0;
    double settleMs = 0.0;
};

// Looks the control up by its object name in the form. findChild() gives null for a name or type
// that does not match, and the callers use the result directly, so a renamed control has to be
// renamed here too.
QSpinBox *spinBox(Window &window, const char *name)
{
    return window.findChild<QSpinBox *>(QLatin1String(name));
}

QDoubleSpinBox *doubleSpinBox(Window &window, const char *name)
{
    return window.findChild<QDoubleSpinBox *>(QLatin1String(name));
}

// Keeps the event loop turning for at least the given time, so timers, paints and results from
// other threads are still delivered. The sleep of 1 ms keeps the wait from occupying a core that
// the window's work could use.
void waitIdle(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
}

Responsiveness stepSpinBox(int steps, int interval)
{
    Window window;
    window.show();
    // Brings the window to the load of maximumLayer() through its own controls, so the edits take
    // the path a user's would.
    for (int level = 1; level <= 3; ++level) {
        const QByteArray count = "gaugeDivisions" + QByteArray::number(level) + "SpinBox";
        const QByteArray width = "gaugeDivisions" + QByteArray::number(level) + "WidthSpinBox";
        spinBox(window, count.constData())->setValue(100);
        doubleSpinBox(window, width.constData())->setValue(1.0);
    }
    // The edits above start work of their own. Three seconds let it drain before the clock starts,
    // so that it is not counted against the steps.
    waitIdle(3000);

    QDoubleSpinBox *angle = doubleSpinBox(window, "gaugeStartAngleSpinBox");
    QElapsedTimer clock;
    clock.start();
    qint64 last = clock.nsecsElapsed();
    qint64 longest = 0;
    // A timer with interval 0 fires whenever the loop comes round with nothing more urgent to do.
    // The distance between two firings is therefore how long the loop was held up, whatever held
    // it.
    QTimer loopTurn;
    loopTurn.setInterval(0);
    QObject::connect(&loopTurn, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
    });
    int stepped = 0;
    QTimer repeat;
    repeat.setInterval(interval);
    QObject::connect(&repeat, &QTimer::timeout, [&] {
        // The first press is a fresh one and the later ones carry the auto-repeat flag, as a held
        // key sends them.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier, QString(), stepped > 0);
        // sendEvent() runs the handler at once, inside this timer's turn, so the work a step does
        // directly counts in the gap around it.
        QCoreApplication::sendEvent(angle, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Up, Qt::NoModifier, QString(), stepped > 0);
        QCoreApplication::sendEvent(angle, &release);
        // The count also ends the loop below, so the timer stops in the same turn as the last
        // step.
        if (++stepped == steps)
            repeat.stop();
    });
    loopTurn.start();
    // Read again right before the stepping begins, so that the first gap does not include setting
    // up the timers.
    last = clock.nsecsElapsed();
    repeat.start();
    // Each call returns once the pending events are handled, and the loop goes straight into the
    // next, so the loop timer keeps firing between steps.
    while (stepped < steps)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    const qint64 lastStep = clock.nsecsElapsed();
    // Caught up once a full second of loop turns passes without a paint.
    waitIdle(1500);
    // The timer ran on through the wait above, so a block caused by the work of the last steps is
    // counted as well.
    loopTurn.stop();
    Q_UNUSED(lastStep);
    Responsiveness result;
    result.longestBlockMs = longest / 1.0e6;
    return result;
}

// ---- Whole processes on a set of cores ----------------------------------------------

struct ProcessRun
{
    // Stays negative when a run fails; callers test this field before they print the others.
    double wallMs = -1.0;
    double cpuMs = 0.0;
    double peakMb = 0.0;  // the most resident memory the process held
};

// Runs program with arguments under `taskset -c cpus` (all cores when cpus is empty),
// rounds times; the medians of wall time, CPU time and peak memory.
ProcessRun runProcess(int rounds, const QString &cpus, const QString &program,
                      const QStringList &arguments)
{
    // The three lists are filled together and sorted apart, so the medians returned may come from
    // different runs.
    std::vector<double> wall, cpu, peak;
    for (int r = 0; r < rounds; ++r) {
        // The words own the bytes that argv points into and have to outlive it. All of it is built
        // before fork(), so the child does not need to allocate memory, which could hang on a lock
        // held by a thread that does not exist in the child.
        QList<QByteArray> words;
        if (!cpus.isEmpty())
            words << "taskset" << "-c" << cpus.toLocal8Bit();
        words << program.toLocal8Bit();
        for (const QString &a : arguments)
            words << a.toLocal8Bit();
        std::vector<char *> argv;
        for (QByteArray &w : words)
            argv.push_back(w.data());
        // execvp() finds the end of the arguments by this null pointer.
        argv.push_back(nullptr);
        QElapsedTimer clock;
        clock.start();
        const pid_t pid = fork();
        // The child sends its standard error to /dev/null, so warnings of the program do not mix
        // with the report. If the program cannot be started it leaves with 127, through _exit() so
        // that output buffers copied from the parent are not written a second time.
        if (pid == 0) {
            const int devnull = open("/dev/null", O_WRONLY);
            dup2(devnull, 2);
            execvp(argv[0], argv.data());
            _exit(127);
        }
        int status = 0;
        // wait4() fills in the usage of this one child. taskset replaces itself with the program
        // it starts, so the process waited for is the program itself.
        rusage usage{};
        // A run that fails to start, ends by a signal or returns a nonzero code discards the
        // earlier runs as well, leaving the default result with its negative wall time.
        if (pid < 0 || wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status)
            || WEXITSTATUS(status) != 0)
            return {};
        wall.push_back(clock.nsecsElapsed() / 1.0e6);
        // User and system time together, summed over the program's threads, so on several cores
        // this can exceed the wall time.
        cpu.push_back(usage.ru_utime.tv_sec * 1.0e3 + usage.ru_utime.tv_usec / 1.0e3
                      + usage.ru_stime.tv_sec * 1.0e3 + usage.ru_stime.tv_usec / 1.0e3);
        // Linux gives this figure in KiB: 163840 becomes 160.
        peak.push_back(usage.ru_maxrss / 1024.0);
    }
    std::sort(wall.begin(), wall.end());
    std::sort(cpu.begin(), cpu.end());
    std::sort(peak.begin(), peak.end());
    return {wall[wall.size() / 2], cpu[cpu.size() / 2], peak[peak.size() / 2]};
}

// The cores this process may run on, as taskset writes them: the first, the first
// two, and all.
QList<QPair<QString, QString>> coreSets()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    QList<int> cores;
    // An id of 0 asks for the caller's own affinity, so cores that the bench was itself barred
    // from are not handed to taskset. If the call fails the list is empty.
    if (sched_getaffinity(0, sizeof(set), &set) == 0) {
        for (int c = 0; c < CPU_SETSIZE; ++c)
            if (CPU_ISSET(c, &set))
                cores << c;
    }
    QList<QPair<QString, QString>> sets;
    if (cores.isEmpty())
        return sets;
    sets.append({QStringLiteral("1 core"), QString::number(cores.at(0))});
    // Two cores get an entry of their own only when there are more than two; with exactly two, the
    // last entry already names both.
    if (cores.size() > 2)
        sets.append({QStringLiteral("2 cores"),
                     QStringLiteral("%1,%2").arg(cores.at(0)).arg(cores.at(1))});
    QStringList all;
    for (int c : cores)
        all << QString::number(c);
    // Appended last, so the final entry covers every allowed core; the report relies on first and
    // last for its two extremes.
    sets.append({QStringLiteral("%1 cores").arg(cores.size()), all.join(QLatin1Char(','))});
    return sets;
}

// ---- Off-thread pictures ------------------------------------------------------------

// From a request to its finished picture, for a gauge changed a little each time as an
// edit changes it; beside it the same picture painted whole by one painter on one thread.
Paired timePicture(int rounds, const QList<gaugeData> &layers, qreal ratio)
{
    // One painter serves all rounds, so its threads are started once and not in each request.
    OffThreadGaugePainter painter;
    // Round 0 turns the first layer by 0.5 degrees, round 1 by 1.0 and so on, so no request
    // repeats the gauge of the one before. The argument -1 leaves the gauge as it came. There has
    // to be at least one layer.
    auto changed = [&layers](int r) {
        QList<gaugeData> edited = layers;
        edited[0].startAngle += 0.5 * (r + 1);
        return edited;
    };
    auto request = [&](const QList<gaugeData> &edited) {
        // The loop lives for one request, and its connection to the painter ends with it. The
        // signal has to arrive after exec() has begun, since a quit before that is lost and the
        // wait would not end.
        QEventLoop loop;
        QObject::connect(&painter, &OffThreadGaugePainter::finished, &loop, &QEventLoop::quit);
        QElapsedTimer clock;
        clock.start();
        painter.request(edited, 512, ratio);
        loop.exec();
        return clock.nsecsElapsed() / 1.0e6;
    };
    auto whole = [&](const QList<gaugeData> &edited) {
        QElapsedTimer clock;
        clock.start();
        // The same picture in device pixels: a ratio of 2 makes the image 1024 pixels wide while
        // the painter still works in 512 units. Creating and clearing the image is inside the
        // clock.
        QImage picture(qRound(512 * ratio), qRound(512 * ratio), QImage::Format_ARGB32_Premultiplied);
        picture.setDevicePixelRatio(ratio);
        picture.fill(Qt::transparent);
        QPainter p(&picture);
        p.setRenderHint(QPainter::Antialiasing, true);
        gaugePainter::paint(p, edited, 512);
        p.end();
        return clock.nsecsElapsed() / 1.0e6;
    };
    request(changed(-1));  // the pool's threads are up
    std::vector<double> ours, floor, ratios;
    for (int r = 0; r < rounds; ++r) {
        // Both sides get the same edited gauge in a round, so their quotient compares equal work.
        const QList<gaugeData> edited = changed(r);
        const double o = request(edited);
        const double f = whole(edited);
        ours.push_back(o);
        floor.push_back(f);
        ratios.push_back(o / f);
    }
    std::sort(ratios.begin(), ratios.end());
    return {fromList(ours), fromList(floor), ratios[ratios.size() / 2]};
}

// The columns of line() for a pair, with the second side named after the one painter it is. The
// flush after each row shows progress when the output goes to a pipe or a file.
void linePicture(const QString &figure, const Paired &paired)
{
    const QByteArray f = figure.toUtf8();
    std::printf("  %-34s %10.2f %10.2f   %-22s %10.2f %10.2f %7.3fx\n", f.constData(),
                paired.ours.min, paired.ours.median, "one painter, whole", paired.floor.min,
                paired.floor.median, paired.ratio);
    std::fflush(stdout);
}

// ---- Start-up ----------------------------------------------------------------------

// The child process of the start-up figure: starts as the program's main does (or as
// an empty window of the given size, or the form alone in one) and prints "painted"
// once the window's first paint is done, then how long each step took, in ms from the
// child's start.
int startupChild(int argc, char *argv[], const QString &kind, QSize size)
{
    // Runs before the application object exists, so that creating it is the first step measured.
    QElapsedTimer clock;
    clock.start();
    // Begun before the application object. The empty window goes without it, being the bare
    // baseline, while the lone form gets it as the program does.
    if (kind != QLatin1String("empty"))
        startReadingFontConfiguration();
    QApplication app(argc, argv);
    const double appMs = clock.nsecsElapsed() / 1.0e6;
    double builtMs = 0.0, shownMs = 0.0;
    std::unique_ptr<QWidget> shown;
    if (kind == QLatin1String("window")) {
        translations::install(app);
        startup::nameApplication();
        QGuiApplication::setDesktopFileName(QStringLiteral(TOLLENBRIX_APP_ID));
        auto *window = new Window;
        // The pointer holds the widget for the code below that treats all kinds alike; the local
        // one keeps the Window type that openMainWindow() is called with.
        shown.reset(window);
        builtMs = clock.nsecsElapsed() / 1.0e6;
        // Takes the place of the plain show() that the other kinds use.
        startup::openMainWindow(*window);
    } else {
        shown = std::make_unique<QWidget>();
        // The form alone: the window's controls as the form file lays them out, with
        // nothing of the program's own.
        if (kind == QLatin1String("form")) {
            static Ui::Window form;
            form.setupUi(shown.get());
        }
        // The same size as the real window, so that the kinds differ in what they contain and not
        // in the area they paint.
        shown->resize(size);
        builtMs = clock.nsecsElapsed() / 1.0e6;
        shown->show();
    }
    shownMs = clock.nsecsElapsed() / 1.0e6;
    // The first paint of the top-level widget paints the whole tree; what follows it
    // in the same turn of the loop puts it on the screen.
    struct FirstPaint : QObject
    {
        // Cleared after its first use, so later paints are ignored.
        std::function<void()> done;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Paint && done) {
                // The filter sees the event before the widget handles it. A shot of 0 ms puts the
                // report into a later turn of the loop, when the paint has been carried out.
                QTimer::singleShot(0, done);
                done = nullptr;
            }
            // Lets the event go on to the widget; returning true would swallow the very paint that
            // is being timed.
            return false;
        }
    } firstPaint;
    firstPaint.done = [&] {
        // runStartupChild() parses this line by position: the word "painted" first, then a name
        // before each number. A changed order or an added word has to be matched there.
        std::printf("painted app %.2f built %.2f shown %.2f painted %.2f\n", appMs, builtMs,
                    shownMs, clock.nsecsElapsed() / 1.0e6);
        // Needed because standard output is a pipe here and _Exit() does not flush it; without it
        // the parent would not see the line.
        std::fflush(stdout);
        app.quit();
    };
    shown->installEventFilter(&firstPaint);
    // Ends a child whose window is not painted within 20 seconds. It then prints nothing, and the
    // parent counts the start as failed.
    QTimer::singleShot(20000, &app, &QCoreApplication::quit);
    app.exec();
    // Quits at once: tearing down is no part of starting.
    std::_Exit(0);
}

struct StartupRun
{
    // Stays negative when the child ends or falls silent without reporting a paint.
    double wallMs = -1.0;   // from starting the process to its first paint
    // Each counted from the child's own start, so a step's duration is the difference to the entry
    // before.
    QList<double> steps;    // inside the child: application, built, shown, painted
};

// Starts this same executable again with arguments that main() recognises before it creates an
// application of its own.
StartupRun runStartupChild(const QString &kind, QSize size, const QProcessEnvironment &env)
{
    QProcess child;
    child.setProcessEnvironment(env);
    QElapsedTimer clock;
    clock.start();
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--startup-child"), kind, QStringLiteral("--startup-size"),
                 QStringLiteral("%1x%2").arg(size.width()).arg(size.height())});
    StartupRun run;
    // Lines other than the report are passed over. The wait gives up after 20 seconds without
    // output, or when the child is gone.
    while (child.waitForReadyRead(20000)) {
        const QByteArray line = child.readLine();
        if (line.startsWith("painted")) {
            // Taken when the line arrives, so the time covers loading the process but not its
            // ending.
            run.wallMs = clock.nsecsElapsed() / 1.0e6;
            // In "painted app 80.00 built 120.00 ..." the numbers are words 2, 4, 6 and 8.
            const QList<QByteArray> words = line.trimmed().split(' ');
            for (int i = 2; i < words.size(); i += 2)
                run.steps.append(words.at(i).toDouble());
            break;
        }
    }
    // The next child starts only after this one has ended or the wait has run out, so that starts
    // do not slow one another.
    child.waitForFinished(20000);
    return run;
}

// ---- Report ----------------------------------------------------------------------

void header(const char *title)
{
    std::printf("\n%s\n", title);
    std::printf("  %-34s %10s %10s   %-22s %10s %10s %8s\n", "figure", "min ms", "median ms",
                "floor", "min ms", "median ms", "ratio");
}

// For sides timed one after the other, not in turns. The ratio is that of the minimums, the rounds
// least disturbed: 900 ms against 1000 ms prints 0.90x. A negative minimum prints the floor as
// missing and leaves the ratio out.
void line(const QString &figure, Timing ours, const QString &floorName, Timing floor)
{
    const QByteArray f = figure.toUtf8();
    const QByteArray n = floorName.toUtf8();
    if (floor.min < 0.0) {
        std::printf("  %-34s %10.2f %10.2f   %-22s %10s %10s %8s\n", f.constData(), ours.min,
                    ours.median, n.constData(), "missing", "", "");
    } else {
        std::printf("  %-34s %10.2f %10.2f   %-22s %10.2f %10.2f %7.2fx\n", f.constData(),
                    ours.min, ours.median, n.constData(), floor.min, floor.median,
                    ours.min / floor.min);
    }
    std::fflush(stdout);
}

// Prints the ratio the pair brings with it, the median over the rounds, and not a quotient of the
// columns beside it. The third decimal serves limits as narrow as 1.05x.
void line(const QString &figure, const Paired &paired)
{
    const QByteArray f = figure.toUtf8();
    std::printf("  %-34s %10.2f %10.2f   %-22s %10.2f %10.2f %7.3fx\n", f.constData(),
                paired.ours.min, paired.ours.median, "floor", paired.floor.min,
                paired.floor.median, paired.ratio);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    // Handled before anything else, since the child makes its own application object and times it.
    // The bound ensures that the kind, the size option and the size follow the flag.
    for (int i = 1; i + 3 < argc; ++i) {
        if (qstrcmp(argv[i], "--startup-child") == 0) {
            // A size such as 900x600 becomes two numbers; a part that is absent reads as 0. The
            // child is given an argument count of 1, so the bench's own options do not reach its
            // application object.
            const QList<QByteArray> size = QByteArray(argv[i + 3]).split('x');
            return startupChild(1, argv, QString::fromLatin1(argv[i + 1]),
                                QSize(size.value(0).toInt(), size.value(1).toInt()));
        }
    }
    // The window's start is timed on the display the bench runs on, when it has one.
    const QByteArray startupPlatform = qEnvironmentVariableIsEmpty("DISPLAY")
                                           ? QByteArray("offscreen") : QByteArray("xcb");
    // Has to be set before the application object is made, which reads it once. A platform chosen
    // by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Tollenbrix speed figures"));
    parser.addHelpOption();
    const QCommandLineOption roundsOption(QStringLiteral("rounds"),
                                          QStringLiteral("Rounds of each figure."),
                                          QStringLiteral("n"), QStringLiteral("7"));
    const QCommandLineOption resvgOption(QStringLiteral("resvg"),
                                         QStringLiteral("Folder holding node_modules/@resvg/resvg-js."),
                                         QStringLiteral("dir"));
    const QCommandLineOption scriptOption(QStringLiteral("resvg-script"),
                                          QStringLiteral("The node script that times resvg."),
                                          QStringLiteral("file"));
    const QCommandLineOption onlyOption(QStringLiteral("only"),
                                        QStringLiteral("Run only: preview, scales, export, process, scaling, picture, window, startup."),
                                        QStringLiteral("part"));
    parser.addOptions({roundsOption, resvgOption, scriptOption, onlyOption});
    parser.process(app);
    // Text that is not a number reads as 0 and is raised to 1, which the timing functions need for
    // their medians.
    const int rounds = std::max(1, parser.value(roundsOption).toInt());
    const QString only = parser.value(onlyOption);
    // Without a choice each part runs; a name that matches none runs nothing.
    auto wanted = [&only](const char *part) { return only.isEmpty() || only == QLatin1String(part); };

    std::printf("Tollenbrix bench: %d rounds, %d threads available\n", rounds,
                QThread::idealThreadCount());
    // Holds the files of all parts and is removed with its contents when main() ends.
    QTemporaryDir dir;

    // First, while this process is small: a child's peak memory counts the copy of
    // this process it starts as.
    if (wanted("process")) {
        header("tollenbrix-render of heavy at 4096 px, the whole process, against resvg on the same cores");
        std::printf("  medians of %d runs; resvg is timed inside node (parse, render, encode, write); "
                    "limits: 1.0x on 1 core, 0.6x on 2, 0.35x on 8 or more; peak memory 160 MB\n",
                    std::max(3, rounds));
        // Found relative to the bench's own executable, one folder up, so the build's program is
        // measured and not an installed one.
        const QString render = QDir(QCoreApplication::applicationDirPath())
                                   .filePath(QStringLiteral("../tollenbrix-render"));
        const QString gauge = dir.filePath(QStringLiteral("heavy.gauge"));
        {
            QList<gaugeLayer> layers;
            for (const gaugeData &d : heavyDial())
                layers.append({QStringLiteral("Layer %1").arg(layers.size() + 1), d});
            // The file is closed at the end of this block, so the programs started later read it
            // complete.
            QFile file(gauge);
            if (file.open(QIODevice::WriteOnly))
                file.write(gaugeFile::write(layers));
        }
        const QString svg = dir.filePath(QStringLiteral("process.svg"));
        // The references draw this SVG of the same layers, so each tool is measured on the same
        // picture.
        exportSvg(heavyDial(), 4096, svg);
        const QString ours = dir.filePath(QStringLiteral("process.png"));
        const int r = std::max(3, rounds);
        for (const auto &cores : coreSets()) {
            const ProcessRun run = runProcess(r, cores.second, render,
                                              {QStringLiteral("-s"), QStringLiteral("4096"),
                                               QStringLiteral("-o"), ours, gauge});
            // With no resvg folder the negative mark stays; after a failed run the list is empty
            // and gives zeros. In both cases the ratio below is printed as 0 and not divided.
            Timing resvg{-1.0, -1.0};
            if (!parser.value(resvgOption).isEmpty()) {
                // node pinned to the same cores, timing itself.
                QProcess node;
                node.start(QStringLiteral("taskset"),
                           {QStringLiteral("-c"), cores.second, QStringLiteral("node"),
                            parser.value(scriptOption), parser.value(resvgOption), svg,
                            dir.filePath(QStringLiteral("process-resvg.png")), QString::number(r)});
                std::vector<double> ms;
                if (node.waitForFinished(600000) && node.exitCode() == 0)
                    for (const QByteArray &l : node.readAllStandardOutput().split('\n'))
                        if (!l.trimmed().isEmpty())
                            ms.push_back(l.trimmed().toDouble());
                resvg = fromList(ms);
            }
            // A failure on one set of cores is reported and the other sets still run.
            if (run.wallMs < 0.0) {
                std::printf("  %-10s tollenbrix-render failed\n", qPrintable(cores.first));
                continue;
            }
            std::printf("  %-10s wall %8.1f ms  CPU %8.1f ms  peak %6.1f MB   resvg %8.1f ms  %6.2fx\n",
                        qPrintable(cores.first), run.wallMs, run.cpuMs, run.peakMb,
                        resvg.median, resvg.median > 0.0 ? run.wallMs / resvg.median : 0.0);
            std::fflush(stdout);
        }
        // An empty core list runs the program without taskset, on what this process may use.
        const ProcessRun rsvg = runProcess(r, QString(), QStringLiteral("rsvg-convert"),
                                           {QStringLiteral("-w"), QStringLiteral("4096"),
                                            QStringLiteral("-h"), QStringLiteral("4096"),
                                            QStringLiteral("-o"),
                                            dir.filePath(QStringLiteral("process-rsvg.png")), svg});
        if (rsvg.wallMs >= 0.0)
            std::printf("  rsvg-convert, all cores: wall %.1f ms  CPU %.1f ms  peak %.1f MB\n",
                        rsvg.wallMs, rsvg.cpuMs, rsvg.peakMb);
        std::printf("  file sizes: ours %lld, resvg %lld, rsvg-convert %lld bytes (limit: ours "
                    "no larger than the 1840256 bytes of the rows filtered one by one and zlib's level 3)\n",
                    QFileInfo(ours).size(),
                    QFileInfo(dir.filePath(QStringLiteral("process-resvg.png"))).size(),
                    QFileInfo(dir.filePath(QStringLiteral("process-rsvg.png"))).size());
        // The largest image, once on one core and once on all: its memory stays bounded too.
        const QList<QPair<QString, QString>> sets = coreSets();
        const QString large = dir.filePath(QStringLiteral("process-large.png"));
        for (const auto &cores : {sets.first(), sets.last()}) {
            // Once only, because of its size. The raw picture would take 16384 x 16384 x 4 bytes,
            // 1024 MiB, so the limit of 400 MB can be kept only by not holding the whole of it at
            // once.
            const ProcessRun run = runProcess(1, cores.second, render,
                                              {QStringLiteral("-s"), QStringLiteral("16384"),
                                               QStringLiteral("-o"), large, gauge});
            std::printf("  16384 px, %-9s wall %8.1f ms  CPU %8.1f ms  peak %6.1f MB (limit 400 MB), "
                        "file size %lld bytes\n",
                        qPrintable(cores.first), run.wallMs, run.cpuMs, run.peakMb, QFileInfo(large).size());
            std::fflush(stdout);
        }
        QFile::remove(large);
    }

    if (wanted("preview")) {
        header("Preview paint at 512 px (floor: bare QPainter loop, one pen per level)");
        std::printf("  CPU time of the painting thread; ours and the floor paint in turns, "
                    "the ratio is the median of the rounds' ratios\n");
        // Cheap paints get eight times the rounds, 56 by default, to steady the median; the
        // maximum below gets half, but at least 3.
        line(QStringLiteral("heavy"), timePreviewAgainstFloor(rounds * 8, heavyDial()));
        line(QStringLiteral("stress"), timePreviewAgainstFloor(rounds * 8, stressGauge()));
        line(QStringLiteral("maximum (repaint)"),
             timePreviewAgainstFloor(std::max(3, rounds / 2), {maximumLayer()}));
    }

    if (wanted("preview")) {
        header("Label overlap check at 512 px, after an edit of one layer (against the paint; limit 0.10x)");
        for (const auto &[name, gauge] : {std::pair{"heavy", heavyDial()},
                                          std::pair{"default", QList<gaugeData>{gaugeData()}}}) {
            QImage image = previewSurface(512);
            // Painting and checking read this same list, so each edit reaches both and the
            // quotient compares them on one state of the gauge.
            QList<gaugeData> edited = gauge;
            auto paintOnce = [&image, &edited] {
                QPainter painter(&image);
                painter.setRenderHint(QPainter::Antialiasing, true);
                gaugePainter::paint(painter, edited, 512);
            };
            // The preview checks as it paints: each edit turns the first layer a step.
            labelOverlaps::Finder finder;
            // The same finder is used in all rounds, so it may draw on its earlier calls, as it
            // can in the preview. The fresh one at the end shows the cost without that.
            auto checkOnce = [&finder, &edited] { finder.find(edited, 512); };
            paintOnce();
            checkOnce();
            std::vector<double> paints, checks, ratios;
            for (int r = 0; r < rounds * 8; ++r) {
                // Half a degree in each round, adding up to 28 degrees over 56 rounds, so no round
                // repeats a gauge already checked.
                edited[0].startAngle += 0.5;
                double start = threadMilliseconds();
                paintOnce();
                const double p = threadMilliseconds() - start;
                start = threadMilliseconds();
                checkOnce();
                const double c = threadMilliseconds() - start;
                paints.push_back(p);
                checks.push_back(c);
                ratios.push_back(c / p);
            }
            std::sort(ratios.begin(), ratios.end());
            line(QStringLiteral("%1: check / paint").arg(QLatin1String(name)),
                 Paired{fromList(checks), fromList(paints), ratios[ratios.size() / 2]});
            // Has seen no gauge before, so this is the cost of opening a gauge and not of editing
            // one.
            labelOverlaps::Finder fresh;
            const double start = threadMilliseconds();
            fresh.find(edited, 512);
            std::printf("  %s: a first check of the whole gauge %.2f ms\n", name, threadMilliseconds() - start);
        }
    }

    if (wanted("scales")) {
        header("Value scales at 512 px (against the same layers spaced by counts; limit 1.05x)");
        // In the same order as the names below; index 2, the maximum, is also what sets the
        // smaller number of rounds.
        const QList<gaugeData> counted[] = {heavyDial(), tickGauge(10000), {maximumLayer()}};
        const char *names[] = {"heavy", "10000 ticks", "maximum"};
        const struct {
            valueScale::Mapping mapping;
            const char *name;
        } mappings[] = {{valueScale::Mapping::Linear, "linear"},
                        {valueScale::Mapping::Logarithmic, "logarithmic"},
                        {valueScale::Mapping::Decibel, "decibel"}};
        for (int g = 0; g < 3; ++g) {
            for (const auto &m : mappings) {
                const int r = g == 2 ? std::max(3, rounds / 2) : rounds * 8;
                // The value scale goes first, so a ratio above 1 is what it costs over spacing by
                // counts.
                line(QStringLiteral("%1, %2 scale").arg(QLatin1String(names[g]), QLatin1String(m.name)),
                     timePreviewAgainst(r, onValueScales(counted[g], m.mapping), counted[g]));
            }
        }
    }

    if (wanted("export")) {
        header("PNG export of heavy at 4096 px, painting to written file");
        const QList<gaugeData> heavy = heavyDial();
        const QString svg = dir.filePath(QStringLiteral("heavy.svg"));
        exportSvg(heavy, 4096, svg);
        // Timed once and set against both references below.
        const Timing ours = timeRounds(rounds, [&] {
            exportPng(heavy, 4096, dir.filePath(QStringLiteral("ours.png")));
        });
        line(QStringLiteral("Save PNG 4096"), ours, QStringLiteral("resvg (in-process)"),
             timeResvg(rounds, parser.value(scriptOption), parser.value(resvgOption), svg,
                       dir.filePath(QStringLiteral("resvg.png"))));
        line(QStringLiteral("Save PNG 4096"), ours, QStringLiteral("rsvg-convert (process)"),
             timeRsvgConvert(rounds, svg, 4096, dir.filePath(QStringLiteral("rsvg.png"))));
        std::printf("  file size: ours %lld bytes\n",
                    QFileInfo(dir.filePath(QStringLiteral("ours.png"))).size());

        header("PDF export of heavy at 100 mm, painting to written file");
        const QString pdf = dir.filePath(QStringLiteral("heavy.pdf"));
        // The same file is overwritten by both variants, so its size is read right after each
        // timing.
        for (const auto &[name, labels] : {std::pair{"Save PDF 100 mm", gaugePainter::Labels::Text},
                                           std::pair{"Save PDF 100 mm, outlined", gaugePainter::Labels::Outlines}}) {
            const Timing timing = timeRounds(rounds, [&] { exportPdf(heavy, 100.0, labels, pdf); });
            std::printf("  %-34s %10.2f %10.2f   file size %lld bytes\n", name, timing.min,
                        timing.median, QFileInfo(pdf).size());
        }

        header("PNG export of heavy at 16384 px (690 mm at 600 dpi), once");
        const QString large = dir.filePath(QStringLiteral("large.png"));
        // Directly before the export, because the peak only rises: the earlier parts' memory would
        // otherwise hide that of the export.
        const long before = resetPeakMemory();
        QElapsedTimer clock;
        clock.start();
        const bool written = exportPng(heavy, 16384, large);
        const double ms = clock.nsecsElapsed() / 1e6;
        // Read before the report allocates anything of its own. Subtracting the figure from before
        // the export leaves what the export added.
        const long peak = memoryKiB("VmHWM:");
        std::printf("  %-34s %10.2f   %s, file size %lld bytes\n", "Save PNG 16384", ms,
                    written ? "written" : "FAILED", QFileInfo(large).size());
        std::printf("  peak memory of the export: %.1f MiB (the whole image: 1024 MiB; the "
                    "process held %.1f MiB before, %.1f MiB at its peak)\n",
                    (peak - before) / 1024.0, before / 1024.0, peak / 1024.0);
        QFile::remove(large);
    }

    if (wanted("scaling")) {
        header("Cost as the work grows: export of heavy (floor: paint alone into the image)");
        const QList<gaugeData> heavy = heavyDial();
        // Each size has four times the pixels of the one before, which shows whether the cost
        // grows with the pixels or with the ticks.
        for (int size : {512, 1024, 2048, 4096}) {
            const Timing ours = timeRounds(rounds, [&] {
                exportPng(heavy, size, dir.filePath(QStringLiteral("scale.png")));
            });
            const std::vector<FloorLayer> scene = floorScene(heavy);
            // Allocated outside the clock and cleared inside it, so the floor is clearing and
            // drawing without any encoding.
            QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
            const Timing floor = timeRounds(rounds, [&] {
                image.fill(Qt::transparent);
                QPainter painter(&image);
                paintFloor(painter, size, scene);
            });
            line(QStringLiteral("Save PNG %1").arg(size), ours, QStringLiteral("floor paint"), floor);
        }
        header("Cost as the work grows: preview at 512 px of one layer");
        // Each count splits evenly in tickGauge(): 1000 becomes 100, 10 and 1, and a million
        // becomes 100 on all three levels.
        for (int ticks : {10, 100, 1000, 10000, 1000000}) {
            const int r = ticks >= 1000000 ? std::max(3, rounds / 2) : rounds * 4;
            const QList<gaugeData> gauge = tickGauge(ticks);
            line(QStringLiteral("%1 ticks").arg(ticks), timePreviewAgainstFloor(r, gauge));
        }
    }

    if (wanted("picture")) {
        header("Off-thread picture at the form's maximum (100 x 100 x 100 ticks), request to picture");
        std::printf("  wall time; limit 150 ms on eight cores or more\n");
        // Setting the lowest bit makes the count odd, so the median is a true middle value: 8
        // becomes 9, and 7 stays. Three times an odd count, used for heavy, is odd again.
        const int r = std::max(5, rounds) | 1;
        linePicture(QStringLiteral("maximum, ratio 1"), timePicture(r, {maximumLayer()}, 1.0));
        linePicture(QStringLiteral("maximum, ratio 2"), timePicture(r, {maximumLayer()}, 2.0));
        linePicture(QStringLiteral("heavy, ratio 1"), timePicture(r * 3, heavyDial(), 1.0));
    }

    if (wanted("window")) {
        header("Window at the form's maximum (100 x 100 x 100 ticks)");
        // Fifty steps at 40 ms take at least two seconds, the pace of a held key.
        const Responsiveness r = stepSpinBox(50, 40);
        std::printf("  longest event-loop block while a spin box steps 50 times, every 40 ms: "
                    "%.1f ms (limit 50 ms)\n",
                    r.longestBlockMs);
    }
    if (wanted("startup")) {
        header("Start-up to the first paint of the window, the process as a whole");
        QSize size;
        {
            Window window;
            // The window is never shown. It is polished so that the style has been applied when
            // its size is read, and it is gone before the first child starts.
            window.ensurePolished();
            size = window.size();
        }
        // In folders of its own, so that no presets, recovery copy or settings of the
        // person running the bench are read.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Replaces the offscreen setting that this process put into its own environment, which the
        // children would otherwise inherit.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QString::fromLatin1(startupPlatform));
        for (const char *name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME",
                                 "XDG_STATE_HOME", "XDG_RUNTIME_DIR"}) {
            const QString folder = dir.filePath(QStringLiteral("startup-%1").arg(QLatin1String(name)));
            QDir().mkpath(folder);
            // A runtime folder is expected to be open to its owner alone, and Qt complains of one
            // that is not.
            QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                              | QFileDevice::ExeOwner);
            env.insert(QLatin1String(name), folder);
        }
        // At least 21 and odd, so that the median of the ratios is a single start's value: 8
        // rounds give 24, raised to 25.
        const int starts = std::max(21, rounds * 3) | 1;
        std::vector<double> window, empty, form, ratios, formRatios;
        std::vector<double> steps[4], emptySteps[4];
        for (int r = 0; r < starts; ++r) {
            // In turns, so that all meet the same state of the machine.
            const StartupRun a = runStartupChild(QStringLiteral("window"), size, env);
            const StartupRun b = runStartupChild(QStringLiteral("empty"), size, env);
            const StartupRun c = runStartupChild(QStringLiteral("form"), size, env);
            // A round counts only when all three kinds have painted. That keeps the lists the same
            // length and each ratio within one round.
            if (a.wallMs < 0.0 || b.wallMs < 0.0 || c.wallMs < 0.0)
                continue;
            window.push_back(a.wallMs);
            empty.push_back(b.wallMs);
            form.push_back(c.wallMs);
            ratios.push_back(a.wallMs / b.wallMs);
            formRatios.push_back(c.wallMs / b.wallMs);
            // Turns times since the start into durations: 80, 120, 150 and 200 become 80, 40, 30
            // and 50.
            for (int i = 0; i < 4 && i < a.steps.size(); ++i)
                steps[i].push_back(a.steps.at(i) - (i > 0 ? a.steps.at(i - 1) : 0.0));
            for (int i = 0; i < 4 && i < b.steps.size(); ++i)
                emptySteps[i].push_back(b.steps.at(i) - (i > 0 ? b.steps.at(i - 1) : 0.0));
        }
        if (window.empty()) {
            std::printf("  the window did not start (%s)\n", startupPlatform.constData());
        } else {
            std::sort(ratios.begin(), ratios.end());
            std::printf("  %s, %zu starts of each in turns; the ratio is the median of the "
                        "starts' ratios (limit 1.30x)\n",
                        startupPlatform.constData(), window.size());
            // This row's ratio is of the fastest starts; the limit applies to the median ratio
            // printed under it.
            line(QStringLiteral("window %1x%2").arg(size.width()).arg(size.height()),
                 fromList(window), QStringLiteral("empty window"), fromList(empty));
            std::printf("  median ratio %.2fx\n", ratios[ratios.size() / 2]);
            std::sort(formRatios.begin(), formRatios.end());
            line(QStringLiteral("the form alone"), fromList(form), QStringLiteral("empty window"),
                 fromList(empty));
            std::printf("  median ratio %.2fx (window.ui built into a plain widget and shown, "
                        "nothing of the program's own)\n",
                        formRatios[formRatios.size() / 2]);
            // In the order in which the child prints its times, which is also the index of the
            // step lists.
            const char *names[] = {"application object", "window built", "shown, recovery",
                                   "to the first paint"};
            for (int i = 0; i < 4; ++i) {
                const Timing t = fromList(steps[i]);
                std::printf("    inside the window's start: %-22s median %7.2f ms\n", names[i],
                            t.median);
            }
            // The same steps of the empty window (built is nothing; no recovery).
            for (int i = 0; i < 4; ++i) {
                if (emptySteps[i].empty())
                    break;
                const Timing t = fromList(emptySteps[i]);
                std::printf("    inside the empty window's: %-22s median %7.2f ms\n", names[i],
                            t.median);
            }
        }
    }
    return 0;
}
