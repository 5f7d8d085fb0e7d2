// The window as a document's window: Save writes back to the current file, Save As
// asks, the title names the file and marks unsaved changes, presets never become
// the current file, the menu bar runs the buttons' commands with the standard keys,
// Open Recent, and gauge files dropped on the window.
#include "gaugedocument.h"
#include "windowtesthelpers.h"

#include <QAction>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QDropEvent>
#include <QLayout>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

#include <memory>

using namespace testHelpers;

namespace {

// The whole title while there is no current file, and the tail of every title that names one. The
// tests compare it exactly, so it has to change together with the version the window shows.
const QString programTitle = QStringLiteral("Tollenbrix 2.2.0");

// The placeholder stays in what windowTitle() returns whether or not the window is modified, so
// one expected text serves both states: "a.gauge" gives "a.gauge[*] — Tollenbrix 2.2.0". The
// marker itself is checked through isWindowModified().
QString titleFor(const QString &name)
{
    return name + QStringLiteral("[*] \u2014 ") + programTitle;
}

// A file that can't be opened gives the same empty array as an empty file, so a test that must
// tell them apart checks for existence itself.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The result of the read is not reported. Callers take value(0), which gives a default layer for
// an empty list where at(0) would assert, so an unreadable file shows up as a wrong value in a
// comparison.
QList<gaugeLayer> readGauge(const QString &path)
{
    QList<gaugeLayer> layers;
    gaugeFile::read(readAll(path), &layers);
    return layers;
}

// Returns void because QVERIFY leaves the function with a plain return. A failure is recorded but
// ends only this helper, and the calling test runs on. The file is closed on return, so the caller
// can load it at once.
void writeGauge(const QString &path, const QList<gaugeLayer> &layers)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.write(gaugeFile::write(layers)) > 0);
}

// The start angle serves as a fingerprint: each test gives its file a value of its own, such as 77
// or 66, and looks for it in the preview to see which gauge is loaded.
gaugeLayer layerStartingAt(const QString &name, double startAngle)
{
    gaugeLayer layer{name, gaugeData()};
    layer.data.startAngle = startAngle;
    return layer;
}

// What a save dialog offered before it was answered.
struct SaveDialogSeen
{
    // Stays false when no dialog came, so a test can also check that none was shown.
    bool shown = false;
    QString title;
    QString directory;
    // The text of the dialog's name box as it stood before the answer was typed in; empty also
    // when the box isn't found.
    QString name;
};

// Sets up the answer before the command runs, because the command doesn't return until its dialog
// is closed. The callback writes through seen, which must live until then. An empty path cancels
// the dialog.
void answerNextSaveDialog(const QString &path, SaveDialogSeen *seen)
{
    onNextModal([path, seen](QWidget *modal) {
        // Used without a null check: the last argument below limits this callback to modal widgets
        // that are file dialogs.
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        seen->shown = true;
        seen->title = dialog->windowTitle();
        seen->directory = dialog->directory().absolutePath();
        // This is the object name inside the toolkit's own file dialog. A native dialog has no
        // such child, hence the check for null.
        const auto *nameBox = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        seen->name = nameBox ? nameBox->text() : QString();
        // A path that can't be chosen also cancels the dialog. Left open, it would keep the
        // command that opened it from returning; cancelled, it lets the test go on to fail at its
        // own checks.
        if (path.isEmpty() || !chooseFile(dialog, path)) {
            dialog->reject();
            return;
        }
        acceptFileDialog(dialog);
    }, 10000, [](QWidget *modal) { return qobject_cast<QFileDialog *>(modal) != nullptr; });
}

// The widget that a drag over widget reaches: the nearest that takes drops, as the
// toolkit finds it under the pointer.
QWidget *dropTarget(QWidget *widget)
{
    // Ends with null when neither the widget nor any of its parents takes drops, which dragAndDrop
    // reports as a refusal.
    while (widget && !widget->acceptDrops())
        widget = widget->parentWidget();
    return widget;
}

// Drags data over target and drops it there, as a file manager's drag does; true
// when the drag was taken.
bool dragAndDrop(QWidget *target, const QMimeData *data,
                 Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction)
{
    QWidget *receiver = dropTarget(target);
    if (!receiver)
        return false;
    // Drop events carry positions in the receiver's coordinates. mapTo needs the receiver to be
    // the target or one of its ancestors, which the walk in dropTarget ensures.
    const QPoint at = target->mapTo(receiver, target->rect().center());
    QDragEnterEvent enter(at, actions, data, Qt::LeftButton, Qt::NoModifier);
    // All three events propose a move. A handler that merely accepted the proposal would leave it
    // a move and fail the last check, so a copy at the end is the window's own choice.
    enter.setDropAction(Qt::MoveAction);
    QCoreApplication::sendEvent(receiver, &enter);
    // A refused enter or move ends the drag here, so the receiver gets no drop event that a real
    // drag would not have sent.
    if (!enter.isAccepted())
        return false;
    QDragMoveEvent move(at, actions, data, Qt::LeftButton, Qt::NoModifier);
    move.setDropAction(Qt::MoveAction);
    QCoreApplication::sendEvent(receiver, &move);
    if (!move.isAccepted())
        return false;
    QDropEvent drop(at, actions, data, Qt::LeftButton, Qt::NoModifier);
    drop.setDropAction(Qt::MoveAction);
    QCoreApplication::sendEvent(receiver, &drop);
    // Taken as a copy, never as a move, which would make the source delete the file.
    return drop.isAccepted() && drop.dropAction() == Qt::CopyAction;
}

} // namespace

// The test framework runs each private slot as a test, with init before and cleanup after it, and
// again for each row of a slot whose name ends in _data. Helpers therefore stay out of the slots
// section, or they would be run as tests. Each run gets its own window and temporary folder.
class TestWindowDocument : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void saveWritesBackWithoutADialog();
    void saveAsks_data();
    void saveAsks();
    void failedSaveBackKeepsTheChanges();
    void titleAndMarkerThroughEditUndoSaveAndLoad();
    void loadAddingLayersKeepsTheCurrentFile();
    void olderTextFormNeverBecomesCurrent();
    void presetNeverBecomesCurrent_data();
    void presetNeverBecomesCurrent();

    void menuBarSitsAboveTheForm();
    void menus();
    void menuItemsRunTheButtonsCommands_data();
    void menuItemsRunTheButtonsCommands();
    void keysTriggerTheirItems_data();
    void keysTriggerTheirItems();
    void aboutBox();

    void recentFilesMenu();
    void vanishedRecentFileLeavesTheList();

    void droppedGaugeLoads_data();
    void droppedGaugeLoads();
    void otherDropsRefused_data();
    void otherDropsRefused();
    void dropOverModifiedLayerAsks();

private:
    // Looked up on each call and not kept, since presetNeverBecomesCurrent replaces the window and
    // a stored pointer would dangle.
    GaugeDocument *document() { return window->findChild<GaugeDocument *>(); }
    // Found by object name at run time, so renaming an action in the window fails here and not at
    // compile time.
    QAction *action(const char *name) { return namedChild<QAction>(window.get(), QLatin1String(name)); }
    QListWidget *layerList() { return namedChild<QListWidget>(window.get(), QStringLiteral("layerList")); }
    // The usual way for these tests to make an edit: setting its value changes the gauge and adds
    // a step to the undo history.
    QDoubleSpinBox *startAngleBox()
    {
        return namedChild<QDoubleSpinBox>(window.get(), QStringLiteral("gaugeStartAngleSpinBox"));
    }
    void saveAs(const QString &path);
    void pressKey(const QKeySequence &key);
    QStringList recentEntries();

    // Declared before the window, so that even without cleanup the window is destroyed before the
    // folder holding its files.
    std::unique_ptr<QTemporaryDir> temp;
    std::unique_ptr<Window> window;
    // Lies beside the test program and not in the temporary folder, so it is shared by all tests
    // and has to be emptied around each one.
    QString presetsDir;
};

void TestWindowDocument::init()
{
    temp = std::make_unique<QTemporaryDir>();
    QVERIFY(temp->isValid());
    presetsDir = QCoreApplication::applicationDirPath() + "/Presets";
    // A run that was broken off may have left presets behind, and the window would list them.
    QDir(presetsDir).removeRecursively();
    QVERIFY(QDir().mkpath(presetsDir));
    QCoreApplication::setApplicationName(QStringLiteral("Tollenbrix"));
    window = openWindow();
    QVERIFY(window);
    // Several tests compare the whole recent list, so it must start empty whatever an earlier test
    // has put into it.
    document()->clearRecentFiles();
    window->activateWindow();
    // The commands' keys have the window as their context and do nothing until it is active.
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
}

void TestWindowDocument::cleanup()
{
    // Goes first, so that an answer no dialog has used up can't reach a dialog of the next test.
    cancelModalDrivers();
    window.reset();
    QDir(presetsDir).removeRecursively();
    temp.reset();
}

// Goes through the menu's command and its dialog, as a person would, so the path becomes the
// current file, enters the recent list and clears the modified mark. The local seen is safe to
// hand over because trigger() returns only after the dialog has closed. A failed check here leaves
// only this helper.
void TestWindowDocument::saveAs(const QString &path)
{
    SaveDialogSeen seen;
    answerNextSaveDialog(path, &seen);
    action("saveAsAction")->trigger();
    QVERIFY(seen.shown);
}

// A key pressed with the focus in the start angle's box, where a person types. The
// window's keys work while it is the active window; a desktop gives the activation
// back when a dialog closes, the offscreen platform leaves that to the test.
void TestWindowDocument::pressKey(const QKeySequence &key)
{
    // Asked for only when the activation was lost, as after a dialog; the wait below covers both
    // cases.
    if (!window->isActiveWindow())
        window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    startAngleBox()->setFocus();
    QTest::keySequence(startAngleBox(), key);
}

// Gives the entries as the menu holds them, with number, mnemonic and doubled ampersands. Only
// items carrying a string as data count as files; an item without data converts to an empty string
// and is left out.
QStringList TestWindowDocument::recentEntries()
{
    QStringList texts;
    for (QAction *entry : namedChild<QMenu>(window.get(), QStringLiteral("recentMenu"))->actions())
        if (!entry->data().toString().isEmpty())
            texts << entry->text();
    return texts;
}

// Saves twice, first with the button and then with the key, with a different value each time (33,
// then 34), so the second check can't pass on what the first save wrote.
void TestWindowDocument::saveWritesBackWithoutADialog()
{
    const QString path = temp->filePath("mine.gauge");
    saveAs(path);
    QCOMPARE(document()->currentFile(), path);
    startAngleBox()->setValue(33);
    QVERIFY(window->isWindowModified());
    {
        // Collects the titles of dialogs opened while it lives. The braces limit it to the one
        // command, and the empty list proves that Save asked nothing.
        const ModalGuard guard;
        QTest::mouseClick(namedChild<QPushButton>(window.get(), QStringLiteral("saveButton")),
                          Qt::LeftButton);
        QCOMPARE(guard.seen, QStringList());
    }
    QCOMPARE(readGauge(path).value(0).data.startAngle, 33.0);
    QVERIFY(!window->isWindowModified());
    // The gauge's own modified state and the window's marker are separate flags, and a save has to
    // clear both.
    QVERIFY(!window->isGaugeModified());

    startAngleBox()->setValue(34);
    {
        const ModalGuard guard;
        pressKey(QKeySequence(Qt::CTRL | Qt::Key_S));
        QCOMPARE(guard.seen, QStringList());
    }
    QCOMPARE(readGauge(path).value(0).data.startAngle, 34.0);
    QVERIFY(!window->isWindowModified());
    QCOMPARE(window->windowTitle(), titleFor("mine.gauge"));
    // Nothing is left beside the file.
    QCOMPARE(QDir(temp->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"mine.gauge"});
}

// There is no row for Save with a file, the one case that must not ask;
// saveWritesBackWithoutADialog covers it.
void TestWindowDocument::saveAsks_data()
{
    QTest::addColumn<bool>("withFile");
    QTest::addColumn<QKeySequence>("key");
    QTest::newRow("Save without a file") << false << QKeySequence(Qt::CTRL | Qt::Key_S);
    QTest::newRow("Save As without a file") << false << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S);
    QTest::newRow("Save As with a file") << true << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S);
}

// With a file, Save As starts in its folder with its name ready to change.
void TestWindowDocument::saveAsks()
{
    QFETCH(bool, withFile);
    QFETCH(QKeySequence, key);
    // The first file lies in a subfolder and the second one above it, so a dialog that starts in
    // the first file's folder can be told from one that starts in the temporary folder itself.
    const QString folder = temp->filePath("gauges");
    QVERIFY(QDir().mkpath(folder));
    const QString first = folder + "/first.gauge";
    if (withFile)
        saveAs(first);

    const QString second = temp->filePath("second.gauge");
    SaveDialogSeen seen;
    answerNextSaveDialog(second, &seen);
    pressKey(key);
    QVERIFY(seen.shown);
    QCOMPARE(seen.title, QStringLiteral("Save Gauge"));
    if (withFile) {
        QCOMPARE(seen.directory, folder);
        // Reduced to the file name because the box may hold a full path; the folder has been
        // checked on its own.
        QCOMPARE(QFileInfo(seen.name).fileName(), QStringLiteral("first.gauge"));
    } else {
        QCOMPARE(seen.name, QString());
    }
    QCOMPARE(document()->currentFile(), second);
    QCOMPARE(window->windowTitle(), titleFor("second.gauge"));
    QVERIFY(!window->isWindowModified());
    QCOMPARE(readGauge(second).size(), 1);
    // The newest file stands first, so after first.gauge and then second.gauge the list reads
    // second, first.
    QCOMPARE(document()->recentFiles(),
             withFile ? QStringList({second, first}) : QStringList{second});

    // Cancelled, nothing changes.
    answerNextSaveDialog(QString(), &seen);
    action("saveAsAction")->trigger();
    QCOMPARE(document()->currentFile(), second);
}

// A save that can't be written must lose nothing: the gauge stays modified, the marker stays, and
// the path remains the current file, so the person can try again or choose Save As.
void TestWindowDocument::failedSaveBackKeepsTheChanges()
{
    const QString folder = temp->filePath("gone");
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + "/mine.gauge";
    saveAs(path);
    // With its folder gone the file can't be opened for writing, which makes the save back fail
    // without relying on file permissions.
    QVERIFY(QDir(folder).removeRecursively());
    startAngleBox()->setValue(12);

    MessageSeen seen;
    answerNextMessageBox(&seen, QStringLiteral("OK"));
    pressKey(QKeySequence(Qt::CTRL | Qt::Key_S));
    QVERIFY(seen.shown);
    QCOMPARE(seen.title, QStringLiteral("Unable to open file"));
    QVERIFY(window->isGaugeModified());
    QVERIFY(window->isWindowModified());
    QCOMPARE(document()->currentFile(), path);
    // The failed save must not bring the folder or the file back.
    QVERIFY(!QFileInfo::exists(path));
}

void TestWindowDocument::titleAndMarkerThroughEditUndoSaveAndLoad()
{
    QCOMPARE(window->windowTitle(), programTitle);
    const QString a = temp->filePath("a.gauge");
    saveAs(a);
    QCOMPARE(window->windowTitle(), titleFor("a.gauge"));
    QVERIFY(!window->isWindowModified());

    // Follows the point that counts as saved. The file holds 0; the edit to 10 marks the window,
    // undo returns to 0 and clears it, redo marks it again. Saving at 10 moves the saved point
    // there, so the next undo, back to 0, now marks the window as changed.
    startAngleBox()->setValue(10);
    QVERIFY(window->isWindowModified());
    // The focus is in a spin box, whose line edit has an undo of its own; the key must reach the
    // window's history all the same.
    pressKey(QKeySequence(Qt::CTRL | Qt::Key_Z));
    QVERIFY(!window->isWindowModified());
    pressKey(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    QVERIFY(window->isWindowModified());
    pressKey(QKeySequence(Qt::CTRL | Qt::Key_S));
    QVERIFY(!window->isWindowModified());
    pressKey(QKeySequence(Qt::CTRL | Qt::Key_Z));
    QVERIFY(window->isWindowModified());
    QCOMPARE(window->windowTitle(), titleFor("a.gauge"));

    // A load over the only layer makes the whole gauge that file's.
    const QString b = temp->filePath("b.gauge");
    writeGauge(b, {layerStartingAt("B", 77)});
    // Makes sure the current layer is modified, so that loading over it brings up the question.
    startAngleBox()->setValue(5);
    MessageSeen question;
    // Both answers are set up in advance because the question and the file dialog open inside
    // trigger() and block it.
    answerNextMessageBox(&question, QStringLiteral("Overwrite Current Layer"));
    answerNextFileDialog(b);
    action("openAction")->trigger();
    QVERIFY(question.shown);
    QCOMPARE(preview(*window)->layers.value(0).startAngle, 77.0);
    QCOMPARE(document()->currentFile(), b);
    QCOMPARE(window->windowTitle(), titleFor("b.gauge"));
    QVERIFY(!window->isWindowModified());
    QCOMPARE(document()->recentFiles(), QStringList({b, a}));
}

// Once b's layer is added, the gauge matches neither file. It stays a's document with unsaved
// changes, and b doesn't enter the recent list.
void TestWindowDocument::loadAddingLayersKeepsTheCurrentFile()
{
    const QString a = temp->filePath("a.gauge");
    startAngleBox()->setValue(20);
    saveAs(a);
    const QString b = temp->filePath("b.gauge");
    writeGauge(b, {layerStartingAt("B", 77)});
    MessageSeen question;
    answerNextMessageBox(&question, QStringLiteral("Add As New Layers"));
    answerNextFileDialog(b);
    action("openAction")->trigger();
    // The file b holds one layer, so two layers mean that the first was kept and the new one put
    // beside it.
    QCOMPARE(layerList()->count(), 2);
    QCOMPARE(document()->currentFile(), a);
    QVERIFY(window->isWindowModified());
    QCOMPARE(document()->recentFiles(), QStringList{a});
}

// Save writes the gauge file's own form, so a file in the older text form is not
// written over without the person choosing it.
void TestWindowDocument::olderTextFormNeverBecomesCurrent()
{
    const QString old = temp->filePath("Old Dial.gauge");
    QFile file(old);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The older form is one line of comma separated fields. The first is the start angle, 15,
    // which is checked after the load.
    QStringList parts = {"15", "120", "0.5", "0", "0", "4", "1", "1", "0.8", "0.9", "0.95", "1", "1",
                         "1", "0", "0", "0", "#ffffff", "#ffffff", "#ffffff", "0", "0", "0", "0",
                         "0", "120", "0", "0", "0", "1", "1", "1", "1", "0", "0", "0", "0",
                         "#00ff00", "#ffff00", "#ff0000", "#ffffff", "1", "0", "1", "0", "0.74",
                         "0", "0"};
    // The font's own text contains commas, so this single part adds several fields to the line.
    parts << gaugeData().tickFont.toString() << "#ffffff";
    file.write(parts.join(',').toUtf8());
    // Closed here so that the text is on disk before it is read back and loaded.
    file.close();
    // Kept to prove at the end that neither the load nor Save touched the file.
    const QByteArray bytes = readAll(old);

    answerNextFileDialog(old);
    action("openAction")->trigger();
    QCOMPARE(preview(*window)->layers.value(0).startAngle, 15.0);
    // The layer is named after the file without its extension.
    QCOMPARE(layerList()->item(0)->text(), QStringLiteral("Old Dial"));
    QCOMPARE(document()->currentFile(), QString());
    QCOMPARE(window->windowTitle(), programTitle);
    QVERIFY(!window->isGaugeModified());

    SaveDialogSeen seen;
    answerNextSaveDialog(QString(), &seen);
    // With no current file, Save has to ask. The dialog is cancelled, so nothing is written
    // anywhere.
    pressKey(QKeySequence(Qt::CTRL | Qt::Key_S));
    QVERIFY(seen.shown);
    QCOMPARE(readAll(old), bytes);
}

void TestWindowDocument::presetNeverBecomesCurrent_data()
{
    QTest::addColumn<bool>("withFile");
    QTest::newRow("without a file") << false;
    QTest::newRow("over a file") << true;
}

// A preset chosen from the list is a starting point: Save never writes into it.
// Over a current file it leaves the gauge changed from that file.
void TestWindowDocument::presetNeverBecomesCurrent()
{
    QFETCH(bool, withFile);
    // Must be on disk before the window is opened again below; the window from init started with
    // an empty folder.
    writeGauge(presetsDir + "/Dial.gauge", {layerStartingAt("Dial", 66)});
    const QByteArray preset = readAll(presetsDir + "/Dial.gauge");
    // The list is read at the start.
    window = openWindow();
    QVERIFY(window);
    const QString mine = temp->filePath("mine.gauge");
    if (withFile)
        saveAs(mine);
    auto *presets = namedChild<QComboBox>(window.get(), QStringLiteral("presetComboBox"));
    // Polled, so the list may also be filled a moment after the window has opened.
    QTRY_COMPARE(presets->count(), 1);

    // Emitted by hand because the combo box sends activated only for a person's choice, not for
    // setCurrentIndex().
    emit presets->activated(0);
    QCOMPARE(preview(*window)->layers.value(0).startAngle, 66.0);
    QCOMPARE(document()->currentFile(), withFile ? mine : QString());
    QCOMPARE(window->windowTitle(), withFile ? titleFor("mine.gauge") : programTitle);
    // Without a file the preset is a clean start and nothing is unsaved. Over mine.gauge the gauge
    // now differs from what that file holds, so it counts as modified.
    QCOMPARE(window->isGaugeModified(), withFile);
    QCOMPARE(window->isWindowModified(), withFile);

    SaveDialogSeen seen;
    answerNextSaveDialog(QString(), &seen);
    pressKey(QKeySequence(Qt::CTRL | Qt::Key_S));
    // With a file, Save writes the preset's 66 into mine.gauge and no dialog comes. The prepared
    // answer is then still waiting, so it is cancelled below.
    QCOMPARE(seen.shown, !withFile);
    cancelModalDrivers();
    QCOMPARE(readAll(presetsDir + "/Dial.gauge"), preset);
    if (withFile)
        QCOMPARE(readGauge(mine).value(0).data.startAngle, 66.0);
}

// The bar lies above the form, which keeps its size and layout: the window is
// taller by the bar, and every control sits where it would without the bar, one
// bar's height lower.
void TestWindowDocument::menuBarSitsAboveTheForm()
{
    auto *bar = window->findChild<QMenuBar *>();
    QVERIFY(bar);
    QCOMPARE(window->layout()->menuBar(), bar);
    const int barHeight = bar->height();
    const QSize sizeWithBar = window->size();
    QCOMPARE(sizeWithBar.width(), 1280);
    QCOMPARE(bar->geometry().top(), 0);

    // Takes only named, visible child widgets, leaving out the bar with its children and anything
    // that is a window of its own, such as a menu. These are the controls whose place can be
    // compared.
    QList<QWidget *> controls;
    for (QWidget *widget : window->findChildren<QWidget *>())
        if (!widget->objectName().isEmpty() && !widget->isWindow() && widget->isVisible()
            && !bar->isAncestorOf(widget) && widget != bar)
            controls << widget;
    // Guards against a search that finds little or nothing, which would let the comparison loop
    // below pass without checking anything.
    QVERIFY(controls.size() > 100);
    QList<QRect> withBar;
    for (QWidget *widget : controls)
        withBar << QRect(widget->mapTo(window.get(), QPoint(0, 0)), widget->size());
    QVERIFY(withBar.at(controls.indexOf(namedChild<QWidget>(window.get(), "RenderBox"))).top()
            >= barHeight);

    // This only takes the bar out of the layout; it remains a child of the window and has to be
    // hidden as well.
    window->layout()->setMenuBar(nullptr);
    bar->hide();
    // Lays the form out at once and not at the next event, so that the resize and the positions
    // read below don't work from the old layout.
    window->layout()->activate();
    window->resize(sizeWithBar - QSize(0, barHeight));
    window->layout()->activate();
    // The form's own size: 1280 by 760, or the least its controls need where the
    // platform's fonts need more.
    QCOMPARE(window->size(), sizeWithBar - QSize(0, barHeight));
    QVERIFY(window->height() >= 760);
    for (qsizetype i = 0; i < controls.size(); ++i) {
        // With a bar 22 pixels high, a control at y 30 without it must have been at y 52 with it,
        // at the same x and size.
        const QRect without(controls.at(i)->mapTo(window.get(), QPoint(0, 0)), controls.at(i)->size());
        QVERIFY2(withBar.at(i) == without.translated(0, barHeight), qPrintable(controls.at(i)->objectName()));
    }
}

void TestWindowDocument::menus()
{
    auto *bar = window->findChild<QMenuBar *>();
    QStringList titles;
    for (QAction *menu : bar->actions())
        titles << menu->text();
    QCOMPARE(titles, QStringList({"&File", "&Edit", "&Help"}));

    // Lists a menu's items in order with "-" for a separator, so the comparisons below cover the
    // order, the grouping and the mnemonics together.
    auto texts = [](const QMenu *menu) {
        QStringList list;
        for (QAction *item : menu->actions())
            list << (item->isSeparator() ? QStringLiteral("-") : item->text());
        return list;
    };
    QCOMPARE(texts(bar->actions().at(0)->menu()),
             QStringList({"&Open...", "Open &Recent", "-", "&Save", "Save &As...", "Save &Layer...", "-",
                          "Save S&VG...", "Save &PNG...", "Save P&DF...", "Save &Keyframes CSV...", "-",
                          "Pr&int...", "-", "&Quit"}));
    QCOMPARE(texts(bar->actions().at(1)->menu()),
             QStringList({"&Undo", "&Redo", "-", "&Add Layer...", "Re&move Layer", "&Scale..."}));
    QCOMPARE(texts(bar->actions().at(2)->menu()),
             QStringList({"&Check For Updates", "&About Tollenbrix"}));

    // Undo and Redo are the history's own actions, the ones its keys trigger.
    QMenu *edit = namedChild<QMenu>(window.get(), QStringLiteral("editMenu"));
    QAction *undo = edit->actions().at(0);
    QVERIFY(undo->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_Z)));
    startAngleBox()->setValue(9);
    // A count of one shows that the key went through this very action, and only once; an undo done
    // elsewhere would change the value and leave the count at 0.
    QSignalSpy undone(undo, &QAction::triggered);
    pressKey(QKeySequence(Qt::CTRL | Qt::Key_Z));
    QCOMPARE(undone.count(), 1);
    QCOMPARE(startAngleBox()->value(), 0.0);
    edit->actions().at(1)->trigger();
    QCOMPARE(startAngleBox()->value(), 9.0);
}

// The dialog column holds the window title expected from both the item and the button. The object
// names are matched with the capitals they have in the form.
void TestWindowDocument::menuItemsRunTheButtonsCommands_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("dialog");
    QTest::newRow("Open") << "openAction" << "loadButton" << "Load Gauge";
    QTest::newRow("Save without a file") << "saveAction" << "saveButton" << "Save Gauge";
    QTest::newRow("Save Layer") << "saveLayerAction" << "SaveLayerButton" << "Save Layer As Preset";
    QTest::newRow("Save SVG") << "saveSvgAction" << "saveSVGButton" << "Save SVG";
    QTest::newRow("Save PNG") << "savePngAction" << "savePNGButton" << "Save PNG";
    QTest::newRow("Save Keyframes") << "saveKeyframesAction" << "saveKeyFrameButton"
                                    << "Save Keyframes CSV";
    QTest::newRow("Add Layer") << "addLayerAction" << "AddLayerButton" << "New Layer";
    QTest::newRow("Remove Layer") << "removeLayerAction" << "RemoveLayerButton" << "Remove Layer";
    QTest::newRow("Scale") << "scaleAction" << "scaleButton" << "Value Scale";
}

// The item opens what its button opens; both are cancelled.
void TestWindowDocument::menuItemsRunTheButtonsCommands()
{
    QFETCH(QString, item);
    QFETCH(QString, button);
    QFETCH(QString, dialog);
    // Copied out of the guard, which ends at the closing brace.
    QStringList seen;
    {
        ModalGuard guard;
        namedChild<QAction>(window.get(), item)->trigger();
        QTest::mouseClick(namedChild<QPushButton>(window.get(), button), Qt::LeftButton);
        seen = guard.seen;
    }
    // The same title twice: once from the menu item and once from the button, so a command that
    // opened nothing or opened twice would show.
    QCOMPARE(seen, QStringList({dialog, dialog}));
    QCOMPARE(layerList()->count(), 1);
    QVERIFY(!window->isGaugeModified());
}

void TestWindowDocument::keysTriggerTheirItems_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QKeySequence::StandardKey>("standard");
    QTest::addColumn<QKeySequence>("key");
    QTest::newRow("Open") << "openAction" << QKeySequence::Open << QKeySequence(Qt::CTRL | Qt::Key_O);
    QTest::newRow("Save") << "saveAction" << QKeySequence::Save << QKeySequence(Qt::CTRL | Qt::Key_S);
    QTest::newRow("Save As") << "saveAsAction" << QKeySequence::SaveAs
                             << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S);
    QTest::newRow("Quit") << "quitAction" << QKeySequence::Quit << QKeySequence(Qt::CTRL | Qt::Key_Q);
}

// The platform's keys for each, and the usual one on every desktop, trigger it.
void TestWindowDocument::keysTriggerTheirItems()
{
    QFETCH(QString, item);
    QFETCH(QKeySequence::StandardKey, standard);
    QFETCH(QKeySequence, key);
    QAction *command = namedChild<QAction>(window.get(), item);
    // A platform may define no key for a command, and then this loop checks nothing. That is why
    // the usual key is checked separately below.
    for (const QKeySequence &platformKey : QKeySequence::keyBindings(standard))
        QVERIFY(command->shortcuts().contains(platformKey));
    QVERIFY(command->shortcuts().contains(key));
    QCOMPARE(command->shortcutContext(), Qt::WindowShortcut);

    QSignalSpy triggered(command, &QAction::triggered);
    {
        // Open, Save and Save As each bring up a dialog that would otherwise block the key press.
        const ModalGuard guard;
        pressKey(key);
    }
    QCOMPARE(triggered.count(), 1);
    // Only Quit closes the window; after the others it must still be there.
    QCOMPARE(window->isVisible(), item != QLatin1String("quitAction"));
}

void TestWindowDocument::aboutBox()
{
    MessageSeen seen;
    answerNextMessageBox(&seen, QStringLiteral("OK"));
    action("aboutAction")->trigger();
    QVERIFY(seen.shown);
    QCOMPARE(seen.title, QStringLiteral("About Tollenbrix"));
    QVERIFY2(seen.text.contains("Tollenbrix 2.2.0"), qPrintable(seen.text));
    QVERIFY2(seen.text.contains("<a href=\"https://tollenbrix.invalid/tollenbrix2/\">"), qPrintable(seen.text));
    QVERIFY2(seen.text.contains("The Tollenbrix developers. All rights reserved."), qPrintable(seen.text));
}

void TestWindowDocument::recentFilesMenu()
{
    QCOMPARE(recentEntries(), QStringList());
    QAction *clear = action("clearRecentAction");
    QVERIFY(!clear->isEnabled());

    const QString a = temp->filePath("a.gauge");
    // The ampersand is the point of this name: a menu takes a single one as a mnemonic, so the
    // entry must double it, giving "&2 b && c.gauge" when it stands second.
    const QString b = temp->filePath("b & c.gauge");
    saveAs(a);
    saveAs(b);
    QCOMPARE(recentEntries(), QStringList({"&1 b && c.gauge", "&2 a.gauge"}));

    // Opening from the list puts the file first again.
    namedChild<QDoubleSpinBox>(window.get(), "gaugeStartAngleSpinBox")->setValue(0);
    // The entries come first in the menu, newest on top, so index 1 is the older file, a.
    QAction *entryA = namedChild<QMenu>(window.get(), QStringLiteral("recentMenu"))->actions().at(1);
    MessageSeen question;
    // Prepared in case the load asks about the current layer. Whether it does is not checked, and
    // an unused answer is cancelled below.
    answerNextMessageBox(&question, QStringLiteral("Overwrite Current Layer"), 2000);
    entryA->trigger();
    QTRY_COMPARE(document()->currentFile(), a);
    cancelModalDrivers();
    QCOMPARE(recentEntries(), QStringList({"&1 a.gauge", "&2 b && c.gauge"}));

    action("clearRecentAction")->trigger();
    QCOMPARE(recentEntries(), QStringList());
    QCOMPARE(document()->recentFiles(), QStringList());
    QVERIFY(!action("clearRecentAction")->isEnabled());
    // Clearing the list forgets the names only; the open document keeps its file.
    QCOMPARE(document()->currentFile(), a);
}

void TestWindowDocument::vanishedRecentFileLeavesTheList()
{
    const QString a = temp->filePath("a.gauge");
    const QString b = temp->filePath("b.gauge");
    saveAs(a);
    saveAs(b);
    // Removed while its entry is still in the menu, so that choosing the entry finds no file.
    QVERIFY(QFile::remove(a));
    const QList<gaugeLayer> before = readGauge(b);

    MessageSeen seen;
    answerNextMessageBox(&seen, QStringLiteral("OK"));
    // b was saved last and stands first, so index 1 is the missing a.
    namedChild<QMenu>(window.get(), QStringLiteral("recentMenu"))->actions().at(1)->trigger();
    QTRY_VERIFY(seen.shown);
    QCOMPARE(seen.title, QStringLiteral("Open Recent"));
    QVERIFY2(seen.text.contains(QDir::toNativeSeparators(a)), qPrintable(seen.text));
    QCOMPARE(document()->recentFiles(), QStringList{b});
    QCOMPARE(recentEntries(), QStringList{"&1 b.gauge"});
    // The failed open leaves the document as it was, and also creates no empty file at the old
    // path.
    QCOMPARE(document()->currentFile(), b);
    QVERIFY(!QFileInfo::exists(a));
}

// The places differ in which widget gets the drop: lists and spin boxes contain widgets that may
// take drops themselves, and a gauge file must load over them too.
void TestWindowDocument::droppedGaugeLoads_data()
{
    QTest::addColumn<QString>("on");
    QTest::addColumn<QString>("fileName");
    QTest::newRow("on the preview") << "RenderBox" << "dropped.gauge";
    QTest::newRow("on the layer list") << "layerList" << "dropped.gauge";
    QTest::newRow("on a spin box") << "gaugeBiasSpinBox" << "dropped.gauge";
    QTest::newRow("extension in capitals") << "RenderBox" << "DROPPED.GAUGE";
}

void TestWindowDocument::droppedGaugeLoads()
{
    QFETCH(QString, on);
    QFETCH(QString, fileName);
    const QString path = temp->filePath(fileName);
    // Two layers, because a fresh window already has one; the count can only reach 2 through the
    // load.
    writeGauge(path, {layerStartingAt("First", 21), layerStartingAt("Second", 42)});
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    QWidget *target = namedChild<QWidget>(window.get(), on);
    // In a spin box the widget under the pointer is its inner line edit, which takes dropped text
    // by default.
    if (auto *spinBox = qobject_cast<QAbstractSpinBox *>(target))
        target = spinBox->findChild<QLineEdit *>();
    // Kept to show that the dropped address didn't end up as text in the box and change its value.
    const double bias = namedChild<QDoubleSpinBox>(window.get(), "gaugeBiasSpinBox")->value();

    const ModalGuard guard(2000);
    QVERIFY(dragAndDrop(target, &data));
    // Polled because the load may run after the drop event has been answered.
    QTRY_COMPARE(layerList()->count(), 2);
    QCOMPARE(layerList()->item(1)->text(), QStringLiteral("Second"));
    QCOMPARE(preview(*window)->layers.at(1).startAngle, 42.0);
    QCOMPARE(document()->currentFile(), path);
    QVERIFY(!window->isWindowModified());
    QCOMPARE(namedChild<QDoubleSpinBox>(window.get(), "gaugeBiasSpinBox")->value(), bias);
    QCOMPARE(guard.seen, QStringList());
}

// Each row breaks one condition for a drop: the extension, a single file, a real dot before
// "gauge", an address and not plain text, a local file, and an offer that includes copying.
void TestWindowDocument::otherDropsRefused_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("text");
    // Held as an int, a type the test data supports as it is, and turned back into drop actions
    // where it is used.
    QTest::addColumn<int>("actions");
    const int all = Qt::CopyAction | Qt::MoveAction;
    QTest::newRow("a picture") << QStringList{"picture.png"} << QString() << all;
    QTest::newRow("two gauge files") << QStringList{"one.gauge", "two.gauge"} << QString() << all;
    QTest::newRow("a name only ending in gauge") << QStringList{"dialgauge"} << QString() << all;
    QTest::newRow("text") << QStringList() << QStringLiteral("/tmp/some.gauge") << all;
    QTest::newRow("a web address") << QStringList{"https://example.invalid/a.gauge"} << QString() << all;
    QTest::newRow("offered only as a move") << QStringList{"one.gauge"} << QString()
                                            << int(Qt::MoveAction);
}

void TestWindowDocument::otherDropsRefused()
{
    QFETCH(QStringList, files);
    QFETCH(QString, text);
    QFETCH(int, actions);
    QMimeData data;
    QList<QUrl> urls;
    for (const QString &file : std::as_const(files)) {
        const QString path = temp->filePath(file);
        // A web address stays an address and gets no file on disk.
        if (file.startsWith(QLatin1String("https:"))) {
            urls << QUrl(file);
            continue;
        }
        urls << QUrl::fromLocalFile(path);
        // The dot matters: "dialgauge" doesn't match and gets a picture as its content, like
        // picture.png.
        if (file.endsWith(QLatin1String(".gauge")))
            writeGauge(path, {layerStartingAt("X", 5)});
        else
            QVERIFY(QImage(8, 8, QImage::Format_ARGB32).save(path, "PNG"));
    }
    if (!urls.isEmpty())
        data.setUrls(urls);
    if (!text.isEmpty())
        data.setText(text);

    QVERIFY(!dragAndDrop(namedChild<QWidget>(window.get(), "RenderBox"), &data, Qt::DropActions(actions)));
    // Accepted drops may load a little later, so the events are given time to run; otherwise a
    // late load would slip past the checks below.
    QTest::qWait(50);
    QCOMPARE(layerList()->count(), 1);
    QCOMPARE(preview(*window)->layers.at(0), gaugeData());
    QCOMPARE(document()->currentFile(), QString());
}

// The drop itself is accepted and the question comes afterwards, so dragAndDrop is true even
// though nothing is loaded in the end. The layer keeps its 45 and not the file's 21.
void TestWindowDocument::dropOverModifiedLayerAsks()
{
    startAngleBox()->setValue(45);
    const QString path = temp->filePath("dropped.gauge");
    writeGauge(path, {layerStartingAt("Dropped", 21)});
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    MessageSeen question;
    // No button is named here; the checks below expect the outcome of a question that was not
    // agreed to.
    answerNextMessageBox(&question);
    QVERIFY(dragAndDrop(namedChild<QWidget>(window.get(), "layerList"), &data));
    QTRY_VERIFY(question.shown);
    QCOMPARE(question.text, QStringLiteral("The current layer has been modified."));
    QCOMPARE(layerList()->count(), 1);
    QCOMPARE(preview(*window)->layers.at(0).startAngle, 45.0);
    QCOMPARE(document()->currentFile(), QString());
}

// On a desktop's screen, which holds the whole form: the window opens at the form's
// size and the bar adds its height (the platform's own screen is smaller).
int main(int argc, char *argv[])
{
    // Declared before the application so that the folder and the screen description outlive it.
    QTemporaryDir folder;
    QFile config(folder.filePath("screens.json"));
    if (!folder.isValid() || !config.open(QIODevice::WriteOnly))
        return 1;
    config.write(R"({"screens": [{"name": "desktop", "x": 0, "y": 0, "width": 1920, "height": 1200,
                                  "logicalDpi": 96, "logicalBaseDpi": 96}]})");
    // Closed so that the text is on disk before the platform plugin reads it.
    config.close();
    // The platform plugin is chosen when the application object is made, so this has to come
    // before it. The screen of 1920 by 1200 leaves room for a form of 1280 by 760 and the bar
    // above it.
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.fileName().toLocal8Bit());
    QApplication app(argc, argv);
    TestWindowDocument test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_window_document.moc"
