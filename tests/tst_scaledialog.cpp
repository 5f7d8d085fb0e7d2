// The value scale dialog, alone and in the window: the preview follows it, OK keeps
// the change as one step, Cancel puts back what was there, and the controls that a
// value scale does not use are disabled while it is in force.
#include "scaledialog.h"
#include "windowtesthelpers.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableWidget>
#include <QUndoStack>
#include <QtTest>

using namespace testHelpers;

namespace {

// Drives a ScaleDialog through its child widgets, found by object name, first alone and then as
// opened by the window's scale button. The tests without a window read scale() and count
// scaleChanged signals. Those with a window install a modal driver, click the button, and compare
// the preview's layers and the undo stack with what they held before. What a driver sees is kept
// in local flags and checked once the click has returned.
void choose(QComboBox *box, const QString &text)
{
    const int index = box->findText(text);
    QVERIFY2(index >= 0, qPrintable(text));
    box->setCurrentIndex(index);
    // setCurrentIndex() does not emit activated(), which Qt reserves for a choice made by the
    // user, so the signal is sent by hand.
    emit box->activated(index);
}

QPushButton *okButton(QWidget *dialog)
{
    return dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
}

// Counts the enabled controls among the four named ones and returns true only when that count is
// 4. With none it returns false; with a mix, say 2 of 4, it also returns false but prints a
// warning, so a half-updated form shows up in the log.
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
    // QtTest calls this after each test, even one that an assertion ended early, so cancelling the
    // drivers cannot be left to the test bodies.
    void cleanup() { cancelModalDrivers(); }

    void proposesFromTheLabels();
    void refusesABrokenScale();
    void labelsAndListedMajors();
    void okIsOneStepThatFollowedThePreview();
    void cancelPutsBackWhatWasThere();
    void removingTheScale();
};

void TestScaleDialog::proposesFromTheLabels()
{
    // There is no scale yet, only labels: 4 steps of 25 from 0. They end at 0 + 4 * 25 = 100, the
    // proposed upper end, and give 4 + 1 = 5 rows of majors.
    ScaleDialog dialog(std::nullopt, 4, 0.0, 25.0);
    QSignalSpy changed(&dialog, &ScaleDialog::scaleChanged);
    choose(dialog.findChild<QComboBox *>("mappingComboBox"), "Linear");
    QCOMPARE(changed.count(), 1);
    QVERIFY(dialog.scale());
    QCOMPARE(dialog.scale()->from, 0.0);
    QCOMPARE(dialog.scale()->to, 100.0);
    // The table shows the five computed majors, yet the scale lists none of its own until "At
    // chosen values" is picked, as labelsAndListedMajors() does.
    QVERIFY(dialog.scale()->majors.isEmpty());
    QCOMPARE(dialog.findChild<QTableWidget *>("majorsTable")->rowCount(), 5);

    // A logarithm cannot start at 0: the dialog proposes a range it can draw.
    choose(dialog.findChild<QComboBox *>("mappingComboBox"), "Logarithmic");
    QCOMPARE(dialog.scale()->mapping, valueScale::Mapping::Logarithmic);
    QCOMPARE(dialog.scale()->from, 1.0);
    QCOMPARE(dialog.scale()->to, 1000.0);
    choose(dialog.findChild<QComboBox *>("mappingComboBox"), "Counts and bias");
    // "Counts and bias" is the entry for having no scale, so the optional is empty again.
    QVERIFY(!dialog.scale());
}

void TestScaleDialog::refusesABrokenScale()
{
    valueScale decibel;
    decibel.mapping = valueScale::Mapping::Decibel;
    decibel.from = -20;
    decibel.to = 3;
    ScaleDialog dialog(decibel, 4, 0.0, 1.0);
    QSignalSpy changed(&dialog, &ScaleDialog::scaleChanged);
    // 10 lies above the upper end of 3, so the range is refused: OK goes grey, the reason is shown
    // and no signal is sent.
    dialog.findChild<QDoubleSpinBox *>("fromSpinBox")->setValue(10.0);
    QVERIFY(!okButton(&dialog)->isEnabled());
    QVERIFY(dialog.findChild<QLabel *>("problemLabel")->text().contains("decibel scale's from must lie below its to"));
    QCOMPARE(changed.count(), 0);
    QCOMPARE(*dialog.scale(), decibel);  // the last scale that could be drawn
    dialog.findChild<QDoubleSpinBox *>("fromSpinBox")->setValue(-40.0);
    QVERIFY(okButton(&dialog)->isEnabled());
    // The count is 1 and not 2 because the refused value was never announced.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(dialog.scale()->from, -40.0);
}

void TestScaleDialog::labelsAndListedMajors()
{
    ScaleDialog dialog(std::nullopt, 2, 0.0, 1.0);
    choose(dialog.findChild<QComboBox *>("mappingComboBox"), "Linear");
    choose(dialog.findChild<QComboBox *>("majorsComboBox"), "At chosen values");
    auto *majors = dialog.findChild<QTableWidget *>("majorsTable");
    QCOMPARE(majors->rowCount(), 3);
    // Column 0 holds a major's value and column 1 its label. Here the middle of 0, 1 and 2 moves
    // to 0.25, the first gets the label "E", and unticking the second one's label blanks it.
    majors->item(1, 0)->setText("0.25");
    majors->item(0, 1)->setText("E");
    majors->item(1, 1)->setCheckState(Qt::Unchecked);
    dialog.findChild<QLineEdit *>("suffixEdit")->setText(" V");
    // QLineEdit emits textEdited() for typing but not for setText(), so it is sent by hand.
    emit dialog.findChild<QLineEdit *>("suffixEdit")->textEdited(" V");

    const valueScale scale = *dialog.scale();
    QCOMPARE(scale.majors, (QList<double>{0.0, 0.25, 2.0}));
    // An unticked label is stored as an empty text, not as a missing one. The third major has no
    // label of its own and so gets no entry, which leaves two labels for three majors.
    QCOMPARE(scale.labels, (QList<std::optional<QString>>{QStringLiteral("E"), QString("")}));
    // Index 2 lies past the end of the labels, so the text is made from the value and the suffix.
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
    // The driver has to be in place before the click below, because the dialog is opened and
    // closed within that click. The predicate limits it to a ScaleDialog.
    onNextModal([&](QWidget *modal) {
        choose(modal->findChild<QComboBox *>("mappingComboBox"), "Decibel");
        modal->findChild<QDoubleSpinBox *>("fromSpinBox")->setValue(-30.0);
        // The optional is tested first, since the layer has no scale until the preview has
        // followed the dialog.
        followed = area->layers.at(0).scale && area->layers.at(0).scale->from == -30.0;
        // Becomes true if the undo count has moved while the dialog is still open.
        disabledMeanwhile = history->count() != steps;
        okButton(modal)->click();
    }, 10000, [](QWidget *modal) { return qobject_cast<ScaleDialog *>(modal) != nullptr; });
    namedChild<QPushButton>(window.get(), "scaleButton")->click();

    QVERIFY(followed);
    QVERIFY(!disabledMeanwhile);  // no step while the dialog is open
    QVERIFY(area->layers.at(0).scale);
    QCOMPARE(area->layers.at(0).scale->mapping, valueScale::Mapping::Decibel);
    // The gauge being edited and the stored layer must agree, or the next layer switch could bring
    // back an old state.
    QCOMPARE(area->activeGauge, area->layers.at(0));
    // The mapping and the lower end were both changed in the dialog, yet they make one step
    // together.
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
    // The scale goes into the gauge being edited and then into layer 0, the two places compared
    // after the cancel.
    area->setValueScale(table);
    area->saveLayerData(0);
    QUndoStack *history = window->findChild<QUndoStack *>();
    // Counted after the set-up, so that only the dialog could change it.
    const int steps = history->count();

    bool followed = false;
    onNextModal([&](QWidget *modal) {
        auto *points = modal->findChild<QTableWidget *>("pointsTable");
        QCOMPARE(points->rowCount(), 3);
        // Row 1, column 1 is the y of the middle point, which goes from 0.4 to 0.6 in the preview
        // before the dialog is rejected.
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
    // Row 1 is the added layer, which has no scale, so the controls come back; returning to row 0
    // must disable them again.
    layerList->setCurrentRow(1);
    QVERIFY(scaleControlsEnabled(*window));
    layerList->setCurrentRow(0);
    QVERIFY(!scaleControlsEnabled(*window));

    onNextModal([&](QWidget *modal) {
        // Accepting the dialog with this entry takes the scale off the layer, which frees the
        // controls without another change of layer.
        choose(modal->findChild<QComboBox *>("mappingComboBox"), "Counts and bias");
        okButton(modal)->click();
    }, 10000, [](QWidget *modal) { return qobject_cast<ScaleDialog *>(modal) != nullptr; });
    namedChild<QPushButton>(window.get(), "scaleButton")->click();
    QVERIFY(!area->layers.at(0).scale);
    QVERIFY(scaleControlsEnabled(*window));
}

QTEST_MAIN(TestScaleDialog)
#include "tst_scaledialog.moc"
