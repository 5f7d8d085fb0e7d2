#include "fuzzchecks.h"
#include "gaugeexport.h"
#include "gaugepainter.h"
#include "heavydial.h"
#include "testhelpers.h"

#include <QBuffer>
#include <QImageReader>
#include <QXmlStreamReader>
#include <QtTest>

#include <algorithm>
#include <limits>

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
    void pngPixelsOnAnyNumberOfCores_data();
    void pngPixelsOnAnyNumberOfCores();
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
    void svgHoldsNoForeignMarkup_data();
    void svgHoldsNoForeignMarkup();
    void svgOfPlainFamiliesUnchanged();
    void svgLabelsHoldNoForeignMarkup();
    void csvNamesNeverFormulas_data();
    void csvNamesNeverFormulas();
    void exportsStream_data();
    void exportsStream();
    void exportIntoFailingDevice_data();
    void exportIntoFailingDevice();
    void csvBeyondTheLargestExport();
    void fuzzedSvgExports_data();
    void fuzzedSvgExports();
    void svgSeedsCarryMarkup();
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

void TestGaugeExport::pngPixelsOnAnyNumberOfCores_data()
{
    QTest::addColumn<QList<gaugeData>>("layers");
    QTest::addColumn<int>("size");
    QTest::addColumn<QList<int>>("cores");
    QTest::newRow("every way of drawing, 512") << multiLayerGauge() << 512 << QList<int>{2, 5};
    QTest::newRow("heavy, 2048") << heavyDial() << 2048 << QList<int>{2, 7};
    // Lines thinner than a pixel, which the toolkit draws differently under a clip.
    gaugeData thin;
    thin.divisionCount[1] = 5;
    thin.divisionCount[2] = 4;
    for (double &width : thin.divisionWidth)
        width = 0.5;
    for (int a = 0; a < 4; ++a) {
        thin.arcStartAngle[a] = -150.0 + 75.0 * a;
        thin.arcAngleLength[a] = 80.0;
        thin.arcWidth[a] = 0.5;
    }
    QTest::newRow("lines thinner than a pixel, 256") << QList<gaugeData>{thin} << 256 << QList<int>{5};
    // Arcs whose ends lie in other bands than their tops and bottoms.
    gaugeData arcs;
    arcs.arcStartAngle[0] = -80.0;
    arcs.arcAngleLength[0] = 160.0;
    arcs.arcRadius[0] = 0.95;
    arcs.arcWidth[0] = 6.0;
    arcs.arcStartAngle[1] = 100.0;
    arcs.arcAngleLength[1] = 160.0;
    arcs.arcRadius[1] = 0.8;
    arcs.arcWidth[1] = 3.0;
    arcs.roundedArcCaps = true;
    QTest::newRow("arcs over the top and the bottom, 512") << QList<gaugeData>{arcs} << 512 << QList<int>{5};
}

void TestGaugeExport::pngPixelsOnAnyNumberOfCores()
{
    // The bands of each machine's export are cut elsewhere; the image must not show it.
    QFETCH(QList<gaugeData>, layers);
    QFETCH(int, size);
    QFETCH(QList<int>, cores);
    auto exported = [&](int count) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QString error;
        if (!gaugeExport::writePng(buffer, layers, size, &error, nullptr, Qt::transparent, 0, count))
            qWarning() << error;
        return decodePng(buffer.data());
    };
    const QImage alone = exported(1);
    QVERIFY(!alone.isNull());
    for (int count : cores) {
        qint64 differing = 0;
        const int largest = largestChannelDifference(exported(count), alone, &differing);
        QVERIFY2(largest == 0, qPrintable(QStringLiteral("%1 cores: %2 values differ, up to %3")
                                              .arg(count).arg(differing).arg(largest)));
    }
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

void TestGaugeExport::svgHoldsNoForeignMarkup_data()
{
    QTest::addColumn<QString>("family");  // as a gauge file holds it, JSON-escaped
    QTest::newRow("attributes that run script")
        << QStringLiteral(R"(X\" onmouseover=\"alert(document.domain)\" onclick=\"alert(1))");
    QTest::newRow("an element closed and a script opened")
        << QStringLiteral(R"(\"><script>alert(1)</script><g a=\")");
    QTest::newRow("ampersand and angle brackets") << QStringLiteral("A & B <C> D");
    QTest::newRow("an entity reference") << QStringLiteral("&amp;&lt;&#0;&unknown;");
    QTest::newRow("a comment and a section end") << QStringLiteral("<!-- ]]> -->");
    QTest::newRow("single quotes inside") << QStringLiteral("it's");
    QTest::newRow("control characters") << QStringLiteral(R"(a\u0001b\u0008c\u000bd\u001fe)");
    QTest::newRow("tab and line breaks inside") << QStringLiteral(R"(a\tb\nc\rd)");
    QTest::newRow("characters XML has no place for") << QStringLiteral(R"(a\ufffeb\uffffc)");
    QTest::newRow("a lone surrogate") << QStringLiteral(R"(a\ud800b\udc00c)");
    QTest::newRow("a pair of surrogates") << QStringLiteral(R"(a\ud83d\ude00b)");
    QTest::newRow("an installed family") << QStringLiteral("DejaVu Sans");
}

// Whatever family a file holds, the SVG drawing is well-formed and holds only what the
// drawing makes; a reader gets the family back as XML can hold it; and the gauge file
// keeps the family as it was.
void TestGaugeExport::svgHoldsNoForeignMarkup()
{
    QFETCH(QString, family);
    const QByteArray file = R"({"layers":[{"ticks":{"rotate":true,"font":{"family":")" + family.toUtf8()
                            + R"("}}},{"ticks":{"font":{"family":")" + family.toUtf8() + R"("}}}]})";
    QList<gaugeLayer> loaded;
    QString error;
    QVERIFY2(gaugeFile::read(file, &loaded, &error), qPrintable(error));
    const QString read = loaded.first().data.tickFont.family();
    QList<gaugeData> layers{loaded.at(0).data, loaded.at(1).data};

    const QString problem = fuzzChecks::svgProblem(layers, 512);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));

    QXmlStreamReader reader(gaugeExport::svg(layers, 512));
    int labels = 0;
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == QLatin1String("text")) {
            QCOMPARE(reader.attributes().value(QLatin1String("font-family")).toString(),
                     fuzzChecks::familyAsXmlHoldsIt(read));
            ++labels;
        }
    }
    QVERIFY(!reader.hasError());
    QCOMPARE(labels, 10);

    QList<gaugeLayer> reread;
    QVERIFY(gaugeFile::read(gaugeFile::write(loaded), &reread, &error));
    QCOMPARE(reread.first().data.tickFont.family(), read);
}

// A family that needs no escaping, as every installed font's, is drawn as it always was.
void TestGaugeExport::svgOfPlainFamiliesUnchanged()
{
    QList<gaugeData> layers = multiLayerGauge();
    layers[1].tickFont = QFont(QStringLiteral("DejaVu Serif"), 12);
    const QByteArray svg = gaugeExport::svg(layers, 512);
    QVERIFY(svg.contains("font-family=\"DejaVu Serif\""));
    QVERIFY(svg.contains("font-family=\"Sans Serif\""));
    const QString problem = fuzzChecks::svgProblem(layers, 512);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

void TestGaugeExport::csvNamesNeverFormulas_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("field");
    QTest::newRow("equals sign") << QStringLiteral("=1+2") << QByteArray("\"'=1+2\"");
    QTest::newRow("plus sign") << QStringLiteral("+1") << QByteArray("\"'+1\"");
    QTest::newRow("minus sign") << QStringLiteral("-1") << QByteArray("\"'-1\"");
    QTest::newRow("at sign") << QStringLiteral("@SUM(A1)") << QByteArray("\"'@SUM(A1)\"");
    QTest::newRow("tab") << QStringLiteral("\t=1") << QByteArray("\"'\t=1\"");
    QTest::newRow("carriage return") << QStringLiteral("\r=1") << QByteArray("\"'\r=1\"");
    QTest::newRow("formula with quotes and a comma")
        << QStringLiteral("=HYPERLINK(\"http://x.invalid\",\"a\")")
        << QByteArray("\"'=HYPERLINK(\"\"http://x.invalid\"\",\"\"a\"\")\"");
    // Everything else as it always was.
    QTest::newRow("formula sign later on") << QStringLiteral("a=1") << QByteArray("a=1");
    QTest::newRow("blank before the sign") << QStringLiteral(" =1") << QByteArray(" =1");
    QTest::newRow("line feed first") << QStringLiteral("\n=1") << QByteArray("\"\n=1\"");
    QTest::newRow("apostrophe first") << QStringLiteral("'=1") << QByteArray("'=1");
    QTest::newRow("empty") << QString() << QByteArray();
    QTest::newRow("comma") << QStringLiteral("a,b") << QByteArray("\"a,b\"");
}

// A name that a spreadsheet would take for a formula gets an apostrophe inside its
// quotes, on every line of its layer.
void TestGaugeExport::csvNamesNeverFormulas()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, field);
    const QByteArray csv = gaugeExport::keyframesCsv({{name, gaugeData()}});
    QByteArray expected = "Layer,Tick,Angle\r";
    for (const char *tick : {",0,0\r", ",1,30\r", ",2,60\r", ",3,90\r", ",4,120\r"})
        expected += field + tick;
    QCOMPARE(csv, expected);
}

namespace {

// A device that takes what is written as it comes, and may stop taking it.
class RecordingDevice : public QIODevice
{
public:
    explicit RecordingDevice(qint64 capacity = std::numeric_limits<qint64>::max())
        : capacity(capacity)
    {
        open(QIODevice::WriteOnly);
    }

    QByteArray bytes;
    qint64 largestWrite = 0;
    int writes = 0;

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 length) override
    {
        if (bytes.size() >= capacity) {
            setErrorString(QStringLiteral("The device is full."));
            return -1;
        }
        // Now and then a short write, as a pipe or a full disk gives.
        const qint64 taken = std::min({length, capacity - bytes.size(), qint64(40000)});
        bytes.append(data, taken);
        largestWrite = std::max(largestWrite, taken);
        ++writes;
        return taken;
    }

private:
    qint64 capacity;
};

// Many layers of many ticks with labels: an export of some megabytes.
QList<gaugeData> largeGauge()
{
    QList<gaugeData> layers;
    for (int i = 0; i < 40; ++i) {
        gaugeData d;
        d.divisionCount[0] = 100;
        d.divisionCount[1] = 5;
        d.startAngle = i;
        layers.append(d);
    }
    return layers;
}

} // namespace

void TestGaugeExport::exportsStream_data()
{
    QTest::addColumn<QString>("format");
    QTest::newRow("svg") << "svg";
    QTest::newRow("png") << "png";
    QTest::newRow("csv") << "csv";
}

// Written into a device, an export goes out in pieces as it is made, and the pieces
// are exactly the file made in memory.
void TestGaugeExport::exportsStream()
{
    QFETCH(QString, format);
    const QList<gaugeData> layers = largeGauge();
    QList<gaugeLayer> named;
    for (const gaugeData &d : layers)
        named.append({QStringLiteral("A layer with a long name, to make long lines"), d});
    RecordingDevice device;
    QString error;
    bool written = false;
    QByteArray whole;
    if (format == QLatin1String("svg")) {
        written = gaugeExport::writeSvg(device, layers, 512, &error);
        whole = gaugeExport::svg(layers, 512);
    } else if (format == QLatin1String("png")) {
        written = gaugeExport::writePng(device, layers, 512, &error);
        whole = gaugeExport::png(layers, 512);
    } else {
        written = gaugeExport::writeKeyframesCsv(device, named, &error);
        whole = gaugeExport::keyframesCsv(named);
    }
    QVERIFY2(written, qPrintable(error));
    QVERIFY(!whole.isEmpty());
    QCOMPARE(device.bytes, whole);
    QVERIFY2(device.writes > 3, qPrintable(QString::number(device.writes)));
    if (format != QLatin1String("png"))  // a PNG's image data is one chunk
        QVERIFY(device.largestWrite < whole.size() / 4);
}

// A device that stops taking bytes ends the export with its reason.
void TestGaugeExport::exportIntoFailingDevice_data()
{
    exportsStream_data();
}

void TestGaugeExport::exportIntoFailingDevice()
{
    QFETCH(QString, format);
    RecordingDevice device(100000);
    QString error;
    bool written = true;
    if (format == QLatin1String("svg"))
        written = gaugeExport::writeSvg(device, largeGauge(), 512, &error);
    else if (format == QLatin1String("png"))
        written = gaugeExport::writePng(device, largeGauge(), 4096, &error);
    else
        written = gaugeExport::writeKeyframesCsv(
            device, QList<gaugeLayer>(400, {QString(200, QLatin1Char('n')), largeGauge().first()}),
            &error);
    QVERIFY(!written);
    QCOMPARE(error, QStringLiteral("The file could not be written completely."));
    QCOMPARE(device.bytes.size(), 100000);
}

// A keyframe table that would exceed the largest export, from a gauge of the most
// layers, with the longest names and the most ticks, is refused before anything is
// written.
void TestGaugeExport::csvBeyondTheLargestExport()
{
    gaugeData d;
    d.divisionCount[0] = drawingBounds::maxPrimaryDivisions;
    const QList<gaugeLayer> layers(gaugeFile::maxLayers,
                                   {QString(gaugeFile::maxNameLength, QLatin1Char('n')), d});
    RecordingDevice device;
    QString error;
    QVERIFY(!gaugeExport::writeKeyframesCsv(device, layers, &error));
    QCOMPARE(error, QStringLiteral("The export would be larger than 1 GiB, the most an export "
                                   "may hold."));
    QCOMPARE(device.bytes.size(), 0);
}

void TestGaugeExport::fuzzedSvgExports_data()
{
    QTest::addColumn<QByteArray>("bytes");
    testHelpers::addFuzzCorpusRows(QStringLiteral("svg_export"));
}

void TestGaugeExport::fuzzedSvgExports()
{
    QFETCH(QByteArray, bytes);
    const QString problem = fuzzChecks::svgExportProblem(bytes);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

// The seeds that carry markup in a family decode to that family.
void TestGaugeExport::svgSeedsCarryMarkup()
{
    QFile seed(QStringLiteral(TOLLENBRIX_FUZZ_CORPUS "/svg_export/found-family-with-markup"));
    QVERIFY(seed.open(QIODevice::ReadOnly));
    const QList<gaugeData> layers = fuzzedLayers::decodeLayers(seed.readAll());
    QCOMPARE(layers.first().tickFont.family(), QStringLiteral("X\" onmouseover=\"alert(1)\" a=\""));
}

// A value scale's labels, prefix and suffix may hold any text: in the SVG drawing they
// are escaped as text, and what XML cannot hold is left out.
void TestGaugeExport::svgLabelsHoldNoForeignMarkup()
{
    const QByteArray file = R"json({"layers":[{"divisions":[{"count":2}],"scale":{"mapping":"linear","from":0,"to":2,
        "labels":["a\u0000b","</text><script>alert(1)</script>",null],"prefix":"\u0001<&","suffix":"\ud800\"]]>"}}]})json";
    QList<gaugeLayer> loaded;
    QString error;
    QVERIFY2(gaugeFile::read(file, &loaded, &error), qPrintable(error));
    QVERIFY(loaded.first().data.scale);
    const QList<gaugeData> layers{loaded.first().data};
    const QString problem = fuzzChecks::svgProblem(layers, 512);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));

    QXmlStreamReader reader(gaugeExport::svg(layers, 512));
    QStringList texts;
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == QLatin1String("text"))
            texts << reader.readElementText();
    }
    QVERIFY(!reader.hasError());
    QCOMPARE(texts, (QStringList{"ab", "</text><script>alert(1)</script>", "<&2\"]]>"}));
    // The layer itself keeps its texts, and saves them as they were.
    QCOMPARE(*loaded.first().data.scale->labels.first(), QString::fromUtf8("a\0b", 3));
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
