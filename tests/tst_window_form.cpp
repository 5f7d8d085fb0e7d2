// The main window's form on its own: setupUi on a plain widget, so that the form's
// names, places and initial values can be checked without any of the window's code.
#include "ui_window.h"

#include <QDir>
#include <QGridLayout>
#include <QImage>
#include <QSet>
#include <QSpacerItem>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QtTest>

#include <memory>

namespace {

// One row of the controls table. An invalid QVariant means "not checked for this control", while
// the class name, parent and tool tip are compared for every row. The helpers below fill it by
// position, so reordering or inserting a field means changing each of them.
struct Control
{
    QString name;
    QByteArray className;
    // The object name of the parent widget. Layouts are not widgets, so a control deep inside
    // nested layouts still has the window or its group box here.
    QString parent;
    // The numeric limits, step and value are compared as doubles, which lets QSpinBox and
    // QDoubleSpinBox rows share the same fields.
    QVariant minimum;
    QVariant maximum;
    QVariant singleStep;
    QVariant decimals;
    QVariant value; // a bool stands for the "checked" state of a check box
    QVariant text;  // left invalid where another test checks a rich text
    QString toolTip;
};

// The text is a QVariant so that a caller can pass {} to skip the check, as for label_36 and
// aboutLabel. Passing QString() is different: that is a valid variant, so referenceLabel must
// really have an empty text. The tool tip is left empty, which asserts that the label has none.
Control label(const QString &name, const QString &parent, const QVariant &text)
{
    return {name, "QLabel", parent, {}, {}, {}, {}, {}, text, {}};
}

Control doubleSpin(const QString &name, const QString &parent, double minimum, double maximum,
                   double step, int decimals, double value, const QString &toolTip)
{
    return {name, "QDoubleSpinBox", parent, minimum, maximum, step, decimals, value, {}, toolTip};
}

// Decimals stay invalid because a QSpinBox has no such property to compare.
Control intSpin(const QString &name, const QString &parent, int minimum, int maximum, int step,
                int value, const QString &toolTip)
{
    return {name, "QSpinBox", parent, minimum, maximum, step, {}, value, {}, toolTip};
}

// The class name is a parameter because both QPushButton and QToolButton rows are built here, and
// controls() compares it exactly.
Control button(const QByteArray &className, const QString &name, const QString &parent,
               const QString &text, const QString &toolTip)
{
    return {name, className, parent, {}, {}, {}, {}, {}, text, toolTip};
}

// The state goes into the value field as a bool, and controls() relies on that type to read
// "checked" instead of "value". An int 0 or 1 here would be compared with the wrong property.
Control checkBox(const QString &name, const QString &parent, const QString &text, bool checked,
                 const QString &toolTip)
{
    return {name, "QCheckBox", parent, {}, {}, {}, {}, checked, text, toolTip};
}

// For widgets with neither a number nor a text to pin: just the class, parent and tool tip are
// compared.
Control plain(const QByteArray &className, const QString &name, const QString &parent,
              const QString &toolTip)
{
    return {name, className, parent, {}, {}, {}, {}, {}, {}, toolTip};
}

// The object name the form itself must have. It is the expected parent of the controls outside the
// group boxes, and boxLayouts() uses it to recognise the form, which find() cannot return.
const QString windowName = QStringLiteral("Window");

// Every control of the form, in the order the form shows them.
QList<Control> formControls()
{
    // The two bar grids and the layouts around them are not widgets, so these controls have the
    // window as their parent.
    QList<Control> list = {
        label("label", windowName, "Start Angle:"),
        doubleSpin("gaugeStartAngleSpinBox", windowName, -360, 360, 1, 2, 0, "Angle Start: -360 to 360"),
        label("label_2", windowName, "Angle Length:"),
        doubleSpin("gaugeAngleLengthSpinBox", windowName, -360, 360, 1, 2, 120, "Angle Length: -360 to 360"),
        label("label_36", windowName, {}),
        doubleSpin("gaugeBiasSpinBox", windowName, 0, 1, 0.05, 2, 0.5, "Bias Amount: 0 to 1"),
        label("label_37", windowName, "Bias Type:"),
        plain("QComboBox", "biasTypeComboBox", windowName, "Which function to use for Bias."),
        button("QPushButton", "scaleButton", windowName, "Scale...",
               "Place this layer's ticks and labels by value: a logarithmic, decibel, power or calibrated scale."),
        label("label_35", windowName, "Preset:"),
        plain("QComboBox", "presetComboBox", windowName, "Select a Preset from file"),
        button("QPushButton", "saveButton", windowName, "Save", "Save the whole gauge - every layer - to a file"),
        button("QPushButton", "loadButton", windowName, "Load",
               "Load a gauge file or preset, adding its layers to this gauge"),
    };

    // What differs between the three division levels; the loop below supplies the settings they
    // share.
    struct Level
    {
        QString word;
        // The label numbers do not follow the reading order: for Primary the inner radius is
        // label_6 and the outer one label_5. Keep the order given here, since the loop picks
        // labels by position.
        QStringList labels; // count, width, inner radius, outer radius
        // Lower limit of the count box. Primary may go down to 0 divisions, while the other two
        // levels need at least 1.
        int minimumCount;
        int count;
        double innerRadius;
    };
    const QList<Level> levels = {
        {"Primary", {"label_3", "label_4", "label_6", "label_5"}, 0, 4, 0.8},
        {"Secondary", {"label_8", "label_7", "label_9", "label_10"}, 1, 1, 0.9},
        {"Tertiary", {"label_12", "label_11", "label_13", "label_14"}, 1, 1, 0.95},
    };
    const QString divisions = QStringLiteral("DivisionsBox");
    for (int i = 0; i < levels.size(); ++i) {
        const Level &l = levels.at(i);
        // Object names count from 1: i = 0 gives "gaugeDivisions1", and from it
        // "gaugeDivisions1SpinBox", "gaugeDivisions1WidthSpinBox" and so on.
        const QString prefix = QStringLiteral("gaugeDivisions%1").arg(i + 1);
        // Nine controls per level. The level's word also enters the texts, so Primary expects the
        // label "Primary:" and the tool tip "Number of Primary Divisions".
        list << label(l.labels.at(0), divisions, l.word + ':')
             << intSpin(prefix + "SpinBox", divisions, l.minimumCount, 100, 1, l.count,
                        "Number of " + l.word + " Divisions")
             << label(l.labels.at(1), divisions, "Line Width:")
             << doubleSpin(prefix + "WidthSpinBox", divisions, 0, 100, 1, 3, 0, "Width of Line")
             << button("QToolButton", prefix + "ColorButton", divisions, "...",
                       "Set " + l.word + " Division Color")
             << label(l.labels.at(2), divisions, "Inner Radius:")
             << doubleSpin(prefix + "InnerRadiusSpinBox", divisions, 0, 1, 0.01, 3, l.innerRadius,
                           "Inner Radius of Tick Marks")
             << label(l.labels.at(3), divisions, "Outer Radius:")
             << doubleSpin(prefix + "OuterRadiusSpinBox", divisions, 0, 1, 0.01, 3, 1,
                           "Outer Radius of Tick Marks");
    }
    list << checkBox("roundedTickCapsCheckBox", divisions, "Rounded End Caps", false,
                     "Draw Lines with Rounded Caps?");

    // One row per arc, in the order start, length, radius, line width. The first two numbers are
    // swapped in each row, so arc 1 starts with label_16 and then label_15.
    const QList<QStringList> arcLabels = {
        {"label_16", "label_15", "label_17", "label_18"},
        {"label_20", "label_19", "label_21", "label_22"},
        {"label_24", "label_23", "label_25", "label_26"},
        {"label_28", "label_27", "label_29", "label_30"},
    };
    const QString arcs = QStringLiteral("ArcsBox");
    for (int i = 0; i < arcLabels.size(); ++i) {
        const QString n = QString::number(i + 1);
        const QString prefix = "arc" + n;
        // The arcs differ in one initial value: arc 1 has a length of 120, like the gauge's own
        // angle length, and arcs 2 to 4 have 0. The length shows three decimals, but the start
        // angle two.
        list << label(arcLabels.at(i).at(0), arcs, "Arc " + n + " Start:")
             << doubleSpin(prefix + "StartAngleSpinBox", arcs, -360, 360, 1, 2, 0, "Angle Start: -360 to 360")
             << label(arcLabels.at(i).at(1), arcs, "Length:")
             << doubleSpin(prefix + "AngleLengthSpinBox", arcs, -360, 360, 1, 3, i == 0 ? 120 : 0,
                           "Angle Length: -360 to 360")
             << button("QToolButton", prefix + "ColorButton", arcs, "...", "Set Arc " + n + " Color")
             << label(arcLabels.at(i).at(2), arcs, "Radius:")
             << doubleSpin(prefix + "RadiusSpinBox", arcs, 0, 1, 0.01, 3, 1, "Radius of Arc")
             << label(arcLabels.at(i).at(3), arcs, "Line Width:")
             << doubleSpin(prefix + "WidthSpinBox", arcs, 0, 100, 1, 3, 0, "Width of Line");
    }
    list << checkBox("roundedArcCapsCheckBox", arcs, "Rounded End Caps", false,
                     "Draw Lines with Rounded Caps?");

    const QString ticks = QStringLiteral("TicksBox");
    const QString layers = QStringLiteral("Layers");
    // The start and increment boxes are double spin boxes with 0 decimals. That 0 is a valid
    // variant, so it is checked and not skipped.
    list << label("label_31", ticks, "Radius:")
         << doubleSpin("tickCountRadiusSpinBox", ticks, 0, 1, 0.01, 3, 0.74, "Radius of Tick Counts")
         << label("label_32", ticks, "Start:")
         << doubleSpin("tickCountStartSpinBox", ticks, -360, 360, 1, 0, 0, "First Tick Value")
         << button("QToolButton", "tickColorButton", ticks, "...", "Set Tick Count Color")
         << label("label_33", ticks, "Dec. Places:")
         << intSpin("tickCountDecimalPlacesSpinBox", ticks, 0, 6, 1, 0,
                    "Number of Decimal Places for Tick Counts")
         << label("label_34", ticks, "Increment:")
         << doubleSpin("tickCountIncrementSpinBox", ticks, -32000, 32000, 1, 0, 1,
                       "Number to Increment Ticks By")
         << checkBox("tickCountCheckBox", ticks, "Show Tick Counts", true, "Show Tick Counts on Gauge?")
         << checkBox("tickCountRotateCheckBox", ticks, "Rotate Tick Counts", false,
                     "Rotate Tick Counts to match Tick Angle?")
         << checkBox("skipFirstTickCheckBox", ticks, "Skip First Tick", false,
                     "Skip drawing first tick count for overlap?")
         << button("QPushButton", "tickCountFontButton", ticks, "Font", "Change Font for Tick Counts")
         << plain("QListWidget", "layerList", layers, "Select a Layer. Double-click a name to rename it.")
         << button("QPushButton", "AddLayerButton", layers, "Add Layer", "Add New Layer")
         << button("QPushButton", "RemoveLayerButton", layers, "Remove Layer", "Remove Selected Layer")
         << button("QPushButton", "SaveLayerButton", layers, "Save Layer...",
                   "Save only the selected layer, as a reusable preset")
         << label("referenceLabel", "RenderBox", QString())
         << button("QPushButton", "saveSVGButton", windowName, "Save SVG", "Save Scalable Vector Graphics Format")
         << button("QPushButton", "savePNGButton", windowName, "Save PNG", "Save PNG file (no background)")
         << intSpin("pngSizeSpinBox", windowName, 64, 4096, 32, 512,
                    "Size of the exported PNG/SVG square in pixels (max 4096)")
         << button("QPushButton", "loadReferenceButton", windowName, "Load Reference",
                   "Load Reference Image png (512x512px)")
         << button("QPushButton", "clearReferenceButton", windowName, "Clear Reference", "Clear Reference Image")
         << button("QPushButton", "saveKeyFrameButton", windowName, "Save Keyframes CSV",
                   "Save CSV File with Angle Values for Animation Reference")
         << button("QPushButton", "checkUpdatesButton", windowName, "Check For Updates", QString())
         << label("aboutLabel", windowName, {});
    return list;
}

// The group boxes are not in formControls(), so noOtherNamedWidgets() takes their names from here.
// A box added to the form needs an entry here and a row in groupBoxes_data().
const QStringList groupBoxNames = {"Layers", "DivisionsBox", "ArcsBox", "TicksBox", "RenderBox"};
// Listed from top to bottom of the form: the first two belong to DivisionsBox and the other three
// to ArcsBox. Both noOtherNamedWidgets() and frame() go through this list.
const QStringList separatorNames = {"line", "line_2", "line_4", "line_3", "line_5"};

// What a layout item holds, by the name a test table uses for it.
QString itemName(QLayoutItem *item)
{
    // A layout item holds a widget, a nested layout or a spacer, and the accessors for the other
    // kinds return null. A spacer has no object name, so all spacers share the word "spacer" and
    // only their position tells them apart.
    if (item->widget())
        return item->widget()->objectName();
    if (item->layout())
        return item->layout()->objectName();
    return item->spacerItem() ? QStringLiteral("spacer") : QString();
}

// Returns the first match, or -1 if there is none. With several spacers in one layout it would
// find just the first, so spacers() goes by index instead. The layout must not be null;
// gridCells() checks that before calling.
int itemIndex(const QLayout *layout, const QString &name)
{
    for (int i = 0; i < layout->count(); ++i) {
        if (itemName(layout->itemAt(i)) == name)
            return i;
    }
    return -1;
}

// The search starts at the parent, so a widget does not count as being inside itself. A null
// ancestor gives false.
bool isInside(const QWidget *widget, const QWidget *ancestor)
{
    for (const QWidget *w = widget->parentWidget(); w; w = w->parentWidget()) {
        if (w == ancestor)
            return true;
    }
    return false;
}

// Restores the working directory however a test function ends.
struct CurrentDirectory
{
    // The old path is read in the initialiser list, before the body changes the directory.
    // Assigning it after setCurrent would save the new path, and nothing would be restored.
    explicit CurrentDirectory(const QString &path) : saved(QDir::currentPath()) { QDir::setCurrent(path); }
    ~CurrentDirectory() { QDir::setCurrent(saved); }
    QString saved;
};

} // namespace

// Builds the form once and then only reads it, so the tests on the shared form do not depend on
// each other. Tests that must show, resize or set up the form under other conditions build their
// own. Qt Test runs initTestCase first, then the other slots, calling each "_data" slot before the
// test of the same name to fill its table.
class TestWindowForm : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void controls_data();
    void controls();
    void noOtherNamedWidgets();
    void boxLayouts_data();
    void boxLayouts();
    void gridCells_data();
    void gridCells();
    void layoutSettings_data();
    void layoutSettings();
    void spacers_data();
    void spacers();
    void groupBoxes_data();
    void groupBoxes();
    void frame();
    void previewBoxKeepsItsSize();
    void windowIcon_data();
    void windowIcon();
    void tabOrder();
    void biasLabel();
    void aboutLabel();

private:
    // Searches all levels below the form, nested layouts included, since those are object children
    // of the layout that holds them. It returns null for an unknown name and never the form
    // itself. A subclass of T matches too, so tests that need the exact class compare the class
    // name as well.
    template<typename T = QWidget>
    T *find(const QString &name) const
    {
        return form->findChild<T *>(name);
    }

    // Owns the widgets and layouts that setupUi creates. The pointers in ui lead into this tree
    // and are valid only while it lives.
    std::unique_ptr<QWidget> form;
    Ui::Window ui;
};

// The widget starts without a name, a size or a layout of its own, and is never shown. What the
// tests read is therefore what setupUi set, with no adjustment by a window system.
void TestWindowForm::initTestCase()
{
    form = std::make_unique<QWidget>();
    ui.setupUi(form.get());
}

// The columns must be added in the order in which the rows below are streamed, and under the names
// and types that controls() fetches. Qt Test checks the types at run time, not when compiling.
void TestWindowForm::controls_data()
{
    QTest::addColumn<QByteArray>("className");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QVariant>("minimum");
    QTest::addColumn<QVariant>("maximum");
    QTest::addColumn<QVariant>("singleStep");
    QTest::addColumn<QVariant>("decimals");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QVariant>("text");
    QTest::addColumn<QString>("toolTip");

    // The object name becomes the row's tag and not a column. controls() finds its widget by that
    // tag, so a failure report also names the control.
    for (const Control &c : formControls()) {
        QTest::newRow(qPrintable(c.name)) << c.className << c.parent << c.minimum << c.maximum
                                          << c.singleStep << c.decimals << c.value << c.text
                                          << c.toolTip;
    }
}

void TestWindowForm::controls()
{
    QFETCH(QByteArray, className);
    QFETCH(QString, parent);
    QFETCH(QVariant, minimum);
    QFETCH(QVariant, maximum);
    QFETCH(QVariant, singleStep);
    QFETCH(QVariant, decimals);
    QFETCH(QVariant, value);
    QFETCH(QVariant, text);
    QFETCH(QString, toolTip);

    QWidget *w = find(QTest::currentDataTag());
    QVERIFY(w);
    // findChild accepted any QWidget, so the exact class is compared here. This has to come before
    // the property checks: a property that the class lacks reads as an invalid variant, and that
    // converts to 0.
    QCOMPARE(QByteArray(w->metaObject()->className()), className);
    // QVERIFY leaves the function when it fails, so the next line never asks a null parent for its
    // name.
    QVERIFY(w->parentWidget());
    QCOMPARE(w->parentWidget()->objectName(), parent);

    // Properties are read by name, which lets one test serve every class in the table. QCOMPARE on
    // doubles allows for tiny rounding differences, so steps such as 0.05 compare equal.
    if (minimum.isValid())
        QCOMPARE(w->property("minimum").toDouble(), minimum.toDouble());
    if (maximum.isValid())
        QCOMPARE(w->property("maximum").toDouble(), maximum.toDouble());
    if (singleStep.isValid())
        QCOMPARE(w->property("singleStep").toDouble(), singleStep.toDouble());
    if (decimals.isValid())
        QCOMPARE(w->property("decimals").toInt(), decimals.toInt());
    // The bool case must come first. A bool is a valid variant too and would otherwise be compared
    // with a "value" property, which a check box does not have.
    if (value.typeId() == QMetaType::Bool)
        QCOMPARE(w->property("checked").toBool(), value.toBool());
    else if (value.isValid())
        QCOMPARE(w->property("value").toDouble(), value.toDouble());
    if (text.isValid())
        QCOMPARE(w->property("text").toString(), text.toString());
    // Compared without a condition, so an empty string in the table asserts that the control has
    // no tool tip.
    QCOMPARE(w->toolTip(), toolTip);
}

// A widget that the tables above do not know would be a misspelt or stray name.
void TestWindowForm::noOtherNamedWidgets()
{
    // The expected names are the union of the group boxes, the separators and the controls table.
    // The form's own name is not among them because findChildren does not return the object it is
    // called on.
    QSet<QString> expected(groupBoxNames.cbegin(), groupBoxNames.cend());
    expected.unite(QSet<QString>(separatorNames.cbegin(), separatorNames.cend()));
    for (const Control &c : formControls())
        expected.insert(c.name);

    QSet<QString> actual;
    for (const QWidget *w : form->findChildren<QWidget *>()) {
        // Compound widgets name their inner parts "qt_...".
        if (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_")))
            actual.insert(w->objectName());
    }
    // A QSet has no defined order, so both sides are sorted before they are compared. As lists, a
    // mismatch is reported with the first index that differs, which points at the name.
    QStringList actualNames = actual.values();
    QStringList expectedNames = expected.values();
    actualNames.sort();
    expectedNames.sort();
    QCOMPARE(actualNames, expectedNames);
}

void TestWindowForm::boxLayouts_data()
{
    QTest::addColumn<QString>("owner"); // the widget the layout is installed on, empty if nested
    // The items in layout order, as itemName() names them. Grids appear by name only; gridCells()
    // checks what they hold.
    QTest::addColumn<QStringList>("items");

    // The tree starts here: the window has verticalLayout, which holds MainForm, which holds
    // MainBar and MainLayout. Only this layout and those of four group boxes are installed on a
    // widget.
    QTest::newRow("verticalLayout") << "Window" << QStringList{"MainForm"};
    QTest::newRow("MainForm") << "" << QStringList{"MainBar", "MainLayout"};
    QTest::newRow("MainBar") << "" << QStringList{"GaugeAngleSettings", "spacer", "PresetSettings"};
    QTest::newRow("verticalLayout_5") << "Layers"
                                      << QStringList{"layerList", "AddLayerButton", "RemoveLayerButton",
                                                     "SaveLayerButton"};
    QTest::newRow("GaugeSettings") << ""
                                   << QStringList{"DivisionsBox", "spacer", "ArcsBox", "spacer", "TicksBox"};
    QTest::newRow("verticalLayout_2") << "DivisionsBox"
                                      << QStringList{"gridLayout_2", "line", "gridLayout_3", "line_2",
                                                     "gridLayout_4", "roundedTickCapsCheckBox"};
    QTest::newRow("verticalLayout_3") << "ArcsBox"
                                      << QStringList{"gridLayout_5", "line_4", "gridLayout_6", "line_3",
                                                     "gridLayout_7", "line_5", "gridLayout_8",
                                                     "roundedArcCapsCheckBox"};
    QTest::newRow("verticalLayout_6") << "TicksBox" << QStringList{"gridLayout_9", "horizontalLayout_2"};
    QTest::newRow("horizontalLayout_2") << "" << QStringList{"verticalLayout_4", "tickCountFontButton"};
    QTest::newRow("verticalLayout_4") << ""
                                      << QStringList{"tickCountCheckBox", "tickCountRotateCheckBox",
                                                     "skipFirstTickCheckBox"};
    QTest::newRow("WorkingColumn") << "" << QStringList{"RenderBox", "spacer", "horizontalLayout_3"};
    QTest::newRow("horizontalLayout_3") << "" << QStringList{"gridLayout_11", "aboutLabel"};
    QTest::newRow("horizontalLayout") << "" << QStringList{"savePNGButton", "pngSizeSpinBox"};
}

void TestWindowForm::boxLayouts()
{
    QFETCH(QString, owner);
    QFETCH(QStringList, items);

    // QBoxLayout covers both directions. layoutSettings() tells vertical from horizontal by the
    // exact class name.
    auto *layout = find<QBoxLayout>(QTest::currentDataTag());
    QVERIFY(layout);
    if (owner.isEmpty()) {
        // A nested layout has the layout around it as its object parent. One installed on a widget
        // has that widget as parent, so the cast would give null and the check would fail.
        QVERIFY(qobject_cast<QLayout *>(layout->parent()));
    } else {
        // The form is handled apart because find() looks only below it.
        QWidget *ownerWidget = owner == windowName ? form.get() : find(owner);
        QVERIFY(ownerWidget);
        QCOMPARE(ownerWidget->layout(), layout);
    }

    QStringList actual;
    for (int i = 0; i < layout->count(); ++i)
        actual << itemName(layout->itemAt(i));
    QCOMPARE(actual, items);
}

void TestWindowForm::gridCells_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("rowSpan");

    // The tag names the item first and the layout second, as in "saveSVGButton in gridLayout_11",
    // while the columns take the layout first. The row span defaults to 1, which just the colour
    // buttons override; a column span of 1 is expected everywhere.
    auto addRow = [](const QString &layout, const QString &item, int row, int column, int rowSpan = 1) {
        QTest::addRow("%s in %s", qPrintable(item), qPrintable(layout)) << layout << item << row << column
                                                                          << rowSpan;
    };

    addRow("MainLayout", "GaugeSettings", 0, 0);
    addRow("MainLayout", "WorkingColumn", 0, 1);
    addRow("MainLayout", "spacer", 0, 2);
    addRow("MainLayout", "Layers", 0, 3);

    // The position in the list is the column, so "label" is expected in column 0 and "scaleButton"
    // in column 8.
    const QStringList angleRow = {"label", "gaugeStartAngleSpinBox", "label_2", "gaugeAngleLengthSpinBox",
                                  "label_36", "gaugeBiasSpinBox", "label_37", "biasTypeComboBox",
                                  "scaleButton"};
    for (int column = 0; column < angleRow.size(); ++column)
        addRow("GaugeAngleSettings", angleRow.at(column), 0, column);
    const QStringList presetRow = {"label_35", "presetComboBox", "saveButton", "loadButton"};
    for (int column = 0; column < presetRow.size(); ++column)
        addRow("PresetSettings", presetRow.at(column), 0, column);

    // The settings grids share one arrangement: two rows of label and box pairs, with the
    // colour button beside both rows.
    auto addSettingsGrid = [&](const QString &layout, const QStringList &items) {
        // Takes nine names: items 0 to 3 fill row 0, item 4 is the button in column 4 spanning
        // both rows, and items 5 to 8 fill row 1. For the Primary level that puts label_3 at row
        // 0, column 0 and label_6 at row 1, column 0.
        addRow(layout, items.at(0), 0, 0);
        addRow(layout, items.at(1), 0, 1);
        addRow(layout, items.at(2), 0, 2);
        addRow(layout, items.at(3), 0, 3);
        addRow(layout, items.at(4), 0, 4, 2);
        addRow(layout, items.at(5), 1, 0);
        addRow(layout, items.at(6), 1, 1);
        addRow(layout, items.at(7), 1, 2);
        addRow(layout, items.at(8), 1, 3);
    };
    // The same label names as in formControls(), in the same order. The two tables are separate,
    // so renaming a label means changing both.
    const QList<QStringList> levelLabels = {{"label_3", "label_4", "label_6", "label_5"},
                                            {"label_8", "label_7", "label_9", "label_10"},
                                            {"label_12", "label_11", "label_13", "label_14"}};
    for (int i = 0; i < 3; ++i) {
        const QString p = QStringLiteral("gaugeDivisions%1").arg(i + 1);
        const QStringList &l = levelLabels.at(i);
        // The grids are numbered on from 2: i = 0 to 2 gives gridLayout_2 to gridLayout_4. The
        // arcs follow with i + 5, giving 5 to 8, and the tick counts use 9.
        addSettingsGrid(QStringLiteral("gridLayout_%1").arg(i + 2),
                        {l.at(0), p + "SpinBox", l.at(1), p + "WidthSpinBox", p + "ColorButton", l.at(2),
                         p + "InnerRadiusSpinBox", l.at(3), p + "OuterRadiusSpinBox"});
    }
    const QList<QStringList> arcLabels = {{"label_16", "label_15", "label_17", "label_18"},
                                          {"label_20", "label_19", "label_21", "label_22"},
                                          {"label_24", "label_23", "label_25", "label_26"},
                                          {"label_28", "label_27", "label_29", "label_30"}};
    for (int i = 0; i < 4; ++i) {
        const QString p = QStringLiteral("arc%1").arg(i + 1);
        const QStringList &l = arcLabels.at(i);
        addSettingsGrid(QStringLiteral("gridLayout_%1").arg(i + 5),
                        {l.at(0), p + "StartAngleSpinBox", l.at(1), p + "AngleLengthSpinBox", p + "ColorButton",
                         l.at(2), p + "RadiusSpinBox", l.at(3), p + "WidthSpinBox"});
    }
    addSettingsGrid("gridLayout_9", {"label_31", "tickCountRadiusSpinBox", "label_32", "tickCountStartSpinBox",
                                     "tickColorButton", "label_33", "tickCountDecimalPlacesSpinBox", "label_34",
                                     "tickCountIncrementSpinBox"});

    addRow("gridLayout_11", "saveSVGButton", 0, 0);
    // This item is a nested layout and not a widget: it puts the PNG button and its size box
    // together in one cell.
    addRow("gridLayout_11", "horizontalLayout", 1, 0);
    addRow("gridLayout_11", "loadReferenceButton", 0, 1);
    addRow("gridLayout_11", "clearReferenceButton", 1, 1);
    addRow("gridLayout_11", "saveKeyFrameButton", 2, 0);
    addRow("gridLayout_11", "checkUpdatesButton", 2, 1);
}

void TestWindowForm::gridCells()
{
    QFETCH(QString, layout);
    QFETCH(QString, item);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(int, rowSpan);

    auto *grid = find<QGridLayout>(layout);
    QVERIFY(grid);
    const int index = itemIndex(grid, item);
    QVERIFY(index >= 0);
    // No real cell has -1, so a position that was not filled in cannot pass for row 0, column 0.
    int r = -1, c = -1, rs = -1, cs = -1;
    grid->getItemPosition(index, &r, &c, &rs, &cs);
    // QPoint takes x before y, so the column goes first. Comparing both at once makes a failure
    // show the whole position.
    QCOMPARE(QPoint(c, r), QPoint(column, row));
    QCOMPARE(rs, rowSpan);
    QCOMPARE(cs, 1);
}

// Margins are the ones a layout reports: a nested layout that leaves a margin to the style
// reports 0 there. The window's own layout keeps the style's margins, which are not pinned.
void TestWindowForm::layoutSettings_data()
{
    QTest::addColumn<QByteArray>("className");
    QTest::addColumn<int>("spacing"); // -1: left to the style, not checked
    // An invalid variant means the margins are not checked. The window's own layout is the one row
    // that uses it.
    QTest::addColumn<QVariant>("margins");
    QTest::addColumn<QLayout::SizeConstraint>("constraint");

    const auto none = QVariant::fromValue(QMargins(0, 0, 0, 0));
    const auto box4 = QVariant::fromValue(QMargins(4, 4, 4, 4));
    // QMargins takes left, top, right, bottom, so this is 4 at both sides and nothing above or
    // below.
    const auto settingsGrid = QVariant::fromValue(QMargins(4, 0, 4, 0));
    const auto leftOnly = QVariant::fromValue(QMargins(4, 0, 0, 0));
    const auto defaultSize = QLayout::SetDefaultConstraint;

    QTest::newRow("verticalLayout") << QByteArray("QVBoxLayout") << -1 << QVariant() << defaultSize;
    QTest::newRow("MainForm") << QByteArray("QVBoxLayout") << -1 << none << defaultSize;
    QTest::newRow("MainBar") << QByteArray("QHBoxLayout") << -1 << none << defaultSize;
    QTest::newRow("GaugeAngleSettings") << QByteArray("QGridLayout") << -1 << leftOnly << defaultSize;
    QTest::newRow("PresetSettings") << QByteArray("QGridLayout") << -1 << leftOnly << defaultSize;
    // This row and WorkingColumn are the two that expect something other than the default size
    // constraint.
    QTest::newRow("MainLayout") << QByteArray("QGridLayout") << 2 << none << QLayout::SetMinimumSize;
    QTest::newRow("verticalLayout_5") << QByteArray("QVBoxLayout") << 2 << box4 << defaultSize;
    QTest::newRow("GaugeSettings") << QByteArray("QVBoxLayout") << 2 << QVariant::fromValue(QMargins(0, 0, 2, 0))
                                   << defaultSize;
    QTest::newRow("verticalLayout_2") << QByteArray("QVBoxLayout") << 2 << box4 << defaultSize;
    QTest::newRow("verticalLayout_3") << QByteArray("QVBoxLayout") << 2 << box4 << defaultSize;
    // The eight settings grids, gridLayout_2 to gridLayout_9, share the same settings.
    // gridLayout_11 is not one of them and has its own row below.
    for (int i = 2; i <= 9; ++i) {
        QTest::addRow("gridLayout_%d", i) << QByteArray("QGridLayout") << 2 << settingsGrid << defaultSize;
    }
    QTest::newRow("verticalLayout_6") << QByteArray("QVBoxLayout") << 4 << box4 << defaultSize;
    QTest::newRow("horizontalLayout_2") << QByteArray("QHBoxLayout") << 2
                                        << QVariant::fromValue(QMargins(0, 2, 6, 0)) << defaultSize;
    QTest::newRow("verticalLayout_4") << QByteArray("QVBoxLayout") << 2 << leftOnly << defaultSize;
    QTest::newRow("WorkingColumn") << QByteArray("QVBoxLayout") << -1 << none << QLayout::SetFixedSize;
    QTest::newRow("horizontalLayout_3") << QByteArray("QHBoxLayout") << -1 << none << defaultSize;
    QTest::newRow("gridLayout_11") << QByteArray("QGridLayout") << -1 << none << defaultSize;
    QTest::newRow("horizontalLayout") << QByteArray("QHBoxLayout") << -1 << none << defaultSize;
}

void TestWindowForm::layoutSettings()
{
    QFETCH(QByteArray, className);
    QFETCH(int, spacing);
    QFETCH(QVariant, margins);
    QFETCH(QLayout::SizeConstraint, constraint);

    auto *layout = find<QLayout>(QTest::currentDataTag());
    QVERIFY(layout);
    QCOMPARE(QByteArray(layout->metaObject()->className()), className);
    // Only a negative number skips the check, so a row could still ask for a spacing of 0.
    if (spacing >= 0)
        QCOMPARE(layout->spacing(), spacing);
    if (margins.isValid())
        QCOMPARE(layout->contentsMargins(), margins.value<QMargins>());
    QCOMPARE(layout->sizeConstraint(), constraint);
}

void TestWindowForm::spacers_data()
{
    QTest::addColumn<QString>("layout");
    // The item's position in the layout, because a spacer has no name to search for. It must agree
    // with the other tables: GaugeSettings has its spacers at 1 and 3, as in boxLayouts_data().
    QTest::addColumn<int>("index");
    QTest::addColumn<QSize>("size");

    QTest::newRow("top bar") << "MainBar" << 1 << QSize(40, 20);
    QTest::newRow("below divisions") << "GaugeSettings" << 1 << QSize(20, 40);
    QTest::newRow("below arcs") << "GaugeSettings" << 3 << QSize(20, 40);
    QTest::newRow("between preview and layers") << "MainLayout" << 2 << QSize(40, 20);
    QTest::newRow("below preview") << "WorkingColumn" << 1 << QSize(20, 40);
}

void TestWindowForm::spacers()
{
    QFETCH(QString, layout);
    QFETCH(int, index);
    QFETCH(QSize, size);

    auto *l = find<QLayout>(layout);
    QVERIFY(l);
    // itemAt() returns null past the end, so the index is checked before the item is used. The
    // check after it catches an item that is there but is a widget or a layout.
    QVERIFY(index < l->count());
    QSpacerItem *spacer = l->itemAt(index)->spacerItem();
    QVERIFY(spacer);
    QCOMPARE(spacer->sizeHint(), size);
    // Every spacer of the form grows sideways only.
    QCOMPARE(spacer->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    QCOMPARE(spacer->sizePolicy().verticalPolicy(), QSizePolicy::Minimum);
}

void TestWindowForm::groupBoxes_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QSizePolicy::Policy>("horizontal");
    QTest::addColumn<QSizePolicy::Policy>("vertical");
    QTest::addColumn<QSize>("minimum");
    QTest::addColumn<QSize>("maximum");

    // The maximum size a widget has by default, so these rows assert that the form sets no upper
    // limit.
    const QSize unlimited(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    QTest::newRow("Layers") << "Layers" << QSizePolicy::Preferred << QSizePolicy::Preferred << QSize(145, 0)
                            << unlimited;
    QTest::newRow("DivisionsBox") << "Divisions" << QSizePolicy::MinimumExpanding
                                  << QSizePolicy::MinimumExpanding << QSize(376, 0) << unlimited;
    QTest::newRow("ArcsBox") << "Arcs" << QSizePolicy::MinimumExpanding << QSizePolicy::MinimumExpanding
                             << QSize(376, 0) << unlimited;
    QTest::newRow("TicksBox") << "Tick Counts" << QSizePolicy::MinimumExpanding << QSizePolicy::MinimumExpanding
                              << QSize(376, 0) << unlimited;
    // Equal minimum and maximum sizes pin the preview to 564 by 564. previewBoxKeepsItsSize()
    // checks the effect in a shown window.
    QTest::newRow("RenderBox") << "Gauge Preview" << QSizePolicy::Preferred << QSizePolicy::Fixed
                               << QSize(564, 564) << QSize(564, 564);
}

void TestWindowForm::groupBoxes()
{
    QFETCH(QString, title);
    QFETCH(QSizePolicy::Policy, horizontal);
    QFETCH(QSizePolicy::Policy, vertical);
    QFETCH(QSize, minimum);
    QFETCH(QSize, maximum);

    auto *box = find<QGroupBox>(QTest::currentDataTag());
    QVERIFY(box);
    // Even a box placed by a deeply nested layout is a direct child of the form, because layouts
    // never become widget parents.
    QCOMPARE(box->parentWidget(), form.get());
    QCOMPARE(box->title(), title);
    QCOMPARE(box->sizePolicy().horizontalPolicy(), horizontal);
    QCOMPARE(box->sizePolicy().verticalPolicy(), vertical);
    QCOMPARE(box->sizePolicy().horizontalStretch(), 0);
    QCOMPARE(box->sizePolicy().verticalStretch(), 0);
    QCOMPARE(box->minimumSize(), minimum);
    QCOMPARE(box->maximumSize(), maximum);
    QVERIFY(!box->isFlat());
    QVERIFY(!box->isCheckable());
}

void TestWindowForm::frame()
{
    QCOMPARE(form->objectName(), windowName);
    // This is the size setupUi gives the form. It can be compared exactly because this widget is
    // never shown or resized.
    QCOMPARE(form->size(), QSize(1280, 760));
    QCOMPARE(form->minimumSize(), QSize(156, 0));
    QCOMPARE(form->windowTitle(), QStringLiteral("Form"));

    // The window installs the preview's layout on RenderBox itself, so the form gives it none
    // and places the backdrop label by hand.
    QVERIFY(!ui.RenderBox->layout());
    QCOMPARE(ui.referenceLabel->parentWidget(), ui.RenderBox);
    // In the 564 by 564 box, a 512 square at x = 26 leaves 26 on either side. At y = 33 it leaves
    // 33 above and 19 below.
    QCOMPARE(ui.referenceLabel->geometry(), QRect(26, 33, 512, 512));
    QVERIFY(ui.referenceLabel->autoFillBackground());
    QCOMPARE(ui.referenceLabel->alignment(), Qt::Alignment(Qt::AlignCenter));

    for (QPushButton *b : {ui.AddLayerButton, ui.RemoveLayerButton, ui.SaveLayerButton})
        QVERIFY2(b->autoFillBackground(), qPrintable(b->objectName()));
    // A counterexample: background filling is expected on the three layer buttons above but not on
    // this one.
    QVERIFY(!ui.saveButton->autoFillBackground());

    QCOMPARE(ui.roundedTickCapsCheckBox->layoutDirection(), Qt::RightToLeft);
    QCOMPARE(ui.roundedArcCapsCheckBox->layoutDirection(), Qt::RightToLeft);
    QCOMPARE(ui.tickCountCheckBox->layoutDirection(), Qt::LeftToRight);

    for (const QString &name : separatorNames) {
        auto *line = find<QFrame>(name);
        QVERIFY2(line, qPrintable(name));
        // find<QFrame>() would also accept a subclass such as QLabel, so the exact class is
        // compared.
        QCOMPARE(QByteArray(line->metaObject()->className()), QByteArray("QFrame"));
        QCOMPARE(line->frameShape(), QFrame::HLine);
        QCOMPARE(line->frameShadow(), QFrame::Sunken);
    }
    QCOMPARE(ui.line->parentWidget(), ui.DivisionsBox);
    QCOMPARE(ui.line_5->parentWidget(), ui.ArcsBox);

    QCOMPARE(ui.PresetSettings->columnCount(), 4);
    // Only column 1, which holds presetComboBox, stretches. It takes the spare width of the row,
    // and the label and the two buttons keep theirs.
    for (int column = 0; column < 4; ++column)
        QCOMPARE(ui.PresetSettings->columnStretch(column), column == 1 ? 1 : 0);

    QCOMPARE(ui.tickCountFontButton->sizePolicy().horizontalPolicy(), QSizePolicy::Minimum);
    QCOMPARE(ui.tickCountFontButton->sizePolicy().verticalPolicy(), QSizePolicy::Minimum);
    QVERIFY(!ui.tickCountDecimalPlacesSpinBox->isReadOnly());

    // The window's code fills these.
    QCOMPARE(ui.biasTypeComboBox->count(), 0);
    QCOMPARE(ui.presetComboBox->count(), 0);
    QCOMPARE(ui.layerList->count(), 0);

    // The tick-count font button shows the label font as its own font, so the form must not
    // set a font on it or on anything it would inherit from.
    QVERIFY(!form->testAttribute(Qt::WA_SetFont));
    for (const QWidget *w : form->findChildren<QWidget *>())
        QVERIFY2(!w->testAttribute(Qt::WA_SetFont), qPrintable(w->objectName()));
}

void TestWindowForm::previewBoxKeepsItsSize()
{
    // A separate form, because showing and resizing the shared one would change the size that
    // frame() compares.
    QWidget shown;
    Ui::Window shownUi;
    shownUi.setupUi(&shown);
    shown.show();
    QVERIFY(QTest::qWaitForWindowExposed(&shown));

    // The form's initial size, a larger one and a smaller one, so the preview must neither grow
    // with the window nor shrink with it.
    for (const QSize &size : {QSize(1280, 760), QSize(1800, 1100), QSize(900, 600)}) {
        shown.resize(size);
        // Carries out any pending layout work now, so the size can be read without returning to
        // the event loop.
        shown.layout()->activate();
        QCOMPARE(shownUi.RenderBox->size(), QSize(564, 564));
    }
}

void TestWindowForm::windowIcon_data()
{
    QTest::addColumn<bool>("iconBesideWorkingFolder");

    QTest::newRow("icon in the parent folder") << true;
    QTest::newRow("no icon file") << false;
}

// The icon is looked up relative to the working folder, one level up.
void TestWindowForm::windowIcon()
{
    QFETCH(bool, iconBesideWorkingFolder);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // "outer/run" becomes the working folder and "outer" the folder one level up, where the icon
    // is expected.
    QVERIFY(QDir(dir.path()).mkpath("outer/run"));
    // The image is filled with one plain colour so that the pixel check below can recognise it. In
    // the other row no file is written, and setupUi has to cope with a missing icon.
    if (iconBesideWorkingFolder) {
        QImage image(32, 32, QImage::Format_ARGB32);
        image.fill(Qt::red);
        QVERIFY(image.save(dir.filePath("outer/tollenbrix.ico"), "ICO"));
    }

    // The folder must be changed before setupUi, which looks the icon up. Being declared after
    // dir, this object is destroyed first, so the process leaves the temporary folder before that
    // is deleted.
    const CurrentDirectory cwd(dir.filePath("outer/run"));
    QWidget w;
    Ui::Window iconUi;
    iconUi.setupUi(&w);
    // The flag is negated because the left side asks for "no sizes": with an icon file the list
    // must not be empty, and without one it must be.
    QCOMPARE(w.windowIcon().availableSizes().isEmpty(), !iconBesideWorkingFolder);
    if (iconBesideWorkingFolder) {
        QCOMPARE(w.windowIcon().availableSizes(QIcon::Normal, QIcon::Off), QList<QSize>{QSize(32, 32)});
        // The size alone would not show that the icon came from the file written above; the red
        // pixel in its middle does.
        QCOMPARE(w.windowIcon().pixmap(32).toImage().pixelColor(16, 16), QColor(Qt::red));
    }
}

// Walks the focus chain as the Tab key does: widgets that take no Tab focus are passed
// over, and so are the inner parts of a compound widget such as a spin box's line edit.
// The walk goes once round the whole chain, so a control out of place, one missing from
// the order, or an extra one that takes focus in between all show up.
void TestWindowForm::tabOrder()
{
    // The expected Tab order, which differs from the table in formControls(). A colour button, for
    // example, comes after the last spin box of its group, and the preset controls come near the
    // end instead of near the start.
    QStringList expected = {"gaugeStartAngleSpinBox", "gaugeAngleLengthSpinBox", "gaugeBiasSpinBox",
                            "biasTypeComboBox", "scaleButton"};
    for (int i = 1; i <= 3; ++i) {
        const QString p = QStringLiteral("gaugeDivisions%1").arg(i);
        expected << p + "SpinBox" << p + "WidthSpinBox" << p + "InnerRadiusSpinBox" << p + "OuterRadiusSpinBox"
                 << p + "ColorButton";
    }
    expected << "roundedTickCapsCheckBox";
    for (int i = 1; i <= 4; ++i) {
        const QString p = QStringLiteral("arc%1").arg(i);
        expected << p + "StartAngleSpinBox" << p + "AngleLengthSpinBox" << p + "RadiusSpinBox"
                 << p + "WidthSpinBox" << p + "ColorButton";
    }
    expected << "roundedArcCapsCheckBox"
             << "tickCountRadiusSpinBox" << "tickCountStartSpinBox" << "tickCountDecimalPlacesSpinBox"
             << "tickCountIncrementSpinBox" << "tickColorButton" << "tickCountCheckBox"
             << "tickCountRotateCheckBox" << "skipFirstTickCheckBox" << "tickCountFontButton"
             << "saveSVGButton" << "savePNGButton" << "pngSizeSpinBox" << "saveKeyFrameButton"
             << "loadReferenceButton" << "clearReferenceButton"
             << "layerList" << "AddLayerButton" << "RemoveLayerButton" << "SaveLayerButton"
             << "presetComboBox" << "saveButton" << "loadButton";

    // Left out of the order, the update button keeps its place at the end of the round.
    expected << "checkUpdatesButton";

    QWidget *first = find(expected.first());
    QVERIFY(first);
    QWidget *current = first;
    QStringList round = {current->objectName()};
    // The focus chain is a ring, so the walk ends on returning to the first control. It does not
    // look at visibility, which is why it works on a form that is never shown.
    for (QWidget *w = first->nextInFocusChain(); w != first; w = w->nextInFocusChain()) {
        // "current" is the last control accepted, and it changes only when another one is. The
        // line edit inside gaugeStartAngleSpinBox is thus skipped as a part of that box, and the
        // next control outside it is recorded.
        if (!(w->focusPolicy() & Qt::TabFocus) || isInside(w, current))
            continue;
        round << w->objectName();
        current = w;
    }
    QCOMPARE(round, expected);

    // The first control in the round is the first one reached from the window itself.
    QWidget *w = form->nextInFocusChain();
    while (!(w->focusPolicy() & Qt::TabFocus))
        w = w->nextInFocusChain();
    QCOMPARE(w, first);
}

// The controls table leaves this label's text out. Here the markup is compared as written, and
// then as the plain text a reader sees.
void TestWindowForm::biasLabel()
{
    QCOMPARE(ui.label_36->text(), QStringLiteral("<html><head/><body><p>Bias:</p></body></html>"));
    QTextDocument doc;
    doc.setHtml(ui.label_36->text());
    QCOMPARE(doc.toPlainText(), QStringLiteral("Bias:"));
}

void TestWindowForm::aboutLabel()
{
    QLabel *about = ui.aboutLabel;
    // The format is set explicitly to rich text, so the label does not have to detect it from the
    // content.
    QCOMPARE(about->textFormat(), Qt::RichText);
    QCOMPARE(about->alignment(), Qt::AlignLeft | Qt::AlignTop);
    QVERIFY(about->wordWrap());
    // Clicking the address does nothing: the label neither opens it nor has a receiver for it.
    QVERIFY(!about->openExternalLinks());

    // The window puts the download address into both places of the placeholder.
    const QString text = about->text();
    QVERIFY(text.startsWith(QLatin1String("<html><head/><body><p>")));
    QVERIFY(text.endsWith(QLatin1String("</p></body></html>")));
    // One placeholder is the link's target, as the next check shows, and the other is the text to
    // be shown.
    QCOMPARE(text.count(QLatin1String("%1")), 2);
    QVERIFY(text.contains(QLatin1String("<a href=\"%1\">")));

    const QString address = QStringLiteral("https://downloads.example.invalid/tollenbrix2/");
    QTextDocument doc;
    // arg() replaces every occurrence of the lowest-numbered placeholder, so a single call fills
    // both places.
    doc.setHtml(text.arg(address));
    // The whole text must be one paragraph with line breaks inside it. The loop below relies on
    // this, as it reads the fragments of the first block only.
    QCOMPARE(doc.blockCount(), 1);
    // toPlainText turns each line break into a newline.
    QCOMPARE(doc.toPlainText(), "Thank you for helping test Tollenbrix 2.2!\nLatest builds can be found at:\n"
                                    + address);

    // A fragment is a run of text with a single character format, so the plain sentence and the
    // link end up in different fragments.
    QList<QTextFragment> fragments;
    for (auto it = doc.firstBlock().begin(); !it.atEnd(); ++it)
        fragments << it.fragment();
    // First and last must be different fragments, or the checks below would look at the same one
    // twice.
    QVERIFY(fragments.size() >= 2);

    const QTextCharFormat thanks = fragments.first().charFormat();
    QVERIFY(fragments.first().text().startsWith(QLatin1String("Thank you")));
    QCOMPARE(thanks.foreground().color(), QColor(0x54, 0x54, 0x54));
    QVERIFY(!thanks.isAnchor());

    const QTextFragment link = fragments.last();
    // The last fragment must equal the address exactly, so nothing may follow the link and no
    // neighbouring text may share its format.
    QCOMPARE(link.text(), address);
    QVERIFY(link.charFormat().isAnchor());
    QCOMPARE(link.charFormat().anchorHref(), address);
    QCOMPARE(link.charFormat().foreground().color(), QColor(0x00, 0x7a, 0xf4));
    QVERIFY(link.charFormat().fontUnderline());
}

// Creates the application object that widgets need, then runs the slots of the class. The moc
// output is included after it because the Q_OBJECT class is declared in a source file and not in a
// header.
QTEST_MAIN(TestWindowForm)
#include "tst_window_form.moc"
