#include "gaugeexport.h"
#include "renderarea.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFileDevice>
#include <QImage>
#include <QImageWriter>
#include <QLatin1Char>
#include <QPainter>
#include <QPointF>
#include <QSaveFile>
#include <QSvgGenerator>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("gaugeExport", text);
}

bool fail(QString *error, const QString &reason)
{
    if (error)
        *error = reason;
    return false;
}

// QString::number ignores the default locale, so the point is a full stop and no
// group separators appear, whatever the user has chosen.
QString csvNumber(double value)
{
    QString s = QString::number(value, 'f', 10);
    if (!s.contains(QLatin1Char('.')))
        return s;
    while (s.endsWith(QLatin1Char('0')))
        s.chop(1);
    if (s.endsWith(QLatin1Char('.')))
        s.chop(1);
    return s;
}

QString csvField(const QString &name)
{
    const bool needsQuotes = name.contains(QLatin1Char(',')) || name.contains(QLatin1Char('"'))
                             || name.contains(QLatin1Char('\n')) || name.contains(QLatin1Char('\r'));
    if (!needsQuotes)
        return name;
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString writeFailureReason(const QFileDevice &device)
{
    if (device.error() != QFileDevice::NoError)
        return device.errorString();
    return tr("The file could not be written completely.");
}

} // namespace

QByteArray gaugeExport::svg(const QList<gaugeData> &layers, int size, QString *error)
{
    // The generator writes through a text stream that takes a short write for a
    // complete one, so the drawing is made in memory and written with one checked write.
    QBuffer drawing;
    drawing.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&drawing);
    generator.setSize(QSize(size, size));
    generator.setViewBox(QRect(0, 0, size, size));
    generator.setResolution(96);
    generator.setTitle(tr("Tollenbrix 2 Gauge"));
    generator.setDescription(tr("A gauge generated in Tollenbrix 2Saved to SVG."));

    QPainter painter;
    if (!painter.begin(&generator)) {
        fail(error, tr("The SVG drawing could not be started."));
        return QByteArray();
    }
    RenderArea::paintLayers(painter, layers, size);
    painter.end();
    return drawing.data();
}

QByteArray gaugeExport::png(const QList<gaugeData> &layers, int size, QString *error)
{
    // Drawn premultiplied: text blended straight into ARGB32 comes out with darkened
    // edges, a dark fringe around every label on a light backdrop. The file still
    // holds plain ARGB32.
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter;
    if (!painter.begin(&image)) {
        fail(error, tr("The image could not be drawn."));
        return QByteArray();
    }
    RenderArea::paintLayers(painter, layers, size);
    painter.end();

    QBuffer encoded;
    encoded.open(QIODevice::WriteOnly);
    // The format is named, so the file holds a PNG whatever suffix its name has.
    QImageWriter writer(&encoded, "png");
    if (!writer.write(image.convertToFormat(QImage::Format_ARGB32))) {
        fail(error, writer.errorString());
        return QByteArray();
    }
    return encoded.data();
}

QByteArray gaugeExport::keyframesCsv(const QList<gaugeLayer> &layers)
{
    const QLatin1Char endOfLine('\r');
    QString text = QStringLiteral("Layer,Tick,Angle") + endOfLine;
    for (const gaugeLayer &layer : layers) {
        const QString name = csvField(layer.name);
        const QList<QPointF> keyframes = RenderArea::layerKeyframes(layer.data);
        for (const QPointF &keyframe : keyframes)
            text += name + QLatin1Char(',') + csvNumber(keyframe.x()) + QLatin1Char(',')
                    + csvNumber(keyframe.y()) + endOfLine;
    }
    return text.toUtf8();
}

bool gaugeExport::writeFile(const QString &path, const QByteArray &bytes, QString *error)
{
    // Unbuffered, because flushing a buffer on commit() takes a short write for a
    // complete one.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return fail(error, file.errorString());
    if (!writeAll(file, bytes, error))
        return false;
    if (!file.commit())
        return fail(error, file.errorString());
    return true;
}

bool gaugeExport::writeAll(QFileDevice &device, const QByteArray &bytes, QString *error)
{
    // A short write (a full disk) is no error by itself; the next write says why, so
    // keep writing until everything is out or a write fails.
    qint64 written = 0;
    while (written < bytes.size()) {
        const qint64 count = device.write(bytes.constData() + written, bytes.size() - written);
        if (count <= 0)
            return fail(error, writeFailureReason(device));
        written += count;
    }
    return true;
}
