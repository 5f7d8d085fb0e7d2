#include "heavydial.h"
#include "gaugepainter.h"
#include "renderarea.h"
#include "testhelpers.h"
#include "window.h"

#include <QCoreApplication>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileDialog>
#include <QImageReader>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

using testHelpers::FileDialogSeen;
using testHelpers::FileSizeLimit;
using testHelpers::namedChild;

QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Hooks into the answer of a file dialog: beforeAccept runs inside the dialog once the
// path is chosen, afterAccept once the dialog has closed but before the command that
// opened it carries on.
struct DialogSteps
{
    bool confirmReplace = false;
    std::function<void()> beforeAccept;
    std::function<void()> afterAccept;
};

// Answers the next file dialog as a user would, choosing path and accepting, and runs
// the steps on the way: for the tests that change the world while the dialog closes.
void answerFileDialog(const QString &path, const DialogSteps &steps)
{
    testHelpers::onNextModal([path, steps](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        if (!dialog) {
            testHelpers::failDriver(QStringLiteral("a file dialog was awaited, %1 opened")
                                        .arg(testHelpers::describeDialog(modal)));
            if (auto *other = qobject_cast<QDialog *>(modal))
                other->reject();
            return;
        }
        if (!testHelpers::chooseFile(dialog, path)) {
            dialog->reject();
            return;
        }
        if (steps.beforeAccept)
            steps.beforeAccept();
        // A save dialog asks before it replaces a file, in a box of its own.
        if (steps.confirmReplace)
            testHelpers::onNextModal([](QWidget *question) {
                if (auto *box = qobject_cast<QMessageBox *>(question))
                    box->button(QMessageBox::Yes)->click();
            });
        testHelpers::acceptFileDialog(dialog);
        if (steps.afterAccept)
            steps.afterAccept();
    });
}

// Records every message box that opens while it lives and closes it as a user would
// with its only or its escape button, so that a box that should not appear fails the
// test instead of hanging it, and a box that should is read after the command ends.
// A file dialog's own question before it replaces a file is left to the dialog's answer.
class MessageBoxes
{
public:
    MessageBoxes()
    {
        QObject::connect(&timer, &QTimer::timeout, [this] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || qobject_cast<QFileDialog *>(box->parentWidget()))
                return;
            seen << testHelpers::readMessageBox(box);
            if (QAbstractButton *button = box->escapeButton())
                button->click();
            else
                box->reject();
        });
        timer.start(10);
    }

    QStringList titles() const
    {
        QStringList result;
        for (const testHelpers::MessageSeen &message : seen)
            result << message.title + QLatin1String(": ") + message.text;
        return result;
    }

    QList<testHelpers::MessageSeen> seen;

private:
    QTimer timer;
};

// The one box an export shows when the file cannot be written.
void verifyUnableToOpen(const MessageBoxes &boxes)
{
    QCOMPARE(boxes.seen.size(), 1);
    const testHelpers::MessageSeen &message = boxes.seen.first();
    QCOMPARE(message.title, QStringLiteral("Unable to open file"));
    QCOMPARE(message.icon, QMessageBox::Information);
    QCOMPARE(message.buttons.size(), 1);
    QVERIFY(!message.text.isEmpty());
}

// Saves through the export button into path; returns the message boxes that appeared.
QStringList runExport(Window &window, const char *button, const QString &path)
{
    MessageBoxes boxes;
    testHelpers::answerNextFileDialog(path);
    namedChild<QPushButton>(&window, button)->click();
    return boxes.titles();
}

void addLayerNamed(Window &window, const QString &name)
{
    testHelpers::answerNextInputDialog(name);
    namedChild<QPushButton>(&window, "AddLayerButton")->click();
}

// The default layer's keyframes: ticks 0 to 4 at 0 to 120 degrees. Its first angle
// is a negative zero, which Qt formats without a sign.
QByteArray defaultLayerLines(const QByteArray &field)
{
    QByteArray lines;
    for (int i = 0; i <= 4; ++i)
        lines += field + ',' + QByteArray::number(i) + ',' + QByteArray::number(30 * i) + '\r';
    return lines;
}

const QByteArray csvHeader = "Layer,Tick,Angle\r";

// The default gauge, drawn into an image of size by size: the five primary ticks
// at their scaled places, and nothing at all where the gauge has no ink.
void verifyDefaultGauge(const QImage &image, int size)
{
    QCOMPARE(image.size(), QSize(size, size));
    for (double g : {0.0, 30.0, 60.0, 90.0, 120.0})
        QVERIFY2(testHelpers::alphaNear(image, testHelpers::gaugePoint(g, 0.9, size)) >= 96,
                 qPrintable(QStringLiteral("no tick at %1 degrees").arg(g)));
    for (double g : {150.0, 180.0, 210.0, 240.0, 270.0, 300.0, 330.0})
        QVERIFY2(testHelpers::alphaNear(image, testHelpers::gaugePoint(g, 0.9, size)) == 0,
                 qPrintable(QStringLiteral("ink at %1 degrees").arg(g)));

    // Beyond the outer ends of the ticks and the arc, and left of the 12 o'clock
    // line, every pixel is fully transparent.
    const double scale = size / 512.0;
    const double c = 256.0 * scale;
    const double outer = 253.0 * scale + 1.5;
    int stray = 0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const double dx = x + 0.5 - c, dy = y + 0.5 - c;
            const bool empty = std::hypot(dx, dy) > outer || x < 0.45 * size;
            if (empty && image.pixel(x, y) != 0u)
                ++stray;
        }
    QCOMPARE(stray, 0);
}

// A picture of the given size: red in its central 256 by 256 square, blue around it,
// so that a shifted or scaled picture shows.
QImage referencePicture(int size)
{
    QImage picture(size, size, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    QPainter painter(&picture);
    painter.fillRect(QRect((size - 256) / 2, (size - 256) / 2, 256, 256), Qt::red);
    return picture;
}

} // namespace

class TestWindowExport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void saveDialog_data();
    void saveDialog();
    void cancelledDialogWritesNothing_data();
    void cancelledDialogWritesNothing();

    void svgViewBoxAndTitle_data();
    void svgViewBoxAndTitle();
    void pngSizeAndTicks_data();
    void pngSizeAndTicks();
    void pngNamedJpgIsPng();
    void pngLabelEdgesKeepTheirColour();

    void referenceAbsentFromExports();
    void referenceShownUnscaledAndCentred_data();
    void referenceShownUnscaledAndCentred();
    void referenceDialog();
    void unreadableReferenceKeepsPicture();

    void csvWorkedExample_data();
    void csvWorkedExample();
    void csvDefaultLayer();
    void csvRunningSum();
    void csvNumbers_data();
    void csvNumbers();
    void csvQuoting_data();
    void csvQuoting();
    void csvLayerWithoutPrimaryTicks_data();
    void csvLayerWithoutPrimaryTicks();

    void vanishedFolder_data();
    void vanishedFolder();
    void incompleteWriteKeepsOlderFile_data();
    void incompleteWriteKeepsOlderFile();
    void longExportShowsProgressAndCancels_data();
    void longExportShowsProgressAndCancels();

private:
    void addExportColumns();
};

void TestWindowExport::initTestCase()
{
    QLocale::setDefault(QLocale::c());
}

void TestWindowExport::cleanup()
{
    QLocale::setDefault(QLocale::c());
}

void TestWindowExport::addExportColumns()
{
    QTest::addColumn<QByteArray>("button");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("suffix");
    QTest::newRow("svg") << QByteArray("saveSVGButton") << "Save SVG" << "SVG file (*.svg)" << "svg";
    QTest::newRow("png") << QByteArray("savePNGButton") << "Save PNG" << "PNG file (*.png)" << "png";
    QTest::newRow("csv") << QByteArray("saveKeyFrameButton") << "Save Keyframes CSV"
                         << "CSV file (*.csv)" << "csv";
}

void TestWindowExport::saveDialog_data()
{
    addExportColumns();
}

// The dialog opens in the document folder with its own caption and filter, and a
// name typed without a suffix gets the export's suffix.
void TestWindowExport::saveDialog()
{
    QFETCH(QByteArray, button);
    QFETCH(QString, caption);
    QFETCH(QString, filter);
    QFETCH(QString, suffix);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    Window window;

    FileDialogSeen seen;
    MessageBoxes boxes;
    testHelpers::answerNextFileDialog(dir.filePath(QStringLiteral("gauge")), &seen);
    namedChild<QPushButton>(&window, button.constData())->click();

    QVERIFY(seen.shown);
    QCOMPARE(seen.title, caption);
    QCOMPARE(seen.nameFilters, QStringList{filter});
    QCOMPARE(seen.defaultSuffix, suffix);
    QCOMPARE(seen.acceptMode, QFileDialog::AcceptSave);
    QCOMPARE(QDir(seen.directory).canonicalPath(),
             QDir(QCoreApplication::applicationDirPath()).canonicalPath());
    QCOMPARE(boxes.titles(), QStringList());
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"gauge." + suffix});
    QVERIFY(!readFile(dir.filePath("gauge." + suffix)).isEmpty());
}

void TestWindowExport::cancelledDialogWritesNothing_data()
{
    addExportColumns();
}

// A name is typed and the dialog cancelled: no file appears and nothing is said.
void TestWindowExport::cancelledDialogWritesNothing()
{
    QFETCH(QByteArray, button);
    QFETCH(QString, suffix);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    Window window;

    bool shown = false;
    const QString path = dir.filePath(QStringLiteral("gauge.") + suffix);
    testHelpers::onNextModal([&shown, path](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        shown = dialog != nullptr;
        if (dialog)
            testHelpers::chooseFile(dialog, path);
        if (auto *any = qobject_cast<QDialog *>(modal))
            any->reject();
    });
    MessageBoxes boxes;
    namedChild<QPushButton>(&window, button.constData())->click();

    QVERIFY(shown);
    QCOMPARE(boxes.titles(), QStringList());
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

void TestWindowExport::svgViewBoxAndTitle_data()
{
    QTest::addColumn<int>("size");
    QTest::newRow("64") << 64;
    QTest::newRow("512") << 512;
    QTest::newRow("1024") << 1024;
}

void TestWindowExport::svgViewBoxAndTitle()
{
    QFETCH(int, size);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    Window window;
    namedChild<QSpinBox>(&window, "pngSizeSpinBox")->setValue(size);
    const QString path = dir.filePath(QStringLiteral("gauge.svg"));
    QCOMPARE(runExport(window, "saveSVGButton", path), QStringList());

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    QVERIFY(xml.readNextStartElement());
    QCOMPARE(xml.name(), QLatin1String("svg"));
    const QXmlStreamAttributes attributes = xml.attributes();
    QCOMPARE(attributes.value(QLatin1String("viewBox")).toString(),
             QStringLiteral("0 0 %1 %1").arg(size));
    // The size in millimetres tells the declared resolution of 96 dots per inch.
    const QString width = attributes.value(QLatin1String("width")).toString();
    QVERIFY2(width.endsWith(QLatin1String("mm")), qPrintable(width));
    QVERIFY(qAbs(width.chopped(2).toDouble() - size * 25.4 / 96.0) < 0.001);
    QCOMPARE(attributes.value(QLatin1String("height")).toString(), width);

    QString title, description;
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("title"))
            title = xml.readElementText();
        else if (xml.name() == QLatin1String("desc"))
            description = xml.readElementText();
        else
            break;
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QCOMPARE(title, QStringLiteral("Tollenbrix 2 Gauge"));
    QCOMPARE(description, QStringLiteral("A gauge generated in Tollenbrix 2Saved to SVG."));

    // Drawn again at its own size, the drawing fills the view box like the PNG does.
    QSvgRenderer renderer(path);
    QVERIFY(renderer.isValid());
    QImage image = testHelpers::transparentImage(size);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();
    verifyDefaultGauge(image, size);
}

void TestWindowExport::pngSizeAndTicks_data()
{
    svgViewBoxAndTitle_data();
}

void TestWindowExport::pngSizeAndTicks()
{
    QFETCH(int, size);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    Window window;
    namedChild<QSpinBox>(&window, "pngSizeSpinBox")->setValue(size);
    const QString path = dir.filePath(QStringLiteral("gauge.png"));
    QCOMPARE(runExport(window, "savePNGButton", path), QStringList());

    const QImage image(path);
    QVERIFY(!image.isNull());
    QVERIFY(image.hasAlphaChannel());
    verifyDefaultGauge(image, size);
}

void TestWindowExport::pngNamedJpgIsPng()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    Window window;
    const QString path = dir.filePath(QStringLiteral("gauge.jpg"));
    QCOMPARE(runExport(window, "savePNGButton", path), QStringList());

    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"gauge.jpg"});
    QCOMPARE(readFile(path).left(8), QByteArray("\x89PNG\r\n\x1a\n", 8));
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    QCOMPARE(reader.format(), QByteArray("png"));
}

// The picture lies in a label behind the preview; neither export knows of it, so
// both files come out byte for byte as they do without it.
void TestWindowExport::referenceAbsentFromExports()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    Window window;
    QCOMPARE(runExport(window, "savePNGButton", dir.filePath("before.png")), QStringList());
    QCOMPARE(runExport(window, "saveSVGButton", dir.filePath("before.svg")), QStringList());

    const QString picture = dir.filePath(QStringLiteral("reference.png"));
    QVERIFY(referencePicture(512).save(picture));
    testHelpers::answerNextFileDialog(picture);
    namedChild<QPushButton>(&window, "loadReferenceButton")->click();
    QVERIFY(!namedChild<QLabel>(&window, "referenceLabel")->pixmap().isNull());

    QCOMPARE(runExport(window, "savePNGButton", dir.filePath("after.png")), QStringList());
    QCOMPARE(runExport(window, "saveSVGButton", dir.filePath("after.svg")), QStringList());
    QCOMPARE(readFile(dir.filePath("after.png")), readFile(dir.filePath("before.png")));
    QCOMPARE(readFile(dir.filePath("after.svg")), readFile(dir.filePath("before.svg")));
    const QImage exported(dir.filePath("after.png"));
    QCOMPARE(exported.pixel(0, 0), 0u);
    QCOMPARE(exported.pixel(511, 511), 0u);
}

void TestWindowExport::referenceShownUnscaledAndCentred_data()
{
    QTest::addColumn<int>("size");
    QTest::newRow("smaller than the label") << 256;
    QTest::newRow("the label's size") << 512;
    QTest::newRow("larger than the label") << 1024;
}

void TestWindowExport::referenceShownUnscaledAndCentred()
{
    QFETCH(int, size);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    Window window;
    auto *label = namedChild<QLabel>(&window, "referenceLabel");
    const QString path = dir.filePath(QStringLiteral("reference.png"));
    const QImage picture = referencePicture(size);
    QVERIFY(picture.save(path));

    // Loading, clearing and loading again: each load shows the picture anew.
    for (int round = 0; round < 2; ++round) {
        testHelpers::answerNextFileDialog(path);
        namedChild<QPushButton>(&window, "loadReferenceButton")->click();
        QCOMPARE(label->pixmap().size(), QSize(size, size));

        // What the label shows: the picture at its own size, centred on black.
        QImage expected(512, 512, QImage::Format_RGB32);
        expected.fill(Qt::black);
        QPainter painter(&expected);
        painter.drawImage(QPoint((512 - size) / 2, (512 - size) / 2), picture);
        painter.end();
        QCOMPARE(label->grab().toImage().convertToFormat(QImage::Format_RGB32), expected);

        namedChild<QPushButton>(&window, "clearReferenceButton")->click();
        QVERIFY(label->pixmap().isNull());
        QImage black(512, 512, QImage::Format_RGB32);
        black.fill(Qt::black);
        QCOMPARE(label->grab().toImage().convertToFormat(QImage::Format_RGB32), black);
    }
}

void TestWindowExport::referenceDialog()
{
    Window window;
    FileDialogSeen seen;
    testHelpers::answerNextFileDialog(QString(), &seen);
    namedChild<QPushButton>(&window, "loadReferenceButton")->click();
    QVERIFY(seen.shown);
    QCOMPARE(seen.title, QStringLiteral("Load Reference Image (512x512)"));
    QCOMPARE(seen.nameFilters, QStringList{QStringLiteral("png Files (*.png)")});
    QCOMPARE(seen.acceptMode, QFileDialog::AcceptOpen);
    QCOMPARE(QDir(seen.directory).canonicalPath(),
             QDir(QCoreApplication::applicationDirPath()).canonicalPath());
    QVERIFY(namedChild<QLabel>(&window, "referenceLabel")->pixmap().isNull());
}

// A file that is no picture only leaves a debug message; the picture shown stays.
void TestWindowExport::unreadableReferenceKeepsPicture()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    Window window;
    auto *label = namedChild<QLabel>(&window, "referenceLabel");
    const QString good = dir.filePath(QStringLiteral("good.png"));
    const QString broken = dir.filePath(QStringLiteral("broken.png"));
    QVERIFY(referencePicture(256).save(good));
    QVERIFY(writeFile(broken, "this is no picture\n"));

    testHelpers::answerNextFileDialog(good);
    namedChild<QPushButton>(&window, "loadReferenceButton")->click();
    const QImage shown = label->pixmap().toImage();
    QVERIFY(!shown.isNull());

    MessageBoxes boxes;
    QTest::ignoreMessage(QtDebugMsg, "Failed to load image.");
    testHelpers::answerNextFileDialog(broken);
    namedChild<QPushButton>(&window, "loadReferenceButton")->click();
    QCOMPARE(boxes.titles(), QStringList());
    QCOMPARE(label->pixmap().toImage(), shown);
}

void TestWindowExport::csvWorkedExample_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::newRow("C") << QLocale::c();
    QTest::newRow("German") << QLocale(QLocale::German);
}

void TestWindowExport::csvWorkedExample()
{
    QFETCH(QLocale, locale);
    QLocale::setDefault(locale);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    Window window;
    namedChild<QDoubleSpinBox>(&window, "gaugeStartAngleSpinBox")->setValue(30.0);
    const QString path = dir.filePath(QStringLiteral("keys.csv"));
    QCOMPARE(runExport(window, "saveKeyFrameButton", path), QStringList());

    QCOMPARE(readFile(path), QByteArray("Layer,Tick,Angle\r"
                                        "Layer 1,0,30\r"
                                        "Layer 1,1,60\r"
                                        "Layer 1,2,90\r"
                                        "Layer 1,3,120\r"
                                        "Layer 1,4,150\r"));
}

// With the start angle 0 the first angle is a negative zero; Qt writes it as "0".
void TestWindowExport::csvDefaultLayer()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    Window window;
    auto *area = window.findChild<RenderArea *>();
    QVERIFY(area);
    const QList<QPointF> keys = area->layerKeyframes(area->activeGauge);
    QVERIFY(!keys.isEmpty());
    QVERIFY(keys.first().y() == 0.0 && std::signbit(keys.first().y()));

    const QString path = dir.filePath(QStringLiteral("keys.csv"));
    QCOMPARE(runExport(window, "saveKeyFrameButton", path), QStringList());
    QCOMPARE(readFile(path), csvHeader + defaultLayerLines("Layer 1"));
}

// The tick values are the labels' running sum; its 0.30000000000000004 is cut to
// ten decimals and written as 0.3.
void TestWindowExport::csvRunningSum()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    Window window;
    namedChild<QSpinBox>(&window, "tickCountDecimalPlacesSpinBox")->setValue(1);
    namedChild<QDoubleSpinBox>(&window, "tickCountIncrementSpinBox")->setValue(0.1);
    const QString path = dir.filePath(QStringLiteral("keys.csv"));
    QCOMPARE(runExport(window, "saveKeyFrameButton", path), QStringList());

    QCOMPARE(readFile(path), QByteArray("Layer,Tick,Angle\r"
                                        "Layer 1,0,0\r"
                                        "Layer 1,0.1,30\r"
                                        "Layer 1,0.2,60\r"
                                        "Layer 1,0.3,90\r"
                                        "Layer 1,0.4,120\r"));
}

void TestWindowExport::csvNumbers_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<double>("value");
    QTest::addColumn<QByteArray>("field");
    const struct {
        const char *name;
        double value;
        const char *field;
    } rows[] = {
        {"30", 30.0, "30"},
        {"100", 100.0, "100"},
        {"-12.5", -12.5, "-12.5"},
        {"0.1+0.1+0.1", 0.1 + 0.1 + 0.1, "0.3"},
        {"1/3", 1.0 / 3.0, "0.3333333333"},
        {"1e-12", 1e-12, "0"},
        {"-1e-12", -1e-12, "-0"},
        {"negative zero", -0.0, "0"},
        {"no group separators", 1234567.25, "1234567.25"},
        {"tenth digit kept", 0.0000000001, "0.0000000001"},
    };
    for (const QLocale &locale : {QLocale::c(), QLocale(QLocale::German)})
        for (const auto &row : rows)
            QTest::addRow("%s, %s", row.name, qPrintable(QLocale::languageToString(locale.language())))
                << locale << row.value << QByteArray(row.field);
}

// The first tick's value is the layer's tick start, so it carries any number into
// the file's second field.
void TestWindowExport::csvNumbers()
{
    QFETCH(QLocale, locale);
    QFETCH(double, value);
    QFETCH(QByteArray, field);
    QLocale::setDefault(locale);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    Window window;
    auto *area = window.findChild<RenderArea *>();
    QVERIFY(area);
    area->activeGauge.tickStart = value;
    const QString path = dir.filePath(QStringLiteral("keys.csv"));
    QCOMPARE(runExport(window, "saveKeyFrameButton", path), QStringList());

    const QList<QByteArray> lines = readFile(path).split('\r');
    QVERIFY(lines.size() > 2);
    QCOMPARE(lines.at(1), "Layer 1," + field + ",0");
}

void TestWindowExport::csvQuoting_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("field");
    QTest::newRow("plain") << "Needle" << QByteArray("Needle");
    QTest::newRow("inner blanks") << "Oil pressure" << QByteArray("Oil pressure");
    QTest::newRow("blanks at the ends") << "  Boost  " << QByteArray("  Boost  ");
    QTest::newRow("comma") << "Speed, km/h" << QByteArray("\"Speed, km/h\"");
    QTest::newRow("double quote") << "12\" dial" << QByteArray("\"12\"\" dial\"");
    QTest::newRow("only quotes") << "\"\"" << QByteArray("\"\"\"\"\"\"");
    QTest::newRow("line feed") << "two\nlines" << QByteArray("\"two\nlines\"");
    QTest::newRow("carriage return") << "two\rlines" << QByteArray("\"two\rlines\"");
    QTest::newRow("non-ASCII, UTF-8") << QString::fromUtf8("Öltemperatur °C")
                                      << QString::fromUtf8("Öltemperatur °C").toUtf8();
    // A spreadsheet would run these as formulas.
    QTest::newRow("formula") << "=HYPERLINK(\"http://x.invalid\",\"a\")"
                             << QByteArray("\"'=HYPERLINK(\"\"http://x.invalid\"\",\"\"a\"\")\"");
    QTest::newRow("at sign") << "@SUM(A1:A9)" << QByteArray("\"'@SUM(A1:A9)\"");
}

void TestWindowExport::csvQuoting()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, field);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    Window window;
    addLayerNamed(window, QStringLiteral("Second"));
    auto *list = namedChild<QListWidget>(&window, "layerList");
    QCOMPARE(list->count(), 2);
    {
        // The list trims what is typed, but a loaded gauge may name its layers
        // freely; the export writes whatever the list shows.
        const QSignalBlocker blocker(list);
        list->item(1)->setText(name);
    }
    const QString path = dir.filePath(QStringLiteral("keys.csv"));
    QCOMPARE(runExport(window, "saveKeyFrameButton", path), QStringList());

    QCOMPARE(readFile(path), csvHeader + defaultLayerLines("Layer 1") + defaultLayerLines(field));
}

void TestWindowExport::csvLayerWithoutPrimaryTicks_data()
{
    QTest::addColumn<bool>("secondLayer");
    QTest::newRow("the only layer") << false;
    QTest::newRow("first of two") << true;
}

void TestWindowExport::csvLayerWithoutPrimaryTicks()
{
    QFETCH(bool, secondLayer);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    Window window;
    if (secondLayer)
        addLayerNamed(window, QStringLiteral("Second"));
    QCOMPARE(namedChild<QListWidget>(&window, "layerList")->currentRow(), 0);
    namedChild<QSpinBox>(&window, "gaugeDivisions1SpinBox")->setValue(0);
    const QString path = dir.filePath(QStringLiteral("keys.csv"));
    QCOMPARE(runExport(window, "saveKeyFrameButton", path), QStringList());

    QCOMPARE(readFile(path), csvHeader + (secondLayer ? defaultLayerLines("Second") : QByteArray()));
}

void TestWindowExport::vanishedFolder_data()
{
    addExportColumns();
}

// The folder is chosen in the dialog and removed before the dialog closes.
void TestWindowExport::vanishedFolder()
{
    QFETCH(QByteArray, button);
    QFETCH(QString, suffix);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString folder = dir.filePath(QStringLiteral("gone"));
    QVERIFY(QDir().mkpath(folder));
    Window window;

    MessageBoxes boxes;
    DialogSteps steps;
    steps.beforeAccept = [folder] { QDir(folder).removeRecursively(); };
    answerFileDialog(folder + QStringLiteral("/gauge.") + suffix, steps);
    namedChild<QPushButton>(&window, button.constData())->click();

    verifyUnableToOpen(boxes);
    QVERIFY(!QFileInfo::exists(folder));
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

void TestWindowExport::incompleteWriteKeepsOlderFile_data()
{
    QTest::addColumn<QByteArray>("button");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<bool>("diskFull");
    const struct {
        const char *name;
        const char *button;
        const char *suffix;
    } exports[] = {
        {"svg", "saveSVGButton", "svg"},
        {"png", "savePNGButton", "png"},
        {"csv", "saveKeyFrameButton", "csv"},
    };
    for (const auto &e : exports) {
        QTest::addRow("%s, disk full", e.name) << QByteArray(e.button) << e.suffix << true;
        QTest::addRow("%s, replaced", e.name) << QByteArray(e.button) << e.suffix << false;
    }
}

// The file may take only a few bytes, as on a full disk: the export says so and the
// file of that name keeps its older content. With room, the export replaces it.
void TestWindowExport::incompleteWriteKeepsOlderFile()
{
    QFETCH(QByteArray, button);
    QFETCH(QString, suffix);
    QFETCH(bool, diskFull);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("gauge.") + suffix);
    const QByteArray older = "an older export\n";
    QVERIFY(writeFile(path, older));
    Window window;
    namedChild<QSpinBox>(&window, "pngSizeSpinBox")->setValue(64);

    FileSizeLimit limit;
    MessageBoxes boxes;
    DialogSteps steps;
    steps.confirmReplace = true;
    if (diskFull)
        steps.afterAccept = [&limit] { limit.impose(8); };
    answerFileDialog(path, steps);
    namedChild<QPushButton>(&window, button.constData())->click();
    QVERIFY(!diskFull || limit.isActive());
    limit.lift();

    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList{"gauge." + suffix});
    if (diskFull) {
        verifyUnableToOpen(boxes);
        QCOMPARE(readFile(path), older);
    } else {
        QCOMPARE(boxes.titles(), QStringList());
        const QByteArray written = readFile(path);
        QVERIFY(written != older);
        QVERIFY(written.size() > older.size());
    }
}

void TestWindowExport::longExportShowsProgressAndCancels_data()
{
    QTest::addColumn<QByteArray>("button");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("caption");
    QTest::newRow("png") << QByteArray("savePNGButton") << "png" << "Save PNG";
    QTest::newRow("svg") << QByteArray("saveSVGButton") << "svg" << "Save SVG";
}

// A 4096-pixel export of a dial far busier than the form can make takes seconds: its
// progress dialog stands over the window, no second export starts meanwhile, and
// Cancel ends it with the older file as it was and nothing else left behind.
void TestWindowExport::longExportShowsProgressAndCancels()
{
    QFETCH(QByteArray, button);
    QFETCH(QString, suffix);
    QFETCH(QString, caption);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("dial.") + suffix);
    const QByteArray older = "an older export\n";
    QVERIFY(writeFile(path, older));
    Window window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The form's maximum: a million hairline ticks, seconds of work at 4096 pixels on any
    // machine, yet within what a gauge may cost.
    gaugeData maximum;
    for (int level = 0; level < 3; ++level)
        maximum.divisionCount[level] = 100;
    maximum.tickEnabled = false;
    QVERIFY(gaugePainter::tooCostly({maximum}).isEmpty());
    window.findChild<RenderArea *>()->layers = {maximum};
    namedChild<QSpinBox>(&window, "pngSizeSpinBox")->setValue(4096);

    QString title;
    bool overWindow = false;
    bool secondRefused = false;
    testHelpers::onNextModal([&](QWidget *modal) {
        auto *dialog = qobject_cast<QProgressDialog *>(modal);
        title = dialog->windowTitle();
        overWindow = dialog->parentWidget() == &window && dialog->windowModality() == Qt::WindowModal;
        // Clicked from code, past the dialog's modality: still no second export.
        namedChild<QPushButton>(&window, "savePNGButton")->click();
        secondRefused = QApplication::activeModalWidget() == dialog;
        dialog->findChild<QPushButton *>()->click();
    }, 60000, [](QWidget *w) { return qobject_cast<QProgressDialog *>(w) != nullptr; });

    MessageBoxes boxes;
    DialogSteps steps;
    steps.confirmReplace = true;
    answerFileDialog(path, steps);
    namedChild<QPushButton>(&window, button.constData())->click();

    QCOMPARE(title, caption);
    QVERIFY(overWindow);
    QVERIFY(secondRefused);
    QCOMPARE(boxes.titles(), QStringList());
    QCOMPARE(readFile(path), older);
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList{"dial." + suffix});
    QVERIFY(!qobject_cast<QProgressDialog *>(QApplication::activeModalWidget()));
}

// The labels are white: their antialiased edges must be white at partial
// opacity, not grey, or they show a dark fringe on any light background.
void TestWindowExport::pngLabelEdgesKeepTheirColour()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    Window window;
    const QString path = dir.filePath(QStringLiteral("labels.png"));
    QCOMPARE(runExport(window, "savePNGButton", path), QStringList());

    const QImage image = QImage(path).convertToFormat(QImage::Format_ARGB32);
    int edgePixels = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const double r = std::hypot(x + 0.5 - 256.0, y + 0.5 - 256.0) / 250.0;
            const QRgb px = image.pixel(x, y);
            if (r < 0.6 || r > 0.78 || qAlpha(px) == 0)
                continue;
            if (qAlpha(px) < 255)
                ++edgePixels;
            QVERIFY2(std::min({qRed(px), qGreen(px), qBlue(px)}) >= 240,
                     qPrintable(QStringLiteral("pixel %1,%2 is %3").arg(x).arg(y)
                                    .arg(QColor::fromRgba(px).name(QColor::HexArgb))));
        }
    }
    QVERIFY(edgePixels > 20);
}

QTEST_MAIN(TestWindowExport)
#include "tst_window_export.moc"
