#include "rendercommand.h"
#include "gaugedata.h"
#include "gaugeexport.h"
#include "gaugepainter.h"
#include "version.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>

#include <unistd.h>

namespace {

// The window's size box allows the same range.
constexpr int minimumSize = 64;
constexpr int maximumSize = 4096;

QString tr(const char *text)
{
    return QCoreApplication::translate("renderCommand", text);
}

bool formatNamed(const QString &text, renderCommand::Format *format)
{
    const QString name = text.toLower();
    if (name == QLatin1String("png"))
        *format = renderCommand::Format::Png;
    else if (name == QLatin1String("svg"))
        *format = renderCommand::Format::Svg;
    else if (name == QLatin1String("csv"))
        *format = renderCommand::Format::Csv;
    else
        return false;
    return true;
}

// A freshly started window's Load lays the first loaded layer over its untouched
// first layer and appends the others, and names unnamed ones as it goes: the first
// after the file, the others by the row they land in.
QList<gaugeLayer> namedAsLoaded(QList<gaugeLayer> layers, const QString &baseName)
{
    for (qsizetype i = 0; i < layers.size(); ++i) {
        if (layers.at(i).name.isEmpty())
            layers[i].name = i == 0 ? baseName : QStringLiteral("Layer %1").arg(i + 1);
    }
    return layers;
}

// The window has always drawn a gauge in its preview before it exports it, and the
// toolkit places a label's glyphs a fraction of a pixel differently when it first
// meets them in a large export, which it draws as outlines. Drawing the gauge once
// as the preview does gives the command the window's very glyph positions.
void drawAsThePreview(const QList<gaugeData> &layers)
{
    constexpr int previewSize = 512;
    QImage preview(previewSize, previewSize, QImage::Format_ARGB32_Premultiplied);
    preview.fill(Qt::black);
    QPainter painter(&preview);
    gaugePainter::paint(painter, layers, previewSize);
}

// Writes the export into a device as it is made.
bool writeExport(QIODevice &device, const renderCommand::Request &request,
                 const QList<gaugeLayer> &layers, QString *error)
{
    if (request.format == renderCommand::Format::Csv)
        return gaugeExport::writeKeyframesCsv(device, layers, error);
    QList<gaugeData> drawn;
    drawn.reserve(layers.size());
    for (const gaugeLayer &layer : layers)
        drawn.append(layer.data);
    if (request.format == renderCommand::Format::Svg)
        return gaugeExport::writeSvg(device, drawn, request.size, error);
    drawAsThePreview(drawn);
    return gaugeExport::writePng(device, drawn, request.size, error);
}

bool writeStandardOutput(const gaugeExport::Producer &produce, QString *error)
{
    QFile output;
    if (!output.open(STDOUT_FILENO, QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        *error = output.errorString();
        return false;
    }
    return produce(output, error);
}

} // namespace

renderCommand::Parsed renderCommand::parse(const QStringList &arguments, Request *request,
                                           QString *message, QString *usage)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        tr("Writes the PNG, SVG or keyframe CSV of a gauge file, as the window's exports do."));
    const QCommandLineOption sizeOption(
        {QStringLiteral("s"), QStringLiteral("size")},
        tr("Side of the PNG or SVG square in pixels, 64 to 4096 (default 512)."),
        QStringLiteral("N"), QStringLiteral("512"));
    const QCommandLineOption formatOption(
        {QStringLiteral("f"), QStringLiteral("format")},
        tr("png, svg or csv; without it the output's extension decides."),
        QStringLiteral("png|svg|csv"));
    const QCommandLineOption outputOption(
        {QStringLiteral("o"), QStringLiteral("output")},
        tr("The file to write; - writes to standard output (needs --format)."),
        QStringLiteral("OUTPUT"));
    parser.addOption(sizeOption);
    parser.addOption(formatOption);
    parser.addOption(outputOption);
    const QCommandLineOption helpOption = parser.addHelpOption();
    const QCommandLineOption versionOption = parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("GAUGE_FILE"),
                                 tr("The gauge file, in either form the window loads."));
    if (usage)
        *usage = parser.helpText();

    auto fail = [message](const QString &reason) {
        *message = reason;
        return Parsed::Error;
    };

    if (!parser.parse(arguments))
        return fail(parser.errorText());
    // --help-all comes with the help option; the toolkit's own options it would add
    // are not the command's business, so it shows the same help.
    if (parser.isSet(helpOption) || parser.isSet(QStringLiteral("help-all"))) {
        *message = parser.helpText();
        return Parsed::Help;
    }
    if (parser.isSet(versionOption)) {
        *message = QLatin1String(name) + QLatin1Char(' ') + QLatin1String(applicationVersion)
                   + QLatin1Char('\n');
        return Parsed::Version;
    }

    const QStringList gauges = parser.positionalArguments();
    if (gauges.isEmpty())
        return fail(tr("No gauge file given."));
    if (gauges.size() > 1)
        return fail(tr("One gauge file at a time; also given: %1.")
                        .arg(gauges.mid(1).join(QLatin1String(", "))));
    request->gaugePath = gauges.first();
    if (request->gaugePath.isEmpty())
        return fail(tr("The gauge file name is empty."));

    if (!parser.isSet(outputOption))
        return fail(tr("No output file given; name one with --output."));
    request->outputPath = parser.value(outputOption);
    if (request->outputPath.isEmpty())
        return fail(tr("The output file name is empty."));

    bool isNumber = false;
    request->size = parser.value(sizeOption).toInt(&isNumber);
    if (!isNumber || request->size < minimumSize || request->size > maximumSize)
        return fail(tr("The size must be a whole number from %1 to %2, not \"%3\".")
                        .arg(minimumSize)
                        .arg(maximumSize)
                        .arg(parser.value(sizeOption)));

    if (parser.isSet(formatOption)) {
        if (!formatNamed(parser.value(formatOption), &request->format))
            return fail(tr("Unknown format \"%1\"; use png, svg or csv.")
                            .arg(parser.value(formatOption)));
    } else if (request->outputPath == QLatin1String("-")) {
        return fail(tr("Writing to standard output needs --format."));
    } else if (!formatNamed(QFileInfo(request->outputPath).suffix(), &request->format)) {
        return fail(tr("The extension of \"%1\" names no format; use .png, .svg or .csv, "
                       "or --format.")
                        .arg(request->outputPath));
    }
    return Parsed::Request;
}

renderCommand::Status renderCommand::render(const Request &request, QString *error)
{
    QList<gaugeLayer> layers;
    QString reason;
    switch (gaugeFile::readFile(request.gaugePath, &layers, &reason)) {
    case gaugeFile::ReadStatus::CannotOpen:
        *error = tr("Unable to open file %1: %2").arg(request.gaugePath, reason);
        return UnreadableGauge;
    case gaugeFile::ReadStatus::NotAGauge:
        *error = tr("Unable to load gauge %1: %2").arg(request.gaugePath, reason);
        return UnreadableGauge;
    case gaugeFile::ReadStatus::Read:
        break;
    }
    layers = namedAsLoaded(layers, QFileInfo(request.gaugePath).completeBaseName());
    if (request.format != Format::Csv) {
        QList<gaugeData> drawn;
        for (const gaugeLayer &layer : std::as_const(layers))
            drawn.append(layer.data);
        const QString refusal = gaugePainter::tooCostly(drawn);
        if (!refusal.isEmpty()) {
            *error = tr("Unable to load gauge %1: %2")
                         .arg(request.gaugePath, gaugePainter::tooCostlyText(refusal));
            return UnreadableGauge;
        }
    }

    const gaugeExport::Producer produce = [&request, &layers](QIODevice &device, QString *why) {
        return writeExport(device, request, layers, why);
    };
    const bool toStandardOutput = request.outputPath == QLatin1String("-");
    const bool written = toStandardOutput
                             ? writeStandardOutput(produce, &reason)
                             : gaugeExport::writeFile(request.outputPath, produce, &reason);
    if (!written) {
        *error = tr("Unable to write %1: %2")
                     .arg(toStandardOutput ? tr("standard output") : request.outputPath, reason);
        return UnwritableOutput;
    }
    return Written;
}
