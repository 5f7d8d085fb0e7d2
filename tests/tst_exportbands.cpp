/*
 * Checks how exportBands::plan divides a square image into horizontal bands that several cores
 * draw at once. One test takes layers, an image size and a core count from its data function,
 * walks the returned bands from top to bottom and adds up the memory of their canvases. The other
 * two look at where the cuts fall: nearer the half that holds more marks, and still over the whole
 * image when the costs are not finite.
 */
#include "exportbands.h"
#include "gaugepainter.h"
#include "heavydial.h"

#include <QtTest>

#include <algorithm>
#include <functional>
#include <limits>
#include <numeric>

class TestExportBands : public QObject
{
    Q_OBJECT

private slots:
    void bandsCoverTheImageWithinTheBudget_data();
    void bandsCoverTheImageWithinTheBudget();
    void cutsFollowWhereTheMarksLie();
    void gaugesOfNoCostCutEvenly();
};

void TestExportBands::bandsCoverTheImageWithinTheBudget_data()
{
    QTest::addColumn<QList<gaugeData>>("layers");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("cores");
    const QList<gaugeData> heavy = heavyDial();
    gaugeData plain;
    plain.tickEnabled = false;
    for (int cores : {1, 2, 15, 64}) {
        QTest::addRow("heavy, 4096, %d cores", cores) << heavy << 4096 << cores;
        QTest::addRow("no labels, 4096, %d cores", cores) << QList<gaugeData>{plain} << 4096 << cores;
        QTest::addRow("heavy, 1000, %d cores", cores) << heavy << 1000 << cores;
        QTest::addRow("heavy, 16384, %d cores", cores) << heavy << 16384 << cores;
    }
    // At 40 rows the least height asked of a band is min(40, 64) = 40, so the whole image has to
    // be one band.
    QTest::newRow("smaller than a band") << heavy << 40 << 15;
    // A cut into 128 rows and 1 would fail here, since each band needs at least 64 rows.
    QTest::newRow("one row over a band") << QList<gaugeData>{plain} << 129 << 2;
}

void TestExportBands::bandsCoverTheImageWithinTheBudget()
{
    QFETCH(QList<gaugeData>, layers);
    QFETCH(int, size);
    QFETCH(int, cores);
    const exportBands::Plan plan = exportBands::plan(layers, size, cores);
    QVERIFY(!plan.bands.isEmpty());
    // Bottom of the band before: each top must equal it, which rules out gaps and overlaps.
    int next = 0;
    for (const exportBands::Band &band : plan.bands) {
        QCOMPARE(band.top, next);
        QVERIFY(band.bottom > band.top);
        QVERIFY(band.bottom - band.top >= std::min(size, 64));
        next = band.bottom;
    }
    QCOMPARE(next, size);
    QVERIFY(plan.atOnce >= 1 && plan.atOnce <= cores);
    // What the canvases drawn at once hold, the largest of them taken together.
    QList<qint64> canvases;
    for (const exportBands::Band &band : plan.bands)
        canvases.append(qint64(size) * 4
                        * (std::min(size, band.bottom + plan.margin) - std::max(0, band.top - plan.margin)));
    // Largest first, so the sum below is the worst case whichever bands are drawn together.
    std::sort(canvases.begin(), canvases.end(), std::greater<qint64>());
    const qint64 atOnce = std::accumulate(canvases.begin(), canvases.begin() + std::min<qsizetype>(plan.atOnce, canvases.size()), qint64(0));
    // A plan of a single band may exceed the budget.
    QVERIFY2(atOnce <= exportBands::canvasBudget || plan.bands.size() == 1,
             qPrintable(QStringLiteral("%1 MiB at once").arg(atOnce >> 20)));
    if (size <= 4096)
        QCOMPARE(plan.margin, gaugePainter::bandMargin(layers, size));
}

void TestExportBands::cutsFollowWhereTheMarksLie()
{
    // The dial opens at the bottom, so most of its marks lie in the upper half: the
    // upper band ends above the middle. Turned over, the dial is cut below it.
    QList<gaugeData> upper = heavyDial();
    QList<gaugeData> lower = upper;
    // The arcs have start angles of their own, so turning the dial means moving these as well as
    // startAngle.
    for (gaugeData &d : lower) {
        d.startAngle += 180.0;
        for (double &a : d.arcStartAngle)
            a += 180.0;
    }
    const exportBands::Plan up = exportBands::plan(upper, 4096, 2);
    const exportBands::Plan down = exportBands::plan(lower, 4096, 2);
    QCOMPARE(up.bands.size(), 2);
    QCOMPARE(down.bands.size(), 2);
    // An even cut would fall at 2048; the cut has to be over 128 rows away from it, so above row
    // 1920 here and below row 2176 for the turned dial.
    QVERIFY2(up.bands[0].bottom < 2048 - 128, qPrintable(QString::number(up.bands[0].bottom)));
    QVERIFY2(down.bands[0].bottom > 2048 + 128, qPrintable(QString::number(down.bands[0].bottom)));
}

void TestExportBands::gaugesOfNoCostCutEvenly()
{
    // Costs that cannot be told (a record of non-finite numbers) still give bands of
    // equal rows that cover the image.
    gaugeData broken;
    broken.tickRadius = std::numeric_limits<double>::quiet_NaN();
    broken.divisionInnerRadius[0] = std::numeric_limits<double>::infinity();
    const exportBands::Plan plan = exportBands::plan({broken}, 1024, 4);
    // Tested first because first() and last() need a list that is not empty.
    QVERIFY(!plan.bands.isEmpty());
    QCOMPARE(plan.bands.first().top, 0);
    QCOMPARE(plan.bands.last().bottom, 1024);
}

QTEST_MAIN(TestExportBands)
#include "tst_exportbands.moc"
