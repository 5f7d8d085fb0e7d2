/*
 * Prints a gauge's face at a true size in millimetres. print() sets up the printer, takes the
 * printable area from its page layout and has refusal() check the fit before a painter is begun.
 * layout() then places the face and its cutting marks, and paintSheet() draws both. Geometry stays
 * in millimetres from the paper's corner until paintSheet() scales the painter to device units.
 */
#include "gaugeprint.h"
#include "gaugeexport.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPen>
#include <QPrinter>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("gaugePrint", text);
}

// The unit the labels' point sizes are worked out in on every export, so that they
// keep their size against the face; the printer still prints in vector form.
constexpr int printResolution = 96;

} // namespace

QRectF gaugePrint::printableArea(const QPageLayout &page)
{
    // The margins, not the paint rectangle: drawing from the paper's corner makes
    // that rectangle the whole sheet.
    return page.fullRect(QPageLayout::Millimeter).marginsRemoved(page.margins(QPageLayout::Millimeter));
}

gaugePrint::Sheet gaugePrint::layout(const QRectF &printable, double sideMillimetres)
{
    Sheet sheet;
    sheet.face = QRectF(0.0, 0.0, sideMillimetres, sideMillimetres);
    sheet.face.moveCenter(printable.center());
    // Each mark runs from 1 to 5 mm outside its corner. A 100 mm face centred on (105, 148.5) has
    // its top left corner at (55, 98.5), so that corner's horizontal mark goes from x = 54 to x =
    // 50.
    const double near = markGapMillimetres;
    const double far = markGapMillimetres + markLengthMillimetres;
    const QRectF &f = sheet.face;
    const QPointF corners[] = {f.topLeft(), f.topRight(), f.bottomRight(), f.bottomLeft()};
    for (const QPointF &corner : corners) {
        const double x = corner.x() < f.center().x() ? -1.0 : 1.0;  // outwards
        const double y = corner.y() < f.center().y() ? -1.0 : 1.0;
        sheet.marks.append(QLineF(corner + QPointF(x * near, 0.0), corner + QPointF(x * far, 0.0)));
        sheet.marks.append(QLineF(corner + QPointF(0.0, y * near), corner + QPointF(0.0, y * far)));
    }
    return sheet;
}

QString gaugePrint::refusal(const QRectF &printable, double sideMillimetres)
{
    // A hundredth of a millimetre of rounding in a page's margins refuses nothing.
    constexpr double slack = 0.01;
    // Measures the face alone; the marks beyond its corners do not count towards the fit.
    if (sideMillimetres <= printable.width() + slack && sideMillimetres <= printable.height() + slack)
        return QString();
    return tr("A face of %1 × %1 mm does not fit the printable area of %2 × %3 mm. Choose a "
              "smaller side or larger paper; the face is never scaled to fit.")
        .arg(gaugeExport::millimetresText(sideMillimetres),
             gaugeExport::millimetresText(printable.width()),
             gaugeExport::millimetresText(printable.height()));
}

void gaugePrint::paintSheet(QPainter &painter, double dotsPerMillimetre, const Sheet &sheet,
                            const QList<gaugeData> &layers, gaugePainter::Labels labels)
{
    painter.save();
    painter.scale(dotsPerMillimetre, dotsPerMillimetre);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // The painter is already scaled, so the pen's width is in millimetres. Flat caps end each mark
    // exactly at its gap.
    painter.setPen(QPen(Qt::black, markWidthMillimetres, Qt::SolidLine, Qt::FlatCap));
    painter.drawLines(sheet.marks);
    painter.translate(sheet.face.topLeft());
    const double side = sheet.face.width();
    // One drawing unit becomes side / 512 mm, about 0.195 mm for a 100 mm face. Passing 512 to
    // paint() below then leaves the size to this transform.
    painter.scale(side / 512.0, side / 512.0);
    gaugePainter::paint(painter, layers, 512, nullptr, labels);
    painter.restore();
}

bool gaugePrint::print(QPrinter &printer, const QList<gaugeData> &layers, double sideMillimetres,
                       gaugePainter::Labels labels, QString *error)
{
    // Full page puts the painter's origin at the paper's corner, which the sheet's coordinates
    // count from. Both settings must precede begin().
    printer.setFullPage(true);
    printer.setResolution(printResolution);
    const QRectF printable = printableArea(printer.pageLayout());
    const QString reason = refusal(printable, sideMillimetres);
    if (!reason.isEmpty()) {
        if (error)
            *error = reason;
        return false;
    }
    QPainter painter;
    if (!painter.begin(&printer)) {
        if (error)
            *error = tr("The printer could not be started.");
        return false;
    }
    // Read back because a printer may settle on another resolution than the one asked for; 96 dpi
    // gives about 3.78 dots per millimetre.
    const double dotsPerMillimetre = printer.resolution() / 25.4;
    paintSheet(painter, dotsPerMillimetre, layout(printable, sideMillimetres), layers, labels);
    painter.end();
    return true;
}
