// The program in German: its own texts and the toolkit's, chosen by the locale, while
// the files and exports it writes stay the same bytes in every language.
#include "gaugedata.h"
#include "gaugeexport.h"
#include "translations.h"
#include "windowtesthelpers.h"

#include <QAction>
#include <QDomDocument>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace testHelpers;

namespace {

// Compares what the program writes and shows in German with what it writes untranslated. One
// preset is read and exported at the start, before a translator is installed, and those bytes are
// the reference for the later tests. The tests depend on their order: germanIsLoaded() installs
// the translators and sets the default locale, and the window and export tests after it rely on
// both. The render command runs as its own process and gets its language from the environment
// instead.
const QString presetPath = QStringLiteral(TOLLENBRIX_PRESETS_DIR "/Speedometer.gauge");

// Returns an empty array for a file that cannot be opened, which then fails the parse or the
// comparison it is used in.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The members are filled by position in exportsOf(), so their order here and there must match.
struct Exports
{
    QByteArray gauge, svg, png, csv;
};

// The gauge file and the CSV are made from whole layers, the pictures from the gauge data alone.
// The size of 256 has to match the one windowSavesTheSameBytes() sets in the window, or the SVG
// files could not be compared.
Exports exportsOf(const QList<gaugeLayer> &layers)
{
    QList<gaugeData> drawn;
    for (const gaugeLayer &layer : layers)
        drawn.append(layer.data);
    return {gaugeFile::write(layers), gaugeExport::svg(drawn, 256), gaugeExport::png(drawn, 256),
            gaugeExport::keyframesCsv(layers)};
}

struct Run
{
    // Stays -1 when the process does not start, crashes or runs out of time, so it matches neither
    // of the exit codes the test expects, 0 and 1.
    int exitCode = -1;
    QByteArray out, err;
};

Run runRender(const QStringList &arguments, const QString &language)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // LC_ALL outranks LANG, and LANGUAGE can outrank it for messages. With both gone, the language
    // passed in decides.
    environment.remove("LC_ALL");
    environment.remove("LANGUAGE");
    environment.insert("LANG", language);
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(TOLLENBRIX_RENDER_PATH), arguments);
    Run run;
    if (process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit)
        run.exitCode = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

} // namespace

class TestTranslations : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void everyTextIsTranslated();
    void englishNeedsNoTranslation();
    void germanIsLoaded();
    void windowSpeaksGerman();
    void accessKeysDoNotClashInGerman();
    void filesAndExportsStayTheSame();
    void windowSavesTheSameBytes();
    void renderCommandSpeaksGerman();

private:
    QList<gaugeLayer> preset;
    Exports english;
    QTemporaryDir folder;
};

// The exports as they are written without any translation, in the C locale.
void TestTranslations::initTestCase()
{
    QVERIFY(folder.isValid());
    QCOMPARE(gaugeFile::readFile(presetPath, &preset), gaugeFile::ReadStatus::Read);
    // Must happen here, ahead of germanIsLoaded(); taken later, the reference would itself be
    // German and the comparisons would prove nothing.
    english = exportsOf(preset);
    QVERIFY(!english.svg.isEmpty() && !english.png.isEmpty());
}

// Nothing in the German file waits for a translation.
void TestTranslations::everyTextIsTranslated()
{
    QDomDocument ts;
    QVERIFY(ts.setContent(readAll(QStringLiteral(TOLLENBRIX_TS_DIR "/tollenbrix_de.ts"))));
    const QDomNodeList messages = ts.elementsByTagName(QStringLiteral("message"));
    // Guards the loop below, which would pass without a single check if the list were empty.
    QVERIFY(messages.size() > 200);
    for (int i = 0; i < messages.size(); ++i) {
        const QDomElement message = messages.at(i).toElement();
        const QString source = message.firstChildElement(QStringLiteral("source")).text();
        const QDomElement translation = message.firstChildElement(QStringLiteral("translation"));
        // Qt's translation tools mark an entry this way until someone has confirmed it, even if it
        // already has a text.
        QVERIFY2(translation.attribute(QStringLiteral("type")) != QLatin1String("unfinished"),
                 qPrintable(source));
        QVERIFY2(!translation.text().isEmpty(), qPrintable(source));
        // Placeholders and line breaks survive translation.
        for (const QString &mark : {QStringLiteral("%1"), QStringLiteral("%2"), QStringLiteral("%3"),
                                    QStringLiteral("\n")})
            QVERIFY2(source.count(mark) == translation.text().count(mark), qPrintable(source));
    }
}

void TestTranslations::englishNeedsNoTranslation()
{
    // install() reports false as there is nothing to load for English, and translate() then hands
    // back the source text.
    QVERIFY(!translations::install(*qApp, QLocale(QLocale::English, QLocale::UnitedStates)));
    QCOMPARE(QCoreApplication::translate("Window", "Save"), QStringLiteral("Save"));
}

void TestTranslations::germanIsLoaded()
{
    const QLocale german(QLocale::German, QLocale::Germany);
    QVERIFY(translations::install(*qApp, german));
    // Separate from the translators: the default locale decides how numbers are written, such as
    // the "0,800" in windowSpeaksGerman().
    QLocale::setDefault(german);
    QCOMPARE(QCoreApplication::translate("Window", "Save"), QStringLiteral("Speichern"));
    QCOMPARE(QCoreApplication::translate("renderCommand", "No gauge file given."),
             QStringLiteral("Keine Skalendatei angegeben."));
    // The toolkit's own, for its dialogs and buttons.
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Abbrechen"));
}

void TestTranslations::windowSpeaksGerman()
{
    const std::unique_ptr<Window> window = openWindow();
    QVERIFY(window);
    QCOMPARE(namedChild<QLabel>(window.get(), "label")->text(), QStringLiteral("&Startwinkel:"));
    QCOMPARE(namedChild<QGroupBox>(window.get(), "ArcsBox")->title(), QStringLiteral("Bögen"));
    QCOMPARE(namedChild<QWidget>(window.get(), "arc2ColorButton")->accessibleName(),
             QStringLiteral("Farbe von Bogen 2"));
    QCOMPARE(namedChild<QComboBox>(window.get(), "biasTypeComboBox")->itemText(1),
             QStringLiteral("Mittelpunkt"));
    // Numbers in the controls follow the locale.
    QCOMPARE(namedChild<QDoubleSpinBox>(window.get(), "gaugeDivisions1InnerRadiusSpinBox")->text(),
             QStringLiteral("0,800"));

    MessageSeen seen;
    // A new window has a single layer, so the click below is refused with a box; its driver must
    // already be waiting.
    answerNextMessageBox(&seen, QStringLiteral("OK"));
    namedChild<QPushButton>(window.get(), "RemoveLayerButton")->click();
    QTRY_VERIFY(seen.shown);
    QCOMPARE(seen.title, QStringLiteral("Ebene entfernen"));
    QCOMPARE(seen.text, QStringLiteral("Eine Skala braucht mindestens eine Ebene."));
}

// The German access keys are chosen as the English ones: one control per key in a box.
void TestTranslations::accessKeysDoNotClashInGerman()
{
    const std::unique_ptr<Window> window = openWindow();
    QVERIFY(window);
    // Maps a group box's name to its keys, and each key to the widget that took it, so that a
    // clash can name both widgets.
    QMap<QString, QMap<QKeySequence, QString>> keysByGroup;
    for (QWidget *w : window->findChildren<QWidget *>()) {
        const QVariant text = w->property("text");
        // A line edit's text is its content and not a caption, so an ampersand in it is no access
        // key.
        if (!text.isValid() || qobject_cast<QLineEdit *>(w))
            continue;
        // "&Startwinkel:" gives Alt+S; a text without a marked letter gives an empty sequence and
        // is passed over.
        const QKeySequence key = QKeySequence::mnemonic(text.toString());
        if (key.isEmpty())
            continue;
        QString group;
        // Climbs to the nearest group box with a name. Widgets outside such a box share the empty
        // name and are checked against each other.
        for (QWidget *p = w->parentWidget(); p && group.isEmpty(); p = p->parentWidget())
            if (qobject_cast<QGroupBox *>(p))
                group = p->objectName();
        QMap<QKeySequence, QString> &keys = keysByGroup[group];
        QVERIFY2(!keys.contains(key), qPrintable(keys.value(key) + " / " + w->objectName()));
        keys.insert(key, w->objectName());
    }
    // Shows that the loop really found keys; it has to be updated when a control with an access
    // key joins or leaves this box.
    QCOMPARE(keysByGroup.value("ArcsBox").size(), 17);
}

void TestTranslations::filesAndExportsStayTheSame()
{
    // Without German in force the comparisons below would hold trivially, for instance when this
    // test is run alone.
    QCOMPARE(QLocale().language(), QLocale::German);
    const Exports german = exportsOf(preset);
    QCOMPARE(german.gauge, english.gauge);
    QCOMPARE(german.svg, english.svg);
    QCOMPARE(german.png, english.png);
    QCOMPARE(german.csv, english.csv);
    QVERIFY(german.svg.contains("<title>Tollenbrix 2 Gauge</title>"));
    // The column names stay English because other programs may read them.
    QVERIFY(german.csv.startsWith("Layer,Tick,Angle\r"));
}

// Through the German window: a preset loaded, then saved and exported with its buttons.
void TestTranslations::windowSavesTheSameBytes()
{
    const std::unique_ptr<Window> window = openWindow();
    QVERIFY(window);
    // File dialogs are answered like boxes: the driver comes before the click that opens the
    // dialog.
    answerNextFileDialog(presetPath);
    namedChild<QPushButton>(window.get(), "loadButton")->click();
    // Waits until the layers are there, since saving earlier would write the default gauge.
    QTRY_COMPARE(namedChild<QListWidget>(window.get(), "layerList")->count(), preset.size());

    // The loaded preset is the window's file now: Save As asks for another.
    const QString gauge = folder.filePath("saved.gauge");
    answerNextFileDialog(gauge);
    auto *saveAs = window->findChild<QAction *>(QStringLiteral("saveAsAction"));
    QVERIFY(saveAs);
    saveAs->trigger();
    QTRY_VERIFY(QFile::exists(gauge));
    QCOMPARE(readAll(gauge), english.gauge);

    const QString csv = folder.filePath("keyframes.csv");
    answerNextFileDialog(csv);
    namedChild<QPushButton>(window.get(), "saveKeyFrameButton")->click();
    QTRY_VERIFY(QFile::exists(csv));
    QCOMPARE(readAll(csv), english.csv);

    const QString svg = folder.filePath("gauge.svg");
    // The same size as in exportsOf(), as the SVG is written for a given size.
    namedChild<QSpinBox>(window.get(), "pngSizeSpinBox")->setValue(256);
    answerNextFileDialog(svg);
    namedChild<QPushButton>(window.get(), "saveSVGButton")->click();
    QTRY_VERIFY(QFile::exists(svg));
    QCOMPARE(readAll(svg), english.svg);
    window->close();
}

// The command's messages and help are German; what it writes is not.
void TestTranslations::renderCommandSpeaksGerman()
{
    // Without arguments the command fails and prints the message and its help on the error stream.
    const Run usage = runRender({}, QStringLiteral("de_DE.UTF-8"));
    QCOMPARE(usage.exitCode, 1);
    QVERIFY2(usage.err.contains("Keine Skalendatei angegeben."), usage.err.constData());
    // The toolkit's part of the help.
    QVERIFY2(usage.err.contains("Optionen:"), usage.err.constData());

    // "-" as the output name sends the CSV to standard output, where runRender() picks it up.
    const QStringList arguments = {"-f", "csv", "-o", "-", presetPath};
    const Run german = runRender(arguments, QStringLiteral("de_DE.UTF-8"));
    const Run c = runRender(arguments, QStringLiteral("C.UTF-8"));
    QCOMPARE(german.exitCode, 0);
    QCOMPARE(c.exitCode, 0);
    QCOMPARE(german.out, c.out);
    // The command must also agree with the export made inside this process, not just with itself
    // in another language.
    QCOMPARE(german.out, english.csv);
}

QTEST_MAIN(TestTranslations)
#include "tst_translations.moc"
