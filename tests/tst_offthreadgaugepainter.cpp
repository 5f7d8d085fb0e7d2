/*
 * Compares gauges painted off the calling thread, pixel by pixel, with the same gauges painted
 * directly, and checks how requests replace, repeat and cancel one another. A test typically hands
 * layers, size and pixel ratio to request() and then runs the event loop until finished arrives.
 * That signal carries the picture and the layers it shows, so a test can tell which request was
 * answered. Reference pictures come from gaugePainter::paint() with a single painter. The division
 * into tiles and the stop flag are tested on gaugePainter itself, without the threaded painter.
 */
#include "offthreadgaugepainter.h"
#include "gaugepainter.h"
#include "heavydial.h"
#include "testhelpers.h"

#include <QtTest>

#include <algorithm>
#include <atomic>
#include <memory>

using namespace testHelpers;

namespace {

// A gauge too heavy to paint within a frame, yet quick enough for a sanitizer build;
// `color` tells pictures of different requests apart.
QList<gaugeData> heavyGauge(const QColor &color = Qt::white)
{
    gaugeData d;
    d.angleLength = 360.0;
    // 100 divisions split into 100 each make 10,000 small ones. testGaugeIsHeavy() makes sure that
    // this stays above the limit for one frame.
    d.divisionCount[0] = 100;
    d.divisionCount[1] = 100;
    d.tickEnabled = false;
    for (QColor &c : d.divisionColor)
        c = color;
    return {d};
}

// Paints at ratio 1, where size is both the side in pixels and the size given to the gauge. A call
// with a third argument goes to the overload below.
QImage directPicture(const QList<gaugeData> &layers, int size = 512)
{
    QImage image = transparentImage(size);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    gaugePainter::paint(painter, layers, size);
    painter.end();
    return image;
}

// As the window paints a gauge that fits in a frame: one painter on the whole picture.
QImage directPicture(const QList<gaugeData> &layers, int size, qreal devicePixelRatio)
{
    // At ratio 1.25 a size of 512 gives 640 pixels a side. The gauge is still painted at size 512,
    // as the painter scales by the image's ratio.
    const int pixels = qRound(size * devicePixelRatio);
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    // The ratio is set before the painter begins on the image, so that the painter takes its scale
    // from it.
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    gaugePainter::paint(painter, layers, size);
    painter.end();
    // Painting is done in the premultiplied format, and the result is converted for comparison by
    // channel.
    return image.convertToFormat(QImage::Format_ARGB32);
}

// The most the form can set: 100 by 100 by 100 ticks with their labels.
gaugeData formMaximum()
{
    gaugeData d;
    // Three levels of 100 make a million divisions at the finest level.
    for (int level = 0; level < 3; ++level) {
        d.divisionCount[level] = 100;
        d.divisionWidth[level] = 1.0;
    }
    return d;
}

// Takes the list by value, so the caller's layers keep their turned labels.
QList<gaugeData> uprightLabels(QList<gaugeData> layers)
{
    for (gaugeData &d : layers)
        d.tickRotate = false;
    return layers;
}

} // namespace

// Each test that needs a painter makes its own along with its spy, so no request or signal carries
// over into the next test.
class TestOffThreadGaugePainter : public QObject
{
    Q_OBJECT

private slots:
    void testGaugeIsHeavy();
    void pictureEqualsDirectPaint();
    void pictureFollowsPixelRatio();
    void bandedPictureEqualsDirectPaint_data();
    void bandedPictureEqualsDirectPaint();
    void tilesCoverThePictureOnce_data();
    void tilesCoverThePictureOnce();
    void newestRequestWins();
    void sameRequestDoesNotRestart();
    void picturesKeepComingUnderEndlessRequests();
    void cancelDropsEverything();
    void destroyedWhilePainting();
    void stopLeavesPictureUnfinished();
};

// Guards the other tests: were heavyGauge() light enough for one frame, they would no longer cover
// the case they are meant for. An empty list counts as light.
void TestOffThreadGaugePainter::testGaugeIsHeavy()
{
    QVERIFY(!gaugePainter::paintsWithinFrame(heavyGauge()));
    QVERIFY(gaugePainter::paintsWithinFrame({gaugeData()}));
    QVERIFY(gaugePainter::paintsWithinFrame({}));
}

void TestOffThreadGaugePainter::pictureEqualsDirectPaint()
{
    OffThreadGaugePainter painter;
    // The spy is connected before the request, so that it misses no signal.
    QSignalSpy finished(&painter, &OffThreadGaugePainter::finished);
    const QList<gaugeData> layers = heavyGauge(Qt::cyan);
    painter.request(layers, 512, 1.0);
    // The painter must be busy as soon as request() returns, before the event loop has run. It is
    // idle again by the time finished has been seen.
    QVERIFY(painter.isBusy());
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 60000);
    QVERIFY(!painter.isBusy());
    const QImage picture = finished.at(0).at(0).value<QImage>();
    // The layers that come with the picture must equal those requested, as a receiver matches
    // pictures to requests by them.
    QCOMPARE(finished.at(0).at(1).value<QList<gaugeData>>(), layers);
    QCOMPARE(picture.convertToFormat(QImage::Format_ARGB32),
             directPicture(layers).convertToFormat(QImage::Format_ARGB32));
}

void TestOffThreadGaugePainter::pictureFollowsPixelRatio()
{
    OffThreadGaugePainter painter;
    QSignalSpy finished(&painter, &OffThreadGaugePainter::finished);
    // Ratio 2 doubles the pixels but not the size, so 512 becomes 1024 a side. A light gauge is
    // accepted here as well.
    painter.request({gaugeData()}, 512, 2.0);
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 60000);
    const QImage picture = finished.at(0).at(0).value<QImage>();
    QCOMPARE(picture.size(), QSize(1024, 1024));
    QCOMPARE(picture.devicePixelRatio(), 2.0);
    // pixel() counts device pixels, so 512, 512 is the middle of both pictures. Only this one
    // point is compared here; whole pictures at other ratios are compared in
    // bandedPictureEqualsDirectPaint().
    QCOMPARE(picture.convertToFormat(QImage::Format_ARGB32).pixel(512, 512),
             directPicture({gaugeData()}, 1024).pixel(512, 512));
}

void TestOffThreadGaugePainter::bandedPictureEqualsDirectPaint_data()
{
    QTest::addColumn<QList<gaugeData>>("layers");
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<int>("cores");  // 0: as many as the machine has
    QTest::addRow("form maximum") << QList<gaugeData>{formMaximum()} << qreal(1.0) << 0;
    QTest::addRow("form maximum at ratio 2") << QList<gaugeData>{formMaximum()} << qreal(2.0) << 0;
    // The tiles are cut where the ticks lie, across and along, whatever the cores.
    QTest::addRow("form maximum on 3 cores") << QList<gaugeData>{formMaximum()} << qreal(1.0) << 3;
    QTest::addRow("form maximum on 16 cores") << QList<gaugeData>{formMaximum()} << qreal(1.0) << 16;
    QTest::addRow("turned labels") << heavyDial() << qreal(1.0) << 0;
    QTest::addRow("turned labels on 11 cores") << heavyDial() << qreal(1.0) << 11;
    // Turned labels at other ratios keep to one band.
    QTest::addRow("turned labels at ratio 2") << heavyDial() << qreal(2.0) << 0;
    // 512 at ratio 1.5 gives 768 pixels, and at 1.25 it gives 640, so the fractional ratios still
    // come out at whole pixels.
    QTest::addRow("turned labels at ratio 1.5") << heavyDial() << qreal(1.5) << 0;
    QTest::addRow("upright labels at ratio 2") << uprightLabels(heavyDial()) << qreal(2.0) << 0;
    QTest::addRow("upright labels at ratio 1.25") << uprightLabels(heavyDial()) << qreal(1.25) << 0;
    QTest::addRow("upright labels at ratio 1.25 on 7 cores")
        << uprightLabels(heavyDial()) << qreal(1.25) << 7;
}

void TestOffThreadGaugePainter::bandedPictureEqualsDirectPaint()
{
    // The picture is drawn in tiles across the cores; each tile's pixels must be
    // exactly those of one painter on the whole picture.
    QFETCH(QList<gaugeData>, layers);
    QFETCH(qreal, ratio);
    QFETCH(int, cores);
    // The second argument sets the number of cores, so a row can ask for 3 or 16 whatever the
    // machine has.
    OffThreadGaugePainter painter(nullptr, cores);
    QSignalSpy finished(&painter, &OffThreadGaugePainter::finished);
    painter.request(layers, 512, ratio);
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 120000);
    const QImage picture = finished.at(0).at(0).value<QImage>();
    QCOMPARE(picture.devicePixelRatio(), ratio);
    const QImage direct = directPicture(layers, 512, ratio);
    // Counts the differing values for the failure message. The verdict rests on the largest
    // difference alone, which must be 0.
    qint64 differing = 0;
    const int largest = largestChannelDifference(picture, direct, &differing);
    QVERIFY2(largest == 0, qPrintable(QStringLiteral("%1 apart, %2 values differ")
                                          .arg(largest).arg(differing)));
}

void TestOffThreadGaugePainter::tilesCoverThePictureOnce_data()
{
    QTest::addColumn<QList<gaugeData>>("layers");
    QTest::addColumn<int>("pixels");
    QTest::addColumn<int>("count");
    QTest::addRow("form maximum, 1 tile") << QList<gaugeData>{formMaximum()} << 512 << 1;
    QTest::addRow("form maximum, 15 tiles") << QList<gaugeData>{formMaximum()} << 512 << 15;
    QTest::addRow("form maximum at 1000 pixels, 7 tiles") << QList<gaugeData>{formMaximum()} << 1000 << 7;
    QTest::addRow("heavy dial, 64 tiles") << heavyDial() << 512 << 64;
    // Without layers there are no ticks to guide the cuts, yet the picture must still be covered.
    QTest::addRow("no layers, 4 tiles") << QList<gaugeData>() << 512 << 4;
    // 40 pixels a side leave little to share out among 16 tiles, which tries the cutting at small
    // sizes.
    QTest::addRow("a tiny picture, 16 tiles") << heavyDial() << 40 << 16;
}

void TestOffThreadGaugePainter::tilesCoverThePictureOnce()
{
    QFETCH(QList<gaugeData>, layers);
    QFETCH(int, pixels);
    QFETCH(int, count);
    // The table is set up for three parts, and each is prepared before tiles() is called.
    gaugePainter::TickTable table(layers, pixels, 3);
    for (int part = 0; part < 3; ++part)
        table.prepare(part);
    const QList<QRect> tiles = table.tiles(count);
    QVERIFY(!tiles.isEmpty());
    // The count is an upper limit: fewer tiles are accepted as long as they cover the picture.
    QVERIFY(tiles.size() <= count);
    // How many tiles hold each pixel: exactly one.
    std::vector<int> holders(size_t(pixels) * size_t(pixels), 0);
    for (const QRect &tile : tiles) {
        // This check must come before the counting, because a tile reaching outside the picture
        // would index past the end of the vector. A failed QVERIFY leaves the function.
        QVERIFY(QRect(0, 0, pixels, pixels).contains(tile));
        // bottom() and right() of a QRect are the last row and column inside it, hence the
        // comparison with <=. A tile of 512 rows from 0 ends at 511.
        for (int y = tile.top(); y <= tile.bottom(); ++y) {
            for (int x = tile.left(); x <= tile.right(); ++x)
                ++holders[size_t(y) * size_t(pixels) + size_t(x)];
        }
    }
    // A 0 would be a gap between tiles, a 2 an overlap.
    QVERIFY(std::all_of(holders.cbegin(), holders.cend(), [](int n) { return n == 1; }));
}

void TestOffThreadGaugePainter::newestRequestWins()
{
    OffThreadGaugePainter painter;
    QSignalSpy finished(&painter, &OffThreadGaugePainter::finished);
    // The first is stopped while it paints, the second is replaced before it starts.
    painter.request(heavyGauge(Qt::red), 512, 1.0);
    // The three requests follow one another without the event loop running in between.
    painter.request(heavyGauge(Qt::green), 512, 1.0);
    painter.request(heavyGauge(Qt::blue), 512, 1.0);
    // Waits until the painter is idle and not just for the first signal, so a second picture sent
    // by mistake would be counted too.
    QTRY_VERIFY_WITH_TIMEOUT(!painter.isBusy(), 60000);
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.at(0).at(1).value<QList<gaugeData>>(), heavyGauge(Qt::blue));
    const QImage picture = finished.at(0).at(0).value<QImage>();
    QCOMPARE(picture.convertToFormat(QImage::Format_ARGB32),
             directPicture(heavyGauge(Qt::blue)).convertToFormat(QImage::Format_ARGB32));
}

void TestOffThreadGaugePainter::sameRequestDoesNotRestart()
{
    OffThreadGaugePainter painter;
    QSignalSpy finished(&painter, &OffThreadGaugePainter::finished);
    painter.request(heavyGauge(Qt::red), 512, 1.0);
    painter.request(heavyGauge(Qt::green), 512, 1.0);
    // Back to what is being painted: the waiting request is dropped, nothing restarts.
    painter.request(heavyGauge(Qt::red), 512, 1.0);
    QTRY_VERIFY_WITH_TIMEOUT(!painter.isBusy(), 60000);
    // One signal with the red layers shows that the green request was dropped and that red was not
    // painted a second time.
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.at(0).at(1).value<QList<gaugeData>>(), heavyGauge(Qt::red));
}

void TestOffThreadGaugePainter::picturesKeepComingUnderEndlessRequests()
{
    OffThreadGaugePainter painter;
    QSignalSpy finished(&painter, &OffThreadGaugePainter::finished);
    // A new request on every turn of the event loop, as a held key sends edits:
    // stopping each picture for the next would never show one.
    const QList<QColor> colors = {Qt::red, Qt::green, Qt::blue};
    QDeadlineTimer deadline(60000);
    // Ends with the first picture, or after 60 seconds, when the check below the loop fails.
    for (int i = 0; finished.isEmpty() && !deadline.hasExpired(); ++i) {
        // The index runs through red, green and blue, so each request differs from the one before
        // and cannot pass as a repeat.
        painter.request(heavyGauge(colors.at(i % colors.size())), 512, 1.0);
        // Handles events for at most 5 ms a turn, which lets a finished picture be delivered and
        // keeps the requests close together.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    QVERIFY(!finished.isEmpty());
    // Which of the three colours gets through depends on timing, so any one will do, but it must
    // be one that was requested.
    const QList<gaugeData> shown = finished.at(0).at(1).value<QList<gaugeData>>();
    QVERIFY(shown == heavyGauge(Qt::red) || shown == heavyGauge(Qt::green)
            || shown == heavyGauge(Qt::blue));
    // Drops what the loop has left behind, then waits for the painter to come to rest.
    painter.cancel();
    QTRY_VERIFY_WITH_TIMEOUT(!painter.isBusy(), 60000);
}

void TestOffThreadGaugePainter::cancelDropsEverything()
{
    OffThreadGaugePainter painter;
    QSignalSpy finished(&painter, &OffThreadGaugePainter::finished);
    painter.request(heavyGauge(Qt::red), 512, 1.0);
    // At this point one request is being painted and another is waiting, and cancel() has to drop
    // both.
    painter.request(heavyGauge(Qt::green), 512, 1.0);
    painter.cancel();
    // cancel() need not leave the painter idle at once, so the test waits before it counts. A late
    // signal from the stopped picture would show up here.
    QTRY_VERIFY_WITH_TIMEOUT(!painter.isBusy(), 60000);
    QCOMPARE(finished.count(), 0);

    // And it paints again afterwards.
    painter.request({gaugeData()}, 512, 1.0);
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 60000);
}

void TestOffThreadGaugePainter::destroyedWhilePainting()
{
    // Held by pointer so that the destructor runs at a chosen moment, while isBusy() still holds.
    // Nothing is checked afterwards: the test passes if reset() returns without a crash or a hang.
    auto painter = std::make_unique<OffThreadGaugePainter>();
    painter->request(heavyGauge(), 512, 1.0);
    QVERIFY(painter->isBusy());
    painter.reset();  // stops the worker and waits for it; the sanitizers watch
}

void TestOffThreadGaugePainter::stopLeavesPictureUnfinished()
{
    // The flag is set before painting starts, so the outcome does not depend on timing.
    const std::atomic_bool stop(true);
    QImage image = transparentImage(512);
    QPainter painter(&image);
    gaugePainter::paint(painter, heavyGauge(), 512, &stop);
    painter.end();
    // Only the centre mark, drawn before any layer.
    QCOMPARE(image, directPicture({}));
}

QTEST_MAIN(TestOffThreadGaugePainter)
#include "tst_offthreadgaugepainter.moc"
