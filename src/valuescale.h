#ifndef VALUESCALE_H
#define VALUESCALE_H

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPointF>
#include <QString>

#include <optional>

// A layer's value scale: where a value lies along the sweep (the mapping), which values
// the primary ticks mark (the majors) and what their labels read. Pure functions of the
// record; the painter, the keyframes, the gauge file and the scale dialog share them.
struct valueScale
{
    enum class Mapping { Linear, Logarithmic, Power, Decibel, Table };

    Mapping mapping = Mapping::Linear;
    // The values at the sweep's start and end; a table's first and last point.
    double from = 0.0;
    double to = 100.0;
    double exponent = 2.0;         // power only
    QList<QPointF> points;         // table only: (value, position along the sweep)
    QList<double> majors;          // empty: evenly from the layer's primary count
    // One text per major in order; no text means the number, an empty text no label.
    QList<std::optional<QString>> labels;
    QString prefix;                // around the numbers: units such as " dB" or "°C"
    QString suffix;

    // The most labels and label characters a scale holds, and the longest list of majors
    // (as many ticks as the drawing draws at most).
    static constexpr int maxLabels = 10001;
    static constexpr int maxLabelLength = 1000;
    static constexpr int maxMajors = 10001;

    // Position along the sweep (0 at its start, 1 at its end) of a value of a scale
    // that keeps every rule.
    double position(double value) const;

    // The same positions, with what the mapping needs for every value worked out once:
    // for drawing many ticks. Gives exactly what position() gives.
    class Positions
    {
    public:
        explicit Positions(const valueScale &scale);
        double operator()(double value) const;

    private:
        const valueScale &scale;
        double offset = 0.0;  // ln(from), from^e, to: what every value's term is measured from
        double span = 1.0;    // ln(to / from), to^e - from^e, to - from
    };
    // The values of the primary ticks: the majors, or primaryCount intervals.
    QList<double> majorValues(int primaryCount) const;
    // The label of the major at index, whose value is value; empty for no label.
    QString labelText(qsizetype index, double value, int decimalPlaces) const;

    // Empty while the scale keeps every rule; else the rule it breaks, as a phrase.
    QString problem() const;

    // The "scale" object of a layer in a gauge file, with only the keys its mapping uses.
    QJsonObject toJson() const;
    // A scale from that object; nothing, with the broken rule in problem, when the
    // object is no scale that can be drawn.
    static std::optional<valueScale> fromJson(const QJsonValue &json, QString *problem = nullptr);

    static QString mappingName(Mapping mapping);

    bool operator==(const valueScale &other) const;
    bool operator!=(const valueScale &other) const { return !(*this == other); }
};

#endif // VALUESCALE_H
