// Labels that print over each other: found by their drawn glyphs, outlined in the
// preview and named in its tool tip, never drawn into a picture of the gauge itself.
#include "gaugepainter.h"
#include "labeloverlaps.h"
#include "renderarea.h"
#include "testhelpers.h"

#include <QtTest>

#include <functional>

using namespace testHelpers;

namespace {

// Starts from a default gaugeData, sets the first arc length to zero and moves the first
// division's inner radius to 0.95. The change runs last, so a case may override these two settings
// as well.
gaugeData labelsOnly(const std::function<void(gaugeData &)> &change)
{
    gaugeData d;
    d.arcAngleLength[0] = 0.0;
    d.divisionInnerRadius[0] = 0.95;
    change(d);
    return d;
}

// Labels "10" to "15" a few degrees apart, in a font large enough to meet.
gaugeData crowded()
{
    return labelsOnly([](gaugeData &d) {
        // 20 degrees over 5 divisions puts a label every 4 degrees. Five divisions have six ends,
        // so starting at 10 the labels run from 10 to 15.
        d.angleLength = 20.0;
        d.divisionCount[0] = 5;
        d.tickStart = 10.0;
        d.tickFont = QFont(QStringLiteral("Sans Serif"), 14);
    });
}

// Turns each pair into text such as "0:10 0:11", the layer's index and the label on either side.
// pairs() splits this text at the space to count labels, so labels in the test table must not
// contain one.
QStringList describePairs(const labelOverlaps::Check &check)
{
    QStringList pairs;
    for (const labelOverlaps::Pair &pair : check.pairs)
        pairs << QStringLiteral("%1:%2 %3:%4").arg(pair.first.layer).arg(pair.first.text)
                     .arg(pair.second.layer).arg(pair.second.text);
    return pairs;
}

// Pure red dashes, as the outline draws them, and nothing the gauge draws.
int outlinePixels(const QImage &image)
{
    int count = 0;
    // ARGB32 holds colours that are not premultiplied, so the channels can be compared with fixed
    // values.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x) {
            const QRgb p = argb.pixel(x, y);
            // The comparison adds 0 or 1. Only the exact opaque colour counts, so an outline pixel
            // blended with what lies beneath it is left out.
            count += qRed(p) == 255 && qGreen(p) == 32 && qBlue(p) == 32 && qAlpha(p) == 255;
        }
    return count;
}

} // namespace

// pairs() puts the finder to the test directly with lists of layers. The other tests go through
// RenderArea and look at what reaches the user, the outline pixels and the tool tip.
class TestLabelOverlaps : public QObject
{
    Q_OBJECT

private slots:
    void pairs_data();
    void pairs();
    void previewOutlinesAndNamesThem();
    void previewOfAGaugeWithoutOverlapsIsUnchanged();
    void heavyGaugeIsCheckedOffThread();
};

void TestLabelOverlaps::pairs_data()
{
    QTest::addColumn<QList<gaugeData>>("layers");
    QTest::addColumn<QStringList>("expected");

    // Labels 4 degrees apart meet, those 8 degrees apart do not, so six labels give five pairs and
    // not more.
    QTest::newRow("neighbours in one layer")
        << QList<gaugeData>{crowded()}
        << QStringList{"0:10 0:11", "0:11 0:12", "0:12 0:13", "0:13 0:14", "0:14 0:15"};
    QTest::newRow("the default gauge") << QList<gaugeData>{gaugeData()} << QStringList();
    // 100-unit boxes that overlap by far, glyphs that stay apart.
    QTest::newRow("boxes meet, glyphs do not") << QList<gaugeData>{labelsOnly([](gaugeData &d) {
        // One division gives two labels 30 degrees apart, and the increment of 0 makes both read
        // 1.
        d.angleLength = 30.0;
        d.divisionCount[0] = 1;
        d.tickStart = 1.0;
        d.tickIncrement = 0.0;
        d.tickFont = QFont(QStringLiteral("Sans Serif"), 8);
    })} << QStringList();
    // The two labels of a layer lie 90 degrees apart and cannot meet each other. Both layers use
    // the same angles, so inner 7 lies under outer 8, and inner 8 under outer 9. The label 8
    // occurs in both layers and is told apart by its layer index alone.
    gaugeData inner = crowded();
    inner.divisionCount[0] = 1;
    inner.angleLength = 90.0;
    inner.tickStart = 7.0;
    inner.tickRadius = 0.70;
    gaugeData outer = inner;
    outer.tickStart = 8.0;
    outer.tickRadius = 0.74;
    QTest::newRow("across two layers") << QList<gaugeData>{inner, outer}
                                       << QStringList{"0:7 1:8", "0:8 1:9"};
    // Only the radius changes, from 0.74 to 0.90 against 0.70 inside, so the same labels must now
    // count as apart.
    outer.tickRadius = 0.90;
    QTest::newRow("two layers apart") << QList<gaugeData>{inner, outer} << QStringList();
    QTest::newRow("turned labels") << QList<gaugeData>{labelsOnly([](gaugeData &d) {
        d.angleLength = 16.0;
        d.startAngle = 172.0;
        d.divisionCount[0] = 2;
        d.tickStart = 100.0;
        d.tickRotate = true;
        d.tickFont = QFont(QStringLiteral("Sans Serif"), 16);
    })} << QStringList{"0:100 0:101", "0:101 0:102"};
    // The last label of a full circle sits one step before the first.
    QTest::newRow("the full circle's first and last, close") << QList<gaugeData>{labelsOnly([](gaugeData &d) {
        // 360 degrees over 40 divisions is 9 degrees a step, so LAST sits at 351 degrees from the
        // start, right beside FIRST. In the small font they stay apart.
        d.angleLength = 360.0;
        d.divisionCount[0] = 40;
        d.tickStart = 100.0;
        d.tickIncrement = 0.0;
        d.tickRadius = 0.6;
        d.tickFont = QFont(QStringLiteral("Sans Serif"), 5);
        // The scale has to be assigned before its members are set through the arrow.
        d.scale = valueScale();
        d.scale->from = 0.0;
        d.scale->to = 40.0;
        d.scale->labels = QList<std::optional<QString>>(40, QString(""));
        d.scale->labels.first() = QStringLiteral("FIRST");
        d.scale->labels.last() = QStringLiteral("LAST");
    })} << QStringList();
    // The same ring as above with the font raised from 5 to 11, which makes the two labels at the
    // seam meet. Entry 39 is the last of the 40.
    gaugeData seam = labelsOnly([](gaugeData &d) {
        d.angleLength = 360.0;
        d.divisionCount[0] = 40;
        d.tickRadius = 0.6;
        d.tickFont = QFont(QStringLiteral("Sans Serif"), 11);
        d.scale = valueScale();
        d.scale->from = 0.0;
        d.scale->to = 40.0;
        d.scale->labels = QList<std::optional<QString>>(40, QString(""));
        d.scale->labels.first() = QStringLiteral("FIRST");
        d.scale->labels[39] = QStringLiteral("LAST");
    });
    QTest::newRow("the full circle's seam") << QList<gaugeData>{seam} << QStringList{"0:FIRST 0:LAST"};
}

void TestLabelOverlaps::pairs()
{
    QFETCH(QList<gaugeData>, layers);
    QFETCH(QStringList, expected);

    const labelOverlaps::Check check = labelOverlaps::find(layers, 512);
    QCOMPARE(describePairs(check), expected);
    // A label in two pairs is outlined once. The five pairs from 10 to 15 name 0:11 twice, and the
    // set leaves six labels, so six outlines are due. Without expected pairs there must be no
    // outline.
    QSet<QString> labels;
    for (const QString &pair : expected)
        for (const QString &label : pair.split(' '))
            labels.insert(label);
    QCOMPARE(check.outlines.size(), labels.size());
}

void TestLabelOverlaps::previewOutlinesAndNamesThem()
{
    RenderArea area;
    // The crowded layer has six labels in five pairs. The "0" of the default gauge meets its "10",
    // which makes seven labels in six pairs.
    area.layers = {gaugeData(), crowded()};
    area.setLayerNames({QStringLiteral("Dial"), QStringLiteral("Needle scale")});
    area.resize(512, 512);
    // The tool tip is read right after the grab, with no waiting in between, so for this light
    // gauge the check must be complete by then.
    const QImage shown = area.grab().toImage();
    QVERIFY(outlinePixels(shown) > 100);
    QCOMPARE(area.toolTip(),
             QStringLiteral("7 labels overlap: \"0\" on Dial and \"10\" on Needle scale; \"10\" and "
                            "\"11\" on Needle scale; \"11\" and \"12\" on Needle scale; \"12\" and "
                            "\"13\" on Needle scale; \"13\" and \"14\" on Needle scale; \"14\" and "
                            "\"15\" on Needle scale"));

    // The gauge's own picture has none of it.
    QImage painted = transparentImage(512);
    // Calls paint() directly and not through the widget, the way a picture of the gauge is made.
    QPainter painter(&painted);
    area.paint(painter, 512);
    painter.end();
    QCOMPARE(outlinePixels(painted), 0);

    // Once the labels keep apart, outline and tool tip go.
    area.layers[1].tickFont = QFont(QStringLiteral("Sans Serif"), 5);
    // The layer is edited in place, so update() has to follow. The next grab then paints the new
    // state.
    area.layers[1].startAngle = 200.0;
    area.update();
    QCOMPARE(outlinePixels(area.grab().toImage()), 0);
    QCOMPARE(area.toolTip(), QString());
}

void TestLabelOverlaps::previewOfAGaugeWithoutOverlapsIsUnchanged()
{
    RenderArea area;
    area.layers = {gaugeData()};
    area.resize(512, 512);
    const QImage shown = area.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage painted(512, 512, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined contents, so it is cleared before an exact comparison.
    painted.fill(Qt::transparent);
    QPainter painter(&painted);
    // Antialiasing has to match the widget's painting, since a difference of 0 is demanded in each
    // channel.
    painter.setRenderHint(QPainter::Antialiasing, true);
    area.paint(painter, 512);
    painter.end();
    QCOMPARE(largestChannelDifference(shown, painted), 0);
    QCOMPARE(area.toolTip(), QString());
}

void TestLabelOverlaps::heavyGaugeIsCheckedOffThread()
{
    gaugeData heavy = crowded();
    // 5 by 100 by 100 gives 50,000 of the finest divisions, while the labels stay the six of
    // crowded().
    heavy.divisionCount[1] = 100;
    heavy.divisionCount[2] = 100;
    // Without this condition the test could pass on a light gauge and show nothing about the heavy
    // path.
    QVERIFY(!gaugePainter::paintsWithinFrame({heavy}));
    RenderArea area;
    area.layers = {heavy};
    area.resize(512, 512);
    area.show();
    QVERIFY(QTest::qWaitForWindowExposed(&area));
    // The result arrives later, so these checks run the event loop until it is there. The numbers
    // are those of the light gauge, five pairs of six labels.
    QTRY_COMPARE(area.labelOverlapCheck().pairs.size(), 5);
    QTRY_VERIFY(area.toolTip().startsWith(QStringLiteral("6 labels overlap: ")));
}

QTEST_MAIN(TestLabelOverlaps)
#include "tst_labeloverlaps.moc"
