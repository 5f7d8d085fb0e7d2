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

#include <sys/resource.h>

using namespace testHelpers;

namespace {

const QString renderProgram = QStringLiteral(TOLLENBRIX_RENDER_PATH);

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

struct Finished
{
    bool ran = false;
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

struct RunSetup
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    QString standardOutputFile;
    std::function<void()> inChild;
};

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
    parts << d.tickFont.toString() << "#ffffff";
    return parts.join(',').toUtf8();
}

QList<gaugeLayer> namedGauge()
{
    gaugeLayer speed{QStringLiteral("Speed"), unlikeStartUp()};
    speed.data.tickEnabled = true;
    gaugeLayer ring{QStringLiteral("Outer, \"ring\""), gaugeData()};
    ring.data.startAngle = -135;
    ring.data.angleLength = 270;
    ring.data.divisionCount[0] = 9;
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
    layer.data.tickIncrement = 1.0 / 3.0;
    layer.data.angleLength = 400;
    return {layer};
}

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
    const std::unique_ptr<Window> window = openWindow();
    if (!window)
        return QByteArray();
    namedChild<QSpinBox>(window.get(), QStringLiteral("pngSizeSpinBox"))->setValue(size);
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
    MessageSeen seen;
    const QString file = presetsDir + "/" + name + ".gauge";
    if (!writeFile(file, gaugeFile::write({{QString(), gaugeData()}})))
        return seen;
    const std::unique_ptr<Window> window = openWindow();
    if (!window)
        return seen;
    auto *presets = namedChild<QComboBox>(window.get(), QStringLiteral("presetComboBox"));
    change(file);
    answerNextMessageBox(&seen);
    emit presets->activated(presets->findText(name));
    return seen;
}

QByteArray firstLine(const QByteArray &text)
{
    return text.left(text.indexOf('\n'));
}

} // namespace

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

private:
    QString path(const QString &name) const { return dir.filePath(name); }

    QTemporaryDir dir;
};

void tst_Render::initTestCase()
{
    QVERIFY2(QFileInfo(renderProgram).isExecutable(), qPrintable(renderProgram));
    QVERIFY(dir.isValid());
    QVERIFY(writeFile(path("named.gauge"), gaugeFile::write(namedGauge())));
    QList<gaugeLayer> unnamed = namedGauge();
    for (gaugeLayer &layer : unnamed)
        layer.name.clear();
    QVERIFY(writeFile(path("unnamed.gauge"), gaugeFile::write(unnamed)));
    QVERIFY(writeFile(path("beyond.gauge"), gaugeFile::write(beyondTheForm())));
    QVERIFY(writeFile(path("older.gauge"), olderForm()));
}

void tst_Render::cleanup()
{
    cancelModalDrivers();
}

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
    QTest::newRow("beyond the form png") << "beyond.gauge" << "png" << 512;
    QTest::newRow("beyond the form csv") << "beyond.gauge" << "csv" << 512;
}

void tst_Render::matchesWindowExport()
{
    QFETCH(QString, gauge);
    QFETCH(QString, format);
    QFETCH(int, size);
    const QString fromWindow = path("window." + format);
    const QString fromCommand = path("command." + format);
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

    if (format == QLatin1String("png")) {
        QCOMPARE(QImage::fromData(written, "png").size(), QSize(size, size));
    } else if (format == QLatin1String("svg")) {
        const QByteArray viewBox = "viewBox=\"0 0 " + QByteArray::number(size) + ' '
                                   + QByteArray::number(size) + '"';
        QVERIFY(written.contains(viewBox));
    }
}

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
    const QString reference = path("reference." + format);
    QCOMPARE(runRender({"-f", format, "-o", reference, path("named.gauge")}).exitCode, 0);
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

void tst_Render::runsWithoutDisplay()
{
    const QString fromWindow = path("window-1024.png");
    const QByteArray expected = windowExport(path("named.gauge"), "png", 1024, fromWindow);
    QVERIFY(!expected.isEmpty());

    RunSetup setup;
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

void tst_Render::helpAndVersion()
{
    QFETCH(QString, option);
    const Finished run = runRender({option});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QByteArray());
    if (option.contains('v')) {
        QCOMPARE(run.out, QByteArray("tollenbrix-render ") + applicationVersion + '\n');
        return;
    }
    QVERIFY(run.out.startsWith("Usage: "));
    for (const char *part : {"[options] GAUGE_FILE", "-s, --size <N>", "-f, --format <png|svg|csv>",
                             "-o, --output <OUTPUT>", "-h, --help", "-v, --version"})
        QVERIFY2(run.out.contains(part), part);
}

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
    QTest::newRow("two gauges") << QStringList{"-o", "x.png", gauge, "older.gauge"}
                                << "One gauge file at a time; also given: older.gauge.";
    QTest::newRow("size 63") << QStringList{"-s", "63", "-o", "x.png", gauge}
                             << "The size must be a whole number from 64 to 4096, not \"63\".";
    QTest::newRow("size 4097") << QStringList{"--size", "4097", "-o", "x.png", gauge}
                               << "The size must be a whole number from 64 to 4096, not \"4097\".";
    QTest::newRow("size not a number")
        << QStringList{"-s", "512px", "-o", "x.png", gauge}
        << "The size must be a whole number from 64 to 4096, not \"512px\".";
    QTest::newRow("unknown format") << QStringList{"-f", "jpg", "-o", "x.jpg", gauge}
                                    << "Unknown format \"jpg\"; use png, svg or csv.";
    QTest::newRow("unknown extension")
        << QStringList{"-o", "x.jpg", gauge}
        << "The extension of \"x.jpg\" names no format; use .png, .svg or .csv, or --format.";
    QTest::newRow("no extension")
        << QStringList{"-o", "face", gauge}
        << "The extension of \"face\" names no format; use .png, .svg or .csv, or --format.";
    QTest::newRow("standard output without format")
        << QStringList{"-o", "-", gauge} << "Writing to standard output needs --format.";
}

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
    QVERIFY2(err.contains("\n\nUsage: ") && err.contains("--output <OUTPUT>"), err.constData());
    QCOMPARE(work.entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
}

// The fuzzer's seeds and every command line it found trouble with, one argument per
// run of bytes between NULs: the parser settles on one outcome, with its text.
void tst_Render::fuzzedOptions_data()
{
    QTest::addColumn<QByteArray>("bytes");

    testHelpers::addFuzzCorpusRows(QStringLiteral("render_options"));

    // Found by the fuzzer: an empty argument was taken for the gauge file's name.
    QTest::newRow("empty gauge name") << QByteArray("-s\0" "64\0-o\0out.svg\0", 17);
}

void tst_Render::fuzzedOptions()
{
    QFETCH(QByteArray, bytes);
    const QString problem = fuzzChecks::renderOptionsProblem(bytes);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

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
    oversized.append(gaugeFile::maxFileSize + 1 - oversized.size(), ' ');
    QTest::newRow("larger than the limit") << oversized << "Unable to load gauge";
}

void tst_Render::unreadableGauge()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, windowTitle);
    const QString presetsDir = QCoreApplication::applicationDirPath() + "/Presets";
    QVERIFY(QDir(presetsDir).removeRecursively() && QDir().mkpath(presetsDir));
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
    QVERIFY(!reason.isEmpty());

    const QString gauge = presetsDir + "/unreadable.gauge";
    const QString output = path("never.png");
    const Finished run = runRender({"-o", output, gauge});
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
    const QByteArray gauge = gaugeFile::write({{QStringLiteral("Piped"), gaugeData()}});
    QProcess process;
    process.start(renderProgram, {"-f", "csv", "-o", "-", "/dev/stdin"});
    QVERIFY(process.waitForStarted());
    QCOMPARE(process.write(gauge), gauge.size());
    process.closeWriteChannel();
    QVERIFY(process.waitForFinished(120000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
    QCOMPARE(process.readAllStandardOutput(), gaugeExport::keyframesCsv({{"Piped", gaugeData()}}));
}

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
    const Finished run = runRender({"-s", "4096", "-o", refusal.isEmpty() ? output : png, gauge});
    QVERIFY(run.ran);
    if (!refusal.isEmpty()) {
        QCOMPARE(run.exitCode, 2);
        const QString said = QString::fromUtf8(run.err);
        const QString opening = "tollenbrix-render: Unable to load gauge " + gauge + ": " + refusal;
        QVERIFY2(said.startsWith(opening), qPrintable(said));
        QVERIFY(!QFile::exists(png));
        return;
    }
    QCOMPARE(run.exitCode, 0);
    QList<gaugeLayer> layers;
    QVERIFY(gaugeFile::read(bytes, &layers));
    QList<gaugeData> drawn;
    for (const gaugeLayer &layer : layers)
        drawn.append(layer.data);
    const QString problem = fuzzChecks::svgMarkupProblem(readAll(output), drawn);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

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
    QTest::newRow("over a folder") << "png" << "folder" << "";
    QTest::newRow("standard output on a full disk") << "png" << "stdout" << "No space left on device";
}

void tst_Render::unwritableOutput()
{
    QFETCH(QString, format);
    QFETCH(QString, target);
    QFETCH(QString, reason);
    QTemporaryDir outputs(dir.filePath("out-XXXXXX"));
    QVERIFY(outputs.isValid());
    const QByteArray older = "an older file, kept byte for byte\n";
    QString output = outputs.filePath("face." + format);
    RunSetup setup;
    if (target == QLatin1String("vanished")) {
        const QString folder = outputs.filePath("gone");
        QVERIFY(QDir().mkdir(folder));
        QVERIFY(QDir().rmdir(folder));
        output = folder + "/face." + format;
    } else if (target == QLatin1String("full")) {
        QVERIFY(writeFile(output, older));
        // A size limit stands in for a full disk: as root no permission stops a write.
        setup.inChild = [] {
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit limit;
            getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = 16;
            setrlimit(RLIMIT_FSIZE, &limit);
        };
    } else if (target == QLatin1String("folder")) {
        output = outputs.filePath("folder.png");
        QVERIFY(QDir().mkdir(output));
    } else if (target == QLatin1String("stdout")) {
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
    QCOMPARE(err.count('\n'), 1);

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

QTEST_MAIN(tst_Render)
#include "tst_render.moc"
