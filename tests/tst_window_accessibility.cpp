// What a screen reader hears of the window's controls, and what the keyboard reaches.
#include "windowtesthelpers.h"

#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QScrollArea>
#include <QtTest>

#include <memory>

using namespace testHelpers;

namespace {

// The controls Tab reaches, each once: the inner parts of compound widgets (a spin
// box's line edit) are left to the widget around them.
QList<QWidget *> tabControls(const QWidget *window)
{
    QList<QWidget *> controls;
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (!(w->focusPolicy() & Qt::TabFocus) || !w->isVisibleTo(window))
            continue;
        bool inner = false;
        for (QWidget *p = w->parentWidget(); p && p != window; p = p->parentWidget())
            inner = inner || qobject_cast<QAbstractSpinBox *>(p) || qobject_cast<QComboBox *>(p);
        if (!inner)
            controls.append(w);
    }
    return controls;
}

// What a screen reader announces a control by. On Linux a combo box's accessible name
// is its current item, and its label reaches the reader as the "labelled by" relation.
QString accessibleName(QWidget *w)
{
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(w);
    if (!face)
        return QString();
    if (qobject_cast<QComboBox *>(w)) {
        const auto labels = face->relations(QAccessible::Label);
        return labels.isEmpty() ? QString() : labels.first().first->text(QAccessible::Name);
    }
    return face->text(QAccessible::Name);
}

} // namespace

class TestWindowAccessibility : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void everyControlHasANameOfItsOwn();
    void names_data();
    void names();
    void accessKeyFocusesTheControl_data();
    void accessKeyFocusesTheControl();
    void scrollAreaTakesNoFocus();

private:
    std::unique_ptr<Window> window;
};

void TestWindowAccessibility::initTestCase()
{
    window = openWindow();
    QVERIFY(window);
}

// No name is empty, a bare "...", or only the title of the group around the control,
// and no two controls share one.
void TestWindowAccessibility::everyControlHasANameOfItsOwn()
{
    QStringList groupTitles;
    for (const QGroupBox *box : window->findChildren<QGroupBox *>())
        groupTitles << box->title();
    QMap<QString, QString> owners;
    const QList<QWidget *> controls = tabControls(window.get());
    QVERIFY(controls.size() >= 60);
    for (QWidget *w : controls) {
        const QString name = accessibleName(w);
        QVERIFY2(!name.trimmed().isEmpty(), qPrintable(w->objectName()));
        QVERIFY2(name != QLatin1String("..."), qPrintable(w->objectName()));
        QVERIFY2(!name.contains(QLatin1Char('&')), qPrintable(name));
        if (w->objectName() != QLatin1String("layerList"))
            QVERIFY2(!groupTitles.contains(name), qPrintable(w->objectName() + ": " + name));
        QVERIFY2(!owners.contains(name), qPrintable(QStringLiteral("%1 and %2 are both called %3")
                                                        .arg(owners.value(name), w->objectName(), name)));
        owners.insert(name, w->objectName());
        if (qEnvironmentVariableIsSet("TOLLENBRIX_LIST_NAMES"))
            qInfo("%s\t%s", qPrintable(w->objectName()), qPrintable(name));
    }
}

void TestWindowAccessibility::names_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");

    // From the label beside the control.
    QTest::newRow("start angle") << "gaugeStartAngleSpinBox" << "Start Angle:";
    QTest::newRow("bias") << "gaugeBiasSpinBox" << "Bias:";
    QTest::newRow("arc 3 start") << "arc3StartAngleSpinBox" << "Arc 3 Start:";
    QTest::newRow("preset") << "presetComboBox" << "Preset:";
    QTest::newRow("bias type") << "biasTypeComboBox" << "Bias Type:";
    // Where the label is the same in every level or arc, the control says which.
    QTest::newRow("division count") << "gaugeDivisions1SpinBox" << "Primary division count";
    QTest::newRow("tertiary outer radius") << "gaugeDivisions3OuterRadiusSpinBox"
                                           << "Tertiary division outer radius";
    QTest::newRow("arc 2 colour") << "arc2ColorButton" << "Arc 2 colour";
    QTest::newRow("arc 4 width") << "arc4WidthSpinBox" << "Arc 4 line width";
    QTest::newRow("tick font") << "tickCountFontButton" << "Tick label font";
    QTest::newRow("tick colour") << "tickColorButton" << "Tick label colour";
    QTest::newRow("arc caps") << "roundedArcCapsCheckBox" << "Rounded arc caps";
    QTest::newRow("export size") << "pngSizeSpinBox" << "Export size in pixels";
    // A button's own text.
    QTest::newRow("save png") << "savePNGButton" << "Save PNG";
}

void TestWindowAccessibility::names()
{
    QFETCH(QString, control);
    QFETCH(QString, name);
    QCOMPARE(accessibleName(namedChild<QWidget>(window.get(), control)), name);
}

void TestWindowAccessibility::accessKeyFocusesTheControl_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("control");

    QTest::newRow("Alt+1") << int(Qt::Key_1) << "arc1StartAngleSpinBox";
    QTest::newRow("Alt+4") << int(Qt::Key_4) << "arc4StartAngleSpinBox";
    QTest::newRow("Alt+B") << int(Qt::Key_B) << "gaugeBiasSpinBox";
}

void TestWindowAccessibility::accessKeyFocusesTheControl()
{
    QFETCH(int, key);
    QFETCH(QString, control);
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    namedChild<QWidget>(window.get(), "layerList")->setFocus();
    QTest::keyClick(window.get(), Qt::Key(key), Qt::AltModifier);
    QTRY_COMPARE(QApplication::focusWidget(), namedChild<QWidget>(window.get(), control));
}

// The scroll area around the form only scrolls: Tab goes from control to control, and
// the area follows the focus.
void TestWindowAccessibility::scrollAreaTakesNoFocus()
{
    auto *area = window->findChild<QScrollArea *>();
    QVERIFY(area);
    QCOMPARE(area->focusPolicy(), Qt::NoFocus);
}

QTEST_MAIN(TestWindowAccessibility)
#include "tst_window_accessibility.moc"
