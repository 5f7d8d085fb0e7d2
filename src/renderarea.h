#ifndef RENDERAREA_H
#define RENDERAREA_H

#include "gaugedata.h"
#include "gaugepainter.h"
#include "labeloverlaps.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QPalette>
#include <QPointF>
#include <QStringList>
#include <QWidget>

#include <optional>

class OffThreadGaugePainter;
class OffThreadLabelCheck;
class QPainter;

// The live preview. It owns the settings of every layer and shows them, drawn as
// the exports draw them (gaugepainter.h); heavy gauges are painted off the GUI thread.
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
    static double applyBias(double t, double bias, bool midpoint);
    // Value (x) and gauge angle (y) of every primary tick of one layer.
    static QList<QPointF> layerKeyframes(const gaugeData &data);

    // Writes the value scale of activeGauge; none places its ticks by the counts again.
    void setValueScale(const std::optional<valueScale> &inScale);
    // Writes whether turned labels of activeGauge in the lower half read upright.
    void setReadableLabels(bool inReadable);
    // The layers' names, by which the tool tip names overlapping labels.
    void setLayerNames(const QStringList &names);
    // Labels of the shown gauge that print over each other; outlined in the preview.
    const labelOverlaps::Check &labelOverlapCheck() const { return overlapCheck; }

    // Why the preview shows no picture and the gauge is not exported, or empty: a
    // gauge too costly to draw is not drawn.
    QString drawingRefusal() const;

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
    void showLabelCheck(const labelOverlaps::Check &check, const QList<gaugeData> &checkedFor, int size);
    void drawOverlapOutlines(QPainter &painter, const QList<gaugeData> &shown);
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

    // Overlapping labels, checked at the preview's pixels as its picture is drawn.
    OffThreadLabelCheck *offThreadLabelCheck = nullptr;
    labelOverlaps::Finder labelCheck;
    labelOverlaps::Check overlapCheck;
    std::optional<QList<gaugeData>> checkedLayers;
    int checkedSize = 0;
    QStringList layerNames;

    // The layers last weighed, and what that found.
    mutable QList<gaugeData> weighedLayers;
    mutable QString weighedRefusal;
    mutable bool weighed = false;
};

#endif // RENDERAREA_H
