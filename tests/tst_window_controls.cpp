// The main window's live controls: the state the window starts in, how each group
// of controls writes the edited layer, and the colour and font pickers driven
// through their real dialogs.
#include "windowtesthelpers.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontDialog>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QStyleOptionButton>
#include <QToolButton>
#include <QtTest>

#include <cmath>
#include <functional>
#include <memory>

namespace {

using testHelpers::addLayerNamed;
using testHelpers::namedChild;
using testHelpers::openWindow;
using testHelpers::preview;
using testHelpers::unlikeStartUp;

// The groups of controls that each have one slot writing all their fields.
enum class Group { Angles, Caps, Divisions1, Divisions2, Divisions3, Arc1, Arc2, Arc3, Arc4, Ticks };

// What the controls show after a change, written as an edit of the start-up values.
using Edit = std::function<void(gaugeData &)>;
// One colour field of a layer.
using ColorField = std::function<QColor &(gaugeData &)>;

} // namespace

// These stand between two openings of the unnamed namespace because the macro specialises a Qt
// template, which has to be done at global scope. Without the declarations the three types could
// not be stored in a test data column and fetched again with QFETCH.
Q_DECLARE_METATYPE(Group)
Q_DECLARE_METATYPE(Edit)
Q_DECLARE_METATYPE(ColorField)

namespace {

// Copies the fields that one group of controls shows from `from` into `to`.
void copyGroup(gaugeData &to, const gaugeData &from, Group group)
{
    // A field left out here keeps the value already in `to`. In groupSlotStoresWholeGroup that is
    // the stale value, so a new field that its slot writes must be added here too or the
    // comparison fails.
    switch (group) {
    case Group::Angles:
        to.startAngle = from.startAngle;
        to.angleLength = from.angleLength;
        to.bias = from.bias;
        to.midpointBias = from.midpointBias;
        break;
    case Group::Caps:
        to.roundedTickCaps = from.roundedTickCaps;
        to.roundedArcCaps = from.roundedArcCaps;
        break;
    case Group::Divisions1:
    case Group::Divisions2:
    case Group::Divisions3: {
        // The distance from the first enumerator is the array index: Divisions3 minus Divisions1
        // gives 2, the third entry. This holds only while the three enumerators stay next to each
        // other and in order.
        const int i = int(group) - int(Group::Divisions1);
        to.divisionCount[i] = from.divisionCount[i];
        to.divisionInnerRadius[i] = from.divisionInnerRadius[i];
        to.divisionOuterRadius[i] = from.divisionOuterRadius[i];
        to.divisionWidth[i] = from.divisionWidth[i];
        to.divisionColor[i] = from.divisionColor[i];
        break;
    }
    case Group::Arc1:
    case Group::Arc2:
    case Group::Arc3:
    case Group::Arc4: {
        // Same scheme as the divisions, counted from Arc1, so Arc4 gives index 3. Putting another
        // enumerator between the arcs would shift the index.
        const int i = int(group) - int(Group::Arc1);
        to.arcStartAngle[i] = from.arcStartAngle[i];
        to.arcAngleLength[i] = from.arcAngleLength[i];
        to.arcRadius[i] = from.arcRadius[i];
        to.arcWidth[i] = from.arcWidth[i];
        to.arcColor[i] = from.arcColor[i];
        break;
    }
    // The font and the colour belong to this group although they come from buttons, so changing
    // the tick radius, for instance, is expected to store them again as well.
    case Group::Ticks:
        to.tickEnabled = from.tickEnabled;
        to.tickStart = from.tickStart;
        to.tickIncrement = from.tickIncrement;
        to.tickDecimalPlaces = from.tickDecimalPlaces;
        to.tickRadius = from.tickRadius;
        to.tickRotate = from.tickRotate;
        to.tickSkipFirst = from.tickSkipFirst;
        to.tickFont = from.tickFont;
        to.tickColor = from.tickColor;
        break;
    }
}

// Clicks a check box inside its own hit area: the boxes stand right to left and can
// be wider than box and text, so their middle may be a dead spot.
void clickCheckBox(QCheckBox *box)
{
    // initFrom fills in only what any widget has, such as rectangle, state and direction. The text
    // is set by hand because the style needs its width to work out the area that takes clicks.
    QStyleOptionButton option;
    option.initFrom(box);
    option.text = box->text();
    const QRect hit = box->style()->subElementRect(QStyle::SE_CheckBoxClickRect, &option, box);
    QTest::mouseClick(box, Qt::LeftButton, {}, hit.center());
}

// Changes a control the way its user would reach its slot: spin boxes by value,
// check boxes by a click, the combo box by the keyboard (which emits activated).
void change(QWidget *control, const QVariant &value)
{
    // Only the spin boxes use the value. A click toggles a check box and the Down key moves the
    // combo box one entry on, so their result depends on the state before. setValue emits its
    // signal only for a value that differs from the one shown, and a control of another kind, or a
    // null one, is left untouched.
    if (auto *spin = qobject_cast<QDoubleSpinBox *>(control))
        spin->setValue(value.toDouble());
    else if (auto *spin = qobject_cast<QSpinBox *>(control))
        spin->setValue(value.toInt());
    else if (auto *box = qobject_cast<QCheckBox *>(control))
        clickCheckBox(box);
    else if (auto *combo = qobject_cast<QComboBox *>(control))
        QTest::keyClick(combo, Qt::Key_Down);
}

// Gives the exact text expected in a button's style sheet, to be compared as a string. name()
// yields lower-case #rrggbb without alpha, so white becomes "background-color: #ffffff".
QString colorSheet(const QColor &color)
{
    return QStringLiteral("background-color: ") + color.name();
}

} // namespace

// Qt Test runs the private slots in the order of their declaration and takes the rows for a test
// from the slot with the same name plus _data. The class has no fields: each test builds its own
// window, so an edit in one cannot reach the next through this object.
class TestWindowControls : public QObject
{
    Q_OBJECT

private slots:
    void startUpState();
    void startUpColours_data();
    void startUpColours();
    void previewCentredInItsBox();
    void groupSlotStoresWholeGroup_data();
    void groupSlotStoresWholeGroup();
    void clickControlsIgnoreChangesFromCode();
    void decimalsLimitStartAndIncrement_data();
    void decimalsLimitStartAndIncrement();
    void fewerDecimalsRoundAndStoreStart();
    void colourPicker_data();
    void colourPicker();
    void fontPicker();
    void editsBeforeFirstShowKeepColours();
};

void TestWindowControls::startUpState()
{
    auto window = openWindow();
    QVERIFY(window);
    RenderArea *area = preview(*window);
    QVERIFY(area);

    QCOMPARE(window->windowTitle(), QStringLiteral("Tollenbrix 2.2.0"));
    QCOMPARE(area->layers.size(), 1);
    QCOMPARE(area->layers.at(0), gaugeData());
    // The active gauge and the entry in layers are separate copies of the edited layer, which is
    // why the tests check both. Here they must also equal a default-constructed gaugeData, since
    // later tests use that as the record of what untouched controls show.
    QCOMPARE(area->activeGauge, gaugeData());

    auto *list = namedChild<QListWidget>(window.get(), "layerList");
    QCOMPARE(list->count(), 1);
    QCOMPARE(list->item(0)->text(), QStringLiteral("Layer 1"));
    QCOMPARE(list->currentRow(), 0);
    QVERIFY(list->item(0)->isSelected());
    QVERIFY(list->item(0)->flags() & Qt::ItemIsEditable);

    auto *bias = namedChild<QComboBox>(window.get(), "biasTypeComboBox");
    QCOMPARE(bias->count(), 2);
    QCOMPARE(bias->itemText(0), QStringLiteral("Exponential"));
    QCOMPARE(bias->itemText(1), QStringLiteral("Midpoint"));
    QCOMPARE(bias->currentIndex(), 0);

    // family() returns the name that was asked for, not the font the system found for it, so this
    // does not depend on which fonts are installed.
    const QFont font = namedChild<QPushButton>(window.get(), "tickCountFontButton")->font();
    QCOMPARE(font.family(), QStringLiteral("Sans Serif"));
    QCOMPARE(font.pointSize(), 10);
    QCOMPARE(font.weight(), QFont::Normal);
    QVERIFY(!font.italic());
}

void TestWindowControls::startUpColours_data()
{
    // Qt Test turns the string literals streamed into a row into QString, so this column has to be
    // QString and not a character pointer.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QColor>("color");

    QTest::newRow("primary divisions") << "gaugeDivisions1ColorButton" << QColor(Qt::white);
    QTest::newRow("secondary divisions") << "gaugeDivisions2ColorButton" << QColor(Qt::white);
    QTest::newRow("tertiary divisions") << "gaugeDivisions3ColorButton" << QColor(Qt::white);
    QTest::newRow("arc 1") << "arc1ColorButton" << QColor(Qt::green);
    QTest::newRow("arc 2") << "arc2ColorButton" << QColor(Qt::yellow);
    QTest::newRow("arc 3") << "arc3ColorButton" << QColor(Qt::red);
    QTest::newRow("arc 4") << "arc4ColorButton" << QColor(Qt::white);
    QTest::newRow("tick counts") << "tickColorButton" << QColor(Qt::white);
    QTest::newRow("preview backdrop") << "referenceLabel" << QColor(Qt::black);
}

// The style sheet is where a button keeps its colour; the slots read it back
// through the palette, so both must agree.
void TestWindowControls::startUpColours()
{
    QFETCH(QString, name);
    QFETCH(QColor, color);
    auto window = openWindow();
    QVERIFY(window);

    auto *widget = namedChild<QWidget>(window.get(), name);
    QCOMPARE(widget->styleSheet(), colorSheet(color));
    // The background role is read from the palette group for the widget's present state. A style
    // sheet with the right text that never reached the palette would pass the line before and fail
    // here.
    QCOMPARE(widget->palette().brush(QPalette::Current, QPalette::Window).color(), color);
}

void TestWindowControls::previewCentredInItsBox()
{
    auto window = openWindow();
    QVERIFY(window);
    RenderArea *area = preview(*window);
    QVERIFY(area);
    auto *box = namedChild<QGroupBox>(window.get(), "RenderBox");
    auto *backdrop = namedChild<QLabel>(box, "referenceLabel");

    QCOMPARE(area->parentWidget(), box);
    QCOMPARE(area->size(), QSize(512, 512));
    QCOMPARE(box->size(), QSize(564, 564));
    // Both centres are in the box's coordinates, because the preview was just shown to be its
    // child. Centres of even sizes round down to whole pixels: a width of 512 from 0 has its
    // centre at 255, one of 564 at 281. One pixel either way is therefore allowed.
    const QPoint offset = area->geometry().center() - box->contentsRect().center();
    QVERIFY2(std::abs(offset.x()) <= 1 && std::abs(offset.y()) <= 1,
             qPrintable(QStringLiteral("preview off centre by %1, %2").arg(offset.x()).arg(offset.y())));
    // Drawn above the backdrop, which is an earlier child of the box.
    QVERIFY(box->children().indexOf(area) > box->children().indexOf(backdrop));
}

void TestWindowControls::groupSlotStoresWholeGroup_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<Group>("group");
    // The cells are wrapped in Edit(...) and QVariant(...) because Qt Test checks the type of each
    // cell against its column while running, and a bare lambda has a type of its own. The edit
    // must describe the same change as the value in its row.
    QTest::addColumn<Edit>("shown");

    // Each spin box value has to differ from what the box shows at start-up. Otherwise no signal
    // is emitted, the layer stays stale and the row fails.
    QTest::newRow("start angle") << "gaugeStartAngleSpinBox" << QVariant(30.5) << Group::Angles
                                 << Edit([](gaugeData &d) { d.startAngle = 30.5; });
    QTest::newRow("angle length") << "gaugeAngleLengthSpinBox" << QVariant(-200.0) << Group::Angles
                                  << Edit([](gaugeData &d) { d.angleLength = -200; });
    QTest::newRow("bias") << "gaugeBiasSpinBox" << QVariant(0.85) << Group::Angles
                          << Edit([](gaugeData &d) { d.bias = 0.85; });
    // The empty value is ignored by change(). The Down key moves the choice from entry 0,
    // Exponential, to entry 1, Midpoint, and this is what turns midpointBias on.
    QTest::newRow("bias type chosen") << "biasTypeComboBox" << QVariant() << Group::Angles
                                      << Edit([](gaugeData &d) { d.midpointBias = true; });
    QTest::newRow("rounded tick caps clicked") << "roundedTickCapsCheckBox" << QVariant() << Group::Caps
                                               << Edit([](gaugeData &d) { d.roundedTickCaps = true; });
    QTest::newRow("rounded arc caps clicked") << "roundedArcCapsCheckBox" << QVariant() << Group::Caps
                                              << Edit([](gaugeData &d) { d.roundedArcCaps = true; });
    QTest::newRow("primary count") << "gaugeDivisions1SpinBox" << QVariant(12) << Group::Divisions1
                                   << Edit([](gaugeData &d) { d.divisionCount[0] = 12; });
    QTest::newRow("primary count down to 0") << "gaugeDivisions1SpinBox" << QVariant(0)
                                             << Group::Divisions1
                                             << Edit([](gaugeData &d) { d.divisionCount[0] = 0; });
    QTest::newRow("primary width") << "gaugeDivisions1WidthSpinBox" << QVariant(2.5) << Group::Divisions1
                                   << Edit([](gaugeData &d) { d.divisionWidth[0] = 2.5; });
    QTest::newRow("secondary inner radius") << "gaugeDivisions2InnerRadiusSpinBox" << QVariant(0.5)
                                            << Group::Divisions2
                                            << Edit([](gaugeData &d) { d.divisionInnerRadius[1] = 0.5; });
    QTest::newRow("secondary count") << "gaugeDivisions2SpinBox" << QVariant(5) << Group::Divisions2
                                     << Edit([](gaugeData &d) { d.divisionCount[1] = 5; });
    // A double spin box rounds what it is given to its number of decimals, so this row also needs
    // a box with at least three places. With two, 0.975 could not come back unchanged.
    QTest::newRow("tertiary outer radius") << "gaugeDivisions3OuterRadiusSpinBox" << QVariant(0.975)
                                           << Group::Divisions3
                                           << Edit([](gaugeData &d) { d.divisionOuterRadius[2] = 0.975; });
    QTest::newRow("tertiary width") << "gaugeDivisions3WidthSpinBox" << QVariant(0.125)
                                    << Group::Divisions3
                                    << Edit([](gaugeData &d) { d.divisionWidth[2] = 0.125; });
    QTest::newRow("arc 1 start") << "arc1StartAngleSpinBox" << QVariant(-90.0) << Group::Arc1
                                 << Edit([](gaugeData &d) { d.arcStartAngle[0] = -90; });
    QTest::newRow("arc 2 length") << "arc2AngleLengthSpinBox" << QVariant(45.125) << Group::Arc2
                                  << Edit([](gaugeData &d) { d.arcAngleLength[1] = 45.125; });
    QTest::newRow("arc 3 radius") << "arc3RadiusSpinBox" << QVariant(0.625) << Group::Arc3
                                  << Edit([](gaugeData &d) { d.arcRadius[2] = 0.625; });
    QTest::newRow("arc 4 width") << "arc4WidthSpinBox" << QVariant(12.0) << Group::Arc4
                                 << Edit([](gaugeData &d) { d.arcWidth[3] = 12; });
    QTest::newRow("tick radius") << "tickCountRadiusSpinBox" << QVariant(0.5) << Group::Ticks
                                 << Edit([](gaugeData &d) { d.tickRadius = 0.5; });
    // A whole number is unaffected by rounding whatever number of decimals the box has at that
    // moment. The tests for decimal places cover fractions separately.
    QTest::newRow("tick start") << "tickCountStartSpinBox" << QVariant(10.0) << Group::Ticks
                                << Edit([](gaugeData &d) { d.tickStart = 10; });
    QTest::newRow("tick increment") << "tickCountIncrementSpinBox" << QVariant(-5.0) << Group::Ticks
                                    << Edit([](gaugeData &d) { d.tickIncrement = -5; });
    QTest::newRow("tick decimal places") << "tickCountDecimalPlacesSpinBox" << QVariant(3) << Group::Ticks
                                         << Edit([](gaugeData &d) { d.tickDecimalPlaces = 3; });
    // The click toggles, so the expected false depends on this box being ticked at start-up. The
    // other check box rows expect true because their boxes start clear.
    QTest::newRow("show tick counts clicked") << "tickCountCheckBox" << QVariant() << Group::Ticks
                                              << Edit([](gaugeData &d) { d.tickEnabled = false; });
    QTest::newRow("rotate tick counts clicked") << "tickCountRotateCheckBox" << QVariant() << Group::Ticks
                                                << Edit([](gaugeData &d) { d.tickRotate = true; });
    QTest::newRow("skip first tick clicked") << "skipFirstTickCheckBox" << QVariant() << Group::Ticks
                                             << Edit([](gaugeData &d) { d.tickSkipFirst = true; });
}

// The layer is made to differ from the controls in every field; one change then
// shows which fields the slot wrote: all of its own group, as the controls show
// them, and nothing else.
void TestWindowControls::groupSlotStoresWholeGroup()
{
    QFETCH(QString, control);
    QFETCH(QVariant, value);
    QFETCH(Group, group);
    QFETCH(Edit, shown);
    auto window = openWindow();
    QVERIFY(window);
    RenderArea *area = preview(*window);

    // The values go straight into the data, past the controls, which go on showing the start-up
    // state. Both copies are replaced because both are compared below with an expectation built
    // from these stale values.
    const gaugeData stale = unlikeStartUp();
    area->activeGauge = stale;
    area->layers[0] = stale;

    change(namedChild<QWidget>(window.get(), control), value);

    // For the start angle row, `controls` is the start-up data with startAngle 30.5. Copying the
    // Angles group then puts that angle, and the start-up angleLength, bias and midpointBias, over
    // the stale ones, while all other fields stay stale.
    gaugeData controls;
    shown(controls);
    gaugeData expected = stale;
    copyGroup(expected, controls, group);
    QCOMPARE(area->layers.at(0), expected);
    QCOMPARE(area->activeGauge, expected);
}

// Check boxes and the bias type react to the user's click or choice only, so
// setting them from code stores nothing until their group is next written.
void TestWindowControls::clickControlsIgnoreChangesFromCode()
{
    auto window = openWindow();
    QVERIFY(window);
    RenderArea *area = preview(*window);

    // Inverting the present state makes sure that each box really changes and emits toggled,
    // whichever way it started. A slot connected to that signal instead of clicked would write the
    // layer and be caught below.
    for (const char *name : {"roundedTickCapsCheckBox", "roundedArcCapsCheckBox", "tickCountCheckBox",
                             "tickCountRotateCheckBox", "skipFirstTickCheckBox"}) {
        auto *box = namedChild<QCheckBox>(window.get(), name);
        box->setChecked(!box->isChecked());
    }
    // This emits currentIndexChanged but not activated, which is kept for a choice made by the
    // user.
    namedChild<QComboBox>(window.get(), "biasTypeComboBox")->setCurrentIndex(1);
    QCOMPARE(area->layers.at(0), gaugeData());
    QCOMPARE(area->activeGauge, gaugeData());

    // The next write of the angle group takes the bias type as it stands.
    namedChild<QDoubleSpinBox>(window.get(), "gaugeStartAngleSpinBox")->setValue(15);
    // The check boxes altered above are missing from the expectation on purpose: they belong to
    // the caps and tick groups, which this angle edit must not write.
    gaugeData expected;
    expected.startAngle = 15;
    expected.midpointBias = true;
    QCOMPARE(area->layers.at(0), expected);
}

void TestWindowControls::decimalsLimitStartAndIncrement_data()
{
    QTest::addColumn<int>("places");
    QTest::addColumn<double>("start");
    QTest::addColumn<double>("increment");
    QTest::addColumn<double>("shownStart");
    QTest::addColumn<double>("shownIncrement");

    // With no decimal places 0.4 is shown as 0 and 2.6 as 3. In the other rows the numbers fit the
    // places exactly, down to a single step of 0.000001 at six, so they must come back unchanged.
    QTest::newRow("whole numbers at start-up") << 0 << 0.4 << 2.6 << 0.0 << 3.0;
    QTest::newRow("two places") << 2 << 0.25 << 0.75 << 0.25 << 0.75;
    QTest::newRow("six places") << 6 << -0.123456 << 0.000001 << -0.123456 << 0.000001;
}

void TestWindowControls::decimalsLimitStartAndIncrement()
{
    QFETCH(int, places);
    QFETCH(double, start);
    QFETCH(double, increment);
    QFETCH(double, shownStart);
    QFETCH(double, shownIncrement);
    auto window = openWindow();
    QVERIFY(window);
    RenderArea *area = preview(*window);
    auto *startBox = namedChild<QDoubleSpinBox>(window.get(), "tickCountStartSpinBox");
    auto *incrementBox = namedChild<QDoubleSpinBox>(window.get(), "tickCountIncrementSpinBox");

    // The places must be set before the values, because setValue rounds at once to the decimals in
    // force. In the other order 0.25 could already have been cut to 0 and would not return when
    // places were added.
    namedChild<QSpinBox>(window.get(), "tickCountDecimalPlacesSpinBox")->setValue(places);
    QCOMPARE(startBox->decimals(), places);
    QCOMPARE(incrementBox->decimals(), places);
    startBox->setValue(start);
    incrementBox->setValue(increment);

    QCOMPARE(startBox->value(), shownStart);
    QCOMPARE(incrementBox->value(), shownIncrement);
    // The layer has to hold the rounded numbers the boxes show, not the ones passed in, so that
    // the drawing and the controls agree.
    QCOMPARE(area->layers.at(0).tickDecimalPlaces, places);
    QCOMPARE(area->layers.at(0).tickStart, shownStart);
    QCOMPARE(area->layers.at(0).tickIncrement, shownIncrement);
}

void TestWindowControls::fewerDecimalsRoundAndStoreStart()
{
    auto window = openWindow();
    QVERIFY(window);
    RenderArea *area = preview(*window);
    auto *places = namedChild<QSpinBox>(window.get(), "tickCountDecimalPlacesSpinBox");
    auto *startBox = namedChild<QDoubleSpinBox>(window.get(), "tickCountStartSpinBox");

    // Two places come first so that 0.25 fits without rounding and can be seen to reach the layer.
    places->setValue(2);
    startBox->setValue(0.25);
    QCOMPARE(area->layers.at(0).tickStart, 0.25);

    // Taking a place away makes the box round the value it already holds, without any edit of the
    // start itself. 0.25 lies midway between 0.2 and 0.3, and the checks below accept either.
    places->setValue(1);
    const double shown = startBox->value();
    QVERIFY2(shown != 0.25, "the start keeps two places");
    // A value with one decimal becomes a whole number when multiplied by ten: 0.2 gives 2, while
    // 0.25 would give 2.5 and fail. QCOMPARE allows doubles a tiny relative error, which covers
    // the inexact binary form of tenths.
    QCOMPARE(std::round(shown * 10), shown * 10);
    // Half a step of 0.1 is the furthest that rounding may move the value. The small extra term
    // absorbs floating-point error in the subtraction.
    QVERIFY(std::abs(shown - 0.25) <= 0.05 + 1e-12);
    QCOMPARE(startBox->text(), QString::number(shown, 'f', 1));
    // Fails if the layer still holds 0.25 after the box has rounded, that is, if the new start was
    // shown but not stored.
    QCOMPARE(area->layers.at(0).tickStart, shown);
    QCOMPARE(area->layers.at(0).tickDecimalPlaces, 1);
    QCOMPARE(area->activeGauge, area->layers.at(0));
}

void TestWindowControls::colourPicker_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QColor>("chosen");
    QTest::addColumn<ColorField>("field");

    // The lambdas name QColor & as their return type because without it they would return a copy,
    // and the test needs to assign through the result. Each chosen colour differs from both the
    // button's start-up colour and black, so neither a lost choice nor a dialog default can pass
    // for it.
    QTest::newRow("primary divisions")
        << "gaugeDivisions1ColorButton" << QColor(0x12, 0x34, 0x56)
        << ColorField([](gaugeData &d) -> QColor & { return d.divisionColor[0]; });
    QTest::newRow("secondary divisions")
        << "gaugeDivisions2ColorButton" << QColor(Qt::magenta)
        << ColorField([](gaugeData &d) -> QColor & { return d.divisionColor[1]; });
    QTest::newRow("tertiary divisions")
        << "gaugeDivisions3ColorButton" << QColor(0xab, 0xcd, 0xef)
        << ColorField([](gaugeData &d) -> QColor & { return d.divisionColor[2]; });
    QTest::newRow("arc 1") << "arc1ColorButton" << QColor(Qt::blue)
                           << ColorField([](gaugeData &d) -> QColor & { return d.arcColor[0]; });
    QTest::newRow("arc 2") << "arc2ColorButton" << QColor(Qt::cyan)
                           << ColorField([](gaugeData &d) -> QColor & { return d.arcColor[1]; });
    QTest::newRow("arc 3") << "arc3ColorButton" << QColor(0x80, 0x00, 0x20)
                           << ColorField([](gaugeData &d) -> QColor & { return d.arcColor[2]; });
    QTest::newRow("arc 4") << "arc4ColorButton" << QColor(Qt::red)
                           << ColorField([](gaugeData &d) -> QColor & { return d.arcColor[3]; });
    QTest::newRow("tick counts") << "tickColorButton" << QColor(0x01, 0x02, 0x03)
                                 << ColorField([](gaugeData &d) -> QColor & { return d.tickColor; });
}

// Each colour button through the real dialog: it opens on black whatever the
// colour, a choice lands in the current layer only, and a cancel keeps the colour
// (where taking the dialog's invalid result would turn the group black).
void TestWindowControls::colourPicker()
{
    QFETCH(QString, button);
    QFETCH(QColor, chosen);
    QFETCH(ColorField, field);
    auto window = openWindow();
    QVERIFY(window);
    RenderArea *area = preview(*window);
    auto *colorButton = namedChild<QToolButton>(window.get(), button);

    // A second layer, which the choice must leave alone.
    addLayerNamed(*window, QStringLiteral("Other"));
    // The checks below expect the choice in layer 0, so adding this layer must leave the first one
    // as the layer being edited.
    QCOMPARE(area->layers.size(), 2);
    const gaugeData other = area->layers.at(1);

    // Collects what the handler sees, since the dialog can no longer be asked once the click has
    // returned. `shown` stays false if no colour dialog came up, which lets the test fail with a
    // clear cause.
    struct Opened
    {
        bool shown = false;
        QString title;
        QColor color;
    };
    // The handler has to be in place before the click, because the dialog is opened and answered
    // while the click is still being handled. `opened` is captured as a pointer and must outlive
    // the call, which it does as a local of the test.
    auto pick = [colorButton](Opened *opened, const QColor &answer) {
        testHelpers::onNextModal([opened, answer](QWidget *modal) {
            auto *dialog = qobject_cast<QColorDialog *>(modal);
            // Another kind of dialog is rejected so that it does not stay open and hold up the
            // test. Returning before `shown` is set makes the caller's check fail.
            if (!dialog) {
                if (auto *other = qobject_cast<QDialog *>(modal))
                    other->reject();
                return;
            }
            opened->shown = true;
            opened->title = dialog->windowTitle();
            // Read before the answer is set, because setCurrentColor would replace the colour the
            // dialog opened with.
            opened->color = dialog->currentColor();
            // An invalid colour, as made by QColor(), stands for a cancel, so no separate flag is
            // needed.
            if (answer.isValid()) {
                dialog->setCurrentColor(answer);
                dialog->accept();
            } else {
                dialog->reject();
            }
        });
        QTest::mouseClick(colorButton, Qt::LeftButton);
    };

    Opened first;
    pick(&first, chosen);
    QVERIFY(first.shown);
    QCOMPARE(first.title, QStringLiteral("Choose a Color"));
    QCOMPARE(first.color, QColor(Qt::black));

    // Only the one field differs from the start-up data. For the arc 2 row that is arcColor[1] in
    // cyan, so a slot that wrote a neighbouring arc as well would fail.
    gaugeData expected;
    field(expected) = chosen;
    QCOMPARE(colorButton->styleSheet(), colorSheet(chosen));
    QCOMPARE(area->layers.at(0), expected);
    QCOMPARE(area->activeGauge, expected);
    QCOMPARE(area->layers.at(1), other);

    // The second round starts with the chosen colour on the button. The dialog must still open on
    // black, and cancelling must leave button and layers as the first round left them.
    Opened again;
    pick(&again, QColor());
    QVERIFY(again.shown);
    QCOMPARE(again.color, QColor(Qt::black));
    QCOMPARE(colorButton->styleSheet(), colorSheet(chosen));
    QCOMPARE(area->layers.at(0), expected);
    QCOMPARE(area->layers.at(1), other);
}

// The font dialog starts from the button's font, a choice goes to the button and
// the layer, and a cancel leaves both as they were.
void TestWindowControls::fontPicker()
{
    auto window = openWindow();
    QVERIFY(window);
    RenderArea *area = preview(*window);
    auto *fontButton = namedChild<QPushButton>(window.get(), "tickCountFontButton");

    struct Opened
    {
        bool shown = false;
        QFont font;
    };
    // Works like the colour picker's helper, but takes a separate flag for cancel because a QFont
    // has no invalid state that could stand for it.
    auto pick = [fontButton](Opened *opened, const QFont &answer, bool accept) {
        testHelpers::onNextModal([opened, answer, accept](QWidget *modal) {
            auto *dialog = qobject_cast<QFontDialog *>(modal);
            if (!dialog) {
                if (auto *other = qobject_cast<QDialog *>(modal))
                    other->reject();
                return;
            }
            opened->shown = true;
            // Taken before setCurrentFont, which would overwrite the font the dialog started from.
            opened->font = dialog->currentFont();
            if (accept) {
                dialog->setCurrentFont(answer);
                dialog->accept();
            } else {
                dialog->reject();
            }
        });
        QTest::mouseClick(fontButton, Qt::LeftButton);
    };

    const QFont serif(QStringLiteral("DejaVu Serif"), 14);
    Opened first;
    pick(&first, serif, true);
    QVERIFY(first.shown);
    // "Sans Serif" is a generic name for which the dialog may report an installed family. Both
    // sides are therefore resolved through QFontInfo, so that the fonts actually used are
    // compared.
    QCOMPARE(QFontInfo(first.font).family(), QFontInfo(QFont(QStringLiteral("Sans Serif"), 10)).family());
    QCOMPARE(first.font.pointSize(), 10);

    QCOMPARE(fontButton->font().family(), serif.family());
    QCOMPARE(fontButton->font().pointSize(), 14);
    gaugeData expected;
    // The expectation takes the button's font, not `serif`, because the font returned by the
    // dialog may carry further attributes that count in a comparison of whole fonts. Family and
    // size were checked on their own just before.
    expected.tickFont = fontButton->font();
    QCOMPARE(area->layers.at(0), expected);
    QCOMPARE(area->activeGauge, expected);

    Opened again;
    // This font differs from the one now on the button in both family and size, so a cancelled
    // choice that got through would show in either check.
    pick(&again, QFont(QStringLiteral("DejaVu Sans Mono"), 20), false);
    QVERIFY(again.shown);
    QCOMPARE(again.font.family(), serif.family());
    QCOMPARE(again.font.pointSize(), 14);
    QCOMPARE(fontButton->font().family(), serif.family());
    QCOMPARE(fontButton->font().pointSize(), 14);
    QCOMPARE(area->layers.at(0), expected);
}

// Code may edit a window that was never shown; its buttons are not polished yet,
// and the colours they hold must still be the ones read back.
void TestWindowControls::editsBeforeFirstShowKeepColours()
{
    // Built directly and never shown, unlike the windows of the other tests, which come from
    // openWindow().
    Window window;
    RenderArea *area = preview(window);
    // These three edits change only a radius, yet each makes its slot store the whole group,
    // including the colour read back from the button. That is how the colours checked below come
    // to be written again.
    namedChild<QDoubleSpinBox>(&window, "gaugeDivisions1InnerRadiusSpinBox")->setValue(0.5);
    namedChild<QDoubleSpinBox>(&window, "arc3RadiusSpinBox")->setValue(0.9);
    namedChild<QDoubleSpinBox>(&window, "tickCountRadiusSpinBox")->setValue(0.6);
    QCOMPARE(area->layers.at(0).divisionColor[0], QColor(Qt::white));
    QCOMPARE(area->layers.at(0).arcColor[2], QColor(Qt::red));
    QCOMPARE(area->layers.at(0).tickColor, QColor(Qt::white));
    QCOMPARE(area->layers.at(0).divisionInnerRadius[0], 0.5);
}

// Supplies a main function that creates the QApplication, which widgets need, and runs the tests.
// The moc output is included after it because the Q_OBJECT class is defined in this source file
// and not in a header.
QTEST_MAIN(TestWindowControls)

#include "tst_window_controls.moc"
