#ifndef HEAVYDIAL_H
#define HEAVYDIAL_H

#include "gaugedata.h"

#include <QList>

// A busy dial that the speed figures and the drawing tests share: eight layers with
// three tick levels in their own rings, round caps, four arcs each and labels well
// inside the ticks, turned on every other layer.
inline gaugeData heavyDialLayer(int l)
{
    gaugeData d;
    d.startAngle = -135.0 + 3.0 * l;
    d.angleLength = 270.0;
    d.divisionCount[0] = 24;
    d.divisionCount[1] = 5;
    d.divisionCount[2] = 2;
    d.divisionInnerRadius[0] = 0.80 - 0.02 * l;
    d.divisionWidth[0] = 3.0;
    d.divisionWidth[1] = 1.5;
    d.divisionWidth[2] = 1.0;
    for (int a = 0; a < 4; ++a) {
        d.arcStartAngle[a] = -135.0 + 67.5 * a;
        d.arcAngleLength[a] = 60.0;
        d.arcRadius[a] = 1.0 - 0.03 * l;
        d.arcWidth[a] = 6.0;
    }
    d.tickRotate = l % 2 == 1;
    d.tickDecimalPlaces = l % 3;
    d.roundedTickCaps = true;
    return d;
}

inline QList<gaugeData> heavyDial()
{
    QList<gaugeData> layers;
    for (int l = 0; l < 8; ++l)
        layers.append(heavyDialLayer(l));
    return layers;
}

#endif
