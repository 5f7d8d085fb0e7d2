/*
 * Tests the gauge record and the reading and writing of gauge files. Most tests come in pairs: a
 * _data function lists rows, and the test of the same name runs once for each of them. Bytes go
 * through gaugeFile::read or readFile into a list of layers and are compared with records built by
 * the helpers, or records go through gaugeFile::write and back. Three ways into a record are
 * covered: JSON, the older comma-separated text line, and JSON objects built in code. The
 * remaining tests are about limits: file size, layer count, name length and font families full of
 * quotes.
 */
#include "fuzzchecks.h"
#include "gaugedata.h"
#include "testhelpers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QLocale>
#include <QMetaType>
#include <QRandomGenerator>
#include <QStringEncoder>
#include <QStringList>
#include <QtTest>

#include <climits>
#include <cstring>
#include <limits>
#include <utility>

namespace {

// Applies edit to a default record and returns the result, so that a row states just the fields
// that differ. The edit runs before edited returns, which is why the loops below may pass lambdas
// that capture their loop variable by reference.
template<typename Edit>
gaugeData edited(Edit edit)
{
    gaugeData data;
    edit(data);
    return data;
}

QFont font(const QString &family, int pointSize, bool bold = false, bool italic = false)
{
    QFont f(family, pointSize);
    // Weight is either Bold or Normal and style either italic or normal, the same two choices that
    // a gauge file stores. Expected fonts are built here so that they match what a file can give
    // back.
    f.setWeight(bold ? QFont::Bold : QFont::Normal);
    f.setStyle(italic ? QFont::StyleItalic : QFont::StyleNormal);
    return f;
}

// A record with every field away from its default, as a user might leave it.
gaugeData customRecord()
{
    gaugeData d;
    d.startAngle = -135;
    d.angleLength = 270;
    d.bias = 0.3;
    d.midpointBias = true;
    d.roundedTickCaps = true;
    d.divisionCount[0] = 10;
    d.divisionCount[1] = 5;
    d.divisionCount[2] = 2;
    d.divisionInnerRadius[0] = 0.75;
    d.divisionInnerRadius[1] = 0.85;
    d.divisionInnerRadius[2] = 0.92;
    d.divisionOuterRadius[0] = 0.98;
    d.divisionOuterRadius[1] = 0.97;
    d.divisionOuterRadius[2] = 0.96;
    d.divisionWidth[0] = 3;
    d.divisionWidth[1] = 1.5;
    d.divisionWidth[2] = 0.25;
    // The colours here and below are opaque, and the font uses nothing beyond family, whole point
    // size, bold and italic. Saving drops alpha and other font details, so a record with those
    // would not come back equal to itself in roundTrip.
    d.divisionColor[0] = QColor(0x12, 0x34, 0x56);
    d.divisionColor[1] = QColor(0xab, 0xcd, 0xef);
    d.divisionColor[2] = QColor(0x01, 0x02, 0x03);
    d.roundedArcCaps = true;
    d.arcStartAngle[0] = -135;
    d.arcStartAngle[1] = 90;
    d.arcStartAngle[2] = 112.5;
    // More than a full turn, like the -400 further up in the lengths: angles have to come back as
    // they were, not wrapped into one turn.
    d.arcStartAngle[3] = -720;
    d.arcAngleLength[0] = 225;
    d.arcAngleLength[1] = 22.5;
    d.arcAngleLength[2] = 22.5;
    d.arcAngleLength[3] = -400;
    d.arcRadius[0] = 1.02;
    d.arcRadius[1] = 1.04;
    d.arcRadius[2] = 1.06;
    d.arcRadius[3] = 0.2;
    d.arcWidth[0] = 4;
    d.arcWidth[1] = 6;
    d.arcWidth[2] = 8;
    d.arcWidth[3] = 10;
    d.arcColor[0] = QColor(0x20, 0x40, 0x60);
    d.arcColor[1] = QColor(0xff, 0x80, 0x00);
    d.arcColor[2] = QColor(0x80, 0x00, 0xff);
    d.arcColor[3] = QColor(0x00, 0x00, 0x00);
    d.tickEnabled = false;
    d.tickStart = -20;
    d.tickIncrement = 12.5;
    d.tickDecimalPlaces = 3;
    d.tickRadius = 0.62;
    d.tickRotate = true;
    d.tickSkipFirst = true;
    d.tickFont = font(QStringLiteral("DejaVu Serif"), 13, true, true);
    d.tickColor = QColor(0xfe, 0xdc, 0xba);
    return d;
}

// The 48 fixed parts of an older text line, and the record they stand for.
QStringList oldFixedParts()
{
    // Values are grouped by setting, not by division or arc: counts at 5 to 7, inner radii at 8 to
    // 10, outer radii at 11 to 13, widths at 14 to 16, colours at 17 to 19. The four arcs follow
    // the same way from 21 to 40, and the label settings take 41 to 47. The rows of textForm_data
    // change parts by these positions, counted from 0.
    return QStringLiteral("-30,240,0.25,1,1,8,5,2,0.7,0.85,0.9,0.95,0.97,0.99,1.5,2.5,3.5,"
                          "#112233,#445566,#778899,1,-30,45,90,135,60,30,20,1e-05,"
                          "0.5,0.6,0.7,0.8,4,3,2,1,#aa0000,#00bb00,#0000cc,#dddddd,"
                          "0,-5,2.5,2,0.6,1,0")
        .split(QLatin1Char(','));
}

QFont oldLineFont()
{
    return font(QStringLiteral("DejaVu Serif"), 12, true, true);
}

// The tail is the font description followed by the label colour. A description has commas of its
// own, so the number of parts in a whole line depends on the font; the 48 parts before it are the
// ones with fixed places.
QString oldLine(const QStringList &fixed, const QString &tail)
{
    return fixed.join(QLatin1Char(',')) + QLatin1Char(',') + tail;
}

QString oldLine()
{
    return oldLine(oldFixedParts(), oldLineFont().toString() + QStringLiteral(",#123456"));
}

// The record that oldLine() must give. It has to change together with oldFixedParts and
// oldLineFont, since textForm and readLayers compare the two.
gaugeData oldLineRecord()
{
    gaugeData d;
    d.startAngle = -30;
    d.angleLength = 240;
    d.bias = 0.25;
    d.midpointBias = true;
    d.roundedTickCaps = true;
    d.divisionCount[0] = 8;
    d.divisionCount[1] = 5;
    d.divisionCount[2] = 2;
    d.divisionInnerRadius[0] = 0.7;
    d.divisionInnerRadius[1] = 0.85;
    d.divisionInnerRadius[2] = 0.9;
    d.divisionOuterRadius[0] = 0.95;
    d.divisionOuterRadius[1] = 0.97;
    d.divisionOuterRadius[2] = 0.99;
    d.divisionWidth[0] = 1.5;
    d.divisionWidth[1] = 2.5;
    d.divisionWidth[2] = 3.5;
    d.divisionColor[0] = QColor(0x11, 0x22, 0x33);
    d.divisionColor[1] = QColor(0x44, 0x55, 0x66);
    d.divisionColor[2] = QColor(0x77, 0x88, 0x99);
    d.roundedArcCaps = true;
    d.arcStartAngle[0] = -30;
    d.arcStartAngle[1] = 45;
    d.arcStartAngle[2] = 90;
    d.arcStartAngle[3] = 135;
    d.arcAngleLength[0] = 60;
    d.arcAngleLength[1] = 30;
    d.arcAngleLength[2] = 20;
    d.arcAngleLength[3] = 1e-05;
    d.arcRadius[0] = 0.5;
    d.arcRadius[1] = 0.6;
    d.arcRadius[2] = 0.7;
    d.arcRadius[3] = 0.8;
    d.arcWidth[0] = 4;
    d.arcWidth[1] = 3;
    d.arcWidth[2] = 2;
    d.arcWidth[3] = 1;
    d.arcColor[0] = QColor(0xaa, 0x00, 0x00);
    d.arcColor[1] = QColor(0x00, 0xbb, 0x00);
    d.arcColor[2] = QColor(0x00, 0x00, 0xcc);
    d.arcColor[3] = QColor(0xdd, 0xdd, 0xdd);
    d.tickEnabled = false;
    d.tickStart = -5;
    d.tickIncrement = 2.5;
    d.tickDecimalPlaces = 2;
    d.tickRadius = 0.6;
    // Part 46 is skip-first and part 47 is rotate, so the line's "1,0" means true here and false
    // for tickRotate.
    d.tickSkipFirst = true;
    d.tickRotate = false;
    d.tickFont = oldLineFont();
    d.tickColor = QColor(0x12, 0x34, 0x56);
    return d;
}

// The argument goes between the brackets as it is, so it may also hold several layers with commas
// between them, or something that is no object at all.
QByteArray document(const QByteArray &layer)
{
    return "{\"layers\": [" + layer + "]}";
}

// Asks Qt's own parser for the expected text, so the tests don't depend on how the installed Qt
// words its errors.
QString parserMessage(const QByteArray &data)
{
    QJsonParseError error;
    QJsonDocument::fromJson(data, &error);
    return error.errorString();
}

const QString emptyMessage = QStringLiteral("The file is empty.");
const QString noLayersMessage = QStringLiteral("The file contains no layers.");
const QString notAGaugeMessage = QStringLiteral(
    "It is not valid JSON, and does not look like a gauge file from an earlier version either.");

} // namespace

class tst_gaugedata : public QObject
{
    Q_OBJECT

private slots:
    void defaults();
    void layerCopyIsIndependent();
    void writeDefaultLayer_data();
    void writeDefaultLayer();
    void readFailures_data();
    void readFailures();
    void readWithoutListOrError();
    void readLayers_data();
    void readLayers();
    void fromJsonFallbacks_data();
    void fromJsonFallbacks();
    void countsFromNonFiniteNumbers();
    void isDefault_data();
    void isDefault();
    void roundTrip_data();
    void roundTrip();
    void textForm_data();
    void textForm();
    void textFormRejected_data();
    void textFormRejected();
    void fuzzedFiles_data();
    void fuzzedFiles();
    void readFileSizeLimit_data();
    void readFileSizeLimit();
    void familySettlesAsTheToolkitReadsIt_data();
    void familySettlesAsTheToolkitReadsIt();
    void familyOfManyQuotes_data();
    void familyOfManyQuotes();
    void documentLimits_data();
    void documentLimits();
};

void tst_gaugedata::defaults()
{
    // These values matter beyond a new record: reading JSON keeps them for whatever is absent, and
    // isDefault measures against them. Changing one changes what an existing file with missing
    // members means.
    const gaugeData d;
    QCOMPARE(d.startAngle, 0.0);
    QCOMPARE(d.angleLength, 120.0);
    QCOMPARE(d.bias, 0.5);
    QCOMPARE(d.midpointBias, false);
    QCOMPARE(d.roundedTickCaps, false);
    const int counts[3] = {4, 1, 1};
    const double inner[3] = {0.8, 0.9, 0.95};
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(d.divisionCount[i], counts[i]);
        QCOMPARE(d.divisionInnerRadius[i], inner[i]);
        QCOMPARE(d.divisionOuterRadius[i], 1.0);
        QCOMPARE(d.divisionWidth[i], 0.0);
        QCOMPARE(d.divisionColor[i], QColor(Qt::white));
    }
    QCOMPARE(d.roundedArcCaps, false);
    // Only the first arc has a length, and it matches the gauge's own angleLength of 120; the
    // other three start at zero length.
    const double lengths[4] = {120.0, 0.0, 0.0, 0.0};
    const QColor arcColors[4] = {Qt::green, Qt::yellow, Qt::red, Qt::white};
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(d.arcStartAngle[i], 0.0);
        QCOMPARE(d.arcAngleLength[i], lengths[i]);
        QCOMPARE(d.arcRadius[i], 1.0);
        QCOMPARE(d.arcWidth[i], 0.0);
        QCOMPARE(d.arcColor[i], arcColors[i]);
    }
    QCOMPARE(d.tickEnabled, true);
    QCOMPARE(d.tickStart, 0.0);
    QCOMPARE(d.tickIncrement, 1.0);
    QCOMPARE(d.tickDecimalPlaces, 0);
    QCOMPARE(d.tickRadius, 0.74);
    QCOMPARE(d.tickRotate, false);
    QCOMPARE(d.tickSkipFirst, false);
    QCOMPARE(d.tickFont.family(), QStringLiteral("Sans Serif"));
    QCOMPARE(d.tickFont.pointSize(), 10);
    // Compared with a plain QFont and not with a fixed number, so the default font must leave the
    // weight as Qt sets it.
    QCOMPARE(d.tickFont.weight(), QFont().weight());
    QCOMPARE(d.tickFont.style(), QFont::StyleNormal);
    QCOMPARE(d.tickColor, QColor(Qt::white));

    // Equality and inequality are separate operators, so both are tried.
    QVERIFY(gaugeData() == gaugeData());
    QVERIFY(!(gaugeData() != gaugeData()));
    QCOMPARE(QByteArray(QMetaType::fromType<gaugeData>().name()), QByteArray("gaugeData"));
}

void tst_gaugedata::layerCopyIsIndependent()
{
    gaugeLayer original{QStringLiteral("Bezel"), gaugeData()};
    // QFont shares its data between copies until one of them is changed. The three setters below
    // must therefore detach the copy's font and leave the original's size, family and weight
    // alone.
    gaugeLayer copy = original;
    copy.name = QStringLiteral("Needle ring");
    copy.data.tickFont.setPointSize(22);
    copy.data.tickFont.setFamily(QStringLiteral("DejaVu Serif"));
    copy.data.tickFont.setBold(true);

    QCOMPARE(original.name, QStringLiteral("Bezel"));
    QCOMPARE(original.data, gaugeData());
    QCOMPARE(original.data.tickFont.pointSize(), 10);
    QCOMPARE(original.data.tickFont.family(), QStringLiteral("Sans Serif"));
    QVERIFY(copy.data != original.data);
}

void tst_gaugedata::writeDefaultLayer_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::newRow("C locale") << QLocale::c();
    // Decimal commas in the user's locale must not reach the file.
    QTest::newRow("German locale") << QLocale(QLocale::German, QLocale::Germany);
}

void tst_gaugedata::writeDefaultLayer()
{
    QFETCH(QLocale, locale);
    // A default-constructed QLocale is the current default, kept here so that it can be put back.
    const QLocale previous;
    QLocale::setDefault(locale);
    const QByteArray written =
        gaugeFile::write({gaugeLayer{QStringLiteral("Layer 1"), gaugeData()}});
    // Put back before the comparison: QCOMPARE leaves the function when it fails, and the German
    // locale would then stay in force for the tests that follow.
    QLocale::setDefault(previous);

    // Compared byte for byte, so the layout counts too: four spaces per level, keys in
    // alphabetical order as QJsonObject keeps them, whole numbers without a decimal point, and a
    // line break at the end. A new or renamed member in the file changes this text.
    const QByteArray expected = R"json({
    "format": "tollenbrix.gauge",
    "layers": [
        {
            "arcs": [
                {
                    "angleLength": 120,
                    "color": "#00ff00",
                    "radius": 1,
                    "startAngle": 0,
                    "width": 0
                },
                {
                    "angleLength": 0,
                    "color": "#ffff00",
                    "radius": 1,
                    "startAngle": 0,
                    "width": 0
                },
                {
                    "angleLength": 0,
                    "color": "#ff0000",
                    "radius": 1,
                    "startAngle": 0,
                    "width": 0
                },
                {
                    "angleLength": 0,
                    "color": "#ffffff",
                    "radius": 1,
                    "startAngle": 0,
                    "width": 0
                }
            ],
            "divisions": [
                {
                    "color": "#ffffff",
                    "count": 4,
                    "innerRadius": 0.8,
                    "outerRadius": 1,
                    "width": 0
                },
                {
                    "color": "#ffffff",
                    "count": 1,
                    "innerRadius": 0.9,
                    "outerRadius": 1,
                    "width": 0
                },
                {
                    "color": "#ffffff",
                    "count": 1,
                    "innerRadius": 0.95,
                    "outerRadius": 1,
                    "width": 0
                }
            ],
            "gauge": {
                "angleLength": 120,
                "bias": 0.5,
                "midpointBias": false,
                "roundedArcCaps": false,
                "roundedTickCaps": false,
                "startAngle": 0
            },
            "name": "Layer 1",
            "ticks": {
                "color": "#ffffff",
                "decimalPlaces": 0,
                "enabled": true,
                "font": {
                    "bold": false,
                    "family": "Sans Serif",
                    "italic": false,
                    "pointSize": 10
                },
                "increment": 1,
                "radius": 0.74,
                "rotate": false,
                "skipFirst": false,
                "start": 0
            }
        }
    ],
    "version": 2
}
)json";
    QCOMPARE(written, expected);
}

void tst_gaugedata::readFailures_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("message");

    QTest::newRow("no bytes") << QByteArray() << emptyMessage;
    // Vertical tab and form feed count as blank too, so these bytes get the message for an empty
    // file and not a parser error.
    QTest::newRow("only white space") << QByteArray(" \t\n\v\f\r \r\n") << emptyMessage;

    const struct
    {
        const char *name;
        QByteArray data;
    } broken[] = {
        {"unterminated array", "{\"layers\": ["},
        {"unquoted key", "{layers: []}"},
        {"text after the document", "{\"layers\": [{}]} trailing"},
        {"broken after blank lines", "\n\n{\"layers\": [}"},
        {"lone brace", "{"},
    };
    // The expected message comes from the trimmed bytes, as blanks around a document are not part
    // of it.
    for (const auto &row : broken)
        QTest::newRow(row.name) << row.data << parserMessage(row.data.trimmed());

    // A list that is empty, missing or of another type gives one and the same message; the rows up
    // to the empty object cover these cases.
    QTest::newRow("empty layers array") << QByteArray("{\"layers\": []}") << noLayersMessage;
    QTest::newRow("layers as an object") << QByteArray("{\"layers\": {}}") << noLayersMessage;
    QTest::newRow("layers as null") << QByteArray("{\"layers\": null}") << noLayersMessage;
    QTest::newRow("format only")
        << QByteArray("{\"format\": \"tollenbrix.gauge\"}") << noLayersMessage;
    QTest::newRow("empty object") << QByteArray("{}") << noLayersMessage;

    QTest::newRow("plain words") << QByteArray("hello gauge") << notAGaugeMessage;
    // Only a leading brace makes the data JSON; anything else goes to the
    // older reader, even a well-formed JSON array.
    QTest::newRow("JSON array") << QByteArray("[{\"layers\": [{}]}]") << notAGaugeMessage;
    // 48 commas separate 49 parts, one fewer than the 50 that a text line needs at least: 48 fixed
    // parts, a font and a colour.
    QTest::newRow("49 empty parts") << QByteArray(48, ',') << notAGaugeMessage;
    // All 48 fixed parts are good and a font name follows, but the label colour is missing, which
    // again makes 49.
    QTest::newRow("49 parts of a real line")
        << oldLine(oldFixedParts(), QStringLiteral("DejaVu Sans")).toUtf8() << notAGaugeMessage;
    // Enough parts, yet not one of them a number or a colour: no setting of a layer.
    QTest::newRow("50 empty parts") << QByteArray(49, ',') << notAGaugeMessage;
    // 49 commas give 50 parts, so the count is met and the refusal must come from the parts
    // themselves.
    QTest::newRow("prose with 49 commas")
        << QByteArray("word, ").repeated(49) + "end" << notAGaugeMessage;
    // The mark comes after a line break and not at the very start, so the brace is not the first
    // character and the bytes do not count as JSON. With 60 commas there are parts enough for the
    // older form, yet none of them is a setting.
    QTest::newRow("JSON with a byte-order mark inside the text")
        << QByteArray("\n\xef\xbb\xbf{") + QByteArray("\"a\": \"b\", ").repeated(60) + "}"
        << notAGaugeMessage;

    const QString undecodable16 = QStringLiteral("The file is UTF-16 text that does not decode.");
    const QString undecodable32 = QStringLiteral("The file is UTF-32 text that does not decode.");
    // The length is passed because the literal has zero bytes, which would end a C string. After
    // the mark come a brace, the unit D800 and another brace; a high surrogate has to be followed
    // by a low one.
    QTest::newRow("UTF-16 with a lone surrogate")
        << QByteArray("\xff\xfe{\0\x00\xd8}\0", 8) << undecodable16;
    // Five bytes without a mark: two whole UTF-16 units and half of a third. The zero bytes after
    // the braces are what tell UTF-16 here.
    QTest::newRow("UTF-16 cut in the middle of a character")
        << QByteArray("{\0}\0 ", 5) << undecodable16;
    // The last unit is 0x110000, one past 0x10FFFF, the highest character there is.
    QTest::newRow("UTF-32 beyond the last character")
        << QByteArray("\xff\xfe\0\0{\0\0\0\0\0\x11\0", 12) << undecodable32;
}

void tst_gaugedata::readFailures()
{
    QFETCH(QByteArray, data);
    QFETCH(QString, message);
    QVERIFY(!message.isEmpty());

    // Starts with a layer in the list, to show that a failed read empties the list and does not
    // leave old layers that could pass for the file's.
    QList<gaugeLayer> layers{gaugeLayer{QStringLiteral("stale"), gaugeData()}};
    QString error = QStringLiteral("untouched");
    QVERIFY(!gaugeFile::read(data, &layers, &error));
    QCOMPARE(error, message);
    QVERIFY(layers.isEmpty());

    // The first call has emptied the list, so it is filled again before the call without an error
    // string, which must fail in the same way.
    layers.append(gaugeLayer{QStringLiteral("stale"), gaugeData()});
    QVERIFY(!gaugeFile::read(data, &layers));
    QVERIFY(layers.isEmpty());
}

void tst_gaugedata::readWithoutListOrError()
{
    const QByteArray valid = document("{\"name\": \"Front\"}");
    QString error = QStringLiteral("untouched");
    // Without a list there is nowhere to put layers: the call returns false and leaves the error
    // string alone, for good bytes as well as for empty ones.
    QVERIFY(!gaugeFile::read(valid, nullptr, &error));
    QVERIFY(!gaugeFile::read(QByteArray(), nullptr, &error));
    QCOMPARE(error, QStringLiteral("untouched"));

    QList<gaugeLayer> layers;
    QVERIFY(gaugeFile::read(valid, &layers, &error));
    QCOMPARE(error, QStringLiteral("untouched"));
    QCOMPARE(layers.size(), 1);
    // The list still holds the layer of the call before. One layer afterwards, not two, shows that
    // reading replaces the contents and does not append.
    QVERIFY(gaugeFile::read(valid, &layers, nullptr));
    QCOMPARE(layers.size(), 1);
}

void tst_gaugedata::readLayers_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QList<gaugeData>>("records");

    const gaugeData def;
    // Something that is no object still counts as a layer, with an empty name and default
    // settings, so the number of layers and their order stay those of the file.
    QTest::newRow("layer that is not an object")
        << document("5") << QStringList{QString()} << QList<gaugeData>{def};
    QTest::newRow("name only")
        << document("{\"name\": \"Bezel\"}") << QStringList{QStringLiteral("Bezel")}
        << QList<gaugeData>{def};
    QTest::newRow("name that is not a string")
        << document("{\"name\": 7}") << QStringList{QString()} << QList<gaugeData>{def};
    QTest::newRow("non-ASCII and escaped name")
        << document("{\"name\": \"Dr\xc3\xbc" "ck \\\"\xe2\x9c\x93\\\" \\u00e9\"}")
        << QStringList{QString::fromUtf8("Dr\xc3\xbc" "ck \"\xe2\x9c\x93\" \xc3\xa9")}
        << QList<gaugeData>{def};
    QTest::newRow("several layers in order")
        << document("{\"name\": \"A\", \"gauge\": {\"startAngle\": 10}}, {\"name\": \"B\"}, {}")
        << QStringList{QStringLiteral("A"), QStringLiteral("B"), QString()}
        << QList<gaugeData>{edited([](gaugeData &d) { d.startAngle = 10; }), def, def};
    // Neither format nor version decides whether a file is read; the layers do.
    QTest::newRow("other format and version")
        << QByteArray("{\"format\": \"something.else\", \"version\": 7, "
                      "\"layers\": [{\"name\": \"X\"}]}")
        << QStringList{QStringLiteral("X")} << QList<gaugeData>{def};
    QTest::newRow("blank lines around the document")
        << "\n\n \r\n\t" + document("{\"name\": \"Y\"}") + "\n\n"
        << QStringList{QStringLiteral("Y")} << QList<gaugeData>{def};
    // The text line has no place for a name, so the layer's name is empty.
    QTest::newRow("older text form")
        << oldLine().toUtf8() << QStringList{QString()} << QList<gaugeData>{oldLineRecord()};
    QTest::newRow("older text form between line breaks")
        << "\r\n" + oldLine().toUtf8() + "\r\n" << QStringList{QString()}
        << QList<gaugeData>{oldLineRecord()};

    // Editors save text with a byte-order mark, or in UTF-16 or UTF-32.
    const QByteArray named = "\r\n" + document("{\"name\": \"Dr\xc3\xbc" "ck \xf0\x9f\x98\x80\"}");
    // The last character lies outside the first plane: four bytes in UTF-8 and a surrogate pair in
    // UTF-16. The text also starts with a line break, so without a mark the encoding must be told
    // from a blank and not from the brace.
    const QStringList name{QString::fromUtf8("Dr\xc3\xbc" "ck \xf0\x9f\x98\x80")};
    const QString text = QString::fromUtf8(named);
    // Makes a new encoder for each call, because an encoder writes its mark once, before the first
    // text it is given. With mark false the bytes start directly with the text.
    auto encoded = [&text](QStringConverter::Encoding encoding, bool mark) {
        QStringEncoder encoder(encoding, mark ? QStringConverter::Flag::WriteBom
                                              : QStringConverter::Flag::Default);
        return QByteArray(encoder.encode(text));
    };
    QTest::newRow("UTF-8 with a byte-order mark")
        << "\xef\xbb\xbf" + named << name << QList<gaugeData>{def};
    const struct
    {
        const char *name;
        QStringConverter::Encoding encoding;
    } encodings[] = {
        {"UTF-16 little-endian", QStringConverter::Utf16LE},
        {"UTF-16 big-endian", QStringConverter::Utf16BE},
        {"UTF-32 little-endian", QStringConverter::Utf32LE},
        {"UTF-32 big-endian", QStringConverter::Utf32BE},
    };
    for (const auto &encoding : encodings) {
        QTest::addRow("%s with a byte-order mark", encoding.name)
            << encoded(encoding.encoding, true) << name << QList<gaugeData>{def};
        QTest::addRow("%s without a byte-order mark", encoding.name)
            << encoded(encoding.encoding, false) << name << QList<gaugeData>{def};
    }
    QStringEncoder utf16(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    QTest::newRow("older text form in UTF-16")
        << QByteArray(utf16.encode(oldLine())) << QStringList{QString()}
        << QList<gaugeData>{oldLineRecord()};
    QTest::newRow("older text form with a byte-order mark")
        << "\xef\xbb\xbf" + oldLine().toUtf8() << QStringList{QString()}
        << QList<gaugeData>{oldLineRecord()};
}

void tst_gaugedata::readLayers()
{
    QFETCH(QByteArray, data);
    QFETCH(QStringList, names);
    QFETCH(QList<gaugeData>, records);

    // The stale layer must be gone after a read that succeeds; the size check below would count
    // it.
    QList<gaugeLayer> layers{gaugeLayer{QStringLiteral("stale"), gaugeData()}};
    QString error;
    QVERIFY(gaugeFile::read(data, &layers, &error));
    // Null and not merely empty: a successful read does not touch the string.
    QVERIFY(error.isNull());
    QCOMPARE(layers.size(), names.size());
    for (int i = 0; i < layers.size(); ++i) {
        QCOMPARE(layers.at(i).name, names.at(i));
        QCOMPARE(layers.at(i).data, records.at(i));
    }
}

void tst_gaugedata::fromJsonFallbacks_data()
{
    QTest::addColumn<gaugeData>("start");
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<gaugeData>("expected");

    const gaugeData def;

    // Starts bold, italic and underlined. After an empty object the family and the size of 13 are
    // still there, while all three of those are gone: the font is built anew from family and size,
    // and a missing bold or italic means no.
    gaugeData custom = customRecord();
    custom.tickFont.setUnderline(true);
    gaugeData customRebuilt = customRecord();
    customRebuilt.tickFont = font(QStringLiteral("DejaVu Serif"), 13);
    QTest::newRow("empty object keeps every field but rebuilds the font")
        << custom << QByteArray("{}") << customRebuilt;

    // No value is converted: "5" is not 5, 1 is not true and 16711680 is not a colour. Each such
    // member leaves the field as it was.
    QTest::newRow("wrong JSON types count as absent")
        << def
        << QByteArray("{\"gauge\": {\"startAngle\": \"5\", \"angleLength\": null, "
                      "\"bias\": true, \"midpointBias\": 1, \"roundedTickCaps\": \"true\", "
                      "\"roundedArcCaps\": 0},"
                      " \"divisions\": [{\"count\": \"2\", \"innerRadius\": \"0.1\", "
                      "\"outerRadius\": false, \"width\": [1], \"color\": 16711680}],"
                      " \"arcs\": [{\"startAngle\": \"1\", \"angleLength\": {}, "
                      "\"radius\": null, \"width\": true, \"color\": [\"red\"]}],"
                      " \"ticks\": {\"enabled\": 0, \"start\": \"1\", \"increment\": [], "
                      "\"decimalPlaces\": \"2\", \"radius\": {}, \"rotate\": \"yes\", "
                      "\"skipFirst\": null, \"color\": 255, \"font\": [\"Serif\"]}}")
        << def;
    // A section of the wrong type is passed over as a whole, even when an object stands where a
    // list belongs and has a member of a known name.
    QTest::newRow("sections of the wrong type")
        << def
        << QByteArray("{\"gauge\": [1], \"divisions\": {\"count\": 3}, \"arcs\": 3, "
                      "\"ticks\": \"x\"}")
        << def;
    QTest::newRow("keys are case sensitive")
        << def
        << QByteArray("{\"Gauge\": {\"startAngle\": 5}, \"gauge\": {\"StartAngle\": 5}, "
                      "\"ticks\": {\"Start\": 4}}")
        << def;

    QTest::newRow("all values of the right type")
        << def
        << QByteArray("{\"gauge\": {\"startAngle\": -90, \"angleLength\": 300, \"bias\": 0.2,"
                      " \"midpointBias\": true, \"roundedTickCaps\": true,"
                      " \"roundedArcCaps\": true},"
                      " \"ticks\": {\"enabled\": false, \"start\": 100, \"increment\": -10,"
                      " \"decimalPlaces\": 1, \"radius\": 0.5, \"rotate\": true,"
                      " \"skipFirst\": true, \"color\": \"#00ffff\"}}")
        << edited([](gaugeData &d) {
               d.startAngle = -90;
               d.angleLength = 300;
               d.bias = 0.2;
               d.midpointBias = d.roundedTickCaps = d.roundedArcCaps = true;
               d.tickEnabled = false;
               d.tickStart = 100;
               d.tickIncrement = -10;
               d.tickDecimalPlaces = 1;
               d.tickRadius = 0.5;
               d.tickRotate = d.tickSkipFirst = true;
               d.tickColor = Qt::cyan;
           });

    // A record has three division levels, so the entries for 40 and 50 have no place to go and
    // must be dropped without writing past the arrays.
    QTest::newRow("five divisions use the first three")
        << def
        << QByteArray("{\"divisions\": [{\"count\": 10}, {\"count\": 20}, {\"count\": 30},"
                      " {\"count\": 40}, {\"count\": 50}]}")
        << edited([](gaugeData &d) {
               d.divisionCount[0] = 10;
               d.divisionCount[1] = 20;
               d.divisionCount[2] = 30;
           });
    QTest::newRow("one division changes only the primary level")
        << def
        << QByteArray("{\"divisions\": [{\"count\": 7, \"innerRadius\": 0.5, "
                      "\"outerRadius\": 0.9, \"width\": 2, \"color\": \"#123456\"}]}")
        << edited([](gaugeData &d) {
               d.divisionCount[0] = 7;
               d.divisionInnerRadius[0] = 0.5;
               d.divisionOuterRadius[0] = 0.9;
               d.divisionWidth[0] = 2;
               d.divisionColor[0] = QColor(0x12, 0x34, 0x56);
           });
    // The 5 still takes up the first place, so the count of 3 goes to the second level and the
    // first keeps its defaults.
    QTest::newRow("division that is not an object")
        << def << QByteArray("{\"divisions\": [5, {\"count\": 3}]}")
        << edited([](gaugeData &d) { d.divisionCount[1] = 3; });
    // Each entry sets other members, so a value that lands on the wrong arc or in the wrong field
    // shows up. The fifth entry is beyond the four arcs and is dropped.
    QTest::newRow("five arcs use the first four")
        << def
        << QByteArray("{\"arcs\": [{\"startAngle\": 1, \"color\": \"#010101\"},"
                      " {\"angleLength\": 2}, {\"radius\": 3}, {\"width\": 4},"
                      " {\"startAngle\": 5, \"width\": 5}]}")
        << edited([](gaugeData &d) {
               d.arcStartAngle[0] = 1;
               d.arcColor[0] = QColor(1, 1, 1);
               d.arcAngleLength[1] = 2;
               d.arcRadius[2] = 3;
               d.arcWidth[3] = 4;
           });

    // A count must be a whole number that fits an int. 2147483648 and -2147483649 are each one
    // past the ends of that range, 4.5 has a fraction and 1e300 is far outside. The field keeps
    // its default of 4 for these; there is no rounding and no clamping.
    for (const char *count : {"4.5", "\"4\"", "1e300", "-1e300", "2147483648", "-2147483649",
                              "true", "null"})
        QTest::newRow(QByteArray("count ") + count)
            << def << "{\"divisions\": [{\"count\": " + QByteArray(count) + "}]}" << def;
    // The value counts and not the spelling: 3.0 and 25e1 are whole numbers and become 3 and 250.
    // Both ends of the int range are accepted, and so are zero and negative counts.
    const struct
    {
        const char *json;
        int value;
    } counts[] = {{"3.0", 3}, {"-7", -7}, {"2147483647", INT_MAX}, {"-2147483648", INT_MIN},
                  {"0", 0}, {"25e1", 250}};
    for (const auto &count : counts)
        QTest::newRow(QByteArray("count ") + count.json)
            << def << "{\"divisions\": [{\"count\": " + QByteArray(count.json) + "}]}"
            << edited([&count](gaugeData &d) { d.divisionCount[0] = count.value; });
    QTest::newRow("decimal places")
        << def << QByteArray("{\"ticks\": {\"decimalPlaces\": 3}}")
        << edited([](gaugeData &d) { d.tickDecimalPlaces = 3; });
    // Fallback again, and not truncation to 2: the field stays 0.
    QTest::newRow("decimal places 2.5")
        << def << QByteArray("{\"ticks\": {\"decimalPlaces\": 2.5}}") << def;

    QTest::newRow("midpointBias 1")
        << def << QByteArray("{\"gauge\": {\"midpointBias\": 1}}") << def;
    QTest::newRow("midpointBias true")
        << def << QByteArray("{\"gauge\": {\"midpointBias\": true}}")
        << edited([](gaugeData &d) { d.midpointBias = true; });

    // The forms with three, six, nine and twelve digits all name the same red. Five digits, an
    // unknown word, an empty string and values that are no strings leave the default white.
    const struct
    {
        const char *json;
        QColor color;
    } colors[] = {
        {"\"red\"", Qt::red},
        {"\"#f00\"", Qt::red},
        {"\"#FF0000\"", Qt::red},
        {"\"#fff000000\"", Qt::red},
        {"\"#ffff00000000\"", Qt::red},
        // Alpha comes first in the eight-digit form and is kept until saved.
        {"\"#80ff0000\"", QColor(255, 0, 0, 128)},
        {"\"cornflowerblue\"", QColor(100, 149, 237)},
        {"\"not a colour\"", Qt::white},
        {"\"#12345\"", Qt::white},
        {"\"\"", Qt::white},
        {"16711680", Qt::white},
        {"null", Qt::white},
    };
    for (const auto &color : colors)
        QTest::newRow(QByteArray("colour ") + color.json)
            << def << "{\"ticks\": {\"color\": " + QByteArray(color.json) + "}}"
            << edited([&color](gaugeData &d) { d.tickColor = color.color; });

    // Bold and italic to begin with, so the rows using it show which font members are kept and
    // which are reset.
    const gaugeData boldStart = customRecord();
    QTest::newRow("font without bold gives normal weight")
        << boldStart
        << QByteArray("{\"ticks\": {\"font\": {\"family\": \"DejaVu Sans\", "
                      "\"pointSize\": 12}}}")
        << [&] {
               gaugeData d = boldStart;
               d.tickFont = font(QStringLiteral("DejaVu Sans"), 12);
               return d;
           }();
    QTest::newRow("bold and italic")
        << def << QByteArray("{\"ticks\": {\"font\": {\"bold\": true, \"italic\": true}}}")
        << edited([](gaugeData &d) {
               d.tickFont = font(QStringLiteral("Sans Serif"), 10, true, true);
           });
    // The family and the size are of the wrong type and stay DejaVu Serif and 13. The flags are
    // also of the wrong type, but for them that means false, not the bold italic of before.
    QTest::newRow("font members of the wrong type")
        << boldStart
        << QByteArray("{\"ticks\": {\"font\": {\"family\": 5, \"pointSize\": \"12\", "
                      "\"bold\": 1, \"italic\": \"yes\"}}}")
        << [&] {
               gaugeData d = boldStart;
               d.tickFont = font(QStringLiteral("DejaVu Serif"), 13);
               return d;
           }();
    // Members are judged one by one: the family is taken over although the size next to it is
    // refused.
    QTest::newRow("fractional point size keeps the current size")
        << def
        << QByteArray("{\"ticks\": {\"font\": {\"family\": \"DejaVu Sans\", "
                      "\"pointSize\": 11.5}}}")
        << edited([](gaugeData &d) { d.tickFont = font(QStringLiteral("DejaVu Sans"), 10); });
    // Treated like a font object without members: family and size stay, bold and italic go.
    QTest::newRow("font that is not an object")
        << boldStart << QByteArray("{\"ticks\": {\"font\": \"DejaVu Sans,12\"}}")
        << [&] {
               gaugeData d = boldStart;
               d.tickFont = font(QStringLiteral("DejaVu Serif"), 13);
               return d;
           }();
}

void tst_gaugedata::fromJsonFallbacks()
{
    QFETCH(gaugeData, start);
    QFETCH(QByteArray, json);
    QFETCH(gaugeData, expected);

    QJsonParseError error;
    const QJsonDocument parsed = QJsonDocument::fromJson(json, &error);
    // Checked first, because a slip in a row's JSON would give an empty object, and that passes
    // wherever the expected record equals the start.
    QCOMPARE(error.error, QJsonParseError::NoError);
    gaugeData data = start;
    data.fromJson(parsed.object());
    QCOMPARE(data, expected);
}

void tst_gaugedata::countsFromNonFiniteNumbers()
{
    // A parsed file cannot hold these, but an object built in code can; the
    // whole-number test must turn them away before any conversion to int.
    for (double number : {std::numeric_limits<double>::quiet_NaN(),
                          std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity(), 1e300, -1e300}) {
        // In C++, converting NaN or a number outside the int range to int is undefined, so a
        // comparison after the conversion would come too late. The same number is tried in the
        // three places that hold whole numbers: division counts, decimal places and the font's
        // point size.
        const QJsonObject division{{QStringLiteral("count"), number}};
        const QJsonObject font{{QStringLiteral("pointSize"), number}};
        const QJsonObject ticks{{QStringLiteral("decimalPlaces"), number},
                                {QStringLiteral("font"), font}};
        gaugeData data;
        data.fromJson(QJsonObject{
            {QStringLiteral("divisions"), QJsonArray{division, division, division}},
            {QStringLiteral("ticks"), ticks},
        });
        // Compares the whole record, which shows that the refused numbers left the count of 4, the
        // 0 decimal places and the size of 10 as they were.
        QCOMPARE(data, gaugeData());
    }
}

void tst_gaugedata::isDefault_data()
{
    QTest::addColumn<gaugeData>("record");
    QTest::addColumn<bool>("isDefault");

    QTest::newRow("defaults") << gaugeData() << true;

    // One small edit per row, so a field left out of the comparison fails under its own name.
    // Colours move by a single step, 255 to 254, in one channel. The lambdas capture nothing and
    // so convert to plain function pointers.
    const struct
    {
        const char *name;
        void (*edit)(gaugeData &);
    } changes[] = {
        {"startAngle", [](gaugeData &d) { d.startAngle = 1; }},
        {"angleLength", [](gaugeData &d) { d.angleLength = 121; }},
        {"bias", [](gaugeData &d) { d.bias = 0.51; }},
        {"midpointBias", [](gaugeData &d) { d.midpointBias = true; }},
        {"roundedTickCaps", [](gaugeData &d) { d.roundedTickCaps = true; }},
        {"divisionCount[0]", [](gaugeData &d) { d.divisionCount[0] = 5; }},
        {"divisionCount[2]", [](gaugeData &d) { d.divisionCount[2] = 2; }},
        {"divisionInnerRadius[1]", [](gaugeData &d) { d.divisionInnerRadius[1] = 0.91; }},
        {"divisionOuterRadius[2]", [](gaugeData &d) { d.divisionOuterRadius[2] = 0.99; }},
        {"divisionWidth[0]", [](gaugeData &d) { d.divisionWidth[0] = 0.5; }},
        {"divisionColor[1] red", [](gaugeData &d) { d.divisionColor[1].setRed(254); }},
        {"roundedArcCaps", [](gaugeData &d) { d.roundedArcCaps = true; }},
        {"arcStartAngle[3]", [](gaugeData &d) { d.arcStartAngle[3] = -1; }},
        {"arcAngleLength[1]", [](gaugeData &d) { d.arcAngleLength[1] = 10; }},
        {"arcRadius[2]", [](gaugeData &d) { d.arcRadius[2] = 1.1; }},
        {"arcWidth[0]", [](gaugeData &d) { d.arcWidth[0] = 2; }},
        {"arcColor[0] green", [](gaugeData &d) { d.arcColor[0].setGreen(254); }},
        {"arcColor[3] blue", [](gaugeData &d) { d.arcColor[3].setBlue(254); }},
        {"tickEnabled", [](gaugeData &d) { d.tickEnabled = false; }},
        {"tickStart", [](gaugeData &d) { d.tickStart = -1; }},
        {"tickIncrement", [](gaugeData &d) { d.tickIncrement = 2; }},
        {"tickDecimalPlaces", [](gaugeData &d) { d.tickDecimalPlaces = 1; }},
        {"tickRadius", [](gaugeData &d) { d.tickRadius = 0.75; }},
        {"tickRotate", [](gaugeData &d) { d.tickRotate = true; }},
        {"tickSkipFirst", [](gaugeData &d) { d.tickSkipFirst = true; }},
        {"font point size", [](gaugeData &d) { d.tickFont.setPointSize(11); }},
        {"font family", [](gaugeData &d) { d.tickFont.setFamily(QStringLiteral("DejaVu Serif")); }},
        {"font bold", [](gaugeData &d) { d.tickFont.setWeight(QFont::DemiBold); }},
        {"font italic", [](gaugeData &d) { d.tickFont.setStyle(QFont::StyleItalic); }},
        {"font oblique", [](gaugeData &d) { d.tickFont.setStyle(QFont::StyleOblique); }},
        {"tickColor blue", [](gaugeData &d) { d.tickColor.setBlue(0); }},
    };
    for (const auto &change : changes)
        QTest::newRow(change.name) << edited(change.edit) << false;

    // What a save drops is no edit.
    QTest::newRow("only alpha differs") << edited([](gaugeData &d) {
        d.divisionColor[2].setAlpha(0);
        d.arcColor[0].setAlpha(10);
        d.tickColor.setAlpha(128);
    }) << true;
    // A weight of 500 is saved as not bold and reads back as normal, so it counts as default.
    // DemiBold in the list above is saved as bold and does not.
    QTest::newRow("medium weight") << edited([](gaugeData &d) {
        d.tickFont.setWeight(QFont::Medium);
    }) << true;
    QTest::newRow("underline and stretch") << edited([](gaugeData &d) {
        d.tickFont.setUnderline(true);
        d.tickFont.setStretch(QFont::Condensed);
    }) << true;
    // A file holds whole point sizes. 10.2 is saved as 10, the default, so there is nothing to
    // save.
    QTest::newRow("point size rounding to 10") << edited([](gaugeData &d) {
        d.tickFont.setPointSizeF(10.2);
    }) << true;
}

void tst_gaugedata::isDefault()
{
    QFETCH(gaugeData, record);
    QFETCH(bool, isDefault);
    QCOMPARE(record.isDefault(), isDefault);

    // Storing the defaults' values back makes the record default again.
    gaugeData restored = record;
    // toJson writes each member, so reading it back leaves no field of the edited record in place.
    // The font is built anew on reading, which also clears details such as the underline.
    restored.fromJson(gaugeData().toJson());
    QVERIFY(restored.isDefault());
}

namespace {

// Gives the bit patterns of the record's 31 doubles: 6 single ones, 9 for the divisions and 16 for
// the arcs. Comparing bits is stricter than ==, which takes 0.0 and -0.0 for equal. A new field of
// this type has to be added here, or roundTrip will not compare its bits.
QList<quint64> doubleBits(const gaugeData &d)
{
    QList<double> values{d.startAngle, d.angleLength, d.bias, d.tickStart, d.tickIncrement,
                         d.tickRadius};
    for (int i = 0; i < 3; ++i)
        values << d.divisionInnerRadius[i] << d.divisionOuterRadius[i] << d.divisionWidth[i];
    for (int i = 0; i < 4; ++i)
        values << d.arcStartAngle[i] << d.arcAngleLength[i] << d.arcRadius[i] << d.arcWidth[i];
    QList<quint64> bits;
    for (double value : values) {
        quint64 word;
        // Copies the bytes, since reading a double through a pointer to an integer type is
        // undefined in C++.
        std::memcpy(&word, &value, sizeof word);
        bits << word;
    }
    return bits;
}

} // namespace

void tst_gaugedata::roundTrip_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<gaugeData>("record");
    QTest::addColumn<gaugeData>("expected");

    QTest::newRow("defaults") << QStringLiteral("Layer 1") << gaugeData() << gaugeData();
    QTest::newRow("every field changed")
        << QStringLiteral("Outer ring") << customRecord() << customRecord();

    // Numbers that come back wrong if too few digits are written or if whole numbers take a detour
    // through an integer. 0.1 + 0.2 needs 17 digits to differ from 0.3, and denorm_min is the
    // smallest double above zero. 9223372036854775808 is 2 to the 63rd, one more than a signed
    // 64-bit integer holds, while its negative just fits.
    const gaugeData awkward = edited([](gaugeData &d) {
        d.startAngle = 0.1;
        d.angleLength = 1.0 / 3.0;
        d.bias = 1e-300;
        d.tickStart = -2.5e-7;
        d.tickIncrement = std::numeric_limits<double>::max();
        d.tickRadius = 9007199254740992.0;
        d.divisionInnerRadius[0] = 2.0 / 3.0;
        d.divisionOuterRadius[1] = std::numeric_limits<double>::min();
        d.divisionWidth[2] = 123456789.123456789;
        d.arcStartAngle[1] = 0.1 + 0.2;
        d.arcStartAngle[3] = 9223372036854775808.0;
        d.arcAngleLength[2] = -1e300;
        d.arcAngleLength[3] = -9223372036854775808.0;
        d.arcRadius[0] = std::numeric_limits<double>::denorm_min();
        d.arcWidth[3] = 1e17;
    });
    QTest::newRow("awkward doubles") << QString() << awkward << awkward;

    // Counts and decimal places are stored as they are, however odd; reading and writing set no
    // lower or upper bound of their own within int.
    const gaugeData integers = edited([](gaugeData &d) {
        d.divisionCount[0] = INT_MIN;
        d.divisionCount[1] = INT_MAX;
        d.divisionCount[2] = -1;
        d.tickDecimalPlaces = -5;
    });
    QTest::newRow("extreme integers") << QStringLiteral("x") << integers << integers;

    // The file has no negative zero: it comes back as plain zero.
    QTest::newRow("negative zero")
        << QStringLiteral("zero")
        << edited([](gaugeData &d) {
               d.startAngle = -0.0;
               d.arcWidth[2] = -0.0;
           })
        << gaugeData();

    // The colours are written with their red, green and blue alone, so they return opaque, even
    // the one that was fully transparent.
    QTest::newRow("alpha is lost")
        << QStringLiteral("translucent")
        << edited([](gaugeData &d) {
               d.divisionColor[0] = QColor(10, 20, 30, 0);
               d.arcColor[3] = QColor(40, 50, 60, 128);
               d.tickColor = QColor(70, 80, 90, 254);
           })
        << edited([](gaugeData &d) {
               d.divisionColor[0] = QColor(10, 20, 30);
               d.arcColor[3] = QColor(40, 50, 60);
               d.tickColor = QColor(70, 80, 90);
           });

    // The file has a yes or no for bold, and the line runs just above Medium: 500 gives no, 501
    // gives yes. What comes back is plain Normal or Bold, so 600 and 900 both return as Bold and
    // 300 returns as Normal.
    const struct
    {
        const char *name;
        int weight;
        bool bold;
    } weights[] = {{"weight 300", 300, false}, {"weight 500", 500, false},
                   {"weight 501", 501, true},  {"weight 600", 600, true},
                   {"weight 700", 700, true},  {"weight 900", 900, true}};
    for (const auto &weight : weights)
        QTest::newRow(weight.name)
            << QStringLiteral("w")
            << edited([&weight](gaugeData &d) {
                   d.tickFont.setWeight(QFont::Weight(weight.weight));
               })
            << edited([&weight](gaugeData &d) {
                   d.tickFont = font(QStringLiteral("Sans Serif"), 10, weight.bold);
               });

    // The file knows italic or not, and a slanted style counts as italic.
    QTest::newRow("oblique comes back italic")
        << QStringLiteral("slanted")
        << edited([](gaugeData &d) { d.tickFont.setStyle(QFont::StyleOblique); })
        << edited([](gaugeData &d) {
               d.tickFont = font(QStringLiteral("Sans Serif"), 10, false, true);
           });
    QTest::newRow("other font details are dropped")
        << QStringLiteral("details")
        << edited([](gaugeData &d) {
               // 10.6 points come back as 11, ExtraBold as Bold, and the underline, strike-out,
               // stretch, spacing and small capitals are gone, which leaves what font() can
               // describe.
               QFont f(QStringLiteral("DejaVu Sans Mono"));
               f.setPointSizeF(10.6);
               f.setWeight(QFont::ExtraBold);
               f.setUnderline(true);
               f.setStrikeOut(true);
               f.setStretch(QFont::Expanded);
               f.setLetterSpacing(QFont::AbsoluteSpacing, 2);
               f.setCapitalization(QFont::SmallCaps);
               d.tickFont = f;
           })
        << edited([](gaugeData &d) {
               d.tickFont = font(QStringLiteral("DejaVu Sans Mono"), 11, true);
           });

    QTest::newRow("name with quotes, escapes and non-ASCII")
        << QString::fromUtf8("Dr\xc3\xbc" "ck \"bar\" \\ / \t\n\xe2\x9c\x93") << gaugeData()
        << gaugeData();
}

void tst_gaugedata::roundTrip()
{
    QFETCH(QString, name);
    QFETCH(gaugeData, record);
    QFETCH(gaugeData, expected);

    // The layer under test comes second, after one with all fields changed, so settings that leak
    // from one layer into the next show up, as does a wrong order.
    const QList<gaugeLayer> written{gaugeLayer{QStringLiteral("first"), customRecord()},
                                    gaugeLayer{name, record}};
    QList<gaugeLayer> read;
    QString error;
    QVERIFY2(gaugeFile::read(gaugeFile::write(written), &read, &error), qPrintable(error));
    QCOMPARE(read.size(), 2);
    QCOMPARE(read.at(0).name, QStringLiteral("first"));
    QCOMPARE(read.at(0).data, customRecord());
    QCOMPARE(read.at(1).name, name);
    QCOMPARE(read.at(1).data, expected);
    // Runs after the plain comparison and adds what that leaves open: a double that is equal yet
    // has other bits, which is negative zero.
    QCOMPARE(doubleBits(read.at(1).data), doubleBits(expected));
}

void tst_gaugedata::textForm_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<gaugeData>("expected");

    const QString tail = oldLineFont().toString() + QStringLiteral(",#123456");
    // Builds a line from the good parts with some of them replaced, each given as a position and
    // its new text. The tail is replaced when otherTail is not null; isNull is asked, so an empty
    // tail could be passed as well.
    auto line = [&tail](std::initializer_list<std::pair<int, const char *>> changes,
                        const QString &otherTail = QString()) {
        QStringList parts = oldFixedParts();
        for (const auto &change : changes)
            parts[change.first] = QString::fromLatin1(change.second);
        return oldLine(parts, otherTail.isNull() ? tail : otherTail);
    };
    // The matching record for a changed line: oldLineRecord with the same edit made to it.
    // Starting from that and not from the defaults proves that the parts around the changed one
    // are still read.
    auto record = [](auto edit) {
        gaugeData d = oldLineRecord();
        edit(d);
        return d;
    };

    // Nine commas or more in the tail mean ten parts or more, so the row below has at least 58
    // parts in all, well beyond the minimum of 50. The colour must then be found behind a font
    // description of many parts.
    QVERIFY(tail.count(QLatin1Char(',')) >= 9);
    QTest::newRow("real font description") << line({}) << oldLineRecord();

    // 48 fixed parts, a family and a colour. The description is just a family name, so the size
    // and the rest come from the default font.
    QTest::newRow("exactly 50 parts")
        << line({}, QStringLiteral("DejaVu Sans,#654321")) << record([](gaugeData &d) {
               QFont f = gaugeData().tickFont;
               f.setFamily(QStringLiteral("DejaVu Sans"));
               d.tickFont = f;
               d.tickColor = QColor(0x65, 0x43, 0x21);
           });
    // The text between the fixed parts and the colour is no description that QFont accepts. The
    // family and the size are then taken from its first two parts, 14 here, and nothing else.
    QTest::newRow("rejected font description")
        << line({}, QStringLiteral("DejaVu Serif,14,x,y,#000000")) << record([](gaugeData &d) {
               d.tickFont = QFont(QStringLiteral("DejaVu Serif"), 14);
               d.tickColor = Qt::black;
           });
    // "big" is no number and counts as 0. The expected font is whatever QFont makes of a size of
    // 0.
    QTest::newRow("rejected font description without a size")
        << line({}, QStringLiteral("DejaVu Serif,big,x,y,#000000")) << record([](gaugeData &d) {
               d.tickFont = QFont(QStringLiteral("DejaVu Serif"), 0);
               d.tickColor = Qt::black;
           });

    QTest::newRow("rotate without skip first")
        << line({{46, "0"}, {47, "1"}}) << record([](gaugeData &d) {
               d.tickSkipFirst = false;
               d.tickRotate = true;
           });
    // Flags are read as integers and are true when not 0. "1.0" is no integer and reads as 0,
    // hence false, and the same goes for "yes"; 2 and -1 are true.
    QTest::newRow("flag 1.0 is false")
        << line({{3, "1.0"}}) << record([](gaugeData &d) { d.midpointBias = false; });
    QTest::newRow("flag 2 is true")
        << line({{41, "2"}}) << record([](gaugeData &d) { d.tickEnabled = true; });
    QTest::newRow("flag -1 is true")
        << line({{41, "-1"}}) << record([](gaugeData &d) { d.tickEnabled = true; });
    QTest::newRow("flag word is false")
        << line({{20, "yes"}}) << record([](gaugeData &d) { d.roundedArcCaps = false; });
    QTest::newRow("start angle no number")
        << line({{0, "abc"}}) << record([](gaugeData &d) { d.startAngle = 0; });
    // A part that cannot be read becomes 0, not the default. angleLength shows the difference: 0
    // here, where JSON with a bad value would keep the 120.
    QTest::newRow("empty number")
        << line({{1, ""}}) << record([](gaugeData &d) { d.angleLength = 0; });
    // Becomes 0 and not 4, as the text is no integer. 2147483648 in the next row is one more than
    // an int holds and becomes 0 as well.
    QTest::newRow("decimal in an integer part")
        << line({{5, "4.5"}}) << record([](gaugeData &d) { d.divisionCount[0] = 0; });
    QTest::newRow("integer beyond 32 bits")
        << line({{44, "2147483648"}}) << record([](gaugeData &d) { d.tickDecimalPlaces = 0; });
    QTest::newRow("negative integer")
        << line({{6, "-3"}}) << record([](gaugeData &d) { d.divisionCount[1] = -3; });
    QTest::newRow("colour keyword")
        << line({{37, "red"}}) << record([](gaugeData &d) { d.arcColor[0] = Qt::red; });
    QTest::newRow("colour with alpha")
        << line({{40, "#80ff0000"}})
        << record([](gaugeData &d) { d.arcColor[3] = QColor(255, 0, 0, 128); });
    // An unreadable colour is stored as an invalid QColor. This too differs from JSON, where the
    // field keeps the colour it had.
    QTest::newRow("colour that is no colour")
        << line({{18, "nonsense"}}) << record([](gaugeData &d) { d.divisionColor[1] = QColor(); });
    QTest::newRow("label colour that is no colour")
        << line({}, oldLineFont().toString() + QStringLiteral(",bogus"))
        << record([](gaugeData &d) { d.tickColor = QColor(); });
}

void tst_gaugedata::textForm()
{
    QFETCH(QString, line);
    QFETCH(gaugeData, expected);

    gaugeData data;
    QVERIFY(data.fromQString(line));
    QCOMPARE(data, expected);
}

void tst_gaugedata::textFormRejected_data()
{
    QTest::addColumn<QString>("line");

    // The 48 fixed parts and one colour: without a font the line is one part short.
    QTest::newRow("49 parts") << oldLine(oldFixedParts(), QStringLiteral("#ffffff"));
    QTest::newRow("empty text") << QString();
    QTest::newRow("single part") << QStringLiteral("hello");
    QTest::newRow("JSON text") << QStringLiteral("{\"layers\": []}");
}

void tst_gaugedata::textFormRejected()
{
    QFETCH(QString, line);
    // Guards the rows themselves: each must have fewer than 50 parts, so that the count alone is
    // reason enough to refuse it.
    QVERIFY(line.split(QLatin1Char(',')).size() < 50);

    // Uses a record far from the defaults, so that a half-finished read or a reset would show. A
    // refused line must leave the record exactly as it was.
    gaugeData data = customRecord();
    QVERIFY(!data.fromQString(line));
    QCOMPARE(data, customRecord());
}

// The fuzzer's seeds and every input it found trouble with: each is refused with a
// reason or read into layers that survive saving and reading back.
void tst_gaugedata::fuzzedFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");

    testHelpers::addFuzzCorpusRows(QStringLiteral("gauge_file"));

    // Found by the fuzzer: the toolkit takes off one pair of quotes around a family
    // name per reading, so such a name changed again on every save.
    QTest::newRow("family in quotes within quotes")
        << QByteArray(R"({"layers":[{"ticks":{"font":{"family":"\"'\"x\"'\""}}}]})");
    // The same kind of name by way of the text form: the single quotes hold a name in double
    // quotes, here as the first part of a font description.
    QTest::newRow("older form, family in quotes within quotes")
        << QByteArray("-120,240,0.5,1,0,12,2,5,0.8,0.9,0.95,1,1,1,2,1,0.5,#ffffff,#cccccc,"
                      "#999999,1,-120,60,0,0,240,60,0,0,1,0.95,1,1,3,6,0,0,#00ff00,#ffff00,"
                      "#ff0000,#ffffff,1,0,10,0,0.7,0,1,'\"x\"',10,-1,5,400,0,0,0,0,0,0,0,0,"
                      "0,0,1,#ffffff");
}

void tst_gaugedata::fuzzedFiles()
{
    QFETCH(QByteArray, bytes);
    // Returns an empty string when nothing is wrong, otherwise a description, which becomes the
    // failure message.
    const QString problem = fuzzChecks::gaugeFileProblem(bytes);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

void tst_gaugedata::readFileSizeLimit_data()
{
    QTest::addColumn<QString>("path");  // empty: a gauge padded to size bytes
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("accepted");

    constexpr qint64 limit = gaugeFile::maxFileSize;
    QTest::newRow("a gauge of exactly the limit") << QString() << limit << true;
    QTest::newRow("a gauge one byte beyond") << QString() << limit + 1 << false;
    QTest::newRow("a gibibyte") << QString() << (qint64(1) << 30) << false;
    // The device supplies zero bytes without end, so the read must stop by itself. The size column
    // has no meaning in this row.
    QTest::newRow("a device that never ends") << QStringLiteral("/dev/zero") << qint64(0) << false;
}

// However large a file is, no more than the limit and a byte of it is read, and a
// gauge within the limit is read whole.
void tst_gaugedata::readFileSizeLimit()
{
    QFETCH(QString, path);
    QFETCH(qint64, size);
    QFETCH(bool, accepted);

    constexpr qint64 limitPlusOne = gaugeFile::maxFileSize + 1;
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    if (path.isEmpty()) {
        path = dir.filePath(QStringLiteral("padded.gauge"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The row one byte past the limit has size equal to limitPlusOne, so it takes the other
        // branch and writes real bytes. Only the gibibyte row is made by resizing.
        if (size > limitPlusOne) {
            // A hole rather than written bytes, so that the row costs no disk.
            QVERIFY(file.resize(size));
        } else {
            // Blanks after a JSON document are allowed, so the padded file remains a good gauge of
            // exactly the wanted size. The smaller of the two sizes is accepted, the larger is
            // refused for its size alone.
            QByteArray bytes = gaugeFile::write({{QStringLiteral("Padded"), gaugeData()}});
            bytes.append(size - bytes.size(), ' ');
            QCOMPARE(file.write(bytes), size);
        }
    }

    // One layer to begin with: an accepted file has to replace it, a refused one has to leave the
    // list empty.
    QList<gaugeLayer> layers{{QStringLiteral("left over"), gaugeData()}};
    QString error;
    const gaugeFile::ReadStatus status = gaugeFile::readFile(path, &layers, &error);
    if (accepted) {
        QCOMPARE(status, gaugeFile::ReadStatus::Read);
        QCOMPARE(layers.size(), 1);
        QCOMPARE(layers.first().name, QStringLiteral("Padded"));
    } else {
        QCOMPARE(status, gaugeFile::ReadStatus::NotAGauge);
        QCOMPARE(error, QStringLiteral("The file is larger than 4 MiB, the most a gauge file "
                                       "may hold."));
        QVERIFY(layers.isEmpty());
    }
}

namespace {

// The family a gauge file's font ends up with, worked out the slow way: read by the
// toolkit until reading it again changes nothing.
QString familySettledByTheToolkit(QString family)
{
    QFont font(family, 10);
    while (font.family() != family) {
        family = font.family();
        font = QFont(family, 10);
    }
    return family;
}

// Reads a family through the smallest JSON that can hold one, with no file or text in between, so
// blanks and line breaks reach the record as they are.
QString familyRead(const QString &family)
{
    const QJsonObject font{{QStringLiteral("family"), family}};
    const QJsonObject ticks{{QStringLiteral("font"), font}};
    gaugeData d;
    d.fromJson(QJsonObject{{QStringLiteral("ticks"), ticks}});
    return d.tickFont.family();
}

} // namespace

void tst_gaugedata::familySettlesAsTheToolkitReadsIt_data()
{
    QTest::addColumn<QString>("family");
    const QList<std::pair<const char *, QString>> named{
        {"plain", QStringLiteral("DejaVu Sans")},
        {"empty", QString()},
        {"blanks only", QStringLiteral(" \t ")},
        {"lone double quote", QStringLiteral("\"")},
        {"lone single quote", QStringLiteral("'")},
        {"three single quotes", QStringLiteral("'''")},
        {"quotes within quotes", QStringLiteral("\"'\"x\"'\"")},
        {"quotes that do not pair", QStringLiteral("'x\"")},
        {"blanks inside the quotes", QStringLiteral("' \" x \" '")},
        {"comma first", QStringLiteral(",Sans")},
        {"second family after a comma", QStringLiteral("'a' , 'b'")},
        {"non-breaking spaces", QStringLiteral("\u00a0'x'\u00a0")},
        {"line breaks", QStringLiteral("\n'\r\nx\n'\n")},
    };
    for (const auto &[name, family] : named)
        QTest::newRow(name) << family;
    // Names made of the characters the toolkit treats specially, many of each length.
    const QString alphabet = QStringLiteral("'\" ,x\t");
    // The fixed seed gives the same 400 names on each run, so "random 17" is the same name every
    // time and a failing row can be run again.
    QRandomGenerator random(20);
    for (int row = 0; row < 400; ++row) {
        QString family;
        // Lengths run from 0 to 11, as bounded leaves its argument out; empty names are among
        // them.
        const int length = int(random.bounded(12));
        for (int i = 0; i < length; ++i)
            family += alphabet.at(int(random.bounded(int(alphabet.size()))));
        QTest::addRow("random %d", row) << family;
    }
}

// The family is read, in one pass over the name, to exactly the name the toolkit
// settles on, and then stays as it is.
void tst_gaugedata::familySettlesAsTheToolkitReadsIt()
{
    QFETCH(QString, family);
    const QString settled = familySettledByTheToolkit(family);
    QCOMPARE(familyRead(family), settled);
    // A name that has settled must read back as itself. If it didn't, a gauge would change each
    // time it was saved and opened.
    QCOMPARE(familyRead(settled), settled);
}

void tst_gaugedata::familyOfManyQuotes_data()
{
    QTest::addColumn<QByteArray>("family");  // as the file writes it
    QTest::addColumn<QString>("settled");

    // The 100 bytes left over make room for the JSON around the name, which takes 45, and for the
    // few extra characters that some rows add.
    const int quotes = int(gaugeFile::maxFileSize) - 100;
    // In the file a double quote takes two bytes, a backslash and the quote. Two runs of quotes /
    // 8 therefore fill half the space, and two runs of quotes / 4 single quotes fill the other
    // half.
    const QByteArray escapedDoubles = QByteArray(quotes / 8, '"').replace("\"", "\\\"");
    // Pairs come off from the outside until nothing is left. With the odd count of the next row
    // one quote remains in the middle, and it has to go too.
    QTest::newRow("single quotes filling the file, an even count")
        << QByteArray(quotes, '\'') << QString();
    QTest::newRow("single quotes filling the file, an odd count")
        << QByteArray(quotes + 1, '\'') << QString();
    QTest::newRow("a name inside as many quotes as the file holds")
        << (QByteArray(quotes / 2, '\'') + "Sans" + QByteArray(quotes / 2, '\''))
        << QStringLiteral("Sans");
    QTest::newRow("escaped double quotes inside single ones")
        << (QByteArray(quotes / 4, '\'') + escapedDoubles + "x" + escapedDoubles
            + QByteArray(quotes / 4, '\''))
        << QStringLiteral("x");
    // Begins with a single quote and ends with a double one, so no pair comes off and the whole
    // name stays. The backslash in the file belongs to JSON and is missing from the expected name.
    QTest::newRow("quotes and blanks that never pair")
        << (QByteArray(quotes / 2, '\'') + QByteArray(quotes / 2, ' ') + "\\\"")
        << (QString(quotes / 2, QLatin1Char('\'')) + QString(quotes / 2, QLatin1Char(' '))
            + QLatin1Char('"'));
}

// A family of millions of quotes, which JSON needs no escape for, settles in one pass.
void tst_gaugedata::familyOfManyQuotes()
{
    QFETCH(QByteArray, family);
    QFETCH(QString, settled);
    // The name is put in without escaping, so the rows must supply it the way JSON spells it.
    const QByteArray bytes = R"({"layers":[{"ticks":{"font":{"family":")" + family + R"("}}}]})";
    QList<gaugeLayer> layers;
    QString error;
    QVERIFY2(gaugeFile::read(bytes, &layers, &error), qPrintable(error));
    QCOMPARE(layers.size(), 1);
    QCOMPARE(layers.first().data.tickFont.family(), settled);
}

void tst_gaugedata::documentLimits_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("refusal");  // empty: accepted

    // Writes a document with count copies of one layer. The first copy is written ahead of the
    // loop, which adds a comma before each further one, so count has to be at least 1.
    auto layers = [](int count, const QByteArray &layer) {
        QByteArray list = "{\"layers\":[" + layer;
        for (int i = 1; i < count; ++i)
            list += ',' + layer;
        return list + "]}";
    };
    const int most = gaugeFile::maxLayers;
    QTest::newRow("as many layers as a gauge may have") << layers(most, "{}") << QString();
    QTest::newRow("one layer more")
        << layers(most + 1, "{}")
        << QStringLiteral("The file holds 1001 layers; a gauge may have at most 1000.");
    // The largest file that fits: over a million layers.
    const int fill = int(gaugeFile::maxFileSize / 3) - 10;
    // Each "{}" and its comma take three bytes. With 4 MiB that makes 1398091 layers in 4194285
    // bytes, just under the limit, so it is the number of layers that gets the file refused.
    QTest::newRow("a file full of empty layers")
        << layers(fill, "{}")
        << QStringLiteral("The file holds %1 layers; a gauge may have at most 1000.").arg(fill);

    const QByteArray longest(gaugeFile::maxNameLength, 'n');
    QTest::newRow("the longest name a layer may have")
        << layers(3, "{\"name\":\"" + longest + "\"}") << QString();
    // The message counts layers from 1: the long name belongs to the second layer, after an empty
    // one that is fine.
    QTest::newRow("a name one character longer")
        << "{\"layers\":[{},{\"name\":\"" + longest + "x\"}]}"
        << QStringLiteral("Layer 2 has a name of 1001 characters; a layer's name may have at most "
                          "1000.");
    // With a name of 4194264 characters the message has to give the length and not the name.
    QTest::newRow("a name that fills the file")
        << "{\"layers\":[{\"name\":\"" + QByteArray(int(gaugeFile::maxFileSize) - 40, 'n') + "\"}]}"
        << QStringLiteral("Layer 1 has a name of %1 characters; a layer's name may have at most "
                          "1000.")
               .arg(gaugeFile::maxFileSize - 40);
    // Length is counted in UTF-16 units, as QString does. Each of these characters takes two, so
    // 501 of them make 1002, although a reader would count far fewer than 1000.
    QTest::newRow("a name of characters outside the first plane")
        << "{\"layers\":[{\"name\":\"" + QByteArray("\xf0\x9f\x98\x80").repeated(501) + "\"}]}"
        << QStringLiteral("Layer 1 has a name of 1002 characters; a layer's name may have at most "
                          "1000.");
}

// However many layers a file holds and however long their names, it is read or
// refused with the reason, and then nothing of it is kept.
void tst_gaugedata::documentLimits()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, refusal);
    // Keeps each row within the size a file may have, so that a refusal is due to the layers or
    // the names.
    QVERIFY(bytes.size() <= gaugeFile::maxFileSize);
    QList<gaugeLayer> layers;
    QString error;
    const bool read = gaugeFile::read(bytes, &layers, &error);
    if (refusal.isEmpty()) {
        QVERIFY2(read, qPrintable(error));
        QVERIFY(!layers.isEmpty());
    } else {
        QVERIFY(!read);
        QCOMPARE(error, refusal);
        // The layers in front of the offending one must not stay in the list, such as the empty
        // first layer in the row with the long second name.
        QVERIFY(layers.isEmpty());
    }
}

// Supplies main() with the application object that Qt's fonts need. The include after it brings in
// the meta-object code, which a Q_OBJECT class declared in a .cpp file needs at this place.
QTEST_MAIN(tst_gaugedata)
#include "tst_gaugedata.moc"
