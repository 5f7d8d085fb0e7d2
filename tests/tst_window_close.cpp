// Closing the window with unsaved changes, and the recovery copy that survives a
// crash: through the real window, and through the real start of the program as a
// process that is killed and started again.
#include "recoveryfile.h"
#include "windowtesthelpers.h"

#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QListWidget>
#include <QProcess>
#include <QAction>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWindow>
#include <QtTest>

#include <atomic>

#include <memory>

using namespace testHelpers;

namespace {

// A file that cannot be opened reads as empty, so a comparison that is retried until a copy
// appears simply fails and tries again.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Lists the visible gauge files alone. A folder that does not exist gives an empty list, the same
// as one without copies.
QStringList recoveryCopies(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("*.gauge")}, QDir::Files);
}

// Takes in hidden files and every file name, so an empty result means that no file of any kind was
// left behind, not just that the copies are gone.
QStringList recoveryFolderEntries(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden);
}

// Counts the warnings the recovery copy's writer leaves on its thread, one for each
// copy it could not keep, and passes every message on.
std::atomic_int recoveryWarnings{0};
// The handler in place before counting began. Messages are passed on to it, and it is put back
// when the test ends.
QtMessageHandler previousHandler = nullptr;

// Runs on whichever thread logs the message, which is why the counter is atomic.
void countRecoveryWarnings(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // Goes by the first words of the message. If the writer's warnings began differently, the
    // count would stay at 0 and recoveryFailureToldOnce would time out waiting for 2.
    if (type == QtWarningMsg && message.startsWith(QLatin1String("Could not")))
        ++recoveryWarnings;
    if (previousHandler)
        previousHandler(type, context, message);
}

// What the close question showed, and which button it had as default and escape.
struct CloseQuestionSeen
{
    // Its shown flag is what the tests check first: while it is unset, the fields below hold
    // nothing but their starting values.
    MessageSeen message;
    QWidget *parent = nullptr;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    QMessageBox::StandardButton escapeButton = QMessageBox::NoButton;
};

// Answers the next message box with a standard button (NoButton presses Escape),
// after recording it; next first sets up drivers for the dialogs the answer opens.
void answerCloseQuestion(CloseQuestionSeen *seen, QMessageBox::StandardButton answer,
                         std::function<void()> next = {})
{
    // Must be called before the action that opens the box, because that action does not return
    // until the box is answered. The driver keeps the pointer to seen, so the caller's variable
    // has to outlive the box; answer and next are copied.
    onNextModal([seen, answer, next](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        if (!box) {
            // Some other dialog is dismissed, since left open it would block the test. Nothing is
            // recorded then, and the caller's check that the question was shown fails.
            if (auto *dialog = qobject_cast<QDialog *>(modal))
                dialog->reject();
            return;
        }
        // Everything is read before the answer is given: afterwards the box is closed and may be
        // gone.
        seen->message = readMessageBox(box);
        seen->parent = box->parentWidget();
        seen->buttons = box->standardButtons();
        seen->defaultButton = box->standardButton(box->defaultButton());
        seen->escapeButton = box->standardButton(box->escapeButton());
        // Has to come before the click. Save opens the file dialog from within that click, and
        // without a driver already waiting nobody would answer it.
        if (next)
            next();
        // Escape is sent as a key, so the box itself decides which button it stands for.
        if (answer == QMessageBox::NoButton)
            QTest::keyClick(box, Qt::Key_Escape);
        else
            box->button(answer)->click();
    }, 10000, [](QWidget *modal) { return qobject_cast<QMessageBox *>(modal) != nullptr; });
}

// Three routes to the same question: a direct call, the keyboard shortcut, and a request to the
// native window.
enum class CloseBy { Close, QuitKeys, WindowManager };

// Asks the window to close the way a person would; true when it closed.
bool closeWindow(Window *window, CloseBy way)
{
    switch (way) {
    case CloseBy::Close:
        return window->close();
    case CloseBy::QuitKeys:
        // Shortcuts reach the active window only.
        window->activateWindow();
        // A window that does not become active counts as not closed. A test expecting the window
        // to stay open must therefore also check that the question was shown.
        if (!QTest::qWaitForWindowActive(window))
            return false;
        QTest::keyClick(window, Qt::Key_Q, Qt::ControlModifier);
        break;
    case CloseBy::WindowManager:
        // The platform's close request, as a title bar's close button sends it.
        window->windowHandle()->close();
        break;
    }
    // Both routes above have been handled by now, and a window that accepted the close is hidden.
    return !window->isVisible();
}

} // namespace

// Every test starts from init with a fresh window, a recovery folder that has been removed, and a
// temporary folder of its own. Most tests drive that window in this process, setting up the
// answers to its dialogs before the action that opens them. The crash tests drop it and start the
// program as a separate process, which finds the same recovery folder through its environment. The
// home folder is shared by all tests.
class tst_WindowClose : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void closesWithoutQuestion_data();
    void closesWithoutQuestion();
    void asksWhenModified_data();
    void asksWhenModified();
    void quitKeysIncludeTheDesktops();
    void answers_data();
    void answers();
    void saveThatFailsKeepsWindowOpen();
    void partialSavesKeepAsking_data();
    void partialSavesKeepAsking();

    void recoveryCopyFollowsChanges();
    void recoveryCopyFollowsUndoAndRedo();
    void recoveryCopyRemovedOnNormalClose_data();
    void recoveryCopyRemovedOnNormalClose();
    void recoveryOfferedOnlyFromMain();
    void crashedRunRecoveredOnNextStart();
    void recoveryDiscardedOnNextStart();
    void recoveryFailureToldOnce_data();
    void recoveryFailureToldOnce();

private:
    // Looks the child up by object name on each call, so no pointer is kept to a window that has
    // since been replaced.
    template <typename T>
    T *control(const char *name) { return namedChild<T>(window.get(), QLatin1String(name)); }
    void edit(double startAngle = 42);
    QList<gaugeLayer> shownGauge();
    void saveThroughDialog(const QString &path);
    void runStep(const QString &step);
    void pressHistoryKey(QKeyCombination key);
    QProcessEnvironment processEnvironment() const;
    QString runtimeDir() const;
    QString startProgram(const QStringList &arguments, QProcess *process);
    QString runProgram(const QStringList &arguments);

    // Declared ahead of the window and so destroyed after it: the folder must outlast whatever
    // writes below it.
    QTemporaryDir home;
    QString recoveryFolder;
    std::unique_ptr<QTemporaryDir> temp;
    std::unique_ptr<Window> window;
};

void tst_WindowClose::initTestCase()
{
    QVERIFY(home.isValid());
    // Read anew on every call, so the window keeps its copies in this folder.
    qputenv("XDG_DATA_HOME", home.filePath("data").toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", runtimeDir().toLocal8Bit());
    // Set before the folder is asked for, since Qt's standard data locations depend on the
    // application name. The separately started program must arrive at the same folder, or the
    // crash tests would wait for copies that appear elsewhere.
    QCoreApplication::setApplicationName(QStringLiteral("Tollenbrix"));
    recoveryFolder = RecoveryFile::folder();
    // init deletes this folder with everything in it, so it must lie inside the temporary home and
    // not among the person's own data.
    QVERIFY(recoveryFolder.startsWith(home.path()));
}

void tst_WindowClose::init()
{
    // Done before the window opens, so that a copy left by an earlier test is neither counted nor
    // offered.
    QDir(recoveryFolder).removeRecursively();
    temp = std::make_unique<QTemporaryDir>();
    QVERIFY(temp->isValid());
    window = openWindow();
    QVERIFY(window);
}

void tst_WindowClose::cleanup()
{
    // A driver whose dialog did not come would otherwise wait on and answer a dialog of the next
    // test.
    cancelModalDrivers();
    // Destroying the window asks nothing, even with unsaved changes, but it can leave a recovery
    // copy behind; init clears that away.
    window.reset();
    temp.reset();
}

void tst_WindowClose::edit(double startAngle)
{
    // A spin box reports a change only when the value differs from the one it shows, so successive
    // edits in a test need different numbers.
    control<QDoubleSpinBox>("gaugeStartAngleSpinBox")->setValue(startAngle);
}

// Puts the gauge together from what the window displays: names from the list, data from the
// preview, matched by row. Written with gaugeFile::write, it gives the bytes a complete save or
// recovery copy should hold.
QList<gaugeLayer> tst_WindowClose::shownGauge()
{
    const auto *layers = control<QListWidget>("layerList");
    QList<gaugeLayer> gauge;
    for (int i = 0; i < layers->count(); ++i)
        gauge.append({layers->item(i)->text(), preview(*window)->layers.at(i)});
    return gauge;
}

// Undo and redo keys, pressed with the focus nowhere in particular; shortcuts
// reach the active window only.
void tst_WindowClose::pressHistoryKey(QKeyCombination key)
{
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    QTest::keyClick(window.get(), key.key(), key.keyboardModifiers());
}

void tst_WindowClose::saveThroughDialog(const QString &path)
{
    // The driver comes first, because the click returns only after the file dialog has been
    // answered.
    answerNextFileDialog(path);
    control<QPushButton>("saveButton")->click();
}

void tst_WindowClose::closesWithoutQuestion_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::newRow("untouched") << QStringList();
    QTest::newRow("just saved") << QStringList{"save"};
    QTest::newRow("changed, then saved") << QStringList{"change", "save"};
    QTest::newRow("loaded over the start layer") << QStringList{"load"};
    QTest::newRow("changed, then overwritten by a load") << QStringList{"change", "load"};
    QTest::newRow("changed, then undone") << QStringList{"change", "undo"};
    // 42 is saved, 50 is set, and undo goes back to 42, which is what the file holds.
    QTest::newRow("saved, then changed, then undone back")
        << QStringList{"change", "save", "change again", "undo"};
    // Undo leaves the saved 42 and redo returns to it. Being modified is thus a matter of standing
    // at the saved state, not of having used the history.
    QTest::newRow("saved, undone past it, redone back")
        << QStringList{"change", "save", "undo", "redo"};
}

void tst_WindowClose::closesWithoutQuestion()
{
    QFETCH(QStringList, steps);
    for (const QString &step : std::as_const(steps))
        runStep(step);
    // Asked separately from the close, so that a failure tells a wrong modified state from a
    // question that should not have come.
    QVERIFY(!window->isGaugeModified());

    // Must be in place before the close: it records the dialogs that open while it lives.
    const ModalGuard guard;
    QVERIFY(closeWindow(window.get(), CloseBy::Close));
    QCOMPARE(guard.seen, QStringList());
}

// One thing a person does to the gauge, by name, so that a table row reads as what
// happened before closing.
void tst_WindowClose::runStep(const QString &step)
{
    // Save and load share this path within a test; the load step writes its own content over
    // whatever is there.
    const QString path = temp->filePath("gauge.gauge");
    if (step == "change") {
        edit(42);
    } else if (step == "change again") {
        edit(50);
    } else if (step == "add layer") {
        addLayerNamed(*window, QStringLiteral("Rim"));
    } else if (step == "rename layer") {
        control<QListWidget>("layerList")->item(0)->setText(QStringLiteral("Dial"));
    } else if (step == "save") {
        saveThroughDialog(path);
    } else if (step == "undo") {
        pressHistoryKey(Qt::CTRL | Qt::Key_Z);
    } else if (step == "redo") {
        pressHistoryKey(Qt::CTRL | Qt::SHIFT | Qt::Key_Z);
    } else if (step == "load") {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // One layer that differs from the start-up state, so that the checks after the load can
        // tell the loaded gauge from the one shown before.
        file.write(gaugeFile::write({{QStringLiteral("Dial"), unlikeStartUp()}}));
        file.close();
        // Over a changed layer the load asks first.
        MessageSeen question;
        // Decides whether a question is due: the untouched start layer is replaced silently, a
        // changed one after asking. The check below fails both when the question is missing and
        // when it comes without need.
        const bool changed = !preview(*window)->activeGauge.isDefault();
        if (changed)
            answerNextMessageBox(&question, QStringLiteral("Overwrite Current Layer"));
        answerNextFileDialog(path);
        control<QPushButton>("loadButton")->click();
        QCOMPARE(question.shown, changed);
        // The count shows that the loaded layer took the place of the old one and was not added to
        // it.
        QCOMPARE(shownGauge().size(), 1);
        QCOMPARE(shownGauge().first().data, unlikeStartUp());
    } else {
        // A misspelt step in a table row fails here and does not pass as a step that did nothing.
        QFAIL(qPrintable("no such step: " + step));
    }
}

void tst_WindowClose::asksWhenModified_data()
{
    QTest::addColumn<CloseBy>("way");
    QTest::addColumn<QStringList>("steps");
    QTest::newRow("close, value") << CloseBy::Close << QStringList{"change"};
    QTest::newRow("quit keys, value") << CloseBy::QuitKeys << QStringList{"change"};
    QTest::newRow("window manager, value") << CloseBy::WindowManager << QStringList{"change"};
    QTest::newRow("close, layer added") << CloseBy::Close << QStringList{"add layer"};
    QTest::newRow("close, layer renamed") << CloseBy::Close << QStringList{"rename layer"};
    QTest::newRow("close, saved then changed") << CloseBy::Close << QStringList{"save", "change"};
    QTest::newRow("close, saved, changed, undone, redone")
        << CloseBy::Close << QStringList{"save", "change", "undo", "redo"};
    // The file holds 42 and the window is back at its start value. Although nothing seems changed
    // since the start, the two differ, so the question is due.
    QTest::newRow("close, changed, saved, undone past the save")
        << CloseBy::Close << QStringList{"change", "save", "undo"};
}

// Cancel keeps the window open with everything as it was.
void tst_WindowClose::asksWhenModified()
{
    QFETCH(CloseBy, way);
    QFETCH(QStringList, steps);
    for (const QString &step : std::as_const(steps))
        runStep(step);
    QVERIFY(window->isGaugeModified());
    // Taken before the attempt to close, to compare with what the window shows after Cancel.
    const QList<gaugeLayer> gauge = shownGauge();
    const QString title = window->windowTitle();

    CloseQuestionSeen seen;
    answerCloseQuestion(&seen, QMessageBox::Cancel);
    QVERIFY(!closeWindow(window.get(), way));

    // Needed beside the result above, which is also false when the window could not be activated
    // for the quit keys.
    QVERIFY(seen.message.shown);
    QCOMPARE(seen.message.text, QStringLiteral("Save changes to this gauge before closing?"));
    QCOMPARE(seen.message.icon, QMessageBox::Question);
    QCOMPARE(seen.parent, window.get());
    QCOMPARE(seen.buttons, QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
    // Enter saves and Escape cancels, so neither key throws the work away by accident.
    QCOMPARE(seen.defaultButton, QMessageBox::Save);
    QCOMPARE(seen.escapeButton, QMessageBox::Cancel);

    QVERIFY(window->isVisible());
    QVERIFY(window->isGaugeModified());
    // The sizes are compared first, because the loop reads the layers shown now by the index of
    // the old list.
    QCOMPARE(shownGauge().size(), gauge.size());
    for (int i = 0; i < gauge.size(); ++i) {
        QCOMPARE(shownGauge().at(i).name, gauge.at(i).name);
        QCOMPARE(shownGauge().at(i).data, gauge.at(i).data);
    }
    QCOMPARE(window->windowTitle(), title);
}

// The desktop's own quit keys close the window as well as Ctrl+Q does.
void tst_WindowClose::quitKeysIncludeTheDesktops()
{
    const QList<QKeySequence> keys = namedChild<QAction>(window.get(), "quitAction")->shortcuts();
    QVERIFY(keys.contains(QKeySequence(Qt::CTRL | Qt::Key_Q)));
    // Which keys these are depends on the platform. The list may be empty, and then Ctrl+Q alone
    // has been checked.
    for (const QKeySequence &desktopKey : QKeySequence::keyBindings(QKeySequence::Quit))
        QVERIFY(keys.contains(desktopKey));
}

void tst_WindowClose::answers_data()
{
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<QString>("savePath");  // empty: the save dialog is cancelled
    QTest::addColumn<bool>("closed");
    QTest::addColumn<bool>("saved");
    QTest::newRow("Save") << QMessageBox::Save << "kept.gauge" << true << true;
    // Giving up in the file dialog counts as giving up the close: the window stays and the gauge
    // is still unsaved.
    QTest::newRow("Save, dialog cancelled") << QMessageBox::Save << "" << false << false;
    QTest::newRow("Discard") << QMessageBox::Discard << "" << true << false;
    QTest::newRow("Cancel") << QMessageBox::Cancel << "" << false << false;
    // NoButton tells answerCloseQuestion to press Escape, which must have the same outcome as
    // Cancel.
    QTest::newRow("Escape") << QMessageBox::NoButton << "" << false << false;
}

void tst_WindowClose::answers()
{
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(QString, savePath);
    QFETCH(bool, closed);
    QFETCH(bool, saved);
    edit(77);
    const QString path = savePath.isEmpty() ? QString() : temp->filePath(savePath);

    CloseQuestionSeen seen;
    FileDialogSeen dialog;
    answerCloseQuestion(&seen, answer, [&] {
        // A file dialog is awaited after Save alone. The check of dialog.shown below also catches
        // one that opens after another answer.
        if (answer == QMessageBox::Save)
            answerNextFileDialog(path, &dialog);
    });
    QCOMPARE(closeWindow(window.get(), CloseBy::Close), closed);

    QVERIFY(seen.message.shown);
    QCOMPARE(dialog.shown, answer == QMessageBox::Save);
    if (dialog.shown)
        QCOMPARE(dialog.title, QStringLiteral("Save Gauge"));
    QCOMPARE(window->isVisible(), !closed);
    // Discard closes the window without pretending to have saved: the gauge still counts as
    // modified afterwards.
    QCOMPARE(window->isGaugeModified(), !saved);
    if (saved) {
        QList<gaugeLayer> layers;
        QVERIFY(gaugeFile::read(readAll(path), &layers));
        QCOMPARE(layers.size(), 1);
        // Reads the edited 77 back from the file, so a save that wrote the start-up gauge would be
        // noticed.
        QCOMPARE(layers.first().data.startAngle, 77.0);
    }
    // Counts every file in the folder: exactly the chosen one after a save, with no temporary file
    // beside it, and none otherwise.
    QCOMPARE(QDir(temp->path()).entryList(QDir::Files).size(), saved ? 1 : 0);
}

void tst_WindowClose::saveThatFailsKeepsWindowOpen()
{
    edit();
    const QString path = temp->filePath("full.gauge");
    CloseQuestionSeen seen;
    MessageSeen failure;
    // Two dialogs follow the answer, the file dialog and then the failure message, and both
    // drivers must be waiting before Save is pressed.
    answerCloseQuestion(&seen, QMessageBox::Save, [&] {
        answerNextFileDialog(path);
        answerNextMessageBox(&failure, QStringLiteral("OK"));
    });
    {
        // A gauge file is longer than 64 bytes, so writing it fails partway as on a full disk. The
        // limit covers the whole process, hence the narrow block: other files should be writable
        // again as soon as the close has been tried.
        const FileSizeLimit fullDisk(64);
        QVERIFY(fullDisk.isActive());
        QVERIFY(!closeWindow(window.get(), CloseBy::Close));
    }
    QVERIFY(seen.message.shown);
    QVERIFY(failure.shown);
    QCOMPARE(failure.title, QStringLiteral("Unable to open file"));
    QVERIFY(window->isVisible());
    QVERIFY(window->isGaugeModified());
    // The failed save must not leave a cut-off file under the chosen name.
    QVERIFY(!QFile::exists(path));
}

void tst_WindowClose::partialSavesKeepAsking_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("fileName");
    QTest::newRow("Save Layer...") << "SaveLayerButton" << "layer.gauge";
    QTest::newRow("Save SVG") << "saveSVGButton" << "gauge.svg";
    QTest::newRow("Save PNG") << "savePNGButton" << "gauge.png";
    QTest::newRow("Save Keyframes") << "saveKeyFrameButton" << "gauge.csv";
}

// Each of these writes part of the gauge at most: only Save makes it saved.
void tst_WindowClose::partialSavesKeepAsking()
{
    QFETCH(QString, button);
    QFETCH(QString, fileName);
    edit();
    const QString path = temp->filePath(fileName);
    answerNextFileDialog(path);
    namedChild<QPushButton>(window.get(), button)->click();
    // Without this, a button that did nothing would pass the next check, as the gauge would still
    // be modified.
    QVERIFY(QFile::exists(path));
    QVERIFY(window->isGaugeModified());

    CloseQuestionSeen seen;
    answerCloseQuestion(&seen, QMessageBox::Discard);
    QVERIFY(closeWindow(window.get(), CloseBy::Close));
    QVERIFY(seen.message.shown);
}

void tst_WindowClose::recoveryCopyFollowsChanges()
{
    // An untouched window keeps no copy and leaves no other file in the folder.
    QCOMPARE(recoveryFolderEntries(recoveryFolder), QStringList());
    edit(12);
    // The copy is written some time after the edit, so the folder is polled for up to five
    // seconds.
    QTRY_COMPARE_WITH_TIMEOUT(recoveryCopies(recoveryFolder).size(), 1, 5000);
    const QString copy = recoveryFolder + '/' + recoveryCopies(recoveryFolder).first();
    // Compared at once, without retrying: a copy must be complete as soon as it appears under its
    // name. Its bytes are those a full save would write.
    QCOMPARE(readAll(copy), gaugeFile::write(shownGauge()));

    // Later changes replace the same copy: the same control again, a new layer,
    // another value.
    edit(13);
    // The name exists already, so waiting for a file would prove nothing; the content is what has
    // to catch up. Both sides are evaluated anew on each try.
    QTRY_COMPARE_WITH_TIMEOUT(readAll(copy), gaugeFile::write(shownGauge()), 5000);
    addLayerNamed(*window, QStringLiteral("Rim"));
    edit(24);
    QTRY_COMPARE_WITH_TIMEOUT(readAll(copy), gaugeFile::write(shownGauge()), 5000);
    QCOMPARE(shownGauge().size(), 2);
    // Three rounds of changes and still one file: the window replaces its copy and does not
    // collect them.
    QCOMPARE(recoveryCopies(recoveryFolder).size(), 1);

    // Saved, there is nothing left to recover.
    saveThroughDialog(temp->filePath("saved.gauge"));
    QVERIFY(!window->isGaugeModified());
    // Hidden files are included, so anything kept beside the copy has to go with it.
    QTRY_COMPARE(recoveryFolderEntries(recoveryFolder), QStringList());
}

// Undone back to the gauge as saved, there is nothing left to recover; redone, the
// copy holds the change again.
void tst_WindowClose::recoveryCopyFollowsUndoAndRedo()
{
    edit(12);
    QTRY_COMPARE_WITH_TIMEOUT(recoveryCopies(recoveryFolder).size(), 1, 5000);
    const QString copy = recoveryFolder + '/' + recoveryCopies(recoveryFolder).first();

    pressHistoryKey(Qt::CTRL | Qt::Key_Z);
    // The modified state changes with the undo itself, while the folder follows later and has to
    // be waited for.
    QVERIFY(!window->isGaugeModified());
    QTRY_COMPARE_WITH_TIMEOUT(recoveryFolderEntries(recoveryFolder), QStringList(), 5000);

    pressHistoryKey(Qt::CTRL | Qt::SHIFT | Qt::Key_Z);
    QVERIFY(window->isGaugeModified());
    QTRY_COMPARE_WITH_TIMEOUT(recoveryCopies(recoveryFolder).size(), 1, 5000);
    // Looked up again, because the copy was removed in between and the new one need not have the
    // same name.
    const QString again = recoveryFolder + '/' + recoveryCopies(recoveryFolder).first();
    QTRY_COMPARE_WITH_TIMEOUT(readAll(again), gaugeFile::write(shownGauge()), 5000);
    QCOMPARE(shownGauge().first().data.startAngle, 12.0);
}

void tst_WindowClose::recoveryFailureToldOnce_data()
{
    QTest::addColumn<int>("fileSizeLimit");  // 0: a file stands where the folder should be
    QTest::addColumn<QString>("reason");
    QTest::newRow("a file in the folder's place") << 0 << "is in the way: it is not a folder.";
    // 512 bytes leave room for the lock file but not for the copy, so the write of the copy fails.
    // With 8 bytes in the next row the lock file fails already, and the reason given is a
    // different one.
    QTest::newRow("a full disk") << 512 << "File too large";
    QTest::newRow("a disk too full for the lock") << 8 << "lock file could not be written";
}

// The person learns once that the copy is not kept, where and why; later changes try
// again without a word, and the first that can keep it does.
void tst_WindowClose::recoveryFailureToldOnce()
{
    QFETCH(int, fileSizeLimit);
    QFETCH(QString, reason);
    const bool diskFull = fileSizeLimit > 0;
    FileSizeLimit limit;
    if (diskFull) {
        limit.impose(rlim_t(fileSizeLimit));
        QVERIFY(limit.isActive());
    } else {
        QVERIFY(QDir().mkpath(QFileInfo(recoveryFolder).path()));
        // An ordinary file under the folder's name keeps the folder from being made. Its parent is
        // created first, since the file could not be placed there otherwise.
        QFile blocker(recoveryFolder);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
    }
    // The counter is shared by all rows, so each has to start it from zero.
    recoveryWarnings = 0;
    previousHandler = qInstallMessageHandler(countRecoveryWarnings);
    // The checks below return from the function when they fail; the guard puts the old handler
    // back on that path too.
    const auto restore = qScopeGuard([] { qInstallMessageHandler(previousHandler); });

    MessageSeen seen;
    answerNextMessageBox(&seen, QStringLiteral("OK"), 20000);
    edit(12);
    QTRY_VERIFY_WITH_TIMEOUT(seen.shown, 20000);
    QCOMPARE(seen.title, QStringLiteral("Unsaved Changes Not Kept Safe"));
    QCOMPARE(seen.icon, QMessageBox::Warning);
    // The message has to name the folder in the platform's own spelling, with its separators, as
    // well as the reason.
    QVERIFY2(seen.text.contains(QDir::toNativeSeparators(recoveryFolder)), qPrintable(seen.text));
    QVERIFY2(seen.text.contains(reason), qPrintable(seen.text));
    QCOMPARE(seen.buttons, QStringList{"OK"});

    {
        // Installed after the first message has been answered, so any dialog it records is one too
        // many.
        ModalGuard guard;
        edit(13);
        // One warning from the first edit and one from this. Waiting for the second makes sure
        // that the attempt really failed before the obstacle is taken away.
        QTRY_COMPARE_WITH_TIMEOUT(recoveryWarnings.load(), 2, 20000);
        limit.lift();
        // In the first row the blocking file must really be gone. In the disk rows there is no
        // such file to remove, so a failed removal is accepted there.
        QVERIFY(QFile::remove(recoveryFolder) || diskFull);
        edit(14);
        QTRY_COMPARE_WITH_TIMEOUT(recoveryCopies(recoveryFolder).size(), 1, 20000);
        // The copy holds the latest value, 14, so the changes made while nothing could be kept are
        // not lost.
        QTRY_COMPARE(readAll(recoveryFolder + '/' + recoveryCopies(recoveryFolder).first()),
                     gaugeFile::write(shownGauge()));
        // The answer to the second failure was sent before the copy was kept.
        QCoreApplication::processEvents();
        QCOMPARE(guard.seen, QStringList());
    }
    // The third attempt succeeded and added no warning.
    QCOMPARE(recoveryWarnings.load(), 2);

    CloseQuestionSeen question;
    // Having a recovery copy does not count as being saved, so the close still asks.
    answerCloseQuestion(&question, QMessageBox::Discard);
    QVERIFY(closeWindow(window.get(), CloseBy::Close));
    QVERIFY(question.message.shown);
}

void tst_WindowClose::recoveryCopyRemovedOnNormalClose_data()
{
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::newRow("Save") << QMessageBox::Save;
    QTest::newRow("Discard") << QMessageBox::Discard;
}

void tst_WindowClose::recoveryCopyRemovedOnNormalClose()
{
    QFETCH(QMessageBox::StandardButton, answer);
    edit(12);
    QTRY_COMPARE_WITH_TIMEOUT(recoveryCopies(recoveryFolder).size(), 1, 5000);

    CloseQuestionSeen seen;
    answerCloseQuestion(&seen, answer, [&] {
        if (answer == QMessageBox::Save)
            answerNextFileDialog(temp->filePath("saved.gauge"));
    });
    // Goes through the native window's close request, the route a title bar takes, not through a
    // direct call.
    QVERIFY(closeWindow(window.get(), CloseBy::WindowManager));
    QTRY_COMPARE(recoveryFolderEntries(recoveryFolder), QStringList());
    // Gone with the window, it is not written again.
    window.reset();
    // Checked without waiting: a write still pending when the window was destroyed must not bring
    // the copy back.
    QCOMPARE(recoveryFolderEntries(recoveryFolder), QStringList());
}

// A constructed window never asks about a copy left behind; only the program's start
// does, through offerRecovery.
void tst_WindowClose::recoveryOfferedOnlyFromMain()
{
    edit(12);
    QTRY_COMPARE_WITH_TIMEOUT(recoveryCopies(recoveryFolder).size(), 1, 5000);
    const QString copy = recoveryFolder + '/' + recoveryCopies(recoveryFolder).first();
    // Kept to show later that destroying the window leaves the copy exactly as it was.
    const QByteArray bytes = readAll(copy);

    // A copy held by a live window is not offered.
    {
        const ModalGuard guard;
        Window other;
        // The first window still exists here and holds the only copy, so the second must find
        // nothing to offer, even within one process.
        other.offerRecovery();
        QCOMPARE(guard.seen, QStringList());
    }
    // Destroyed without closing, its copy is left behind for the next start ...
    window.reset();
    QCOMPARE(readAll(copy), bytes);
    const ModalGuard guard;
    window = openWindow();
    QVERIFY(window);
    QCOMPARE(guard.seen, QStringList());
    // Opening the new window must not remove the old copy either, or the question at a real start
    // would have nothing to recover.
    QCOMPARE(recoveryCopies(recoveryFolder).size(), 1);
}

// The toolkit wants a runtime folder that only its user may enter.
QString tst_WindowClose::runtimeDir() const
{
    const QString dir = home.filePath("runtime");
    // Does nothing when the folder is there already, so this can be called for each process
    // started.
    QDir().mkpath(dir);
    QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return dir;
}

QProcessEnvironment tst_WindowClose::processEnvironment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home.path());
    // The same data folder that initTestCase sets for this process, so both sides see one recovery
    // folder. The remaining folders keep the program away from the person's settings and cache.
    env.insert("XDG_DATA_HOME", home.filePath("data"));
    env.insert("XDG_CONFIG_HOME", home.filePath("config"));
    env.insert("XDG_CACHE_HOME", home.filePath("cache"));
    env.insert("XDG_RUNTIME_DIR", runtimeDir());
    // Runs the program without a display; its windows exist in memory.
    env.insert("QT_QPA_PLATFORM", "offscreen");
    return env;
}

// Starts the program through its own start-up steps and returns what it printed
// until it said it has started.
QString tst_WindowClose::startProgram(const QStringList &arguments, QProcess *process)
{
    process->setProcessEnvironment(processEnvironment());
    // Error output goes straight to the test's own, so that warnings do not get mixed into the
    // text that is searched.
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->start(QStringLiteral(TOLLENBRIX_STARTUP_DRIVER), arguments);
    if (!process->waitForStarted(10000))
        return QString();
    QString output;
    QDeadlineTimer deadline(20000);
    // Ends when the program says it has started, after 20 seconds, or when the process has ended
    // early, whichever comes first. The waits of 100 ms keep the other two conditions from being
    // overlooked for long.
    while (!output.contains("started: yes") && !deadline.hasExpired()
           && process->state() == QProcess::Running) {
        process->waitForReadyRead(100);
        output += QString::fromUtf8(process->readAllStandardOutput());
    }
    return output;
}

// For runs that end by themselves. The output is in two parts: up to the start, and whatever came
// between the start and the end.
QString tst_WindowClose::runProgram(const QStringList &arguments)
{
    QProcess process;
    QString output = startProgram(arguments, &process);
    if (!process.waitForFinished(20000))
        process.kill();
    output += QString::fromUtf8(process.readAllStandardOutput());
    return output;
}

void tst_WindowClose::crashedRunRecoveredOnNextStart()
{
    // The window from init is not needed, and without it any copy that appears belongs to the
    // started program.
    window.reset();
    QProcess crashing;
    QVERIFY(startProgram({"--edit", "33"}, &crashing).contains("started: yes"));
    QTRY_COMPARE_WITH_TIMEOUT(recoveryCopies(recoveryFolder).size(), 1, 10000);
    const QString copy = recoveryFolder + '/' + recoveryCopies(recoveryFolder).first();
    QList<gaugeLayer> kept;
    // Waits until the copy can be read as a gauge. The edited angle then confirms that it holds
    // the change and not the start-up state.
    QTRY_VERIFY_WITH_TIMEOUT(gaugeFile::read(readAll(copy), &kept), 5000);
    QCOMPARE(kept.first().data.startAngle, 33.0);
    const QByteArray bytes = readAll(copy);

    // Another instance running beside it leaves its copy alone.
    const QString beside = runProgram({"--answer", "Recover", "--report", temp->filePath("beside.gauge")});
    // This run was told to answer Recover, so had it been offered the copy, both a question and a
    // modified gauge would show in its output.
    QVERIFY2(!beside.contains("question:"), qPrintable(beside));
    QVERIFY2(beside.contains("modified: no"), qPrintable(beside));

    // The process is ended from outside and gets no chance to tidy up, which is what separates a
    // crash from a normal close.
    crashing.kill();
    QVERIFY(crashing.waitForFinished(10000));
    QCOMPARE(crashing.exitStatus(), QProcess::CrashExit);
    QCOMPARE(readAll(copy), bytes);

    const QString report = temp->filePath("recovered.gauge");
    const QString output = runProgram({"--answer", "Recover", "--report", report});
    QVERIFY2(output.contains("question: Tollenbrix did not close normally. Recover the gauge you "
                             "were working on?"), qPrintable(output));
    QVERIFY2(output.contains("buttons: Recover|Discard"), qPrintable(output));
    QVERIFY2(output.contains("default: Recover"), qPrintable(output));
    QVERIFY2(output.contains("parent: Window"), qPrintable(output));
    // A recovered gauge counts as unsaved, so closing it will ask again.
    QVERIFY2(output.contains("modified: yes"), qPrintable(output));
    // The report holds the recovered gauge byte for byte.
    QCOMPARE(readAll(report), bytes);
    // The old copy is gone; the run that recovered it ended without closing, so it
    // left a copy of its own, the same gauge.
    QVERIFY(!QFile::exists(copy));
    const QStringList copies = recoveryCopies(recoveryFolder);
    QCOMPARE(copies.size(), 1);
    QCOMPARE(readAll(recoveryFolder + '/' + copies.first()), bytes);
}

void tst_WindowClose::recoveryDiscardedOnNextStart()
{
    window.reset();
    QProcess crashing;
    QVERIFY(startProgram({"--edit", "55"}, &crashing).contains("started: yes"));
    QTRY_COMPARE_WITH_TIMEOUT(recoveryCopies(recoveryFolder).size(), 1, 10000);
    crashing.kill();
    // The next start must wait until the process has ended: while it lives, its copy is in use and
    // would not be offered.
    QVERIFY(crashing.waitForFinished(10000));

    const QString report = temp->filePath("fresh.gauge");
    const QString output = runProgram({"--answer", "Discard", "--report", report});
    QVERIFY2(output.contains("question: Tollenbrix did not close normally."), qPrintable(output));
    // After Discard the program goes on with an unmodified gauge.
    QVERIFY2(output.contains("modified: no"), qPrintable(output));
    // Discard removes the copy and every other file the crashed run left in the folder.
    QCOMPARE(recoveryFolderEntries(recoveryFolder), QStringList());

    // Nothing is left to offer at the next start.
    const QString again = runProgram({"--answer", "Recover", "--report", report});
    // The run would answer Recover if asked, so the absence of the question shows that the
    // discarded copy does not come back.
    QVERIFY2(!again.contains("question:"), qPrintable(again));
    QVERIFY2(again.contains("modified: no"), qPrintable(again));
}

QTEST_MAIN(tst_WindowClose)
#include "tst_window_close.moc"
