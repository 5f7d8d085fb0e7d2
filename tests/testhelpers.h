#ifndef TESTHELPERS_H
#define TESTHELPERS_H

#include <QImage>
#include <QPainter>
#include <QPointF>
#include <QColor>

#include <cmath>

namespace testHelpers {

// The point at gauge radius r on gauge angle g (degrees, 0 at 12 o'clock, clockwise)
// in the 512-unit drawing space, scaled to an image of the given size.
inline QPointF gaugePoint(double g, double r, int size = 512)
{
    const double a = (90.0 - g) * 3.141592653589793 / 180.0;
    const double s = size / 512.0;
    return QPointF((256.0 + std::cos(a) * 250.0 * r) * s, (256.0 - std::sin(a) * 250.0 * r) * s);
}

// Strongest alpha in a small square around p: antialiasing spreads a hairline over
// neighbouring pixels, so probing one pixel alone would be fragile.
inline int alphaNear(const QImage &image, QPointF p, int radius = 1)
{
    int best = 0;
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx) {
            const QPoint q(int(std::floor(p.x())) + dx, int(std::floor(p.y())) + dy);
            if (image.rect().contains(q))
                best = std::max(best, qAlpha(image.pixel(q)));
        }
    return best;
}

// The colour of the most opaque pixel near p.
inline QColor colorNear(const QImage &image, QPointF p, int radius = 1)
{
    int best = -1;
    QColor found;
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx) {
            const QPoint q(int(std::floor(p.x())) + dx, int(std::floor(p.y())) + dy);
            if (!image.rect().contains(q))
                continue;
            const QRgb px = image.pixel(q);
            if (qAlpha(px) > best) {
                best = qAlpha(px);
                found = QColor::fromRgba(px);
            }
        }
    return found;
}

inline QImage transparentImage(int size)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    return image;
}

} // namespace testHelpers

#endif // TESTHELPERS_H
