/*
 * Checks how a gauge layer's value scale turns values into positions along the sweep, picks and
 * labels its major ticks, and passes through a gauge file. The tests of the arithmetic build
 * scales in code, through scaleOf and tableOf, and ask the scale or gaugePainter directly. The
 * tests of the file format wrap JSON text with gaugeWithScale and go through gaugeFile, so that
 * parsing, refusal and writing are covered together. A function with a _data partner runs once for
 * every row that partner adds, and the rows share no state.
 */
#include "gaugedata.h"
#include "gaugepainter.h"
#include "valuescale.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include <cmath>
#include <limits>

// Test columns keep their values in QVariants, so the type must be known to Qt's meta-type system.
// The macro has to stand outside any namespace and ahead of the first addColumn<valueScale>.
Q_DECLARE_METATYPE(valueScale)

namespace {

using Mapping = valueScale::Mapping;

// Fields not set here keep the defaults of valueScale. The first power row below relies on this:
// it expects an exponent of 2 without setting one.
valueScale scaleOf(Mapping mapping, double from, double to)
{
    valueScale scale;
    scale.mapping = mapping;
    scale.from = from;
    scale.to = to;
    return scale;
}

// Each point is a value in x and a position in y. The ends come from the first and last point, so
// the list must not be empty; a falling table such as 100, 50, 0 gets from = 100 and to = 0.
valueScale tableOf(const QList<QPointF> &points)
{
    valueScale scale;
    scale.mapping = Mapping::Table;
    scale.points = points;
    scale.from = points.first().x();
    scale.to = points.last().x();
    return scale;
}

valueScale fuelTable()
{
    return tableOf({{0, 0}, {0.25, 0.18}, {0.5, 0.45}, {0.75, 0.74}, {1, 1}});
}

// The scale text goes in as it is, unquoted and unchecked, so a row can pass an array or a wrong
// type. It sits in the second layer to let the tests see that the first stays without a scale and
// that an error names the right layer.
QByteArray gaugeWithScale(const QByteArray &scale)
{
    return "{\"layers\": [{\"name\": \"Dial\"}, {\"name\": \"Needle scale\", \"scale\": " + scale + "}]}";
}

} // namespace

class TestValueScale : public QObject
{
    Q_OBJECT

private slots:
    void positions_data();
    void positions();
    void majorValues_data();
    void majorValues();
    void labelTexts();
    void keyframesFollowTheScale_data();
    void keyframesFollowTheScale();
    void fileRoundTrip_data();
    void fileRoundTrip();
    void layerWithoutScaleIsWrittenAsBefore();
    void refusals_data();
    void refusals();
    void keysAMappingDoesNotUseAreIgnored();
};

void TestValueScale::positions_data()
{
    QTest::addColumn<valueScale>("scale");
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("position");

    // A decibel position is 10^((value - to) / 20), an amplitude ratio to the top. For 0 that is
    // 10^(-3/20) = 0.708, and for -20 it is 10^(-23/20) = 0.071: the start of the scale does not
    // lie at the start of the sweep.
    const valueScale vu = scaleOf(Mapping::Decibel, -20, 3);
    QTest::newRow("decibel: 0 VU") << vu << 0.0 << 0.7079457843841379;
    QTest::newRow("decibel: -3") << vu << -3.0 << 0.5011872336272722;
    QTest::newRow("decibel: -20, the scale's start") << vu << -20.0 << 0.0707945784384138;
    QTest::newRow("decibel: the top at the end") << vu << 3.0 << 1.0;
    // The position is the share of the logarithm covered: log(10/1) / log(1000/1) = 1/3. Reversed,
    // log(10/1000) / log(1/1000) = 2/3, so the same formula serves both directions.
    const valueScale decades = scaleOf(Mapping::Logarithmic, 1, 1000);
    QTest::newRow("logarithmic: 10 at a third") << decades << 10.0 << 1.0 / 3.0;
    QTest::newRow("logarithmic: 100 at two thirds") << decades << 100.0 << 2.0 / 3.0;
    QTest::newRow("logarithmic, reversed") << scaleOf(Mapping::Logarithmic, 1000, 1) << 10.0 << 2.0 / 3.0;
    valueScale square = scaleOf(Mapping::Power, 0, 10);
    QTest::newRow("power 2: 5 at a quarter") << square << 5.0 << 0.25;
    // With from at 0 the position is (value / to) to the power of the exponent: (5/10)^2 = 0.25
    // above, and the square root of 2.5/10 = 0.5 here.
    square.exponent = 0.5;
    QTest::newRow("power 0.5: 2.5 at a half") << square << 2.5 << 0.5;
    QTest::newRow("linear") << scaleOf(Mapping::Linear, -50, 150) << 0.0 << 0.25;
    QTest::newRow("linear, reversed") << scaleOf(Mapping::Linear, 100, 0) << 25.0 << 0.75;
    QTest::newRow("table: on a point") << fuelTable() << 0.5 << 0.45;
    // 0.375 lies halfway between the points at 0.25 and 0.5, so its position is halfway between
    // 0.18 and 0.45.
    QTest::newRow("table: between points") << fuelTable() << 0.375 << 0.315;
    QTest::newRow("table: the last point") << fuelTable() << 1.0 << 1.0;
    QTest::newRow("table, falling values")
        << tableOf({{100, 0}, {50, 0.7}, {0, 1}}) << 75.0 << 0.35;
}

void TestValueScale::positions()
{
    QFETCH(valueScale, scale);
    QFETCH(double, value);
    QFETCH(double, position);

    // Checked first, so that a row with an unusable scale fails with the rule it broke and not
    // with a puzzling number.
    QVERIFY2(scale.problem().isEmpty(), qPrintable(scale.problem()));
    // Logarithms and powers round in the last digits, hence the tolerance. A failure prints 17
    // digits, enough to tell any two doubles apart.
    QVERIFY2(std::abs(scale.position(value) - position) < 1e-12,
             qPrintable(QString::number(scale.position(value), 'g', 17)));
}

void TestValueScale::majorValues_data()
{
    QTest::addColumn<valueScale>("scale");
    QTest::addColumn<int>("primaryCount");
    QTest::addColumn<QList<double>>("majors");

    // The count is of intervals, so 3 gives 4 majors with both ends included. On a logarithmic
    // scale they are spaced by equal ratios, here 10.
    QTest::newRow("decades, exactly") << scaleOf(Mapping::Logarithmic, 1, 1000) << 3
                                      << QList<double>{1, 10, 100, 1000};
    QTest::newRow("audio decades") << scaleOf(Mapping::Logarithmic, 20, 20000) << 3
                                   << QList<double>{20, 200, 2000, 20000};
    // Other mappings space the majors evenly in value, 2.5 apart here. With the exponent of 2 they
    // are then uneven on the dial: 5 stands at a quarter of the sweep.
    QTest::newRow("even in value") << scaleOf(Mapping::Power, 0, 10) << 4
                                   << QList<double>{0, 2.5, 5, 7.5, 10};
    QTest::newRow("reversed") << scaleOf(Mapping::Linear, 10, 0) << 2 << QList<double>{10, 5, 0};
    QTest::newRow("no primary intervals") << scaleOf(Mapping::Linear, 0, 10) << 0 << QList<double>{};
    valueScale listed = scaleOf(Mapping::Decibel, -20, 3);
    listed.majors = {-20, -10, -7, -5, -3, -2, -1, 0, 1, 2, 3};
    // A count of 4 would give 5 values; the 11 listed ones must come back untouched.
    QTest::newRow("a list wins over the count") << listed << 4 << listed.majors;
    QTest::newRow("a table spreads its values") << fuelTable() << 4
                                                << QList<double>{0, 0.25, 0.5, 0.75, 1};
}

void TestValueScale::majorValues()
{
    QFETCH(valueScale, scale);
    QFETCH(int, primaryCount);
    QFETCH(QList<double>, majors);

    // Compared without a tolerance, unlike the positions: a decade that came out as
    // 999.9999999999999 would fail.
    QCOMPARE(scale.majorValues(primaryCount), majors);
}

void TestValueScale::labelTexts()
{
    valueScale scale = scaleOf(Mapping::Logarithmic, 1, 1000);
    // An entry without a value leaves the label to the number, an empty text blanks it, and any
    // other text replaces it. Neither of the last two takes the suffix, as the checks at index 2
    // and 3 show.
    scale.labels = {std::nullopt, std::nullopt, QString(""), QStringLiteral("1k")};
    scale.suffix = QStringLiteral(" Hz");
    QCOMPARE(scale.labelText(0, 1, 0), QStringLiteral("1 Hz"));
    // The last argument is the number of decimals, so 10 with one decimal reads 10.0.
    QCOMPARE(scale.labelText(1, 10, 1), QStringLiteral("10.0 Hz"));
    QCOMPARE(scale.labelText(2, 100, 0), QString(""));
    QCOMPARE(scale.labelText(3, 1000, 0), QStringLiteral("1k"));
    QCOMPARE(scale.labelText(4, 2000, 0), QStringLiteral("2000 Hz"));  // beyond the list
    scale.prefix = QStringLiteral("+");
    QCOMPARE(scale.labelText(0, 1.25, 2), QStringLiteral("+1.25 Hz"));
}

void TestValueScale::keyframesFollowTheScale_data()
{
    QTest::addColumn<gaugeData>("layer");
    QTest::addColumn<QList<QPointF>>("keyframes");

    // A keyframe pairs a major value with its angle, startAngle + position * angleLength. For 0
    // that is -45 + 0.708 * 90, about 18.7 degrees.
    gaugeData vu;
    vu.startAngle = -45;
    vu.angleLength = 90;
    vu.bias = 0.1;  // the bias does not apply to a value scale
    vu.scale = scaleOf(Mapping::Decibel, -20, 3);
    vu.scale->majors = {-20, -3, 0, 3};
    QTest::newRow("decibel") << vu
                             << QList<QPointF>{{-20, -45 + 0.0707945784384138 * 90},
                                               {-3, -45 + 0.5011872336272722 * 90},
                                               {0, -45 + 0.7079457843841379 * 90},
                                               {3, 45}};
    gaugeData compass;
    compass.angleLength = 360;
    compass.divisionCount[0] = 4;
    // Four divisions give five majors, 0 to 360, but on a full circle 360 lands on the same angle
    // as 0. The last is dropped so that the two do not overlap.
    compass.scale = scaleOf(Mapping::Linear, 0, 360);
    QTest::newRow("full circle leaves out the end")
        << compass << QList<QPointF>{{0, 0}, {90, 90}, {180, 180}, {270, 270}};
    gaugeData broken = vu;
    // With from at 5 and to at 3 a decibel scale has a problem, and the painter must answer with
    // an empty list even though majors are listed.
    broken.scale->from = 5;  // above its to
    QTest::newRow("a broken scale has no ticks") << broken << QList<QPointF>{};
}

void TestValueScale::keyframesFollowTheScale()
{
    QFETCH(gaugeData, layer);
    QFETCH(QList<QPointF>, keyframes);

    const QList<QPointF> actual = gaugePainter::layerKeyframes(layer);
    // The sizes must agree before the loop, which indexes both lists by the same i.
    QCOMPARE(actual.size(), keyframes.size());
    for (qsizetype i = 0; i < actual.size(); ++i) {
        QCOMPARE(actual.at(i).x(), keyframes.at(i).x());
        QVERIFY2(std::abs(actual.at(i).y() - keyframes.at(i).y()) < 1e-9,
                 qPrintable(QString::number(actual.at(i).y(), 'g', 17)));
    }
}

void TestValueScale::fileRoundTrip_data()
{
    // Each row must hold exactly the keys that toJson gives back, because the two are compared as
    // whole objects. The table row therefore names no from or to: its points supply them.
    QTest::addColumn<QByteArray>("scale");

    // The null entries and the empty text mean different things to labelText, so the file has to
    // keep them apart.
    QTest::newRow("logarithmic with labels")
        << QByteArray(R"({"mapping": "logarithmic", "from": 1, "to": 1000, "majors": [1, 10, 100, 1000], "labels": [null, null, "", "1k"], "suffix": " Hz"})");
    QTest::newRow("table") << QByteArray(
        R"({"mapping": "table", "points": [[0, 0], [0.25, 0.18], [0.5, 0.45], [0.75, 0.74], [1, 1]], "labels": ["E", "¼", "½", "¾", "F"]})");
    QTest::newRow("power") << QByteArray(R"({"mapping": "power", "exponent": 0.5, "from": 0, "to": 10, "prefix": "~"})");
    QTest::newRow("decibel") << QByteArray(R"({"mapping": "decibel", "from": -20, "to": 3})");
}

void TestValueScale::fileRoundTrip()
{
    QFETCH(QByteArray, scale);

    QList<gaugeLayer> layers;
    QString error;
    QVERIFY2(gaugeFile::read(gaugeWithScale(scale), &layers, &error), qPrintable(error));
    QCOMPARE(layers.size(), 2);
    QVERIFY(!layers.at(0).data.scale);
    QVERIFY(layers.at(1).data.scale);
    // Comparing parsed objects leaves key order and spacing out of it.
    QCOMPARE(layers.at(1).data.toJson().value("scale").toObject(),
             QJsonDocument::fromJson(scale).object());

    // A second trip must change nothing more, neither in the data nor in the bytes written.
    QList<gaugeLayer> again;
    QVERIFY(gaugeFile::read(gaugeFile::write(layers), &again));
    QCOMPARE(again.at(1).data, layers.at(1).data);
    QCOMPARE(gaugeFile::write(again), gaugeFile::write(layers));
}

void TestValueScale::layerWithoutScaleIsWrittenAsBefore()
{
    gaugeData layer;
    QVERIFY(!layer.toJson().contains("scale"));
    QVERIFY(layer.isDefault());
    // isDefault and the comparison must both take the scale into account; otherwise a layer whose
    // one change is its scale would pass for an untouched one.
    layer.scale = scaleOf(Mapping::Linear, 0, 10);
    QVERIFY(!layer.isDefault());
    QVERIFY(layer != gaugeData());
}

void TestValueScale::refusals_data()
{
    QTest::addColumn<QByteArray>("scale");
    // The rule is the exact wording that ends up in the error message, so rewording a refusal
    // means changing its row here.
    QTest::addColumn<QString>("rule");

    QTest::newRow("unknown mapping") << QByteArray(R"({"mapping": "cubic", "from": 0, "to": 1})")
                                     << "its mapping \"cubic\" is unknown";
    QTest::newRow("no mapping") << QByteArray(R"({"from": 0, "to": 1})") << "it names no mapping";
    QTest::newRow("not an object") << QByteArray("[1, 2]") << "it is not an object";
    QTest::newRow("from = to") << QByteArray(R"({"mapping": "linear", "from": 5, "to": 5})")
                               << "from and to must differ";
    QTest::newRow("missing to") << QByteArray(R"({"mapping": "linear", "from": 5})")
                                << "it needs a number \"to\"";
    QTest::newRow("decibel from above to") << QByteArray(R"({"mapping": "decibel", "from": 3, "to": -20})")
                                           << "a decibel scale's from must lie below its to";
    QTest::newRow("logarithm through zero")
        << QByteArray(R"({"mapping": "logarithmic", "from": -1, "to": 1000})")
        << "a logarithmic scale needs from and to above zero";
    QTest::newRow("logarithm from zero") << QByteArray(R"({"mapping": "logarithmic", "from": 0, "to": 10})")
                                         << "a logarithmic scale needs from and to above zero";
    // Both numbers are finite, but their distance, 2e308, exceeds the largest double (about
    // 1.8e308) and becomes infinite.
    QTest::newRow("non-finite") << QByteArray(R"({"mapping": "linear", "from": -1e308, "to": 1e308})")
                                << "its numbers must be finite";
    // Squared, -1 and 1 are both 1, so the two ends would coincide.
    QTest::newRow("power of a negative") << QByteArray(R"({"mapping": "power", "exponent": 2, "from": -1, "to": 1})")
                                         << "a power scale needs from and to of zero or above";
    QTest::newRow("exponent zero") << QByteArray(R"({"mapping": "power", "exponent": 0, "from": 0, "to": 1})")
                                   << "a power scale needs an exponent above zero";
    QTest::newRow("table of one point") << QByteArray(R"({"mapping": "table", "points": [[0, 0]]})")
                                        << "a table needs at least two points";
    QTest::newRow("table out of order") << QByteArray(R"({"mapping": "table", "points": [[0, 0], [2, 0.5], [1, 1]]})")
                                        << "a table's values must rise or fall strictly";
    QTest::newRow("table position beyond the sweep")
        << QByteArray(R"({"mapping": "table", "points": [[0, 0], [1, 1.2]]})")
        << "a table's positions must lie within 0 to 1";
    // The values rise properly, but the positions go 0, 0.6, 0.5: the pointer would turn back and
    // pass some positions twice.
    QTest::newRow("table positions turning back")
        << QByteArray(R"({"mapping": "table", "points": [[0, 0], [1, 0.6], [2, 0.5]]})")
        << "a table's positions must rise or fall strictly";
    QTest::newRow("majors out of range")
        << QByteArray(R"({"mapping": "linear", "from": 0, "to": 10, "majors": [0, 5, 11]})")
        << "its majors must lie within from and to";
    QTest::newRow("majors out of order")
        << QByteArray(R"({"mapping": "linear", "from": 0, "to": 10, "majors": [0, 7, 5, 10]})")
        << "its majors must run strictly from from towards to";
    // This list would suit a scale from 10 to 0. The order required follows the direction of the
    // scale, not the size of the numbers.
    QTest::newRow("majors against the scale")
        << QByteArray(R"({"mapping": "linear", "from": 0, "to": 10, "majors": [10, 5, 0]})")
        << "its majors must run strictly from from towards to";
    QTest::newRow("a label that is no text")
        << QByteArray(R"({"mapping": "linear", "from": 0, "to": 10, "labels": ["a", 5]})")
        << "its \"labels\" is not a list of texts";
    // Adds 1 to 10001 after the leading 0, which makes 10002 majors, one too many. They rise
    // strictly and stay below 20000, so no other rule can refuse them first.
    QByteArray many = R"({"mapping": "linear", "from": 0, "to": 20000, "majors": [0)";
    for (int i = 1; i <= 10001; ++i)
        many += ", " + QByteArray::number(i);
    many += "]}";
    QTest::newRow("more majors than the drawing allows") << many << "a scale has at most 10001 majors";
}

void TestValueScale::refusals()
{
    QFETCH(QByteArray, scale);
    QFETCH(QString, rule);

    QList<gaugeLayer> layers;
    QString error;
    QVERIFY(!gaugeFile::read(gaugeWithScale(scale), &layers, &error));
    // One bad scale refuses the whole file: the sound first layer is not handed out either.
    QVERIFY(layers.isEmpty());
    // Layers are counted from 1 in the message, so the second layer of the test gauge is Layer 2.
    QCOMPARE(error, QStringLiteral("Layer 2 (\"Needle scale\") has a value scale that cannot be drawn: %1.")
                        .arg(rule));
}

void TestValueScale::keysAMappingDoesNotUseAreIgnored()
{
    QList<gaugeLayer> layers;
    QString error;
    // Both extra keys have the wrong type for their purpose. A linear scale must not even look at
    // them, and must not write them back.
    QVERIFY2(gaugeFile::read(gaugeWithScale(R"({"mapping": "linear", "from": 0, "to": 10, "exponent": "x", "points": 7})"),
                             &layers, &error),
             qPrintable(error));
    const QJsonObject written = layers.at(1).data.toJson().value("scale").toObject();
    // QJsonObject returns its keys sorted, so the expected list is alphabetical.
    QCOMPARE(written.keys(), (QStringList{"from", "mapping", "to"}));
    QVERIFY(!layers.at(0).data.toJson().contains("scale"));
}

QTEST_MAIN(TestValueScale)
#include "tst_valuescale.moc"
