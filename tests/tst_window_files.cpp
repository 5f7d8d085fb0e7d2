// The window's gauge file commands: saving the gauge or one layer, loading a file
// as new layers or over the current one, and the presets list.
#include "gaugepainter.h"
#include "renderarea.h"
#include "testhelpers.h"
#include "window.h"

#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QLocalServer>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include <sys/stat.h>

using namespace testHelpers;

namespace {

// An unopenable file and an empty one both give an empty array, so a missing file shows up in the
// caller's comparison rather than here.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The QFile destructor closes the file, so the bytes are on disk when this returns. A failing
// check leaves only this helper: the test is marked as failed, but its caller runs on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// The result of gaugeFile::read() is dropped, so callers check the size of the list before they
// index into it.
QList<gaugeLayer> readGauge(const QString &path)
{
    QList<gaugeLayer> layers;
    gaugeFile::read(readAll(path), &layers);
    return layers;
}

// Everything but the name and start angle keeps its default, so the angle serves as the mark by
// which a test recognises the layer after a save or load. An empty name stands for an unnamed
// layer.
gaugeLayer namedLayer(const QString &name, double startAngle)
{
    gaugeLayer layer;
    layer.name = name;
    layer.data.startAngle = startAngle;
    return layer;
}

// The older comma-separated form of a default layer with the given start angle.
QByteArray olderForm(double startAngle)
{
    const gaugeData d;
    QStringList parts = {QString::number(startAngle), "120", "0.5", "0", "0", "4", "1", "1",
                         "0.8", "0.9", "0.95", "1", "1", "1", "0", "0", "0",
                         "#ffffff", "#ffffff", "#ffffff", "0", "0", "0", "0", "0",
                         "120", "0", "0", "0", "1", "1", "1", "1", "0", "0", "0", "0",
                         "#00ff00", "#ffff00", "#ff0000", "#ffffff", "1", "0", "1", "0", "0.74",
                         "0", "0"};
    // QFont::toString() is itself a comma-separated list, so after the join the font spans several
    // fields of the line. It comes from a default gaugeData because the default font may differ
    // between systems.
    parts << d.tickFont.toString() << "#ffffff";
    return parts.join(',').toUtf8();
}

} // namespace

// Every test, and every row of a data-driven test, gets its own Window, temporary folder and empty
// presets folder from init(). A click that opens a modal dialog does not return until the dialog
// is closed, so the answer has to be armed before the click; what the dialog showed is recorded in
// a FileDialogSeen or MessageSeen and checked afterwards.
class tst_WindowFiles : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void saveGaugeWritesEveryLayer();
    void saveLayerWritesTheCurrentLayer();
    void saveAsksBeforeReplacing();
    void failedSaveKeepsTheOldFile();
    void saveIntoVanishedFolder();
    void saveWhileTheNameBoxHasFocus();

    void loadOverDefaultLayer_data();
    void loadOverDefaultLayer();
    void loadAsksWhenModified();
    void loadAddsNumberedLayers();
    void loadOverwritesCurrentLayer();
    void loadSingleUnnamedLayerAdded();
    void loadCancelledChangesNothing();
    void loadFailures_data();
    void loadFailures();
    void loadOnlyPlainFiles_data();
    void loadOnlyPlainFiles();
    void layerLimits();
    void tooCostlyGauge();

    void presetsListed();
    void presetsWithoutFolder();
    void savedPresetAppearsAndLoads();
    void choosingCurrentPresetAgainReloads();

private:
    // Finds a widget by type and object name together. findChild() returns null when either does
    // not match, and callers use the result unchecked, so a widget renamed in the window must be
    // renamed here too.
    template <typename T>
    T *control(const char *name) { return window->findChild<T *>(QLatin1String(name)); }
    RenderArea *preview() { return window->findChild<RenderArea *>(); }
    QListWidget *layerList() { return control<QListWidget>("layerList"); }
    QStringList layerNames();
    void makeCurrentLayerModified();
    void addLayer(const QString &name);
    void loadThroughDialog(const QString &path);

    std::unique_ptr<QTemporaryDir> temp;
    // Declared after temp, so it is also destroyed before the folder it may have files in.
    std::unique_ptr<Window> window;
    QString presetsDir;
};

void tst_WindowFiles::init()
{
    temp = std::make_unique<QTemporaryDir>();
    QVERIFY(temp->isValid());
    presetsDir = QCoreApplication::applicationDirPath() + "/Presets";
    // Clears what a run that ended before its cleanup() may have left, since the folder lies
    // beside the test program and outlives it.
    QDir(presetsDir).removeRecursively();
    QVERIFY(QDir().mkpath(presetsDir));
    // Comes last because a window lists the presets when it is made. Tests that need presets at
    // startup write the files first and then make another window.
    window = std::make_unique<Window>();
}

void tst_WindowFiles::cleanup()
{
    // An answer that was armed but never needed, as in loadOverDefaultLayer(), still holds the
    // address of a local variable of the finished test. It is cancelled first, before it can meet
    // a dialog of the next test.
    cancelModalDrivers();
    window.reset();
    QDir(presetsDir).removeRecursively();
    temp.reset();
}

QStringList tst_WindowFiles::layerNames()
{
    QStringList names;
    for (int i = 0; i < layerList()->count(); ++i)
        names << layerList()->item(i)->text();
    return names;
}

// Goes through the form rather than the preview's data, so the edit takes the same path as a
// user's. The check matters because only a layer that differs from the default makes Load ask its
// question.
void tst_WindowFiles::makeCurrentLayerModified()
{
    control<QDoubleSpinBox>("gaugeStartAngleSpinBox")->setValue(45);
    QVERIFY(!preview()->activeGauge.isDefault());
}

// The new layer goes to the end of the list and the current row stays where it was, so edits made
// after this call still go to the earlier layer unless the test changes the row.
void tst_WindowFiles::addLayer(const QString &name)
{
    answerNextInputDialog(name);
    control<QPushButton>("AddLayerButton")->click();
}

// Answers the file dialog only. A test that expects a message box during the load arms that answer
// before calling this, so two answers may be waiting at once, each for its own kind of dialog. By
// the time click() returns, the whole load is over, including any message.
void tst_WindowFiles::loadThroughDialog(const QString &path)
{
    FileDialogSeen seen;
    answerNextFileDialog(path, &seen);
    control<QPushButton>("loadButton")->click();
    QVERIFY(seen.shown);
    QCOMPARE(seen.title, QStringLiteral("Load Gauge"));
    QCOMPARE(seen.nameFilters, QStringList{"Gauge files (*.gauge)"});
    // Load starts in the presets folder, even though most tests then pick a file from the
    // temporary one.
    QCOMPARE(seen.directory, QDir(presetsDir).absolutePath());
}

void tst_WindowFiles::saveGaugeWritesEveryLayer()
{
    control<QDoubleSpinBox>("gaugeStartAngleSpinBox")->setValue(30);
    layerList()->item(0)->setText("Dial");
    addLayer("Needle ring");

    FileDialogSeen seen;
    const QString typed = temp->filePath("panel");  // no suffix: the dialog adds it
    answerNextFileDialog(typed, &seen);
    control<QPushButton>("saveButton")->click();

    QCOMPARE(seen.title, QStringLiteral("Save Gauge"));
    QCOMPARE(seen.nameFilters, QStringList{"Gauge file (*.gauge)"});
    QCOMPARE(seen.defaultSuffix, QStringLiteral("gauge"));
    QCOMPARE(seen.acceptMode, QFileDialog::AcceptSave);
    // Saving the whole gauge starts beside the program, whereas saving a layer starts in the
    // presets folder.
    QCOMPARE(seen.directory, QDir(QCoreApplication::applicationDirPath()).absolutePath());

    const QList<gaugeLayer> saved = readGauge(typed + ".gauge");
    QCOMPARE(saved.size(), 2);
    QCOMPARE(saved.at(0).name, QStringLiteral("Dial"));
    QCOMPARE(saved.at(0).data.startAngle, 30.0);
    QCOMPARE(saved.at(1).name, QStringLiteral("Needle ring"));
    // The 30 degrees set for the first layer must not leak into the layer added after it.
    QVERIFY(saved.at(1).data.isDefault());
    // Writing the layers that were read back must give the same bytes, so nothing in the file was
    // lost or altered in reading.
    QCOMPARE(readAll(typed + ".gauge"), gaugeFile::write(saved));
}

void tst_WindowFiles::saveLayerWritesTheCurrentLayer()
{
    addLayer("Second");
    // Adding a layer does not select it, so the row is set by hand. The edit that follows then
    // belongs to the second layer, and the single layer in the file shows that the first was left
    // out.
    layerList()->setCurrentRow(1);
    control<QSpinBox>("gaugeDivisions1SpinBox")->setValue(9);

    FileDialogSeen seen;
    const QString path = temp->filePath("second.gauge");
    answerNextFileDialog(path, &seen);
    control<QPushButton>("SaveLayerButton")->click();

    QCOMPARE(seen.title, QStringLiteral("Save Layer As Preset"));
    QCOMPARE(seen.directory, QDir(presetsDir).absolutePath());
    const QList<gaugeLayer> saved = readGauge(path);
    QCOMPARE(saved.size(), 1);
    QCOMPARE(saved.at(0).name, QStringLiteral("Second"));
    QCOMPARE(saved.at(0).data.divisionCount[0], 9);
}

void tst_WindowFiles::saveAsksBeforeReplacing()
{
    const QString path = temp->filePath("old.gauge");
    writeFile(path, "old contents");

    // The third argument names the button to press when the dialog asks about replacing the file;
    // the ampersand is part of the button's text, marking its shortcut key.
    answerNextFileDialog(path, nullptr, "&No");
    control<QPushButton>("saveButton")->click();
    QCOMPARE(readAll(path), QByteArray("old contents"));

    answerNextFileDialog(path);
    control<QPushButton>("saveButton")->click();
    // The old contents are no gauge, so one readable layer proves that the file was replaced.
    QCOMPARE(readGauge(path).size(), 1);
}

void tst_WindowFiles::failedSaveKeepsTheOldFile()
{
    const QString path = temp->filePath("kept.gauge");
    const QByteArray old = gaugeFile::write({namedLayer("Old", 10)});
    writeFile(path, old);
    control<QDoubleSpinBox>("gaugeStartAngleSpinBox")->setValue(20);

    MessageSeen error;
    answerNextFileDialog(path);
    answerNextMessageBox(&error, "OK");
    {
        // Caps file sizes at 64 bytes, which the test relies on being too few for the gauge, so
        // the save cannot complete. The block ends the limit right after the click, before the
        // checks do further file work.
        const FileSizeLimit limit(64);
        control<QPushButton>("saveButton")->click();
    }
    QVERIFY(error.shown);
    QCOMPARE(error.title, QStringLiteral("Unable to open file"));
    QVERIFY(!error.text.isEmpty());
    QCOMPARE(readAll(path), old);
    // No partly written or temporary file may stay behind next to the old one.
    QCOMPARE(QDir(temp->path()).entryList(QDir::Files), QStringList{"kept.gauge"});
}

void tst_WindowFiles::saveIntoVanishedFolder()
{
    const QString folder = temp->filePath("gone");
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + "/lost.gauge";

    MessageSeen error;
    // Written out by hand because the folder has to vanish between choosing the name and accepting
    // the dialog, a moment that answerNextFileDialog() gives no access to.
    onNextModal([folder, path, &error](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        if (!chooseFile(dialog, path)) {
            // Without this the dialog would stay open and the click on Save would never return.
            dialog->reject();
            return;
        }
        QDir(folder).removeRecursively();
        // Armed from inside the dialog and before it is accepted, because accepting it is what
        // leads to the error message.
        answerNextMessageBox(&error, "OK");
        acceptFileDialog(dialog);
    }, 10000, [](QWidget *modal) { return qobject_cast<QFileDialog *>(modal) != nullptr; });
    control<QPushButton>("saveButton")->click();

    QVERIFY(error.shown);
    QCOMPARE(error.title, QStringLiteral("Unable to open file"));
    QCOMPARE(error.buttons, QStringList{"OK"});
    QVERIFY(!QFile::exists(path));
}

// However early or late the platform activates the dialog, the file chosen is the
// one saved: here the name box has keyboard focus before the file is chosen, which
// is when the dialog's own selectFile() leaves the box as it was.
void tst_WindowFiles::saveWhileTheNameBoxHasFocus()
{
    const QString path = temp->filePath("focused.gauge");
    bool focused = false;
    onNextModal([path, &focused](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        // fileNameEdit is the name Qt gives the box in its own widget dialog; a native platform
        // dialog has no such child.
        auto *nameBox = dialog->findChild<QLineEdit *>("fileNameEdit");
        // A widget has keyboard focus only while its window is the active one, so without this
        // hasFocus() could be false even after setFocus().
        QApplication::setActiveWindow(dialog);
        nameBox->setFocus(Qt::OtherFocusReason);
        // Kept for a check after the click: a failing QVERIFY here would only leave the lambda,
        // with the dialog still open.
        focused = nameBox->hasFocus();
        if (chooseFile(dialog, path))
            acceptFileDialog(dialog);
        else
            dialog->reject();
    }, 10000, [](QWidget *modal) { return qobject_cast<QFileDialog *>(modal) != nullptr; });
    control<QPushButton>("saveButton")->click();

    QVERIFY(focused);
    QCOMPARE(readGauge(path).size(), 1);
}

void tst_WindowFiles::loadOverDefaultLayer_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QString>("expectedName");

    QTest::newRow("named layer") << gaugeFile::write({namedLayer("Boost", 15)}) << "Boost";
    // A single layer without a name is called after its file, less the suffix: "boost gauge.gauge"
    // gives "boost gauge". The older form carries no name, so the same rule applies to it.
    QTest::newRow("unnamed layer") << gaugeFile::write({namedLayer("", 15)}) << "boost gauge";
    QTest::newRow("older text form") << olderForm(15) << "boost gauge";
}

void tst_WindowFiles::loadOverDefaultLayer()
{
    QFETCH(QByteArray, contents);
    QFETCH(QString, expectedName);

    // A second, modified row stays as it is while the default current row is replaced.
    addLayer("Other");
    preview()->layers[1].tickStart = 7;

    const QString path = temp->filePath("boost gauge.gauge");
    writeFile(path, contents);
    MessageSeen question;
    // No question is expected here. The answer is armed so that, should one appear, the test fails
    // on question.shown instead of hanging.
    answerNextMessageBox(&question);
    loadThroughDialog(path);

    QVERIFY(!question.shown);
    QCOMPARE(layerNames(), (QStringList{expectedName, "Other"}));
    QCOMPARE(layerList()->currentRow(), 0);
    // The item keeps the name in its user data as well as in its text, and a load has to update
    // both.
    QCOMPARE(layerList()->item(0)->data(Qt::UserRole).toString(), expectedName);
    QCOMPARE(preview()->layers.size(), 2);
    QCOMPARE(preview()->layers.at(0).startAngle, 15.0);
    QCOMPARE(preview()->layers.at(1).tickStart, 7.0);
    // The loaded angle must reach three places: the layer list of the preview, the gauge being
    // edited and the form. If one lagged behind, the next edit could start from old values.
    QCOMPARE(preview()->activeGauge.startAngle, 15.0);
    QCOMPARE(control<QDoubleSpinBox>("gaugeStartAngleSpinBox")->value(), 15.0);
}

void tst_WindowFiles::loadAsksWhenModified()
{
    makeCurrentLayerModified();
    const QString path = temp->filePath("three.gauge");
    writeFile(path, gaugeFile::write({namedLayer("", 1)}));

    MessageSeen question;
    answerNextMessageBox(&question, "Cancel");
    loadThroughDialog(path);

    QVERIFY(question.shown);
    QCOMPARE(question.title, QStringLiteral("Load Gauge"));
    QCOMPARE(question.icon, QMessageBox::Question);
    QCOMPARE(question.text, QStringLiteral("The current layer has been modified."));
    QCOMPARE(question.informativeText,
             QStringLiteral("Add the loaded gauge as new layers, or overwrite the current layer with it?"));
    // The order of buttons in a message box depends on the platform's style, so the texts are
    // sorted before they are compared.
    question.buttons.sort();
    QCOMPARE(question.buttons,
             (QStringList{"Add As New Layers", "Cancel", "Overwrite Current Layer"}));
}

void tst_WindowFiles::loadAddsNumberedLayers()
{
    addLayer("Top");
    makeCurrentLayerModified();

    const QString path = temp->filePath("trio.gauge");
    writeFile(path, gaugeFile::write({namedLayer("", 1), namedLayer("", 2), namedLayer("", 3)}));
    MessageSeen question;
    answerNextMessageBox(&question, "Add As New Layers");
    loadThroughDialog(path);

    QVERIFY(question.shown);
    // Several unnamed layers are numbered by their place in the gauge, not called after the file:
    // with two layers present, the three loaded ones become 3, 4 and 5. "Top" holds the second
    // place, so no "Layer 2" appears.
    QCOMPARE(layerNames(), (QStringList{"Layer 1", "Top", "Layer 3", "Layer 4", "Layer 5"}));
    // The first of the added layers becomes current, row 2 here, and the form shows its angle of
    // 1.
    QCOMPARE(layerList()->currentRow(), 2);
    QCOMPARE(preview()->layers.size(), 5);
    QCOMPARE(preview()->layers.at(0).startAngle, 45.0);
    QCOMPARE(preview()->layers.at(2).startAngle, 1.0);
    QCOMPARE(preview()->layers.at(4).startAngle, 3.0);
    QCOMPARE(control<QDoubleSpinBox>("gaugeStartAngleSpinBox")->value(), 1.0);
}

void tst_WindowFiles::loadOverwritesCurrentLayer()
{
    addLayer("Top");
    makeCurrentLayerModified();

    const QString path = temp->filePath("trio.gauge");
    writeFile(path, gaugeFile::write({namedLayer("A", 1), namedLayer("B", 2), namedLayer("C", 3)}));
    MessageSeen question;
    answerNextMessageBox(&question, "Overwrite Current Layer");
    loadThroughDialog(path);

    // Only the first loaded layer takes the place of the current one; the others go to the end,
    // after "Top". Two layers plus three loaded, less the one replaced, makes four.
    QCOMPARE(layerNames(), (QStringList{"A", "Top", "B", "C"}));
    QCOMPARE(layerList()->currentRow(), 0);
    QCOMPARE(preview()->layers.size(), 4);
    QCOMPARE(preview()->layers.at(0).startAngle, 1.0);
    QVERIFY(preview()->layers.at(1).isDefault());
    QCOMPARE(preview()->layers.at(3).startAngle, 3.0);
    QCOMPARE(preview()->activeGauge.startAngle, 1.0);
}

void tst_WindowFiles::loadSingleUnnamedLayerAdded()
{
    makeCurrentLayerModified();
    const QString path = temp->filePath("solo.gauge");
    writeFile(path, gaugeFile::write({namedLayer("", 5)}));
    MessageSeen question;
    answerNextMessageBox(&question, "Add As New Layers");
    loadThroughDialog(path);

    // With only one layer in the file its name comes from "solo.gauge", even when it is added
    // beside others; it does not become "Layer 2".
    QCOMPARE(layerNames(), (QStringList{"Layer 1", "solo"}));
    QCOMPARE(layerList()->currentRow(), 1);
}

void tst_WindowFiles::loadCancelledChangesNothing()
{
    makeCurrentLayerModified();
    // A copy, so that the whole layer can be compared after the load, not just the angle that was
    // edited.
    const gaugeData before = preview()->layers.at(0);
    const QString path = temp->filePath("any.gauge");
    writeFile(path, gaugeFile::write({namedLayer("X", 5), namedLayer("Y", 6)}));

    MessageSeen question;
    answerNextMessageBox(&question, "Cancel");
    loadThroughDialog(path);
    QVERIFY(question.shown);

    QCOMPARE(layerNames(), QStringList{"Layer 1"});
    QCOMPARE(preview()->layers.size(), 1);
    QCOMPARE(preview()->layers.at(0), before);
    QCOMPARE(control<QDoubleSpinBox>("gaugeStartAngleSpinBox")->value(), 45.0);

    // Cancelling the file dialog itself changes nothing either.
    answerNextFileDialog(QString());
    control<QPushButton>("loadButton")->click();
    QCOMPARE(preview()->layers.size(), 1);
}

void tst_WindowFiles::loadFailures_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QString>("reason");

    // A file of nothing but white space counts as empty, not as broken JSON.
    QTest::newRow("empty") << QByteArray("  \n") << "The file is empty.";
    QTest::newRow("no layers") << QByteArray("{\"layers\": []}") << "The file contains no layers.";
    // Three numbers are far fewer than the fields olderForm() writes, so the text fails as the
    // older form after failing as JSON.
    QTest::newRow("neither form") << QByteArray("1,2,3")
                                  << "It is not valid JSON, and does not look like a gauge "
                                     "file from an earlier version either.";
    // A gauge in every other respect, so only its size can refuse it.
    QByteArray oversized = gaugeFile::write({namedLayer("Big", 12)});
    // Pads the gauge to exactly one byte over the limit: 4 MiB is 4194304 bytes, so the file has
    // 4194305. JSON allows trailing spaces, so the contents stay valid.
    oversized.append(gaugeFile::maxFileSize + 1 - oversized.size(), ' ');
    QTest::newRow("larger than the limit")
        << oversized << "The file is larger than 4 MiB, the most a gauge file may hold.";
}

void tst_WindowFiles::loadFailures()
{
    QFETCH(QByteArray, contents);
    QFETCH(QString, reason);

    const QString path = temp->filePath("broken.gauge");
    writeFile(path, contents);
    MessageSeen warning;
    answerNextMessageBox(&warning, "OK");
    loadThroughDialog(path);

    QVERIFY(warning.shown);
    // This title is for files that were opened but hold no usable gauge; files that cannot be
    // opened at all are reported as "Unable to open file".
    QCOMPARE(warning.title, QStringLiteral("Unable to load gauge"));
    QCOMPARE(warning.icon, QMessageBox::Warning);
    QCOMPARE(warning.text, "broken.gauge could not be read.\n\n" + reason);
    QCOMPARE(layerNames(), QStringList{"Layer 1"});
    QVERIFY(preview()->layers.at(0).isDefault());
}

void tst_WindowFiles::loadOnlyPlainFiles_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("named pipe") << "fifo" << "It is a named pipe, not a file.";
    QTest::newRow("device") << "/dev/zero" << "It is a device, not a file.";
    QTest::newRow("socket") << "socket" << "It is a socket, not a file.";
}

// A named pipe, which no one writes to, would hold the window up for good, and a
// device may never end: Load refuses them at once and changes nothing.
void tst_WindowFiles::loadOnlyPlainFiles()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);

    // The device row gives its path directly. The other two are only keywords, replaced below by
    // something made in the temporary folder.
    QString path = kind;
    // Declared outside the branch because the server has to be listening still when the load runs;
    // closing it would remove the socket.
    QLocalServer server;
    if (kind == QLatin1String("fifo")) {
        path = temp->filePath("pipe.gauge");
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (kind == QLatin1String("socket")) {
        path = temp->filePath("socket.gauge");
        server.setSocketOptions(QLocalServer::UserAccessOption);
        QVERIFY(server.listen(path));
    }
    MessageSeen message;
    answerNextMessageBox(&message, "OK");
    loadThroughDialog(path);

    QVERIFY(message.shown);
    QCOMPARE(message.title, QStringLiteral("Unable to open file"));
    QCOMPARE(message.text, reason);
    QCOMPARE(layerNames(), QStringList{"Layer 1"});
    QVERIFY(preview()->layers.at(0).isDefault());
}

// The window never makes a gauge that its own file could not hold: no layer beyond
// the most a file may have, by Add Layer or by Load, and no longer name.
void tst_WindowFiles::layerLimits()
{
    QList<gaugeLayer> many;
    for (int i = 0; i < gaugeFile::maxLayers; ++i)
        many.append(namedLayer(QStringLiteral("L%1").arg(i), i));
    const QString path = temp->filePath("many.gauge");
    writeFile(path, gaugeFile::write(many));
    // The current layer is still the default one, so the first loaded layer replaces it and the
    // gauge ends up with exactly the most allowed, not one more.
    loadThroughDialog(path);
    QCOMPARE(layerList()->count(), gaugeFile::maxLayers);

    MessageSeen refusal;
    answerNextMessageBox(&refusal, "OK");
    // No answer for the name dialog is armed: the refusal has to come before a name is asked for.
    control<QPushButton>("AddLayerButton")->click();
    QVERIFY(refusal.shown);
    QCOMPARE(refusal.title, QStringLiteral("Add Layer"));
    QCOMPARE(refusal.text, QStringLiteral("A gauge may have at most 1000 layers."));
    QCOMPARE(layerList()->count(), gaugeFile::maxLayers);

    // Makes Load ask its question, so that the way of adding can be chosen and the count becomes
    // 1000 + 2 = 1002.
    makeCurrentLayerModified();
    const QString two = temp->filePath("two.gauge");
    writeFile(two, gaugeFile::write({namedLayer("A", 1), namedLayer("B", 2)}));
    MessageSeen question;
    MessageSeen tooMany;
    // Two message boxes follow one another here. Armed together, both answers would be waiting for
    // the first box, so the second is armed only once the first has appeared.
    onNextModal([&question, &tooMany](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        question = readMessageBox(box);
        // The refusal comes once the question is answered.
        answerNextMessageBox(&tooMany, "OK");
        for (QAbstractButton *button : box->buttons()) {
            if (button->text() == QLatin1String("Add As New Layers"))
                button->click();
        }
    }, 10000, [](QWidget *modal) { return qobject_cast<QMessageBox *>(modal) != nullptr; });
    loadThroughDialog(two);
    QVERIFY(question.shown);
    QVERIFY(tooMany.shown);
    QCOMPARE(tooMany.title, QStringLiteral("Load Gauge"));
    QCOMPARE(tooMany.text, QStringLiteral("With the loaded layers the gauge would have 1002 "
                                          "layers; a gauge may have at most 1000."));
    QCOMPARE(layerList()->count(), gaugeFile::maxLayers);
    QCOMPARE(preview()->layers.size(), gaugeFile::maxLayers);

    QListWidgetItem *item = layerList()->item(3);
    item->setText(QString(gaugeFile::maxNameLength + 50, QLatin1Char('n')));
    // A name 50 characters too long is cut to the limit rather than refused, even when it is set
    // straight on the list item.
    QCOMPARE(item->text(), QString(gaugeFile::maxNameLength, QLatin1Char('n')));
}

// A gauge too costly to draw loads, so that nothing in it is lost, but the preview
// shows why it draws nothing in place of the picture, and the exports that draw it
// refuse with the same reason before asking for a file.
void tst_WindowFiles::tooCostlyGauge()
{
    // The checks below rely on which entry comes first: its cost has to lie in layer 1 and has to
    // go away when the two division widths are set to zero.
    const HostileFile costly = testHelpers::hostileFiles().first();
    const QString path = temp->filePath("costly.gauge");
    writeFile(path, costly.bytes);
    loadThroughDialog(path);
    QCOMPARE(preview()->layers.size(), 1);
    const QString refusal = preview()->drawingRefusal();
    QVERIFY(gaugePainter::tooCostlyText(refusal).startsWith(costly.refusal));

    // Grabbing the widget makes it paint, so this runs the drawing code with a refused gauge.
    const QImage shown = preview()->grab().toImage();
    QVERIFY(!shown.isNull());

    for (const char *button : {"savePNGButton", "saveSVGButton"}) {
        MessageSeen seen;
        answerNextMessageBox(&seen, "OK");
        control<QPushButton>(button)->click();
        QVERIFY(seen.shown);
        QCOMPARE(seen.icon, QMessageBox::Warning);
        QCOMPARE(seen.title, QString(QLatin1String(button) == QLatin1String("savePNGButton")
                                         ? "Save PNG" : "Save SVG"));
        QVERIFY2(seen.text.startsWith("The gauge is too costly to draw (drawing it at 4096 pixels"),
                 qPrintable(seen.text));
        QVERIFY(seen.text.endsWith(").") && seen.text.contains("layer 1 takes most"));
    }
    // Only the loaded file is there, so neither export wrote anything.
    QCOMPARE(QDir(temp->path()).entryList(QDir::Files), QStringList{"costly.gauge"});

    // Edited in the form, whose ranges lie far within the budget, it draws again.
    control<QDoubleSpinBox>("gaugeDivisions1WidthSpinBox")->setValue(0.0);
    control<QDoubleSpinBox>("gaugeDivisions2WidthSpinBox")->setValue(0.0);
    // An empty text means that the gauge can be drawn.
    QCOMPARE(preview()->drawingRefusal(), QString());
}

void tst_WindowFiles::presetsListed()
{
    writeFile(presetsDir + "/Boost.gauge", gaugeFile::write({namedLayer("", 11)}));
    writeFile(presetsDir + "/Oil.gauge", gaugeFile::write({namedLayer("", 22)}));
    writeFile(presetsDir + "/v1.2.gauge", gaugeFile::write({namedLayer("", 33)}));
    // Ends in "gauge" but lacks the dot, so it must not be listed. Nor may the folder named like a
    // preset below, or the gauge inside it.
    writeFile(presetsDir + "/mygauge", gaugeFile::write({namedLayer("", 44)}));
    writeFile(presetsDir + "/notes.txt", "not a preset");
    QVERIFY(QDir().mkpath(presetsDir + "/Folder.gauge"));
    writeFile(presetsDir + "/Folder.gauge/Inner.gauge", gaugeFile::write({namedLayer("", 55)}));

    // The window from init() was made while the folder was still empty, so a new one is needed to
    // list these files.
    window = std::make_unique<Window>();
    auto *presets = control<QComboBox>("presetComboBox");
    QStringList entries;
    for (int i = 0; i < presets->count(); ++i)
        entries << presets->itemText(i);
    QStringList expected;
    QDirIterator it(presetsDir + "/", QDir::Files);
    while (it.hasNext()) {
        const QString name = QFileInfo(it.next()).fileName();
        if (name.endsWith(".gauge"))
            expected << name.chopped(6);
    }
    QCOMPARE(entries, expected);  // in the order the folder lists them
    entries.sort();
    QCOMPARE(entries, (QStringList{"Boost", "Oil", "v1.2"}));

    // Every entry opens the file it stands for; a name with dots included.
    presets->setCurrentIndex(presets->findText("v1.2"));
    // setCurrentIndex() does not emit activated(), which Qt keeps for choices made by the user, so
    // the signal is sent by hand.
    emit presets->activated(presets->currentIndex());
    QCOMPARE(preview()->layers.at(0).startAngle, 33.0);
    QCOMPARE(layerNames(), QStringList{"v1.2"});
}

void tst_WindowFiles::presetsWithoutFolder()
{
    // The old window goes first, so none is open while the folder is removed. The new one must
    // start with an empty list and no error.
    window.reset();
    QDir(presetsDir).removeRecursively();
    window = std::make_unique<Window>();
    QCOMPARE(control<QComboBox>("presetComboBox")->count(), 0);
}

void tst_WindowFiles::savedPresetAppearsAndLoads()
{
    auto *presets = control<QComboBox>("presetComboBox");
    QCOMPARE(presets->count(), 0);
    control<QSpinBox>("gaugeDivisions1SpinBox")->setValue(6);

    answerNextFileDialog(presetsDir + "/Fuel");
    control<QPushButton>("SaveLayerButton")->click();
    // The list takes up the new preset at once, without a new window, and shows it without the
    // suffix the dialog added.
    QCOMPARE(presets->count(), 1);
    QCOMPARE(presets->itemText(0), QStringLiteral("Fuel"));

    // A modified current layer: the loaded preset is added after asking.
    MessageSeen question;
    answerNextMessageBox(&question, "Add As New Layers");
    emit presets->activated(0);
    QVERIFY(question.shown);
    // The layer was saved under its own name, "Layer 1", which wins over the file name "Fuel". Two
    // layers may share a name.
    QCOMPARE(layerNames(), (QStringList{"Layer 1", "Layer 1"}));
    QCOMPARE(preview()->layers.at(1).divisionCount[0], 6);

    // A preset that vanished after the listing is reported like any file.
    QFile::remove(presetsDir + "/Fuel.gauge");
    MessageSeen error;
    answerNextMessageBox(&error, "OK");
    // The entry is still in the list although its file is gone, so the load has to cope with the
    // missing file and leave both layers alone.
    emit presets->activated(0);
    QVERIFY(error.shown);
    QCOMPARE(error.title, QStringLiteral("Unable to open file"));
    QCOMPARE(preview()->layers.size(), 2);
}

void tst_WindowFiles::choosingCurrentPresetAgainReloads()
{
    writeFile(presetsDir + "/Dial.gauge", gaugeFile::write({namedLayer("Dial", 12)}));
    window = std::make_unique<Window>();
    auto *presets = control<QComboBox>("presetComboBox");
    // The first preset is already the current entry at startup, though not loaded. Choosing it
    // does not change the index, so a window that waited for a change of index would miss the
    // choice.
    QCOMPARE(presets->currentText(), QStringLiteral("Dial"));

    MessageSeen question;
    answerNextMessageBox(&question);
    emit presets->activated(0);  // the default layer is replaced without a question
    QVERIFY(!question.shown);
    // The unused answer would otherwise still be waiting and could take the question meant for the
    // next one.
    cancelModalDrivers();
    QCOMPARE(layerNames(), QStringList{"Dial"});

    MessageSeen again;
    answerNextMessageBox(&again, "Add As New Layers");
    // The current layer is now the loaded "Dial" with its angle of 12, no longer a default layer,
    // so the same choice asks first this time.
    emit presets->activated(0);
    QVERIFY(again.shown);
    QCOMPARE(layerNames(), (QStringList{"Dial", "Dial"}));
}

// Supplies main() with the application object the widgets need. The moc file is included below
// because the Q_OBJECT class is defined in this source file, not in a header.
QTEST_MAIN(tst_WindowFiles)
#include "tst_window_files.moc"
