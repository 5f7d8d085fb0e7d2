/*
 * Edits one gauge layer and previews the whole list. The setters change only activeGauge, while
 * painting reads only layers, so an edit shows once saveLayerData has copied it into the list;
 * loadLayer goes the other way. Each paintEvent picks one of three paths for the list: a sentence
 * saying why it is refused, direct drawing, or a picture asked of a worker, which returns through
 * showPicture. Pictures and label checks are kept with the layers they were made from, and those
 * are compared with the current ones to tell what is out of date.
 */
#include "renderarea.h"

#include "gaugepainter.h"
#include "offthreadgaugepainter.h"

#include <QPainter>

RenderArea::RenderArea(QWidget *parent)
    : QWidget(parent)
{
    setPalette(QPalette(Qt::transparent));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QWidget{background-color: transparent;}"));
    setAttribute(Qt::WA_NoSystemBackground);
    setWindowOpacity(0.0);

    // Both helpers are children of this widget and go with it. Their results come back as signals,
    // and the slots store them for a later paintEvent instead of drawing at once.
    offThreadPainter = new OffThreadGaugePainter(this);
    connect(offThreadPainter, &OffThreadGaugePainter::finished, this, &RenderArea::showPicture);
    offThreadLabelCheck = new OffThreadLabelCheck(this);
    connect(offThreadLabelCheck, &OffThreadLabelCheck::finished, this, &RenderArea::showLabelCheck);
}

RenderArea::~RenderArea() = default;

// The same 512 square that paintEvent draws; the drawing is not fitted to the widget's real size.
QSize RenderArea::sizeHint() const
{
    return QSize(512, 512);
}

QSize RenderArea::minimumSizeHint() const
{
    return QSize(100, 100);
}

void RenderArea::setAngles(double inStartAngle, double inAngleLength, double inBias,
                           bool midpointBias)
{
    activeGauge.startAngle = inStartAngle;
    activeGauge.angleLength = inAngleLength;
    activeGauge.bias = inBias;
    activeGauge.midpointBias = midpointBias;
    update();
}

void RenderArea::setRoundCaps(bool inRoundTickCaps, bool inRoundArcCaps)
{
    activeGauge.roundedTickCaps = inRoundTickCaps;
    activeGauge.roundedArcCaps = inRoundArcCaps;
    update();
}

// level indexes the division arrays without a range check; the three numbered wrappers pass 0 to
// 2.
void RenderArea::setDivisions(int level, int inDivisions, double inInnerRadius,
                              double inOuterRadius, double inLineWidth, const QColor &inColor)
{
    activeGauge.divisionCount[level] = inDivisions;
    activeGauge.divisionInnerRadius[level] = inInnerRadius;
    activeGauge.divisionOuterRadius[level] = inOuterRadius;
    activeGauge.divisionWidth[level] = inLineWidth;
    activeGauge.divisionColor[level] = inColor;
    update();
}

void RenderArea::setDivisions1(int inDivisions, double inInnerRadius, double inOuterRadius,
                               double inLineWidth, QColor inColor)
{
    setDivisions(0, inDivisions, inInnerRadius, inOuterRadius, inLineWidth, inColor);
}

void RenderArea::setDivisions2(int inDivisions, double inInnerRadius, double inOuterRadius,
                               double inLineWidth, QColor inColor)
{
    setDivisions(1, inDivisions, inInnerRadius, inOuterRadius, inLineWidth, inColor);
}

void RenderArea::setDivisions3(int inDivisions, double inInnerRadius, double inOuterRadius,
                               double inLineWidth, QColor inColor)
{
    setDivisions(2, inDivisions, inInnerRadius, inOuterRadius, inLineWidth, inColor);
}

// arc is used unchecked as an index too, with 0 to 3 coming from the numbered wrappers.
void RenderArea::setArc(int arc, double inStartAngle, double inAngleLength, double inRadius,
                        double inWidth, const QColor &inColor)
{
    activeGauge.arcStartAngle[arc] = inStartAngle;
    activeGauge.arcAngleLength[arc] = inAngleLength;
    activeGauge.arcRadius[arc] = inRadius;
    activeGauge.arcWidth[arc] = inWidth;
    activeGauge.arcColor[arc] = inColor;
    update();
}

void RenderArea::setArc1(double inStartAngle, double inAngleLength, double inRadius,
                         double inWidth, QColor inColor)
{
    setArc(0, inStartAngle, inAngleLength, inRadius, inWidth, inColor);
}

void RenderArea::setArc2(double inStartAngle, double inAngleLength, double inRadius,
                         double inWidth, QColor inColor)
{
    setArc(1, inStartAngle, inAngleLength, inRadius, inWidth, inColor);
}

void RenderArea::setArc3(double inStartAngle, double inAngleLength, double inRadius,
                         double inWidth, QColor inColor)
{
    setArc(2, inStartAngle, inAngleLength, inRadius, inWidth, inColor);
}

void RenderArea::setArc4(double inStartAngle, double inAngleLength, double inRadius,
                         double inWidth, QColor inColor)
{
    setArc(3, inStartAngle, inAngleLength, inRadius, inWidth, inColor);
}

void RenderArea::setTickCounts(bool inEnable, double inStart, double inIncrement,
                               int inDecPlaces, double inRadius, bool inRotate,
                               bool inSkipFirst, QFont inFont, QColor inColor)
{
    activeGauge.tickEnabled = inEnable;
    activeGauge.tickStart = inStart;
    activeGauge.tickIncrement = inIncrement;
    activeGauge.tickDecimalPlaces = inDecPlaces;
    activeGauge.tickRadius = inRadius;
    activeGauge.tickRotate = inRotate;
    activeGauge.tickSkipFirst = inSkipFirst;
    activeGauge.tickFont = inFont;
    activeGauge.tickColor = inColor;
    update();
}

// An empty optional takes the scale away again.
void RenderArea::setValueScale(const std::optional<valueScale> &inScale)
{
    activeGauge.scale = inScale;
    update();
}

void RenderArea::setReadableLabels(bool inReadable)
{
    activeGauge.tickReadable = inReadable;
    update();
}

void RenderArea::manualRedraw()
{
    update();
}

// An index outside the list leaves activeGauge as it was, so edits not yet saved are lost only
// when a layer is really loaded.
void RenderArea::loadLayer(int inIndex)
{
    if (inIndex < 0 || inIndex >= layers.size())
        return;
    activeGauge = layers.at(inIndex);
    update();
}

// Asks for no repaint itself. The setters' update() only schedules one, so a save made before
// control returns to the event loop is still in time for it.
void RenderArea::saveLayerData(int inIndex)
{
    if (inIndex < 0 || inIndex >= layers.size())
        return;
    layers[inIndex] = activeGauge;
}

void RenderArea::setBackground(QPalette::ColorRole inRole)
{
    setBackgroundRole(inRole);
}

gaugeData RenderArea::defaultGauge()
{
    return gaugeData();
}

QString RenderArea::drawingRefusal() const
{
    // The verdict is kept until the layers change, since every paint asks for it. The flag is
    // needed because an empty list would equal a weighedLayers that was never filled, and would
    // pass for already weighed.
    if (!weighed || weighedLayers != layers) {
        weighedLayers = layers;
        weighedRefusal = gaugePainter::tooCostly(layers);
        weighed = true;
    }
    return weighedRefusal;
}

void RenderArea::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QString refusal = drawingRefusal();
    if (!refusal.isEmpty()) {
        // In place of the picture, why there is none.
        offThreadPainter->cancel();
        // With both fallbacks emptied, a heavy gauge that follows a refused one starts from a
        // blank preview, not from a gauge shown before the refusal.
        picture = QImage();
        directLayers.clear();
        painter.setPen(Qt::white);
        // The box leaves 48 on every side of the 512 square: 48 + 416 + 48.
        painter.drawText(QRect(48, 48, 416, 416), Qt::AlignCenter | Qt::TextWordWrap,
                         gaugePainter::tooCostlySentence(refusal));
        return;
    }
    // Labels are checked at the size in device pixels, so a ratio of 1.5 gives 768, and moving to
    // a screen with another ratio makes the check stale even when the layers are the same.
    const int checkSize = qRound(512 * devicePixelRatioF());
    const bool checkStale = checkedLayers != layers || checkedSize != checkSize;
    if (gaugePainter::paintsWithinFrame(layers)) {
        // The older picture is dropped and this gauge remembered, so that if the next edit is too
        // heavy, the fallback is what was on screen last.
        offThreadPainter->cancel();
        picture = QImage();
        directLayers = layers;
        paint(painter, 512);
        // Checked here and now, so the outlines below already belong to this frame. showLabelCheck
        // may schedule one more paint, but that one finds the check up to date and the repeats
        // end.
        if (checkStale)
            showLabelCheck(labelCheck.find(layers, checkSize), layers, checkSize);
        drawOverlapOutlines(painter, layers);
        painter.end();
        return;
    }
    if (checkStale)
        offThreadLabelCheck->request(layers, checkSize);
    // Too heavy for a frame: the newest finished picture from the worker thread, and
    // until the first one is there, the last gauge that was drawn directly.
    const qreal pixelRatio = devicePixelRatioF();
    // A picture that no longer matches stays on show while its successor is made. Once a matching
    // one has arrived, the repaint it causes asks for nothing.
    if (pictureLayers != layers || picture.devicePixelRatio() != pixelRatio || picture.isNull())
        offThreadPainter->request(layers, 512, pixelRatio);
    if (picture.isNull()) {
        gaugePainter::paint(painter, directLayers, 512);
        drawOverlapOutlines(painter, directLayers);
    } else {
        painter.drawImage(QPointF(0.0, 0.0), picture);
        // Compared with the layers of the picture, not the current ones, so that outlines found
        // for a newer gauge are not laid over an older picture.
        drawOverlapOutlines(painter, pictureLayers);
    }
    painter.end();
}

// Takes results from the direct check and from the worker alike. The old outlines must be compared
// before they are overwritten, as only a change in them asks for a repaint; the tooltip is renewed
// either way.
void RenderArea::showLabelCheck(const labelOverlaps::Check &check, const QList<gaugeData> &checkedFor,
                                int size)
{
    const bool shownChanged = overlapCheck.outlines != check.outlines;
    overlapCheck = check;
    checkedLayers = checkedFor;
    checkedSize = size;
    setToolTip(labelOverlaps::describe(overlapCheck, layerNames));
    if (shownChanged)
        update();
}

// Outlines that show on any face: a white line under red dashes, around the glyphs
// of every label that prints over another. Only the preview shows them; paint() and
// every export draw the gauge alone.
void RenderArea::drawOverlapOutlines(QPainter &painter, const QList<gaugeData> &shown)
{
    if (overlapCheck.outlines.isEmpty() || checkedLayers != shown)
        return;
    // Brings the checked pixels back to the 512 square. With a checkedSize of 1024 the factor is
    // 0.5, so ink from 100 to 140 becomes 50 to 70 and its rectangle runs from 48 to 71, clear of
    // the glyphs on both sides.
    const double toLogical = 512.0 / checkedSize;
    painter.resetTransform();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
    // Width 0 is a cosmetic pen, one device pixel wide at any scale. The white goes down first and
    // shows through the gaps between the dashes.
    QPen under(Qt::white, 0);
    QPen dashes(QColor(255, 32, 32), 0, Qt::DashLine);
    for (const QRectF &ink : std::as_const(overlapCheck.outlines)) {
        const QRectF around(ink.left() * toLogical - 2.0, ink.top() * toLogical - 2.0,
                            ink.width() * toLogical + 3.0, ink.height() * toLogical + 3.0);
        painter.setPen(under);
        painter.drawRect(around);
        painter.setPen(dashes);
        painter.drawRect(around);
    }
}

// Names appear only in the tooltip, so the stored check is described anew without another search
// or a repaint.
void RenderArea::setLayerNames(const QStringList &names)
{
    layerNames = names;
    setToolTip(labelOverlaps::describe(overlapCheck, layerNames));
}

// The layers may have changed since the request. The picture is kept even so, with the layers it
// shows, and the next paintEvent asks for a newer one if it is still needed.
void RenderArea::showPicture(const QImage &finished, const QList<gaugeData> &finishedLayers)
{
    picture = finished;
    pictureLayers = finishedLayers;
    update();
}

// Draws the saved layers, not activeGauge, so edits that were not saved are left out.
void RenderArea::paint(QPainter &painter, int size)
{
    gaugePainter::paint(painter, layers, size);
}

double RenderArea::applyBias(double t, double bias, bool midpoint)
{
    return gaugePainter::applyBias(t, bias, midpoint);
}

QList<QPointF> RenderArea::layerKeyframes(const gaugeData &data)
{
    return gaugePainter::layerKeyframes(data);
}
