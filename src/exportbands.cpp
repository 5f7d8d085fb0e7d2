#include "exportbands.h"
#include "gaugepainter.h"

#include <QPointF>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Images larger than the window's largest go out in bands of this many rows, a new
// one as soon as one is done, so that memory stays a small part of the whole image's.
// A margin as wide as the smaller images take would cost more than the bands save; a
// shorter one leaves at most a shade of difference where a mark crosses from one band
// into the next.
constexpr int largeImage = 4096;
constexpr int largeBandRows = 256;
constexpr int largeBandMargin = 128;
// Fewer rows than this do not pay for drawing the whole gauge once more.
constexpr int minimumRows = 64;
// How far, in drawing units, a label's box reaches from its centre.
constexpr double labelBoxReach = 50.0;

// Where the drawing's work lies, row by row: what each layer's ticks, labels and arcs
// are estimated to cost, spread over the rows where they are drawn. Bands cut by it
// take about as long each, however a gauge's marks gather (a dial that opens at the
// bottom has most of them in its upper half).
class RowCosts
{
public:
    RowCosts(const QList<gaugeData> &layers, int size)
        : size(size), sums(size_t(size) + 1, 0.0)
    {
        // What each row costs, kept as the changes from one row to the next, so that a
        // cost spread over many rows is added at once.
        std::vector<double> changes(size_t(size) + 1, 0.0);
        const double unitsToRows = size / 512.0;
        // cost over the rows within reach (drawing units) of the point at gaugeAngle
        // (degrees) and radius.
        auto add = [&](double gaugeAngle, double radius, double cost, double reach) {
            const double a = (90.0 - gaugeAngle) * M_PI / 180.0;
            const double y = 256.0 - std::sin(a) * 250.0 * radius;
            if (!std::isfinite(y) || !std::isfinite(cost) || !(cost > 0.0))
                return;
            const int top = std::clamp(int((y - reach) * unitsToRows), 0, size - 1);
            const int bottom = std::clamp(int((y + reach) * unitsToRows) + 1, top + 1, size);
            changes[size_t(top)] += cost / (bottom - top);
            changes[size_t(bottom)] -= cost / (bottom - top);
        };
        double spread = 0.0;  // what has no place of its own is spread over every row
        for (const gaugeData &d : layers) {
            const gaugePainter::LayerCost cost = gaugePainter::layerCost(d);
            // An arc is drawn by every band it reaches, alike along its length.
            constexpr int samples = 16;
            for (int i = 0; i < 4; ++i) {
                if (d.arcAngleLength[i] == 0.0 || cost.arcs < 1)
                    continue;
                for (int s = 0; s < samples; ++s)
                    add(d.arcStartAngle[i] + (s + 0.5) / samples * d.arcAngleLength[i], d.arcRadius[i],
                        cost.arcMicroseconds / (cost.arcs * samples), 0.0);
            }
            const QList<QPointF> primaries = gaugePainter::layerKeyframes(d);
            const double ring = (d.divisionInnerRadius[0] + d.divisionOuterRadius[0]) / 2.0;
            if (primaries.size() < 2) {
                spread += cost.tickMicroseconds;
            } else {
                // The ticks of an interval lie evenly between its primaries.
                const double each = cost.tickMicroseconds / (double(primaries.size() - 1) * samples);
                for (qsizetype p = 1; p < primaries.size(); ++p)
                    for (int s = 0; s < samples; ++s) {
                        const double t = (s + 0.5) / samples;
                        add(primaries[p - 1].y() + t * (primaries[p].y() - primaries[p - 1].y()), ring, each, 0.0);
                    }
            }
            // Labels stand at the primaries, and every band that one of them reaches
            // draws it: their cost is spread over the rows of a label's box. Their fonts
            // are not asked: the fonts are shared with the thread that shows the gauge,
            // and a font's caches are not for two threads at once.
            for (const QPointF &primary : primaries)
                add(primary.y(), d.tickRadius, cost.labelMicroseconds / primaries.size(), labelBoxReach);
        }
        double row = 0.0;
        for (int y = 0; y < size; ++y) {
            row += changes[size_t(y)];
            sums[size_t(y) + 1] = sums[size_t(y)] + row + spread / size;
        }
    }

    // The cost of the rows from top to bottom, clipped to the image.
    double between(int top, int bottom) const
    {
        top = std::clamp(top, 0, size);
        bottom = std::clamp(bottom, top, size);
        return sums[size_t(bottom)] - sums[size_t(top)];
    }

private:
    int size;
    std::vector<double> sums;
};

// Bands from the top, each as long as its rows cost at most limit; empty when more
// than count bands would be needed.
QList<exportBands::Band> bandsWithin(const RowCosts &costs, int size, int count, double limit)
{
    QList<exportBands::Band> bands;
    int top = 0;
    while (top < size) {
        if (bands.size() == count)
            return {};
        // The last row that keeps the band's rows within the limit, and never fewer
        // rows than pay for a band.
        int low = std::min(size, top + minimumRows);
        int high = size;
        while (low < high) {
            const int middle = (low + high + 1) / 2;
            if (costs.between(top, middle) <= limit)
                low = middle;
            else
                high = middle - 1;
        }
        // What is left over too short for a band of its own joins this one.
        const int bottom = size - low < minimumRows ? size : low;
        bands.append({top, bottom});
        top = bottom;
    }
    return bands;
}

} // namespace

exportBands::Plan exportBands::plan(const QList<gaugeData> &layers, int size, int cores)
{
    Plan plan;
    cores = std::max(1, cores);
    if (size < 1)
        return plan;
    const int margin = gaugePainter::bandMargin(layers, size);
    if (size > largeImage) {
        plan.margin = std::min(margin, largeBandMargin);
        for (int top = 0; top < size; top += largeBandRows)
            plan.bands.append({top, std::min(size, top + largeBandRows)});
        const qint64 canvasBytes = qint64(size) * 4 * (largeBandRows + 2 * plan.margin);
        plan.atOnce = int(std::clamp<qint64>(canvasBudget / canvasBytes, 1, cores));
        return plan;
    }
    plan.margin = margin;
    // One band per core, as long as all the bands' canvases fit the budget at once:
    // each band goes through the whole gauge and draws what reaches its rows, so more
    // bands than cores, or bands that wait for memory, only add work. The top and
    // bottom bands have a margin on one side only.
    const qint64 budgetRows = canvasBudget / (qint64(size) * 4);
    const qint64 fitting = 1 + std::max<qint64>(0, budgetRows - size) / std::max(1, 2 * margin);
    const int count = int(std::clamp<qint64>(std::min<qint64>({cores, size / minimumRows, fitting}), 1, size));
    plan.atOnce = count;
    if (count == 1) {
        plan.bands.append({0, size});
        return plan;
    }
    // The cuts that make the costliest band as cheap as can be; bands of equal rows
    // where the costs cannot be told.
    const RowCosts costs(layers, size);
    double low = 0.0;
    double high = costs.between(0, size);
    QList<Band> best;
    if (std::isfinite(high) && high > 0.0)
        best = bandsWithin(costs, size, count, high);
    if (best.isEmpty()) {
        for (int i = 0; i < count; ++i)
            plan.bands.append({int(qint64(size) * i / count), int(qint64(size) * (i + 1) / count)});
        return plan;
    }
    for (int step = 0; step < 40 && high - low > 1e-6 * high; ++step) {
        const double middle = (low + high) / 2.0;
        const QList<Band> bands = bandsWithin(costs, size, count, middle);
        if (bands.isEmpty()) {
            low = middle;
        } else {
            high = middle;
            best = bands;
        }
    }
    plan.bands = best;
    return plan;
}
