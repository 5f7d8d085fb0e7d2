// The program's icon: the installed theme's where there is one, else the drawn icon
// compiled into the program, so that a build folder shows it too.
#include "programicon.h"
#include "startup.h"
#include "windowtesthelpers.h"

#include <QDir>
#include <QIcon>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

class TestProgramIcon : public QObject
{
    Q_OBJECT

private slots:
    void compiledInWhereNoThemeHasIt_data();
    void compiledInWhereNoThemeHasIt();
    void themeIconFirst();
    void windowAndDialogsShowIt();
    void themeIconOnceTheWindowIsSeen();
};

void TestProgramIcon::compiledInWhereNoThemeHasIt_data()
{
    QTest::addColumn<int>("size");
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256, 512})
        QTest::addRow("%d", size) << size;
}

// The compiled-in images are the drawn PNGs' pixels, taken at start without decoding.
void TestProgramIcon::compiledInWhereNoThemeHasIt()
{
    QFETCH(int, size);
    QTemporaryDir noThemes;
    QVERIFY(noThemes.isValid());
    QIcon::setThemeSearchPaths({noThemes.path()});
    const QIcon icon = programIcon();
    QVERIFY(!icon.isNull());
    QCOMPARE(icon.availableSizes().size(), 9);
    QVERIFY(icon.availableSizes().contains(QSize(size, size)));
    const QImage drawn(QStringLiteral(":/icons/tollenbrix-%1.png").arg(size));
    QVERIFY(!drawn.isNull());
    const QPixmap pixmap = icon.pixmap(size);
    QCOMPARE(pixmap.size(), QSize(size, size));
    // Compared premultiplied: fully transparent pixels keep no colour of their own.
    QCOMPARE(pixmap.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
             drawn.convertToFormat(QImage::Format_ARGB32_Premultiplied));
}

// A theme of one folder, whose icon for the program is red all over.
static bool makeRedTheme(const QTemporaryDir &icons)
{
    if (!icons.isValid() || !QDir(icons.path()).mkpath("hicolor/48x48/apps"))
        return false;
    QFile index(icons.filePath("hicolor/index.theme"));
    if (!index.open(QIODevice::WriteOnly))
        return false;
    index.write("[Icon Theme]\nName=Hicolor\nDirectories=48x48/apps\n\n"
                "[48x48/apps]\nSize=48\nType=Fixed\n");
    index.close();
    QImage themed(48, 48, QImage::Format_ARGB32);
    themed.fill(Qt::red);
    if (!themed.save(icons.filePath("hicolor/48x48/apps/" TOLLENBRIX_APP_ID ".png")))
        return false;
    QIcon::setThemeSearchPaths({icons.path()});
    QIcon::setThemeName(QStringLiteral("hicolor"));
    return true;
}

void TestProgramIcon::themeIconFirst()
{
    QTemporaryDir icons;
    QVERIFY(makeRedTheme(icons));
    const QIcon icon = programIcon();
    QCOMPARE(icon.pixmap(48).toImage().pixelColor(24, 24), QColor(Qt::red));
}

// The window's own, and the application's for the dialogs, from the program's start:
// the application's is given once the window is on the display, before any dialog.
void TestProgramIcon::windowAndDialogsShowIt()
{
    startup::nameApplication();
    Window window;
    QVERIFY(!window.windowIcon().isNull());
    QVERIFY(!window.windowIcon().availableSizes().isEmpty());
    // Not before: the display would be sent the application's icon and then the
    // window's, every size of each.
    QVERIFY(QGuiApplication::windowIcon().isNull());
    startup::openMainWindow(window);
    QVERIFY(window.windowHandle());
    QVERIFY(!QGuiApplication::windowIcon().isNull());
    QVERIFY(!QGuiApplication::windowIcon().availableSizes().isEmpty());
}

// The theme is looked up once the window is seen, for its indexes take long to read:
// the window starts with the drawn icon and takes the theme's after its first paint.
void TestProgramIcon::themeIconOnceTheWindowIsSeen()
{
    QTemporaryDir icons;
    QVERIFY(makeRedTheme(icons));
    const auto centre = [](const QIcon &icon) { return icon.pixmap(48).toImage().pixelColor(24, 24); };
    Window window;
    QVERIFY(centre(window.windowIcon()) != QColor(Qt::red));
    QVERIFY(!window.windowIcon().availableSizes().contains(QSize(512, 512)));
    startup::openMainWindow(window);
    QTRY_COMPARE(centre(window.windowIcon()), QColor(Qt::red));
    QCOMPARE(centre(QGuiApplication::windowIcon()), QColor(Qt::red));
}

QTEST_MAIN(TestProgramIcon)
#include "tst_programicon.moc"
