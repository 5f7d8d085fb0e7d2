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
    void svgSideInMillimetres_data();
    void svgSideInMillimetres();
    void pngResolution_data();
    void pngResolution();
    void pngLargestSize();
    void pdfPageIsTheSide_data();
    void pdfPageIsTheSide();
    void pdfIsVector_data();
    void pdfIsVector();
    void pdfRefusesSidesOutOfRange();
    void outlinedLabelsLookLikeText();
    void oldExportsUnchanged();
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

void TestGaugeExport::svgSideInMillimetres_data()
{
    QTest::addColumn<double>("side");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("80 mm") << 80.0 << QByteArray("80mm");
    QTest::newRow("0.1 mm") << 0.1 << QByteArray("0.1mm");
    QTest::newRow("52.5 mm") << 52.5 << QByteArray("52.5mm");
    QTest::newRow("1000 mm") << 1000.0 << QByteArray("1000mm");
}

void TestGaugeExport::svgSideInMillimetres()
{
    QFETCH(double, side);
    QFETCH(QByteArray, expected);
    const QByteArray svg = gaugeExport::svg(multiLayerGauge(), 302, side, gaugePainter::Labels::Text);
    QVERIFY(svg.contains("<svg width=\"" + expected + "\" height=\"" + expected + "\""));
    // The view box stays the pixels' square.
    QVERIFY(svg.contains("viewBox=\"0 0 302 302\""));
}

void TestGaugeExport::pngResolution_data()
{
    QTest::addColumn<double>("side");
    QTest::addColumn<int>("dpi");
    QTest::addColumn<int>("pixels");
    QTest::addColumn<quint32>("pixelsPerMetre");
    QTest::newRow("80 mm at 600 dpi") << 80.0 << 600 << 1890 << quint32(23622);
    QTest::newRow("25.4 mm at 72 dpi") << 25.4 << 72 << 72 << quint32(2835);
    QTest::newRow("10 mm at 2400 dpi") << 10.0 << 2400 << 945 << quint32(94488);
    QTest::newRow("100 mm at 300 dpi") << 100.0 << 300 << 1181 << quint32(11811);
}

void TestGaugeExport::pngResolution()
{
    QFETCH(double, side);
    QFETCH(int, dpi);
    QFETCH(int, pixels);
    QFETCH(quint32, pixelsPerMetre);
    QCOMPARE(gaugeExport::pixelsAt(side, dpi), pixels);
    QCOMPARE(gaugeExport::pixelsPerMetre(dpi), pixelsPerMetre);
    const QByteArray png = gaugeExport::png(multiLayerGauge(false), 64, pixelsPerMetre);
    const auto chunks = pngChunks(png);
    QCOMPARE(chunks.size(), 4);
    QCOMPARE(chunks.at(0).first, QByteArray("IHDR"));
    // The resolution comes before the image data, as the format asks.
    QCOMPARE(chunks.at(1).first, QByteArray("pHYs"));
    QByteArray phys;
    for (int i = 0; i < 2; ++i)
        for (int shift = 24; shift >= 0; shift -= 8)
            phys.append(char(pixelsPerMetre >> shift));
    phys.append('\x01');
    QCOMPARE(chunks.at(1).second, phys);
    QCOMPARE(chunks.at(2).first, QByteArray("IDAT"));
    // Without a resolution the same pixels, the same data.
    const auto plain = pngChunks(gaugeExport::png(multiLayerGauge(false), 64));
    QCOMPARE(plain.size(), 3);
    QCOMPARE(plain.at(1).second, chunks.at(2).second);
    QCOMPARE(decodePng(png).dotsPerMeterX(), int(pixelsPerMetre));
    // From pixels and the side they cover.
    QCOMPARE(gaugeExport::pixelsPerMetre(1890, 80.0), quint32(23625));
}

void TestGaugeExport::pngLargestSize()
{
    QString error;
    QVERIFY(gaugeExport::png(multiLayerGauge(), 16385, &error).isEmpty());
    QCOMPARE(error, QStringLiteral("The image would be 16385 pixels square; the largest PNG is "
                                   "16384 pixels square."));
    QVERIFY(gaugeExport::pngSizeRefusal(16384).isEmpty());
    // Above the window's largest the image goes out in bands of a few hundred rows.
    const QList<gaugeData> layers = multiLayerGauge(false);
    const int size = 4600;
    const QByteArray png = gaugeExport::png(layers, size, &error);
    QVERIFY2(!png.isEmpty(), qPrintable(error));
    qint64 differing = 0;
    const int largest = largestChannelDifference(decodePng(png), directPaint(layers, size), &differing);
    // Drawn shifted by each band's offset, edges are shaded a little differently here
    // and there, spread over the image rather than along the bands' seams.
    QVERIFY2(differing < qint64(size) * size / 1000,
             qPrintable(QStringLiteral("%1 apart, %2 values differ").arg(largest).arg(differing)));
}

void TestGaugeExport::pdfPageIsTheSide_data()
{
    QTest::addColumn<double>("side");
    QTest::addColumn<QByteArray>("box");
    QTest::newRow("80 mm") << 80.0 << QByteArray("/MediaBox [0 0.2283 226.7717 227]");
    QTest::newRow("100 mm") << 100.0 << QByteArray("/MediaBox [0 -0.4646 283.4646 283]");
    QTest::newRow("0.1 mm") << 0.1 << QByteArray("/MediaBox [0 -0.2835 0.2835 0]");
    QTest::newRow("1000 mm") << 1000.0 << QByteArray("/MediaBox [0 0.3543 2834.6457 2835]");
}

void TestGaugeExport::pdfPageIsTheSide()
{
    QFETCH(double, side);
    QFETCH(QByteArray, box);
    QString error;
    const QByteArray pdf = gaugeExport::pdf(multiLayerGauge(), side, gaugePainter::Labels::Text, &error);
    QVERIFY2(!pdf.isEmpty(), qPrintable(error));
    QVERIFY(pdf.startsWith("%PDF-"));
    // The box is padded to the length the toolkit wrote.
    const qsizetype at = pdf.indexOf("/MediaBox");
    QVERIFY(at >= 0);
    const QByteArray written = pdf.mid(at, pdf.indexOf(']', at) + 1 - at).simplified();
    QCOMPARE(written, box);
    QCOMPARE(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r") + pdf.count("/Type /Page "), 1);
    // The table of byte offsets still points at each object.
    const qsizetype table = pdf.lastIndexOf("\nxref\n");
    QVERIFY(table > 0);
    const QList<QByteArray> rows = pdf.mid(table + 6).split('\n');
    const int count = rows.at(0).split(' ').at(1).toInt();
    for (int object = 1; object < count; ++object) {
        const qsizetype offset = rows.at(1 + object).left(10).toLongLong();
        QVERIFY2(pdf.mid(offset).startsWith(QByteArray::number(object) + " 0 obj"),
                 qPrintable(QString::number(object)));
    }
}

void TestGaugeExport::pdfIsVector_data()
{
    QTest::addColumn<bool>("outlined");
    QTest::newRow("text") << false;
    QTest::newRow("outlined text") << true;
}

void TestGaugeExport::pdfIsVector()
{
    QFETCH(bool, outlined);
    const QByteArray pdf = gaugeExport::pdf(
        multiLayerGauge(), 80.0,
        outlined ? gaugePainter::Labels::Outlines : gaugePainter::Labels::Text);
    // No picture of the page: every mark is a path.
    QVERIFY(!pdf.contains("/Subtype /Image"));
    const QByteArray content = pdfStreams(pdf);
    QVERIFY(content.contains(" cm\n"));
    QVERIFY(content.contains(" c\n"));   // curves of arcs
    QVERIFY(content.contains(" l\n"));   // lines of ticks
    if (outlined) {
        QVERIFY(!content.contains("BT\n"));
        QVERIFY(!pdf.contains("/FontFile"));
        QVERIFY(!pdf.contains("/Type /Font"));
    } else {
        QVERIFY(content.contains("BT\n"));
        // The fonts travel with the file.
        QVERIFY(pdf.contains("/FontFile2"));
    }
}

void TestGaugeExport::pdfRefusesSidesOutOfRange()
{
    for (double side : {0.0, 0.09, 1000.5, -5.0, std::nan("")}) {
        QString error;
        QVERIFY(gaugeExport::pdf(multiLayerGauge(), side, gaugePainter::Labels::Text, &error).isEmpty());
        QCOMPARE(error, QStringLiteral("The side must lie between 0.1 mm and 1000 mm."));
    }
}

void TestGaugeExport::outlinedLabelsLookLikeText()
{
    // Outlines fill the glyphs text would: the same picture up to the edges' shading.
    const QList<gaugeData> layers = multiLayerGauge();
    const int size = 512;
    QImage outlined(size, size, QImage::Format_ARGB32_Premultiplied);
    outlined.fill(Qt::transparent);
    QPainter painter(&outlined);
    gaugePainter::paint(painter, layers, size, nullptr, gaugePainter::Labels::Outlines);
    painter.end();
    const QImage text = directPaint(layers, size);
    const QImage bare = directPaint(multiLayerGauge(false), size);
    const qint64 labelInk = alphaDifference(text, bare, text.rect());
    const qint64 apart = alphaDifference(outlined.convertToFormat(QImage::Format_ARGB32), text, text.rect());
    QVERIFY(labelInk > 10000);
    // The raster's text is hinted to the pixel grid, outlines are not.
    QVERIFY2(apart < labelInk / 2, qPrintable(QStringLiteral("%1 of %2").arg(apart).arg(labelInk)));
    const QByteArray svg = gaugeExport::svg(layers, size, 0.0, gaugePainter::Labels::Outlines);
    QVERIFY(!svg.contains("<text"));
    QVERIFY(gaugeExport::svg(layers, size).contains("<text"));
}

void TestGaugeExport::oldExportsUnchanged()
{
    // Without a size on paper or outlines, exports are exactly what they were.
    const QList<gaugeData> layers = multiLayerGauge();
    QCOMPARE(gaugeExport::svg(layers, 512, 0.0, gaugePainter::Labels::Text),
             gaugeExport::svg(layers, 512));
    const QByteArray png = gaugeExport::png(layers, 256);
    QCOMPARE(gaugeExport::png(layers, 256, quint32(0)), png);
    QStringList types;
    for (const auto &chunk : pngChunks(png))
        types.append(QString::fromLatin1(chunk.first));
    QCOMPARE(types, QStringList({"IHDR", "IDAT", "IEND"}));
}

QTEST_MAIN(TestGaugeExport)
#include "tst_gaugeexport.moc"
