// The presets that come with the program: each one loads, draws, and holds only
// values that the form can show, so that editing a loaded preset changes nothing
// but what the person edits.
#include "gaugepainter.h"
#include "renderarea.h"
#include "windowtesthelpers.h"

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

using namespace testHelpers;

namespace {

const QString presetsDir = QStringLiteral(TOLLENBRIX_PRESETS_DIR);

QList<gaugeLayer> readPreset(const QString &name, QString *error)
{
    QFile file(presetsDir + "/" + name);
    QList<gaugeLayer> layers;
    if (!file.open(QIODevice::ReadOnly))
        *error = file.errorString();
    else
        gaugeFile::read(file.readAll(), &layers, error);
    return layers;
}

} // namespace

class TestPresets : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { cancelModalDrivers(); }
    void theSetIsComplete();
    void presetLoadsAndDraws_data();
    void presetLoadsAndDraws();
    void presetSurvivesTheForm_data();
    void presetSurvivesTheForm();
};

void TestPresets::theSetIsComplete()
{
    QStringList names = QDir(presetsDir).entryList(QDir::Files | QDir::NoDotAndDotDot);
    names.sort();
    QCOMPARE(names, QStringList({"Altimeter.gauge", "Audio Frequency.gauge", "Boost.gauge",
                                 "Clock.gauge", "Compass.gauge", "Fuel Sender.gauge", "Fuel.gauge",
                                 "Speedometer.gauge", "Tachometer.gauge", "Temperature.gauge",
                                 "VU Meter.gauge"}));
}

void TestPresets::presetLoadsAndDraws_data()
{
    QTest::addColumn<QString>("name");
    for (const QString &name : QDir(presetsDir).entryList({"*.gauge"}, QDir::Files))
        QTest::newRow(qPrintable(name)) << name;
}

void TestPresets::presetLoadsAndDraws()
{
    QFETCH(QString, name);
    QString error;
    const QList<gaugeLayer> layers = readPreset(name, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY2(layers.size() >= 2, "a preset is a gauge of several layers");
    for (const gaugeLayer &layer : layers) {
        QVERIFY(!layer.name.isEmpty());
        QVERIFY(layer.data.divisionCount[0] >= 1 || layer.data.arcAngleLength[0] != 0);
    }

    // Well within what a gauge may take to draw.
    QList<gaugeData> drawn;
    for (const gaugeLayer &layer : layers)
        drawn.append(layer.data);
    QCOMPARE(gaugePainter::tooCostly(drawn), QString());

    // Every layer draws something beyond the centre dot, inside the drawing bounds.
    RenderArea area;
    for (const gaugeLayer &layer : layers) {
        area.layers = {layer.data};
        QImage image = transparentImage(512);
        QPainter painter(&image);
        area.paint(painter, 512);
        painter.end();
        const QRect centre(250, 250, 12, 12);
        QVERIFY2(alphaSum(image, image.rect()) - alphaSum(image, centre) > 255 * 50,
                 qPrintable(layer.name + " draws nothing"));
        QVERIFY(inkBounds(image, image.rect()).width() <= 512);
    }
}

void TestPresets::presetSurvivesTheForm_data()
{
    presetLoadsAndDraws_data();
}

// Loaded through the window, then every group of controls written back into its
// layer: a value out of a control's range or finer than its decimals would change.
void TestPresets::presetSurvivesTheForm()
{
    QFETCH(QString, name);
    QString error;
    const QList<gaugeLayer> expected = readPreset(name, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));

    const std::unique_ptr<Window> window = openWindow();
    QVERIFY(window);
    answerNextFileDialog(presetsDir + "/" + name);
    namedChild<QPushButton>(window.get(), QStringLiteral("loadButton"))->click();

    auto *layerList = namedChild<QListWidget>(window.get(), QStringLiteral("layerList"));
    QCOMPARE(layerList->count(), expected.size());
    const char *groups[] = {"angleChanged", "capsChanged", "divisions1Changed", "divisions2Changed",
                            "divisions3Changed", "arc1Changed", "arc2Changed", "arc3Changed",
                            "arc4Changed", "tickSettingsChanged"};
    for (int row = 0; row < expected.size(); ++row) {
        layerList->setCurrentRow(row);
        for (const char *group : groups)
            QVERIFY(QMetaObject::invokeMethod(window.get(), group));
        QCOMPARE(layerList->item(row)->text(), expected.at(row).name);
        QCOMPARE(preview(*window)->layers.at(row).toJson(), expected.at(row).data.toJson());
    }
}

QTEST_MAIN(TestPresets)
#include "tst_presets.moc"
