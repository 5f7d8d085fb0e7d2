#include "pngencoder.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QRandomGenerator>
#include <QtTest>

#include <vector>

namespace {

// Every alpha with colours below it, in premultiplied form, and random noise, which
// no deflate can shorten: the two ends of what an image's rows can hold.
QImage sample(int width, int height, bool noise)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    QRandomGenerator random(width * 7919 + height);
    for (int y = 0; y < height; ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            if (noise) {
                const int a = int(random.bounded(256));
                row[x] = qRgba(int(random.bounded(a + 1)), int(random.bounded(a + 1)),
                               int(random.bounded(a + 1)), a);
            } else {
                const int a = (x + y) % 256;
                row[x] = qRgba(a * ((x * 3) % 256) / 255, a * (y % 256) / 255, a / 2, a);
            }
        }
    }
    return image;
}

// The file of compressed bands, or nothing when it could not be written.
QByteArray fileOf(std::vector<pngEncoder::Band> &bands, int side, quint32 pixelsPerMetre = 0)
{
    QByteArray file;
    const bool written = pngEncoder::write([&file](const QByteArray &bytes) {
        file.append(bytes);
        return true;
    }, side, bands, pixelsPerMetre);
    return written ? file : QByteArray();
}

// The image encoded in bands of the given heights, joined into one file.
QByteArray encode(const QImage &image, const QList<int> &bandHeights, quint32 pixelsPerMetre = 0)
{
    std::vector<pngEncoder::Band> bands(bandHeights.size());
    int top = 0;
    for (int i = 0; i < bandHeights.size(); ++i) {
        pngEncoder::compress(image.copy(0, top, image.width(), bandHeights.at(i)),
                             i == bandHeights.size() - 1, bands[i]);
        top += bandHeights.at(i);
    }
    return fileOf(bands, image.width(), pixelsPerMetre);
}

QImage decode(const QByteArray &png)
{
    QBuffer buffer;
    buffer.setData(png);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    return reader.read();
}

} // namespace

class TestPngEncoder : public QObject
{
    Q_OBJECT

private slots:
    void bandsJoinIntoTheImage_data();
    void bandsJoinIntoTheImage();
    void piecesSideBySideJoinIntoTheImage_data();
    void piecesSideBySideJoinIntoTheImage();
    void aFailingWriteStopsTheFile();
};

void TestPngEncoder::bandsJoinIntoTheImage_data()
{
    QTest::addColumn<int>("side");
    QTest::addColumn<QList<int>>("bands");
    QTest::addColumn<bool>("noise");
    QTest::newRow("one pixel") << 1 << QList<int>{1} << false;
    QTest::newRow("one band") << 300 << QList<int>{300} << false;
    // Rows are converted and deflated a few at a time; 1000 pixels make a band of
    // 300 rows several such runs, ending within one.
    QTest::newRow("uneven bands") << 1000 << QList<int>{300, 1, 699} << false;
    QTest::newRow("many bands") << 257 << QList<int>(257, 1) << false;
    QTest::newRow("noise in bands") << 700 << QList<int>{350, 350} << true;
}

void TestPngEncoder::bandsJoinIntoTheImage()
{
    QFETCH(int, side);
    QFETCH(QList<int>, bands);
    QFETCH(bool, noise);
    const QImage image = sample(side, side, noise);
    const QByteArray png = encode(image, bands);
    QVERIFY(!png.isEmpty());
    const QImage decoded = decode(png);
    QCOMPARE(decoded.size(), image.size());
    // Exactly the toolkit's own conversion of the premultiplied pixels.
    QCOMPARE(decoded.convertToFormat(QImage::Format_RGBA8888), image.convertToFormat(QImage::Format_RGBA8888));
    // The stream is whole: the same image in one band decodes alike.
    QCOMPARE(decode(encode(image, {side})), decoded);
}

void TestPngEncoder::piecesSideBySideJoinIntoTheImage_data()
{
    QTest::addColumn<int>("side");
    QTest::addColumn<int>("threads");
    QTest::addColumn<int>("pieces");
    QTest::newRow("one thread") << 300 << 1 << 1;
    QTest::newRow("a piece a thread") << 1000 << 5 << 5;
    QTest::newRow("fewer rows than threads take") << 300 << 16 << 4;
    QTest::newRow("fewer rows than a piece") << 40 << 8 << 1;
}

void TestPngEncoder::piecesSideBySideJoinIntoTheImage()
{
    QFETCH(int, side);
    QFETCH(int, threads);
    QFETCH(int, pieces);
    const QImage image = sample(side, side, false);
    std::vector<pngEncoder::Band> stream = pngEncoder::compressSideBySide(image, threads, true);
    QCOMPARE(int(stream.size()), pieces);
    const QByteArray file = fileOf(stream, side);
    QVERIFY(!file.isEmpty());
    QCOMPARE(decode(file).convertToFormat(QImage::Format_RGBA8888), image.convertToFormat(QImage::Format_RGBA8888));
}

void TestPngEncoder::aFailingWriteStopsTheFile()
{
    const QImage image = sample(64, 64, false);
    std::vector<pngEncoder::Band> bands(1);
    pngEncoder::compress(image, true, bands[0]);
    int writes = 0;
    QVERIFY(!pngEncoder::write([&writes](const QByteArray &) { return ++writes < 3; }, 64, bands, 0));
    QCOMPARE(writes, 3);
    // A band that could not be compressed leaves no file at all.
    std::vector<pngEncoder::Band> missing(2);
    pngEncoder::compress(image, true, missing[1]);
    QVERIFY(!pngEncoder::write([](const QByteArray &) { return true; }, 64, missing, 0));
}

QTEST_MAIN(TestPngEncoder)
#include "tst_pngencoder.moc"
