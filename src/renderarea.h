#ifndef RENDERAREA_H
#define RENDERAREA_H

#include "gaugedata.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QPalette>
#include <QPointF>
#include <QWidget>

#include <atomic>

class OffThreadGaugePainter;
class QPainter;

// Limits that drawing applies to a record. Gauge files may hold any number; these
// lie far beyond what the form can set (shown beside each), so every record made
// through the form draws unchanged, while a hostile file can neither hang the
// preview nor exhaust memory. The record itself keeps what it was given.
namespace drawingBounds {
constexpr int maxPrimaryDivisions = 10000;   // form: 100
constexpr int maxTicksPerLayer = 1000000;    // form: 100 x 100 x 100
constexpr int maxDecimalPlaces = 30;         // form: 6
constexpr double maxRadius = 16.0;           // form: 1; the canvas corner lies at 1.45
constexpr double maxPenWidth = 1000.0;       // form: 100
constexpr double maxFontPointSize = 1000.0;  // a label box is 100 units wide
}

// The live preview. It owns the settings of every layer and draws them; the
// image exports draw through the same paintLayers().
class RenderArea : public QWidget
{
    Q_OBJECT

public:
    explicit RenderArea(QWidget *parent = nullptr);
    ~RenderArea() override;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // Draws all layers, scaled so that the 512-unit drawing space covers size device units.
    void paint(QPainter &painter, int size);
    // The same drawing of any layers, for exports made without a preview. Drawing ends
    // early, leaving the picture unfinished, once *stop turns true.
    static void paintLayers(QPainter &painter, const QList<gaugeData> &layers, int size,
                            const std::atomic_bool *stop = nullptr);
    // A copy of the layers that another thread may draw: the toolkit keeps a cache of
    // its own inside every shared font, which threads drawing the same font race on.
    static QList<gaugeData> withFontsOfTheirOwn(const QList<gaugeData> &layers);
    // True when the layers can be drawn at 512 units well within one frame. Heavier
    // gauges are drawn off the GUI thread, so that no edit freezes the window.
    static bool paintsWithinFrame(const QList<gaugeData> &layers);
    // Whether the ticks and labels of a layer go out pen by pen on a painter that is set
    // up as paintLayers() sets it up. They do only where that draws the very picture
    // their own order draws, and with far fewer changes of pen.
    static bool drawsPenByPen(const QPainter &painter, const gaugeData &layer);
    static double applyBias(double t, double bias, bool midpoint);
    // Value (x) and gauge angle (y) of every primary tick of one layer.
    static QList<QPointF> layerKeyframes(const gaugeData &data);

    gaugeData activeGauge;
    QList<gaugeData> layers;

public slots:
    void setAngles(double inStartAngle, double inAngleLength, double inBias, bool midpointBias);
    void setRoundCaps(bool inRoundTickCaps, bool inRoundArcCaps);
    void setDivisions1(int inDivisions, double inInnerRadius, double inOuterRadius,
                       double inLineWidth, QColor inColor = Qt::white);
    void setDivisions2(int inDivisions, double inInnerRadius, double inOuterRadius,
                       double inLineWidth, QColor inColor = Qt::white);
    void setDivisions3(int inDivisions, double inInnerRadius, double inOuterRadius,
                       double inLineWidth, QColor inColor = Qt::white);
    void setArc1(double inStartAngle, double inAngleLength, double inRadius, double inWidth,
                 QColor inColor = Qt::white);
    void setArc2(double inStartAngle, double inAngleLength, double inRadius, double inWidth,
                 QColor inColor = Qt::white);
    void setArc3(double inStartAngle, double inAngleLength, double inRadius, double inWidth,
                 QColor inColor = Qt::white);
    void setArc4(double inStartAngle, double inAngleLength, double inRadius, double inWidth,
                 QColor inColor = Qt::white);
    void setTickCounts(bool inEnable, double inStart, double inIncrement, int inDecPlaces,
                       double inRadius, bool inRotate, bool inSkipFirst,
                       QFont inFont = QFont(QStringLiteral("Sans Serif"), 10),
                       QColor inColor = Qt::white);
    void manualRedraw();
    void loadLayer(int inIndex);
    void saveLayerData(int inIndex);
    void setBackground(QPalette::ColorRole inRole);
    gaugeData defaultGauge();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void showPicture(const QImage &finished, const QList<gaugeData> &finishedLayers);
    void setDivisions(int level, int inDivisions, double inInnerRadius, double inOuterRadius,
                      double inLineWidth, const QColor &inColor);
    void setArc(int arc, double inStartAngle, double inAngleLength, double inRadius,
                double inWidth, const QColor &inColor);

    // Heavy gauges: the newest finished picture and what it shows; until it is there
    // the preview repeats the last gauge it could draw directly.
    OffThreadGaugePainter *offThreadPainter = nullptr;
    QImage picture;
    QList<gaugeData> pictureLayers;
    QList<gaugeData> directLayers;
};

#endif // RENDERAREA_H
