#ifndef GAUGEEXPORT_H
#define GAUGEEXPORT_H

#include "gaugedata.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

class QFileDevice;
class QIODevice;

// The files a gauge leaves the program as, made from its layers alone, and the one
// way they reach the disk: whole, or not at all.
namespace gaugeExport {

// The largest export written: anything larger is refused with the reason as soon as
// it is known to be larger, and no part of it is kept.
inline constexpr qint64 maxExportSize = qint64(1) << 30;

// The drawing of all layers in order on a transparent square of size pixels. Empty
// when it cannot be made, with the reason in error.
QByteArray svg(const QList<gaugeData> &layers, int size, QString *error = nullptr);
QByteArray png(const QList<gaugeData> &layers, int size, QString *error = nullptr);

// Value and angle of every primary tick, one line per tick under a header, each line
// ended by a carriage return alone.
QByteArray keyframesCsv(const QList<gaugeLayer> &layers);

// The same files written into a device as they are made, so that memory stays within
// bounds whatever their size. False, with the reason in error, when the file cannot
// be made, would be larger than maxExportSize, or the device fails.
bool writeSvg(QIODevice &device, const QList<gaugeData> &layers, int size,
              QString *error = nullptr);
bool writePng(QIODevice &device, const QList<gaugeData> &layers, int size,
              QString *error = nullptr);
bool writeKeyframesCsv(QIODevice &device, const QList<gaugeLayer> &layers,
                       QString *error = nullptr);

// Makes a file's contents into the device it is given, such as one of the functions above.
using Producer = std::function<bool(QIODevice &device, QString *error)>;

// Writes bytes beside path and renames them over it only when all are written, so a
// full disk or a vanished folder never leaves a cut file in place of an older one.
bool writeFile(const QString &path, const QByteArray &bytes, QString *error = nullptr);
// The same for contents that produce makes as it goes.
bool writeFile(const QString &path, const Producer &produce, QString *error = nullptr);
// Writes all bytes to an open device, such as standard output.
bool writeAll(QFileDevice &device, const QByteArray &bytes, QString *error = nullptr);

} // namespace gaugeExport

#endif // GAUGEEXPORT_H
