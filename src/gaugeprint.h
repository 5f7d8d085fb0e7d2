#ifndef GAUGEPRINT_H
#define GAUGEPRINT_H

#include "gaugedata.h"
#include "gaugepainter.h"

#include <QLineF>
#include <QList>
#include <QRectF>
#include <QString>

class QPageLayout;
class QPainter;
class QPrinter;

// A gauge's face printed at its size: the square sideMillimetres wide, centred in the
// printable area, with thin marks beyond its corners to cut along. A face larger than
// the printable area is refused, never scaled to fit.
namespace gaugePrint {

constexpr double markGapMillimetres = 1.0;     // between a corner and its marks
constexpr double markLengthMillimetres = 4.0;
constexpr double markWidthMillimetres = 0.1;

// Where the face and its marks lie, in millimetres from the paper's top left corner.
struct Sheet
{
    QRectF face;
    QList<QLineF> marks;  // two per corner, continuing its edges outwards
};

// printable is the printable area in millimetres from the paper's top left corner.
Sheet layout(const QRectF &printable, double sideMillimetres);

// The area a printer prints on, in millimetres from the paper's top left corner.
QRectF printableArea(const QPageLayout &page);

// Why the face cannot be printed in printable, or empty when it fits.
QString refusal(const QRectF &printable, double sideMillimetres);

// Draws the sheet on a painter whose device unit is 1 / dotsPerMillimetre millimetres
// and whose origin is the paper's top left corner.
void paintSheet(QPainter &painter, double dotsPerMillimetre, const Sheet &sheet,
                const QList<gaugeData> &layers, gaugePainter::Labels labels);

// Prints one page on printer, whose page layout is as chosen; false with the reason
// in error when the face does not fit or the printer cannot start.
bool print(QPrinter &printer, const QList<gaugeData> &layers, double sideMillimetres,
           gaugePainter::Labels labels, QString *error = nullptr);

} // namespace gaugePrint

#endif // GAUGEPRINT_H
