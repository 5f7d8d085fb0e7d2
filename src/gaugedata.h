#ifndef GAUGEDATA_H
#define GAUGEDATA_H

#include "valuescale.h"

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QString>

#include <optional>

// All settings of one layer of a gauge. Angles are in degrees (0 at 12 o'clock,
// clockwise), radii are fractions of the 250-unit nominal radius, widths are pen
// widths in the 512-unit drawing space (0 is a hairline).
struct gaugeData
{
    double startAngle = 0.0;
    double angleLength = 120.0;
    double bias = 0.5;
    bool midpointBias = false;
    bool roundedTickCaps = false;
    int divisionCount[3] = {4, 1, 1};
    double divisionInnerRadius[3] = {0.8, 0.9, 0.95};
    double divisionOuterRadius[3] = {1.0, 1.0, 1.0};
    double divisionWidth[3] = {0.0, 0.0, 0.0};
    QColor divisionColor[3] = {Qt::white, Qt::white, Qt::white};
    bool roundedArcCaps = false;
    double arcStartAngle[4] = {0.0, 0.0, 0.0, 0.0};
    double arcAngleLength[4] = {120.0, 0.0, 0.0, 0.0};
    double arcRadius[4] = {1.0, 1.0, 1.0, 1.0};
    double arcWidth[4] = {0.0, 0.0, 0.0, 0.0};
    QColor arcColor[4] = {Qt::green, Qt::yellow, Qt::red, Qt::white};
    bool tickEnabled = true;
    double tickStart = 0.0;
    double tickIncrement = 1.0;
    int tickDecimalPlaces = 0;
    double tickRadius = 0.74;
    bool tickRotate = false;
    bool tickSkipFirst = false;
    // Turned labels in the lower half of the dial are turned half a turn further, so
    // that they read upright.
    bool tickReadable = false;
    QFont tickFont = QFont(QStringLiteral("Sans Serif"), 10);
    QColor tickColor = Qt::white;
    // Ticks and labels placed by value; without one, by the counts and the bias.
    std::optional<valueScale> scale;

    // The layer object of a gauge file, without its "name".
    QJsonObject toJson() const;
    void fromJson(const QJsonObject &json);
    // True while the record, as a gauge file would store it, equals the defaults.
    bool isDefault() const;
    // Reads the older comma-separated text form of a layer.
    bool fromQString(QString text);

    bool operator==(const gaugeData &other) const;
    bool operator!=(const gaugeData &other) const { return !(*this == other); }
};

Q_DECLARE_METATYPE(gaugeData)

struct gaugeLayer
{
    QString name;
    gaugeData data;
};

namespace gaugeFile {
QByteArray write(const QList<gaugeLayer> &layers);
bool read(const QByteArray &data, QList<gaugeLayer> *layers, QString *error = nullptr);

// The most layers a gauge may have and the longest name a layer may have. Real gauges
// stay far below both; a file beyond them is refused, since every layer costs the
// window memory and time on every edit, and a name is repeated on every line of the
// keyframes.
inline constexpr int maxLayers = 1000;
inline constexpr int maxNameLength = 1000;

// The largest gauge file read. A layer takes under 3 KB, so this holds well over a
// thousand; anything larger (a picture or a disk image named .gauge, a device) is
// refused before it is read into memory.
inline constexpr qint64 maxFileSize = 4 * 1024 * 1024;

// Why a gauge file on disk gave no layers: it could not be opened, or what it holds
// is no gauge (or more than any gauge). The reason goes to error either way.
enum class ReadStatus { Read, CannotOpen, NotAGauge };
// Which files are read at all. Opening a named pipe waits for a writer, and a device
// may never end, so where a person picks files in a dialog only plain files are read;
// the command line may read from a pipe as it is asked to.
enum class Sources { RegularFilesOnly, AnyFile };
ReadStatus readFile(const QString &path, QList<gaugeLayer> *layers, QString *error = nullptr,
                    Sources sources = Sources::AnyFile);
}

#endif // GAUGEDATA_H
