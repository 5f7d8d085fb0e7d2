#ifndef FUZZEDLAYERS_H
#define FUZZEDLAYERS_H

// Turns arbitrary bytes into layer records for the painter: every field, with the
// values that break arithmetic (NaN, infinities, extreme integers, huge fonts) as
// likely as ordinary ones. A zero byte keeps a field's default, so an empty input
// is the default layer and a short input changes only the first fields.

#include "gaugedata.h"

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QList>
#include <QString>

#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <optional>

namespace fuzzedLayers {

// Reads values off the front of the input; once it is used up, every read is 0.
class FuzzedBytes
{
public:
    explicit FuzzedBytes(const QByteArray &bytes) : bytes(bytes) {}

    std::uint8_t byte()
    {
        return position < bytes.size() ? std::uint8_t(bytes.at(position++)) : 0;
    }

    template<typename T>
    T raw()
    {
        unsigned char buffer[sizeof(T)] = {};
        for (unsigned char &b : buffer)
            b = byte();
        T value;
        std::memcpy(&value, buffer, sizeof(T));
        return value;
    }

    // 0 keeps current; then the special values; 0xff a raw double; the rest two
    // ladders of ordinary values, one for radii and widths, one for angles.
    double number(double current)
    {
        using limits = std::numeric_limits<double>;
        static const double specials[] = {
            0.0, -0.0, 1.0, -1.0, 0.5, 0.25, 0.75, 360.0, -360.0, 720.0, 359.999,
            360.0000001, limits::quiet_NaN(), -limits::quiet_NaN(), limits::infinity(),
            -limits::infinity(), limits::max(), -limits::max(), limits::min(),
            limits::denorm_min(), -limits::denorm_min(), 1e300, -1e300, 1.7e308, 1e-300,
            134217727.0, 134217728.0, -134217728.0, 62500000.0, 62500001.0, 2147483647.0,
            2147483648.0, -2147483649.0, 9007199254740993.0, 1e16, 1e-9, 0.001, 16.0,
            16.000001, 1000.0, 1000.5, 1e6};
        const std::uint8_t selector = byte();
        if (selector == 0)
            return current;
        const int special = selector - 1;
        if (special < int(std::size(specials)))
            return specials[special];
        if (selector == 0xff)
            return raw<double>();
        if (selector < 0xa0)
            return (selector - 0x60) / 16.0;
        return (selector - 0xc0) * 15.0;
    }

    int integer(int current)
    {
        using limits = std::numeric_limits<int>;
        static const int specials[] = {
            0, 1, -1, 2, 3, 6, 7, 30, 31, -5, 100, 101, 9999, 10000, 10001, 999999,
            1000000, 1000001, 2000000000, limits::max(), limits::max() - 1, limits::min(),
            limits::min() + 1};
        const std::uint8_t selector = byte();
        if (selector == 0)
            return current;
        const int special = selector - 1;
        if (special < int(std::size(specials)))
            return specials[special];
        if (selector == 0xff)
            return raw<int>();
        // Ordinary counts stay small, so that most inputs paint in milliseconds and
        // the extremes above are what reaches the drawing bounds.
        return selector % 40 - 8;
    }

    bool flag(bool current)
    {
        const std::uint8_t selector = byte();
        return selector == 0 ? current : (selector & 1) != 0;
    }

    QString text(int maxLength)
    {
        const int length = byte() % (maxLength + 1);
        QByteArray utf8;
        for (int i = 0; i < length; ++i)
            utf8 += char(byte());
        return QString::fromUtf8(utf8);
    }

    // Only colours that reach the painter for real: a gauge file reads its colour texts
    // with QColor::fromString (alpha in 8 bits, or none), the older text form may leave
    // a colour invalid, and the colour dialog gives 8-bit channels. A colour of 16-bit
    // alpha, which neither can give, meets a quirk of the toolkit's raster engine that
    // no gauge can reach.
    QColor color(const QColor &current)
    {
        const auto hex = [this](int digits) {
            const quint64 value = raw<quint64>();
            return QColor::fromString(QLatin1Char('#')
                                      + QString::number(value, 16).rightJustified(16, QLatin1Char('0')).right(digits));
        };
        switch (byte() % 8) {
        case 0:
            return current;
        case 1:
            return QColor();
        case 2:
            return QColor::fromRgba(raw<quint32>());  // the colour dialog, alpha included
        case 3:
            return hex(3);
        case 4:
            return hex(12);  // 16 bits a channel, opaque
        case 5:
            return hex(byte() % 2 ? 8 : 9);
        case 6:
            return QColor::fromString(text(24));
        default:
            return QColor(Qt::transparent);
        }
    }

    // A file can set any property that the toolkit's font description holds, so the
    // properties are set one by one until a zero byte ends the list.
    QFont font(const QFont &current)
    {
        switch (byte() % 4) {
        case 0:
            return current;
        case 1: {
            QFont described = current;
            described.fromString(text(160));
            return described;
        }
        case 2: {
            // One statement each: the order in which a call's arguments are worked out
            // is the compiler's, and the bytes must decode alike under every compiler.
            const QString family = text(40);
            return QFont(family, integer(10));
        }
        default:
            break;
        }
        QFont f = current;
        for (int steps = 0; steps < 16; ++steps) {
            switch (byte() % 16) {
            case 0:
                return f;
            case 1:
                f.setFamily(text(40));
                break;
            case 2:
                f.setPointSizeF(number(10.0));
                break;
            case 3:
                f.setPixelSize(integer(13));
                break;
            case 4:
                f.setWeight(QFont::Weight(integer(QFont::Normal)));
                break;
            case 5:
                f.setStyle(QFont::Style(byte() % 3));
                break;
            case 6:
                f.setStretch(integer(100));
                break;
            case 7: {
                const auto type = byte() & 1 ? QFont::AbsoluteSpacing : QFont::PercentageSpacing;
                f.setLetterSpacing(type, number(0.0));
                break;
            }
            case 8:
                f.setWordSpacing(number(0.0));
                break;
            case 9:
                f.setCapitalization(QFont::Capitalization(byte() % 5));
                break;
            case 10:
                f.setUnderline(flag(false));
                f.setOverline(flag(false));
                f.setStrikeOut(flag(false));
                break;
            case 11:
                f.setKerning(flag(true));
                f.setFixedPitch(flag(false));
                break;
            case 12:
                f.setHintingPreference(QFont::HintingPreference(byte() % 4));
                break;
            case 13:
                f.setStyleStrategy(QFont::StyleStrategy(raw<quint16>()));
                break;
            case 14:
                f.setStyleHint(QFont::StyleHint(byte() % 8));
                break;
            default:
                f.setBold(flag(true));
                break;
            }
        }
        return f;
    }

private:
    QByteArray bytes;
    qsizetype position = 0;
};

// Every field of one record, in the record's declared order.
inline gaugeData decodeLayer(FuzzedBytes &in)
{
    gaugeData d;
    d.startAngle = in.number(d.startAngle);
    d.angleLength = in.number(d.angleLength);
    d.bias = in.number(d.bias);
    d.midpointBias = in.flag(d.midpointBias);
    d.roundedTickCaps = in.flag(d.roundedTickCaps);
    for (int &value : d.divisionCount)
        value = in.integer(value);
    for (double &value : d.divisionInnerRadius)
        value = in.number(value);
    for (double &value : d.divisionOuterRadius)
        value = in.number(value);
    for (double &value : d.divisionWidth)
        value = in.number(value);
    for (QColor &value : d.divisionColor)
        value = in.color(value);
    d.roundedArcCaps = in.flag(d.roundedArcCaps);
    for (double &value : d.arcStartAngle)
        value = in.number(value);
    for (double &value : d.arcAngleLength)
        value = in.number(value);
    for (double &value : d.arcRadius)
        value = in.number(value);
    for (double &value : d.arcWidth)
        value = in.number(value);
    for (QColor &value : d.arcColor)
        value = in.color(value);
    d.tickEnabled = in.flag(d.tickEnabled);
    d.tickStart = in.number(d.tickStart);
    d.tickIncrement = in.number(d.tickIncrement);
    d.tickDecimalPlaces = in.integer(d.tickDecimalPlaces);
    d.tickRadius = in.number(d.tickRadius);
    d.tickRotate = in.flag(d.tickRotate);
    d.tickSkipFirst = in.flag(d.tickSkipFirst);
    d.tickFont = in.font(d.tickFont);
    d.tickColor = in.color(d.tickColor);
    return d;
}

// A value scale, or none for a zero byte. Most scales of arbitrary numbers break a rule
// and must draw nothing; the high bit of the first byte takes a range that keeps the
// rules of most mappings, so that drawing by value is reached as often.
inline std::optional<valueScale> decodeScale(FuzzedBytes &in)
{
    const std::uint8_t selector = in.byte();
    if (selector == 0)
        return std::nullopt;
    valueScale scale;
    scale.mapping = valueScale::Mapping(selector % 5);
    if (selector & 0x80) {
        static const double ranges[][2] = {{1, 1000}, {0, 10}, {-20, 3}, {20, 20000}, {100, 0}};
        const auto &range = ranges[in.byte() % std::size(ranges)];
        scale.from = range[0];
        scale.to = range[1];
    } else {
        scale.from = in.number(scale.from);
        scale.to = in.number(scale.to);
    }
    scale.exponent = in.number(scale.exponent);
    for (int i = in.byte() % 8; i > 0; --i) {
        const double value = in.number(0.0);
        scale.points.append(QPointF(value, in.number(0.0)));
    }
    if (!scale.points.isEmpty()) {
        scale.from = scale.points.first().x();
        scale.to = scale.points.last().x();
    }
    for (int i = in.byte() % 16; i > 0; --i)
        scale.majors.append(in.number(scale.from));
    for (int i = in.byte() % 8; i > 0; --i) {
        switch (in.byte() % 3) {
        case 0:
            scale.labels.append(std::nullopt);
            break;
        case 1:
            scale.labels.append(QString(""));
            break;
        default:
            scale.labels.append(in.text(12));
            break;
        }
    }
    scale.prefix = in.text(8);
    scale.suffix = in.text(8);
    return scale;
}

// One to three layers: the first byte says how many. Their scales follow all layers,
// so that inputs from before scales existed decode to the same layers.
inline QList<gaugeData> decodeLayers(const QByteArray &bytes)
{
    FuzzedBytes in(bytes);
    const int count = 1 + in.byte() % 3;
    QList<gaugeData> layers;
    for (int i = 0; i < count; ++i)
        layers.append(decodeLayer(in));
    for (gaugeData &layer : layers)
        layer.scale = decodeScale(in);
    return layers;
}

} // namespace fuzzedLayers

#endif // FUZZEDLAYERS_H
