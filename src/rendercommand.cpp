#include "rendercommand.h"
#include "gaugedata.h"
#include "gaugeexport.h"
#include "gaugepainter.h"
#include "labeloverlaps.h"
#include "outputfile.h"
#include "version.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdio>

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

// Prints each whole percent once, in rising order.
class ProgressLines
{
public:
    explicit ProgressLines(bool enabled) : enabled(enabled) {}
    void reach(double share)
    {
        const int percent = std::clamp(int(share * 100.0), 0, 100);
        if (!enabled || percent <= printed)
            return;
        printed = percent;
        std::fprintf(stderr, "%d%%\n", percent);
        std::fflush(stderr);
    }

private:
    const bool enabled;
    int printed = -1;
};

// Writes the export into a device as it is made.
bool writeExport(QIODevice &device, const renderCommand::Request &request,
                 const QList<gaugeLayer> &layers, gaugeExport::Control *control, QString *error)
{
    if (request.format == renderCommand::Format::Csv)
        return gaugeExport::writeKeyframesCsv(device, layers, error, control);
    QList<gaugeData> drawn;
    drawn.reserve(layers.size());
    for (const gaugeLayer &layer : layers)
        drawn.append(layer.data);
    if (request.format == renderCommand::Format::Svg)
        return gaugeExport::writeSvg(device, drawn, request.size, error, control);
    drawAsThePreview(drawn);
    return gaugeExport::writePng(device, drawn, request.size, error, control, request.background);
}

// Streams the export into its target (outputfile.h), whole or not at all where the
// target allows.
bool writeOutput(const renderCommand::Request &request, const QList<gaugeLayer> &layers,
                 gaugeExport::Control *control, QString *error)
{
    OutputFile output(request.outputPath);
    if (!output.open()) {
        *error = output.errorString();
        return false;
    }
    if (!writeExport(*output.device(), request, layers, control, error)) {
        output.cancel();
        return false;
    }
    if (output.commit())
        return true;
    *error = output.errorString();
    return false;
}

} // namespace

namespace {

bool checkedSize(const QString &text, renderCommand::Request *request)
{
    bool isNumber = false;
    request->size = text.toInt(&isNumber);
    return isNumber && request->size >= minimumSize && request->size <= maximumSize;
}

QString sizeReason(const QString &text)
{
    return tr("The size must be a whole number from %1 to %2, not \"%3\".")
        .arg(minimumSize)
        .arg(maximumSize)
        .arg(text);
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
    const QCommandLineOption progressOption(
        QStringLiteral("progress"), tr("Show on standard error how far the work has got, in percent."));
    const QCommandLineOption backgroundOption(
        {QStringLiteral("b"), QStringLiteral("background")},
        tr("The PNG's background: a colour name or #rrggbb (default transparent)."),
        QStringLiteral("COLOR"));
    parser.addOption(sizeOption);
    parser.addOption(formatOption);
    parser.addOption(outputOption);
    parser.addOption(progressOption);
    const QCommandLineOption checkOption(
        QStringLiteral("check"),
        tr("Write no file: list every pair of labels that print over each other at the size, "
           "and exit with 4 when there is any."));
    parser.addOption(backgroundOption);
    parser.addOption(checkOption);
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

    request->check = parser.isSet(checkOption);
    if (request->check && parser.isSet(outputOption))
        return fail(tr("--check writes no file; leave out --output."));
    if (request->check)
        return checkedSize(parser.value(sizeOption), request) ? Parsed::Request
                                                               : fail(sizeReason(parser.value(sizeOption)));
    if (!parser.isSet(outputOption))
        return fail(tr("No output file given; name one with --output."));
    request->outputPath = parser.value(outputOption);
    if (request->outputPath.isEmpty())
        return fail(tr("The output file name is empty."));
    request->progress = parser.isSet(progressOption);

    if (!checkedSize(parser.value(sizeOption), request))
        return fail(sizeReason(parser.value(sizeOption)));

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

    if (parser.isSet(backgroundOption)) {
        if (request->format != Format::Png)
            return fail(tr("--background applies to PNG images only."));
        request->background = QColor::fromString(parser.value(backgroundOption));
        if (!request->background.isValid())
            return fail(tr("Unknown colour \"%1\"; use a colour name or #rrggbb.")
                            .arg(parser.value(backgroundOption)));
    }
    return Parsed::Request;
}

namespace {

renderCommand::Status checkLabels(const QList<gaugeLayer> &layers, int size, QString *report)
{
    QList<gaugeData> records;
    QStringList names;
    for (const gaugeLayer &layer : layers) {
        records.append(layer.data);
        names.append(layer.name);
    }
    const labelOverlaps::Check check = labelOverlaps::find(records, size);
    QString lines;
    for (const labelOverlaps::Pair &pair : check.pairs)
        lines += labelOverlaps::describe(pair, names) + QLatin1Char('\n');
    if (report)
        *report = lines;
    return check.pairs.isEmpty() ? renderCommand::Written : renderCommand::LabelsOverlap;
}

} // namespace

renderCommand::Status renderCommand::render(const Request &request, QString *error, QString *report)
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
    if (request.check)
        return checkLabels(layers, request.size, report);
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

    ProgressLines progress(request.progress);
    gaugeExport::Control control;
    if (request.progress)
        control.progress = [&progress](double share) { progress.reach(share); };
    progress.reach(0.0);
    const bool toStandardOutput = request.outputPath == QLatin1String("-");
    const bool written = writeOutput(request, layers, &control, &reason);
    if (written)
        progress.reach(1.0);
    if (!written) {
        *error = tr("Unable to write %1: %2")
                     .arg(toStandardOutput ? tr("standard output") : request.outputPath, reason);
        return UnwritableOutput;
    }
    return Written;
}
