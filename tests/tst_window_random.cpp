// The main window driven at random through its real widgets: thousands of edits,
// dialogs accepted and cancelled, layers added, removed, renamed and selected, gauges
// saved and loaded, steps undone and redone. After every action the layer list, the preview's records and the
// controls must agree.
//
// The run is fixed by its seed. A failure names the seed and the actions that led to
// it; TOLLENBRIX_RANDOM_SEED replays a seed and TOLLENBRIX_RANDOM_ACTIONS sets how
// many actions are made.
#include "gaugedocument.h"
#include "windowtesthelpers.h"

#include <QAction>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFontDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <functional>
#include <memory>

using namespace testHelpers;

namespace {

// Under the sanitizers every action costs several times as much.
#ifdef __SANITIZE_ADDRESS__
constexpr int defaultActions = 1500;
#else
constexpr int defaultActions = 3000;
#endif
// This value is used when TOLLENBRIX_RANDOM_SEED is unset or holds no number, so plain runs make
// the same draws each time.
constexpr quint32 defaultSeed = 20261218;
// Loading adds the layers of a file saved earlier, so the count would grow without end.
constexpr int maxLayers = 8;

// A number of a layer and the box that shows it.
struct NumberField
{
    // The object name is kept, not a pointer, so one list of fields serves whichever window is
    // open when control() looks the box up.
    QString box;
    // Whole numbers are read as double too, so inconsistency() compares both kinds of box in one
    // way.
    std::function<double(const gaugeData &)> get;
};

// editNumber() draws from this list and inconsistency() walks it, so a box added here is both
// changed and checked. There are 7 entries by themselves, 12 for the divisions and 16 for the
// arcs, 35 together. A change in their number also changes what a given seed does, because the
// draw is made over the size of the list.
QList<NumberField> numberFields()
{
    QList<NumberField> fields = {
        {QStringLiteral("gaugeStartAngleSpinBox"), [](const gaugeData &d) { return d.startAngle; }},
        {QStringLiteral("gaugeAngleLengthSpinBox"), [](const gaugeData &d) { return d.angleLength; }},
        {QStringLiteral("gaugeBiasSpinBox"), [](const gaugeData &d) { return d.bias; }},
        {QStringLiteral("tickCountRadiusSpinBox"), [](const gaugeData &d) { return d.tickRadius; }},
        {QStringLiteral("tickCountDecimalPlacesSpinBox"),
         [](const gaugeData &d) { return double(d.tickDecimalPlaces); }},
        {QStringLiteral("tickCountStartSpinBox"), [](const gaugeData &d) { return d.tickStart; }},
        {QStringLiteral("tickCountIncrementSpinBox"),
         [](const gaugeData &d) { return d.tickIncrement; }},
    };
    // Widget names count from 1 and the arrays of the record from 0: i = 0 pairs
    // gaugeDivisions1SpinBox with divisionCount[0].
    for (int i = 0; i < 3; ++i) {
        const QString level = QStringLiteral("gaugeDivisions%1").arg(i + 1);
        // Each lambda captures i by value, since it runs long after this loop has ended.
        fields += {
            {level + QStringLiteral("SpinBox"), [i](const gaugeData &d) { return double(d.divisionCount[i]); }},
            {level + QStringLiteral("InnerRadiusSpinBox"), [i](const gaugeData &d) { return d.divisionInnerRadius[i]; }},
            {level + QStringLiteral("OuterRadiusSpinBox"), [i](const gaugeData &d) { return d.divisionOuterRadius[i]; }},
            {level + QStringLiteral("WidthSpinBox"), [i](const gaugeData &d) { return d.divisionWidth[i]; }},
        };
    }
    // Here too the name is one ahead of the index: arc4RadiusSpinBox shows arcRadius[3].
    for (int i = 0; i < 4; ++i) {
        const QString arc = QStringLiteral("arc%1").arg(i + 1);
        fields += {
            {arc + QStringLiteral("StartAngleSpinBox"), [i](const gaugeData &d) { return d.arcStartAngle[i]; }},
            {arc + QStringLiteral("AngleLengthSpinBox"), [i](const gaugeData &d) { return d.arcAngleLength[i]; }},
            {arc + QStringLiteral("RadiusSpinBox"), [i](const gaugeData &d) { return d.arcRadius[i]; }},
            {arc + QStringLiteral("WidthSpinBox"), [i](const gaugeData &d) { return d.arcWidth[i]; }},
        };
    }
    return fields;
}

// The same pairing as NumberField for a check box: clickFlag() changes it through the name and
// inconsistency() compares isChecked() with what get returns.
struct FlagField
{
    QString box;
    std::function<bool(const gaugeData &)> get;
};

// The bias type is a yes or no in the record as well, but it has a combo box, so changeBiasKind()
// and a check of its own in inconsistency() take care of it.
QList<FlagField> flagFields()
{
    return {
        {QStringLiteral("roundedTickCapsCheckBox"), [](const gaugeData &d) { return d.roundedTickCaps; }},
        {QStringLiteral("roundedArcCapsCheckBox"), [](const gaugeData &d) { return d.roundedArcCaps; }},
        {QStringLiteral("tickCountCheckBox"), [](const gaugeData &d) { return d.tickEnabled; }},
        {QStringLiteral("tickCountRotateCheckBox"), [](const gaugeData &d) { return d.tickRotate; }},
        {QStringLiteral("skipFirstTickCheckBox"), [](const gaugeData &d) { return d.tickSkipFirst; }},
    };
}

// The button shows its colour through its style sheet, so the check compares that text with the
// name of the colour that get returns.
struct ColorField
{
    QString button;
    std::function<QColor(const gaugeData &)> get;
};

// One button for the ticks, three for the divisions and four for the arcs make 8 fields, shared by
// pickColor() and inconsistency().
QList<ColorField> colorFields()
{
    QList<ColorField> fields = {
        {QStringLiteral("tickColorButton"), [](const gaugeData &d) { return d.tickColor; }}};
    for (int i = 0; i < 3; ++i)
        fields.append({QStringLiteral("gaugeDivisions%1ColorButton").arg(i + 1),
                       [i](const gaugeData &d) { return d.divisionColor[i]; }});
    for (int i = 0; i < 4; ++i)
        fields.append({QStringLiteral("arc%1ColorButton").arg(i + 1),
                       [i](const gaugeData &d) { return d.arcColor[i]; }});
    return fields;
}

// What a box shows for a value: bounded to its range and rounded to its decimals.
double shownBy(const QAbstractSpinBox *box, double value)
{
    // The fraction is cut off before the value is bounded: in a box from 0 to 10, 12.0 gives 10
    // and 3.9 gives 3.
    if (auto *spin = qobject_cast<const QSpinBox *>(box))
        return std::clamp(int(value), spin->minimum(), spin->maximum());
    // A box that is not a QSpinBox has to be a QDoubleSpinBox, because the pointer is used without
    // a test.
    auto *doubleSpin = qobject_cast<const QDoubleSpinBox *>(box);
    // A second spin box that is not shown does the rounding, so the expected number comes from
    // Qt's own rules and not from a copy of them.
    QDoubleSpinBox probe;
    // The decimals must be set before the range and the value, as both are rounded to the decimals
    // in force. With the default of two places, 0.128 would become 0.13 before a third place was
    // allowed.
    probe.setDecimals(doubleSpin->decimals());
    probe.setRange(doubleSpin->minimum(), doubleSpin->maximum());
    probe.setValue(value);
    return probe.value();
}

// The list's name editor while it is open; a closed one lingers hidden until deleted.
QLineEdit *openEditor(const QListWidget *list)
{
    // An item view makes its editors children of the viewport, so the search starts there and not
    // at the list.
    for (QLineEdit *editor : list->viewport()->findChildren<QLineEdit *>())
        if (editor->isVisible())
            return editor;
    return nullptr;
}

// Drawing up to a million ticks per repaint would make a few thousand actions take
// hours; what the preview draws is its records, which the checks read.
class NoPainting : public QObject
{
public:
    // Returning true ends a paint event before the watched widget gets it; for every other event
    // the filter returns false and delivery goes on as usual.
    bool eventFilter(QObject *, QEvent *event) override { return event->type() == QEvent::Paint; }
};

} // namespace

// Drives one window for the whole run. init() opens it on empty folders, randomActions() picks and
// makes the actions, inconsistency() checks after each of them, and cleanup() prints the replay
// details on failure. Each random choice comes from the one generator, in order, so an extra or
// missing draw anywhere changes everything after it for a given seed.
class TestWindowRandom : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void randomActions();

private:
    // The widget is looked up by name at each call, so no action holds on to a pointer from an
    // earlier one.
    template<typename T>
    T *control(const QString &name) const { return namedChild<T>(window.get(), name); }
    QListWidget *layerList() const { return control<QListWidget>(QStringLiteral("layerList")); }
    RenderArea *area() const { return preview(*window); }

    // Gives 0 to n - 1, so below(list.size()) is a valid index into a list that is not empty.
    int below(int n) { return int(random.bounded(quint32(n))); }
    // chance(30) holds for the draws 0 to 29 out of 0 to 99. It takes one draw whatever the
    // percentage.
    bool chance(int percent) { return below(100) < percent; }
    QString randomName();
    QColor randomColor();
    double randomValueFor(const QAbstractSpinBox *box);

    // Each action must append its description to actions before it touches the window, because the
    // failure messages of randomActions() read actions.last(). An action does not work out the
    // state it should lead to; apart from checks of its own, it leaves that to inconsistency().
    void editNumber();
    void clickFlag();
    void changeBiasKind();
    void pickColor();
    void pickFont();
    void addLayer();
    void removeLayer();
    void renameLayer();
    void selectLayer();
    void saveGauge(bool currentLayerOnly);
    void loadGauge();
    void choosePreset();
    void undoOrRedo();

    // Returns the problem as text instead of failing by itself, so that randomActions() can add
    // the seed and the action that led to it.
    QString inconsistency() const;

    std::unique_ptr<QTemporaryDir> temp;
    std::unique_ptr<Window> window;
    // A member, so that it is there for as long as the preview it filters; cleanup() destroys the
    // window while the filter still exists.
    NoPainting noPainting;
    QString presetsDir;
    // Kept beyond randomActions() because cleanup() prints it.
    quint32 seed = defaultSeed;
    QRandomGenerator random;
    // The log of the whole run, of which cleanup() prints the end.
    QStringList actions;
    // Paths that were really written. A gauge saved again into its current file is listed once
    // more, which makes loadGauge() pick it more often.
    QStringList savedFiles;
    // Counted up before each new file and shared by both folders, so no "save as" meets a file
    // that is already there.
    int fileNumber = 0;
};

void TestWindowRandom::init()
{
    temp = std::make_unique<QTemporaryDir>();
    QVERIFY(temp->isValid());
    // The folder is removed and made again before the window opens, so that presets left by a run
    // that was cut short are not there to be chosen.
    presetsDir = QCoreApplication::applicationDirPath() + QStringLiteral("/Presets");
    QDir(presetsDir).removeRecursively();
    QVERIFY(QDir().mkpath(presetsDir));
    window = openWindow();
    QVERIFY(window);
    // The filter goes on right after the window has opened, so that none of the actions has to
    // wait for the preview to be drawn.
    area()->installEventFilter(&noPainting);
}

void TestWindowRandom::cleanup()
{
    // QtTest runs cleanup() after a failed test as well, so the seed and the log are still there
    // to be printed.
    if (QTest::currentTestFailed()) {
        qInfo("Replay with TOLLENBRIX_RANDOM_SEED=%u; the last actions were:", seed);
        // The start is held at 0 for short logs: 8 actions are printed whole, while 3000 are
        // printed from index 2985 on.
        for (const QString &action : actions.mid(std::max<qsizetype>(0, actions.size() - 15)))
            qInfo("  %s", qPrintable(action));
    }
    // Answers still waiting for a dialog are dropped while the window exists, and the window goes
    // before the folders that hold its files.
    cancelModalDrivers();
    window.reset();
    QDir(presetsDir).removeRecursively();
    temp.reset();
}

QString TestWindowRandom::randomName()
{
    // Typed key by key, so plain ASCII; other names are the file tests' business.
    static const QStringList words = {"Boost", "Oil", "Tacho", "Fuel", "Layer 1", "a,b",
                                      "\"quoted\"", "  padded  ", "%1", "x"};
    // The number keeps every name from being blank and makes most names differ, though the same
    // one can come up twice. It follows the word directly, so "  padded  " with 7 gives "  padded
    // 7", with the outer spaces only in front.
    return words.at(below(int(words.size()))) + QString::number(below(100));
}

QColor TestWindowRandom::randomColor()
{
    static const QList<QColor> edges = {Qt::black, Qt::white, QColor(1, 2, 3), QColor(254, 0, 255)};
    if (chance(30))
        return edges.at(below(int(edges.size())));
    // Built from three parts, the colour is opaque, which suits the check on the buttons: the name
    // it compares carries no alpha.
    return QColor(below(256), below(256), below(256));
}

// Anywhere in the range, or at or next to one of its ends, or zero.
double TestWindowRandom::randomValueFor(const QAbstractSpinBox *box)
{
    // Both kinds of box are brought to three doubles, so the choice below is written once.
    double low, high, step;
    if (auto *spin = qobject_cast<const QSpinBox *>(box)) {
        low = spin->minimum();
        high = spin->maximum();
        step = spin->singleStep();
    } else {
        auto *doubleSpin = qobject_cast<const QDoubleSpinBox *>(box);
        low = doubleSpin->minimum();
        high = doubleSpin->maximum();
        step = doubleSpin->singleStep();
    }
    // Six equally likely cases. For a box from 0 to 360 with a step of 1 they give 0, 360, 1, 359,
    // 0 again, or any number in between.
    switch (below(6)) {
    case 0:
        return low;
    case 1:
        return high;
    case 2:
        // The bound matters where one step is wider than the whole range; the value then stays at
        // the other end. The next case does the same from above.
        return std::min(high, low + step);
    case 3:
        return std::max(low, high - step);
    case 4:
        // Where the range leaves out zero this gives the nearer end, so a box from 0.1 to 5 gets
        // 0.1.
        return std::clamp(0.0, low, high);
    default:
        // generateDouble() stays below 1, so the draw covers the range from low up to, but
        // without, high. For a whole number box, editNumber() cuts the fraction off.
        return low + (high - low) * random.generateDouble();
    }
}

// Typed in, or stepped with the arrow and page keys, as a person does.
void TestWindowRandom::editNumber()
{
    static const QList<NumberField> fields = numberFields();
    const NumberField &field = fields.at(below(int(fields.size())));
    auto *box = control<QAbstractSpinBox>(field.box);
    // Six times in ten a number is typed, otherwise keys step the box, since the two reach the
    // record by different ways.
    if (chance(60)) {
        const double value = randomValueFor(box);
        const auto *doubleSpin = qobject_cast<const QDoubleSpinBox *>(box);
        const QString text = doubleSpin ? QString::number(value, 'f', doubleSpin->decimals())
                                        : QString::number(int(value));
        actions << QStringLiteral("type %1 into %2").arg(text, field.box);
        // Ctrl+A selects the old text, so the first typed key replaces it. Return then commits the
        // number, even if it equals the old one.
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Return);
    } else {
        static const QList<Qt::Key> keys = {Qt::Key_Up, Qt::Key_Down, Qt::Key_PageUp,
                                            Qt::Key_PageDown};
        const Qt::Key key = keys.at(below(int(keys.size())));
        // Usually 1 to 3 presses, but one time in ten 1 to 40, which makes long runs and pushes
        // boxes against their ends.
        const int presses = 1 + below(chance(10) ? 40 : 3);
        actions << QStringLiteral("press key %1 %2 times in %3").arg(key).arg(presses).arg(field.box);
        for (int i = 0; i < presses; ++i)
            QTest::keyClick(box, key);
    }
}

void TestWindowRandom::clickFlag()
{
    static const QList<FlagField> fields = flagFields();
    const FlagField &field = fields.at(below(int(fields.size())));
    actions << QStringLiteral("click %1").arg(field.box);
    QTest::mouseClick(control<QCheckBox>(field.box), Qt::LeftButton);
}

void TestWindowRandom::changeBiasKind()
{
    // Down on the last entry or Up on the first changes nothing; that is a valid action too, and
    // the check after it must still pass.
    const bool down = chance(50);
    actions << QStringLiteral("press %1 in biasTypeComboBox").arg(down ? "Down" : "Up");
    QTest::keyClick(control<QComboBox>(QStringLiteral("biasTypeComboBox")),
                    down ? Qt::Key_Down : Qt::Key_Up);
}

void TestWindowRandom::pickColor()
{
    static const QList<ColorField> fields = colorFields();
    const ColorField &field = fields.at(below(int(fields.size())));
    // An invalid colour stands for a cancelled dialog, just as QColorDialog::getColor() reports
    // one. It is drawn three times in ten.
    const QColor answer = chance(70) ? randomColor() : QColor();
    actions << QStringLiteral("pick %1 with %2")
                   .arg(answer.isValid() ? answer.name() : QStringLiteral("cancel"), field.button);
    // The answer has to be prepared before the click, because a modal dialog may keep mouseClick()
    // from returning until it is closed. The other actions with dialogs keep the same order.
    answerNextColorDialog(answer);
    QTest::mouseClick(control<QToolButton>(field.button), Qt::LeftButton);
}

void TestWindowRandom::pickFont()
{
    static const QStringList families = {"DejaVu Sans", "DejaVu Serif", "DejaVu Sans Mono",
                                         "Sans Serif"};
    // One font in five is drawn from 1 to 200 points, the others from 1 to 30.
    QFont answer(families.at(below(int(families.size()))), 1 + below(chance(20) ? 200 : 30));
    answer.setBold(chance(30));
    answer.setItalic(chance(30));
    const bool accept = chance(70);
    actions << QStringLiteral("pick font %1 (%2)")
                   .arg(answer.toString(), accept ? QStringLiteral("accepted") : QStringLiteral("cancelled"));
    answerNextFontDialog(answer, accept);
    QTest::mouseClick(control<QPushButton>(QStringLiteral("tickCountFontButton")), Qt::LeftButton);
}

void TestWindowRandom::addLayer()
{
    // At the limit the action removes a layer instead. The test is >= and not ==, because a file
    // loaded at 7 layers can add several at once and take the count past 8; adding and loading
    // then only remove until there is room again.
    if (layerList()->count() >= maxLayers)
        return removeLayer();
    // One case in ten accepts a blank name and one cancels; the other eight accept a random name.
    // After each of them inconsistency() requires that every row has a name.
    const int kind = below(10);
    const QString name = kind == 0 ? QStringLiteral("   ") : randomName();
    const bool accept = kind != 1;
    // Both texts go into one arg() call, so that a name such as "%142" is not taken for a place to
    // fill in.
    actions << QStringLiteral("add layer \"%1\" (%2)")
                   .arg(name, accept ? QStringLiteral("accepted") : QStringLiteral("cancelled"));
    answerNextInputDialog(name, accept);
    QTest::mouseClick(control<QPushButton>(QStringLiteral("AddLayerButton")), Qt::LeftButton);
}

void TestWindowRandom::removeLayer()
{
    actions << QStringLiteral("remove layer %1 of %2").arg(layerList()->currentRow()).arg(layerList()->count());
    // Read before the click, since it decides whether a message box is to be expected. If one
    // comes up in the other case, nobody answers it here and the guard in randomActions() reports
    // it.
    const bool onlyLayer = layerList()->count() < 2;
    MessageSeen refusal;
    if (onlyLayer)
        answerNextMessageBox(&refusal, QStringLiteral("OK"));
    QTest::mouseClick(control<QPushButton>(QStringLiteral("RemoveLayerButton")), Qt::LeftButton);
    if (onlyLayer)
        QVERIFY2(refusal.shown, "removing the only layer was not refused");
}

// Through the list's own editor: a name typed and committed, a blank one, or Escape.
void TestWindowRandom::renameLayer()
{
    QListWidget *list = layerList();
    // Any row may be renamed, not just the current one, so the window also has to cope with a new
    // name on a row that is not selected.
    QListWidgetItem *item = list->item(below(list->count()));
    const int kind = below(10);
    const QString name = kind == 0 ? QStringLiteral(" ") : randomName();
    const bool commit = kind != 1;
    actions << QStringLiteral("rename row %1 to \"%2\" (%3)")
                   .arg(list->row(item))
                   .arg(name, commit ? QStringLiteral("Return") : QStringLiteral("Escape"));
    list->scrollToItem(item);
    list->editItem(item);
    QLineEdit *editor = openEditor(list);
    // A failed check inside an action returns from this function only; randomActions() then sees
    // the failure and stops the run.
    QVERIFY2(editor, "the list opened no name editor");
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, name);
    QTest::keyClick(editor, commit ? Qt::Key_Return : Qt::Key_Escape);
    // The editor commits and closes through the event loop, so the action waits until none is
    // visible. Otherwise the check after it could still read the old name.
    QTRY_VERIFY(!openEditor(list));
}

void TestWindowRandom::selectLayer()
{
    QListWidget *list = layerList();
    if (chance(50)) {
        const int row = below(list->count());
        actions << QStringLiteral("click row %1").arg(row);
        // Scrolled into view first, so that the middle of the row lies inside the viewport. The
        // click goes to the viewport because visualItemRect() is given in its coordinates.
        list->scrollToItem(list->item(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(row)).center());
    } else {
        // At either end of the list the key may leave the selection where it is.
        const bool down = chance(50);
        actions << QStringLiteral("press %1 in the layer list").arg(down ? "Down" : "Up");
        QTest::keyClick(list, down ? Qt::Key_Down : Qt::Key_Up);
    }
}

// Into the temporary folder or, for a single layer, into the presets; the gauge
// also back into its current file, without a dialog. The file must then hold what
// the window holds.
void TestWindowRandom::saveGauge(bool currentLayerOnly)
{
    // Empty for a single layer or while the gauge has no file yet; either way a new path is chosen
    // through the dialog below.
    const QString current = currentLayerOnly ? QString()
                                             : window->findChild<GaugeDocument *>()->currentFile();
    QString path;
    if (!current.isEmpty() && chance(50)) {
        path = current;
        actions << QStringLiteral("save the gauge again into %1").arg(path);
        // The old file is removed so that the check for its existence further down proves that
        // this click wrote it.
        QFile::remove(path);
        QTest::mouseClick(control<QPushButton>(QStringLiteral("saveButton")), Qt::LeftButton);
    } else {
        // Half of the single layers go among the presets, where choosePreset() can meet them; a
        // whole gauge goes to the temporary folder.
        const QString folder = currentLayerOnly && chance(50) ? presetsDir : temp->path();
        path = QStringLiteral("%1/saved%2.gauge").arg(folder).arg(++fileNumber);
        actions << QStringLiteral("save %1 as %2")
                       .arg(currentLayerOnly ? QStringLiteral("the layer") : QStringLiteral("the gauge"), path);
        answerNextFileDialog(path);
        if (currentLayerOnly)
            QTest::mouseClick(control<QPushButton>(QStringLiteral("SaveLayerButton")), Qt::LeftButton);
        else
            namedChild<QAction>(window.get(), QStringLiteral("saveAsAction"))->trigger();
    }
    QVERIFY2(QFile::exists(path), qPrintable(path + QStringLiteral(" was not written")));
    savedFiles << path;

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QList<gaugeLayer> read;
    QVERIFY(gaugeFile::read(file.readAll(), &read));
    const int row = layerList()->currentRow();
    // Maps the file back to rows: a single layer saved from row 2 is read as entry 0 and compared
    // with row 2, while a whole gauge starts at row 0.
    const int first = currentLayerOnly ? row : 0;
    // The sizes are compared first, so that first + i stays within the list in the loop below.
    QCOMPARE(read.size(), currentLayerOnly ? 1 : layerList()->count());
    for (int i = 0; i < read.size(); ++i) {
        QCOMPARE(read.at(i).name, layerList()->item(first + i)->text());
        // Records are compared in their JSON form, that is, by what that form carries.
        QCOMPARE(read.at(i).data.toJson(), area()->layers.at(first + i).toJson());
    }
}

// A file saved earlier, added or laid over the current layer, or the question cancelled.
void TestWindowRandom::loadGauge()
{
    if (layerList()->count() >= maxLayers)
        return removeLayer();
    // With nothing to load yet, this action saves a gauge, which gives later loads a file.
    if (savedFiles.isEmpty())
        return saveGauge(false);
    const QString path = savedFiles.at(below(int(savedFiles.size())));
    static const QStringList answers = {QStringLiteral("Add As New Layers"),
                                        QStringLiteral("Overwrite Current Layer"),
                                        QStringLiteral("Cancel")};
    // Drawn even if no question will come, so the number of draws does not depend on the state of
    // the layer.
    const QString answer = answers.at(below(int(answers.size())));
    // A question is expected only while the current layer differs from the defaults. An answer is
    // prepared only in that case, so a question that should not come is left for the guard to
    // report.
    const bool asks = !area()->activeGauge.isDefault();
    actions << QStringLiteral("load %1%2").arg(path, asks ? QStringLiteral(", ") + answer : QString());
    MessageSeen question;
    if (asks)
        answerNextMessageBox(&question, answer);
    answerNextFileDialog(path);
    QTest::mouseClick(control<QPushButton>(QStringLiteral("loadButton")), Qt::LeftButton);
    if (asks)
        QVERIFY2(question.shown, "loading over a modified layer asked nothing");
}

// Another entry of the presets list, chosen with the keyboard.
void TestWindowRandom::choosePreset()
{
    auto *presets = control<QComboBox>(QStringLiteral("presetComboBox"));
    // Choosing needs a second entry to move to. Until there is one, a single layer is saved, half
    // the time into the presets folder.
    if (presets->count() < 2)
        return saveGauge(true);
    // The direction is chosen so that the key has somewhere to go: with three entries, index 0
    // goes down, index 2 goes up and index 1 goes either way.
    const bool down = presets->currentIndex() == 0 || (presets->currentIndex() < presets->count() - 1 && chance(50));
    static const QStringList answers = {QStringLiteral("Add As New Layers"),
                                        QStringLiteral("Overwrite Current Layer"),
                                        QStringLiteral("Cancel")};
    const QString answer = answers.at(below(int(answers.size())));
    const bool asks = !area()->activeGauge.isDefault();
    actions << QStringLiteral("choose preset %1%2")
                   .arg(presets->itemText(presets->currentIndex() + (down ? 1 : -1)),
                        asks ? QStringLiteral(", ") + answer : QString());
    MessageSeen question;
    if (asks)
        answerNextMessageBox(&question, answer);
    QTest::keyClick(presets, down ? Qt::Key_Down : Qt::Key_Up);
    if (asks)
        QVERIFY2(question.shown, "choosing a preset over a modified layer asked nothing");
}

// Ctrl+Z, or Ctrl+Shift+Z or Ctrl+Y, a few times, with the focus in a control, in
// the layer list or nowhere.
void TestWindowRandom::undoOrRedo()
{
    static const QStringList targets = {QString(), QStringLiteral("layerList"),
                                        QStringLiteral("gaugeStartAngleSpinBox"),
                                        QStringLiteral("arc2RadiusSpinBox"),
                                        QStringLiteral("tickCountCheckBox")};
    const QString name = targets.at(below(int(targets.size())));
    // The cast gives both branches the type QWidget *, which the conditional operator needs here.
    QWidget *target = name.isEmpty() ? static_cast<QWidget *>(window.get()) : control<QWidget>(name);
    // Six in ten are undos; the redos are split evenly between the two key combinations, which
    // must do the same.
    const bool undo = chance(60);
    const QKeyCombination key = undo ? Qt::CTRL | Qt::Key_Z
                                : chance(50) ? Qt::CTRL | Qt::SHIFT | Qt::Key_Z
                                             : Qt::CTRL | Qt::Key_Y;
    // Up to four presses, which may run past either end of the history.
    const int presses = 1 + below(4);
    actions << QStringLiteral("%1 %2 times with the focus in %3")
                   .arg(undo ? QStringLiteral("undo") : QStringLiteral("redo"))
                   .arg(presses)
                   .arg(name.isEmpty() ? QStringLiteral("nothing") : name);
    // The window's keys work while it is active. A desktop hands the activation back
    // when a dialog closes; the offscreen platform does not, so the test does, as a
    // click on the window would.
    if (!window->isActiveWindow())
        window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    if (name.isEmpty()) {
        if (QWidget *focus = QApplication::focusWidget())
            focus->clearFocus();
    } else {
        target->setFocus();
    }
    for (int i = 0; i < presses; ++i)
        QTest::keyClick(target, key.key(), key.keyboardModifiers());
}

// Empty when the layer list, the preview's records and the controls agree.
QString TestWindowRandom::inconsistency() const
{
    const QListWidget *list = layerList();
    const RenderArea *preview = area();
    // Checked first, because the row that is validated next is then used as an index into the
    // layers.
    if (list->count() != preview->layers.size())
        return QStringLiteral("%1 rows for %2 layers").arg(list->count()).arg(preview->layers.size());
    const int row = list->currentRow();
    if (row < 0 || row >= list->count())
        return QStringLiteral("no row is selected");
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text().trimmed().isEmpty())
            return QStringLiteral("row %1 has no name").arg(i);
    // From here on the selected row's record is the measure for every control.
    const gaugeData &shown = preview->layers.at(row);
    if (!(preview->activeGauge == shown))
        return QStringLiteral("the edited record is not row %1's record").arg(row);

    for (const NumberField &field : numberFields()) {
        const auto *box = control<QAbstractSpinBox>(field.box);
        // One of the two casts fits and gives the value as a double. The message prints 17
        // significant digits, enough to tell any two different doubles apart.
        const double value = qobject_cast<const QSpinBox *>(box)
            ? double(qobject_cast<const QSpinBox *>(box)->value())
            : qobject_cast<const QDoubleSpinBox *>(box)->value();
        // A box holds what it reported (stepping may leave more digits than it
        // shows), or shows a value beyond its range or decimals as it can.
        if (value != field.get(shown) && value != shownBy(box, field.get(shown)))
            return QStringLiteral("%1 shows %2 for %3")
                .arg(field.box)
                .arg(value, 0, 'g', 17)
                .arg(field.get(shown), 0, 'g', 17);
    }
    for (const FlagField &field : flagFields())
        if (control<QCheckBox>(field.box)->isChecked() != field.get(shown))
            return field.box + QStringLiteral(" shows the other state");
    // Index 1 is the midpoint kind; any other index must go with midpointBias being false.
    if ((control<QComboBox>(QStringLiteral("biasTypeComboBox"))->currentIndex() == 1) != shown.midpointBias)
        return QStringLiteral("biasTypeComboBox shows the other kind");
    for (const ColorField &field : colorFields()) {
        // The style sheet must match this text exactly, for example "background-color: #010203"
        // for the colour (1, 2, 3).
        const QString sheet = QStringLiteral("background-color: ") + field.get(shown).name();
        if (control<QToolButton>(field.button)->styleSheet() != sheet)
            return QStringLiteral("%1 shows \"%2\" for %3")
                .arg(field.button, control<QToolButton>(field.button)->styleSheet(), field.get(shown).name());
    }
    // Family, point size, weight and style are compared one by one; a difference in anything else
    // the two fonts carry does not count.
    const QFont font = control<QPushButton>(QStringLiteral("tickCountFontButton"))->font();
    if (font.family() != shown.tickFont.family() || font.pointSizeF() != shown.tickFont.pointSizeF()
        || font.weight() != shown.tickFont.weight() || font.style() != shown.tickFont.style())
        return QStringLiteral("the font button shows %1 for %2")
            .arg(font.toString(), shown.tickFont.toString());
    return QString();
}

void TestWindowRandom::randomActions()
{
    bool given = false;
    seed = qEnvironmentVariableIntValue("TOLLENBRIX_RANDOM_SEED", &given);
    if (!given)
        seed = defaultSeed;
    const int count = qEnvironmentVariableIsSet("TOLLENBRIX_RANDOM_ACTIONS")
        ? qEnvironmentVariableIntValue("TOLLENBRIX_RANDOM_ACTIONS")
        : defaultActions;
    // Seeded after the window has opened and just before the first draw, so the choices depend on
    // the seed and on what the window does in reply.
    random.seed(seed);
    // A dialog no action expected fails the test instead of hanging it.
    ModalGuard unexpected(3000);

    // Weights of the actions, in tenths of a percent of all actions.
    const QList<std::pair<int, std::function<void()>>> menu = {
        {450, [this] { editNumber(); }},
        {120, [this] { clickFlag(); }},
        {40, [this] { changeBiasKind(); }},
        {50, [this] { pickColor(); }},
        {25, [this] { pickFont(); }},
        {60, [this] { addLayer(); }},
        {45, [this] { removeLayer(); }},
        {50, [this] { renameLayer(); }},
        {100, [this] { selectLayer(); }},
        // A file dialog takes a good part of a second to come and go.
        {10, [this] { saveGauge(false); }},
        {5, [this] { saveGauge(true); }},
        {10, [this] { loadGauge(); }},
        {5, [this] { choosePreset(); }},
        {60, [this] { undoOrRedo(); }},
    };
    // The sum is taken from the table, so a weight can be changed by itself. As they stand the
    // weights add up to 1030, and editNumber() gets 450 of these, about 44 in a hundred.
    int total = 0;
    for (const auto &entry : menu)
        total += entry.first;

    for (int i = 0; i < count; ++i) {
        int pick = below(total);
        // Walks down the table, taking off each weight that was passed. A pick of 500 is not below
        // 450, becomes 50, and is below 120, so clickFlag() runs. As pick starts below the total,
        // some entry is always found.
        for (const auto &[weight, act] : menu) {
            if (pick < weight) {
                act();
                break;
            }
            pick -= weight;
        }
        // An action's own failed check ended only that action, so the run has to be stopped here.
        if (QTest::currentTestFailed())
            return;
        // An answer whose dialog did not come is dropped now, or it would answer a dialog of some
        // later action.
        cancelModalDrivers();
        const QString problem = inconsistency();
        QVERIFY2(problem.isEmpty(), qPrintable(QStringLiteral("seed %1, after action %2 (%3): %4")
                                                   .arg(seed).arg(i).arg(actions.last(), problem)));
        // The guard gathers dialogs that no action had prepared for; a single one ends the run and
        // is named together with the action.
        QVERIFY2(unexpected.seen.isEmpty(),
                 qPrintable(QStringLiteral("seed %1, action %2 (%3) met an unexpected dialog: %4")
                                .arg(seed).arg(i).arg(actions.last(), unexpected.seen.join(", "))));
    }
}

QTEST_MAIN(TestWindowRandom)
#include "tst_window_random.moc"
