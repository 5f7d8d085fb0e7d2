#include "gaugeprint.h"
#include "gaugepainter.h"
#include "testhelpers.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QTemporaryDir>
#include <QtTest>

using namespace testHelpers;

namespace {

QList<gaugeData> ringGauge()
{
    gaugeData d;
    d.tickEnabled = true;
    return {d};
}

// A4 with margins of 10 mm, in millimetres from the paper's corner.
const QRectF a4Printable(10.0, 10.0, 190.0, 277.0);

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestGaugePrint : public QObject
{
    Q_OBJECT

private slots:
    void faceIsCentredWithMarksOutside();
    void refusesFacesLargerThanThePrintableArea_data();
    void refusesFacesLargerThanThePrintableArea();
    void sheetIsDrawnAtItsSize();
    void printsThroughAPdfPrinter();
};

void TestGaugePrint::faceIsCentredWithMarksOutside()
{
    const gaugePrint::Sheet sheet = gaugePrint::layout(a4Printable, 80.0);
    QCOMPARE(sheet.face, QRectF(65.0, 108.5, 80.0, 80.0));
    QCOMPARE(sheet.marks.size(), 8);
    for (const QLineF &mark : sheet.marks) {
        QCOMPARE(mark.length(), gaugePrint::markLengthMillimetres);
        // Each mark continues an edge of the square beyond a corner, never inside it.
        QVERIFY(!sheet.face.adjusted(-0.5, -0.5, 0.5, 0.5).contains(mark.p1()));
        QVERIFY(!sheet.face.contains(mark.p2()));
        const bool onVerticalEdge = qFuzzyCompare(mark.x1(), sheet.face.left())
                                    || qFuzzyCompare(mark.x1(), sheet.face.right());
        const bool onHorizontalEdge = qFuzzyCompare(mark.y1(), sheet.face.top())
                                      || qFuzzyCompare(mark.y1(), sheet.face.bottom());
        QVERIFY(onVerticalEdge || onHorizontalEdge);
    }
}

void TestGaugePrint::refusesFacesLargerThanThePrintableArea_data()
{
    QTest::addColumn<double>("side");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("fits") << 190.0 << QString();
    QTest::newRow("wider") << 190.5
        << QStringLiteral("A face of 190.5 × 190.5 mm does not fit the printable area of 190 × "
                          "277 mm. Choose a smaller side or larger paper; the face is never "
                          "scaled to fit.");
    QTest::newRow("far larger") << 1000.0
        << QStringLiteral("A face of 1000 × 1000 mm does not fit the printable area of 190 × "
                          "277 mm. Choose a smaller side or larger paper; the face is never "
                          "scaled to fit.");
}

void TestGaugePrint::refusesFacesLargerThanThePrintableArea()
{
    QFETCH(double, side);
    QFETCH(QString, refusal);
    QCOMPARE(gaugePrint::refusal(a4Printable, side), refusal);
}

void TestGaugePrint::sheetIsDrawnAtItsSize()
{
    // Four pixels to the millimetre: the face's centre dot at the sheet's centre, the
    // marks where the layout puts them, nothing on the face's corners.
    const double perMillimetre = 4.0;
    const QRectF printable(0.0, 0.0, 100.0, 100.0);
    const gaugePrint::Sheet sheet = gaugePrint::layout(printable, 50.0);
    QImage page(400, 400, QImage::Format_ARGB32_Premultiplied);
    page.fill(Qt::white);
    QPainter painter(&page);
    gaugePrint::paintSheet(painter, perMillimetre, sheet, ringGauge(), gaugePainter::Labels::Text);
    painter.end();
    // The face spans 25 to 75 mm: pixels 100 to 300; its centre dot at 200.
    QCOMPARE(qGray(page.pixel(200, 200)), 255);  // white dot on white paper
    for (const QLineF &mark : sheet.marks) {
        const QPointF middle = (mark.p1() + mark.p2()) / 2.0 * perMillimetre;
        // A tenth of a millimetre: less than half a pixel here, shaded grey.
        QVERIFY2(qGray(page.pixel(middle.toPoint())) < 240,
                 qPrintable(QStringLiteral("%1, %2").arg(middle.x()).arg(middle.y())));
    }
    QCOMPARE(qGray(page.pixel(99, 99)), 255);   // the corner itself stays clear
    QCOMPARE(qGray(page.pixel(20, 20)), 255);
}

void TestGaugePrint::printsThroughAPdfPrinter()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("page.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                      QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
    QString error;
    QVERIFY2(gaugePrint::print(printer, ringGauge(), 80.0, gaugePainter::Labels::Text, &error),
             qPrintable(error));
    const QByteArray pdf = readAll(path);
    QVERIFY(pdf.startsWith("%PDF-"));
    QVERIFY2(pdf.contains("/MediaBox [0 0 595.000000 842.000000]"), pdf.mid(pdf.indexOf("/MediaBox"), 50).constData());
    QVERIFY(!pdf.contains("/Subtype /Image"));
    const QByteArray content = pdfStreams(pdf);
    const double unit = 96.0 / 25.4;
    // Millimetres are device units of 96 to the inch, 0.75 points each: 1:1 on paper.
    QVERIFY2(content.contains("0.750000000 0 0 -0.750000000 0 842 cm"), content.left(200).constData());
    // Then millimetres: 96 / 25.4 device units each, 72 / 25.4 points.
    QVERIFY(content.contains("3.77952755 0 0 3.77952755 0 0 cm"));
    // The marks of the top left corner, from 64 to 60 mm left of the face at the
    // face's top, 108.5 mm, and from 107.5 to 103.5 mm above it.
    QVERIFY2(content.contains("64 108.500000 m\n60 108.500000 l\n65 107.500000 m\n65 103.500000 l\n"),
             content.left(600).constData());
    // The face's centre dot, 6 of 512 units across, at 105 and 148.5 mm on the paper:
    // its outline starts on its right.
    const QByteArray dot = QByteArray::number((65.0 + 259.0 * 80.0 / 512.0) * unit, 'f', 6) + ' '
                           + QByteArray::number(148.5 * unit, 'f', 4);
    QVERIFY2(content.contains(dot), dot.constData());

    // A face larger than the page's printable area prints nothing.
    QVERIFY(!gaugePrint::print(printer, ringGauge(), 200.0, gaugePainter::Labels::Text, &error));
    QCOMPARE(error, QStringLiteral("A face of 200 × 200 mm does not fit the printable area of "
                                   "190 × 277 mm. Choose a smaller side or larger paper; the "
                                   "face is never scaled to fit."));
}

QTEST_MAIN(TestGaugePrint)
#include "tst_gaugeprint.moc"
