// A quiet note stays readable, and quieter than the text around it, in light and dark
// palettes, and follows the palette when it changes.
#include "quiettext.h"

#include <QApplication>
#include <QLabel>
#include <QPalette>
#include <QtTest>

#include <cmath>

namespace {

double luminance(const QColor &c)
{
    // Undoes the gamma encoding of one channel before weighting. The three weights add up to 1, so
    // black gives 0 and white gives 1.
    auto linear = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
}

// Taking the larger luminance first makes the order of the arguments irrelevant. The result runs
// from 1, for equal luminance, to 21 for black on white: (1 + 0.05) / (0 + 0.05).
double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QPalette palette(const QColor &window, const QColor &text)
{
    QPalette p;
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    return p;
}

} // namespace

class TestQuietText : public QObject
{
    Q_OBJECT

private slots:
    void readableAndQuieter_data();
    void readableAndQuieter();
    void followsThePalette();
};

void TestQuietText::readableAndQuieter_data()
{
    QTest::addColumn<QColor>("window");
    QTest::addColumn<QColor>("text");

    QTest::newRow("Fusion light") << QColor(0xef, 0xef, 0xef) << QColor(Qt::black);
    QTest::newRow("Breeze dark") << QColor(0x31, 0x36, 0x3b) << QColor(0xef, 0xf0, 0xf1);
    QTest::newRow("black on white") << QColor(Qt::white) << QColor(Qt::black);
    QTest::newRow("white on black") << QColor(Qt::black) << QColor(Qt::white);
}

// Readable by the web's contrast guidelines for body text (4.5:1).
void TestQuietText::readableAndQuieter()
{
    QFETCH(QColor, window);
    QFETCH(QColor, text);
    const QColor quiet = QuietText::quietColor(palette(window, text));
    QVERIFY2(contrast(quiet, window) >= 4.5, qPrintable(quiet.name()));
    // Strictly less, so handing back the text colour itself would not pass as quiet.
    QVERIFY(contrast(quiet, window) < contrast(text, window));
}

void TestQuietText::followsThePalette()
{
    QWidget parent;
    auto *label = new QLabel(QStringLiteral("<p>Thank you</p>"), &parent);
    QuietText::keepQuiet(label);
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));
    // The palettes go light, dark, light, so the label has to follow a change in both directions.
    // The label is a child of parent and goes with it at the end of the test.
    for (const QPalette &p : {palette(Qt::white, Qt::black), palette(QColor(0x31, 0x36, 0x3b), Qt::white),
                              palette(QColor(0xef, 0xef, 0xef), Qt::black)}) {
        QApplication::setPalette(p);
        // Retried while events are processed, so an update that reaches the label through an event
        // after setPalette() has returned still counts.
        QTRY_COMPARE(label->palette().color(QPalette::WindowText), QuietText::quietColor(p));
        // The background stays the window's.
        QCOMPARE(label->palette().color(QPalette::Window), p.color(QPalette::Window));
    }
}

QTEST_MAIN(TestQuietText)
#include "tst_quiettext.moc"
