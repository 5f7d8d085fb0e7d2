#ifndef EXPORTBANDS_H
#define EXPORTBANDS_H

#include "gaugedata.h"

#include <QList>

// How a PNG export is cut into bands of rows that threads draw side by side, each on
// a canvas of its rows and a margin above and below, so that the pixels are those of
// one painting of the whole image.
namespace exportBands {

struct Band
{
    int top = 0;     // first row
    int bottom = 0;  // one past the last row
};

struct Plan
{
    QList<Band> bands;  // in order, covering every row once
    int margin = 0;     // rows drawn beyond a band on either side and then dropped
    int atOnce = 1;     // bands drawn at the same time
};

// The most the canvases of the bands being drawn may hold at once: an image of the
// window's largest size fits whole, so a machine with one core draws it in one piece,
// and a busy dial of that size in three bands with their margins.
inline constexpr qint64 canvasBudget = qint64(112) << 20;

// The bands of a size × size export on cores threads.
Plan plan(const QList<gaugeData> &layers, int size, int cores);

} // namespace exportBands

#endif // EXPORTBANDS_H
