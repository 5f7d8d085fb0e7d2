/*
 * Turns the values of a scale into positions along a sweep by one of five mappings, supplies its
 * major values and their texts, and carries the scale to and from JSON. Reading checks types and
 * list sizes first, then puts the filled scale before problem(), which holds the rules on its
 * numbers. The drawing side divides and takes logarithms without checks of its own, so it counts
 * on a scale for which problem() is empty. What a mapping needs for every value is worked out
 * once, when a Positions is made, and then used for each value.
 */
#include "valuescale.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QLatin1String>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("valueScale", text);
}

// These names are what files hold, so changing one makes files saved with it unreadable. Both
// directions use this table: a mapping without a row is written with an empty name, which fromJson
// refuses.
const struct {
    valueScale::Mapping mapping;
    const char *name;
} mappingNames[] = {
    {valueScale::Mapping::Linear, "linear"},
    {valueScale::Mapping::Logarithmic, "logarithmic"},
    {valueScale::Mapping::Power, "power"},
    {valueScale::Mapping::Decibel, "decibel"},
    {valueScale::Mapping::Table, "table"},
};

bool strictlyMonotone(const QList<double> &values)
{
    if (values.size() < 2)
        return true;
    // The first pair sets the direction for the whole list.
    const bool rising = values.at(1) > values.at(0);
    for (qsizetype i = 1; i < values.size(); ++i) {
        // The comparisons are negated so that equal neighbours and NaN count as a break: 3, 3
        // gives rising false, and then 3 < 3 fails.
        if (rising ? !(values.at(i) > values.at(i - 1)) : !(values.at(i) < values.at(i - 1)))
            return false;
    }
    return true;
}

// Linear interpolation in a table whose values run strictly one way.
double tablePosition(const QList<QPointF> &points, double value)
{
    // The end points tell the direction because the values run strictly one way. The list must not
    // be empty; problem() asks for at least two points.
    const bool rising = points.last().x() > points.first().x();
    // The first point whose value lies at or beyond value, in the table's direction.
    const auto beyond = std::partition_point(points.cbegin(), points.cend(), [&](const QPointF &p) {
        return rising ? p.x() < value : p.x() > value;
    });
    // Values outside the table stay at its nearer end. This return also keeps std::prev below from
    // stepping before the first point.
    if (beyond == points.cbegin())
        return points.first().y();
    if (beyond == points.cend())
        return points.last().y();
    const QPointF &high = *beyond;
    const QPointF &low = *std::prev(beyond);
    // A value that is a point of the table gets that point's position as entered, without rounding
    // from the interpolation.
    if (value == high.x())
        return high.y();
    // With points (0, 0), (10, 0.2) and (100, 1), the value 55 falls between the last two: 0.2 +
    // 45 / 90 * 0.8 = 0.6. The divisor is never zero because neighbouring values differ.
    return low.y() + (value - low.x()) / (high.x() - low.x()) * (high.y() - low.y());
}

// Keys are matched exactly; a key of the wrong type breaks the scale rather than being
// passed over, so that a scale is never drawn other than its file says.
struct ScaleReader
{
    // Held by reference, so the object must outlive the reader.
    const QJsonObject &object;
    QString problem;

    bool number(const char *key, double *value)
    {
        // A missing key reads as undefined, which is no number either, so the key is required.
        const QJsonValue v = object.value(QLatin1String(key));
        if (!v.isDouble())
            return fail(tr("it needs a number \"%1\"").arg(QLatin1String(key)));
        *value = v.toDouble();
        return true;
    }

    bool text(const char *key, QString *value)
    {
        const QJsonValue v = object.value(QLatin1String(key));
        // Prefix and suffix are optional: a missing or null key leaves *value as it was and counts
        // as success.
        if (v.isUndefined() || v.isNull())
            return true;
        if (!v.isString())
            return fail(tr("its \"%1\" is not a text").arg(QLatin1String(key)));
        *value = v.toString();
        if (value->size() > valueScale::maxLabelLength)
            return fail(tr("its \"%1\" is longer than %2 characters")
                            .arg(QLatin1String(key)).arg(valueScale::maxLabelLength));
        return true;
    }

    bool fail(const QString &why)
    {
        // Keeps the first reason if several reads fail. The false result lets a reader report and
        // return in one statement.
        if (problem.isEmpty())
            problem = why;
        return false;
    }
};

} // namespace

QString valueScale::mappingName(Mapping mapping)
{
    for (const auto &entry : mappingNames) {
        if (entry.mapping == mapping)
            return QLatin1String(entry.name);
    }
    return QString();
}

double valueScale::position(double value) const
{
    // Suits a single value. For many values of one scale, make one Positions and call it
    // repeatedly, which saves the logarithms and powers of the constructor.
    return Positions(*this)(value);
}

// Prepares offset and span so that operator() only has to subtract or divide by them. A change to
// a mapping's formula has to be made in both places.
valueScale::Positions::Positions(const valueScale &scale)
    : scale(scale)
{
    switch (scale.mapping) {
    case Mapping::Linear:
        offset = scale.from;
        span = scale.to - scale.from;
        break;
    case Mapping::Logarithmic:
        offset = scale.from;
        // The span is the logarithm of the ratio: from 1 to 1000 it is ln 1000, so the value 10
        // lands at ln 10 / ln 1000 = 1/3. For a falling scale it is negative, and the quotient
        // still runs from 0 to 1.
        span = std::log(scale.to / scale.from);
        break;
    case Mapping::Power:
        offset = std::pow(scale.from, scale.exponent);
        // From 0 to 10 with exponent 2 the span is 100, so the value 5 lands at 25 / 100 = 0.25.
        span = std::pow(scale.to, scale.exponent) - offset;
        break;
    case Mapping::Decibel:
        // Only the upper end matters here: with to at 0, the value -20 lands at 0.1 whatever from
        // is.
        offset = scale.to;
        break;
    case Mapping::Table:
        break;
    }
}

// Only a table holds its result to its ends. The other mappings carry on past them: on a linear
// scale from 0 to 10, the value 12 gives 1.2.
double valueScale::Positions::operator()(double value) const
{
    switch (scale.mapping) {
    case Mapping::Linear:
        // A falling scale needs no case of its own: from 10 to 0, the value 2.5 gives -7.5 / -10 =
        // 0.75.
        return (value - offset) / span;
    case Mapping::Logarithmic:
        return std::log(value / offset) / span;
    case Mapping::Power:
        return (std::pow(value, scale.exponent) - offset) / span;
    case Mapping::Decibel:
        // The deflection follows the amplitude: the top of the scale at the sweep's end,
        // silence at its start.
        return std::pow(10.0, (value - offset) / 20.0);
    case Mapping::Table:
        return tablePosition(scale.points, value);
    }
    return 0.0;
}

QList<double> valueScale::majorValues(int primaryCount) const
{
    // Majors given by hand win over the count, which then plays no part.
    if (!majors.isEmpty())
        return majors;
    QList<double> values;
    if (primaryCount < 1)
        return values;
    // A count of n intervals has n + 1 ends.
    values.reserve(primaryCount + 1);
    // Decades of a logarithmic scale are whole steps of the exponent, so that 1 to 1000
    // in three intervals gives 10 and 100 exactly.
    const double decades = std::log10(to / from);
    // The two ends are copied rather than computed, so rounding cannot move them off from and to.
    // Between them the steps are even in value, also for power, decibel and table scales: 100 to 0
    // in four intervals gives 75, 50 and 25.
    for (int i = 0; i <= primaryCount; ++i) {
        if (i == 0)
            values.append(from);
        else if (i == primaryCount)
            values.append(to);
        else if (mapping == Mapping::Logarithmic)
            values.append(from * std::pow(10.0, i * decades / primaryCount));
        else
            values.append(from + i * (to - from) / primaryCount);
    }
    return values;
}

QString valueScale::labelText(qsizetype index, double value, int decimalPlaces) const
{
    // A major's own text replaces the whole label, prefix and suffix included. An empty text is
    // still a text and leaves the major blank; only an unset entry, or an index past the list,
    // falls back to the number.
    if (index >= 0 && index < labels.size() && labels.at(index))
        return *labels.at(index);
    // QString::number ignores the locale, so the decimal sign is a point in every language.
    return prefix + QString::number(value, 'f', decimalPlaces) + suffix;
}

// Returns the first broken rule as a translated text, or an empty string when every rule holds.
// The order matters: later checks rely on earlier ones.
QString valueScale::problem() const
{
    auto finite = [](double v) { return std::isfinite(v); };
    if (mapping == Mapping::Table) {
        if (points.size() < 2)
            return tr("a table needs at least two points");
        if (points.size() > maxMajors)
            return tr("a table holds at most %1 points").arg(maxMajors);
        QList<double> values, positions;
        for (const QPointF &p : points) {
            // Must come before the range check, since a NaN is neither below 0 nor above 1 and
            // would pass it.
            if (!finite(p.x()) || !finite(p.y()))
                return tr("its numbers must be finite");
            if (p.y() < 0.0 || p.y() > 1.0)
                return tr("a table's positions must lie within 0 to 1");
            values.append(p.x());
            positions.append(p.y());
        }
        if (!strictlyMonotone(values))
            return tr("a table's values must rise or fall strictly");
        // Positions may fall while values rise; the two lists need not share a direction.
        if (!strictlyMonotone(positions))
            return tr("a table's positions must rise or fall strictly");
        // For a table, from and to repeat its ends, so that the check of majors below and
        // majorValues can use them as for any mapping.
        if (from != points.first().x() || to != points.last().x())
            return tr("a table runs from its first point to its last");
    } else {
        // The difference is tested too, because two finite ends can overflow it: -1e308 to 1e308
        // is infinite.
        if (!finite(from) || !finite(to) || !finite(to - from))
            return tr("its numbers must be finite");
        if (from == to)
            return tr("from and to must differ");
    }
    switch (mapping) {
    case Mapping::Logarithmic:
        if (!(from > 0.0) || !(to > 0.0))
            return tr("a logarithmic scale needs from and to above zero");
        // This is the span Positions divides by. A ratio that overflows, as from 1e-300 to 1e300,
        // makes it infinite, and one that rounds to 1 makes it zero.
        if (!finite(std::log(to / from)) || std::log(to / from) == 0.0)
            return tr("a logarithmic scale's range is too wide or too narrow to draw");
        break;
    case Mapping::Power: {
        if (!finite(exponent) || !(exponent > 0.0))
            return tr("a power scale needs an exponent above zero");
        // A negative number raised to a fractional power is NaN.
        if (from < 0.0 || to < 0.0)
            return tr("a power scale needs from and to of zero or above");
        // Distinct ends can still give no usable span: with exponent 2, 1e200 overflows to
        // infinity, and 0 and 1e-200 both become 0.
        const double span = std::pow(to, exponent) - std::pow(from, exponent);
        if (!finite(span) || span == 0.0)
            return tr("a power scale's range is too wide or too narrow to draw");
        break;
    }
    case Mapping::Decibel:
        // Position 1 belongs to to, so a from above it would land past the sweep's end: 0 with to
        // at -20 gives 10.
        if (!(from < to))
            return tr("a decibel scale's from must lie below its to");
        break;
    case Mapping::Linear:
    case Mapping::Table:
        break;
    }

    if (majors.size() > maxMajors)
        return tr("a scale has at most %1 majors").arg(maxMajors);
    // An empty list is allowed, as majorValues then spaces its own.
    if (majors.size() == 1)
        return tr("a list of majors needs at least two values");
    // From may lie above to, so the bounds are sorted before the majors are compared with them.
    const double low = std::min(from, to);
    const double high = std::max(from, to);
    for (double major : majors) {
        if (!finite(major))
            return tr("its numbers must be finite");
        if (major < low || major > high)
            return tr("its majors must lie within from and to");
    }
    // The majors must also share the scale's direction: from 100 to 0, the list 100, 50, 0 passes
    // and 0, 50, 100 does not.
    if (majors.size() >= 2 && (!strictlyMonotone(majors) || (majors.last() > majors.first()) != (to > from)))
        return tr("its majors must run strictly from from towards to");
    // The number of labels is not held against the number of majors, since labelText copes with a
    // label that is missing.
    if (labels.size() > maxLabels)
        return tr("a scale has at most %1 labels").arg(maxLabels);
    for (const std::optional<QString> &label : labels) {
        if (label && label->size() > maxLabelLength)
            return tr("a label is longer than %1 characters").arg(maxLabelLength);
    }
    if (prefix.size() > maxLabelLength || suffix.size() > maxLabelLength)
        return tr("a prefix or suffix is longer than %1 characters").arg(maxLabelLength);
    return QString();
}

// Writes only what the mapping uses and what is not empty; fromJson takes the missing optional
// keys as their defaults.
QJsonObject valueScale::toJson() const
{
    QJsonObject json{{QLatin1String("mapping"), mappingName(mapping)}};
    if (mapping == Mapping::Table) {
        QJsonArray table;
        for (const QPointF &p : points)
            table.append(QJsonArray{p.x(), p.y()});
        json.insert(QLatin1String("points"), table);
    } else {
        json.insert(QLatin1String("from"), from);
        json.insert(QLatin1String("to"), to);
    }
    if (mapping == Mapping::Power)
        json.insert(QLatin1String("exponent"), exponent);
    if (!majors.isEmpty()) {
        QJsonArray values;
        for (double major : majors)
            values.append(major);
        json.insert(QLatin1String("majors"), values);
    }
    if (!labels.isEmpty()) {
        QJsonArray texts;
        // An unset label is written as null to hold its place; left out, it would shift every
        // later text to the wrong major.
        for (const std::optional<QString> &label : labels)
            texts.append(label ? QJsonValue(*label) : QJsonValue(QJsonValue::Null));
        json.insert(QLatin1String("labels"), texts);
    }
    if (!prefix.isEmpty())
        json.insert(QLatin1String("prefix"), prefix);
    if (!suffix.isEmpty())
        json.insert(QLatin1String("suffix"), suffix);
    return json;
}

// On failure returns none and puts the reason in *problem, which may be null. On success *problem
// is left untouched.
std::optional<valueScale> valueScale::fromJson(const QJsonValue &json, QString *problem)
{
    auto fail = [problem](const QString &why) -> std::optional<valueScale> {
        if (problem)
            *problem = why;
        return std::nullopt;
    };
    if (!json.isObject())
        return fail(tr("it is not an object"));
    const QJsonObject object = json.toObject();
    ScaleReader read{object, QString()};
    valueScale scale;

    const QJsonValue mappingValue = object.value(QLatin1String("mapping"));
    if (!mappingValue.isString())
        return fail(tr("it names no mapping"));
    const auto known = std::find_if(std::begin(mappingNames), std::end(mappingNames),
                                    [&](const auto &entry) {
                                        return mappingValue.toString() == QLatin1String(entry.name);
                                    });
    // The comparison is exact, so "Linear" is unknown. The name is cut to 40 characters to keep
    // the message short.
    if (known == std::end(mappingNames))
        return fail(tr("its mapping \"%1\" is unknown").arg(mappingValue.toString().left(40)));
    scale.mapping = known->mapping;

    if (scale.mapping == Mapping::Table) {
        const QJsonValue pointsValue = object.value(QLatin1String("points"));
        if (!pointsValue.isArray())
            return fail(tr("a table needs its \"points\""));
        const QJsonArray table = pointsValue.toArray();
        // Checked before the copy, so an oversized list is refused without being built; problem()
        // would notice only afterwards.
        if (table.size() > maxMajors)
            return fail(tr("a table holds at most %1 points").arg(maxMajors));
        for (const QJsonValue &entry : table) {
            const QJsonArray pair = entry.toArray();
            // toArray gives an empty array for anything else, and the size is tested before either
            // element is read.
            if (!entry.isArray() || pair.size() != 2 || !pair.at(0).isDouble() || !pair.at(1).isDouble())
                return fail(tr("each point of a table is a value and a position"));
            scale.points.append(QPointF(pair.at(0).toDouble(), pair.at(1).toDouble()));
        }
        // An empty table has no ends to take; it goes on to problem(), which refuses it.
        if (!scale.points.isEmpty()) {
            scale.from = scale.points.first().x();
            scale.to = scale.points.last().x();
        }
    } else if (!read.number("from", &scale.from) || !read.number("to", &scale.to)) {
        return fail(read.problem);
    }
    // For the other mappings an "exponent" in the file is not looked at.
    if (scale.mapping == Mapping::Power && !read.number("exponent", &scale.exponent))
        return fail(read.problem);

    const QJsonValue majorsValue = object.value(QLatin1String("majors"));
    // Null counts as missing, here and for the labels.
    if (!majorsValue.isUndefined() && !majorsValue.isNull()) {
        if (!majorsValue.isArray())
            return fail(tr("its \"majors\" is not a list of numbers"));
        const QJsonArray values = majorsValue.toArray();
        if (values.size() > maxMajors)
            return fail(tr("a scale has at most %1 majors").arg(maxMajors));
        for (const QJsonValue &value : values) {
            if (!value.isDouble())
                return fail(tr("its \"majors\" is not a list of numbers"));
            scale.majors.append(value.toDouble());
        }
    }

    const QJsonValue labelsValue = object.value(QLatin1String("labels"));
    if (!labelsValue.isUndefined() && !labelsValue.isNull()) {
        if (!labelsValue.isArray())
            return fail(tr("its \"labels\" is not a list of texts"));
        const QJsonArray texts = labelsValue.toArray();
        if (texts.size() > maxLabels)
            return fail(tr("a scale has at most %1 labels").arg(maxLabels));
        for (const QJsonValue &text : texts) {
            if (text.isNull())
                scale.labels.append(std::nullopt);
            else if (text.isString())
                scale.labels.append(text.toString());
            else
                return fail(tr("its \"labels\" is not a list of texts"));
        }
    }
    if (!read.text("prefix", &scale.prefix) || !read.text("suffix", &scale.suffix))
        return fail(read.problem);

    // Types are settled by now; the rules on the numbers themselves are left to problem(), so they
    // stand in one place.
    const QString broken = scale.problem();
    if (!broken.isEmpty())
        return fail(broken);
    return scale;
}

// Equal as a gauge file holds them: numbers a mapping does not use do not count, and
// points compare exactly, not as the toolkit's fuzzy point comparison would.
bool valueScale::operator==(const valueScale &o) const
{
    if (mapping != o.mapping || majors != o.majors || labels != o.labels || prefix != o.prefix
        || suffix != o.suffix)
        return false;
    if (mapping == Mapping::Table) {
        // Given both ends of both lists, std::equal also tells lists of different length apart.
        return std::equal(points.cbegin(), points.cend(), o.points.cbegin(), o.points.cend(),
                          [](const QPointF &a, const QPointF &b) {
                              return a.x() == b.x() && a.y() == b.y();
                          });
    }
    // Two linear scales that differ only in exponent are equal.
    return from == o.from && to == o.to && (mapping != Mapping::Power || exponent == o.exponent);
}
