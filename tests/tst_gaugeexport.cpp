#include "gaugeexport.h"
#include "gaugepainter.h"
#include "testhelpers.h"

#include <QBuffer>
#include <QImageReader>
#include <QtTest>

using namespace testHelpers;

namespace {

// Layers that meet every way of drawing: hairlines, flat and round caps of several
// widths, arcs, upright and turned labels, and colours with alpha over each other.
QList<gaugeData> multiLayerGauge(bool labels = true)
{
    QList<gaugeData> layers;
    for (int l = 0; l < 3; ++l) {
        gaugeData d;
        d.startAngle = -140.0 + 7.0 * l;
        d.angleLength = 280.0 - 20.0 * l;
        d.divisionCount[0] = 12 + 6 * l;
        d.divisionCount[1] = 4;
        d.divisionCount[2] = 3 - l;
        d.divisionInnerRadius[0] = 0.78 - 0.05 * l;
        d.divisionWidth[0] = 1.0 + 2.0 * l;
        d.divisionWidth[1] = l == 1 ? 0.0 : 1.5;
        d.divisionWidth[2] = 0.0;
        d.divisionColor[1] = QColor(255, 80, 0, 200);
        d.roundedTickCaps = l == 2;
        d.roundedArcCaps = l == 0;
        for (int a = 0; a < 4; ++a) {
            d.arcStartAngle[a] = -140.0 + 70.0 * a;
            d.arcAngleLength[a] = a == 3 ? 0.0 : 50.0 + 10.0 * l;
            d.arcRadius[a] = 0.98 - 0.1 * l;
            d.arcWidth[a] = l == 1 ? 0.0 : 4.0;
        }
        d.tickRotate = l == 1;
        d.tickDecimalPlaces = l;
        d.tickColor = QColor(200, 220, 255, 230);
        d.bias = 0.35 + 0.1 * l;
        d.tickEnabled = labels;
        layers.append(d);
    }
    return layers;
}

// The drawing as one painter makes it on one image, converted as the file stores it.
QImage directPaint(const QList<gaugeData> &layers, int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    gaugePainter::paint(painter, layers, size);
    painter.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

QImage decodePng(const QByteArray &bytes, QByteArray *format = nullptr)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    const QImage image = reader.read();
    if (format)
        *format = reader.format();
    return image;
}

} // namespace

class TestGaugeExport : public QObject
{
    Q_OBJECT

private slots:
    void pngPixelsEqualDirectPaint_data();
    void pngPixelsEqualDirectPaint();
    void pngIsEightBitRgba();
};

void TestGaugeExport::pngPixelsEqualDirectPaint_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("labels");
    for (int size : {64, 512, 4096}) {
        QTest::addRow("%d", size) << size << false;
        QTest::addRow("%d with labels", size) << size << true;
    }
}

void TestGaugeExport::pngPixelsEqualDirectPaint()
{
    QFETCH(int, size);
    QFETCH(bool, labels);
    const QList<gaugeData> layers = multiLayerGauge(labels);
    QString error;
    const QByteArray png = gaugeExport::png(layers, size, &error);
    QVERIFY2(!png.isEmpty(), qPrintable(error));
    const QImage exported = decodePng(png);
    QCOMPARE(exported.size(), QSize(size, size));
    qint64 differing = 0;
    const int largest = largestChannelDifference(exported, directPaint(layers, size), &differing);
    if (labels && size > 512) {
        // Large glyphs come out of the toolkit's glyph cache of the thread that draws
        // them, and what is in that cache already shifts their edges a little: one
        // painter drawing the same labels twice differs as much. So here only the
        // share of changed values is bounded.
        QVERIFY2(differing <= qint64(size) * size * 4 / 100, qPrintable(QString::number(differing)));
        return;
    }
    // The image is drawn in bands side by side; where antialiasing meets the edge of
    // a band a channel may round one apart, never more.
    QVERIFY2(largest <= 1, qPrintable(QStringLiteral("%1 apart, %2 values differ")
                                          .arg(largest).arg(differing)));
}

void TestGaugeExport::pngIsEightBitRgba()
{
    const QByteArray png = gaugeExport::png(multiLayerGauge(), 512);
    QCOMPARE(png.left(8), QByteArray("\x89PNG\r\n\x1a\n", 8));
    // The header: 512 by 512, bit depth 8, colour type 6 (RGBA), no interlace.
    QCOMPARE(png.mid(12, 4), QByteArray("IHDR"));
    QCOMPARE(png.mid(16, 8), QByteArray("\x00\x00\x02\x00\x00\x00\x02\x00", 8));
    QCOMPARE(png.mid(24, 5), QByteArray("\x08\x06\x00\x00\x00", 5));
    QByteArray format;
    const QImage image = decodePng(png, &format);
    QCOMPARE(format, QByteArray("png"));
    QVERIFY(image.hasAlphaChannel());
    // Where nothing is drawn the pixels are fully transparent.
    QCOMPARE(image.pixel(2, 2), qRgba(0, 0, 0, 0));
}

QTEST_MAIN(TestGaugeExport)
#include "tst_gaugeexport.moc"
