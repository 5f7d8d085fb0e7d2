// Exports and saves run off the GUI thread: the progress dialog, Cancel, failures,
// and one job at a time.
#include "exportjob.h"
#include "testhelpers.h"

#include <QDir>
#include <QFile>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <thread>

using namespace testHelpers;

namespace {

// A file that cannot be opened reads as empty, just as an empty file does.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// True when the file opened and the write took all the bytes; what the file held before is
// replaced.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A job that says it is halfway and then waits for the test: to finish (release) or
// to be stopped. Its bytes are large, so that writing them takes several steps.
struct HeldJob
{
    // Both flags are atomic because the test and the job's thread share them: the test sets
    // release, the job sets started.
    std::atomic_bool release{false};
    std::atomic_bool started{false};
    QByteArray bytes = QByteArray(3 << 20, 'n');

    // The returned function keeps a pointer to this HeldJob, so the object must outlive the run.
    // The tests declare it as a local before calling run, which returns after the job has ended.
    ExportJob::Maker maker()
    {
        return [this](gaugeExport::Control *control, QString *) {
            started = true;
            control->progress(0.5);
            while (!release.load() && !control->stop.load())
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            // A stop wins over a release when both are set, and gives empty bytes.
            return control->stop.load() ? QByteArray() : bytes;
        };
    }
};

// Null when no modal widget is open or when the open one is of another kind.
QProgressDialog *openProgressDialog()
{
    return qobject_cast<QProgressDialog *>(QApplication::activeModalWidget());
}

} // namespace

class tst_ExportJob : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void quickJobShowsNoDialog();
    void longJobShowsProgress();
    void cancelKeepsOlderFile_data();
    void cancelKeepsOlderFile();
    void oneJobAtATime();
    void failureGivesReason_data();
    void failureGivesReason();

private:
    std::unique_ptr<QTemporaryDir> temp;
    std::unique_ptr<QWidget> window;
};

// Runs before every test and every data row, so each starts with an empty folder and a fresh
// window.
void tst_ExportJob::init()
{
    temp = std::make_unique<QTemporaryDir>();
    QVERIFY(temp->isValid());
    window = std::make_unique<QWidget>();
    window->resize(400, 300);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
}

void tst_ExportJob::cleanup()
{
    // The callbacks given to onNextModal refer to locals of the test that has just ended, so they
    // are dealt with before the window and the folder go.
    cancelModalDrivers();
    window.reset();
    temp.reset();
}

void tst_ExportJob::quickJobShowsNoDialog()
{
    ExportJob job(window.get());
    ModalGuard guard;
    const QString path = temp->filePath("quick.csv");
    QString error;
    const auto outcome = job.run(QStringLiteral("Save Keyframes CSV"), path,
                                 [](gaugeExport::Control *, QString *) { return QByteArray("Layer,Tick,Angle\r"); },
                                 &error);
    QCOMPARE(outcome, ExportJob::Outcome::Written);
    QCOMPARE(error, QString());
    QCOMPARE(readAll(path), QByteArray("Layer,Tick,Angle\r"));
    // The job's bytes are ready at once, so no modal window may have come up during the run.
    QCOMPARE(guard.seen, QStringList());
    QVERIFY(!job.isRunning());
}

// Past half a second the dialog shows the work's title, the file and how far it has
// got, over a window that keeps handling events; then the job finishes and the file is
// there in full.
void tst_ExportJob::longJobShowsProgress()
{
    ExportJob job(window.get());
    HeldJob held;
    QString title, label, cancelText;
    int value = -1;
    int maximum = -1;
    bool modal = false;
    int ticks = 0;
    // Counts turns of the GUI thread's event loop: the timer can fire only while that thread
    // handles events.
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
    ticker.start(5);
    // Set up before run, because run does not return until the job ends and the job ends only when
    // this callback sets release. The last argument lets just a progress dialog through.
    onNextModal([&](QWidget *modal_) {
        auto *dialog = qobject_cast<QProgressDialog *>(modal_);
        if (!dialog)
            return;
        title = dialog->windowTitle();
        label = dialog->labelText();
        modal = dialog->windowModality() == Qt::WindowModal && dialog->parentWidget() == window.get();
        auto *bar = dialog->findChild<QProgressBar *>();
        auto *cancel = dialog->findChild<QPushButton *>();
        cancelText = cancel ? cancel->text() : QString();
        // The halfway report of the job reaches the bar.
        QTRY_VERIFY(bar && bar->value() > 0);
        value = bar->value();
        maximum = bar->maximum();
        // At least four more ticks of 5 ms must arrive while the dialog is up, which shows that
        // the window is not blocked.
        const int before = ticks;
        QTRY_VERIFY(ticks > before + 3);
        // Comes last: once released, the job may finish and the dialog with it, so all values are
        // read before this.
        held.release = true;
    }, 20000, [](QWidget *w) { return qobject_cast<QProgressDialog *>(w) != nullptr; });

    const QString path = temp->filePath("long.png");
    QString error;
    // Blocks until the job is done; the callback above has filled title, label, value and the rest
    // by the time it returns.
    const auto outcome = job.run(QStringLiteral("Save PNG"), path, held.maker(), &error);
    QCOMPARE(outcome, ExportJob::Outcome::Written);
    QCOMPARE(title, QStringLiteral("Save PNG"));
    QCOMPARE(label, QStringLiteral("Writing long.png…"));
    QCOMPARE(cancelText, QStringLiteral("Cancel"));
    QVERIFY(modal);
    // Making the bytes is nine tenths of the work; the job said it was halfway there.
    QCOMPARE(value * 100 / maximum, 45);
    QVERIFY(readAll(path) == held.bytes);
    QVERIFY(!openProgressDialog());
}

void tst_ExportJob::cancelKeepsOlderFile_data()
{
    QTest::addColumn<bool>("older");
    QTest::newRow("over an older file") << true;
    QTest::newRow("a new file") << false;
}

void tst_ExportJob::cancelKeepsOlderFile()
{
    QFETCH(bool, older);
    ExportJob job(window.get());
    HeldJob held;
    const QString path = temp->filePath("kept.svg");
    const QByteArray olderBytes = "an older drawing\n";
    if (older)
        QVERIFY(writeFile(path, olderBytes));
    // Clicks the dialog's button and never sets release, so the stop flag is what ends the held
    // job.
    onNextModal([](QWidget *modal) {
        auto *dialog = qobject_cast<QProgressDialog *>(modal);
        if (auto *cancel = dialog ? dialog->findChild<QPushButton *>() : nullptr)
            cancel->click();
    }, 20000, [](QWidget *w) { return qobject_cast<QProgressDialog *>(w) != nullptr; });

    QString error;
    QCOMPARE(job.run(QStringLiteral("Save SVG"), path, held.maker(), &error),
             ExportJob::Outcome::Cancelled);
    QVERIFY(held.started);
    // Listing the folder also shows that the cancelled save left no second file beside the target:
    // kept.svg alone if it was there before, otherwise nothing.
    QCOMPARE(QDir(temp->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             older ? QStringList{"kept.svg"} : QStringList());
    if (older)
        QCOMPARE(readAll(path), olderBytes);
    QVERIFY(!job.isRunning());
}

// A second job asked for while one runs is refused, and the first is unharmed.
void tst_ExportJob::oneJobAtATime()
{
    ExportJob job(window.get());
    HeldJob held;
    // Starts as Written so that the comparison with Busy fails if the callback never runs.
    ExportJob::Outcome second = ExportJob::Outcome::Written;
    bool secondStarted = false;
    onNextModal([&](QWidget *) {
        QVERIFY(job.isRunning());
        // Asked for from inside the first run, whose event loop calls this callback. The refusal
        // has to come at once, as the first job is still held until the release below.
        second = job.run(QStringLiteral("Save CSV"), temp->filePath("second.csv"),
                         [&secondStarted](gaugeExport::Control *, QString *) {
                             secondStarted = true;
                             return QByteArray("second");
                         }, nullptr);
        held.release = true;
    }, 20000, [](QWidget *w) { return qobject_cast<QProgressDialog *>(w) != nullptr; });

    const QString path = temp->filePath("first.png");
    QCOMPARE(job.run(QStringLiteral("Save PNG"), path, held.maker(), nullptr),
             ExportJob::Outcome::Written);
    QCOMPARE(second, ExportJob::Outcome::Busy);
    // A refused job's maker must not be called, and second.csv must not appear in the folder.
    QVERIFY(!secondStarted);
    QCOMPARE(QDir(temp->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList{"first.png"});
}

void tst_ExportJob::failureGivesReason_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("reason");
    // The folder "gone" is never created, so the making succeeds and the writing fails.
    QTest::newRow("vanished folder") << "gone/face.png" << "No such file or directory";
    QTest::newRow("the export fails") << "face.png" << "The image could not be drawn.";
    QTest::newRow("full disk") << "full" << "File too large";
}

void tst_ExportJob::failureGivesReason()
{
    QFETCH(QString, target);
    QFETCH(QString, reason);
    ExportJob job(window.get());
    const QByteArray older = "older\n";
    QString path = temp->filePath(target);
    // Yields 4096 bytes for the rows in which the writing fails; the face.png row swaps in a maker
    // that fails by itself, with its reason in *error and empty bytes.
    ExportJob::Maker maker = [](gaugeExport::Control *, QString *) { return QByteArray(4096, 'b'); };
    if (target == QLatin1String("face.png"))
        maker = [](gaugeExport::Control *, QString *error) {
            *error = QStringLiteral("The image could not be drawn.");
            return QByteArray();
        };
    FileSizeLimit limit;
    if (target == QLatin1String("full")) {
        // The older file, 6 bytes long, is written before the limit of 64 bytes applies; the 4096
        // new bytes then cannot fit.
        QVERIFY(writeFile(path, older));
        limit.impose(64);
        QVERIFY(limit.isActive());
    }
    QString error;
    QCOMPARE(job.run(QStringLiteral("Save PNG"), path, maker, &error), ExportJob::Outcome::Failed);
    // Lifted as soon as the run returns, ahead of any comparison that could leave the function
    // early.
    limit.lift();
    QCOMPARE(error, reason);
    const QStringList left = QDir(temp->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    // A failed save leaves no new entry behind, and an older file stays with its old bytes.
    QCOMPARE(left, target == QLatin1String("full") ? QStringList{"full"} : QStringList());
    if (target == QLatin1String("full"))
        QCOMPARE(readAll(path), older);
}

QTEST_MAIN(tst_ExportJob)
#include "tst_exportjob.moc"
