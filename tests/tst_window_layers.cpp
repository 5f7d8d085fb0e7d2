// The main window's layer list: adding, removing, renaming and selecting layers,
// with the preview's layers and the controls kept in step.
#include "windowtesthelpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QToolButton>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

using testHelpers::addLayerNamed;
using testHelpers::namedChild;
using testHelpers::openWindow;
using testHelpers::preview;

// One numeric field of a layer, read and written as a double.
struct Field
{
    // The setter takes a double even for whole-number fields, where the data rows cast it to int,
    // so one test body can drive counts, angles and single array elements alike. A value given for
    // a count must be whole to come back unchanged from the getter.
    std::function<void(gaugeData &, double)> set;
    std::function<double(const gaugeData &)> get;
};

} // namespace

// The macro specialises a Qt template and has to stand at global scope, which is why the unnamed
// namespace is closed before it and opened again after it. Without it, Field could not be a column
// type for addColumn and QFETCH.
Q_DECLARE_METATYPE(Field)

namespace {

QListWidget *layerList(const Window &window)
{
    return namedChild<QListWidget>(&window, QStringLiteral("layerList"));
}

QDoubleSpinBox *doubleBox(const Window &window, const char *name)
{
    return namedChild<QDoubleSpinBox>(&window, QLatin1String(name));
}

void clickButton(Window &window, const QString &name)
{
    QTest::mouseClick(namedChild<QPushButton>(&window, name), Qt::LeftButton);
}

void clickRow(QListWidget *list, int row)
{
    // An item view takes its mouse events on the viewport, and visualItemRect gives viewport
    // coordinates, so the click has to be sent there and not to the list itself. The row must
    // exist, as item() returns null for one out of range.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(row)).center());
}

QStringList names(const QListWidget *list)
{
    QStringList result;
    for (int i = 0; i < list->count(); ++i)
        result << list->item(i)->text();
    return result;
}

// The colour a button keeps in its style sheet.
QColor sheetColor(const Window &window, const QString &name)
{
    // Everything after the prefix is parsed as the colour, so the sheet must hold that one
    // declaration and nothing behind it, not even a semicolon. A sheet that starts differently
    // gives an invalid QColor, which compares unequal to any valid one.
    const QString sheet = namedChild<QWidget>(&window, name)->styleSheet();
    const QString prefix = QStringLiteral("background-color: ");
    return sheet.startsWith(prefix) ? QColor(sheet.mid(prefix.size())) : QColor();
}

// The layer as every control shows it, read without any of the window's code.
gaugeData shownRecord(const Window &window)
{
    // Some numeric controls are QSpinBox and others QDoubleSpinBox. The whole-number type is tried
    // first, and findChild returns null when the name belongs to the other type, so callers need
    // not know which one they read.
    auto value = [&window](const QString &name) {
        if (auto *spin = window.findChild<QSpinBox *>(name))
            return double(spin->value());
        return namedChild<QDoubleSpinBox>(&window, name)->value();
    };
    auto checked = [&window](const char *name) {
        return namedChild<QCheckBox>(&window, QLatin1String(name))->isChecked();
    };
    // Starts from the defaults, so a field that is not read below would still match a default
    // layer. Only a comparison with a layer unlike the defaults, such as loadedLayer(), would show
    // that it was left out; a new field needs a line here.
    gaugeData d;
    d.startAngle = value(QStringLiteral("gaugeStartAngleSpinBox"));
    d.angleLength = value(QStringLiteral("gaugeAngleLengthSpinBox"));
    d.bias = value(QStringLiteral("gaugeBiasSpinBox"));
    // Index 0 stands for false and every other index for true, including -1 when the box has no
    // selection.
    d.midpointBias = namedChild<QComboBox>(&window, QStringLiteral("biasTypeComboBox"))->currentIndex() != 0;
    d.roundedTickCaps = checked("roundedTickCapsCheckBox");
    for (int i = 0; i < 3; ++i) {
        // Control names count from 1 and the arrays from 0: i = 0 reads gaugeDivisions1SpinBox
        // into divisionCount[0]. The arcs below follow the same scheme with four entries.
        const QString level = QStringLiteral("gaugeDivisions%1").arg(i + 1);
        d.divisionCount[i] = int(value(level + QStringLiteral("SpinBox")));
        d.divisionInnerRadius[i] = value(level + QStringLiteral("InnerRadiusSpinBox"));
        d.divisionOuterRadius[i] = value(level + QStringLiteral("OuterRadiusSpinBox"));
        d.divisionWidth[i] = value(level + QStringLiteral("WidthSpinBox"));
        d.divisionColor[i] = sheetColor(window, level + QStringLiteral("ColorButton"));
    }
    d.roundedArcCaps = checked("roundedArcCapsCheckBox");
    for (int i = 0; i < 4; ++i) {
        const QString arc = QStringLiteral("arc%1").arg(i + 1);
        d.arcStartAngle[i] = value(arc + QStringLiteral("StartAngleSpinBox"));
        d.arcAngleLength[i] = value(arc + QStringLiteral("AngleLengthSpinBox"));
        d.arcRadius[i] = value(arc + QStringLiteral("RadiusSpinBox"));
        d.arcWidth[i] = value(arc + QStringLiteral("WidthSpinBox"));
        d.arcColor[i] = sheetColor(window, arc + QStringLiteral("ColorButton"));
    }
    d.tickEnabled = checked("tickCountCheckBox");
    d.tickStart = value(QStringLiteral("tickCountStartSpinBox"));
    d.tickIncrement = value(QStringLiteral("tickCountIncrementSpinBox"));
    d.tickDecimalPlaces = int(value(QStringLiteral("tickCountDecimalPlacesSpinBox")));
    d.tickRadius = value(QStringLiteral("tickCountRadiusSpinBox"));
    d.tickRotate = checked("tickCountRotateCheckBox");
    d.tickSkipFirst = checked("skipFirstTickCheckBox");
    // This is the font the button resolves to, inherited attributes included, so it can differ
    // from the layer's font in parts the layer never set. compareShown() allows for that.
    d.tickFont = namedChild<QPushButton>(&window, QStringLiteral("tickCountFontButton"))->font();
    d.tickColor = sheetColor(window, QStringLiteral("tickColorButton"));
    return d;
}

// A layer, as a loaded file could bring it, unlike the defaults in every field; its
// arc lengths and tick numbers have fractions, which the controls must show exactly.
gaugeData loadedLayer()
{
    // The arc lengths become 33.5, 34.5, 35.5 and 36.5, so a mix-up between arcs shows as well as
    // a lost fraction. Start and increment need two decimals, so the decimal places have to be
    // raised along with them or the boxes would round both.
    gaugeData d = testHelpers::unlikeStartUp();
    for (int i = 0; i < 4; ++i)
        d.arcAngleLength[i] = 33.5 + i;
    d.tickStart = 0.25;
    d.tickIncrement = 2.75;
    d.tickDecimalPlaces = 2;
    return d;
}

// Fonts are compared by what they ask for: a widget's font also carries what it
// inherits from its parent.
void compareShown(const gaugeData &shown, const gaugeData &expected)
{
    // Putting the expected font into a copy takes the font out of the whole-record comparison;
    // family and point size are then compared on the untouched record.
    gaugeData withoutFont = shown;
    withoutFont.tickFont = expected.tickFont;
    // A failing QCOMPARE returns only from this helper. The test is marked as failed, but the
    // calling function carries on with its next statement.
    QCOMPARE(withoutFont, expected);
    QCOMPARE(shown.tickFont.family(), expected.tickFont.family());
    QCOMPARE(shown.tickFont.pointSizeF(), expected.tickFont.pointSizeF());
}

} // namespace

// Qt Test runs the private slots in the order they are declared and takes the rows for a test from
// the slot of the same name ending in _data. Each test opens its own window, so no layer or
// control value carries over from one test to the next.
class TestWindowLayers : public QObject
{
    Q_OBJECT

private slots:
    void addLayer_data();
    void addLayer();
    void removeRefusedForOnlyLayer();
    void removeLayer_data();
    void removeLayer();
    void renameInPlace_data();
    void renameInPlace();
    void renameThroughEditor_data();
    void renameThroughEditor();
    void switchingBackAndForthLosesNothing();
    void selectionStoresTheLayerLeft();
    void selectionWritesNothingBack();
    void outOfRangeValueKeptUntilGroupEdited_data();
    void outOfRangeValueKeptUntilGroupEdited();
    void refillSetsDecimalsBeforeValues();
};

void TestWindowLayers::addLayer_data()
{
    // The first two columns are the input, the text typed and whether the dialog is accepted; the
    // last two are the outcome. Where nothing is added, the name is unused and left empty.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accept");
    QTest::addColumn<bool>("added");
    QTest::addColumn<QString>("name");

    QTest::newRow("plain name") << "Needle" << true << true << "Needle";
    QTest::newRow("blanks around") << "  Red zone  " << true << true << "Red zone";
    // Names need not be unique: a second "Layer 1" is accepted as it stands, so rows and layers
    // are matched by position and not by name.
    QTest::newRow("name already used") << "Layer 1" << true << true << "Layer 1";
    QTest::newRow("cancelled") << "Needle" << false << false << QString();
    QTest::newRow("empty") << "" << true << false << QString();
    QTest::newRow("blanks only") << "   " << true << false << QString();
}

void TestWindowLayers::addLayer()
{
    QFETCH(QString, typed);
    QFETCH(bool, accept);
    QFETCH(bool, added);
    QFETCH(QString, name);
    // QVERIFY leaves the test function when the window is null, so the dereferences after it are
    // reached only with a window.
    auto window = openWindow();
    QVERIFY(window);
    RenderArea *area = preview(*window);
    QListWidget *list = layerList(*window);

    // The angle differs from the default, so a reset of the controls or of the current layer by
    // the add would be noticed below.
    doubleBox(*window, "gaugeStartAngleSpinBox")->setValue(30);
    const gaugeData edited = area->layers.at(0);

    testHelpers::InputSeen seen;
    // The answer is arranged before the click, because by the time the click returns the dialog
    // has been opened and closed, and the next check already reads what was seen of it.
    testHelpers::answerNextInputDialog(typed, accept, &seen);
    clickButton(*window, QStringLiteral("AddLayerButton"));
    QVERIFY(seen.shown);
    QCOMPARE(seen.title, QStringLiteral("New Layer"));
    QCOMPARE(seen.label, QStringLiteral("Layer name:"));
    QCOMPARE(seen.initialText, QString());

    // The edited layer stays current whatever the prompt gave.
    QCOMPARE(list->currentRow(), 0);
    QVERIFY(list->item(0)->isSelected());
    QCOMPARE(area->activeGauge, edited);
    QCOMPARE(doubleBox(*window, "gaugeStartAngleSpinBox")->value(), 30.0);
    QCOMPARE(area->layers.at(0), edited);

    if (!added) {
        QCOMPARE(names(list), QStringList{"Layer 1"});
        QCOMPARE(area->layers.size(), 1);
        return;
    }
    QCOMPARE(names(list), (QStringList{"Layer 1", name}));
    QListWidgetItem *item = list->item(1);
    // The item holds its name twice, as its text and under Qt::UserRole. The rename tests rely on
    // the second copy following each accepted name, while an emptied text falls back to the last
    // good one.
    QCOMPARE(item->data(Qt::UserRole).toString(), name);
    QVERIFY(item->flags() & Qt::ItemIsEditable);
    QVERIFY(!item->isSelected());
    QCOMPARE(area->layers.size(), 2);
    // A new layer holds the defaults and is not a copy of the edited layer, whose start angle is
    // 30 at this point.
    QCOMPARE(area->layers.at(1), gaugeData());

    // Further edits still go to the layer that was selected.
    doubleBox(*window, "arc1WidthSpinBox")->setValue(3);
    QCOMPARE(area->layers.at(0).arcWidth[0], 3.0);
    QCOMPARE(area->layers.at(1), gaugeData());
}

void TestWindowLayers::removeRefusedForOnlyLayer()
{
    auto window = openWindow();
    QVERIFY(window);
    RenderArea *area = preview(*window);
    QListWidget *list = layerList(*window);
    // A value other than the default makes it visible if the refusal cleared or reloaded the layer
    // instead of leaving it alone.
    doubleBox(*window, "gaugeStartAngleSpinBox")->setValue(30);
    const gaugeData edited = area->layers.at(0);

    testHelpers::MessageSeen seen;
    testHelpers::answerNextMessageBox(&seen);
    clickButton(*window, QStringLiteral("RemoveLayerButton"));

    QVERIFY(seen.shown);
    QCOMPARE(seen.title, QStringLiteral("Remove Layer"));
    QCOMPARE(seen.text, QStringLiteral("A gauge must have at least one layer."));
    QCOMPARE(seen.icon, QMessageBox::Information);
    // With a single button the box can only be acknowledged; it offers no choice that could still
    // remove the layer.
    QCOMPARE(seen.buttons.size(), 1);
    QCOMPARE(names(list), QStringList{"Layer 1"});
    QCOMPARE(list->currentRow(), 0);
    QCOMPARE(area->layers.size(), 1);
    QCOMPARE(area->layers.at(0), edited);
    QCOMPARE(area->activeGauge, edited);
    QCOMPARE(doubleBox(*window, "gaugeStartAngleSpinBox")->value(), 30.0);
}

void TestWindowLayers::removeLayer_data()
{
    // The row that becomes current is the one that moves up into the gap, or the new last row if
    // there is none: removing row 2 of three gives min(2, 1) = 1, removing row 1 gives 1 and
    // removing row 0 gives 0.
    QTest::addColumn<int>("removed");
    QTest::addColumn<int>("current");
    QTest::addColumn<QStringList>("remaining");
    QTest::addColumn<QList<double>>("startAngles");

    QTest::newRow("last of three") << 2 << 1 << QStringList{"Layer 1", "Second"}
                                   << QList<double>{10, 20};
    QTest::newRow("first of three") << 0 << 0 << QStringList{"Second", "Third"}
                                    << QList<double>{20, 30};
    QTest::newRow("middle of three") << 1 << 1 << QStringList{"Layer 1", "Third"}
                                     << QList<double>{10, 30};
}

// Three layers told apart by their start angle; the removal must leave rows and
// layers in step and load the layer that becomes current without writing into it.
void TestWindowLayers::removeLayer()
{
    QFETCH(int, removed);
    QFETCH(int, current);
    QFETCH(QStringList, remaining);
    QFETCH(QList<double>, startAngles);
    auto window = openWindow();
    QVERIFY(window);
    RenderArea *area = preview(*window);
    QListWidget *list = layerList(*window);
    QDoubleSpinBox *startAngle = doubleBox(*window, "gaugeStartAngleSpinBox");

    addLayerNamed(*window, QStringLiteral("Second"));
    addLayerNamed(*window, QStringLiteral("Third"));
    QCOMPARE(list->count(), 3);
    // Each row has to be selected before its angle is set, since an edit goes to the current
    // layer. The rows end up with 10, 20 and 30.
    for (int row = 0; row < 3; ++row) {
        clickRow(list, row);
        QCOMPARE(list->currentRow(), row);
        startAngle->setValue(10.0 * (row + 1));
    }
    clickRow(list, removed);
    QCOMPARE(list->currentRow(), removed);

    clickButton(*window, QStringLiteral("RemoveLayerButton"));

    QCOMPARE(names(list), remaining);
    QCOMPARE(area->layers.size(), remaining.size());
    // Catches a store that comes after the removal: with the middle row removed, writing the
    // record being edited (20) back into row 1 would overwrite the 30 that has just moved there.
    for (int row = 0; row < area->layers.size(); ++row)
        QCOMPARE(area->layers.at(row).startAngle, startAngles.at(row));
    QCOMPARE(list->currentRow(), current);
    QVERIFY(list->item(current)->isSelected());
    QCOMPARE(area->activeGauge, area->layers.at(current));
    compareShown(shownRecord(*window), area->layers.at(current));

    // Edits now go to the layer that became current, and to no other.
    const QList<gaugeData> before = area->layers;
    // 99 is used by none of the three layers, so it can only have come from this edit, and each
    // other row must still hold its angle from before.
    startAngle->setValue(99);
    for (int row = 0; row < area->layers.size(); ++row)
        QCOMPARE(area->layers.at(row).startAngle, row == current ? 99.0 : before.at(row).startAngle);
}

void TestWindowLayers::renameInPlace_data()
{
    QTest::addColumn<QStringList>("edits");
    QTest::addColumn<QString>("name");

    QTest::newRow("new name") << QStringList{"Needle"} << "Needle";
    QTest::newRow("blanks around") << QStringList{"  Needle \t"} << "Needle";
    // Only the ends are trimmed; the two blanks between the words stay.
    QTest::newRow("inner blanks kept") << QStringList{" Red  zone "} << "Red  zone";
    QTest::newRow("emptied") << QStringList{""} << "Layer 1";
    QTest::newRow("blanks only") << QStringList{"   "} << "Layer 1";
    // Two edits in turn: the fallback after the blank one is "Face", the last accepted name, and
    // not the "Layer 1" the row started with.
    QTest::newRow("blank after a rename") << QStringList{"Face", " "} << "Face";
    QTest::newRow("same as the other layer") << QStringList{"Layer 2"} << "Layer 2";
}

// Sets the item's text as a finished in-place edit does.
void TestWindowLayers::renameInPlace()
{
    QFETCH(QStringList, edits);
    QFETCH(QString, name);
    auto window = openWindow();
    QVERIFY(window);
    RenderArea *area = preview(*window);
    QListWidget *list = layerList(*window);
    addLayerNamed(*window, QStringLiteral("Layer 2"));
    // Taken before the edits to show that a rename touches only the list item and leaves the layer
    // records as they were.
    const QList<gaugeData> before = area->layers;

    // setText reports the change before it returns, so trimming or restoring the name is done by
    // the time the loop moves on and no event loop is needed.
    for (const QString &edit : edits)
        list->item(0)->setText(edit);

    QCOMPARE(names(list), (QStringList{name, "Layer 2"}));
    QCOMPARE(list->item(0)->data(Qt::UserRole).toString(), name);
    QCOMPARE(list->currentRow(), 0);
    QCOMPARE(area->layers, before);
}

void TestWindowLayers::renameThroughEditor_data()
{
    QTest::addColumn<bool>("byKey");

    QTest::newRow("double-click") << false;
    QTest::newRow("edit key") << true;
}

// The real editor of the list: a single click does not open it, a double-click or
// the edit key does, and what is typed there is trimmed on the way in.
void TestWindowLayers::renameThroughEditor()
{
    QFETCH(bool, byKey);
    auto window = openWindow();
    QVERIFY(window);
    QListWidget *list = layerList(*window);
    // Hidden before it is destroyed, so that an editor left open by a failure hands
    // its text over to a window that is still whole.
    const auto hideFirst = qScopeGuard([&window] { window->hide(); });
    // The editor is looked up afresh on every call because the view creates it on demand and
    // deletes it later. A closed one may linger for a while, so only a visible one counts; null
    // means that none is open.
    auto editor = [list]() -> QLineEdit * {
        for (QLineEdit *edit : list->viewport()->findChildren<QLineEdit *>())
            if (edit->isVisible())
                return edit;
        return nullptr;
    };

    // Besides showing that one click opens nothing, this makes row 0 the current row, which is the
    // one the edit key acts on.
    clickRow(list, 0);
    QVERIFY(!editor());

    if (byKey) {
        list->setFocus();
        QTest::keyClick(list, Qt::Key_F2);
    } else {
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {},
                           list->visualItemRect(list->item(0)).center());
    }
    QTRY_VERIFY(editor());
    QLineEdit *edit = editor();
    // With the old name selected, the typed text replaces it instead of being added to it.
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("  Bezel  "));
    QTest::keyClick(edit, Qt::Key_Return);

    // The editor hands its text over from the event loop.
    QTRY_COMPARE(list->item(0)->text(), QStringLiteral("Bezel"));
    QTRY_VERIFY(!editor());
    QCOMPARE(list->item(0)->data(Qt::UserRole).toString(), QStringLiteral("Bezel"));
}

// Each selection stores the layer being left before loading the next one.
void TestWindowLayers::switchingBackAndForthLosesNothing()
{
    auto window = openWindow();
    QVERIFY(window);
    RenderArea *area = preview(*window);
    QListWidget *list = layerList(*window);

    doubleBox(*window, "gaugeStartAngleSpinBox")->setValue(30);
    doubleBox(*window, "arc2AngleLengthSpinBox")->setValue(90);
    // The expected record is built from the defaults plus the two edits and not copied from the
    // window, so a value the window stored wrongly cannot pass as expected.
    gaugeData first;
    first.startAngle = 30;
    first.arcAngleLength[1] = 90;

    addLayerNamed(*window, QStringLiteral("Second"));
    clickRow(list, 1);
    compareShown(shownRecord(*window), gaugeData());
    doubleBox(*window, "gaugeStartAngleSpinBox")->setValue(50);
    // The decimal places come before the start value: the start box follows them and would round
    // 0.25 if it had fewer than two.
    namedChild<QSpinBox>(window.get(), QStringLiteral("tickCountDecimalPlacesSpinBox"))->setValue(2);
    doubleBox(*window, "tickCountStartSpinBox")->setValue(0.25);
    gaugeData second;
    second.startAngle = 50;
    second.tickDecimalPlaces = 2;
    second.tickStart = 0.25;

    // The second round repeats the switches on layers that have already been stored and reloaded,
    // so a loss that shows only after a full trip through the controls is caught too.
    for (int round = 0; round < 2; ++round) {
        clickRow(list, 0);
        compareShown(shownRecord(*window), first);
        QCOMPARE(area->activeGauge, first);
        clickRow(list, 1);
        compareShown(shownRecord(*window), second);
        QCOMPARE(area->activeGauge, second);
        QCOMPARE(area->layers, (QList<gaugeData>{first, second}));
    }
}

// The record being edited goes back into its own row when another row is selected,
// even where no slot has stored it yet.
void TestWindowLayers::selectionStoresTheLayerLeft()
{
    auto window = openWindow();
    QVERIFY(window);
    RenderArea *area = preview(*window);
    QListWidget *list = layerList(*window);
    addLayerNamed(*window, QStringLiteral("Second"));

    area->setAngles(77, 120, 0.5, false);
    // Confirms the starting point: setAngles() has changed the active record only, and row 0 still
    // holds 0. If it had been stored already, the check after the click would prove nothing.
    QCOMPARE(area->layers.at(0).startAngle, 0.0);

    clickRow(list, 1);
    gaugeData left;
    // Only the start angle differs from a default record, so the 120, 0.5 and false passed to
    // setAngles() have to equal the defaults of their fields.
    left.startAngle = 77;
    QCOMPARE(area->layers, (QList<gaugeData>{left, gaugeData()}));
    QCOMPARE(area->activeGauge, gaugeData());
}

// A layer unlike the one shown is selected: the controls show it exactly, and
// neither the previously shown values nor the refill end up in any layer.
void TestWindowLayers::selectionWritesNothingBack()
{
    auto window = openWindow();
    QVERIFY(window);
    RenderArea *area = preview(*window);
    QListWidget *list = layerList(*window);
    addLayerNamed(*window, QStringLiteral("Loaded"));
    const gaugeData loaded = loadedLayer();
    // Row 0 is current, so row 1 can be changed behind the window's back and is read when it is
    // selected. The same write to the current row would be lost, as leaving that row stores the
    // active record over it.
    area->layers[1] = loaded;

    clickRow(list, 1);
    QCOMPARE(list->currentRow(), 1);
    QCOMPARE(area->layers, (QList<gaugeData>{gaugeData(), loaded}));
    QCOMPARE(area->activeGauge, loaded);
    compareShown(shownRecord(*window), loaded);
    // Reads the colour a second way, from the button's palette instead of the text of its style
    // sheet. The arc numbered 3 in the control's name is index 2 in the record.
    QCOMPARE(namedChild<QToolButton>(window.get(), QStringLiteral("arc3ColorButton"))
                 ->palette().brush(QPalette::Current, QPalette::Window).color(),
             loaded.arcColor[2]);

    // Leaving the loaded layer stores it again; that it still compares equal shows that nothing
    // was rounded or clamped on the way out.
    clickRow(list, 0);
    QCOMPARE(area->layers, (QList<gaugeData>{gaugeData(), loaded}));
    QCOMPARE(area->activeGauge, gaugeData());
    compareShown(shownRecord(*window), gaugeData());
}

void TestWindowLayers::outOfRangeValueKeptUntilGroupEdited_data()
{
    // "stored" lies outside the range of "control" and "shown" is the nearest limit. In the first
    // row 500 shows as 100 and survives an edit of the arc 1 width, but an edit of the primary
    // division width stores 100.
    QTest::addColumn<Field>("field");
    QTest::addColumn<double>("stored");
    QTest::addColumn<QString>("control");
    QTest::addColumn<double>("shown");
    QTest::addColumn<QString>("sameGroup");
    QTest::addColumn<QString>("otherGroup");

    QTest::newRow("primary count 500")
        << Field{[](gaugeData &d, double v) { d.divisionCount[0] = int(v); },
                 [](const gaugeData &d) { return double(d.divisionCount[0]); }}
        << 500.0 << "gaugeDivisions1SpinBox" << 100.0 << "gaugeDivisions1WidthSpinBox"
        << "arc1WidthSpinBox";
    // The other group is the secondary level here, which shows that each division level is stored
    // by itself; the arc 2 row does the same with arc 3.
    QTest::newRow("tertiary count 0")
        << Field{[](gaugeData &d, double v) { d.divisionCount[2] = int(v); },
                 [](const gaugeData &d) { return double(d.divisionCount[2]); }}
        << 0.0 << "gaugeDivisions3SpinBox" << 1.0 << "gaugeDivisions3InnerRadiusSpinBox"
        << "gaugeDivisions2InnerRadiusSpinBox";
    QTest::newRow("tick radius 3")
        << Field{[](gaugeData &d, double v) { d.tickRadius = v; },
                 [](const gaugeData &d) { return d.tickRadius; }}
        << 3.0 << "tickCountRadiusSpinBox" << 1.0 << "tickCountIncrementSpinBox"
        << "gaugeDivisions1WidthSpinBox";
    QTest::newRow("start angle -400")
        << Field{[](gaugeData &d, double v) { d.startAngle = v; },
                 [](const gaugeData &d) { return d.startAngle; }}
        << -400.0 << "gaugeStartAngleSpinBox" << -360.0 << "gaugeBiasSpinBox"
        << "arc1StartAngleSpinBox";
    QTest::newRow("arc 2 width 250")
        << Field{[](gaugeData &d, double v) { d.arcWidth[1] = v; },
                 [](const gaugeData &d) { return d.arcWidth[1]; }}
        << 250.0 << "arc2WidthSpinBox" << 100.0 << "arc2RadiusSpinBox" << "arc3RadiusSpinBox";
}

// As a loaded file may hold it: the control shows the value clamped, the layer keeps
// it through edits of other groups and through selection, and the first edit of its
// own group stores the group as shown.
void TestWindowLayers::outOfRangeValueKeptUntilGroupEdited()
{
    QFETCH(Field, field);
    QFETCH(double, stored);
    QFETCH(QString, control);
    QFETCH(double, shown);
    QFETCH(QString, sameGroup);
    QFETCH(QString, otherGroup);
    auto window = openWindow();
    QVERIFY(window);
    RenderArea *area = preview(*window);
    QListWidget *list = layerList(*window);
    addLayerNamed(*window, QStringLiteral("Loaded"));
    // Written while row 0 is current, so that the click below brings the value in through the
    // normal loading of a layer.
    field.set(area->layers[1], stored);

    clickRow(list, 1);
    auto controlValue = [&window, &control]() {
        if (auto *spin = window->findChild<QSpinBox *>(control))
            return double(spin->value());
        return namedChild<QDoubleSpinBox>(window.get(), control)->value();
    };
    QCOMPARE(controlValue(), shown);
    // Clamping is confined to the control: the active record and the layer both keep the stored
    // value although the box shows another.
    QCOMPARE(field.get(area->activeGauge), stored);
    QCOMPARE(field.get(area->layers.at(1)), stored);

    namedChild<QDoubleSpinBox>(window.get(), otherGroup)->setValue(0.5);
    QCOMPARE(field.get(area->layers.at(1)), stored);
    // Going away and back stores the active record and loads it again. The value survives because
    // the store takes the record and does not read the clamped control.
    clickRow(list, 0);
    clickRow(list, 1);
    QCOMPARE(field.get(area->layers.at(1)), stored);

    // The new value has to differ from the one displayed, since a spin box signals only a change.
    // The group is then read from its controls, and the clamped number replaces the stored one.
    namedChild<QDoubleSpinBox>(window.get(), sameGroup)->setValue(0.3);
    QCOMPARE(field.get(area->layers.at(1)), shown);
    QCOMPARE(field.get(area->activeGauge), shown);
    QCOMPARE(area->layers.at(0), gaugeData());
}

// Refilling the controls with a start of 0.25 at two places: the places must be set
// first, or the start box would round the value to the places it had.
void TestWindowLayers::refillSetsDecimalsBeforeValues()
{
    auto window = openWindow();
    QVERIFY(window);
    RenderArea *area = preview(*window);
    // The record is changed directly, past the controls, so they still show the old values until
    // the refill is called.
    area->activeGauge.tickDecimalPlaces = 2;
    area->activeGauge.tickStart = 0.25;
    area->activeGauge.tickIncrement = 0.75;

    // Calling by name reaches the slot whatever its access level, and within one thread it runs
    // before the call returns. A renamed slot or a changed parameter list still compiles and shows
    // only as a false result here.
    QVERIFY(QMetaObject::invokeMethod(window.get(), "setActiveGauge"));

    auto *start = doubleBox(*window, "tickCountStartSpinBox");
    auto *increment = doubleBox(*window, "tickCountIncrementSpinBox");
    QCOMPARE(namedChild<QSpinBox>(window.get(), QStringLiteral("tickCountDecimalPlacesSpinBox"))->value(), 2);
    // The decimals are checked along with the values, for both boxes, because both take their
    // precision from the one decimal places field.
    QCOMPARE(start->decimals(), 2);
    QCOMPARE(start->value(), 0.25);
    QCOMPARE(increment->decimals(), 2);
    QCOMPARE(increment->value(), 0.75);
    // Showing the record stores nothing.
    QCOMPARE(area->layers, QList<gaugeData>{gaugeData()});
}

// Creates the application object before any window is opened and runs all the slots. The generated
// moc code is included at the end because the Q_OBJECT class is defined in this source file and
// has to be complete by then.
QTEST_MAIN(TestWindowLayers)

#include "tst_window_layers.moc"
