// Colour buttons keep their "..." readable on the colour they show, in light and dark
// palettes and in every style the platform has.
#include "colorbuttontext.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {

// setColor() without a group sets the role for the active, inactive and disabled states alike, so
// the colours hold whether or not the window has focus.
QPalette darkPalette()
{
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(53, 53, 53));
    dark.setColor(QPalette::WindowText, Qt::white);
    dark.setColor(QPalette::Base, QColor(35, 35, 35));
    dark.setColor(QPalette::Text, Qt::white);
    dark.setColor(QPalette::Button, QColor(53, 53, 53));
    dark.setColor(QPalette::ButtonText, Qt::white);
    return dark;
}

// Pixels in the middle of the button, where its text is, within a small distance of colour.
int pixelsNear(const QImage &image, const QColor &colour)
{
    // Leaving out a fifth of the width and a quarter of the height on each side keeps the frame
    // out of the count: a 90 by 60 image is searched over 54 by 30 pixels.
    const QRect middle = image.rect().adjusted(image.width() / 5, image.height() / 4,
                                               -image.width() / 5, -image.height() / 4);
    int count = 0;
    for (int y = middle.top(); y <= middle.bottom(); ++y) {
        for (int x = middle.left(); x <= middle.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // The three channel differences are added up, so against black a grey of 29 counts
            // (87) and one of 30 does not (90): faint antialiased edges are left out.
            if (qAbs(c.red() - colour.red()) + qAbs(c.green() - colour.green())
                    + qAbs(c.blue() - colour.blue()) < 90)
                ++count;
        }
    }
    return count;
}

} // namespace

// Style and palette belong to the application and outlast a test or row, so each test that makes a
// button sets both first.
class TestColorButtonText : public QObject
{
    Q_OBJECT

private slots:
    void contrastingColor_data();
    void contrastingColor();
    void textStandsOut_data();
    void textStandsOut();
    void followsEveryNewColour();
};

void TestColorButtonText::contrastingColor_data()
{
    QTest::addColumn<QColor>("background");
    QTest::addColumn<QColor>("text");

    QTest::newRow("white") << QColor(Qt::white) << QColor(Qt::black);
    QTest::newRow("black") << QColor(Qt::black) << QColor(Qt::white);
    QTest::newRow("yellow") << QColor(Qt::yellow) << QColor(Qt::black);
    QTest::newRow("green") << QColor(Qt::green) << QColor(Qt::black);
    // Red, blue and the dark grey below all average 85 over their channels, yet red expects black
    // text and the others white, so a plain average cannot pass these rows.
    QTest::newRow("red") << QColor(Qt::red) << QColor(Qt::black);
    QTest::newRow("blue") << QColor(Qt::blue) << QColor(Qt::white);
    QTest::newRow("navy") << QColor(0, 0, 128) << QColor(Qt::white);
    // 0x77 is 119, below the middle of the range, and still expects black; with 0x55 (85)
    // expecting white, the turn for greys lies between the two.
    QTest::newRow("mid grey") << QColor(0x77, 0x77, 0x77) << QColor(Qt::black);
    QTest::newRow("dark grey") << QColor(0x55, 0x55, 0x55) << QColor(Qt::white);
}

void TestColorButtonText::contrastingColor()
{
    QFETCH(QColor, background);
    QFETCH(QColor, text);
    QCOMPARE(ColorButtonText::contrastingColor(background), text);
}

void TestColorButtonText::textStandsOut_data()
{
    QTest::addColumn<QString>("style");
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QColor>("colour");

    for (const QString &style : QStyleFactory::keys()) {
        for (bool dark : {false, true}) {
            for (const QColor &colour : {QColor(Qt::white), QColor(Qt::black), QColor(Qt::yellow),
                                         QColor(0, 0, 128)}) {
                QTest::addRow("%s %s on %s", qPrintable(style), dark ? "dark" : "light",
                              qPrintable(colour.name()))
                    << style << dark << colour;
            }
        }
    }
}

void TestColorButtonText::textStandsOut()
{
    QFETCH(QString, style);
    QFETCH(bool, dark);
    QFETCH(QColor, colour);

    // The style comes first because the light palette is asked of the style now in force.
    QApplication::setStyle(style);
    QApplication::setPalette(dark ? darkPalette() : QApplication::style()->standardPalette());
    QToolButton button;
    button.setText(QStringLiteral("..."));
    // Dots large enough to count.
    button.setFont(QFont(QStringLiteral("Sans Serif"), 28));
    button.resize(90, 60);
    // Called before any background is set, so the text colour has to follow from the style sheet
    // that comes next.
    ColorButtonText::keepReadable(&button);
    button.setStyleSheet(QStringLiteral("background-color: ") + colour.name());
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));

    const QColor text = ColorButtonText::contrastingColor(colour);
    QCOMPARE(button.palette().color(QPalette::ButtonText), text);
    // The colour the window reads back from the button is untouched.
    QCOMPARE(button.palette().color(QPalette::Window), colour);
    // The palette only says which colour is meant; the rendered image shows whether the style
    // really draws with it.
    const QImage shown = button.grab().toImage();
    if (qEnvironmentVariableIsSet("TOLLENBRIX_SAVE_SHOTS"))
        shown.save(QString("/tmp/es-shots/%1.png").arg(QTest::currentDataTag()).replace(' ', '_'));
    // The backgrounds used are all much further than 90 from their text colour, so plain
    // background adds nothing to the count.
    QVERIFY2(pixelsNear(shown, text) >= 12, qPrintable(QString::number(pixelsNear(shown, text))));
}

// Every new colour the style sheet brings sets the text anew, both ways.
void TestColorButtonText::followsEveryNewColour()
{
    QApplication::setStyle(QStringLiteral("Fusion"));
    QApplication::setPalette(darkPalette());
    QToolButton button;
    button.setText(QStringLiteral("..."));
    ColorButtonText::keepReadable(&button);
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));
    // Light and dark take turns, so a text colour left over from the step before fails the next
    // one.
    for (const QColor &colour : {QColor(Qt::white), QColor(Qt::black), QColor(Qt::green),
                                 QColor(0x20, 0x20, 0x60), QColor(Qt::white)}) {
        // No events are processed before the checks, so both roles must be up to date when
        // setStyleSheet() returns.
        button.setStyleSheet(QStringLiteral("background-color: ") + colour.name());
        QCOMPARE(button.palette().color(QPalette::Window), colour);
        QCOMPARE(button.palette().color(QPalette::ButtonText),
                 ColorButtonText::contrastingColor(colour));
    }
}

QTEST_MAIN(TestColorButtonText)
#include "tst_colorbuttontext.moc"
