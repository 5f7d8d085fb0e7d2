// The program's start: its command line, answered without a display where it asks
// for no window, and a gauge file named on it, opened once the window is shown and
// after the offer of an earlier run's gauge.
#include "gaugedocument.h"
#include "recoveryfile.h"
#include "startup.h"
#include "windowtesthelpers.h"

#include <QListWidget>
#include <QProcess>
#include <QTemporaryDir>
#include <QUndoStack>
#include <QtTest>

#include <memory>

using namespace testHelpers;

namespace {

// Checks the start of the program at three depths: the command line parsed on its own, the real
// program run as a child process without a display, and openMainWindow() called on a Window in
// this process. The last group writes its gauge files into a temporary folder that is new for each
// test. Boxes that open during the start are answered by drivers set up beforehand, and where none
// is expected a ModalGuard must have seen nothing. Each test begins with the recovery folder
// removed, because a gauge left there would raise an offer of its own.
QByteArray olderForm(double startAngle)
{
    QStringList parts = {QString::number(startAngle), "120", "0.5", "0", "0", "4", "1", "1", "0.8",
                         "0.9", "0.95", "1", "1", "1", "0", "0", "0", "#ffffff", "#ffffff",
                         "#ffffff", "0", "0", "0", "0", "0", "120", "0", "0", "0", "1", "1", "1",
                         "1", "0", "0", "0", "0", "#00ff00", "#ffff00", "#ff0000", "#ffffff", "1",
                         "0", "1", "0", "0.74", "0", "0"};
    // QFont::toString() itself contains commas, so once joined the font spreads over several
    // fields of the line. The colour after it is therefore not at a fixed distance from the start.
    parts << gaugeData().tickFont.toString() << "#ffffff";
    return parts.join(',').toUtf8();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    // The file is closed when it goes out of scope, so the bytes are on disk before the caller has
    // the program open it. Without the Text flag, line ends are written as given.
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// What a message box showed, and whether the window stood shown beneath it.
struct BoxSeen
{
    MessageSeen message;
    // Stays false when no box came, or when the box had no parent or a hidden one. It thereby
    // shows that the window was visible before the box opened.
    bool overShownWindow = false;
};

// next, when given, sets up the drivers of what the answer leads to.
void answerNextBox(BoxSeen *seen, const QString &button = QString(),
                   std::function<void()> next = {})
{
    // The button text and next are copied into the driver, but seen is a pointer and must outlive
    // it; the callers keep it on the stack across the whole start.
    onNextModal([seen, button, next](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        seen->message = readMessageBox(box);
        seen->overShownWindow = box->parentWidget() && box->parentWidget()->isVisible();
        // Has to run before the click: the click can lead straight to another box, and by then its
        // driver must be waiting.
        if (next)
            next();
        for (QAbstractButton *b : box->buttons())
            if (b->text() == button) {
                b->click();
                return;
            }
        // When no button carries the wanted text the box is dismissed, so a wrong caption ends in
        // a failed check and not in a box that stays open.
        box->reject();
    }, 10000, [](QWidget *modal) { return qobject_cast<QMessageBox *>(modal) != nullptr; });
}

} // namespace

class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void commandLine_data();
    void commandLine();
    void answeredWithoutADisplay_data();
    void answeredWithoutADisplay();

    void startsWithAGaugeFile();
    void startsWithAFileThatIsNoGauge_data();
    void startsWithAFileThatIsNoGauge();
    void startsWithAnOlderTextFile();
    void recoveryOfferComesFirst();

private:
    std::unique_ptr<QTemporaryDir> temp;
};

void TestStartup::initTestCase()
{
    // The main made by QTEST_MAIN does not do this. It happens once, before the first init() asks
    // for the recovery folder.
    startup::nameApplication();
}

void TestStartup::init()
{
    temp = std::make_unique<QTemporaryDir>();
    QVERIFY(temp->isValid());
    // Runs before each test and each data row, so a recovery file written by one cannot bring up
    // an offer in the next.
    QDir(RecoveryFile::folder()).removeRecursively();
}

void TestStartup::cleanup()
{
    cancelModalDrivers();
    temp.reset();
}

void TestStartup::commandLine_data()
{
    using Line = startup::CommandLine;
    QTest::addColumn<QStringList>("arguments");
    // The action is carried as an int, so the enum needs no metatype for the data table.
    QTest::addColumn<int>("action");
    QTest::addColumn<QString>("file");
    QTest::newRow("nothing") << QStringList() << int(Line::OpenWindow) << QString();
    QTest::newRow("a file") << QStringList{"dash.gauge"} << int(Line::OpenWindow) << "dash.gauge";
    QTest::newRow("a file named like an option, after --")
        << QStringList{"--", "-odd.gauge"} << int(Line::OpenWindow) << "-odd.gauge";
    // Covers the three shapes of toolkit options: a value as the next argument, a value after "=",
    // and no value. "offscreen" must not be taken for the gauge file, so just dash.gauge is left.
    QTest::newRow("the toolkit's options")
        << QStringList{"-platform", "offscreen", "-style=fusion", "-reverse", "dash.gauge"}
        << int(Line::OpenWindow) << "dash.gauge";
    QTest::newRow("--help") << QStringList{"--help"} << int(Line::Help) << QString();
    QTest::newRow("-h") << QStringList{"-h"} << int(Line::Help) << QString();
    QTest::newRow("--help-all") << QStringList{"--help-all"} << int(Line::Help) << QString();
    // The file stays empty here although one was given, since no window will open it.
    QTest::newRow("help wins over a file") << QStringList{"dash.gauge", "--help"} << int(Line::Help)
                                           << QString();
    QTest::newRow("--version") << QStringList{"--version"} << int(Line::Version) << QString();
    QTest::newRow("-v") << QStringList{"-v"} << int(Line::Version) << QString();
    QTest::newRow("unknown option") << QStringList{"--frobnicate"} << int(Line::Error) << QString();
    QTest::newRow("unknown short option") << QStringList{"-x"} << int(Line::Error) << QString();
    QTest::newRow("two files") << QStringList{"a.gauge", "b.gauge"} << int(Line::Error) << QString();
    // An empty argument is an error, unlike no argument at all, which opens the window.
    QTest::newRow("an empty name") << QStringList{""} << int(Line::Error) << QString();
    QTest::newRow("an option without its value") << QStringList{"-style"} << int(Line::Error)
                                                 << QString();
}

void TestStartup::commandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, action);
    QFETCH(QString, file);
    // The program's name goes first, as in argv; without it the first real argument would be taken
    // for the name.
    const startup::CommandLine line = startup::readCommandLine(QStringList{"tollenbrix"} + arguments);
    QCOMPARE(int(line.action), action);
    QCOMPARE(line.file, file);
    // Ties the message to the action both ways: an error has a text, and the other actions leave
    // it empty.
    QCOMPARE(line.error.isEmpty(), action != startup::CommandLine::Error);
}

void TestStartup::answeredWithoutADisplay_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
    // The last two columns are patterns. "\S*" lets a path stand before the program's name, and
    // "^$" asks for an empty stream.
    QTest::newRow("--help") << QStringList{"--help"} << 0
                            << "^Usage: \\S*tollenbrix \\[options\\] \\[FILE\\]\n.*--version.*FILE"
                            << "^$";
    QTest::newRow("--version") << QStringList{"--version"} << 0 << "^tollenbrix 2\\.2\\.0\n$" << "^$";
    // Errors go to the error stream with exit code 1 and leave standard output empty. The pattern
    // stops at "Usage: ", so the help text after it can change freely.
    QTest::newRow("unknown option") << QStringList{"--frobnicate"} << 1 << "^$"
                                    << "^tollenbrix: Unknown option 'frobnicate'\\.\n\nUsage: ";
    QTest::newRow("two files") << QStringList{"a.gauge", "b.gauge"} << 1 << "^$"
                               << "^tollenbrix: One gauge file at a time; also given: b\\.gauge\\.\n\nUsage: ";
}

// The program itself, with no display and no platform chosen: the window's
// application would abort there.
void TestStartup::answeredWithoutADisplay()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The rest of the environment is kept. QT_QPA_PLATFORM goes as well, because a test run may
    // have set it and the child would inherit that choice.
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QLatin1String(name));
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(TOLLENBRIX_PROGRAM), arguments);
    // Also false when the program could not be started, so a wrong path fails here.
    QVERIFY(program.waitForFinished(60000));
    const QString printed = QString::fromLocal8Bit(program.readAllStandardOutput());
    const QString errors = QString::fromLocal8Bit(program.readAllStandardError());
    // Checked before the exit code, which means nothing after a crash.
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), exitCode);
    // The option lets "." cross line ends, which the --help pattern needs to get from the usage
    // line to the options. Without the multiline option, "^" and "$" refer to the whole output and
    // not to each line.
    const auto matches = [](const QString &pattern, const QString &text) {
        return QRegularExpression(pattern, QRegularExpression::DotMatchesEverythingOption)
            .match(text).hasMatch();
    };
    QVERIFY2(matches(out, printed), qPrintable(printed));
    QVERIFY2(matches(err, errors), qPrintable(errors));
}

// The whole gauge is the file's, saved, named in the title, with nothing to undo.
void TestStartup::startsWithAGaugeFile()
{
    const QString path = temp->filePath("Dash.gauge");
    gaugeData first;
    // Each layer is changed in a different field, so swapped or doubled layers would fail the
    // comparison of the whole list.
    first.startAngle = -90;
    gaugeData second;
    second.arcWidth[1] = 4;
    writeFile(path, gaugeFile::write({{"Outer", first}, {"Inner", second}}));

    Window window;
    // In place before the start, so that a box opened on the way is recorded.
    const ModalGuard guard;
    startup::openMainWindow(window, path);
    QCOMPARE(guard.seen, QStringList());
    QVERIFY(window.isVisible());
    auto *list = namedChild<QListWidget>(&window, QStringLiteral("layerList"));
    QCOMPARE(list->count(), 2);
    QCOMPARE(list->item(0)->text(), QStringLiteral("Outer"));
    QCOMPARE(list->currentRow(), 0);
    QCOMPARE(preview(window)->layers, QList<gaugeData>({first, second}));
    QCOMPARE(preview(window)->activeGauge, first);
    QVERIFY(!window.isGaugeModified());
    // "[*]" is Qt's placeholder for the modified mark; windowTitle() returns it as it was set.
    QCOMPARE(window.windowTitle(), QStringLiteral("Dash.gauge[*] \u2014 Tollenbrix 2.2.0"));
    QCOMPARE(window.findChild<GaugeDocument *>()->currentFile(), path);
    QCOMPARE(window.findChild<QUndoStack *>()->count(), 0);
}

void TestStartup::startsWithAFileThatIsNoGauge_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::newRow("missing") << "missing.gauge" << QByteArray() << "Unable to open file" << "";
    QTest::newRow("not a gauge") << "notes.gauge" << QByteArray("shopping list") << "Unable to load gauge"
                                 << "notes.gauge could not be read.\n\n";
}

// The same box as Load shows, over the shown window and the default gauge.
void TestStartup::startsWithAFileThatIsNoGauge()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, title);
    QFETCH(QString, text);
    const QString path = temp->filePath(fileName);
    // The "missing" row has no bytes, so no file is created and the path leads nowhere.
    if (!bytes.isEmpty())
        writeFile(path, bytes);

    Window window;
    BoxSeen seen;
    // Set up first because the box opens inside openMainWindow(), which returns after it has been
    // answered.
    answerNextBox(&seen, QStringLiteral("OK"));
    startup::openMainWindow(window, path);
    QVERIFY(seen.message.shown);
    QVERIFY(seen.overShownWindow);
    QCOMPARE(seen.message.title, title);
    QVERIFY2(seen.message.text.startsWith(text), qPrintable(seen.message.text));
    // One default layer remains: the failed load neither adds a layer nor alters the one that was
    // there.
    QCOMPARE(preview(window)->layers, QList<gaugeData>{gaugeData()});
    QVERIFY(!window.isGaugeModified());
    QCOMPARE(window.windowTitle(), QStringLiteral("Tollenbrix 2.2.0"));
}

// Loaded as Load does, named after the file; Save would write the other form, so
// the file does not become the one Save writes.
void TestStartup::startsWithAnOlderTextFile()
{
    const QString path = temp->filePath("Old Dial.gauge");
    writeFile(path, olderForm(30));
    Window window;
    const ModalGuard guard;
    startup::openMainWindow(window, path);
    QCOMPARE(guard.seen, QStringList());
    auto *list = namedChild<QListWidget>(&window, QStringLiteral("layerList"));
    QCOMPARE(list->count(), 1);
    // The older form brings no layer name here, so the file's name without its extension is used.
    QCOMPARE(list->item(0)->text(), QStringLiteral("Old Dial"));
    QCOMPARE(preview(window)->layers.value(0).startAngle, 30.0);
    QVERIFY(!window.isGaugeModified());
    QCOMPARE(window.windowTitle(), QStringLiteral("Tollenbrix 2.2.0"));
}

// The gauge of a run that ended without closing is offered before the file opens;
// once recovered, the file is loaded as Load does over a changed layer: it asks.
void TestStartup::recoveryOfferComesFirst()
{
    // init() has removed the folder, so it must be made again before a file can be left in it.
    QVERIFY(QDir().mkpath(RecoveryFile::folder()));
    gaugeData recovered;
    recovered.startAngle = 12;
    writeFile(RecoveryFile::folder() + "/recovery-left.gauge", gaugeFile::write({{"Kept", recovered}}));
    const QString path = temp->filePath("Dash.gauge");
    writeFile(path, gaugeFile::write({{"Dash", gaugeData()}}));

    Window window;
    BoxSeen offer;
    BoxSeen question;
    // The second driver is set up by the first, just before "Recover" is clicked. Were the file
    // loaded before the offer, the first box would be the wrong one and the title check below
    // would fail.
    answerNextBox(&offer, QStringLiteral("Recover"), [&question] {
        answerNextBox(&question, QStringLiteral("Add As New Layers"));
    });
    startup::openMainWindow(window, path);
    QVERIFY(offer.message.shown);
    QCOMPARE(offer.message.title, QStringLiteral("Recover Gauge"));
    QVERIFY(question.message.shown);
    QCOMPARE(question.message.text, QStringLiteral("The current layer has been modified."));
    auto *list = namedChild<QListWidget>(&window, QStringLiteral("layerList"));
    // The recovered layer replaces the default one and the file's layer is added behind it:
    // "Kept", then "Dash".
    QCOMPARE(list->count(), 2);
    QCOMPARE(list->item(0)->text(), QStringLiteral("Kept"));
    QCOMPARE(list->item(1)->text(), QStringLiteral("Dash"));
    // The recovered gauge counts as unsaved, and Dash.gauge does not become the window's file,
    // since the window now holds more than that file does.
    QVERIFY(window.isGaugeModified());
    QCOMPARE(window.findChild<GaugeDocument *>()->currentFile(), QString());
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
