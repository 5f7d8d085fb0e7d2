// The installed program: an install into a temporary folder holds every file, the
// menu entry and the AppStream data pass their validators, and a person who cannot
// write to the install gets the bundled presets copied into their own folder once.
//
// The tests run as root, for whom permissions stop nothing, so the program is run
// as the unprivileged user nobody through setpriv, with a home of its own.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include <sys/types.h>
#include <unistd.h>

namespace {

// The build passes this in as a string literal. It names the menu entry, the metainfo file and the
// icons, so the tests build those paths from it.
const QString appId = QStringLiteral(TOLLENBRIX_APP_ID);
// Keep this list sorted by character code, as gaugeFiles() returns names and QCOMPARE compares the
// lists in order. "Fuel Sender.gauge" stands before "Fuel.gauge" because a space sorts before a
// dot.
const QStringList bundledPresets = {
    "Altimeter.gauge", "Audio Frequency.gauge", "Boost.gauge", "Clock.gauge", "Compass.gauge",
    "Fuel Sender.gauge", "Fuel.gauge", "Speedometer.gauge", "Tachometer.gauge", "Temperature.gauge",
    "VU Meter.gauge"};
const QList<int> iconSizes = {16, 22, 24, 32, 48, 64, 128, 256, 512};
// The tests name the user "nobody" when they change owner and start the driver, but compare file
// owners with this number, so the system's user database has to map one to the other.
constexpr uint nobodyId = 65534;

// A file that cannot be opened reads as empty, the same as an empty one, so callers first check
// that the file exists or look for text in the result.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A missing folder gives an empty list too; a test that needs the folder itself has to check for
// it separately.
QStringList gaugeFiles(const QString &folder)
{
    QStringList names = QDir(folder).entryList({"*.gauge"}, QDir::Files);
    names.sort();
    return names;
}

QStringList presetNames(const QStringList &files)
{
    // Chopping 6 characters takes off ".gauge": "Altimeter.gauge" becomes "Altimeter".
    QStringList names;
    for (const QString &file : files)
        names << file.chopped(6);
    names.sort();  // as entries() lists them: "Fuel" before "Fuel Sender", unlike their files
    return names;
}

// Runs a program to its end and returns what it printed, both streams.
QString run(const QString &program, const QStringList &args, int *exitCode,
            const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, args);
    // This is false after two minutes without an end, and also when the program could not be
    // started. Both give exit code -1, as does a crash, so a caller need only compare with 0.
    if (!process.waitForFinished(120000)) {
        // The process has to be gone before the QProcess is destroyed at the end of this function,
        // hence the second wait after the kill.
        process.kill();
        process.waitForFinished();
        *exitCode = -1;
    } else {
        *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }
    return QString::fromUtf8(process.readAll());
}

} // namespace

// One install, made in initTestCase(), serves all the tests, while init() gives each of them its
// own home. Tests of the program go through runAsNobody(), which returns the driver's printed
// lines, and then look at the files left in that home. Runs within one test share the home, which
// is how a second start is tested.
class TestInstall : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void installHoldsEveryFile_data();
    void installHoldsEveryFile();
    void programsAreLinkedFromBin_data();
    void programsAreLinkedFromBin();
    void iconsHaveTheirSizes_data();
    void iconsHaveTheirSizes();
    void desktopEntryValidates();
    void metainfoValidates();
    void firstStartSeedsTheUsersPresets();
    void deletedPresetStaysDeleted();
    void deletedFolderComesBackEmpty();
    void savedPresetGoesToTheUsersFolder();
    void saveDialogsStartInTheUsersFolders();

private:
    // Usable only once initTestCase() has created root; the other install paths build on it.
    QString prefix() const { return root->filePath("usr"); }
    QString programDir() const { return prefix() + "/lib/tollenbrix"; }
    // The default data folder below HOME. It holds only because runAsNobody() removes the XDG_
    // variables that could point elsewhere.
    QString userData() const { return home + "/.local/share/Tollenbrix"; }
    QString userPresets() const { return userData() + "/Presets"; }
    void requireOtherUser();
    QStringList runAsNobody(const QStringList &args);

    // Owns the folder with the install and all the homes; destroying it removes the whole tree.
    std::unique_ptr<QTemporaryDir> root;
    // Kept after the install so that a missing file can be reported together with what the install
    // printed.
    QString installLog;
    int installExit = -1;
    QString home;
    int homeCount = 0;
};

void TestInstall::initTestCase()
{
    // Under /tmp rather than the test's own temporary folder, so that every folder
    // above the install can be entered by the other user.
    root = std::make_unique<QTemporaryDir>(QStringLiteral("/tmp/tollenbrix-install-XXXXXX"));
    QVERIFY(root->isValid());
    // QTemporaryDir creates its folder for the owner alone. Others need read and enter rights
    // here, or nobody could reach neither the driver nor its home below.
    QVERIFY(QFile::setPermissions(root->path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                    | QFileDevice::ExeOwner | QFileDevice::ReadGroup
                                                    | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                                    | QFileDevice::ExeOther));
    installLog = run(QStringLiteral(TOLLENBRIX_CMAKE_COMMAND),
                     {"--install", TOLLENBRIX_BUILD_DIR, "--prefix", prefix()}, &installExit);
    QVERIFY2(installExit == 0, qPrintable(installLog));

    // The driver runs from the install folder, where the program finds its presets.
    QVERIFY(QFile::copy(QStringLiteral(TOLLENBRIX_PRESET_DRIVER), programDir() + "/presetdriver"));
}

// Qt Test calls this before every test function and every data row, so the counter also rises for
// rows: home-1, home-2 and so on. No test sees presets seeded by another.
void TestInstall::init()
{
    home = root->filePath(QStringLiteral("home-%1").arg(++homeCount));
    QVERIFY(QDir().mkpath(home));
}

void TestInstall::installHoldsEveryFile_data()
{
    // Paths are relative to prefix(). Rows for the render program exist only in builds that have
    // it.
    QTest::addColumn<QString>("path");
    QTest::newRow("program") << "lib/tollenbrix/tollenbrix";
#ifdef TOLLENBRIX_HAS_RENDER
    QTest::newRow("render program") << "lib/tollenbrix/tollenbrix-render";
#endif
    for (const QString &preset : bundledPresets)
        QTest::newRow(qPrintable("preset " + preset)) << "lib/tollenbrix/Presets/" + preset;
    QTest::newRow("menu entry") << "share/applications/" + appId + ".desktop";
    QTest::newRow("metainfo") << "share/metainfo/" + appId + ".metainfo.xml";
    QTest::newRow("scalable icon") << "share/icons/hicolor/scalable/apps/" + appId + ".svg";
    // Both %1 marks take the size, so 16 gives share/icons/hicolor/16x16/apps/ and then the id
    // with .png.
    for (int size : iconSizes)
        QTest::newRow(qPrintable(QString("icon %1").arg(size)))
            << QString("share/icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(appId);
    QTest::newRow("manual page") << "share/man/man1/tollenbrix.1.gz";
#ifdef TOLLENBRIX_HAS_RENDER
    QTest::newRow("render manual page") << "share/man/man1/tollenbrix-render.1.gz";
#endif
    QTest::newRow("copyright") << "share/doc/tollenbrix/copyright";
    QTest::newRow("changelog") << "share/doc/tollenbrix/changelog.gz";
}

void TestInstall::installHoldsEveryFile()
{
    QFETCH(QString, path);
    const QFileInfo file(prefix() + "/" + path);
    QVERIFY2(file.isFile(), qPrintable(file.filePath() + " is missing\n" + installLog));
    // A file that was installed but has no content fails as well.
    QVERIFY(file.size() > 0);
}

void TestInstall::programsAreLinkedFromBin_data()
{
    QTest::addColumn<QString>("program");
    QTest::newRow("tollenbrix") << "tollenbrix";
#ifdef TOLLENBRIX_HAS_RENDER
    QTest::newRow("tollenbrix-render") << "tollenbrix-render";
#endif
}

// Relative links keep working wherever the install is moved or staged.
void TestInstall::programsAreLinkedFromBin()
{
    QFETCH(QString, program);
    const QString link = prefix() + "/bin/" + program;
    QVERIFY(QFileInfo(link).isSymLink());
    // readlink() gives the link's text as stored, which shows whether it is relative; QFileInfo
    // would return an absolute target. It adds no terminating null, so the length goes along to
    // fromLocal8Bit().
    char target[4096];
    const ssize_t length = readlink(QFile::encodeName(link).constData(), target, sizeof target);
    QVERIFY(length > 0);
    QCOMPARE(QString::fromLocal8Bit(target, length), "../lib/tollenbrix/" + program);
    // This follows the link, so a link whose target is missing fails here even if its text is
    // right.
    QVERIFY(QFileInfo(link).isExecutable());
}

void TestInstall::iconsHaveTheirSizes_data()
{
    QTest::addColumn<int>("size");
    for (int size : iconSizes)
        QTest::newRow(qPrintable(QString::number(size))) << size;
}

void TestInstall::iconsHaveTheirSizes()
{
    QFETCH(int, size);
    const QImage icon(QString("%1/share/icons/hicolor/%2x%2/apps/%3.png").arg(prefix()).arg(size).arg(appId));
    // An icon that is missing or unreadable loads as a null image of size 0 × 0 and stops here,
    // before any pixel is read.
    QCOMPARE(icon.size(), QSize(size, size));
    QVERIFY(icon.hasAlphaChannel());
    // A round face: opaque in the middle, transparent in the corners.
    QCOMPARE(qAlpha(icon.pixel(0, 0)), 0);
    // The sample lies off the centre by an eighth of the size each way, still well inside a round
    // face: pixel (10, 10) of 16, or (320, 320) of 512.
    QCOMPARE(qAlpha(icon.pixel(size / 2 + size / 8, size / 2 + size / 8)), 255);

    QSvgRenderer scalable(prefix() + "/share/icons/hicolor/scalable/apps/" + appId + ".svg");
    QVERIFY(scalable.isValid());
}

void TestInstall::desktopEntryValidates()
{
    const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    if (validator.isEmpty())
        QSKIP("desktop-file-validate is not installed (Debian package desktop-file-utils)");
    int exitCode = -1;
    const QString output =
        run(validator, {prefix() + "/share/applications/" + appId + ".desktop"}, &exitCode);
    QVERIFY2(exitCode == 0, qPrintable(output));
    // A validator can print warnings and still exit with 0, so the text is checked as well as the
    // code.
    QVERIFY2(!output.contains("error") && !output.contains("warning"), qPrintable(output));
}

// validate-tree also checks the metainfo against the menu entry and the icons.
void TestInstall::metainfoValidates()
{
    const QString validator = QStandardPaths::findExecutable(QStringLiteral("appstreamcli"));
    if (validator.isEmpty())
        QSKIP("appstreamcli is not installed (Debian package appstream)");
    // With --no-net the validator leaves remote links unchecked, so the result does not depend on
    // a connection.
    int exitCode = -1;
    QString output = run(validator, {"validate", "--no-net", prefix() + "/share/metainfo/" + appId + ".metainfo.xml"}, &exitCode);
    QVERIFY2(exitCode == 0, qPrintable(output));
    output = run(validator, {"validate-tree", "--no-net", prefix()}, &exitCode);
    QVERIFY2(exitCode == 0, qPrintable(output));
}

void TestInstall::requireOtherUser()
{
    if (geteuid() != 0)
        QSKIP("Running the program as another user needs root");
    if (QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
        QSKIP("setpriv is not installed (Debian package util-linux)");
}

// Runs the driver as nobody with the current home and returns its printed lines.
QStringList TestInstall::runAsNobody(const QStringList &args)
{
    // Made before the chown below, so that the recursive change of owner includes it.
    QDir().mkpath(home + "/runtime");
    QProcess chown;
    // Repeated for each run, so anything the test itself put into the home since the last one
    // belongs to nobody too.
    chown.start(QStringLiteral("chown"), {"-R", "nobody:nogroup", home});
    chown.waitForFinished();
    const QFileDevice::Permissions ownerOnly =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    // A runtime folder is expected to belong to its user and be closed to others. The test can
    // still read the home afterwards because root passes these permissions.
    QFile::setPermissions(home, ownerOnly);
    QFile::setPermissions(home + "/runtime", ownerOnly);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // keys() returns a list of its own, so removing entries in the loop is fine. This has to come
    // before XDG_RUNTIME_DIR is set below, or that would be removed too.
    for (const QString &name : env.keys())
        if (name.startsWith(QLatin1String("XDG_")))
            env.remove(name);
    env.insert("HOME", home);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("XDG_RUNTIME_DIR", home + "/runtime");
    env.insert("TMPDIR", home);
    // A suppressions file of the sanitizer build must be readable by the other user.
    const QString lsan = env.value("LSAN_OPTIONS");
    const qsizetype at = lsan.indexOf(QLatin1String("suppressions="));
    if (at >= 0) {
        // "suppressions=" is 13 characters long, and a colon separates options:
        // "suppressions=/src/lsan.supp:verbosity=1" gives "/src/lsan.supp".
        const QString file = lsan.mid(at + 13).section(QLatin1Char(':'), 0, 0);
        const QString copy = root->filePath("lsan.supp");
        // QFile::copy() does not overwrite, so the copy from an earlier run has to go first.
        QFile::remove(copy);
        QFile::copy(file, copy);
        QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::ReadOther);
        env.insert("LSAN_OPTIONS", QString(lsan).replace(file, copy));
    }

    int exitCode = -1;
    // Clearing the groups drops root's supplementary ones, which could otherwise still grant
    // access. The "--" ends setpriv's own options, so args reach the driver untouched.
    const QString output = run(QStringLiteral("setpriv"),
                               QStringList{"--reuid=nobody", "--regid=nogroup", "--clear-groups",
                                           "--", programDir() + "/presetdriver"} + args,
                               &exitCode, env);
    // A failed run only warns, with the full output, since the filter below drops most of it; the
    // calling test then judges the lines that remain.
    if (exitCode != 0)
        qWarning().noquote() << "presetdriver" << args << "exited with" << exitCode << "\n" << output;
    QStringList lines;
    // run() merges both streams, so messages from libraries can stand among the driver's lines.
    // Only these four prefixes pass, which lets a test compare the whole list exactly.
    static const QRegularExpression printed(QStringLiteral("^(entry|dialog|gauge|preset): "));
    for (const QString &line : output.split(QLatin1Char('\n')))
        if (printed.match(line).hasMatch())
            lines << line;
    return lines;
}

// Takes the names after the 7 characters of "entry: ", so "entry: Fuel" gives "Fuel". They are
// sorted as in presetNames(), so the two lists can be compared whatever order the driver prints.
QStringList entries(const QStringList &lines)
{
    QStringList names;
    for (const QString &line : lines)
        if (line.startsWith(QLatin1String("entry: ")))
            names << line.mid(7);
    names.sort();
    return names;
}

void TestInstall::firstStartSeedsTheUsersPresets()
{
    requireOtherUser();
    const QStringList lines = runAsNobody({"list"});

    QCOMPARE(entries(lines), presetNames(bundledPresets));
    QCOMPARE(gaugeFiles(userPresets()), bundledPresets);
    for (const QString &preset : bundledPresets) {
        const QFileInfo copy(userPresets() + "/" + preset);
        // The copies must match the installed presets byte for byte.
        QCOMPARE(readAll(copy.filePath()), readAll(programDir() + "/Presets/" + preset));
        QCOMPARE(copy.ownerId(), nobodyId);
        // The person must be able to change the copies, even if the installed presets are
        // read-only.
        QVERIFY(copy.permissions() & QFileDevice::WriteOwner);
    }
    // Lies beside the Presets folder, not in it, so it survives when a test deletes that folder.
    QVERIFY(QFileInfo::exists(userData() + "/seeded-presets"));
    QCOMPARE(gaugeFiles(programDir() + "/Presets"), bundledPresets);
}

void TestInstall::deletedPresetStaysDeleted()
{
    requireOtherUser();
    // This first start fills the presets folder; only then is there a preset to delete, and the
    // second start in the same home shows whether it returns.
    runAsNobody({"list"});
    QVERIFY(QFile::remove(userPresets() + "/Clock.gauge"));

    const QStringList names = entries(runAsNobody({"list"}));

    QStringList expected = presetNames(bundledPresets);
    expected.removeOne("Clock");
    QCOMPARE(names, expected);
    QVERIFY(!QFileInfo::exists(userPresets() + "/Clock.gauge"));
}

// Saving a preset must still start in the person's presets folder.
void TestInstall::deletedFolderComesBackEmpty()
{
    requireOtherUser();
    runAsNobody({"list"});
    QVERIFY(QDir(userPresets()).removeRecursively());

    QCOMPARE(entries(runAsNobody({"list"})), QStringList());
    // Checked apart from the file list, which would be empty for a missing folder as well.
    QVERIFY(QFileInfo(userPresets()).isDir());
    QCOMPARE(gaugeFiles(userPresets()), QStringList());
}

void TestInstall::savedPresetGoesToTheUsersFolder()
{
    requireOtherUser();
    const QStringList lines = runAsNobody({"save", "Mine"});

    QVERIFY2(lines.contains("dialog: " + userPresets()), qPrintable(lines.join('\n')));
    const QFileInfo saved(userPresets() + "/Mine.gauge");
    QVERIFY(saved.isFile());
    QCOMPARE(saved.ownerId(), nobodyId);
    // Matched as literal text, with one space after the colon, so a change in how the file is
    // formatted fails here too.
    QVERIFY(readAll(saved.filePath()).contains("\"startAngle\": -90"));
    QVERIFY(entries(lines).contains("Mine"));

    // Kept for the next start, and nothing was written into the install.
    QVERIFY(entries(runAsNobody({"list"})).contains("Mine"));
    QCOMPARE(gaugeFiles(programDir() + "/Presets"), bundledPresets);
}

// Gauges and exports start in the person's home; presets in their presets folder.
void TestInstall::saveDialogsStartInTheUsersFolders()
{
    requireOtherUser();
    const QStringList lines = runAsNobody({"folders"});
    // Compares the complete list, so the order of the two lines counts and a further line with a
    // known prefix would fail.
    QCOMPARE(lines, QStringList({"gauge: " + home, "preset: " + userPresets()}));
}

QTEST_MAIN(TestInstall)
#include "tst_install.moc"
