/*
 * Turns a command line into one finished export or a label check, in two steps that share nothing
 * but the Request. parse reads the options, settles the output format first because most later
 * options are valid for certain formats alone, and stops at the first rule broken with a one-line
 * reason. render then reads the gauge, names its layers, and either lists overlapping labels or
 * streams the export into its target while percentages go to standard error. It relies on parse
 * having checked ranges and combinations, as it does not check them again. Outcomes leave as
 * Status values, which serve as exit statuses.
 */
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

#include <algorithm>
#include <cstdio>

namespace {

// Down to the smallest icons; up to the largest image the PNG encoder makes.
constexpr int minimumSize = 16;
// sizeReason reads both bounds from these constants, but the help text of --size spells the range
// out in digits, so a change here needs one there too.
constexpr int maximumSize = gaugeExport::maximumPngSize;

// Free functions have no tr of their own; this one looks texts up under the context
// "renderCommand", which the translation catalogues must use as well. A text without a translation
// comes back as it is.
QString tr(const char *text)
{
    return QCoreApplication::translate("renderCommand", text);
}

// Serves both the value of --format and the extension of the output file, in any letter case, so
// "PNG" and "png" are the same. An unknown or empty name returns false and leaves *format as it
// was.
bool formatNamed(const QString &text, renderCommand::Format *format)
{
    const QString name = text.toLower();
    if (name == QLatin1String("png"))
        *format = renderCommand::Format::Png;
    else if (name == QLatin1String("svg"))
        *format = renderCommand::Format::Svg;
    else if (name == QLatin1String("csv"))
        *format = renderCommand::Format::Csv;
    else if (name == QLatin1String("pdf"))
        *format = renderCommand::Format::Pdf;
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
        // Given names stay. The number is the row and not a count of unnamed layers: if only the
        // third layer has no name, it becomes "Layer 3". The list was taken by value, so the
        // caller's copy keeps its empty names.
        if (layers.at(i).name.isEmpty())
            layers[i].name = i == 0 ? baseName : QStringLiteral("Layer %1").arg(i + 1);
    }
    return layers;
}

// Prints each whole percent once, in rising order.
class ProgressLines
{
public:
    explicit ProgressLines(bool enabled) : enabled(enabled) {}
    void reach(double share)
    {
        // The cast cuts the fraction off, so a share of 0.999 prints 99% and 100% waits for a full
        // 1.0. Shares that repeat a percentage or fall back are dropped by the test below.
        const int percent = std::clamp(int(share * 100.0), 0, 100);
        if (!enabled || percent <= printed)
            return;
        printed = percent;
        std::fprintf(stderr, "%d%%\n", percent);
        // Flushed line by line, so that a program reading the output sees each step as it happens.
        std::fflush(stderr);
    }

private:
    const bool enabled;
    // Starts below zero so that a first share of 0.0 still prints "0%".
    int printed = -1;
};

// The layers' settings without their names, as the painter takes them.
QList<gaugeData> recordsOf(const QList<gaugeLayer> &layers)
{
    QList<gaugeData> records;
    records.reserve(layers.size());
    for (const gaugeLayer &layer : layers)
        records.append(layer.data);
    return records;
}

// Writes the export into a device as it is made.
bool writeExport(QIODevice &device, const renderCommand::Request &request,
                 const QList<gaugeLayer> &layers, gaugeExport::Control *control, QString *error)
{
    // The CSV takes the layers with their names; the drawn formats below get the bare settings.
    // Size, labels and background play no part in it.
    if (request.format == renderCommand::Format::Csv)
        return gaugeExport::writeKeyframesCsv(device, layers, error, control);
    const QList<gaugeData> drawn = recordsOf(layers);
    const gaugePainter::Labels labels =
        request.outlineText ? gaugePainter::Labels::Outlines : gaugePainter::Labels::Text;
    if (request.format == renderCommand::Format::Svg)
        return gaugeExport::writeSvg(device, drawn, request.size, error, control,
                                     request.sideMillimetres, labels);
    // A side that is not above zero means none was given. A PDF has to have one, so the default
    // steps in here, while the SVG above is handed the value unchanged.
    if (request.format == renderCommand::Format::Pdf)
        return gaugeExport::writePdf(device, drawn,
                                     request.sideMillimetres > 0.0 ? request.sideMillimetres
                                                                   : gaugeExport::defaultPdfSideMillimetres,
                                     labels, error, control);
    // Zero stands for no stated resolution. A given dpi goes first and is used directly, since the
    // pixel count was itself worked out from it and is a whole number. With a side alone the
    // density follows from the pixels: 512 across 100 mm come to 5120 per metre.
    quint32 pixelsPerMetre = 0;
    if (request.dpi > 0)
        pixelsPerMetre = gaugeExport::pixelsPerMetre(request.dpi);
    else if (request.sideMillimetres > 0.0)
        pixelsPerMetre = gaugeExport::pixelsPerMetre(request.size, request.sideMillimetres);
    return gaugeExport::writePng(device, drawn, request.size, error, control, request.background,
                                 pixelsPerMetre);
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
    // writeExport has filled in error by the time it fails, so the output is only cancelled here
    // and the reason is kept.
    if (!writeExport(*output.device(), request, layers, control, error)) {
        output.cancel();
        return false;
    }
    // The write counts as done only once commit succeeds; a failure at this last step is reported
    // like any other.
    if (output.commit())
        return true;
    *error = output.errorString();
    return false;
}

// Both bounds are allowed. request->size is overwritten even when the text is refused, so callers
// must give up on false.
bool checkedSize(const QString &text, renderCommand::Request *request)
{
    bool isNumber = false;
    request->size = text.toInt(&isNumber);
    return isNumber && request->size >= minimumSize && request->size <= maximumSize;
}

// The user's text is put in last, so that a "%1" typed in it is not taken for a placeholder by a
// later arg.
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
        tr("Writes the PNG, SVG, PDF or keyframe CSV of a gauge file, as the window's exports do."));
    // The default makes value() return "512" when the option is absent, so the size check can run
    // either way, while isSet() still tells whether the user gave a size.
    const QCommandLineOption sizeOption(
        {QStringLiteral("s"), QStringLiteral("size")},
        tr("Side of the PNG or SVG square in pixels, 16 to 16384 (default 512)."),
        QStringLiteral("N"), QStringLiteral("512"));
    const QCommandLineOption formatOption(
        {QStringLiteral("f"), QStringLiteral("format")},
        tr("png, svg, pdf or csv; without it the output's extension decides."),
        QStringLiteral("png|svg|pdf|csv"));
    const QCommandLineOption millimetresOption(
        QStringLiteral("mm"),
        tr("Side of the square on paper in millimetres, 0.1 to 1000 (a PDF's default 100)."),
        QStringLiteral("SIDE"));
    const QCommandLineOption dpiOption(
        QStringLiteral("dpi"),
        tr("The PNG's resolution, 72 to 2400 dots per inch; with --mm it decides the pixels."),
        QStringLiteral("N"));
    const QCommandLineOption outlineTextOption(
        QStringLiteral("outline-text"),
        tr("Draw the labels of an SVG or PDF as outlines instead of text."));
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
    parser.addOption(millimetresOption);
    parser.addOption(dpiOption);
    parser.addOption(outlineTextOption);
    const QCommandLineOption helpOption = parser.addHelpOption();
    const QCommandLineOption versionOption = parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("GAUGE_FILE"),
                                 tr("The gauge file, in either form the window loads."));
    // Filled once all options are registered and before anything can fail, because the caller
    // prints it after the reason of an error.
    if (usage)
        *usage = parser.helpText();

    // Stores the reason and yields Parsed::Error, so each broken rule below ends parse in a single
    // return.
    auto fail = [message](const QString &reason) {
        *message = reason;
        return Parsed::Error;
    };

    // parse() hands errors back, where process() would print them and end the program itself. A
    // malformed line is reported even if it also asks for help.
    if (!parser.parse(arguments))
        return fail(parser.errorText());
    // --help-all comes with the help option; the toolkit's own options it would add
    // are not the command's business, so it shows the same help.
    if (parser.isSet(helpOption) || parser.isSet(QStringLiteral("help-all"))) {
        *message = parser.helpText();
        return Parsed::Help;
    }
    // The text ends in its own line break, since the caller prints it unchanged.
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

    // A check needs just the gauge and a size, so parse returns from this block and does not look
    // at the options handled further down.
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

    // An explicit --format wins over the extension: "-o gauge.svg -f png" writes a PNG into
    // gauge.svg. Standard output has no extension to go by, so it is caught before the suffix is
    // tried.
    if (parser.isSet(formatOption)) {
        if (!formatNamed(parser.value(formatOption), &request->format))
            return fail(tr("Unknown format \"%1\"; use png, svg, pdf or csv.")
                            .arg(parser.value(formatOption)));
    } else if (request->outputPath == QLatin1String("-")) {
        return fail(tr("Writing to standard output needs --format."));
    } else if (!formatNamed(QFileInfo(request->outputPath).suffix(), &request->format)) {
        return fail(tr("The extension of \"%1\" names no format; use .png, .svg, .pdf or .csv, "
                       "or --format.")
                        .arg(request->outputPath));
    }

    if (parser.isSet(backgroundOption)) {
        // This and the similar tests below need the format settled above, so they must stay after
        // it.
        if (request->format != Format::Png)
            return fail(tr("--background applies to PNG images only."));
        request->background = QColor::fromString(parser.value(backgroundOption));
        if (!request->background.isValid())
            return fail(tr("Unknown colour \"%1\"; use a colour name or #rrggbb.")
                            .arg(parser.value(backgroundOption)));
    }

    if (parser.isSet(millimetresOption)) {
        if (request->format == Format::Csv)
            return fail(tr("--mm applies to SVG, PNG and PDF only."));
        bool isSide = false;
        request->sideMillimetres = parser.value(millimetresOption).toDouble(&isSide);
        if (!isSide || !(request->sideMillimetres >= gaugeExport::minimumSideMillimetres)
            || !(request->sideMillimetres <= gaugeExport::maximumSideMillimetres))
            return fail(tr("The side must be a number of millimetres from %1 to %2, not \"%3\".")
                            .arg(gaugeExport::millimetresText(gaugeExport::minimumSideMillimetres),
                                 gaugeExport::millimetresText(gaugeExport::maximumSideMillimetres),
                                 parser.value(millimetresOption)));
    }
    // Asks whether --size was given, not what it holds, as the value is 512 even without the
    // option.
    if (request->format == Format::Pdf && parser.isSet(sizeOption))
        return fail(tr("A PDF has no pixels; give its side with --mm."));
    if (parser.isSet(outlineTextOption)) {
        if (request->format != Format::Svg && request->format != Format::Pdf)
            return fail(tr("--outline-text applies to SVG and PDF only."));
        request->outlineText = true;
    }
    if (parser.isSet(dpiOption)) {
        if (request->format != Format::Png)
            return fail(tr("--dpi applies to PNG images only."));
        // Dots per inch give a pixel count only together with a length, and a --size beside them
        // would set the same count twice.
        if (!parser.isSet(millimetresOption))
            return fail(tr("--dpi needs the side on paper; give it with --mm."));
        if (parser.isSet(sizeOption))
            return fail(tr("--size and --dpi both give the pixels; use one of them."));
        bool isDpi = false;
        request->dpi = parser.value(dpiOption).toInt(&isDpi);
        if (!isDpi || request->dpi < gaugeExport::minimumDpi || request->dpi > gaugeExport::maximumDpi)
            return fail(tr("The resolution must be a whole number from %1 to %2 dpi, not \"%3\".")
                            .arg(gaugeExport::minimumDpi)
                            .arg(gaugeExport::maximumDpi)
                            .arg(parser.value(dpiOption)));
        // Replaces the default of 512 with side times resolution: 100 mm are about 3.94 inches,
        // which at 300 dpi makes about 1181 pixels.
        request->size = gaugeExport::pixelsAt(request->sideMillimetres, request->dpi);
        // The computed size has not been through checkedSize, and two values within their own
        // ranges can still ask for too much: 1000 mm at 2400 dpi would be over 94000 pixels a
        // side.
        if (const QString refusal = gaugeExport::pngSizeRefusal(request->size); !refusal.isEmpty())
            return fail(refusal);
    }
    return Parsed::Request;
}

namespace {

// Names and settings are taken from the same list in the same order, so a row means the same layer
// in both. With no overlap the report is empty and the status is Written, although no file is
// made.
renderCommand::Status checkLabels(const QList<gaugeLayer> &layers, int size, QString *report)
{
    QStringList names;
    for (const gaugeLayer &layer : layers)
        names.append(layer.name);
    const labelOverlaps::Check check = labelOverlaps::find(recordsOf(layers), size);
    QString lines;
    for (const labelOverlaps::Pair &pair : check.pairs)
        lines += labelOverlaps::describe(pair, names) + QLatin1Char('\n');
    // The report is optional; without it the status alone carries the result.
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
    // Done before the branches below because the names show up in the check's report and go to the
    // CSV writer. Only the last extension is cut: "a.b.txt" gives "a.b".
    layers = namedAsLoaded(layers, QFileInfo(request.gaugePath).completeBaseName());
    if (request.check)
        return checkLabels(layers, request.size, report);
    // A CSV draws nothing, so the cost of drawing does not rule it out. For the other formats the
    // refusal comes before the output is opened, leaving an existing target untouched.
    if (request.format != Format::Csv) {
        const QString refusal = gaugePainter::tooCostly(recordsOf(layers));
        if (!refusal.isEmpty()) {
            *error = tr("Unable to load gauge %1: %2")
                         .arg(request.gaugePath, gaugePainter::tooCostlyText(refusal));
            return UnreadableGauge;
        }
    }

    ProgressLines progress(request.progress);
    gaugeExport::Control control;
    // The callback holds a reference to progress, which is declared first and so outlives control.
    // Without --progress no callback is set.
    if (request.progress)
        control.progress = [&progress](double share) { progress.reach(share); };
    progress.reach(0.0);
    const bool toStandardOutput = request.outputPath == QLatin1String("-");
    const bool written = writeOutput(request, layers, &control, &reason);
    // Brings a successful run to 100% even if the exporter last reported less; if 100 was already
    // printed, nothing is added. A failed run gets no such line.
    if (written)
        progress.reach(1.0);
    if (!written) {
        *error = tr("Unable to write %1: %2")
                     .arg(toStandardOutput ? tr("standard output") : request.outputPath, reason);
        return UnwritableOutput;
    }
    return Written;
}
