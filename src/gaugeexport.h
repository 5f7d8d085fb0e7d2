#ifndef GAUGEEXPORT_H
#define GAUGEEXPORT_H

#include "gaugedata.h"

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QString>

class QFileDevice;

// The files a gauge leaves the program as, made from its layers alone, and the one
// way they reach the disk: whole, or not at all.
namespace gaugeExport {

// The drawing of all layers in order on a transparent square of size pixels (the
// PNG's square may be filled with a background instead). Empty when it cannot be
// made, with the reason in error.
QByteArray svg(const QList<gaugeData> &layers, int size, QString *error = nullptr);
QByteArray png(const QList<gaugeData> &layers, int size, QString *error = nullptr,
               const QColor &background = Qt::transparent);

// Value and angle of every primary tick, one line per tick under a header, each line
// ended by a carriage return alone.
QByteArray keyframesCsv(const QList<gaugeLayer> &layers);

// Writes bytes beside path and renames them over it only when all are written, so a
// full disk or a vanished folder never leaves a cut file in place of an older one.
bool writeFile(const QString &path, const QByteArray &bytes, QString *error = nullptr);
// Writes all bytes to an open device, such as standard output.
bool writeAll(QFileDevice &device, const QByteArray &bytes, QString *error = nullptr);

} // namespace gaugeExport

#endif // GAUGEEXPORT_H
