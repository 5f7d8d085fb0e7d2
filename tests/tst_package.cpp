// The Debian package that cpack makes of the install: its control fields, the files
// it holds, and what lintian says of it.
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// Runs a program to its end; the exit code is -1 when it did not end normally.
QString run(const QString &program, const QStringList &args, int *exitCode)
{
    QProcess process;
    // Joins error output to normal output, so a failure message shows both.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, args);
    // Waits up to four minutes. A program that cannot be started also gives false here and so ends
    // with exit code -1.
    const bool finished = process.waitForFinished(240000);
    if (!finished)
        process.kill();
    *exitCode = finished && process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return QString::fromUtf8(process.readAll());
}

} // namespace

// initTestCase() builds one package, and the tests after it only inspect that file, so cpack runs
// once for the whole class.
class TestPackage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void controlField_data();
    void controlField();
    void holdsTheInstall_data();
    void holdsTheInstall();
    void lintianFindsNoErrors();
    void builtWithTheDistributionsHardening();

private:
    // Holds the built package for as long as the test object lives and removes it from the disk
    // afterwards.
    std::unique_ptr<QTemporaryDir> folder;
    QString package;
    // The listing by dpkg-deb is read once and searched by each row of holdsTheInstall().
    QString contents;
};

void TestPackage::initTestCase()
{
    // A skip in initTestCase() skips the whole class, as there would be no package to look at.
    for (const char *tool : {"dpkg-deb", "dpkg-shlibdeps"})
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
            QSKIP(qPrintable(QStringLiteral("%1 is not installed (Debian package dpkg-dev)").arg(tool)));
    folder = std::make_unique<QTemporaryDir>();
    QVERIFY(folder->isValid());
    int exitCode = -1;
    // Packs the existing build by its own configuration, with -B sending the result to the
    // temporary folder.
    const QString log = run(QStringLiteral(TOLLENBRIX_CPACK_COMMAND),
                            {"-G", "DEB", "--config", TOLLENBRIX_BUILD_DIR "/CPackConfig.cmake",
                             "-B", folder->path()},
                            &exitCode);
    QVERIFY2(exitCode == 0, qPrintable(log));
    const QStringList debs = QDir(folder->path()).entryList({"*.deb"}, QDir::Files);
    // Exactly one package must come out, since the tests below look at the first one only.
    QCOMPARE(debs.size(), 1);
    package = folder->filePath(debs.first());
    contents = run("dpkg-deb", {"--contents", package}, &exitCode);
    QCOMPARE(exitCode, 0);
}

void TestPackage::controlField_data()
{
    // The expected values are regular expressions. Those for short fields are tied to both ends,
    // while those for Depends may match anywhere in the list of packages.
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("expected");
    QTest::newRow("name") << "Package" << "^tollenbrix$";
    QTest::newRow("version") << "Version" << "^" TOLLENBRIX_VERSION "$";
    QTest::newRow("section") << "Section" << "^graphics$";
    QTest::newRow("maintainer") << "Maintainer" << "^The Tollenbrix developers <.+@.+>$";
    // Found by dpkg-shlibdeps from the program's own links.
    QTest::newRow("depends on the widgets") << "Depends" << "libqt6widgets6 \\(>= [0-9.]+\\)";
    QTest::newRow("depends on the C++ library") << "Depends" << "libstdc\\+\\+6";
    QTest::newRow("Qt's translations") << "Recommends" << "^qt6-translations-l10n$";
    // Asks for the summary and then a line that starts with a space, which is how a control file
    // continues a field. A summary without a longer text would not match.
    QTest::newRow("description") << "Description"
                                 << "^designer for the faces of round instrument gauges\n .+";
}

void TestPackage::controlField()
{
    QFETCH(QString, field);
    QFETCH(QString, expected);
    int exitCode = -1;
    // trimmed() takes off the line break that ends the tool's output.
    const QString value = run("dpkg-deb", {"--field", package, field}, &exitCode).trimmed();
    QCOMPARE(exitCode, 0);
    QVERIFY2(QRegularExpression(expected, QRegularExpression::DotMatchesEverythingOption)
                 .match(value).hasMatch(),
             qPrintable(field + ": " + value));
}

void TestPackage::holdsTheInstall_data()
{
    QTest::addColumn<QString>("entry");
    // Entries begin with the space before the path in the listing. For a link the target follows,
    // relative to the link's folder, so ../lib from /usr/bin is /usr/lib.
    QTest::newRow("link on the PATH") << " ./usr/bin/tollenbrix -> ../lib/tollenbrix/tollenbrix";
    QTest::newRow("program") << " ./usr/lib/tollenbrix/tollenbrix";
#ifdef TOLLENBRIX_HAS_RENDER
    // Rows for the render program exist only in builds that include it.
    QTest::newRow("render link on the PATH")
        << " ./usr/bin/tollenbrix-render -> ../lib/tollenbrix/tollenbrix-render";
    QTest::newRow("render program") << " ./usr/lib/tollenbrix/tollenbrix-render";
#endif
    QTest::newRow("a preset") << " ./usr/lib/tollenbrix/Presets/VU Meter.gauge";
    QTest::newRow("menu entry") << " ./usr/share/applications/" TOLLENBRIX_APP_ID ".desktop";
    QTest::newRow("metainfo") << " ./usr/share/metainfo/" TOLLENBRIX_APP_ID ".metainfo.xml";
    QTest::newRow("file type") << " ./usr/share/mime/packages/" TOLLENBRIX_APP_ID ".xml";
#ifdef TOLLENBRIX_HAS_RENDER
    QTest::newRow("thumbnailer") << " ./usr/share/thumbnailers/tollenbrix.thumbnailer";
#endif
    QTest::newRow("icon") << " ./usr/share/icons/hicolor/scalable/apps/" TOLLENBRIX_APP_ID ".svg";
    QTest::newRow("copyright") << " ./usr/share/doc/tollenbrix/copyright";
}

// The line break added to the entry ties it to the end of a line, so the row for the program
// cannot be satisfied by tollenbrix-render, whose path starts the same way. For the owner, the
// pattern steps over the first column of a line, the file mode, and objects if root/root does not
// follow.
void TestPackage::holdsTheInstall()
{
    QFETCH(QString, entry);
    QVERIFY2(contents.contains(entry + "\n"), qPrintable(contents));
    // Every file belongs to root, whoever built the package.
    QVERIFY2(!contents.contains(QRegularExpression("^\\S+ (?!root/root)", QRegularExpression::MultilineOption)),
             qPrintable(contents));
}

void TestPackage::lintianFindsNoErrors()
{
    const QString lintian = QStandardPaths::findExecutable(QStringLiteral("lintian"));
    if (lintian.isEmpty())
        QSKIP("lintian is not installed (Debian package lintian)");
    int exitCode = -1;
    const QString report = run(lintian, {"--fail-on", "error", package}, &exitCode);
    QVERIFY2(exitCode == 0, qPrintable(report));
    // Looks for error lines as well as the exit code, so an error that did not change the code
    // would still fail the test.
    QVERIFY2(!QRegularExpression("^E: ", QRegularExpression::MultilineOption).match(report).hasMatch(),
             qPrintable(report));
}

// Stack protector, fortified C library calls and read-only relocations bound at start,
// as Debian builds its own packages; lintian reports each one missing. Fortifying needs
// the optimiser, so a Debug build (the sanitizer suite's) goes without it.
void TestPackage::builtWithTheDistributionsHardening()
{
    const QString lintian = QStandardPaths::findExecutable(QStringLiteral("lintian"));
    if (lintian.isEmpty())
        QSKIP("lintian is not installed (Debian package lintian)");
    // Limits lintian to these tags, so findings on other matters cannot disturb the result.
    QStringList tags = {"hardening-no-relro", "hardening-no-bindnow", "hardening-no-pie"};
    // The QByteArray makes this a comparison of text, where two plain literals would be compared
    // by address.
    if (QByteArray(TOLLENBRIX_BUILD_TYPE) != "Debug")
        tags << "hardening-no-fortify-functions";
    int exitCode = -1;
    const QString report = run(lintian, {"--display-info", "--tags", tags.join(','), package}, &exitCode);
    // Checked before the report, because a lintian that failed to run might also leave no
    // hardening tag in its output.
    QCOMPARE(exitCode, 0);
    QVERIFY2(!report.contains(QLatin1String("hardening-")), qPrintable(report));
}

QTEST_MAIN(TestPackage)
#include "tst_package.moc"
