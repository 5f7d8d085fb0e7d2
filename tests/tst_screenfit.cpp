// The window on a small laptop's screen and on a large desktop's, at the scale factor
// the test runs with (QT_SCALE_FACTOR): never larger than the screen's available area
// nor past its edges, scrolling only where the form does not fit, and every label
// shown whole.
#include "screenfit.h"
#include "windowtesthelpers.h"

#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace testHelpers;

namespace {

// Device pixels, side by side.
const QSize smallScreen(1024, 600);
const QSize largeScreen(3840, 2160);

QScreen *screenNamed(const QString &name)
{
    for (QScreen *screen : QGuiApplication::screens()) {
        if (screen->name() == name)
            return screen;
    }
    return nullptr;
}

std::unique_ptr<Window> openWindowOn(QScreen *screen)
{
    auto window = std::make_unique<Window>();
    window->setScreen(screen);
    window->move(screen->availableGeometry().topLeft() + QPoint(40, 30));
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
        return nullptr;
    return window;
}

// Labels cut short show less than their text: narrower than they need.
QStringList cutLabels(const QWidget *window)
{
    QStringList cut;
    for (const QLabel *label : window->findChildren<QLabel *>()) {
        if (label->wordWrap() || label->text().isEmpty() || !label->isVisibleTo(window))
            continue;
        if (label->width() < label->minimumSizeHint().width())
            cut << label->objectName() + ": " + label->text();
    }
    return cut;
}

} // namespace

class TestScreenFit : public QObject
{
    Q_OBJECT

private slots:
    void fittedSize_data();
    void fittedSize();
    void fittedPosition_data();
    void fittedPosition();
    void smallScreen();
    void largeScreen_data();
    void largeScreen();
};

void TestScreenFit::fittedSize_data()
{
    QTest::addColumn<QSize>("wanted");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QMargins>("frame");
    QTest::addColumn<QSize>("fitted");

    const QMargins none;
    const QMargins titleBar(4, 28, 4, 4);
    QTest::newRow("fits") << QSize(1280, 761) << QRect(0, 0, 1920, 1080) << titleBar << QSize(1280, 761);
    QTest::newRow("laptop") << QSize(1280, 761) << QRect(0, 0, 1366, 768) << titleBar << QSize(1280, 736);
    QTest::newRow("netbook") << QSize(1280, 761) << QRect(0, 0, 1024, 600) << none << QSize(1024, 600);
    QTest::newRow("panel at the top") << QSize(1280, 761) << QRect(0, 32, 1024, 568) << titleBar
                                      << QSize(1016, 536);
    QTest::newRow("just fits") << QSize(800, 600) << QRect(0, 0, 808, 632) << titleBar << QSize(800, 600);
}

void TestScreenFit::fittedSize()
{
    QFETCH(QSize, wanted);
    QFETCH(QRect, available);
    QFETCH(QMargins, frame);
    QFETCH(QSize, fitted);
    QCOMPARE(ScreenFit::fittedSize(wanted, available, frame), fitted);
}

void TestScreenFit::fittedPosition_data()
{
    QTest::addColumn<QPoint>("framePos");
    QTest::addColumn<QSize>("frameSize");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QPoint>("fitted");

    const QRect screen(0, 0, 1366, 768);
    QTest::newRow("inside stays") << QPoint(10, 20) << QSize(800, 600) << screen << QPoint(10, 20);
    QTest::newRow("past the bottom") << QPoint(10, 300) << QSize(800, 600) << screen << QPoint(10, 168);
    QTest::newRow("past the right") << QPoint(900, 0) << QSize(800, 600) << screen << QPoint(566, 0);
    QTest::newRow("above the top") << QPoint(-5, -40) << QSize(800, 600) << screen << QPoint(0, 0);
    QTest::newRow("second screen") << QPoint(1300, 50) << QSize(800, 600) << QRect(1366, 0, 1920, 1080)
                                   << QPoint(1366, 50);
}

void TestScreenFit::fittedPosition()
{
    QFETCH(QPoint, framePos);
    QFETCH(QSize, frameSize);
    QFETCH(QRect, available);
    QFETCH(QPoint, fitted);
    QCOMPARE(ScreenFit::fittedPosition(framePos, frameSize, available), fitted);
}

// Smaller than the form: the window takes the available area, no more, and the form
// scrolls; every control can be scrolled into view at its full size.
void TestScreenFit::smallScreen()
{
    QScreen *screen = screenNamed("small");
    QVERIFY(screen);
    const std::unique_ptr<Window> window = openWindowOn(screen);
    QVERIFY(window);
    const QRect available = screen->availableGeometry();
    QVERIFY(available.width() < 1280 && available.height() < 760);
    QVERIFY2(available.contains(window->frameGeometry()),
             qPrintable(QStringLiteral("%1,%2 %3x%4").arg(window->frameGeometry().x())
                            .arg(window->frameGeometry().y()).arg(window->frameGeometry().width())
                            .arg(window->frameGeometry().height())));

    auto *area = window->findChild<QScrollArea *>();
    QVERIFY(area);
    QTRY_VERIFY(area->verticalScrollBar()->isVisible());
    QVERIFY(area->horizontalScrollBar()->isVisible());
    QCOMPARE(cutLabels(window.get()), QStringList());

    for (const char *name : {"SaveLayerButton", "saveKeyFrameButton", "checkUpdatesButton",
                             "roundedArcCapsCheckBox", "tickCountFontButton", "loadButton"}) {
        auto *control = namedChild<QWidget>(window.get(), name);
        area->ensureWidgetVisible(control, 0, 0);
        const QRect shown(control->mapTo(area->viewport(), QPoint(0, 0)), control->size());
        QVERIFY2(area->viewport()->rect().contains(shown), name);
    }
    // The preview keeps its size and does not slide under the layer list.
    auto *layers = namedChild<QWidget>(window.get(), "Layers");
    auto *preview = namedChild<QWidget>(window.get(), "RenderBox");
    QCOMPARE(preview->size(), QSize(564, 564));
    QVERIFY(preview->mapTo(window.get(), QPoint(preview->width(), 0)).x()
            <= layers->mapTo(window.get(), QPoint(0, 0)).x());
}

// Large enough for the form: the window opens at the form's size, with no scroll bar
// and nothing cut, in every style the platform has.
void TestScreenFit::largeScreen_data()
{
    QTest::addColumn<QString>("style");
    for (const QString &style : QStyleFactory::keys())
        QTest::newRow(qPrintable(style)) << style;
}

void TestScreenFit::largeScreen()
{
    QFETCH(QString, style);
    QApplication::setStyle(style);
    QScreen *screen = screenNamed("large");
    QVERIFY(screen);
    const std::unique_ptr<Window> window = openWindowOn(screen);
    QVERIFY(window);
    QVERIFY(screen->availableGeometry().contains(window->frameGeometry()));
    QVERIFY(window->width() >= 1280);
    QVERIFY(window->height() >= 760);

    auto *area = window->findChild<QScrollArea *>();
    QVERIFY(area);
    QVERIFY(!area->verticalScrollBar()->isVisible());
    QVERIFY(!area->horizontalScrollBar()->isVisible());
    QCOMPARE(cutLabels(window.get()), QStringList());
    // The form fills the window as it did before it could scroll.
    QCOMPARE(area->widget()->size(), area->viewport()->size());
}

int main(int argc, char *argv[])
{
    QTemporaryDir folder;
    if (!folder.isValid())
        return 1;
    QFile config(folder.filePath("screens.json"));
    if (!config.open(QIODevice::WriteOnly))
        return 1;
    config.write(QStringLiteral(R"({"screens": [
        {"name": "small", "x": 0, "y": 0, "width": %1, "height": %2, "logicalDpi": 96, "logicalBaseDpi": 96},
        {"name": "large", "x": %1, "y": 0, "width": %3, "height": %4, "logicalDpi": 96, "logicalBaseDpi": 96}
    ]})")
                     .arg(smallScreen.width()).arg(smallScreen.height())
                     .arg(largeScreen.width()).arg(largeScreen.height())
                     .toUtf8());
    config.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.fileName().toLocal8Bit());
    QApplication app(argc, argv);
    TestScreenFit test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_screenfit.moc"
