// tollenbrix-render run as a process, as a build pipeline runs it: its exports
// against the window's own, its options and every exit status.
#include "fuzzchecks.h"
#include "windowtesthelpers.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <functional>
#include <thread>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace testHelpers;

namespace {

const QString renderProgram = QStringLiteral(TOLLENBRIX_RENDER_PATH);

// Gives an empty array for a file that cannot be opened, just as for an empty one, so two missing
// files compare equal. A comparison of two results therefore means something only beside a check
// of the exit status or of one side not being empty.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Creates the file or replaces what it held. The QFile is closed on return, so a process started
// afterwards reads the whole content.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// What one run of the command left behind. The exit code means something only when ran is true: a
// command that did not start, did not end in time or was killed by a signal has ran false,
// whatever exitCode holds.
struct Finished
{
    bool ran = false;
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// What a run may differ in from a plain one. The environment starts as a copy of the test's own,
// so a test removes or adds single variables. With standardOutputFile set, the output goes to that
// file and Finished::out stays empty.
struct RunSetup
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    QString standardOutputFile;
    // Runs in the child process after the fork and before the command replaces it, so it may
    // change limits and signals without touching the test, but should keep to plain system calls.
    std::function<void()> inChild;
};

// Runs the command to its end and gathers both output streams. The setup has to be applied before
// start(), as it has no effect on a process already running. A run that exceeds the two minutes is
// killed when process goes out of scope.
Finished runRender(const QStringList &arguments, const RunSetup &setup = {})
{
    QProcess process;
    process.setProcessEnvironment(setup.environment);
    if (!setup.standardOutputFile.isEmpty())
        process.setStandardOutputFile(setup.standardOutputFile);
    if (setup.inChild)
        process.setChildProcessModifier(setup.inChild);
    process.start(renderProgram, arguments);
    Finished result;
    // The exit status is asked for only after the wait succeeded; a crash also ends the wait, and
    // the second condition is what tells it from an orderly end.
    result.ran = process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit;
    result.exitCode = process.exitCode();
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

// The older comma-separated text form of one layer.
QByteArray olderForm()
{
    const gaugeData d;
    QStringList parts = {"-30", "240", "0.3", "1", "1", "8", "2", "1", "0.8", "0.9", "0.95",
                         "1", "1", "1", "2", "1", "0", "#ff8000", "#ffffff", "#ffffff", "0",
                         "180", "0", "0", "0", "60", "0", "0", "0", "0.95", "1", "1", "1", "5",
                         "0", "0", "0", "#00ff00", "#ffff00", "#ff0000", "#ffffff", "1", "0",
                         "20", "0", "0.7", "1", "0"};
    // A font's text form holds commas of its own, so it spreads over several fields of the joined
    // line, between the 48 values above and the last colour. The font comes from a default layer,
    // so it is one this Qt version writes itself.
    parts << d.tickFont.toString() << "#ffffff";
    return parts.join(',').toUtf8();
}

// The gauge most tests draw: a layer with a plain name, one whose name holds a comma and quotes,
// which a CSV has to quote, and one without a name, which has to be called something by whoever
// exports it.
QList<gaugeLayer> namedGauge()
{
    gaugeLayer speed{QStringLiteral("Speed"), unlikeStartUp()};
    speed.data.tickEnabled = true;
    gaugeLayer ring{QStringLiteral("Outer, \"ring\""), gaugeData()};
    ring.data.startAngle = -135;
    ring.data.angleLength = 270;
    ring.data.divisionCount[0] = 9;
    // Steps of a quarter need two decimals, as in 0.25 and 0.75, so a label rounded to fewer
    // places would show as a difference.
    ring.data.tickIncrement = 0.25;
    ring.data.tickDecimalPlaces = 2;
    ring.data.tickRotate = true;
    gaugeLayer unnamed{QString(), gaugeData()};
    unnamed.data.arcColor[0] = QColor(20, 120, 255);
    unnamed.data.arcWidth[0] = 12;
    return {speed, ring, unnamed};
}

// Settings the form cannot hold: the command, like Load, draws what the file says.
QList<gaugeLayer> beyondTheForm()
{
    gaugeLayer layer{QStringLiteral("Beyond"), gaugeData()};
    layer.data.divisionCount[0] = 150;
    layer.data.divisionOuterRadius[0] = 1.3;
    layer.data.tickDecimalPlaces = 8;
    // A third has no finite decimal form, so a value rounded anywhere between the file and the
    // drawing can show in labels of 8 decimal places.
    layer.data.tickIncrement = 1.0 / 3.0;
    layer.data.angleLength = 400;
    return {layer};
}

// The object name of the window's button for a format. Whatever is neither svg nor png falls
// through to the key frame button, so the formats to pass are png, svg and csv; a pdf would
// silently press the wrong one.
const char *exportButton(const QString &format)
{
    if (format == QLatin1String("svg"))
        return "saveSVGButton";
    if (format == QLatin1String("png"))
        return "savePNGButton";
    return "saveKeyFrameButton";
}

// Loads gauge into a freshly started window and exports it through the button.
QByteArray windowExport(const QString &gauge, const QString &format, int size,
                        const QString &output)
{
    // Returns nothing when no window could be opened, which the callers catch by checking that the
    // result is not empty.
    const std::unique_ptr<Window> window = openWindow();
    if (!window)
        return QByteArray();
    // Set for whatever format is exported, not just PNG: an SVG takes its viewBox from the size
    // too, as matchesWindowExport checks.
    namedChild<QSpinBox>(window.get(), QStringLiteral("pngSizeSpinBox"))->setValue(size);
    // A click() returns only once its slots have run, so nothing after it could answer a dialog
    // opened there. The answer is arranged first, here for loading and again below for saving.
    answerNextFileDialog(gauge);
    namedChild<QPushButton>(window.get(), QStringLiteral("loadButton"))->click();
    answerNextFileDialog(output);
    namedChild<QPushButton>(window.get(), QLatin1String(exportButton(format)))->click();
    return readAll(output);
}

// The box the window shows when it loads the preset name after change has made
// the file what the test needs (gone, a folder, not a gauge): a file dialog would
// never hand over a missing file or a folder.
MessageSeen windowPresetMessage(const QString &presetsDir, const QString &name,
                                const std::function<void(const QString &)> &change)
{
    // Handed back untouched when a step fails, so its title does not match what the caller expects
    // and the test fails there.
    MessageSeen seen;
    const QString file = presetsDir + "/" + name + ".gauge";
    // The file is a valid gauge while the window opens, so that the preset can be found by its
    // name in the box. Only then does change() spoil it, which leaves the window with an entry
    // whose file has gone bad.
    if (!writeFile(file, gaugeFile::write({{QString(), gaugeData()}})))
        return seen;
    const std::unique_ptr<Window> window = openWindow();
    if (!window)
        return seen;
    auto *presets = namedChild<QComboBox>(window.get(), QStringLiteral("presetComboBox"));
    change(file);
    answerNextMessageBox(&seen);
    // Emitted by hand because QComboBox sends activated() for a person's choice only; setting the
    // current index from code would not send it.
    emit presets->activated(presets->findText(name));
    return seen;
}

QByteArray firstLine(const QByteArray &text)
{
    return text.left(text.indexOf('\n'));
}

} // namespace

// Qt Test calls initTestCase() once, then the tests in the order declared, each with the rows of
// its _data() method. They share one folder, and many write the same "reference" files, so a test
// makes its reference anew before reading it. The exit statuses held to here are 0 for success, 1
// for a usage error, 2 for an unreadable gauge, 3 for an unwritable output and 4 for overlapping
// labels found by --check.
class tst_Render : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void matchesWindowExport_data();
    void matchesWindowExport();
    void extensionDecidesFormat_data();
    void extensionDecidesFormat();
    void standardOutput_data();
    void standardOutput();
    void runsWithoutDisplay();
    void helpAndVersion_data();
    void helpAndVersion();

    void backgroundFillsThePng_data();
    void backgroundFillsThePng();
    void sizeOnPaper_data();
    void sizeOnPaper();
    void smallIcons();
    void usageError_data();
    void usageError();
    void fuzzedOptions_data();
    void fuzzedOptions();
    void unreadableGauge_data();
    void unreadableGauge();
    void readsFromAPipe();
    void hostileFiles_data();
    void hostileFiles();
    void unwritableOutput_data();
    void unwritableOutput();

    void deviceNodeWrittenInPlace_data();
    void deviceNodeWrittenInPlace();
    void fifoWrittenInPlace_data();
    void fifoWrittenInPlace();
    void descriptorNamesAppend_data();
    void descriptorNamesAppend();
    void alwaysOffscreen_data();
    void alwaysOffscreen();
    void noToolkitOptions_data();
    void noToolkitOptions();
    void fileNamesAfterDoubleDash();
    void fileSizeLimitKeepsOlderFile();
    void progressOnStandardError_data();
    void progressOnStandardError();

    void checkListsOverlappingLabels_data();
    void checkListsOverlappingLabels();

private:
    // A name within the shared folder; it does not create the file or check for it.
    QString path(const QString &name) const { return dir.filePath(name); }

    // Removed with its content when the test object goes. Tests that list what is left after a run
    // make a folder of their own inside it.
    QTemporaryDir dir;
};

// Makes the gauges the tests refer to by name. A failure here keeps Qt Test from running the tests
// at all, so they may rely on the files and on the command being there.
void tst_Render::initTestCase()
{
    QVERIFY2(QFileInfo(renderProgram).isExecutable(), qPrintable(renderProgram));
    QVERIFY(dir.isValid());
    QVERIFY(writeFile(path("named.gauge"), gaugeFile::write(namedGauge())));
    // The same drawing with the names taken out, so the window and the command each have to come
    // up with names for the layers and have to agree on them.
    QList<gaugeLayer> unnamed = namedGauge();
    for (gaugeLayer &layer : unnamed)
        layer.name.clear();
    QVERIFY(writeFile(path("unnamed.gauge"), gaugeFile::write(unnamed)));
    QVERIFY(writeFile(path("beyond.gauge"), gaugeFile::write(beyondTheForm())));
    QVERIFY(writeFile(path("older.gauge"), olderForm()));
    QVERIFY(QFile::copy(QStringLiteral(TOLLENBRIX_PRESETS_DIR "/Compass.gauge"), path("compass.gauge")));
}

// Qt Test calls this after each row, failed ones included. A failed check returns from its test at
// once, so what has to be undone for the next row belongs here and not at the end of a test.
void tst_Render::cleanup()
{
    cancelModalDrivers();
}

// Each row is one gauge exported in one format at one size by both programs. The sizes go up to
// 4096, and the gauges include one in the older text form and one with values beyond the form.
void tst_Render::matchesWindowExport_data()
{
    QTest::addColumn<QString>("gauge");
    QTest::addColumn<QString>("format");
    QTest::addColumn<int>("size");
    QTest::newRow("named png") << "named.gauge" << "png" << 512;
    QTest::newRow("named svg") << "named.gauge" << "svg" << 512;
    QTest::newRow("named csv") << "named.gauge" << "csv" << 512;
    QTest::newRow("named png 64") << "named.gauge" << "png" << 64;
    QTest::newRow("named svg 64") << "named.gauge" << "svg" << 64;
    QTest::newRow("named svg 4096") << "named.gauge" << "svg" << 4096;
    QTest::newRow("unnamed csv") << "unnamed.gauge" << "csv" << 512;
    QTest::newRow("unnamed png") << "unnamed.gauge" << "png" << 1000;
    QTest::newRow("older form csv") << "older.gauge" << "csv" << 512;
    QTest::newRow("older form png") << "older.gauge" << "png" << 512;
    QTest::newRow("older form png 4096") << "older.gauge" << "png" << 4096;
    // Turned labels drawn as outlines, in a window that has drawn them in its preview
    // first and in a command that has not.
    QTest::newRow("turned labels png 4096") << "compass.gauge" << "png" << 4096;
    QTest::newRow("beyond the form png") << "beyond.gauge" << "png" << 512;
    QTest::newRow("beyond the form csv") << "beyond.gauge" << "csv" << 512;
}

// Exports the same gauge through the window in this process and through the command in its own,
// then compares the two files byte for byte, so that a different order of elements, compression or
// number format counts as a difference too.
void tst_Render::matchesWindowExport()
{
    QFETCH(QString, gauge);
    QFETCH(QString, format);
    QFETCH(int, size);
    const QString fromWindow = path("window." + format);
    const QString fromCommand = path("command." + format);
    // Rows of one format share these two names. Without the removal, a file left by the row before
    // could stand in for one that was not written this time.
    QFile::remove(fromWindow);
    QFile::remove(fromCommand);

    const QByteArray expected = windowExport(path(gauge), format, size, fromWindow);
    QVERIFY(!expected.isEmpty());

    const Finished run =
        runRender({"-s", QString::number(size), "-o", fromCommand, path(gauge)});
    QVERIFY(run.ran);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.out, QByteArray());
    const QByteArray written = readAll(fromCommand);
    QVERIFY(written == expected);

    // Equal files do not show that the size was heeded, as both programs could have ignored it
    // alike. So the size is also checked by itself, in the decoded image or in the SVG's viewBox;
    // a CSV has none.
    if (format == QLatin1String("png")) {
        QCOMPARE(QImage::fromData(written, "png").size(), QSize(size, size));
    } else if (format == QLatin1String("svg")) {
        const QByteArray viewBox = "viewBox=\"0 0 " + QByteArray::number(size) + ' '
                                   + QByteArray::number(size) + '"';
        QVERIFY(written.contains(viewBox));
    }
}

// The first five rows leave the format to the extension, in whatever case; "face.v2.svg" shows
// that the last dot decides. The other rows give a format, which wins over the extension and makes
// one unnecessary.
void tst_Render::extensionDecidesFormat_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("format");
    QTest::newRow(".png") << QStringList() << "face.png" << "png";
    QTest::newRow(".PNG") << QStringList() << "face.PNG" << "png";
    QTest::newRow(".Svg") << QStringList() << "face.Svg" << "svg";
    QTest::newRow(".cSV") << QStringList() << "keys.cSV" << "csv";
    QTest::newRow("two dots") << QStringList() << "face.v2.svg" << "svg";
    QTest::newRow("png named jpg") << QStringList{"-f", "png"} << "face.jpg" << "png";
    QTest::newRow("format over extension") << QStringList{"--format", "csv"} << "face.png"
                                           << "csv";
    QTest::newRow("format in capitals") << QStringList{"-f", "SVG"} << "face" << "svg";
}

void tst_Render::extensionDecidesFormat()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, output);
    QFETCH(QString, format);
    // Made with an explicit format and the matching extension, so it does not depend on the rule
    // under test.
    const QString reference = path("reference." + format);
    QCOMPARE(runRender({"-f", format, "-o", reference, path("named.gauge")}).exitCode, 0);
    // Two rows write face.png, one as a PNG and one as a CSV, so the file of the earlier one must
    // not be left to be read as the later one's.
    QFile::remove(path(output));

    const Finished run = runRender(arguments + QStringList{"-o", path(output), path("named.gauge")});
    QCOMPARE(run.exitCode, 0);
    const QByteArray written = readAll(path(output));
    QVERIFY(!written.isEmpty());
    QVERIFY(written == readAll(reference));
}

void tst_Render::standardOutput_data()
{
    QTest::addColumn<QString>("format");
    QTest::newRow("png") << "png";
    QTest::newRow("svg") << "svg";
    QTest::newRow("csv") << "csv";
}

// Standard output has to hold the bytes of the file and nothing besides: a message or a translated
// line end would corrupt a PNG. The format is given because "-" has no extension to take it from.
void tst_Render::standardOutput()
{
    QFETCH(QString, format);
    const QString reference = path("reference." + format);
    QCOMPARE(runRender({"-s", "256", "-o", reference, path("named.gauge")}).exitCode, 0);

    const Finished run = runRender({"-s", "256", "-f", format, "-o", "-", path("named.gauge")});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QByteArray());
    QVERIFY(!run.out.isEmpty());
    QVERIFY(run.out == readAll(reference));
}

// The window's export is made in this process, which keeps its own display. The command then runs
// with the variables that would lead it to one taken out, and has to draw the same bytes.
void tst_Render::runsWithoutDisplay()
{
    const QString fromWindow = path("window-1024.png");
    const QByteArray expected = windowExport(path("named.gauge"), "png", 1024, fromWindow);
    QVERIFY(!expected.isEmpty());

    RunSetup setup;
    // QT_QPA_PLATFORM goes as well: a test run often sets it to offscreen, which would hide a
    // command that depends on being told.
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        setup.environment.remove(QLatin1String(name));
    const Finished run =
        runRender({"-s", "1024", "-o", path("headless.png"), path("named.gauge")}, setup);
    QVERIFY(run.ran);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QByteArray());
    QVERIFY(readAll(path("headless.png")) == expected);
}

void tst_Render::helpAndVersion_data()
{
    QTest::addColumn<QString>("option");
    QTest::newRow("-v") << "-v";
    QTest::newRow("--version") << "--version";
    QTest::newRow("-h") << "-h";
    QTest::newRow("--help") << "--help";
    QTest::newRow("--help-all") << "--help-all";
}

// Both kinds of text go to standard output with status 0, unlike the usage printed after an error,
// which usageError expects on standard error.
void tst_Render::helpAndVersion()
{
    QFETCH(QString, option);
    const Finished run = runRender({option});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QByteArray());
    // Of the options in the rows, -v and --version are the ones with a v in them. Their output is
    // compared whole, while the help is checked for its parts, so its wording may change.
    if (option.contains('v')) {
        QCOMPARE(run.out, QByteArray("tollenbrix-render ") + applicationVersion + '\n');
        return;
    }
    QVERIFY(run.out.startsWith("Usage: "));
    for (const char *part : {"[options] GAUGE_FILE", "-s, --size <N>", "-f, --format <png|svg|pdf|csv>",
                             "-o, --output <OUTPUT>", "-h, --help", "-v, --version"})
        QVERIFY2(run.out.contains(part), part);
}

void tst_Render::backgroundFillsThePng_data()
{
    QTest::addColumn<QString>("background");
    QTest::addColumn<int>("size");
    QTest::newRow("black, as thumbnails have it") << "black" << 128;
    QTest::newRow("a light colour") << "#e0e8f0" << 256;
    // Eight digits put the alpha first: 0x80 is an alpha of 128 over the colour #336699.
    QTest::newRow("half transparent") << "#80336699" << 512;
    QTest::newRow("transparent") << "transparent" << 512;
}

// The background lies under the gauge: where the transparent export is empty the
// colour shows, where it is opaque the gauge's own pixel, both as exactly as the
// rounding of 8 bits with alpha allows; edges blend the two.
void tst_Render::backgroundFillsThePng()
{
    QFETCH(QString, background);
    QFETCH(int, size);
    const QString plain = path("plain.png");
    const QString filled = path("filled.png");
    QVERIFY(runRender({"-s", QString::number(size), "-o", plain, path("named.gauge")}).exitCode == 0);
    const Finished run = runRender({"-s", QString::number(size), "--background", background,
                                    "-o", filled, path("named.gauge")});
    QVERIFY(run.ran);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QByteArray());
    // A transparent background has to change nothing at all, so here the files are compared
    // instead of their pixels.
    if (background == QLatin1String("transparent")) {
        QCOMPARE(readAll(filled), readAll(plain));
        return;
    }

    // Both images are brought to the form without premultiplied alpha, so that the channels
    // compared below are the colours themselves.
    const QImage image = QImage(filled).convertToFormat(QImage::Format_ARGB32);
    const QImage gauge = QImage(plain).convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(image.size(), QSize(size, size));
    const QColor color = QColor::fromString(background);
    // Allows each colour channel to be off by one but the alpha not at all. For example, a red of
    // 51 at alpha 128 is stored premultiplied as 26, and turned back that gives 52.
    auto near = [](QRgb a, QRgb b) {
        return std::abs(qRed(a) - qRed(b)) <= 1 && std::abs(qGreen(a) - qGreen(b)) <= 1
               && std::abs(qBlue(a) - qBlue(b)) <= 1 && qAlpha(a) == qAlpha(b);
    };
    int empty = 0;
    int opaque = 0;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const QRgb drawn = gauge.pixel(x, y);
            if (qAlpha(drawn) == 0) {
                ++empty;
                QVERIFY2(near(image.pixel(x, y), color.rgba()), qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
            } else if (qAlpha(drawn) == 255) {
                ++opaque;
                QVERIFY2(near(image.pixel(x, y), drawn), qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
            }
        }
    }
    // Makes sure the loop compared something: more than half of the pixels were empty, for a side
    // of 128 more than 8192 of 16384, and at least one was opaque. Pixels with an alpha in between
    // are left out of both counts.
    QVERIFY(empty > size * size / 2);
    QVERIFY(opaque > 0);
}

// Each row looks for a piece of the written file that states its size on paper. The PNG rows hold
// NUL bytes, so they give the length of 13: four letters, two numbers of four bytes and one byte
// for the unit.
void tst_Render::sizeOnPaper_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QByteArray>("expected");  // in the file
    QTest::newRow("svg 80 mm") << QStringList{"--mm", "80"} << "face.svg"
                               << QByteArray("<svg width=\"80mm\" height=\"80mm\"");
    // The pixels are free of the side on paper: -s sets the viewBox while --mm sets the width and
    // height.
    QTest::newRow("svg 52.5 mm, 302 pixels") << QStringList{"--mm", "52.5", "-s", "302"} << "face.svg"
                                            << QByteArray("viewBox=\"0 0 302 302\"");
    // Without --mm the side follows from the pixels at 96 to the inch: 512 / 96 * 25.4 is 135.467
    // mm.
    QTest::newRow("svg outlined") << QStringList{"--outline-text"} << "face.svg"
                                  << QByteArray("<svg width=\"135.467mm\"");
    // 80 mm are 80 / 25.4 * 72 = 226.7717 points. The top edge stands at the whole number 227, and
    // the lower edge makes up for it: 227 - 226.7717 = 0.2283.
    QTest::newRow("pdf 80 mm") << QStringList{"--mm", "80"} << "face.pdf"
                               << QByteArray("/MediaBox     [0 0.2283 226.7717 227]");
    // Without --mm a PDF comes out 100 mm wide: 100 / 25.4 * 72 = 283.4646 points. Here the top
    // edge is 283, below the true height, so the lower edge goes negative, to -0.4646.
    QTest::newRow("pdf by format") << QStringList{"-f", "pdf", "--outline-text"} << "face"
                                   << QByteArray("/MediaBox    [0 -0.4646 283.4646 283]");
    // 80 mm at 600 dpi: 1890 pixels, 23622 to the metre.
    QTest::newRow("png 80 mm at 600 dpi") << QStringList{"--mm", "80", "--dpi", "600"} << "face.png"
        << QByteArray("pHYs\x00\x00\x5c\x46\x00\x00\x5c\x46\x01", 13);
    // 512 pixels over 80 mm: 6400 to the metre.
    QTest::newRow("png 512 pixels over 80 mm") << QStringList{"--mm", "80"} << "face.png"
        << QByteArray("pHYs\x00\x00\x19\x00\x00\x00\x19\x00\x01", 13);
}

void tst_Render::sizeOnPaper()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, output);
    QFETCH(QByteArray, expected);
    const Finished run = runRender(arguments + QStringList{"-o", path(output), path("named.gauge")});
    QVERIFY(run.ran);
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.exitCode, 0);
    const QByteArray bytes = readAll(path(output));
    // On a failure the start of the file is shown in hexadecimal, since a PNG or PDF is not
    // printable.
    QVERIFY2(bytes.contains(expected), bytes.left(120).toHex().constData());
    // 80 mm at 600 dpi are 80 / 25.4 * 600 = 1889.76, rounded to 1890 pixels.
    if (arguments.contains(QLatin1String("--dpi")))
        QCOMPARE(QImage(path(output)).size(), QSize(1890, 1890));
    // A PDF is to hold lines and text that print sharply at whatever resolution, not a picture of
    // the gauge.
    if (output.endsWith(QLatin1String(".pdf")))
        QVERIFY(!bytes.contains("/Subtype /Image"));
    // With the labels as outlines, an SVG has no text elements and a PDF embeds no font. Both are
    // looked for in either format, as the other format's mark is simply not there.
    if (arguments.contains(QLatin1String("--outline-text"))) {
        QVERIFY(!bytes.contains("<text"));
        QVERIFY(!bytes.contains("/FontFile"));
    }
}

// Begins at 16, the smallest side the command accepts. Such an image has to have the right size
// and some ink; what it looks like is not compared.
void tst_Render::smallIcons()
{
    for (int size : {16, 22, 24, 32, 48}) {
        const QString icon = path(QStringLiteral("icon-%1.png").arg(size));
        QCOMPARE(runRender({"-s", QString::number(size), "-o", icon, path("named.gauge")}).exitCode, 0);
        const QImage image(icon);
        QCOMPARE(image.size(), QSize(size, size));
        QVERIFY(testHelpers::alphaSum(image, image.rect()) > 0);
    }
}

// Each row gives a command line and the whole first line it has to be answered with. The numbers
// lie just outside their ranges, such as 15 and 16385 for 16 to 16384, so a limit moved by one is
// noticed. File names are relative, as usageError runs the command inside the test's folder.
void tst_Render::usageError_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("reason");
    const QString gauge = QStringLiteral("named.gauge");
    QTest::newRow("unknown option") << QStringList{"--colour", "red", "-o", "x.png", gauge}
                                    << "Unknown option 'colour'.";
    QTest::newRow("option without value") << QStringList{gauge, "-o"}
                                          << "Missing value after '-o'.";
    QTest::newRow("no output") << QStringList{gauge}
                               << "No output file given; name one with --output.";
    QTest::newRow("no gauge") << QStringList{"-o", "x.png"} << "No gauge file given.";
    QTest::newRow("empty gauge name") << QStringList{"-o", "x.png", ""}
                                      << "The gauge file name is empty.";
    QTest::newRow("empty output name") << QStringList{"-o", "", gauge}
                                       << "The output file name is empty.";
    // The message names the second gauge, the one too many, so two real files are given.
    QTest::newRow("two gauges") << QStringList{"-o", "x.png", gauge, "older.gauge"}
                                << "One gauge file at a time; also given: older.gauge.";
    QTest::newRow("size 15") << QStringList{"-s", "15", "-o", "x.png", gauge}
                             << "The size must be a whole number from 16 to 16384, not \"15\".";
    QTest::newRow("size 16385") << QStringList{"--size", "16385", "-o", "x.png", gauge}
                               << "The size must be a whole number from 16 to 16384, not \"16385\".";
    QTest::newRow("size not a number")
        << QStringList{"-s", "512px", "-o", "x.png", gauge}
        << "The size must be a whole number from 16 to 16384, not \"512px\".";
    QTest::newRow("unknown format") << QStringList{"-f", "jpg", "-o", "x.jpg", gauge}
                                    << "Unknown format \"jpg\"; use png, svg, pdf or csv.";
    QTest::newRow("unknown extension")
        << QStringList{"-o", "x.jpg", gauge}
        << "The extension of \"x.jpg\" names no format; use .png, .svg, .pdf or .csv, or --format.";
    QTest::newRow("no extension")
        << QStringList{"-o", "face", gauge}
        << "The extension of \"face\" names no format; use .png, .svg, .pdf or .csv, or --format.";
    QTest::newRow("side below 0.1 mm") << QStringList{"--mm", "0.05", "-o", "x.svg", gauge}
        << "The side must be a number of millimetres from 0.1 to 1000, not \"0.05\".";
    QTest::newRow("side above 1000 mm") << QStringList{"--mm", "1000.1", "-o", "x.pdf", gauge}
        << "The side must be a number of millimetres from 0.1 to 1000, not \"1000.1\".";
    QTest::newRow("side not a number") << QStringList{"--mm", "80mm", "-o", "x.pdf", gauge}
        << "The side must be a number of millimetres from 0.1 to 1000, not \"80mm\".";
    QTest::newRow("side of a CSV") << QStringList{"--mm", "80", "-o", "x.csv", gauge}
        << "--mm applies to SVG, PNG and PDF only.";
    QTest::newRow("pixels of a PDF") << QStringList{"-s", "512", "-o", "x.pdf", gauge}
        << "A PDF has no pixels; give its side with --mm.";
    QTest::newRow("outlines of a PNG") << QStringList{"--outline-text", "-o", "x.png", gauge}
        << "--outline-text applies to SVG and PDF only.";
    QTest::newRow("dpi of an SVG") << QStringList{"--mm", "80", "--dpi", "300", "-o", "x.svg", gauge}
        << "--dpi applies to PNG images only.";
    QTest::newRow("dpi without side") << QStringList{"--dpi", "300", "-o", "x.png", gauge}
        << "--dpi needs the side on paper; give it with --mm.";
    QTest::newRow("dpi and size") << QStringList{"--mm", "80", "--dpi", "300", "-s", "512", "-o",
                                                 "x.png", gauge}
        << "--size and --dpi both give the pixels; use one of them.";
    QTest::newRow("dpi 71") << QStringList{"--mm", "80", "--dpi", "71", "-o", "x.png", gauge}
        << "The resolution must be a whole number from 72 to 2400 dpi, not \"71\".";
    QTest::newRow("dpi 2401") << QStringList{"--mm", "80", "--dpi", "2401", "-o", "x.png", gauge}
        << "The resolution must be a whole number from 72 to 2400 dpi, not \"2401\".";
    // 700 / 25.4 * 600 is 16535.4, so 16535 pixels. Side and resolution are each within their
    // ranges here; it is their product that is too large.
    QTest::newRow("image too large") << QStringList{"--mm", "700", "--dpi", "600", "-o", "x.png", gauge}
        << "The image would be 16535 pixels square; the largest PNG is 16384 pixels square.";
    QTest::newRow("standard output without format")
        << QStringList{"-o", "-", gauge} << "Writing to standard output needs --format.";
    QTest::newRow("background of an SVG")
        << QStringList{"--background", "black", "-o", "x.svg", gauge}
        << "--background applies to PNG images only.";
    // The name ends in .png, but -f makes it a CSV, so the background is refused by the format in
    // effect and not by the extension.
    QTest::newRow("background of a CSV")
        << QStringList{"-b", "black", "-f", "csv", "-o", "x.png", gauge}
        << "--background applies to PNG images only.";
    QTest::newRow("unknown colour")
        << QStringList{"--background", "blackish", "-o", "x.png", gauge}
        << "Unknown colour \"blackish\"; use a colour name or #rrggbb.";
    // --check takes no output, yet other options keep their rules, as the next row shows with a
    // size out of range.
    QTest::newRow("check with an output")
        << QStringList{"--check", "-o", "x.png", gauge} << "--check writes no file; leave out --output.";
    QTest::newRow("check at size 15")
        << QStringList{"--check", "-s", "15", gauge}
        << "The size must be a whole number from 16 to 16384, not \"15\".";
}

// Starts the process itself because runRender has no working directory to set. An output such as
// x.png would therefore land in the test's folder, where the listing before and after would show
// it.
void tst_Render::usageError()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, reason);
    const QDir work(dir.path());
    const QStringList before = work.entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

    QProcess process;
    process.setWorkingDirectory(dir.path());
    process.start(renderProgram, arguments);
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitCode(), 1);
    QCOMPARE(process.readAllStandardOutput(), QByteArray());
    const QByteArray err = process.readAllStandardError();
    QCOMPARE(QString::fromUtf8(firstLine(err)), "tollenbrix-render: " + reason);
    // The usage comes after the reason, parted from it by an empty line, and both go to standard
    // error, so that a pipeline reading standard output gets nothing.
    QVERIFY2(err.contains("\n\nUsage: ") && err.contains("--output <OUTPUT>"), err.constData());
    QCOMPARE(work.entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
}

// The fuzzer's seeds and every command line it found trouble with, one argument per
// run of bytes between NULs: the parser settles on one outcome, with its text.
void tst_Render::fuzzedOptions_data()
{
    // The bytes hold NULs, so a literal needs its length given, and it has to be broken where a
    // digit follows a NUL: "\064" would be read as one octal escape. The row below is -s, 64, -o
    // and out.svg in 17 bytes, and its final NUL leaves an empty argument at the end.
    QTest::addColumn<QByteArray>("bytes");

    testHelpers::addFuzzCorpusRows(QStringLiteral("render_options"));

    // Found by the fuzzer: an empty argument was taken for the gauge file's name.
    QTest::newRow("empty gauge name") << QByteArray("-s\0" "64\0-o\0out.svg\0", 17);
}

// Calls the option check in this process instead of starting the command, so the whole corpus
// takes little time. An empty string means that nothing was found wrong.
void tst_Render::fuzzedOptions()
{
    QFETCH(QByteArray, bytes);
    const QString problem = fuzzChecks::renderOptionsProblem(bytes);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

// The words "missing" and "folder" are not written to the file: unreadableGauge takes them as what
// to put in its place, nothing or a folder. Other content is written as it stands.
void tst_Render::unreadableGauge_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("windowTitle");
    QTest::newRow("missing") << QByteArray("missing") << "Unable to open file";
    QTest::newRow("folder") << QByteArray("folder") << "Unable to open file";
    QTest::newRow("not a gauge") << QByteArray("Tollenbrix, but not a gauge\n")
                                 << "Unable to load gauge";
    QTest::newRow("broken document") << QByteArray("{\"format\": \"tollenbrix.gauge\",")
                                     << "Unable to load gauge";
    QTest::newRow("empty") << QByteArray() << "Unable to load gauge";
    QTest::newRow("49 commas of words") << QByteArray("word, ").repeated(49) << "Unable to load gauge";
    // A gauge in every other respect, so only its size can refuse it.
    QByteArray oversized = gaugeFile::write({{QStringLiteral("Big"), gaugeData()}});
    // Pads with spaces to one byte over the limit. JSON allows space after the document, so the
    // content stays a valid gauge.
    oversized.append(gaugeFile::maxFileSize + 1 - oversized.size(), ' ');
    QTest::newRow("larger than the limit") << oversized << "Unable to load gauge";
}

// Lets the window and the command fail on the same path and requires the same title and the same
// reason from both. The reason is read from the window's box instead of being spelled out here, so
// its wording can change in one place.
void tst_Render::unreadableGauge()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, windowTitle);
    const QString presetsDir = QCoreApplication::applicationDirPath() + "/Presets";
    // Begins with an empty folder, which also clears away what a failed row before left there: a
    // failed check returns before the removal further down.
    QVERIFY(QDir(presetsDir).removeRecursively() && QDir().mkpath(presetsDir));
    // Removes the valid gauge first, since a folder cannot be made where a file of that name still
    // is.
    const auto change = [content](const QString &file) {
        QFile::remove(file);
        if (content == "folder")
            QDir().mkdir(file);
        else if (content != "missing")
            writeFile(file, content);
    };
    const MessageSeen box = windowPresetMessage(presetsDir, "unreadable", change);
    QCOMPARE(box.title, windowTitle);
    // The window's box about an unreadable gauge names the file, then gives the reason.
    const QString reason = box.text.section(QStringLiteral("\n\n"), -1);
    // Were the reason empty, the comparison with the command's message below would still hold if
    // that gave no reason either.
    QVERIFY(!reason.isEmpty());

    const QString gauge = presetsDir + "/unreadable.gauge";
    const QString output = path("never.png");
    const Finished run = runRender({"-o", output, gauge});
    // Removed before the checks, which return from the test when they fail.
    QDir(presetsDir).removeRecursively();
    QVERIFY(run.ran);
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.out, QByteArray());
    QCOMPARE(QString::fromUtf8(run.err),
             QStringLiteral("tollenbrix-render: %1 %2: %3\n").arg(windowTitle, gauge, reason));
    QVERIFY(!QFile::exists(output));
}

// Unlike the window's Load, the command reads a gauge from a pipe, as a build
// pipeline hands it over.
void tst_Render::readsFromAPipe()
{
    // Written by the same code that saves gauges, so the pipe is the one thing that differs from
    // reading a file.
    const QByteArray gauge = gaugeFile::write({{QStringLiteral("Piped"), gaugeData()}});
    QProcess process;
    process.start(renderProgram, {"-f", "csv", "-o", "-", "/dev/stdin"});
    QVERIFY(process.waitForStarted());
    QCOMPARE(process.write(gauge), gauge.size());
    // The command reads until the end of its input, which comes only when this side of the pipe is
    // closed. Without this line both would wait until the time runs out.
    process.closeWriteChannel();
    QVERIFY(process.waitForFinished(120000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
    // Compared with the CSV made by a direct call in this process, so no second run of the command
    // is needed as a reference.
    QCOMPARE(process.readAllStandardOutput(), gaugeExport::keyframesCsv({{"Piped", gaugeData()}}));
}

// An empty refusal marks a file that has to be drawn; otherwise it is the beginning of the reason
// for which it has to be turned down.
void tst_Render::hostileFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("refusal");
    for (const HostileFile &file : testHelpers::hostileFiles())
        QTest::newRow(file.name) << file.bytes << file.refusal;
}

// Whatever a file makes the drawing cost, the command refuses it at once with the
// reason, or draws it at the largest size; a drawing holds no markup from the file.
void tst_Render::hostileFiles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, refusal);
    const QString gauge = path("hostile.gauge");
    QVERIFY(writeFile(gauge, bytes));
    const QString output = path("hostile.svg");
    const QString png = path("hostile.png");
    // A file to be refused is asked for as a PNG, one to be drawn as an SVG, whose text can then
    // be searched for markup that came from the file.
    const Finished run = runRender({"-s", "4096", "-o", refusal.isEmpty() ? output : png, gauge});
    QVERIFY(run.ran);
    if (!refusal.isEmpty()) {
        QCOMPARE(run.exitCode, 2);
        const QString said = QString::fromUtf8(run.err);
        const QString opening = "tollenbrix-render: Unable to load gauge " + gauge + ": " + refusal;
        // Just the beginning is compared, so the reason may go on with details after the part
        // given in the row.
        QVERIFY2(said.startsWith(opening), qPrintable(said));
        QVERIFY(!QFile::exists(png));
        return;
    }
    QCOMPARE(run.exitCode, 0);
    // The file is read again in this process, so that the check of the SVG knows which layers the
    // drawing was made from.
    QList<gaugeLayer> layers;
    QVERIFY(gaugeFile::read(bytes, &layers));
    QList<gaugeData> drawn;
    for (const gaugeLayer &layer : layers)
        drawn.append(layer.data);
    const QString problem = fuzzChecks::svgMarkupProblem(readAll(output), drawn);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

// Each target makes writing fail at another point: the folder is gone, the space runs out partway,
// the name is taken by a folder, or standard output takes nothing.
void tst_Render::unwritableOutput_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("reason");
    for (const char *format : {"png", "svg", "csv"}) {
        const QByteArray f(format);
        QTest::newRow(f + " into a vanished folder") << format << "vanished" << "No such file or directory";
        QTest::newRow(f + " over a kept file on a full disk") << format << "full" << "File too large";
    }
    // No reason is fixed for this one. With an empty one the check is merely that the message ends
    // its line; the name of the output is still compared.
    QTest::newRow("over a folder") << "png" << "folder" << "";
    QTest::newRow("standard output on a full disk") << "png" << "stdout" << "No space left on device";
}

void tst_Render::unwritableOutput()
{
    QFETCH(QString, format);
    QFETCH(QString, target);
    QFETCH(QString, reason);
    // A new folder for each row, its X's replaced by random letters, so that the listing at the
    // end shows what this run left and nothing else.
    QTemporaryDir outputs(dir.filePath("out-XXXXXX"));
    QVERIFY(outputs.isValid());
    const QByteArray older = "an older file, kept byte for byte\n";
    QString output = outputs.filePath("face." + format);
    RunSetup setup;
    if (target == QLatin1String("vanished")) {
        // Made and then removed, which shows that its parent can be written to and that the
        // missing folder alone is what stops the command.
        const QString folder = outputs.filePath("gone");
        QVERIFY(QDir().mkdir(folder));
        QVERIFY(QDir().rmdir(folder));
        output = folder + "/face." + format;
    } else if (target == QLatin1String("full")) {
        // Written by the test itself, before the limit exists: the limit below applies to the
        // child process alone.
        QVERIFY(writeFile(output, older));
        // A size limit stands in for a full disk: as root no permission stops a write.
        setup.inChild = [] {
            // Going over the limit raises SIGXFSZ, which by default ends the process. An ignored
            // signal stays ignored in the program started next, so there the write fails with
            // "File too large" instead.
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit limit;
            // Read first so that the hard limit is kept as it is and just the soft one is lowered,
            // to 16 bytes, less than an image, a drawing or a table of this gauge takes.
            getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = 16;
            setrlimit(RLIMIT_FSIZE, &limit);
        };
    } else if (target == QLatin1String("folder")) {
        output = outputs.filePath("folder.png");
        QVERIFY(QDir().mkdir(output));
    } else if (target == QLatin1String("stdout")) {
        // Linux fails each write to this device with "No space left on device", though opening it
        // succeeds.
        setup.standardOutputFile = QStringLiteral("/dev/full");
        output = QStringLiteral("-");
    }

    const Finished run = runRender({"-f", format, "-o", output, path("named.gauge")}, setup);
    QVERIFY(run.ran);
    QCOMPARE(run.exitCode, 3);
    const QString err = QString::fromUtf8(run.err);
    const QString subject = output == QLatin1String("-") ? QStringLiteral("standard output") : output;
    QVERIFY2(err.startsWith("tollenbrix-render: Unable to write " + subject + ": "), qPrintable(err));
    QVERIFY2(err.endsWith(reason + '\n'), qPrintable(err));
    // One line for one failure: neither the usage text nor a second message from a library may
    // come with it.
    QCOMPARE(err.count('\n'), 1);

    // The folder has to look as it did before the run: the older file with its old bytes, the
    // folder still a folder, and otherwise nothing, so no half-written output stays.
    const QStringList left = QDir(outputs.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    if (target == QLatin1String("full")) {
        QCOMPARE(readAll(output), older);
        QCOMPARE(left, QStringList{"face." + format});
    } else if (target == QLatin1String("folder")) {
        QVERIFY(QFileInfo(output).isDir());
        QCOMPARE(left, QStringList{"folder.png"});
    } else {
        QCOMPARE(left, QStringList());
    }
}

// --- Targets that are not regular files -------------------------------------------

void tst_Render::deviceNodeWrittenInPlace_data()
{
    QTest::addColumn<unsigned>("minor");  // of the memory devices: 3 null, 7 full
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<bool>("throughLink");
    QTest::newRow("a null device") << 3u << 0 << false;
    QTest::newRow("a link to a null device") << 3u << 0 << true;
    QTest::newRow("a full device") << 7u << 3 << false;
}

// Private nodes of the system's memory devices, made in the test's own folder: the
// command writes into them and leaves them nodes, never the machine's own.
void tst_Render::deviceNodeWrittenInPlace()
{
    QFETCH(unsigned, minor);
    QFETCH(int, exitCode);
    QFETCH(bool, throughLink);
    QTemporaryDir nodes(dir.filePath("nodes-XXXXXX"));
    QVERIFY(nodes.isValid());
    const QString node = nodes.filePath("device");
    // Making a device node takes privileges that an ordinary account or a container may lack, so
    // the test is skipped there instead of failed. On Linux, major number 1 is that of the memory
    // devices.
    if (::mknod(QFile::encodeName(node).constData(), S_IFCHR | 0666, makedev(1, minor)) != 0)
        QSKIP("device nodes cannot be made here");
    // On a file system mounted without device support the node can be made but not opened. Trying
    // it here tells that apart from a failure of the command.
    const int probe = ::open(QFile::encodeName(node).constData(), O_WRONLY);
    if (probe < 0)
        QSKIP("device nodes cannot be opened here (a nodev mount)");
    ::close(probe);
    QString output = node;
    if (throughLink) {
        output = nodes.filePath("link.png");
        QVERIFY(QFile::link(node, output));
    }

    const Finished run = runRender({"-f", "png", "-o", output, path("named.gauge")});
    QVERIFY(run.ran);
    QCOMPARE(run.exitCode, exitCode);
    if (exitCode == 3)
        QVERIFY2(run.err.endsWith(": No space left on device\n"), run.err.constData());
    else
        QCOMPARE(run.err, QByteArray());
    // lstat() does not follow links, so a node replaced by a link to something else is noticed.
    // The type and the device number together show that it is still the node made above.
    struct stat status {};
    QCOMPARE(::lstat(QFile::encodeName(node).constData(), &status), 0);
    QVERIFY(S_ISCHR(status.st_mode));
    QCOMPARE(status.st_rdev, makedev(1, minor));
    // QDir leaves device nodes out of a listing unless QDir::System is given.
    QCOMPARE(QDir(nodes.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
             throughLink ? (QStringList{"device", "link.png"}) : QStringList{"device"});
}

void tst_Render::fifoWrittenInPlace_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("throughLink");
    QTest::newRow("png") << "png" << false;
    QTest::newRow("csv") << "csv" << false;
    QTest::newRow("svg through a link") << "svg" << true;
}

// A reader on the other end gets every byte, and the FIFO stays a FIFO.
void tst_Render::fifoWrittenInPlace()
{
    QFETCH(QString, format);
    QFETCH(bool, throughLink);
    // Made at the same size as the export through the FIFO, since the two are compared byte for
    // byte.
    const QString reference = path("reference." + format);
    QCOMPARE(runRender({"-s", "1024", "-f", format, "-o", reference, path("named.gauge")}).exitCode, 0);
    QTemporaryDir fifos(dir.filePath("fifos-XXXXXX"));
    QVERIFY(fifos.isValid());
    const QString fifo = fifos.filePath("pipe");
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QString output = fifo;
    if (throughLink) {
        output = fifos.filePath("link");
        QVERIFY(QFile::link(fifo, output));
    }

    QByteArray received;
    // Opening a FIFO waits until the other end is opened too, and it holds limited data at a time,
    // so something has to read while the command writes. The thread has its own copy of the name;
    // received is shared and is left alone here until join().
    std::thread reader([&received, name = QFile::encodeName(fifo)] {
        const int descriptor = ::open(name.constData(), O_RDONLY);
        if (descriptor < 0)
            return;
        char buffer[65536];
        // A read gives 0 once the command has closed its end, which finishes the loop. One read
        // may return less than the buffer holds, so the pieces are appended by their count.
        for (ssize_t count; (count = ::read(descriptor, buffer, sizeof buffer)) > 0;)
            received.append(buffer, qsizetype(count));
        ::close(descriptor);
    });
    const Finished run = runRender({"-s", "1024", "-f", format, "-o", output, path("named.gauge")});
    // After this the thread is done and received can be read without a lock.
    reader.join();
    QVERIFY(run.ran);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QByteArray());
    QVERIFY(!received.isEmpty());
    QVERIFY(received == readAll(reference));
    struct stat status {};
    QCOMPARE(::lstat(QFile::encodeName(fifo).constData(), &status), 0);
    QVERIFY(S_ISFIFO(status.st_mode));
}

// All of these lead to the standard output the process already has, under the name of a file.
// Replacing that file, or emptying it on opening as an ordinary output would be, loses what the
// log held.
void tst_Render::descriptorNamesAppend_data()
{
    QTest::addColumn<QString>("output");
    QTest::newRow("/dev/stdout") << "/dev/stdout";
    QTest::newRow("/dev/fd/1") << "/dev/fd/1";
    QTest::newRow("/proc/self/fd/1") << "/proc/self/fd/1";
    QTest::newRow("a link to /dev/stdout") << "link";
}

// Standard output opened by a shell's ">>": its earlier lines stay, the export follows.
void tst_Render::descriptorNamesAppend()
{
    QFETCH(QString, output);
    const QString reference = path("reference.csv");
    QCOMPARE(runRender({"-o", reference, path("named.gauge")}).exitCode, 0);
    QTemporaryDir logs(dir.filePath("logs-XXXXXX"));
    QVERIFY(logs.isValid());
    // The link's name ends in .csv like an ordinary output, so its name does not tell that it
    // leads to a descriptor.
    if (output == QLatin1String("link")) {
        output = logs.filePath("out.csv");
        QVERIFY(QFile::link(QStringLiteral("/dev/stdout"), output));
    }
    const QString log = logs.filePath("build.log");
    const QByteArray earlier = "earlier line 1\nearlier line 2\n";
    QVERIFY(writeFile(log, earlier));

    QProcess shell;
    shell.setProgram(QStringLiteral("sh"));
    // The argument after the script becomes $0 and the rest become "$@", and the log's name comes
    // through the environment, so no path has to be quoted for the shell. With exec the command
    // takes the shell's place, and the exit code read below is its own.
    shell.setArguments({QStringLiteral("-c"), QStringLiteral("exec \"$0\" \"$@\" >> \"$LOG\""),
                        renderProgram, QStringLiteral("-f"), QStringLiteral("csv"),
                        QStringLiteral("-o"), output, path("named.gauge")});
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LOG"), log);
    shell.setProcessEnvironment(environment);
    shell.start();
    QVERIFY(shell.waitForFinished(60000));
    QCOMPARE(shell.exitCode(), 0);
    QCOMPARE(shell.readAllStandardError(), QByteArray());
    // Compared as a whole, so lost earlier lines, an export written over them and stray messages
    // are all noticed.
    QVERIFY(readAll(log) == earlier + readAll(reference));
    QCOMPARE(QFileInfo(log).isSymLink(), false);
}

void tst_Render::alwaysOffscreen_data()
{
    QTest::addColumn<QString>("platform");
    QTest::newRow("xcb without a display") << "xcb";
    QTest::newRow("wayland without a display") << "wayland";
    QTest::newRow("a platform that does not exist") << "nowhere";
    QTest::newRow("xcb with options") << "xcb:nothing";
}

// The reference is drawn under the test's own environment, the other image with a platform named
// that cannot work there. The command has to succeed without a word and draw the same bytes, so
// the variable must have no say.
void tst_Render::alwaysOffscreen()
{
    QFETCH(QString, platform);
    const QString reference = path("reference-offscreen.png");
    QCOMPARE(runRender({"-o", reference, path("named.gauge")}).exitCode, 0);
    RunSetup setup;
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY"})
        setup.environment.remove(QLatin1String(name));
    setup.environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    const QString output = path("platform.png");
    QFile::remove(output);
    const Finished run = runRender({"-o", output, path("named.gauge")}, setup);
    QVERIFY(run.ran);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QByteArray());
    QVERIFY(readAll(output) == readAll(reference));
}

// QGuiApplication takes options such as these out of the command line by itself if they get to it.
// The row with offscreen names a platform that would work, so it has to be refused for being
// unknown and not for failing.
void tst_Render::noToolkitOptions_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::newRow("-platform xcb") << QStringList{"-platform", "xcb"};
    QTest::newRow("-platform offscreen") << QStringList{"-platform", "offscreen"};
    QTest::newRow("-display :0") << QStringList{"-display", ":0"};
    QTest::newRow("-reverse") << QStringList{"-reverse"};
    QTest::newRow("-qwindowgeometry") << QStringList{"-qwindowgeometry", "10x10"};
}

// The toolkit's own options are unknown options of the command, refused as any other.
void tst_Render::noToolkitOptions()
{
    QFETCH(QStringList, options);
    const QString output = path("never.png");
    QFile::remove(output);
    const Finished run = runRender(options + QStringList{"-o", output, path("named.gauge")});
    QVERIFY(run.ran);
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.startsWith("tollenbrix-render: Unknown option"), run.err.constData());
    // Status 1 alone would not show that the command stopped before drawing; the missing file
    // does. It was removed above, as a file from another test may have had its name.
    QVERIFY(!QFile::exists(output));
}

// After "--" every argument is a file name, even one that looks like an option.
void tst_Render::fileNamesAfterDoubleDash()
{
    QTemporaryDir work(dir.filePath("dash-XXXXXX"));
    QVERIFY(work.isValid());
    // A copy of the gauge under the name of a toolkit option. The command is started in its
    // folder, so that the bare name can be given without a path, which would hide the leading
    // dash.
    QVERIFY(QFile::copy(path("named.gauge"), work.filePath("-platform")));
    QProcess process;
    process.setWorkingDirectory(work.path());
    process.start(renderProgram, {"-f", "csv", "-o", "keys.csv", "--", "-platform"});
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.readAllStandardError(), QByteArray());
    QCOMPARE(process.exitCode(), 0);
    const QString reference = path("reference.csv");
    QCOMPARE(runRender({"-o", reference, path("named.gauge")}).exitCode, 0);
    // Named after the file: a layer without a name takes the file's, which differs here.
    QVERIFY(readAll(work.filePath("keys.csv")).startsWith("Layer,Tick,Angle\r"));
    QCOMPARE(readAll(work.filePath("keys.csv")).size(), readAll(reference).size());
}

// A limit set by the shell that starts the command, which leaves the kernel's signal
// for it as it is: the command ends with its status for an unwritable output.
void tst_Render::fileSizeLimitKeepsOlderFile()
{
    QTemporaryDir outputs(dir.filePath("limit-XXXXXX"));
    QVERIFY(outputs.isValid());
    const QString output = outputs.filePath("face.png");
    const QByteArray older = "an older file, kept byte for byte\n";
    QVERIFY(writeFile(output, older));
    QProcess shell;
    // The unit is a block of 512 or 1024 bytes, depending on the shell, so the image is made 1024
    // pixels wide to go well beyond it. Unlike in unwritableOutput, nothing here sets the signal
    // to be ignored.
    shell.start(QStringLiteral("sh"), {QStringLiteral("-c"),
                                      QStringLiteral("ulimit -f 1 && exec \"$0\" \"$@\""),
                                      renderProgram, QStringLiteral("-s"), QStringLiteral("1024"),
                                      QStringLiteral("-o"), output, path("named.gauge")});
    QVERIFY(shell.waitForFinished(60000));
    // Death by the signal would show as a crash here, since exec put the command in the shell's
    // place. An orderly end means that the command dealt with the signal itself.
    QCOMPARE(shell.exitStatus(), QProcess::NormalExit);
    QCOMPARE(shell.exitCode(), 3);
    const QByteArray err = shell.readAllStandardError();
    QVERIFY2(err.endsWith(": File too large\n"), err.constData());
    // The output had a file before the run, and the failed write must leave its old bytes, with
    // nothing new beside it.
    QCOMPARE(readAll(output), older);
    QCOMPARE(QDir(outputs.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList{"face.png"});
}

void tst_Render::progressOnStandardError_data()
{
    QTest::addColumn<QString>("format");
    QTest::newRow("png") << "png";
    QTest::newRow("svg") << "svg";
    QTest::newRow("csv") << "csv";
}

// Whole percents in rising order, ending at 100, and the very file made without them.
void tst_Render::progressOnStandardError()
{
    QFETCH(QString, format);
    const QString reference = path("reference." + format);
    // Both runs use 2048 pixels; the run without --progress is the reference for the file, so
    // reporting must not alter the drawing.
    QCOMPARE(runRender({"-s", "2048", "-o", reference, path("named.gauge")}).exitCode, 0);
    const QString output = path("progress." + format);
    const Finished run = runRender({"--progress", "-s", "2048", "-o", output, path("named.gauge")});
    QVERIFY(run.ran);
    QCOMPARE(run.exitCode, 0);
    QVERIFY(readAll(output) == readAll(reference));
    // Splitting after the final newline leaves an empty last piece: "0%\n100%\n" gives "0%",
    // "100%" and "". Hence at least three pieces for two lines.
    const QList<QByteArray> lines = run.err.split('\n');
    QVERIFY2(lines.size() >= 3 && lines.last().isEmpty(), run.err.constData());
    // Below the first percentage, so that 0 counts as a rise. A number repeated or going back
    // fails the comparison in the loop.
    int previous = -1;
    for (const QByteArray &line : lines.mid(0, lines.size() - 1)) {
        QVERIFY2(line.endsWith('%'), line.constData());
        bool number = false;
        // toInt() refuses whatever is not a whole number once the percent sign is cut off, so
        // "12.5%" or a message among the lines fails.
        const int percent = line.chopped(1).toInt(&number);
        QVERIFY2(number && percent > previous && percent <= 100, line.constData());
        previous = percent;
    }
    QCOMPARE(lines.first(), QByteArray("0%"));
    QCOMPARE(previous, 100);
}

// Gives the test a full application object, which the windows opened in this process need. The
// methods defined after it are declared in the class, so their place in the file does not matter.
QTEST_MAIN(tst_Render)
// --check writes no file: a line per pair of labels that print over each other, and
// exit status 4 when there is any.
void tst_Render::checkListsOverlappingLabels_data()
{
    // The size column holds arguments to add, so an empty list runs the check without a size.
    QTest::addColumn<QString>("gauge");
    QTest::addColumn<QStringList>("size");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("out");

    gaugeLayer dial{QStringLiteral("Dial"), gaugeData()};
    gaugeLayer crowded{QStringLiteral("Crowded"), gaugeData()};
    // Two divisions over 12 degrees from 180 put the labels 10, 11 and 12 at 180, 186 and 192
    // degrees, so close that neighbours overlap. The outer two, 12 degrees apart, do not, which
    // leaves two pairs.
    crowded.data.arcAngleLength[0] = 0.0;
    crowded.data.angleLength = 12.0;
    crowded.data.startAngle = 180.0;
    crowded.data.divisionCount[0] = 2;
    crowded.data.tickStart = 10.0;
    crowded.data.tickFont = QFont(QStringLiteral("Sans Serif"), 14);
    // The first layer stands in both gauges. Alone it has to give no line, so the lines expected
    // for the crowded gauge come from the second layer.
    QVERIFY(writeFile(path("crowded.gauge"), gaugeFile::write({dial, crowded})));
    QVERIFY(writeFile(path("clear.gauge"), gaugeFile::write({dial})));
    QTest::newRow("crowded") << "crowded.gauge" << QStringList() << 4
                             << QByteArray("Crowded: \"10\" at 180 degrees overlaps Crowded: \"11\" at 186 degrees\n"
                                           "Crowded: \"11\" at 186 degrees overlaps Crowded: \"12\" at 192 degrees\n");
    // At a larger size the same dial keeps its labels apart no better: they scale alike.
    QTest::newRow("crowded at 2048") << "crowded.gauge" << QStringList{"-s", "2048"} << 4
                                     << QByteArray("Crowded: \"10\" at 180 degrees overlaps Crowded: \"11\" at 186 degrees\n"
                                                   "Crowded: \"11\" at 186 degrees overlaps Crowded: \"12\" at 192 degrees\n");
    // Nothing found gives status 0 and no output at all, not even a line saying so.
    QTest::newRow("none") << "clear.gauge" << QStringList{"--size", "256"} << 0 << QByteArray();
    // No test makes a file of this name. An unreadable gauge keeps status 2 under --check, so it
    // cannot be mistaken for one with overlaps.
    QTest::newRow("unreadable") << "missing.gauge" << QStringList() << 2 << QByteArray();
}

void tst_Render::checkListsOverlappingLabels()
{
    QFETCH(QString, gauge);
    QFETCH(QStringList, size);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, out);
    // Taken after the _data() method has written its gauges, so what differs afterwards is the
    // command's doing.
    const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

    const Finished run = runRender(QStringList{"--check"} + size + QStringList{path(gauge)});
    QVERIFY(run.ran);
    QCOMPARE(run.exitCode, exitCode);
    QCOMPARE(run.out, out);
    // Overlaps are results and go to standard output, even though the status is 4. Standard error
    // has text in the case of the unreadable gauge and in no other.
    QCOMPARE(run.err.isEmpty(), exitCode != 2);
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
}

#include "tst_render.moc"
