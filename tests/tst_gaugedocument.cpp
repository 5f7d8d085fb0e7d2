// The gauge as a document: the title that names its file and marks unsaved changes,
// and the recent files kept in the user's configuration.
#include "gaugedocument.h"
#include "testhelpers.h"

#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUndoCommand>
#include <QUndoStack>
#include <QWidget>
#include <QtTest>

#include <memory>

namespace {

// A step that changes nothing but the history's position.
class Step : public QUndoCommand
{
public:
    void undo() override {}
    void redo() override {}
};

// ConfigLocation follows XDG_CONFIG_HOME on Linux, so this path moves with the folder the test run
// is given. init() deletes this file, and recentFilesLastBeyondTheDocument() expects the document
// to have created it.
QString settingsFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::ConfigLocation)
           + QStringLiteral("/Tollenbrix/Tollenbrix.conf");
}

} // namespace

class TestGaugeDocument : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void titleNamesTheFile_data();
    void titleNamesTheFile();
    void markerFollowsTheCleanState();
    void noMarkerWithoutAFile();
    void recentFilesNewestFirst();
    void recentFilesKeepTheTenNewest();
    void recentFilesLastBeyondTheDocument();
    void forgottenAndClearedRecentFiles();
    void gaugeFormTold_data();
    void gaugeFormTold();

private:
    // Members are destroyed in reverse order, so the document, which was handed bare pointers to
    // the window and the history, goes before both.
    std::unique_ptr<QTemporaryDir> temp;
    std::unique_ptr<QWidget> window;
    std::unique_ptr<QUndoStack> history;
    std::unique_ptr<GaugeDocument> document;
};

// QtTest runs this once before everything else and skips the test functions if it fails. Without
// the variable the settings path would fall back to the user's own folder, where init() would
// delete a real file.
void TestGaugeDocument::initTestCase()
{
    QCoreApplication::setApplicationName(QStringLiteral("Tollenbrix"));
    // The test's own configuration folder, never the user's.
    QVERIFY(qEnvironmentVariableIsSet("XDG_CONFIG_HOME"));
}

// Runs before each test function and again before each data row, so no row sees the title, history
// or recent files of the one before.
void TestGaugeDocument::init()
{
    temp = std::make_unique<QTemporaryDir>();
    QVERIFY(temp->isValid());
    // The recent files outlive a document, so the list must be gone before the new document is
    // built. The result is not checked because on a first run there is no file to remove.
    QFile::remove(settingsFile());
    window = std::make_unique<QWidget>();
    history = std::make_unique<QUndoStack>();
    document = std::make_unique<GaugeDocument>(window.get(), history.get());
}

// A test may already have dropped the document itself; resetting an empty pointer does nothing.
void TestGaugeDocument::cleanup()
{
    document.reset();
    history.reset();
    window.reset();
    temp.reset();
}

void TestGaugeDocument::titleNamesTheFile_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("title");
    QTest::newRow("no file") << QString() << QStringLiteral("Tollenbrix 2.2.0");
    // [*] is Qt's placeholder for the modified marker. windowTitle() returns it as written,
    // whether or not the marker is showing, so the marker is checked through isWindowModified().
    QTest::newRow("a file") << QStringLiteral("/somewhere/gauges/Dash.gauge")
                            << QStringLiteral("Dash.gauge[*] \u2014 Tollenbrix 2.2.0");
    QTest::newRow("a name with dots and blanks")
        << QStringLiteral("/somewhere/My dial.v2.gauge")
        << QStringLiteral("My dial.v2.gauge[*] \u2014 Tollenbrix 2.2.0");
}

void TestGaugeDocument::titleNamesTheFile()
{
    QFETCH(QString, file);
    QFETCH(QString, title);
    QCOMPARE(window->windowTitle(), QStringLiteral("Tollenbrix 2.2.0"));
    document->setCurrentFile(file);
    QCOMPARE(window->windowTitle(), title);
    QCOMPARE(document->currentFile(), file);
    QVERIFY(!window->isWindowModified());
    // Back to no file, the title names the program alone again.
    document->setCurrentFile(QString());
    QCOMPARE(window->windowTitle(), QStringLiteral("Tollenbrix 2.2.0"));
}

// Undoing back to the saved step clears the marker; redoing sets it again.
void TestGaugeDocument::markerFollowsTheCleanState()
{
    document->setCurrentFile(temp->filePath("a.gauge"));
    // push() takes ownership of the step and calls its redo() at once. The history then stands at
    // index 1 while its clean index is still 0.
    history->push(new Step);
    QVERIFY(window->isWindowModified());
    history->undo();
    QVERIFY(!window->isWindowModified());
    history->redo();
    QVERIFY(window->isWindowModified());
    // The clean index moves to 1, so the undo that follows, back to index 0, now leads away from
    // the saved state.
    history->setClean();
    QVERIFY(!window->isWindowModified());
    history->undo();
    QVERIFY(window->isWindowModified());
    // A file taken while changes are unsaved shows them at once.
    document->setCurrentFile(temp->filePath("b.gauge"));
    QVERIFY(window->isWindowModified());
}

void TestGaugeDocument::noMarkerWithoutAFile()
{
    // The history is not clean from here to the end; only having a file or not switches the marker
    // on and off.
    history->push(new Step);
    QVERIFY(!window->isWindowModified());
    QCOMPARE(window->windowTitle(), QStringLiteral("Tollenbrix 2.2.0"));
    document->setCurrentFile(temp->filePath("a.gauge"));
    QVERIFY(window->isWindowModified());
    document->setCurrentFile(QString());
    QVERIFY(!window->isWindowModified());
}

void TestGaugeDocument::recentFilesNewestFirst()
{
    QSignalSpy changed(document.get(), &GaugeDocument::recentFilesChanged);
    const QString a = temp->filePath("a.gauge");
    const QString b = temp->filePath("b.gauge");
    const QString c = temp->filePath("c.gauge");
    for (const QString &file : {a, b, c})
        document->setCurrentFile(file);
    QCOMPARE(document->recentFiles(), QStringList({c, b, a}));
    document->setCurrentFile(a);
    QCOMPARE(document->recentFiles(), QStringList({a, c, b}));
    // One signal for each file taken: a, b, c, then a again. The repeat moves a to the front
    // instead of adding a second entry, and still counts as a change.
    QCOMPARE(changed.count(), 4);
    // Without a file nothing changes in the list.
    document->setCurrentFile(QString());
    QCOMPARE(document->recentFiles(), QStringList({a, c, b}));
    QCOMPARE(changed.count(), 4);
}

void TestGaugeDocument::recentFilesKeepTheTenNewest()
{
    QStringList expected;
    for (int i = 1; i <= 12; ++i) {
        const QString file = temp->filePath(QStringLiteral("gauge%1.gauge").arg(i));
        document->setCurrentFile(file);
        expected.prepend(file);
    }
    QCOMPARE(GaugeDocument::recentFilesLimit, 10);
    // Twelve files are taken, so the expected list runs from gauge12 down to gauge3; gauge1 and
    // gauge2 have dropped out.
    QCOMPARE(document->recentFiles(), expected.mid(0, 10));
}

// A relative name is kept as the absolute path it names, in the user's configuration.
void TestGaugeDocument::recentFilesLastBeyondTheDocument()
{
    QVERIFY(QDir::setCurrent(temp->path()));
    document->setCurrentFile(QStringLiteral("relative.gauge"));
    const QString absolute = temp->filePath("relative.gauge");
    QCOMPARE(document->currentFile(), absolute);
    // QSettings may hold writes back until it is synced or destroyed, so the document goes before
    // the file is looked for.
    document.reset();

    QVERIFY(QFileInfo::exists(settingsFile()));
    QWidget other;
    QUndoStack otherHistory;
    GaugeDocument later(&other, &otherHistory);
    QCOMPARE(later.recentFiles(), QStringList{absolute});
    // Only the list is carried over; a new document starts without a current file.
    QCOMPARE(later.currentFile(), QString());
}

void TestGaugeDocument::forgottenAndClearedRecentFiles()
{
    const QString a = temp->filePath("a.gauge");
    const QString b = temp->filePath("b.gauge");
    document->setCurrentFile(a);
    document->setCurrentFile(b);
    // The spy starts after both files are taken, so its count covers only forgetting and clearing.
    QSignalSpy changed(document.get(), &GaugeDocument::recentFilesChanged);
    document->forgetRecentFile(a);
    QCOMPARE(document->recentFiles(), QStringList{b});
    QCOMPARE(changed.count(), 1);
    // The name is no longer in the list, so nothing changes and no signal is sent.
    document->forgetRecentFile(a);
    QCOMPARE(changed.count(), 1);
    document->clearRecentFiles();
    QCOMPARE(document->recentFiles(), QStringList());
    QCOMPARE(changed.count(), 2);
    // The current file stays what it was.
    QCOMPARE(document->currentFile(), b);
}

void TestGaugeDocument::gaugeFormTold_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("gaugeForm");
    QTest::newRow("gauge file") << gaugeFile::write({{QStringLiteral("A"), gaugeData()}}) << true;
    QTest::newRow("gauge file after blank lines") << QByteArray("\n\n  \t{\"layers\": []}") << true;
    QTest::newRow("older text form") << QByteArray("0,120,0.5,0,0,4,1,1") << false;
    QTest::newRow("empty") << QByteArray() << false;
}

void TestGaugeDocument::gaugeFormTold()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, gaugeForm);
    const QString path = temp->filePath("file.gauge");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    // Closing flushes the buffered bytes to disk before the check reads the file by its path.
    file.close();
    QCOMPARE(GaugeDocument::isInGaugeForm(path), gaugeForm);
    // A missing file gives the same answer as an empty one, so false does not tell a caller that
    // the file could be read.
    QVERIFY(!GaugeDocument::isInGaugeForm(temp->filePath("missing.gauge")));
}

// The tests create widgets, so the generated main() has to set up a QApplication. The moc include
// below is needed because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestGaugeDocument)
#include "tst_gaugedocument.moc"
