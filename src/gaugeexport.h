#ifndef GAUGEEXPORT_H
#define GAUGEEXPORT_H

#include "gaugedata.h"
#include "gaugepainter.h"

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QString>

#include <atomic>
#include <functional>

class QFileDevice;
class QIODevice;

// The files a gauge leaves the program as, made from its layers alone, and the one
// way they reach the disk: whole, or not at all.
namespace gaugeExport {

// Lets the caller of an export on another thread stop it and follow it. Once stop
// turns true the export ends early, empty, with its reason; progress, when set, is
// told the share done so far (0 to 1), from any of the export's threads but never
// from two at once.
struct Control
{
    std::atomic_bool stop{false};
    std::function<void(double)> progress;
};

// The largest export written: anything larger is refused with the reason as soon as
// it is known to be larger, and no part of it is kept.
inline constexpr qint64 maxExportSize = qint64(1) << 30;

// The limits of a face's size on paper and of an image's resolution, shared by the
// window and the command.
constexpr double minimumSideMillimetres = 0.1;
constexpr double maximumSideMillimetres = 1000.0;
constexpr double defaultPdfSideMillimetres = 100.0;
constexpr int minimumDpi = 72;
constexpr int maximumDpi = 2400;
constexpr int maximumPngSize = 16384;  // 690 mm at 600 dpi

// The side in pixels of a square side millimetres wide at dpi dots per inch.
int pixelsAt(double sideMillimetres, int dpi);
// A PNG's resolution in pixels per metre, from dots per inch or from its pixels and
// the side they are to cover.
quint32 pixelsPerMetre(int dpi);
quint32 pixelsPerMetre(int pixels, double sideMillimetres);
// A side as written into files: "80", "80.5", never a group separator.
QString millimetresText(double sideMillimetres);
// Why an image of size pixels square cannot be made, or empty when it can.
QString pngSizeRefusal(int size);

// The drawing of all layers in order on a transparent square of size pixels. Empty
// when it cannot be made, with the reason in error.
QByteArray svg(const QList<gaugeData> &layers, int size, QString *error = nullptr,
               Control *control = nullptr);
// The same drawing, sideMillimetres wide and high on paper when that is above 0, its
// labels as text or outlines.
QByteArray svg(const QList<gaugeData> &layers, int size, double sideMillimetres,
               gaugePainter::Labels labels, QString *error = nullptr, Control *control = nullptr);
// The PNG's square may be filled with a background under the gauge instead. Up to
// maximumPngSize pixels square.
QByteArray png(const QList<gaugeData> &layers, int size, QString *error = nullptr,
               Control *control = nullptr, const QColor &background = Qt::transparent);
// The same image declaring its resolution, when pixelsPerMetre is above 0.
QByteArray png(const QList<gaugeData> &layers, int size, quint32 pixelsPerMetre,
               QString *error = nullptr, Control *control = nullptr,
               const QColor &background = Qt::transparent);
// One page of exactly sideMillimetres square holding the drawing in vector form,
// with the labels' fonts embedded or the labels as outlines.
QByteArray pdf(const QList<gaugeData> &layers, double sideMillimetres,
               gaugePainter::Labels labels, QString *error = nullptr, Control *control = nullptr);

// Value and angle of every primary tick, one line per tick under a header, each line
// ended by a carriage return alone. Empty only when stopped.
QByteArray keyframesCsv(const QList<gaugeLayer> &layers, Control *control = nullptr);

// The reason a stopped export gives.
QString cancelledReason();

// The same files written into a device as they are made, so that memory stays within
// bounds whatever their size. False, with the reason in error, when the file cannot
// be made, would be larger than maxExportSize, is stopped, or the device fails.
bool writeSvg(QIODevice &device, const QList<gaugeData> &layers, int size,
              QString *error = nullptr, Control *control = nullptr, double sideMillimetres = 0.0,
              gaugePainter::Labels labels = gaugePainter::Labels::Text);
// A PNG is drawn in bands side by side on as many threads as cores, or as the machine
// has cores when 0.
bool writePng(QIODevice &device, const QList<gaugeData> &layers, int size,
              QString *error = nullptr, Control *control = nullptr,
              const QColor &background = Qt::transparent, quint32 pixelsPerMetre = 0, int cores = 0);
bool writePdf(QIODevice &device, const QList<gaugeData> &layers, double sideMillimetres,
              gaugePainter::Labels labels, QString *error = nullptr, Control *control = nullptr);
bool writeKeyframesCsv(QIODevice &device, const QList<gaugeLayer> &layers,
                       QString *error = nullptr, Control *control = nullptr);

// Makes a file's contents into the device it is given, such as one of the functions above.
using Producer = std::function<bool(QIODevice &device, QString *error)>;

// Writes bytes to path as its kind of target demands (outputfile.h): a regular file
// whole or not at all, so a full disk or a vanished folder never leaves a cut file in
// place of an older one; a device, a FIFO or an open descriptor in place.
bool writeFile(const QString &path, const QByteArray &bytes, QString *error = nullptr);
// The same for contents that produce makes as it goes.
bool writeFile(const QString &path, const Producer &produce, QString *error = nullptr);
// Writes all bytes to an open device, such as standard output.
bool writeAll(QFileDevice &device, const QByteArray &bytes, QString *error = nullptr);

} // namespace gaugeExport

#endif // GAUGEEXPORT_H
