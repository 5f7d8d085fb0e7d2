// The quick deflate of an image's rows: whatever the bytes and however they are split
// into pieces, zlib inflates the pieces joined to the bytes given.
#include "rowdeflater.h"
#include "fuzzchecks.h"
#include "testhelpers.h"

#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QtTest>

#include <zlib.h>

#include <algorithm>
#include <vector>

namespace {

// Rows of filter byte and pixels, from an image drawn as a gauge's export draws.
QByteArray rowsOf(const QImage &image)
{
    // Straight alpha in R, G, B, A byte order, four bytes a pixel whatever format the image came
    // in; the row lengths used by the tests rest on this.
    const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
    QByteArray rows;
    for (int y = 0; y < rgba.height(); ++y) {
        rows.append('\0');
        // The length is given because a pixel may be zero bytes, which would end a plain C string,
        // and so that only pixels are copied from the scan line.
        rows.append(reinterpret_cast<const char *>(rgba.constScanLine(y)), rgba.width() * 4);
    }
    return rows;
}

QByteArray drawnRows(int side)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(side / 2.0, side / 2.0);
    // Sixty ticks six degrees apart make one full turn, and the hue stops at 59 * 6 = 354, inside
    // the 0 to 359 that fromHsv accepts. Every fifth tick is thick.
    for (int i = 0; i < 60; ++i) {
        painter.setPen(QPen(QColor::fromHsv(i * 6, 200, 230), i % 5 ? 1.5 : 4.0));
        painter.drawLine(QPointF(0, -side * 0.45), QPointF(0, -side * 0.35));
        painter.rotate(6);
    }
    painter.setPen(QPen(QColor(200, 40, 40, 180), side / 40.0));
    painter.drawArc(QRectF(-side * 0.3, -side * 0.3, side * 0.6, side * 0.6), 0, 270 * 16);
    painter.setFont(QFont(QStringLiteral("Sans Serif"), std::max(6, side / 20)));
    painter.drawText(QRectF(-side / 2.0, 0, side, side / 4.0), Qt::AlignCenter,
                     QStringLiteral("0 10 20 30 40 50 km/h"));
    // The painter would otherwise stay active on the image until the function returns, after
    // rowsOf has read it.
    painter.end();
    return rowsOf(image);
}

// A fixed seed gives the same bytes on each run, so a failure can be repeated.
QByteArray randomBytes(int length, quint32 seed)
{
    QByteArray bytes(length, Qt::Uninitialized);
    QRandomGenerator random(seed);
    for (char &c : bytes)
        c = char(random.bounded(256));
    return bytes;
}

// Bytes whose counts grow as Fibonacci's numbers do, shuffled among random others so
// that they seldom repeat: codes of many lengths, some cut to the longest allowed.
QByteArray steeplyCounted()
{
    std::vector<char> bytes;
    int a = 1, b = 1;
    // The counts run 1, 1, 2, 3, 5 up to 6765 for symbol 19, 17710 bytes in all, and the mixing
    // below doubles that to 35420.
    for (int symbol = 0; symbol < 20; ++symbol) {
        bytes.insert(bytes.end(), size_t(a), char(symbol));
        const int next = a + b;
        a = b;
        b = next;
    }
    QRandomGenerator random(7);
    std::shuffle(bytes.begin(), bytes.end(), random);
    std::vector<char> mixed;
    for (char c : bytes) {
        mixed.push_back(c);
        // Fillers lie in 20 to 255, so they never add to the counts of symbols 0 to 19.
        mixed.push_back(char(20 + random.bounded(236)));
    }
    return QByteArray(mixed.data(), qsizetype(mixed.size()));
}

// Where pieces cut at the given fractions of the bytes end.
QList<qsizetype> piecesEnds(const QByteArray &bytes, const QList<double> &cuts)
{
    QList<qsizetype> ends;
    // Fractions are truncated to whole bytes: for the 360300 drawn bytes, 0.0001 and 0.00011 end
    // pieces at 36 and 39, leaving a middle piece of three bytes. Cuts must be listed in rising
    // order, as nothing sorts them.
    for (double cut : cuts)
        ends.append(qsizetype(cut * double(bytes.size())));
    // The last piece runs to the end of the bytes, so an empty list of cuts means one whole piece.
    ends.append(bytes.size());
    return ends;
}

} // namespace

class TestRowDeflater : public QObject
{
    Q_OBJECT

private slots:
    void inflatesToTheBytesGiven_data();
    void inflatesToTheBytesGiven();
    void drawnRowsPackSmall();
    void fuzzCorpus_data();
    void fuzzCorpus();
};

void TestRowDeflater::inflatesToTheBytesGiven_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("rowLength");
    QTest::addColumn<QList<double>>("cuts");
    QTest::addColumn<int>("step");

    const QByteArray drawn = drawnRows(300);
    const int drawnRow = 1 + 300 * 4;
    QTest::newRow("drawn, whole") << drawn << drawnRow << QList<double>() << int(drawn.size());
    QTest::newRow("drawn, a row at a time") << drawn << drawnRow << QList<double>() << drawnRow;
    QTest::newRow("drawn, three pieces") << drawn << drawnRow << QList<double>{0.2, 0.7} << 4096;
    QTest::newRow("drawn, pieces of a byte") << drawn << drawnRow << QList<double>{0.0001, 0.00011} << 7;
    // Rows longer than the farthest a repeat may reach back: no repeats from above.
    const QByteArray wide = drawnRows(9000).left(40 * (1 + 9000 * 4));
    // A row here is 36001 bytes, more than deflate's 32768-byte window.
    QTest::newRow("rows past the window") << wide << 1 + 9000 * 4 << QList<double>{0.5} << 100000;
    QTest::newRow("noise") << randomBytes(200000, 1) << 401 << QList<double>{0.5} << 65536;
    QTest::newRow("one byte") << QByteArray("x") << 1 << QList<double>() << 1;
    QTest::newRow("zeros") << QByteArray(3000000, '\0') << 16385 << QList<double>{0.3} << 262144;
    // There is no filter byte here, and 4001 is one more than a multiple of four, so the byte one
    // row back always differs; repeats are found at a distance of four instead.
    QTest::newRow("one pixel over and over") << QByteArray("\x10\x20\x30\x40").repeated(100000)
                                             << 4001 << QList<double>() << 65536;
    QTest::newRow("counts as steep as Fibonacci's") << steeplyCounted() << 1001 << QList<double>() << 1;
}

void TestRowDeflater::inflatesToTheBytesGiven()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, rowLength);
    QFETCH(QList<double>, cuts);
    QFETCH(int, step);

    // An empty string means the check passed; otherwise the text becomes the failure message.
    const QString problem =
        fuzzChecks::rowDeflateProblem(bytes, size_t(rowLength), piecesEnds(bytes, cuts), size_t(step));
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

// A gauge's rows pack at least as small as zlib's quick levels pack them.
void TestRowDeflater::drawnRowsPackSmall()
{
    const QByteArray rows = drawnRows(1024);
    const QByteArray ours = fuzzChecks::rowsDeflated(rows, 1 + 1024 * 4, {rows.size()}, 262144);
    // The worst-case size goes in as the buffer's capacity, and compress2 overwrites it with the
    // packed length, so the buffer must be allocated before the call.
    uLongf zlibSize = compressBound(uLong(rows.size()));
    QByteArray zlib(qsizetype(zlibSize), '\0');
    // Level 3 is the highest of zlib's levels that use its fast matching.
    QCOMPARE(compress2(reinterpret_cast<Bytef *>(zlib.data()), &zlibSize,
                       reinterpret_cast<const Bytef *>(rows.constData()), uLong(rows.size()), 3),
             Z_OK);
    // Compare with zlibSize, since the zlib array keeps its worst-case length.
    QVERIFY2(qsizetype(ours.size()) <= qsizetype(zlibSize),
             qPrintable(QStringLiteral("%1 against zlib's %2").arg(ours.size()).arg(zlibSize)));
}

void TestRowDeflater::fuzzCorpus_data()
{
    QTest::addColumn<QByteArray>("bytes");
    testHelpers::addFuzzCorpusRows(QStringLiteral("row_deflate"));
}

void TestRowDeflater::fuzzCorpus()
{
    QFETCH(QByteArray, bytes);
    // Corpus rows hold bytes alone, so no row length, piece ends or step are passed here.
    const QString problem = fuzzChecks::rowDeflateProblem(bytes);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

// Drawing text needs the GUI application object that this macro creates before the tests run.
QTEST_MAIN(TestRowDeflater)
#include "tst_rowdeflater.moc"
