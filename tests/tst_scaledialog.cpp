// The value scale dialog, alone and in the window: the preview follows it, OK keeps
// the change as one step, Cancel puts back what was there, and the controls that a
// value scale does not use are disabled while it is in force.
#include "scaledialog.h"
#include "windowtesthelpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableWidget>
#include <QUndoStack>
#include <QtTest>

using namespace testHelpers;

namespace {

void choose(QComboBox *box, const QString &text)
{
    const int index = box->findText(text);
    QVERIFY2(index >= 0, qPrintable(text));
    box->setCurrentIndex(index);
    emit box->activated(index);
}

QPushButton *okButton(QWidget *dialog)
{
    return dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
}

bool scaleControlsEnabled(const Window &window)
{
    const QStringList names{"gaugeBiasSpinBox", "biasTypeComboBox", "tickCountStartSpinBox",
                            "tickCountIncrementSpinBox"};
    int enabled = 0;
    for (const QString &name : names)
        enabled += window.findChild<QWidget *>(name)->isEnabled();
    if (enabled != 0 && enabled != int(names.size()))
        qWarning("only some of the controls a scale disables are enabled");
    return enabled == int(names.size());
}

} // namespace

class TestScaleDialog : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { cancelModalDrivers(); }

    void buttonEndsTheAngleRow();
    void proposesFromTheLabels();
    void refusesABrokenScale();
    void labelsAndListedMajors();
    void okIsOneStepThatFollowedThePreview();
    void cancelPutsBackWhatWasThere();
    void removingTheScale();
};

// The button sits in the room after the angle row, and every control of the form keeps
// the place and size it has in the form alone.
void TestScaleDialog::buttonEndsTheAngleRow()
{
    auto window = openWindow();
    QVERIFY(window);
    auto *button = namedChild<QPushButton>(window.get(), "scaleButton");
    const auto *biasType = window->findChild<QWidget *>("biasTypeComboBox");
    const auto *presetLabel = window->findChild<QWidget *>("label_35");
    QTRY_VERIFY(button->isVisible());
    const QRect place(button->mapTo(window.get(), QPoint()), button->size());
    const QRect before(biasType->mapTo(window.get(), QPoint()), biasType->size());
    QVERIFY(place.left() > before.right());
    QVERIFY(place.right() < presetLabel->mapTo(window.get(), QPoint()).x());
    QVERIFY(place.top() < before.center().y() && place.bottom() > before.center().y());
    QCOMPARE(biasType->nextInFocusChain(), button);

    // Without the button the form lays out exactly as with it: it takes no room of its own.
    auto geometries = [&window] {
        QMap<QString, QRect> all;
        for (const QWidget *control : window->findChildren<QWidget *>()) {
            if (!control->objectName().isEmpty() && !control->objectName().startsWith("qt_")
                && control->objectName() != "scaleButton")
                all.insert(control->objectName(), QRect(control->mapTo(window.get(), QPoint()), control->size()));
        }
        return all;
    };
    const QMap<QString, QRect> withButton = geometries();
    delete button;
    window->layout()->invalidate();
    window->layout()->activate();
    const QMap<QString, QRect> withoutButton = geometries();
    int compared = 0;
    for (auto it = withButton.cbegin(); it != withButton.cend(); ++it, ++compared)
        QCOMPARE(withoutButton.value(it.key()), it.value());
    QVERIFY(compared > 100);
}

void TestScaleDialog::proposesFromTheLabels()
{
    ScaleDialog dialog(std::nullopt, 4, 0.0, 25.0, false);
    QSignalSpy changed(&dialog, &ScaleDialog::scaleChanged);
    choose(dialog.findChild<QComboBox *>("mappingComboBox"), "Linear");
    QCOMPARE(changed.count(), 1);
    QVERIFY(dialog.scale());
    QCOMPARE(dialog.scale()->from, 0.0);
    QCOMPARE(dialog.scale()->to, 100.0);
    QVERIFY(dialog.scale()->majors.isEmpty());
    QCOMPARE(dialog.findChild<QTableWidget *>("majorsTable")->rowCount(), 5);

    // A logarithm cannot start at 0: the dialog proposes a range it can draw.
    choose(dialog.findChild<QComboBox *>("mappingComboBox"), "Logarithmic");
    QCOMPARE(dialog.scale()->mapping, valueScale::Mapping::Logarithmic);
    QCOMPARE(dialog.scale()->from, 1.0);
    QCOMPARE(dialog.scale()->to, 1000.0);
    choose(dialog.findChild<QComboBox *>("mappingComboBox"), "Counts and bias");
    QVERIFY(!dialog.scale());

    // Upright labels are a choice of their own, with or without a scale.
    QVERIFY(!dialog.readableLabels());
    const int before = changed.count();
    dialog.findChild<QCheckBox *>("readableCheckBox")->click();
    QVERIFY(dialog.readableLabels());
    QCOMPARE(changed.count(), before + 1);
}

void TestScaleDialog::refusesABrokenScale()
{
    valueScale decibel;
    decibel.mapping = valueScale::Mapping::Decibel;
    decibel.from = -20;
    decibel.to = 3;
    ScaleDialog dialog(decibel, 4, 0.0, 1.0, false);
    QSignalSpy changed(&dialog, &ScaleDialog::scaleChanged);
    dialog.findChild<QDoubleSpinBox *>("fromSpinBox")->setValue(10.0);
    QVERIFY(!okButton(&dialog)->isEnabled());
    QVERIFY(dialog.findChild<QLabel *>("problemLabel")->text().contains("decibel scale's from must lie below its to"));
    QCOMPARE(changed.count(), 0);
    QCOMPARE(*dialog.scale(), decibel);  // the last scale that could be drawn
    dialog.findChild<QDoubleSpinBox *>("fromSpinBox")->setValue(-40.0);
    QVERIFY(okButton(&dialog)->isEnabled());
    QCOMPARE(changed.count(), 1);
    QCOMPARE(dialog.scale()->from, -40.0);
}

void TestScaleDialog::labelsAndListedMajors()
{
    ScaleDialog dialog(std::nullopt, 2, 0.0, 1.0, false);
    choose(dialog.findChild<QComboBox *>("mappingComboBox"), "Linear");
    choose(dialog.findChild<QComboBox *>("majorsComboBox"), "At chosen values");
    auto *majors = dialog.findChild<QTableWidget *>("majorsTable");
    QCOMPARE(majors->rowCount(), 3);
    majors->item(1, 0)->setText("0.25");
    majors->item(0, 1)->setText("E");
    majors->item(1, 1)->setCheckState(Qt::Unchecked);
    dialog.findChild<QLineEdit *>("suffixEdit")->setText(" V");
    emit dialog.findChild<QLineEdit *>("suffixEdit")->textEdited(" V");

    const valueScale scale = *dialog.scale();
    QCOMPARE(scale.majors, (QList<double>{0.0, 0.25, 2.0}));
    QCOMPARE(scale.labels, (QList<std::optional<QString>>{QStringLiteral("E"), QString("")}));
    QCOMPARE(scale.labelText(2, 2.0, 0), QStringLiteral("2 V"));
}

void TestScaleDialog::okIsOneStepThatFollowedThePreview()
{
    auto window = openWindow();
    QVERIFY(window);
    RenderArea *area = preview(*window);
    QUndoStack *history = window->findChild<QUndoStack *>();
    const int steps = history->count();
    QVERIFY(scaleControlsEnabled(*window));

    bool followed = false;
    bool disabledMeanwhile = false;
    onNextModal([&](QWidget *modal) {
        choose(modal->findChild<QComboBox *>("mappingComboBox"), "Decibel");
        modal->findChild<QDoubleSpinBox *>("fromSpinBox")->setValue(-30.0);
        followed = area->layers.at(0).scale && area->layers.at(0).scale->from == -30.0;
        disabledMeanwhile = history->count() != steps;
        okButton(modal)->click();
    }, 10000, [](QWidget *modal) { return qobject_cast<ScaleDialog *>(modal) != nullptr; });
    namedChild<QPushButton>(window.get(), "scaleButton")->click();

    QVERIFY(followed);
    QVERIFY(!disabledMeanwhile);  // no step while the dialog is open
    QVERIFY(area->layers.at(0).scale);
    QCOMPARE(area->layers.at(0).scale->mapping, valueScale::Mapping::Decibel);
    QCOMPARE(area->activeGauge, area->layers.at(0));
    QCOMPARE(history->count(), steps + 1);
    QCOMPARE(history->undoText(), QStringLiteral("Change Scale"));
    QVERIFY(!scaleControlsEnabled(*window));

    history->undo();
    QVERIFY(!area->layers.at(0).scale);
    QVERIFY(scaleControlsEnabled(*window));
    history->redo();
    QCOMPARE(area->layers.at(0).scale->from, -30.0);
    QVERIFY(!scaleControlsEnabled(*window));
}

void TestScaleDialog::cancelPutsBackWhatWasThere()
{
    auto window = openWindow();
    QVERIFY(window);
    RenderArea *area = preview(*window);
    valueScale table;
    table.mapping = valueScale::Mapping::Table;
    table.points = {{0, 0}, {0.5, 0.4}, {1, 1}};
    table.from = 0;
    table.to = 1;
    area->setValueScale(table);
    area->saveLayerData(0);
    QUndoStack *history = window->findChild<QUndoStack *>();
    const int steps = history->count();

    bool followed = false;
    onNextModal([&](QWidget *modal) {
        auto *points = modal->findChild<QTableWidget *>("pointsTable");
        QCOMPARE(points->rowCount(), 3);
        points->item(1, 1)->setText("0.6");
        followed = area->layers.at(0).scale->points.at(1).y() == 0.6;
        qobject_cast<QDialog *>(modal)->reject();
    }, 10000, [](QWidget *modal) { return qobject_cast<ScaleDialog *>(modal) != nullptr; });
    namedChild<QPushButton>(window.get(), "scaleButton")->click();

    QVERIFY(followed);
    QCOMPARE(*area->layers.at(0).scale, table);
    QCOMPARE(*area->activeGauge.scale, table);
    QCOMPARE(history->count(), steps);
}

void TestScaleDialog::removingTheScale()
{
    auto window = openWindow();
    QVERIFY(window);
    RenderArea *area = preview(*window);
    valueScale linear;
    linear.from = 0;
    linear.to = 8;
    area->setValueScale(linear);
    area->saveLayerData(0);
    // Selecting a layer refills the controls, which disables those a scale leaves unused.
    addLayerNamed(*window, "Second");
    auto *layerList = window->findChild<QListWidget *>("layerList");
    layerList->setCurrentRow(1);
    QVERIFY(scaleControlsEnabled(*window));
    layerList->setCurrentRow(0);
    QVERIFY(!scaleControlsEnabled(*window));

    onNextModal([&](QWidget *modal) {
        choose(modal->findChild<QComboBox *>("mappingComboBox"), "Counts and bias");
        okButton(modal)->click();
    }, 10000, [](QWidget *modal) { return qobject_cast<ScaleDialog *>(modal) != nullptr; });
    namedChild<QPushButton>(window.get(), "scaleButton")->click();
    QVERIFY(!area->layers.at(0).scale);
    QVERIFY(scaleControlsEnabled(*window));
}

QTEST_MAIN(TestScaleDialog)
#include "tst_scaledialog.moc"
