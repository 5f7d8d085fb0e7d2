#ifndef FUZZCHECKS_H
#define FUZZCHECKS_H

// What must hold for any input, shared by the fuzz targets and by the normal tests
// that replay the committed corpus. Each check returns what went wrong, or an empty
// text when nothing did.

#include "adlersum.h"
#include "fuzzedlayers.h"
#include "gaugedata.h"
#include "gaugeexport.h"
#include "renderarea.h"
#include "rendercommand.h"
#include "rowdeflater.h"
#include "version.h"

#include <QByteArray>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QPointF>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>
#include <cstring>

#include <zlib.h>

namespace fuzzChecks {

// A refusal says why and yields nothing; an acceptance yields layers; and what was
// read, once saved, reads back as the same number of layers and saves to the same
// bytes from then on (the first save may drop what the format cannot hold, such as
// a colour's alpha or a number that is no JSON number).
inline QString gaugeFileProblem(const QByteArray &bytes)
{
    QList<gaugeLayer> layers;
    QString error;
    if (!gaugeFile::read(bytes, &layers, &error)) {
        if (error.isEmpty())
            return QStringLiteral("refused without a reason");
        if (!layers.isEmpty())
            return QStringLiteral("refused, yet left layers behind");
        return QString();
    }
    if (layers.isEmpty())
        return QStringLiteral("accepted without any layer");
    for (const gaugeLayer &layer : std::as_const(layers))
        layer.data.isDefault();

    const QByteArray saved = gaugeFile::write(layers);
    QList<gaugeLayer> reread;
    if (!gaugeFile::read(saved, &reread, &error))
        return QStringLiteral("its own save is refused: ") + error;
    if (reread.size() != layers.size())
        return QStringLiteral("its save reads back as %1 layers instead of %2")
            .arg(reread.size())
            .arg(layers.size());

    const QByteArray savedAgain = gaugeFile::write(reread);
    QList<gaugeLayer> third;
    if (!gaugeFile::read(savedAgain, &third, &error))
        return QStringLiteral("its second save is refused: ") + error;
    const QByteArray savedThird = gaugeFile::write(third);
    if (savedThird != savedAgain)
        return QStringLiteral("a saved gauge changes when read and saved again:\n")
               + QString::fromUtf8(savedAgain) + QStringLiteral("\nbecame\n")
               + QString::fromUtf8(savedThird);
    return QString();
}

// Primary ticks the painter draws for a record, through the drawing bounds.
inline qsizetype expectedKeyframeCount(const gaugeData &d)
{
    int intervals = d.divisionCount[0];
    if (d.scale && !d.scale->problem().isEmpty())
        intervals = 0;  // a scale that breaks a rule draws nothing
    else if (d.scale && !d.scale->majors.isEmpty())
        intervals = int(d.scale->majors.size()) - 1;
    const int c0 = std::min(intervals, drawingBounds::maxPrimaryDivisions);
    if (c0 < 1)
        return 0;
    return std::abs(d.angleLength) < 360.0 ? c0 + 1 : c0;
}

inline double bounded(double radius)
{
    return std::clamp(radius, -drawingBounds::maxRadius, drawingBounds::maxRadius);
}

// How much a layer draws, in short hairlines: its tick lines (as many as the drawing
// bounds let through, at most), a line costing one more for every ten units of width
// and for every nominal radius of length, and its labels, about ten each.
inline double paintWork(const gaugeData &d)
{
    const double primaries = double(expectedKeyframeCount(d));
    if (primaries == 0)
        return 0;
    const double maxTicks = drawingBounds::maxTicksPerLayer;
    const double c1 = std::clamp(double(d.divisionCount[1]), 1.0, maxTicks);
    const double c2 = c1 > 1 ? std::clamp(double(d.divisionCount[2]), 1.0, maxTicks) : 1.0;
    const double lines = std::min(primaries * c1 * c2, maxTicks + primaries);
    double widest = 0;
    double longest = 0;
    for (int level = 0; level < 3; ++level) {
        const double width = d.divisionWidth[level];
        if (width > widest)  // NaN and negative widths draw as hairlines
            widest = std::min(width, drawingBounds::maxPenWidth);
        const double length = std::abs(bounded(d.divisionOuterRadius[level])
                                       - bounded(d.divisionInnerRadius[level]));
        if (length > longest)
            longest = length;
    }
    return lines * (1 + widest / 10) * (1 + longest) + (d.tickEnabled ? 10 * primaries : 0);
}

// Inputs that would draw more than this are not painted (their keyframes still are
// checked): repeating one line a million times teaches the fuzzer nothing and would
// take most of its time. Painting at the drawing bounds is covered by the unit tests.
constexpr double paintBudget = 20000;

inline bool sameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The decoded layers paint at 64 pixels, as the smallest export does, leaving the
// centre mark or what covers it, and every layer's keyframes are the primary ticks
// the painter draws, starting at the first label's value.
inline QString painterProblem(RenderArea &area, const QByteArray &bytes)
{
    area.layers = fuzzedLayers::decodeLayers(bytes);
    double work = 0;
    for (const gaugeData &layer : std::as_const(area.layers))
        work += paintWork(layer);
    if (work <= paintBudget) {
        QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        area.paint(painter, 64);
        painter.end();
        if (qAlpha(image.pixel(32, 32)) == 0)
            return QStringLiteral("the centre mark is missing");
    }

    for (const gaugeData &layer : std::as_const(area.layers)) {
        const QList<QPointF> keyframes = area.layerKeyframes(layer);
        if (keyframes.size() != expectedKeyframeCount(layer))
            return QStringLiteral("%1 keyframes instead of %2")
                .arg(keyframes.size())
                .arg(expectedKeyframeCount(layer));
        const double firstValue = layer.scale ? layer.scale->majorValues(1).first() : layer.tickStart;
        if (!keyframes.isEmpty() && !sameBits(keyframes.first().x(), firstValue))
            return QStringLiteral("the first keyframe's value is not the first label's");
    }
    return QString();
}

// The command line of tollenbrix-render, one argument per run of bytes between NULs
// (as a program receives them), after the program's name. Whatever it holds, the
// parser settles on one outcome with its text, and a request it accepts is complete.
inline QString renderOptionsProblem(const QByteArray &bytes)
{
    QStringList arguments{QLatin1String(renderCommand::name)};
    for (const QByteArray &argument : bytes.split('\0'))
        arguments << QString::fromUtf8(argument);
    renderCommand::Request request;
    QString message;
    QString usage;
    switch (renderCommand::parse(arguments, &request, &message, &usage)) {
    case renderCommand::Parsed::Request:
        if (request.gaugePath.isEmpty() || request.outputPath.isEmpty())
            return QStringLiteral("accepted without a gauge or an output");
        if (request.size < 16 || request.size > gaugeExport::maximumPngSize)
            return QStringLiteral("accepted the size %1").arg(request.size);
        if (request.sideMillimetres != 0.0
            && !(request.sideMillimetres >= gaugeExport::minimumSideMillimetres
                 && request.sideMillimetres <= gaugeExport::maximumSideMillimetres))
            return QStringLiteral("accepted the side %1 mm").arg(request.sideMillimetres);
        if (request.dpi != 0
            && (request.dpi < gaugeExport::minimumDpi || request.dpi > gaugeExport::maximumDpi
                || request.format != renderCommand::Format::Png))
            return QStringLiteral("accepted %1 dpi").arg(request.dpi);
        if (request.outlineText && request.format != renderCommand::Format::Svg
            && request.format != renderCommand::Format::Pdf)
            return QStringLiteral("accepted outlined text for a format without text");
        if (!request.background.isValid())
            return QStringLiteral("accepted an invalid background");
        if (request.format != renderCommand::Format::Png && request.background != QColor(Qt::transparent))
            return QStringLiteral("accepted a background for another format than PNG");
        return QString();
    case renderCommand::Parsed::Help:
        return message.isEmpty() ? QStringLiteral("help without a text") : QString();
    case renderCommand::Parsed::Version:
        return message == QLatin1String(renderCommand::name) + QLatin1Char(' ')
                              + QLatin1String(applicationVersion) + QLatin1Char('\n')
            ? QString()
            : QStringLiteral("the version reads ") + message;
    case renderCommand::Parsed::Error:
        if (message.isEmpty() || usage.isEmpty())
            return QStringLiteral("refused without a reason or a usage");
        return QString();
    }
    return QStringLiteral("no outcome");
}

// What the toolkit's SVG generator writes for a drawing of lines, arcs, dots and
// text: its elements and their attributes. Anything else in an exported drawing came
// from somewhere else.
inline const QSet<QString> &svgElements()
{
    static const QSet<QString> names{
        QStringLiteral("svg"), QStringLiteral("title"), QStringLiteral("desc"),
        QStringLiteral("defs"), QStringLiteral("g"), QStringLiteral("path"),
        QStringLiteral("polyline"), QStringLiteral("circle"), QStringLiteral("text")};
    return names;
}

inline const QSet<QString> &svgAttributes()
{
    static const QSet<QString> names{
        QStringLiteral("width"), QStringLiteral("height"), QStringLiteral("viewBox"),
        QStringLiteral("xmlns"), QStringLiteral("xmlns:xlink"), QStringLiteral("version"),
        QStringLiteral("baseProfile"), QStringLiteral("fill"), QStringLiteral("fill-opacity"),
        QStringLiteral("fill-rule"), QStringLiteral("stroke"), QStringLiteral("stroke-opacity"),
        QStringLiteral("stroke-width"), QStringLiteral("stroke-linecap"),
        QStringLiteral("stroke-linejoin"), QStringLiteral("transform"),
        QStringLiteral("font-family"), QStringLiteral("font-size"), QStringLiteral("font-weight"),
        QStringLiteral("font-style"), QStringLiteral("vector-effect"), QStringLiteral("cx"),
        QStringLiteral("cy"), QStringLiteral("r"), QStringLiteral("d"), QStringLiteral("points"),
        QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("xml:space")};
    return names;
}

// A family as an SVG reader gets it back: everything but the characters XML cannot hold.
inline QString familyAsXmlHoldsIt(const QString &family)
{
    QString kept;
    for (qsizetype i = 0; i < family.size(); ++i) {
        const QChar ch = family.at(i);
        if (ch.isHighSurrogate() && i + 1 < family.size() && family.at(i + 1).isLowSurrogate()) {
            kept += ch;
            kept += family.at(++i);
        } else if (ch == QLatin1Char('\t') || ch == QLatin1Char('\n') || ch == QLatin1Char('\r')
                   || (ch.unicode() >= 0x20 && !ch.isSurrogate() && ch.unicode() != 0xFFFE
                       && ch.unicode() != 0xFFFF)) {
            kept += ch;
        }
    }
    return kept;
}

// The SVG drawing of any layers is well-formed XML made only of the generator's own
// elements and attributes, and names no font family but the layers' own and the
// painter's first.
inline QString svgMarkupProblem(const QByteArray &svg, const QList<gaugeData> &layers)
{
    QSet<QString> families{QFont().family(), QGuiApplication::font().family()};
    for (const gaugeData &layer : layers)
        families.insert(familyAsXmlHoldsIt(layer.tickFont.family()));
    QXmlStreamReader reader(svg);
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QString element = reader.qualifiedName().toString();
        if (!svgElements().contains(element))
            return QStringLiteral("an element <%1> at line %2").arg(element).arg(reader.lineNumber());
        for (const QXmlStreamAttribute &attribute : reader.attributes()) {
            const QString name = attribute.qualifiedName().toString();
            if (!svgAttributes().contains(name))
                return QStringLiteral("an attribute %1 on <%2> at line %3")
                    .arg(name, element)
                    .arg(reader.lineNumber());
            if (name == QLatin1String("font-family") && !families.contains(attribute.value().toString()))
                return QStringLiteral("the font family \"%1\" at line %2")
                    .arg(attribute.value().toString())
                    .arg(reader.lineNumber());
        }
        for (const QXmlStreamNamespaceDeclaration &declaration : reader.namespaceDeclarations()) {
            const QString prefix = declaration.prefix().toString();
            if (!prefix.isEmpty() && prefix != QLatin1String("xlink"))
                return QStringLiteral("a namespace %1").arg(prefix);
        }
    }
    if (reader.hasError())
        return QStringLiteral("not well-formed XML: %1 at line %2")
            .arg(reader.errorString())
            .arg(reader.lineNumber());
    return QString();
}

inline QString svgProblem(const QList<gaugeData> &layers, int size)
{
    QString error;
    const QByteArray svg = gaugeExport::svg(layers, size, &error);
    if (svg.isEmpty())
        return QStringLiteral("no drawing: ") + error;
    return svgMarkupProblem(svg, layers);
}

// The SVG drawing of layers decoded from bytes, as the painter target decodes them,
// holds no markup but the drawing's own. Inputs beyond the painter target's budget are
// not drawn, for the same reason as there.
inline QString svgExportProblem(const QByteArray &bytes)
{
    const QList<gaugeData> layers = fuzzedLayers::decodeLayers(bytes);
    double work = 0;
    for (const gaugeData &layer : layers)
        work += paintWork(layer);
    if (work > paintBudget)
        return QString();
    return svgProblem(layers, 64);
}

// The bytes deflated in pieces that end where ends say (the last at the bytes' end),
// each fed to its deflater in steps of at most step bytes; the last piece closes the
// stream.
inline QByteArray rowsDeflated(const QByteArray &bytes, size_t rowLength, const QList<qsizetype> &ends,
                               size_t step)
{
    QByteArray out;
    qsizetype start = 0;
    for (qsizetype piece = 0; piece < ends.size(); ++piece) {
        const qsizetype end = ends.at(piece);
        RowDeflater deflater(out, rowLength);
        qsizetype at = start;
        do {
            const size_t length = std::min(step, size_t(end - at));
            if (length > 0)
                std::memcpy(deflater.room(length), bytes.constData() + at, length);
            at += qsizetype(length);
            deflater.add(length, at == end, at == end && piece == ends.size() - 1);
        } while (at < end);
        start = end;
    }
    return out;
}

// What must hold of the rows' deflate for any bytes and any pieces: zlib inflates the
// pieces joined back to the bytes and nothing follows, the Adler-32 sum is zlib's, and
// the same bytes deflate to the same stream again.
inline QString rowDeflateProblem(const QByteArray &bytes, size_t rowLength, const QList<qsizetype> &ends,
                                 size_t step)
{
    const QByteArray stream = rowsDeflated(bytes, rowLength, ends, step);
    QByteArray back(bytes.size() + 1, '\0');
    z_stream zs{};
    inflateInit2(&zs, -15);
    zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(stream.constData()));
    zs.avail_in = uInt(stream.size());
    zs.next_out = reinterpret_cast<Bytef *>(back.data());
    zs.avail_out = uInt(back.size());
    const int status = inflate(&zs, Z_FINISH);
    const uLong inflatedLength = zs.total_out;
    const uInt left = zs.avail_in;
    inflateEnd(&zs);
    if (status != Z_STREAM_END)
        return QStringLiteral("the stream does not inflate (zlib status %1)").arg(status);
    if (left != 0)
        return QStringLiteral("%1 bytes follow the stream's end").arg(left);
    if (qsizetype(inflatedLength) != bytes.size()
        || std::memcmp(back.constData(), bytes.constData(), size_t(bytes.size())) != 0)
        return QStringLiteral("the stream inflates to other bytes");
    const auto data = reinterpret_cast<const uchar *>(bytes.constData());
    if (adlerSum(1, data, size_t(bytes.size())) != quint32(adler32_z(1, data, size_t(bytes.size()))))
        return QStringLiteral("the Adler-32 sum is not zlib's");
    if (rowsDeflated(bytes, rowLength, ends, step) != stream)
        return QStringLiteral("the same bytes deflate to another stream");
    return QString();
}

// The same for bytes after three that say how: the row length, the step, and how many
// pieces of equal length.
inline QString rowDeflateProblem(const QByteArray &input)
{
    if (input.size() < 3)
        return QString();
    const auto control = reinterpret_cast<const uchar *>(input.constData());
    // Rows of a few pixels, and rows too long for a repeat from above.
    const size_t rowLength = control[0] == 255 ? 40001 : 1 + size_t(control[0] % 64) * 4;
    const size_t step = control[1] == 255 ? size_t(input.size()) : 1 + size_t(control[1]) * 64;
    const int pieces = 1 + control[2] % 4;
    const QByteArray bytes = input.mid(3);
    QList<qsizetype> ends;
    for (int piece = 1; piece <= pieces; ++piece)
        ends.append(bytes.size() * piece / pieces);
    return rowDeflateProblem(bytes, rowLength, ends, step);
}

} // namespace fuzzChecks

#endif // FUZZCHECKS_H
