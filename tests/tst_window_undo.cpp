// The window's undo history: which changes make a step, that undo and redo bring
// back exactly what the person saw, and the keys, pressed wherever the focus is.
#include "windowtesthelpers.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QToolButton>
#include <QUndoStack>
#include <QWheelEvent>
#include <QtTest>

#include <functional>
#include <memory>

using namespace testHelpers;

namespace {

// The controls that show the current layer, in the order the window refills them.
QStringList gaugeControlNames()
{
    // differences() compares controls by their position in this list. The lists for the data
    // driven tests are filtered from it by the ends of the names, so a control added here is also
    // picked up there. It holds 50 names.
    QStringList names = {"gaugeStartAngleSpinBox", "gaugeAngleLengthSpinBox", "gaugeBiasSpinBox",
                         "biasTypeComboBox", "roundedTickCapsCheckBox"};
    // For i = 2 and the last part this gives gaugeDivisions2ColorButton.
    for (int i = 1; i <= 3; ++i)
        for (const char *part : {"SpinBox", "InnerRadiusSpinBox", "OuterRadiusSpinBox",
                                 "WidthSpinBox", "ColorButton"})
            names << QStringLiteral("gaugeDivisions%1%2").arg(i).arg(QLatin1String(part));
    names << "roundedArcCapsCheckBox";
    for (int i = 1; i <= 4; ++i)
        for (const char *part : {"StartAngleSpinBox", "AngleLengthSpinBox", "RadiusSpinBox",
                                 "WidthSpinBox", "ColorButton"})
            names << QStringLiteral("arc%1%2").arg(i).arg(QLatin1String(part));
    names << "tickCountRadiusSpinBox" << "tickCountDecimalPlacesSpinBox" << "tickCountStartSpinBox"
          << "tickCountIncrementSpinBox" << "tickCountFontButton" << "tickColorButton"
          << "tickCountRotateCheckBox" << "tickCountCheckBox" << "skipFirstTickCheckBox";
    return names;
}

// The spin boxes, check boxes and the bias type: the controls changed by typing,
// stepping, clicking or choosing, without a dialog.
QStringList valueControlNames()
{
    // Leaving out what ends in "Button" drops the eight colour buttons and the font button, which
    // open dialogs, and keeps 41 controls.
    QStringList names;
    for (const QString &name : gaugeControlNames())
        if (!name.endsWith(QLatin1String("Button")))
            names << name;
    return names;
}

QStringList colorButtonNames()
{
    // The longer ending leaves out tickCountFontButton, which has another dialog and tests of its
    // own.
    QStringList names;
    for (const QString &name : gaugeControlNames())
        if (name.endsWith(QLatin1String("ColorButton")))
            names << name;
    return names;
}

// What a control shows, as text. A number box gives its value as its own places
// format it, which is what the person reads: the box may hold a few units in the
// last place more than that (stepping adds up its step unrounded), and refilling
// it from the layer rounds those away, as selecting a layer always has. The text
// being typed is left out: it lags behind the formatting a refill gives.
QString controlValue(const QWidget *control)
{
    // The number of places is part of the text, so a change in places is noticed even when the
    // value stays the same.
    if (auto *box = qobject_cast<const QDoubleSpinBox *>(control))
        return QStringLiteral("%1 (%2 places)").arg(box->textFromValue(box->value())).arg(box->decimals());
    if (auto *box = qobject_cast<const QSpinBox *>(control))
        return QString::number(box->value());
    if (auto *box = qobject_cast<const QCheckBox *>(control))
        return box->isChecked() ? QStringLiteral("checked") : QStringLiteral("unchecked");
    if (auto *box = qobject_cast<const QComboBox *>(control))
        return QString::number(box->currentIndex());
    // The colour of such a button is set by its style sheet, so comparing that text compares the
    // colour.
    if (auto *button = qobject_cast<const QToolButton *>(control))
        return button->styleSheet();
    // The font button is drawn in the font it stands for, so its own font is its value.
    if (auto *button = qobject_cast<const QPushButton *>(control))
        return button->font().toString();
    // Every control of an unhandled kind gives this same text, so a change in it would go
    // unnoticed. A new kind of control in gaugeControlNames() needs a branch above.
    return QStringLiteral("?");
}

// Everything the person sees of the gauge: the rows of the layer list, the layers
// the preview draws, the selected row, and every control of the current layer.
struct Seen
{
    QStringList names;
    QList<gaugeData> layers;
    int currentRow = -1;
    // Taken besides the layers because the preview holds the edited record separately; an undo
    // that restored only one of the two would show up here.
    gaugeData active;
    // One entry for each control, name and value together, so that a difference can be printed as
    // it stands.
    QStringList controls;
};

// Takes a copy of the whole state, which later changes to the window do not touch. A test takes
// one before and one after a change and compares the window with them once it has undone and
// redone it.
Seen seen(const Window &window)
{
    Seen s;
    const auto *list = namedChild<QListWidget>(&window, QStringLiteral("layerList"));
    for (int row = 0; row < list->count(); ++row)
        s.names << list->item(row)->text();
    s.currentRow = list->currentRow();
    s.layers = preview(window)->layers;
    s.active = preview(window)->activeGauge;
    for (const QString &name : gaugeControlNames())
        s.controls << name + QStringLiteral(": ") + controlValue(namedChild<QWidget>(&window, name));
    return s;
}

QString describe(const gaugeData &data)
{
    // toString() follows the QtTest custom of returning an array made with new[], which the caller
    // has to delete.
    char *text = toString(data);
    const QString result = QString::fromUtf8(text);
    delete[] text;
    return result;
}

// The first ways in which two views differ, or nothing when they are the same.
QString differences(const Seen &actual, const Seen &expected)
{
    // All differences are gathered, one to a line, so one failure shows whether a step missed a
    // single value or the whole layer.
    QStringList found;
    if (actual.names != expected.names)
        found << QStringLiteral("rows %1, expected %2")
                     .arg(actual.names.join(QLatin1Char('|')), expected.names.join(QLatin1Char('|')));
    if (actual.currentRow != expected.currentRow)
        found << QStringLiteral("selected row %1, expected %2").arg(actual.currentRow).arg(expected.currentRow);
    if (actual.layers.size() != expected.layers.size())
        found << QStringLiteral("%1 layers, expected %2").arg(actual.layers.size()).arg(expected.layers.size());
    // Only the layers that both views have are compared; a different number of them has been
    // reported just above.
    for (qsizetype i = 0; i < std::min(actual.layers.size(), expected.layers.size()); ++i)
        if (actual.layers.at(i) != expected.layers.at(i))
            found << QStringLiteral("layer %1:\n  %2\nexpected\n  %3")
                         .arg(i).arg(describe(actual.layers.at(i)), describe(expected.layers.at(i)));
    if (actual.active != expected.active)
        found << QStringLiteral("edited layer:\n  %1\nexpected\n  %2")
                     .arg(describe(actual.active), describe(expected.active));
    // value(i) gives an empty text past the end of the expected list, where at(i) would fail.
    for (qsizetype i = 0; i < actual.controls.size(); ++i)
        if (actual.controls.at(i) != expected.controls.value(i))
            found << QStringLiteral("control %1, expected %2")
                         .arg(actual.controls.at(i), expected.controls.value(i));
    return found.join(QLatin1Char('\n'));
}

// A macro and not a function, so that QVERIFY2 returns from the test itself and reports the line
// of the caller. expected is evaluated once, which allows an argument with an effect, such as
// befores.takeLast().
#define COMPARE_SEEN(window, expected)                                              \
    do {                                                                            \
        const QString difference = differences(seen(window), expected);             \
        QVERIFY2(difference.isEmpty(), qPrintable(difference));                     \
    } while (false)

QUndoStack *history(const Window &window)
{
    // The stack is found as a child object of the window. The tests only read its count, index,
    // limit and signals; undo and redo go through the keys.
    return window.findChild<QUndoStack *>();
}

// A shown window that also has the keyboard, so that its shortcuts work.
std::unique_ptr<Window> openActiveWindow()
{
    auto window = openWindow();
    if (!window)
        return nullptr;
    // Shortcuts work only in the active window, so a window that does not become active is given
    // up here, and the test fails at its first check instead of at some key later on.
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window.get()))
        return nullptr;
    return window;
}

// Presses a key with the focus in target, or with no focus at all when target is the
// window itself, as a person's key press arrives.
void press(Window &window, QWidget *target, QKeyCombination key)
{
    // The window's shortcuts work while it is the active window. A desktop gives the
    // activation back when a dialog closes; the offscreen platform has nobody to do
    // that, so the test does, as a person's click on the window would.
    if (!window.isActiveWindow())
        window.activateWindow();
    // On failure this leaves press() only. The test is marked as failed but goes on with its next
    // line.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // With the window as target, the focus is taken from whichever widget has it, so the key
    // reaches the window with no control in between.
    if (target == &window) {
        if (QWidget *focus = QApplication::focusWidget())
            focus->clearFocus();
    } else {
        target->setFocus();
    }
    QTest::keyClick(target, key.key(), key.keyboardModifiers());
}

void pressUndo(Window &window, QWidget *target)
{
    press(window, target, Qt::CTRL | Qt::Key_Z);
}

void pressRedo(Window &window, QWidget *target)
{
    // Uses Ctrl+Shift+Z; keysWorkWhereverTheFocusIs() and the random test press Ctrl+Y as well.
    press(window, target, Qt::CTRL | Qt::SHIFT | Qt::Key_Z);
}

// Changes a value control the way a person does: a spin box one step up (or down at
// its maximum), a check box by the space bar, the bias type by the arrow key.
void changeByKey(QWidget *control)
{
    control->setFocus();
    if (auto *box = qobject_cast<QAbstractSpinBox *>(control)) {
        // One of the two casts must fit, because the box that is not whole is read without a test.
        const auto *whole = qobject_cast<QSpinBox *>(box);
        const auto *real = qobject_cast<QDoubleSpinBox *>(box);
        // Up at the maximum would change nothing, and the test would then miss a step that was
        // never due. A box at its maximum therefore goes one step down.
        const bool atTop = whole ? whole->value() >= whole->maximum() : real->value() >= real->maximum();
        QTest::keyClick(box, atTop ? Qt::Key_Down : Qt::Key_Up);
    } else if (auto *combo = qobject_cast<QComboBox *>(control)) {
        // From the first entry the key goes down and from any other it goes up, so it does not
        // press against the end of the list.
        QTest::keyClick(combo, combo->currentIndex() == 0 ? Qt::Key_Down : Qt::Key_Up);
    } else {
        QTest::keyClick(control, Qt::Key_Space);
    }
}

void turnWheel(QWidget *control, int notches)
{
    // The event is sent straight to the control and is handled before sendEvent() returns, so a
    // test can check the result on its next line.
    const QPointF centre = QRectF(control->rect()).center();
    // Qt reports one notch of a common wheel as an angle of 120, and a positive angle turns away
    // from the person: 2 notches give 240, -1 gives -120.
    QWheelEvent wheel(centre, control->mapToGlobal(centre), QPoint(), QPoint(0, 120 * notches),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(control, &wheel);
}

// Replaces a spin box's text by typing, digit by digit.
void typeInto(QAbstractSpinBox *box, const QString &text)
{
    // Return is not pressed: the tests rely on the number taking effect while it is typed. Typing
    // 45 may thus pass through 4, and the digits must still end up as one step.
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
}

void clickButton(Window &window, const QString &name)
{
    // Looked up as QAbstractButton, so the same helper clicks push buttons and the tool buttons of
    // the colours.
    QTest::mouseClick(namedChild<QAbstractButton>(&window, name), Qt::LeftButton);
}

QListWidget *layerList(const Window &window)
{
    return namedChild<QListWidget>(&window, QStringLiteral("layerList"));
}

void clickRow(QListWidget *list, int row)
{
    // The rectangle is in the viewport's coordinates, so the click goes to the viewport.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(row)).center());
}

QLineEdit *nameEditor(QListWidget *list)
{
    // An editor that was closed can still be among the children until it is deleted; only the
    // visible one counts.
    for (QLineEdit *edit : list->viewport()->findChildren<QLineEdit *>())
        if (edit->isVisible())
            return edit;
    return nullptr;
}

// Renames the current row in place: the edit key, the new name, Return.
bool renameCurrentRow(QListWidget *list, const QString &name)
{
    // The edit key acts on the current row of the focused list, so the row to rename has to be
    // selected beforehand.
    list->setFocus();
    QTest::keyClick(list, Qt::Key_F2);
    // Returns false instead of failing, so that the caller's QVERIFY names the line in the test.
    if (!QTest::qWaitFor([list] { return nameEditor(list) != nullptr; }))
        return false;
    QLineEdit *edit = nameEditor(list);
    edit->selectAll();
    QTest::keyClicks(edit, name);
    QTest::keyClick(edit, Qt::Key_Return);
    // The editor hands its text over from the event loop.
    return QTest::qWaitFor([list] { return nameEditor(list) == nullptr; });
}

void writeGauge(const QString &path, const QList<gaugeLayer> &layers)
{
    // The file is closed when this function returns, so all its bytes are written by the time a
    // test loads it.
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    const QByteArray bytes = gaugeFile::write(layers);
    QCOMPARE(file.write(bytes), bytes.size());
}

// Loads path through the Load button; answer is clicked in the question that a
// modified layer raises (none is expected when it is empty).
void loadThroughDialog(Window &window, const QString &path, const QString &answer = QString(),
                       MessageSeen *question = nullptr)
{
    // The box opens and closes while the Load button's click runs.
    MessageSeen unread;
    // Without an answer no message box is prepared for, as suits a load over a layer with the
    // default values.
    if (!answer.isEmpty())
        answerNextMessageBox(question ? question : &unread, answer);
    answerNextFileDialog(path);
    clickButton(window, QStringLiteral("loadButton"));
}

gaugeLayer namedLayer(const QString &name, const gaugeData &data)
{
    return gaugeLayer{name, data};
}

} // namespace

// Each test opens a window of its own and so begins with an empty history and the default layer.
// Most follow one pattern: take the view with seen(), change something as a person would, take the
// view again, check the number of steps, then undo and redo and compare with the two views. The
// temporary folder is all they share, and it is new for each test and each data row.
class tst_WindowUndo : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void startsWithNothingToUndo();
    void controlChangeIsOneStep_data();
    void controlChangeIsOneStep();
    void colorChosenIsOneStep_data();
    void colorChosenIsOneStep();
    void cancelledColorMakesNoStep();
    void fontChosenIsOneStep();
    void cancelledFontMakesNoStep();
    void addLayerIsOneStep();
    void cancelledAddMakesNoStep();
    void removedLayerComesBack();
    void refusedRemoveMakesNoStep();
    void renameInPlaceIsOneStep();
    void blankRenameMakesNoStep();
    void loadIsOneStep_data();
    void loadIsOneStep();
    void loadOverModifiedLayerUndone();
    void cancelledOrFailedLoadMakesNoStep();
    void choosingPresetIsOneStep();
    void selectingSavingAndReferenceMakeNoStep();

    void runOfOneSpinBoxMerges();
    void differentControlsOrLayersDoNotMerge();
    void clicksDoNotMerge();
    void runBackToStartLeavesNoStep();
    void decimalsComeBackExactly();

    void keysWorkWhereverTheFocusIs_data();
    void keysWorkWhereverTheFocusIs();
    void spinBoxKeepsNoUndoOfItsOwn();
    void undoPastTheStartDoesNothing();
    void newChangeDiscardsRedo();
    void undoAsksNothingAndWritesNothing();
    void undoneToDefaultLoadsWithoutQuestion();
    void historyHoldsAThousandSteps();

    void randomChangesUndoneAndRedoneExactly();

private:
    std::unique_ptr<QTemporaryDir> temp;
};

void tst_WindowUndo::init()
{
    temp = std::make_unique<QTemporaryDir>();
    QVERIFY(temp->isValid());
}

void tst_WindowUndo::cleanup()
{
    // Answers left over from a test that failed or met no dialog must not reach the dialogs of the
    // next one.
    cancelModalDrivers();
    temp.reset();
}

void tst_WindowUndo::startsWithNothingToUndo()
{
    auto window = openActiveWindow();
    QVERIFY(window);
    QUndoStack *stack = history(*window);
    QVERIFY(stack);
    QCOMPARE(stack->count(), 0);
    // For QUndoStack a limit of 0 means none. Any other limit must leave room for the 1000 steps
    // of historyHoldsAThousandSteps().
    QVERIFY(stack->undoLimit() == 0 || stack->undoLimit() >= 1000);
}

void tst_WindowUndo::controlChangeIsOneStep_data()
{
    // The control's name serves as the row's name too, so a single control can be run from the
    // command line.
    QTest::addColumn<QString>("control");
    for (const QString &name : valueControlNames())
        QTest::newRow(qPrintable(name)) << name;
}

// Every spin box, check box and the bias type: one change by the keyboard is one
// step, undone and redone with the focus still in the control.
void tst_WindowUndo::controlChangeIsOneStep()
{
    QFETCH(QString, control);
    auto window = openActiveWindow();
    QVERIFY(window);
    QWidget *widget = namedChild<QWidget>(window.get(), control);
    const Seen before = seen(*window);

    changeByKey(widget);
    const Seen after = seen(*window);
    // Makes sure that the key really changed something; otherwise both comparisons below would
    // hold without proving anything.
    QVERIFY(!differences(after, before).isEmpty());
    QCOMPARE(history(*window)->count(), 1);

    pressUndo(*window, widget);
    COMPARE_SEEN(*window, before);
    pressRedo(*window, widget);
    COMPARE_SEEN(*window, after);
    // Undo and redo move the index but leave the count alone. A count of 2 would mean that
    // refilling the controls was itself recorded as a change.
    QCOMPARE(history(*window)->count(), 1);
}

void tst_WindowUndo::colorChosenIsOneStep_data()
{
    QTest::addColumn<QString>("button");
    for (const QString &name : colorButtonNames())
        QTest::newRow(qPrintable(name)) << name;
}

void tst_WindowUndo::colorChosenIsOneStep()
{
    QFETCH(QString, button);
    auto window = openActiveWindow();
    QVERIFY(window);
    const Seen before = seen(*window);

    // The colour must differ from what each of the buttons starts with, or the wait below for a
    // visible difference would run out.
    answerNextColorDialog(QColor(12, 34, 56));
    clickButton(*window, button);
    QTRY_VERIFY(!differences(seen(*window), before).isEmpty());
    const Seen after = seen(*window);
    QCOMPARE(history(*window)->count(), 1);

    // Pressed with no focus at all, since the case with the focus in the control is tested by
    // controlChangeIsOneStep().
    pressUndo(*window, window.get());
    COMPARE_SEEN(*window, before);
    pressRedo(*window, window.get());
    COMPARE_SEEN(*window, after);
}

void tst_WindowUndo::cancelledColorMakesNoStep()
{
    auto window = openActiveWindow();
    QVERIFY(window);
    const Seen before = seen(*window);

    // An invalid colour makes the dialog end as cancelled.
    answerNextColorDialog(QColor());
    clickButton(*window, QStringLiteral("arc2ColorButton"));
    // The comparison waits until the dialog has gone, so that a late change would still be caught.
    QTRY_VERIFY(!QApplication::activeModalWidget());
    COMPARE_SEEN(*window, before);
    QCOMPARE(history(*window)->count(), 0);
}

void tst_WindowUndo::fontChosenIsOneStep()
{
    auto window = openActiveWindow();
    QVERIFY(window);
    const Seen before = seen(*window);

    answerNextFontDialog(QFont(QStringLiteral("DejaVu Serif"), 17));
    clickButton(*window, QStringLiteral("tickCountFontButton"));
    QTRY_VERIFY(!differences(seen(*window), before).isEmpty());
    const Seen after = seen(*window);
    // Looks at the record itself as well, so that a font that only reached the button would not
    // pass.
    QCOMPARE(preview(*window)->activeGauge.tickFont.pointSize(), 17);
    QCOMPARE(history(*window)->count(), 1);

    pressUndo(*window, window.get());
    COMPARE_SEEN(*window, before);
    pressRedo(*window, window.get());
    COMPARE_SEEN(*window, after);
}

void tst_WindowUndo::cancelledFontMakesNoStep()
{
    auto window = openActiveWindow();
    QVERIFY(window);
    const Seen before = seen(*window);

    // The same font as in the accepted case, so the only difference between the two tests is how
    // the dialog ends.
    answerNextFontDialog(QFont(QStringLiteral("DejaVu Serif"), 17), false);
    clickButton(*window, QStringLiteral("tickCountFontButton"));
    QTRY_VERIFY(!QApplication::activeModalWidget());
    COMPARE_SEEN(*window, before);
    QCOMPARE(history(*window)->count(), 0);
}

void tst_WindowUndo::addLayerIsOneStep()
{
    auto window = openActiveWindow();
    QVERIFY(window);
    QListWidget *list = layerList(*window);
    const Seen before = seen(*window);

    // The spaces are there on purpose: the row must be called "Needle", and redo must bring back
    // that name and not the one typed.
    addLayerNamed(*window, QStringLiteral("  Needle  "));
    QTRY_COMPARE(list->count(), 2);
    const Seen after = seen(*window);
    QCOMPARE(after.names, (QStringList{"Layer 1", "Needle"}));
    QCOMPARE(history(*window)->count(), 1);

    pressUndo(*window, list);
    COMPARE_SEEN(*window, before);
    pressRedo(*window, list);
    COMPARE_SEEN(*window, after);
}

void tst_WindowUndo::cancelledAddMakesNoStep()
{
    auto window = openActiveWindow();
    QVERIFY(window);
    const Seen before = seen(*window);

    InputSeen prompt;
    answerNextInputDialog(QStringLiteral("Needle"), false, &prompt);
    clickButton(*window, QStringLiteral("AddLayerButton"));
    // Without this check a button that opened no prompt would pass as well, since it makes no step
    // either.
    QVERIFY(prompt.shown);
    // An accepted but blank name must come to the same as cancelling: no layer and no step.
    answerNextInputDialog(QStringLiteral("   "));
    clickButton(*window, QStringLiteral("AddLayerButton"));
    COMPARE_SEEN(*window, before);
    QCOMPARE(history(*window)->count(), 0);
}

// The removed layer returns with its name, its record and its place, selected.
void tst_WindowUndo::removedLayerComesBack()
{
    auto window = openActiveWindow();
    QVERIFY(window);
    QListWidget *list = layerList(*window);
    addLayerNamed(*window, QStringLiteral("Middle"));
    addLayerNamed(*window, QStringLiteral("Top"));
    // Adding the two layers leaves the first one selected, so the middle one has to be clicked
    // before the load and the removal.
    clickRow(list, 1);
    // Loaded over the middle layer, which still has the defaults: no question.
    const gaugeData middle = unlikeStartUp();
    // The middle layer gets a record unlike the defaults, so that a layer restored with default
    // values would not pass for it.
    writeGauge(temp->filePath("middle.gauge"), {namedLayer(QStringLiteral("Middle"), middle)});
    loadThroughDialog(*window, temp->filePath("middle.gauge"));
    QTRY_COMPARE(preview(*window)->layers.at(1), middle);
    // The steps made so far are counted instead of assumed, because two adds and a load came
    // before the removal.
    const int stepsBefore = history(*window)->count();
    const Seen before = seen(*window);
    QCOMPARE(before.currentRow, 1);

    clickButton(*window, QStringLiteral("RemoveLayerButton"));
    QCOMPARE(list->count(), 2);
    const Seen after = seen(*window);
    QCOMPARE(after.names, (QStringList{"Layer 1", "Top"}));
    QCOMPARE(history(*window)->count(), stepsBefore + 1);

    pressUndo(*window, list);
    COMPARE_SEEN(*window, before);
    QCOMPARE(list->item(1)->text(), QStringLiteral("Middle"));
    QCOMPARE(preview(*window)->layers.at(1), middle);
    QCOMPARE(list->currentRow(), 1);
    // A QListWidgetItem is not editable unless it is given this flag, so a row built anew by undo
    // needs it to be renamed in place.
    QVERIFY(list->item(1)->flags() & Qt::ItemIsEditable);

    pressRedo(*window, list);
    COMPARE_SEEN(*window, after);
}

void tst_WindowUndo::refusedRemoveMakesNoStep()
{
    auto window = openActiveWindow();
    QVERIFY(window);
    const Seen before = seen(*window);

    MessageSeen refusal;
    answerNextMessageBox(&refusal, QStringLiteral("OK"));
    // The window has a single layer here, the case in which the button must refuse.
    clickButton(*window, QStringLiteral("RemoveLayerButton"));
    QVERIFY(refusal.shown);
    COMPARE_SEEN(*window, before);
    QCOMPARE(history(*window)->count(), 0);
}

void tst_WindowUndo::renameInPlaceIsOneStep()
{
    auto window = openActiveWindow();
    QVERIFY(window);
    // Hidden before it is destroyed, so that an editor left open by a failure hands
    // its text over to a window that is still whole.
    const auto hideFirst = qScopeGuard([&window] { window->hide(); });
    QListWidget *list = layerList(*window);
    const Seen before = seen(*window);

    QVERIFY(renameCurrentRow(list, QStringLiteral("  Bezel  ")));
    QCOMPARE(list->item(0)->text(), QStringLiteral("Bezel"));
    const Seen after = seen(*window);
    QCOMPARE(history(*window)->count(), 1);

    pressUndo(*window, list);
    COMPARE_SEEN(*window, before);
    // The row keeps its name a second time under Qt::UserRole. Undo and redo have to carry both
    // along, so both are checked each time.
    QCOMPARE(list->item(0)->data(Qt::UserRole).toString(), QStringLiteral("Layer 1"));
    pressRedo(*window, list);
    COMPARE_SEEN(*window, after);
    QCOMPARE(list->item(0)->data(Qt::UserRole).toString(), QStringLiteral("Bezel"));
}

void tst_WindowUndo::blankRenameMakesNoStep()
{
    auto window = openActiveWindow();
    QVERIFY(window);
    const auto hideFirst = qScopeGuard([&window] { window->hide(); });
    QListWidget *list = layerList(*window);
    const Seen before = seen(*window);

    QVERIFY(renameCurrentRow(list, QStringLiteral("   ")));
    // Committing the name the row already has is no change either, so both attempts must leave the
    // history empty.
    QVERIFY(renameCurrentRow(list, QStringLiteral("Layer 1")));
    COMPARE_SEEN(*window, before);
    QCOMPARE(history(*window)->count(), 0);
}

void tst_WindowUndo::loadIsOneStep_data()
{
    // modified says whether the current layer is edited before the load, answer is the button
    // clicked in the question that follows, and names holds the rows expected afterwards.
    QTest::addColumn<bool>("modified");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QStringList>("names");

    // Row 0 is still current after "Top" was added, so A takes its place and B and C go to the
    // end.
    QTest::newRow("over the default layer") << false << QString()
                                            << QStringList{"A", "Top", "B", "C"};
    // Here the current layer stays and all three layers of the file go to the end, which makes
    // five rows instead of four.
    QTest::newRow("added as new layers") << true << QStringLiteral("Add As New Layers")
                                         << QStringList{"Layer 1", "Top", "A", "B", "C"};
    QTest::newRow("over the current layer") << true << QStringLiteral("Overwrite Current Layer")
                                            << QStringList{"A", "Top", "B", "C"};
}

// The whole load, overwritten row and added rows together, is one step.
void tst_WindowUndo::loadIsOneStep()
{
    QFETCH(bool, modified);
    QFETCH(QString, answer);
    QFETCH(QStringList, names);
    auto window = openActiveWindow();
    QVERIFY(window);
    addLayerNamed(*window, QStringLiteral("Top"));
    // Any value other than the default will do: an edited layer is what makes the load ask.
    if (modified)
        typeInto(namedChild<QDoubleSpinBox>(window.get(), QStringLiteral("gaugeStartAngleSpinBox")),
                 QStringLiteral("45"));
    gaugeData a = unlikeStartUp();
    // The three records all differ, so layers that came back in the wrong order would be noticed.
    gaugeData b;
    b.arcWidth[2] = 9;
    gaugeData c;
    c.tickDecimalPlaces = 3;
    // 0.125 needs the three places given on the line before; with fewer it would be shown rounded.
    c.tickStart = 0.125;
    writeGauge(temp->filePath("trio.gauge"), {namedLayer("A", a), namedLayer("B", b), namedLayer("C", c)});
    const int stepsBefore = history(*window)->count();
    const Seen before = seen(*window);

    MessageSeen question;
    loadThroughDialog(*window, temp->filePath("trio.gauge"), answer, &question);
    QTRY_COMPARE(layerList(*window)->count(), names.size());
    // The question must come for the edited layer and must stay away for the default one.
    QCOMPARE(question.shown, modified);
    const Seen after = seen(*window);
    QCOMPARE(after.names, names);
    QCOMPARE(history(*window)->count(), stepsBefore + 1);

    pressUndo(*window, window.get());
    COMPARE_SEEN(*window, before);
    pressRedo(*window, window.get());
    COMPARE_SEEN(*window, after);
}

// A file laid over an edited layer takes its record and name; one undo gives back
// the edited layer exactly, with the layers and rows after it as they were.
void tst_WindowUndo::loadOverModifiedLayerUndone()
{
    auto window = openActiveWindow();
    QVERIFY(window);
    QListWidget *list = layerList(*window);
    // A new name, a colour and a number are three kinds of edit, and a single undo of the load has
    // to give all three back.
    QVERIFY(renameCurrentRow(list, QStringLiteral("Dial")));
    answerNextColorDialog(QColor(200, 10, 10));
    clickButton(*window, QStringLiteral("arc3ColorButton"));
    QTRY_COMPARE(preview(*window)->activeGauge.arcColor[2], QColor(200, 10, 10));
    typeInto(namedChild<QDoubleSpinBox>(window.get(), QStringLiteral("arc3AngleLengthSpinBox")),
             QStringLiteral("75"));
    // Keeps the edited record by itself, so that the last check does not depend on the Seen views.
    const gaugeData edited = preview(*window)->activeGauge;
    const Seen before = seen(*window);

    // The layer in this file has no name, so the row takes the file's name without its ending:
    // one.gauge gives "one".
    writeGauge(temp->filePath("one.gauge"), {namedLayer(QString(), unlikeStartUp())});
    loadThroughDialog(*window, temp->filePath("one.gauge"), QStringLiteral("Overwrite Current Layer"));
    QTRY_COMPARE(list->item(0)->text(), QStringLiteral("one"));
    QCOMPARE(preview(*window)->layers.at(0), unlikeStartUp());

    pressUndo(*window, list);
    COMPARE_SEEN(*window, before);
    QCOMPARE(list->item(0)->text(), QStringLiteral("Dial"));
    QCOMPARE(preview(*window)->layers.at(0), edited);
}

void tst_WindowUndo::cancelledOrFailedLoadMakesNoStep()
{
    auto window = openActiveWindow();
    QVERIFY(window);
    // This edit has two uses: it makes the load of the good file ask its question, and it is the
    // one step still counted at the end.
    typeInto(namedChild<QDoubleSpinBox>(window.get(), QStringLiteral("gaugeStartAngleSpinBox")),
             QStringLiteral("45"));
    const Seen before = seen(*window);
    writeGauge(temp->filePath("good.gauge"), {namedLayer("A", gaugeData())});
    QFile broken(temp->filePath("broken.gauge"));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("{ not a gauge");
    // Closed before the load, so that the bytes are on disk and the file can be opened again.
    broken.close();

    loadThroughDialog(*window, QString());
    MessageSeen question;
    loadThroughDialog(*window, temp->filePath("good.gauge"), QStringLiteral("Cancel"), &question);
    QTRY_VERIFY(question.shown);
    MessageSeen failure;
    // The box answered here is the failure message, as its title shows: a file that cannot be read
    // is refused without asking about the edited layer first.
    loadThroughDialog(*window, temp->filePath("broken.gauge"), QStringLiteral("OK"), &failure);
    QTRY_VERIFY(failure.shown);
    QCOMPARE(failure.title, QStringLiteral("Unable to load gauge"));

    COMPARE_SEEN(*window, before);
    // The single step is the typed 45; none of the three loads added to it or took it away.
    QCOMPARE(history(*window)->count(), 1);
}

// Choosing a preset loads it as one step. This program runs from a folder of its
// own, so the presets it puts there meet no other test.
void tst_WindowUndo::choosingPresetIsOneStep()
{
    const QString presetsDir = Window::dataDirectory(QCoreApplication::applicationDirPath())
                               + QStringLiteral("/Presets");
    QVERIFY(QDir().mkpath(presetsDir));
    // Runs however the test ends, a failed check included. It was made before the window, so it
    // runs after the window has been destroyed, and it removes only the two files written here.
    const auto removePresets = qScopeGuard([&presetsDir] {
        QFile::remove(presetsDir + QStringLiteral("/undo first.gauge"));
        QFile::remove(presetsDir + QStringLiteral("/undo second.gauge"));
    });
    gaugeData first;
    first.arcRadius[1] = 0.5;
    // Both presets are written before the window opens, so that they are there when its list is
    // filled.
    writeGauge(presetsDir + QStringLiteral("/undo first.gauge"), {namedLayer("First", first)});
    writeGauge(presetsDir + QStringLiteral("/undo second.gauge"), {namedLayer("Second", unlikeStartUp())});

    auto window = openActiveWindow();
    QVERIFY(window);
    auto *presets = namedChild<QComboBox>(window.get(), QStringLiteral("presetComboBox"));
    // An entry is called after its file without the ending. findText() gives -1 when there is no
    // such entry.
    const int second = presets->findText(QStringLiteral("undo second"));
    QVERIFY(second >= 0);
    const Seen before = seen(*window);

    // Placed next to the entry, then moved onto it by the arrow key, as a person
    // picks it.
    presets->setCurrentIndex(second > 0 ? second - 1 : second + 1);
    presets->setFocus();
    // The key undoes the displacement made above: from second - 1 it goes down, and if second is 0
    // the box stands at 1 and goes up.
    QTest::keyClick(presets, second > 0 ? Qt::Key_Down : Qt::Key_Up);
    QCOMPARE(presets->currentIndex(), second);
    // One step in all shows that placing the index from code loaded nothing and that only the key
    // press did.
    QCOMPARE(history(*window)->count(), 1);
    const Seen after = seen(*window);
    // The untouched first layer is replaced without a question, so "Second" is the only row.
    QCOMPARE(after.names, QStringList{"Second"});
    QCOMPARE(after.layers, QList<gaugeData>{unlikeStartUp()});

    pressUndo(*window, presets);
    COMPARE_SEEN(*window, before);
    pressRedo(*window, presets);
    COMPARE_SEEN(*window, after);
}

// None of these changes the gauge, so none is a step, and none takes away what
// redo would bring back.
void tst_WindowUndo::selectingSavingAndReferenceMakeNoStep()
{
    auto window = openActiveWindow();
    QVERIFY(window);
    QListWidget *list = layerList(*window);
    addLayerNamed(*window, QStringLiteral("Top"));
    changeByKey(namedChild<QWidget>(window.get(), QStringLiteral("roundedArcCapsCheckBox")));
    // Undone at once, so that the history holds a step that redo could bring back. That leaves 2
    // steps, the added layer and the check box, with the index at 1.
    pressUndo(*window, list);
    QUndoStack *stack = history(*window);
    QCOMPARE(stack->count(), 2);
    QCOMPARE(stack->index(), 1);

    // The row is changed once with the mouse and once with a key, since both ways of selecting
    // must leave the history alone.
    clickRow(list, 1);
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Up);
    QCOMPARE(list->currentRow(), 0);
    answerNextFileDialog(temp->filePath("saved.gauge"));
    clickButton(*window, QStringLiteral("saveButton"));
    QTRY_VERIFY(QFile::exists(temp->filePath("saved.gauge")));
    // The reference picture is made here, so the test needs no file from outside.
    QImage picture(64, 64, QImage::Format_ARGB32);
    picture.fill(Qt::blue);
    QVERIFY(picture.save(temp->filePath("reference.png")));
    answerNextFileDialog(temp->filePath("reference.png"));
    clickButton(*window, QStringLiteral("loadReferenceButton"));
    auto *reference = namedChild<QLabel>(window.get(), QStringLiteral("referenceLabel"));
    QTRY_VERIFY(!reference->pixmap().isNull());
    answerNextFileDialog(temp->filePath("picture.png"));
    clickButton(*window, QStringLiteral("savePNGButton"));
    QTRY_VERIFY(QFile::exists(temp->filePath("picture.png")));

    // Both numbers matter. A step pushed here would first drop the undone one and then take its
    // place, which leaves the count at 2 but moves the index to 2.
    QCOMPARE(stack->count(), 2);
    QCOMPARE(stack->index(), 1);
    pressRedo(*window, list);
    QCOMPARE(stack->index(), 2);
    // The redone step still belongs to row 0, where the check box was changed before all the
    // selecting and saving.
    QVERIFY(preview(*window)->layers.at(0).roundedArcCaps);
    // The picture is no part of the gauge: undo leaves it in place.
    pressUndo(*window, list);
    QVERIFY(!reference->pixmap().isNull());
}

// Stepping with the arrow keys, turning the wheel and typing a number into one spin
// box is one run; one undo takes all of it back.
void tst_WindowUndo::runOfOneSpinBoxMerges()
{
    auto window = openActiveWindow();
    QVERIFY(window);
    auto *box = namedChild<QDoubleSpinBox>(window.get(), QStringLiteral("gaugeAngleLengthSpinBox"));
    const Seen before = seen(*window);

    box->setFocus();
    // Keys, page key, wheel and typing are different ways into the same box. All of them have to
    // join the first step, and so does each digit typed.
    for (int i = 0; i < 8; ++i)
        QTest::keyClick(box, Qt::Key_Up);
    QTest::keyClick(box, Qt::Key_PageUp);
    turnWheel(box, 2);
    turnWheel(box, -1);
    typeInto(box, QStringLiteral("234.5"));
    // The typed text replaces all of the old one, so the value does not depend on how far the
    // steps before it went.
    QCOMPARE(box->value(), 234.5);
    const Seen after = seen(*window);
    QCOMPARE(history(*window)->count(), 1);

    pressUndo(*window, box);
    COMPARE_SEEN(*window, before);
    // 120 is the value the box starts with; none of the values in between may turn up on the way
    // back.
    QCOMPARE(box->value(), 120.0);
    pressRedo(*window, box);
    COMPARE_SEEN(*window, after);
}

void tst_WindowUndo::differentControlsOrLayersDoNotMerge()
{
    auto window = openActiveWindow();
    QVERIFY(window);
    QListWidget *list = layerList(*window);
    auto *start = namedChild<QDoubleSpinBox>(window.get(), QStringLiteral("gaugeStartAngleSpinBox"));
    auto *length = namedChild<QDoubleSpinBox>(window.get(), QStringLiteral("gaugeAngleLengthSpinBox"));
    addLayerNamed(*window, QStringLiteral("Top"));
    // The view just before each step, which undoing that step gives back.
    QList<Seen> befores;

    befores << seen(*window);
    // Start, length and start again: the third change is to the same box as the first, but the one
    // in between ends that run.
    changeByKey(start);
    befores << seen(*window);
    changeByKey(length);
    befores << seen(*window);
    changeByKey(start);
    // Selecting another layer ends the run as well, so the same box changed twice in a row still
    // makes two steps. The click itself is no step, and so the next view is taken after it.
    clickRow(list, 1);
    befores << seen(*window);
    changeByKey(start);
    // One step for the added layer and four for the changes.
    QCOMPARE(history(*window)->count(), 5);

    // Goes back through the views from last to first. Undoing the last step leaves row 1 selected,
    // and the next undo has to bring back row 0, where that change was made.
    while (!befores.isEmpty()) {
        pressUndo(*window, start);
        COMPARE_SEEN(*window, befores.takeLast());
    }
    // The step left is the added layer, which came before the first recorded view.
    QCOMPARE(history(*window)->index(), 1);
}

void tst_WindowUndo::clicksDoNotMerge()
{
    auto window = openActiveWindow();
    QVERIFY(window);
    auto *box = namedChild<QCheckBox>(window.get(), QStringLiteral("tickCountRotateCheckBox"));
    const Seen unchecked = seen(*window);

    changeByKey(box);
    const Seen checked = seen(*window);
    changeByKey(box);
    // A check box does not merge as a spin box does: two clicks lead back to the start, but each
    // one counts as a step.
    QCOMPARE(history(*window)->count(), 2);

    pressUndo(*window, box);
    COMPARE_SEEN(*window, checked);
    pressUndo(*window, box);
    COMPARE_SEEN(*window, unchecked);
}

// Up and down again in one run changes nothing, so it leaves no step behind.
void tst_WindowUndo::runBackToStartLeavesNoStep()
{
    auto window = openActiveWindow();
    QVERIFY(window);
    // A step made beforehand shows that the run takes away only its own step: the count must come
    // back to 1, not to 0.
    changeByKey(namedChild<QWidget>(window.get(), QStringLiteral("tickCountCheckBox")));
    const Seen before = seen(*window);
    auto *box = namedChild<QDoubleSpinBox>(window.get(), QStringLiteral("arc1RadiusSpinBox"));

    box->setFocus();
    // The first press makes a step and the next ones merge into it. The last one brings the radius
    // back to where it began, and the step, now empty, must go.
    QTest::keyClick(box, Qt::Key_Down);
    QTest::keyClick(box, Qt::Key_Down);
    QTest::keyClick(box, Qt::Key_Up);
    QTest::keyClick(box, Qt::Key_Up);
    COMPARE_SEEN(*window, before);
    QCOMPARE(history(*window)->count(), 1);
    QCOMPARE(history(*window)->index(), 1);
}

// Fewer decimal places round the start and increment; undo brings back the places
// and both numbers exactly, as one step.
void tst_WindowUndo::decimalsComeBackExactly()
{
    auto window = openActiveWindow();
    QVERIFY(window);
    auto *places = namedChild<QSpinBox>(window.get(), QStringLiteral("tickCountDecimalPlacesSpinBox"));
    auto *start = namedChild<QDoubleSpinBox>(window.get(), QStringLiteral("tickCountStartSpinBox"));
    auto *increment = namedChild<QDoubleSpinBox>(window.get(), QStringLiteral("tickCountIncrementSpinBox"));
    // The places come first, since with fewer than two of them 0.25 and 0.75 could not be typed.
    typeInto(places, QStringLiteral("2"));
    typeInto(start, QStringLiteral("0.25"));
    typeInto(increment, QStringLiteral("0.75"));
    QCOMPARE(start->value(), 0.25);
    QCOMPARE(increment->value(), 0.75);
    const int steps = history(*window)->count();
    const Seen before = seen(*window);

    places->setFocus();
    QTest::keyClick(places, Qt::Key_Down);
    QCOMPARE(start->decimals(), 1);
    // With one place 0.25 has to become 0.2 or 0.3. The test asks only that it changed, not which
    // way it was rounded.
    QVERIFY(start->value() != 0.25);
    QVERIFY(increment->value() != 0.75);
    // The layer must hold the rounded number that the box now shows, not the old one hidden behind
    // it.
    QCOMPARE(preview(*window)->activeGauge.tickStart, start->value());
    // Three boxes changed, but the person pressed one key, so there is one step.
    QCOMPARE(history(*window)->count(), steps + 1);
    const Seen after = seen(*window);

    pressUndo(*window, places);
    COMPARE_SEEN(*window, before);
    QCOMPARE(start->value(), 0.25);
    QCOMPARE(increment->value(), 0.75);
    // The layer is checked apart from the box, because bringing the number back before the places
    // would round it again.
    QCOMPARE(preview(*window)->activeGauge.tickStart, 0.25);
    QCOMPARE(preview(*window)->activeGauge.tickIncrement, 0.75);
    pressRedo(*window, places);
    COMPARE_SEEN(*window, after);
}

void tst_WindowUndo::keysWorkWhereverTheFocusIs_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QKeyCombination>("redoKey");

    const QKeyCombination shiftZ = Qt::CTRL | Qt::SHIFT | Qt::Key_Z;
    const QKeyCombination y = Qt::CTRL | Qt::Key_Y;
    // The targets go beyond the controls of the gauge: the picture size, the presets, the Save
    // button and the layer list do not belong to a step but can have the focus when the keys are
    // pressed.
    for (const char *focus : {"gaugeBiasSpinBox", "tickCountDecimalPlacesSpinBox", "pngSizeSpinBox",
                              "layerList", "skipFirstTickCheckBox", "biasTypeComboBox",
                              "presetComboBox", "saveButton", ""}) {
        const QString where = *focus ? QString::fromLatin1(focus) : QStringLiteral("nowhere");
        QTest::newRow(qPrintable(where + QStringLiteral(", Ctrl+Shift+Z"))) << where << shiftZ;
        QTest::newRow(qPrintable(where + QStringLiteral(", Ctrl+Y"))) << where << y;
    }
}

void tst_WindowUndo::keysWorkWhereverTheFocusIs()
{
    QFETCH(QString, focus);
    QFETCH(QKeyCombination, redoKey);
    auto window = openActiveWindow();
    QVERIFY(window);
    // Passing the window itself makes press() take the focus from every control.
    QWidget *target = focus == QLatin1String("nowhere") ? window.get()
                                                        : namedChild<QWidget>(window.get(), focus);
    const Seen before = seen(*window);
    // The change is made in the same box in every row, so for most targets the focus is elsewhere
    // when undo is pressed.
    typeInto(namedChild<QDoubleSpinBox>(window.get(), QStringLiteral("gaugeBiasSpinBox")),
             QStringLiteral("0.8"));
    const Seen after = seen(*window);
    QCOMPARE(history(*window)->count(), 1);

    pressUndo(*window, target);
    COMPARE_SEEN(*window, before);
    press(*window, target, redoKey);
    COMPARE_SEEN(*window, after);
    QCOMPARE(history(*window)->count(), 1);
}

// A spin box's line edit keeps an undo of its own typing; Ctrl+Z must never reach
// it, or stepping back would type a new value and make a new step.
void tst_WindowUndo::spinBoxKeepsNoUndoOfItsOwn()
{
    auto window = openActiveWindow();
    QVERIFY(window);
    auto *box = namedChild<QDoubleSpinBox>(window.get(), QStringLiteral("gaugeStartAngleSpinBox"));
    typeInto(box, QStringLiteral("45"));
    const Seen typed = seen(*window);
    QCOMPARE(history(*window)->count(), 1);

    pressUndo(*window, box);
    // One undo takes back the whole number; the 4 on the way to 45 must not show up.
    QCOMPARE(box->value(), 0.0);
    // With the history at its start, two more presses must do nothing at all. They are the ones
    // the line edit could take for its own typing.
    pressUndo(*window, box);
    pressUndo(*window, box);
    QCOMPARE(box->value(), 0.0);
    QCOMPARE(history(*window)->count(), 1);
    QCOMPARE(history(*window)->index(), 0);
    pressRedo(*window, box);
    // The second redo is the same trial at the other end of the history.
    pressRedo(*window, box);
    COMPARE_SEEN(*window, typed);
    QCOMPARE(history(*window)->count(), 1);
}

void tst_WindowUndo::undoPastTheStartDoesNothing()
{
    auto window = openActiveWindow();
    QVERIFY(window);
    const Seen start = seen(*window);
    // The first try is made on an empty history, the presses in the loop below on one that has
    // been undone.
    pressUndo(*window, window.get());
    COMPARE_SEEN(*window, start);

    changeByKey(namedChild<QWidget>(window.get(), QStringLiteral("arc2WidthSpinBox")));
    const Seen changed = seen(*window);
    // The first press undoes the change; the other two find nothing left and must leave the view
    // as it is.
    for (int i = 0; i < 3; ++i) {
        pressUndo(*window, layerList(*window));
        COMPARE_SEEN(*window, start);
    }
    pressRedo(*window, layerList(*window));
    pressRedo(*window, layerList(*window));
    COMPARE_SEEN(*window, changed);
}

void tst_WindowUndo::newChangeDiscardsRedo()
{
    auto window = openActiveWindow();
    QVERIFY(window);
    QWidget *arcs = namedChild<QWidget>(window.get(), QStringLiteral("roundedArcCapsCheckBox"));
    QWidget *ticks = namedChild<QWidget>(window.get(), QStringLiteral("roundedTickCapsCheckBox"));
    changeByKey(arcs);
    pressUndo(*window, arcs);
    changeByKey(ticks);
    const Seen after = seen(*window);
    // The undone step has been replaced, so the count is 1 and not 2.
    QCOMPARE(history(*window)->count(), 1);

    pressRedo(*window, ticks);
    COMPARE_SEEN(*window, after);
    // Had the dropped step come back, the rounded arc caps would be on.
    QVERIFY(!preview(*window)->activeGauge.roundedArcCaps);
}

// Undo and redo of every kind of step open no dialog and write no file.
void tst_WindowUndo::undoAsksNothingAndWritesNothing()
{
    auto window = openActiveWindow();
    QVERIFY(window);
    QListWidget *list = layerList(*window);
    writeGauge(temp->filePath("pair.gauge"), {namedLayer("A", unlikeStartUp()), namedLayer("B", gaugeData())});
    addLayerNamed(*window, QStringLiteral("Top"));
    // The edit is needed for the load to ask, and it gives a step of its own kind.
    changeByKey(namedChild<QWidget>(window.get(), QStringLiteral("gaugeDivisions2SpinBox")));
    loadThroughDialog(*window, temp->filePath("pair.gauge"), QStringLiteral("Add As New Layers"));
    QTRY_COMPARE(list->count(), 4);
    clickButton(*window, QStringLiteral("RemoveLayerButton"));
    // Adding, editing, loading and removing make one step each, so the two loops below pass
    // through all four kinds.
    QCOMPARE(history(*window)->count(), 4);
    // Taken after all the steps were made, so a file that appears later can only come from undo or
    // redo.
    const QStringList files = QDir(temp->path()).entryList(QDir::Files);

    ModalGuard guard;
    for (int i = 0; i < 4; ++i)
        pressUndo(*window, list);
    for (int i = 0; i < 4; ++i)
        pressRedo(*window, list);
    // Gives a dialog that opens from the event loop the time to appear before the guard is read.
    QTest::qWait(30);
    QCOMPARE(guard.seen, QStringList());
    QCOMPARE(QDir(temp->path()).entryList(QDir::Files), files);
    // The layers are Layer 1, Top, A and B, less the removed one: three rows show that the redos
    // arrived.
    QCOMPARE(list->count(), 3);
}

// Undone back to the default layer, the gauge counts as unmodified again, so a
// load replaces the layer without asking.
void tst_WindowUndo::undoneToDefaultLoadsWithoutQuestion()
{
    auto window = openActiveWindow();
    QVERIFY(window);
    changeByKey(namedChild<QWidget>(window.get(), QStringLiteral("gaugeBiasSpinBox")));
    QVERIFY(!preview(*window)->activeGauge.isDefault());
    pressUndo(*window, window.get());
    QVERIFY(preview(*window)->activeGauge.isDefault());

    writeGauge(temp->filePath("named.gauge"), {namedLayer("Loaded", unlikeStartUp())});
    MessageSeen question;
    // An answer is prepared although no question should come. If one did, Cancel would keep the
    // old layer, and the checks below would fail instead of the test hanging.
    loadThroughDialog(*window, temp->filePath("named.gauge"), QStringLiteral("Cancel"), &question);
    QCOMPARE(layerList(*window)->item(0)->text(), QStringLiteral("Loaded"));
    QCOMPARE(layerList(*window)->count(), 1);
    QVERIFY(!question.shown);
}

// A thousand steps in a row all come back, down to the start. Two spin boxes take
// turns, so that no step merges into the one before.
void tst_WindowUndo::historyHoldsAThousandSteps()
{
    auto window = openActiveWindow();
    QVERIFY(window);
    auto *start = namedChild<QDoubleSpinBox>(window.get(), QStringLiteral("gaugeStartAngleSpinBox"));
    auto *length = namedChild<QDoubleSpinBox>(window.get(), QStringLiteral("gaugeAngleLengthSpinBox"));
    const Seen before = seen(*window);
    // Two steps in each round make 1000. changeByKey() turns back at a maximum, so each press
    // changes its box however long the run gets.
    for (int i = 0; i < 500; ++i) {
        changeByKey(start);
        changeByKey(length);
    }
    QCOMPARE(history(*window)->count(), 1000);

    // The keys go straight to the box, without the check for the active window that pressUndo()
    // makes each time; no dialog has come between.
    for (int i = 0; i < 999; ++i)
        QTest::keyClick(start, Qt::Key_Z, Qt::ControlModifier);
    // After 999 undos only the very first step is left, one step up in the start angle, while the
    // length is back at 120.
    QCOMPARE(start->value(), 1.0);
    QCOMPARE(length->value(), 120.0);
    pressUndo(*window, start);
    COMPARE_SEEN(*window, before);
    QCOMPARE(history(*window)->index(), 0);
}

// A few hundred random changes through the controls, with undo and redo among
// them; then everything is undone to the start and redone to the end, and each
// step must bring back exactly the view that it recorded. The seed is fixed;
// TOLLENBRIX_UNDO_SEED sets another one.
void tst_WindowUndo::randomChangesUndoneAndRedoneExactly()
{
    const quint32 seed = qEnvironmentVariableIsSet("TOLLENBRIX_UNDO_SEED")
        ? quint32(qEnvironmentVariableIntValue("TOLLENBRIX_UNDO_SEED")) : 20261218u;
    QRandomGenerator random(seed);
    auto window = openActiveWindow();
    QVERIFY(window);
    const auto hideFirst = qScopeGuard([&window] { window->hide(); });
    QUndoStack *stack = history(*window);
    QListWidget *list = layerList(*window);
    const QStringList values = valueControlNames();
    const QStringList colors = colorButtonNames();
    gaugeData loaded = unlikeStartUp();
    // The loaded layers keep low division counts too, because all repaints of this test really
    // draw the ticks.
    std::fill(std::begin(loaded.divisionCount), std::end(loaded.divisionCount), 2);
    // The second layer has no name, so loading also has to find a name for a row.
    writeGauge(temp->filePath("pair.gauge"), {namedLayer("A", loaded), namedLayer(QString(), gaugeData())});

    // beforeStep[i] is the view just before step i was made, afterStep[i] the view
    // just after it (after its last merged change): what undo and redo must give.
    QList<Seen> beforeStep = {Seen()};
    // Both lists are indexed by the number of the step, which is stack->index() right after it was
    // made. Entry 0 stands for no step: in afterStep it is the opening view, in beforeStep only a
    // filler that keeps the numbering the same.
    QList<Seen> afterStep = {seen(*window)};
    const Seen start = afterStep.first();
    // Says for each step which operations made it; used only in failure messages.
    QStringList stepMadeBy = {QString()};
    QStringList log;
    // Adds the seed and the last six operations to a message. The operations and the message go
    // into one arg() call, so a percent sign in either of them does no harm.
    auto failure = [&](const QString &what) {
        return QStringLiteral("seed %1, after: %2\n%3")
            .arg(seed).arg(log.mid(std::max<qsizetype>(0, log.size() - 6)).join(QStringLiteral("; ")), what);
    };
    // Picks where the focus is for a history key: a value control, the layer list or nothing. The
    // return type is spelled out because the branches give different pointer types.
    auto anyFocus = [&]() -> QWidget * {
        switch (random.bounded(3)) {
        case 0: return namedChild<QWidget>(window.get(), values.at(random.bounded(int(values.size()))));
        case 1: return list;
        default: return window.get();
        }
    };

    const int operations = 300;
    for (int op = 0; op < operations; ++op) {
        const int indexBefore = stack->index();
        const Seen viewBefore = seen(*window);
        // Records each move the history reports during this operation. The index alone cannot tell
        // a merged change from no change at all, as both leave it where it was.
        QSignalSpy stepsMoved(stack, &QUndoStack::indexChanged);
        // Each range below is a share in a hundred: 34 for keys, 12 for typing, 6 for the wheel,
        // and so on to 12 for undo and 8 for redo.
        const int kind = random.bounded(100);
        // Undo and redo move the index on purpose. They are compared with the recorded views in
        // their own branches and skip the bookkeeping at the end.
        bool historyKey = false;

        if (kind < 34) {
            QWidget *control = namedChild<QWidget>(window.get(), values.at(random.bounded(int(values.size()))));
            // A run of presses is one step only where runs merge.
            const bool runs = qobject_cast<QAbstractSpinBox *>(control) || qobject_cast<QComboBox *>(control);
            const int presses = runs ? 1 + random.bounded(4) : 1;
            log << QStringLiteral("%1 keyed %2 times").arg(control->objectName()).arg(presses);
            // Division counts multiply into the ticks that every repaint draws, so
            // they stay small.
            auto *count = qobject_cast<QSpinBox *>(control);
            // A count goes up while it is below 3 and otherwise down, so it stays at 3 or less
            // once it is there.
            const bool divisions = count && control->objectName().startsWith(QLatin1String("gaugeDivisions"));
            for (int i = 0; i < presses; ++i) {
                if (divisions)
                    QTest::keyClick(count, count->value() < 3 ? Qt::Key_Up : Qt::Key_Down);
                else
                    changeByKey(control);
            }
        } else if (kind < 46) {
            const QString name = values.at(random.bounded(int(values.size())));
            // Null when the drawn name belongs to a check box or the combo box, which take no
            // typed number; the round is then skipped.
            auto *box = window->findChild<QAbstractSpinBox *>(name);
            if (!box)
                continue;
            // Small numbers: the division counts multiply into the ticks drawn.
            QString text;
            if (auto *spin = qobject_cast<QSpinBox *>(box))
                text = QString::number(spin->minimum() + random.bounded(std::min(6, spin->maximum() - spin->minimum() + 1)));
            else if (auto *spin = qobject_cast<QDoubleSpinBox *>(box))
                text = QString::number(spin->minimum() + random.bounded(spin->maximum() - spin->minimum()), 'f',
                                       std::min(spin->decimals(), 2));
            log << QStringLiteral("%1 typed %2").arg(name, text);
            typeInto(box, text);
        } else if (kind < 52) {
            const QString name = values.at(random.bounded(int(values.size())));
            QWidget *control = window->findChild<QAbstractSpinBox *>(name);
            // The wheel also turns the combo box, so that is tried second. A check box has no use
            // for it and the round is skipped.
            if (!control)
                control = window->findChild<QComboBox *>(name);
            if (!control)
                continue;
            const int notches = random.bounded(2) ? 1 : -1;
            log << QStringLiteral("%1 wheel %2").arg(name).arg(notches);
            turnWheel(control, notches);
        } else if (kind < 54) {
            const QString button = colors.at(random.bounded(int(colors.size())));
            // One dialog in five is cancelled and must leave no step.
            const bool cancel = random.bounded(5) == 0;
            const QColor color(random.bounded(256), random.bounded(256), random.bounded(256));
            log << QStringLiteral("%1 %2").arg(button, cancel ? QStringLiteral("cancelled") : color.name());
            answerNextColorDialog(cancel ? QColor() : color);
            clickButton(*window, button);
        } else if (kind < 55) {
            const QFont font(random.bounded(2) ? QStringLiteral("DejaVu Sans") : QStringLiteral("DejaVu Serif"),
                             6 + random.bounded(20));
            log << QStringLiteral("font %1").arg(font.toString());
            answerNextFontDialog(font);
            clickButton(*window, QStringLiteral("tickCountFontButton"));
        } else if (kind < 61 && list->count() < 6) {
            // The number of the operation keeps each added name different, so a rename or a mixed
            // up row can be told from the rest. With six layers already there this branch is
            // passed over and the next one removes a row.
            const QString name = QStringLiteral("L%1").arg(op);
            log << QStringLiteral("add %1").arg(name);
            addLayerNamed(*window, name);
        } else if (kind < 66) {
            log << QStringLiteral("remove row %1 of %2").arg(list->currentRow()).arg(list->count());
            MessageSeen refusal;
            // Only the last remaining layer is refused with a message, so an answer is prepared
            // for that case alone.
            if (list->count() < 2)
                answerNextMessageBox(&refusal, QStringLiteral("OK"));
            clickButton(*window, QStringLiteral("RemoveLayerButton"));
        } else if (kind < 70) {
            // One rename in four is blank and must change nothing. The others carry the
            // operation's number, so they differ from the old name and must make a step.
            const QString name = random.bounded(4) ? QStringLiteral("N%1").arg(op) : QStringLiteral("  ");
            log << QStringLiteral("rename row %1 to '%2'").arg(list->currentRow()).arg(name);
            QVERIFY2(renameCurrentRow(list, name), qPrintable(failure(QStringLiteral("no name editor"))));
        } else if (kind < 78) {
            const int row = random.bounded(list->count());
            log << QStringLiteral("select row %1").arg(row);
            clickRow(list, row);
        } else if (kind < 80) {
            // The question is answered only when the edited layer will raise it; for a default
            // layer no box is prepared.
            const bool modified = !preview(*window)->activeGauge.isDefault();
            const bool add = random.bounded(2) && list->count() < 6;
            const QString answer = modified ? (add ? QStringLiteral("Add As New Layers")
                                                                 : QStringLiteral("Overwrite Current Layer"))
                                            : QString();
            log << QStringLiteral("load, %1").arg(modified ? answer : QStringLiteral("no question"));
            loadThroughDialog(*window, temp->filePath("pair.gauge"), answer);
        } else if (kind < 92) {
            historyKey = true;
            QWidget *target = anyFocus();
            log << QStringLiteral("undo in %1").arg(target->objectName());
            pressUndo(*window, target);
            // Undoing step 7 must give the view just before step 7 and leave the index at 6. At
            // index 0 there is nothing to undo and the view must stay.
            if (indexBefore > 0) {
                const QString difference = differences(seen(*window), beforeStep.at(indexBefore));
                QVERIFY2(difference.isEmpty(), qPrintable(failure(difference)));
                QCOMPARE(stack->index(), indexBefore - 1);
            } else {
                const QString difference = differences(seen(*window), viewBefore);
                QVERIFY2(difference.isEmpty(), qPrintable(failure(difference)));
            }
        } else {
            historyKey = true;
            QWidget *target = anyFocus();
            log << QStringLiteral("redo in %1").arg(target->objectName());
            press(*window, target, random.bounded(2) ? (Qt::CTRL | Qt::Key_Y) : (Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
            // Redo at index 6 must give the view after step 7, provided that the history has such
            // a step. With nothing left to redo, only the common checks below apply.
            if (indexBefore < stack->count() && indexBefore + 1 < afterStep.size()) {
                const QString difference = differences(seen(*window), afterStep.at(indexBefore + 1));
                QVERIFY2(difference.isEmpty(), qPrintable(failure(difference)));
                QCOMPARE(stack->index(), indexBefore + 1);
            }
        }
        QTRY_VERIFY2(!QApplication::activeModalWidget(), qPrintable(failure(QStringLiteral("a dialog stayed open"))));

        const int index = stack->index();
        const Seen view = seen(*window);
        // Holds after every operation, history keys included: a row is selected, the preview edits
        // that row's record, and there are as many rows as layers.
        QVERIFY2(view.currentRow >= 0 && view.currentRow < view.layers.size()
                     && view.layers.at(view.currentRow) == view.active
                     && view.names.size() == view.layers.size(),
                 qPrintable(failure(QStringLiteral("the edited layer is not the selected row's"))));
        if (historyKey)
            continue;
        // One operation makes one step, joins the last one, or takes the last one away when its
        // run comes back to where it began. More than that would be several steps for one act.
        QVERIFY2(index >= indexBefore - 1 && index <= indexBefore + 1,
                 qPrintable(failure(QStringLiteral("one change moved the history by %1").arg(index - indexBefore))));
        // The selected row and the controls are left out, since selecting a layer changes both and
        // must make no step.
        const bool gaugeChanged = view.names != viewBefore.names || view.layers != viewBefore.layers;
        if (index == indexBefore + 1) {
            QVERIFY2(gaugeChanged, qPrintable(failure(QStringLiteral("a step that changes nothing"))));
            // A new step is the last one: any steps that were undone before it must be gone.
            QCOMPARE(stack->count(), index);
            // Keeps the entries before the new step and drops those of discarded ones. For step 5
            // the entries 0 to 4 stay, and the new view becomes entry 5.
            beforeStep.resize(index);
            afterStep.resize(index);
            stepMadeBy.resize(index);
            beforeStep << viewBefore;
            afterStep << view;
            stepMadeBy << log.last();
        } else if (index == indexBefore && !stepsMoved.isEmpty()) {
            // A new step that its own run then took back leaves the step before as it
            // was; anything else at this index took the op's change in.
            bool grewThenShrank = false;
            // From index 4, a report of 5 followed by 4 means that a new step was made and
            // cancelled itself, so step 4 is as it was. Reports of 4 alone mean that the change
            // was merged into step 4.
            for (const QList<QVariant> &emitted : std::as_const(stepsMoved))
                grewThenShrank = grewThenShrank || emitted.at(0).toInt() == indexBefore + 1;
            // In both cases the steps that could have been redone are gone, and so are their
            // entries.
            afterStep.resize(index + 1);
            beforeStep.resize(index + 1);
            stepMadeBy.resize(index + 1);
            if (!grewThenShrank) {
                // Only the view after the step moves on. The view before it stays, since undoing a
                // merged run goes back to where the run began.
                afterStep[index] = view;
                stepMadeBy[index] += QStringLiteral(" + ") + log.last();
            }
        } else if (index == indexBefore - 1) {
            // The operation brought the last run back to its start, and its step was removed. The
            // step before it is now the last, with its recorded views unchanged.
            afterStep.resize(index + 1);
            beforeStep.resize(index + 1);
            stepMadeBy.resize(index + 1);
        } else {
            // The history reported no move, so rows and layers must be as before. This is the case
            // for selecting, cancelled dialogs and blank names.
            QVERIFY2(!gaugeChanged, qPrintable(failure(QStringLiteral("a change of the gauge made no step"))));
        }
    }
    // Guards the test itself: with only a few steps left, going back and forth through them would
    // prove little.
    QVERIFY2(stack->count() > 50, qPrintable(failure(QStringLiteral("only %1 steps").arg(stack->count()))));

    // The random part may end with some steps undone. They are redone first, so that the way back
    // covers the whole history.
    while (stack->index() < stack->count())
        pressRedo(*window, list);
    // Undoing step i must give beforeStep[i], whatever has the focus at the time. The message
    // names the operations that made the step.
    for (int i = stack->count(); i > 0; --i) {
        pressUndo(*window, anyFocus());
        const QString difference = differences(seen(*window), beforeStep.at(i));
        QVERIFY2(difference.isEmpty(), qPrintable(failure(QStringLiteral("undoing step %1 (%2): %3").arg(i).arg(stepMadeBy.at(i), difference))));
    }
    COMPARE_SEEN(*window, start);
    // One more press at the very start must do nothing, even after a long history.
    pressUndo(*window, list);
    COMPARE_SEEN(*window, start);
    // The way forward checks the other list: redoing step i must give afterStep[i], including
    // everything merged into it.
    for (int i = 1; i <= stack->count(); ++i) {
        press(*window, anyFocus(), Qt::CTRL | Qt::SHIFT | Qt::Key_Z);
        const QString difference = differences(seen(*window), afterStep.at(i));
        QVERIFY2(difference.isEmpty(), qPrintable(failure(QStringLiteral("redoing step %1 (%2): %3").arg(i).arg(stepMadeBy.at(i), difference))));
    }
}

QTEST_MAIN(tst_WindowUndo)
#include "tst_window_undo.moc"
