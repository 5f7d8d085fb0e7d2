#include "gaugeexport.h"
#include "gaugepainter.h"
#include "exportbands.h"
#include "outputfile.h"
#include "pngencoder.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFileDevice>
#include <QImage>
#include <QLatin1Char>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPointF>
#include <QRegularExpression>
#include <QSvgGenerator>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <functional>
#include <iterator>
#include <mutex>
#include <thread>
#include <cmath>
#include <vector>

#include <sys/mman.h>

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

// A spreadsheet takes a field that starts with one of these for a formula and runs
// it, so such a name is written behind an apostrophe, which shows it as the text it is.
bool readsAsFormula(const QString &name)
{
    if (name.isEmpty())
        return false;
    switch (name.front().unicode()) {
    case u'=': case u'+': case u'-': case u'@': case u'\t': case u'\r':
        return true;
    default:
        return false;
    }
}

QString csvField(const QString &name)
{
    const bool formula = readsAsFormula(name);
    const bool needsQuotes = formula || name.contains(QLatin1Char(',')) || name.contains(QLatin1Char('"'))
                             || name.contains(QLatin1Char('\n')) || name.contains(QLatin1Char('\r'));
    if (!needsQuotes)
        return name;
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + (formula ? QLatin1String("'") : QLatin1String()) + quoted
           + QLatin1Char('"');
}

bool stopped(const gaugeExport::Control *control)
{
    return control && control->stop.load();
}

const std::atomic_bool *stopFlag(const gaugeExport::Control *control)
{
    return control ? &control->stop : nullptr;
}

// Counts the steps of an export that its threads finish, and tells the control.
class ProgressSteps
{
public:
    ProgressSteps(gaugeExport::Control *control, int steps)
        : control(control), steps(std::max(1, steps))
    {
    }
    void done()
    {
        if (!control || !control->progress)
            return;
        const std::lock_guard<std::mutex> lock(mutex);
        ++finished;
        control->progress(double(finished) / steps);
    }

private:
    gaugeExport::Control *control;
    const int steps;
    int finished = 0;
    std::mutex mutex;
};

QString writeFailureReason(const QFileDevice &device)
{
    if (device.error() != QFileDevice::NoError)
        return device.errorString();
    return QCoreApplication::translate("gaugeExport", "The file could not be written completely.");
}

// The toolkit's SVG generator writes a font's family into attributes as it is, so a
// family from a file could close the attribute and add markup of its own. The drawing
// is therefore made with the family already escaped for an attribute, and without the
// characters that XML cannot hold at all.
QString familyForSvg(const QString &family)
{
    QString escaped;
    escaped.reserve(family.size());
    for (qsizetype i = 0; i < family.size(); ++i) {
        const QChar ch = family.at(i);
        if (ch.isHighSurrogate() && i + 1 < family.size() && family.at(i + 1).isLowSurrogate()) {
            escaped += ch;
            escaped += family.at(++i);
            continue;
        }
        switch (ch.unicode()) {
        case u'&': escaped += QLatin1String("&amp;"); continue;
        case u'<': escaped += QLatin1String("&lt;"); continue;
        case u'>': escaped += QLatin1String("&gt;"); continue;
        case u'"': escaped += QLatin1String("&quot;"); continue;
        // As references, since a reader turns them into spaces inside an attribute.
        case u'\t': escaped += QLatin1String("&#9;"); continue;
        case u'\n': escaped += QLatin1String("&#10;"); continue;
        case u'\r': escaped += QLatin1String("&#13;"); continue;
        default: break;
        }
        const bool xmlCharacter = ch.unicode() >= 0x20 && !ch.isSurrogate()
                                  && ch.unicode() != 0xFFFE && ch.unicode() != 0xFFFF;
        if (xmlCharacter)
            escaped += ch;
    }
    return escaped;
}

// A label's text goes into the drawing escaped by the generator, but characters that
// XML cannot hold at all (most control characters, lone surrogates) would still make
// it no XML; a value scale's texts may hold any.
QString xmlCharactersOnly(const QString &text)
{
    QString kept;
    kept.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        if (ch.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            kept += ch;
            kept += text.at(++i);
        } else if (ch == QLatin1Char('\t') || ch == QLatin1Char('\n') || ch == QLatin1Char('\r')
                   || (ch.unicode() >= 0x20 && !ch.isSurrogate() && ch.unicode() != 0xFFFE
                       && ch.unicode() != 0xFFFF)) {
            kept += ch;
        }
    }
    return kept;
}

// The layers as the SVG drawing is made of them: a family escaped for its attribute,
// and texts without what XML cannot hold. Families and texts that need neither, which
// every installed font's and every ordinary text do, are left untouched.
QList<gaugeData> withTextsForSvg(const QList<gaugeData> &layers)
{
    QList<gaugeData> drawn = layers;
    for (qsizetype i = 0; i < layers.size(); ++i) {
        const QString family = layers.at(i).tickFont.family();
        const QString escaped = familyForSvg(family);
        if (escaped != family)
            drawn[i].tickFont.setFamilies({escaped});
        if (!layers.at(i).scale)
            continue;
        const valueScale &scale = *layers.at(i).scale;
        auto keep = [](const QString &text, QString *drawnText) {
            const QString kept = xmlCharactersOnly(text);
            if (kept != text)
                *drawnText = kept;
        };
        valueScale &drawnScale = *drawn[i].scale;
        keep(scale.prefix, &drawnScale.prefix);
        keep(scale.suffix, &drawnScale.suffix);
        for (qsizetype l = 0; l < scale.labels.size(); ++l) {
            if (scale.labels.at(l))
                keep(*scale.labels.at(l), &*drawnScale.labels[l]);
        }
    }
    return drawn;
}

// Passes what an export writes on to the device it goes to: a short write is carried
// on, the first failure is kept (the SVG generator's text stream takes a failed write
// for a done one) and ends the drawing, and nothing beyond the largest export gets
// through.
class ExportSink : public QIODevice
{
public:
    explicit ExportSink(QIODevice &target)
        : target(target)
    {
        open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }

    bool failed() const { return stop.load(); }
    QString failure() const { return reason; }
    // Turns true once writing has failed, so that the rest need not be made.
    const std::atomic_bool *stopFlag() const { return &stop; }

    bool writeWhole(const QByteArray &bytes) { return write(bytes) == bytes.size(); }

protected:
    qint64 readData(char *, qint64) override { return -1; }

    qint64 writeData(const char *data, qint64 length) override
    {
        if (failed())
            return -1;
        if (length > gaugeExport::maxExportSize - total) {
            failWith(tr("The export would be larger than 1 GiB, the most an export may hold."));
            return -1;
        }
        qint64 done = 0;
        while (done < length) {
            const qint64 count = target.write(data + done, length - done);
            if (count <= 0) {
                const auto *file = qobject_cast<const QFileDevice *>(&target);
                failWith(file ? writeFailureReason(*file)
                              : tr("The file could not be written completely."));
                return -1;
            }
            done += count;
        }
        total += length;
        return length;
    }

private:
    void failWith(const QString &why)
    {
        reason = why;
        stop.store(true);
    }

    QIODevice &target;
    QString reason;
    qint64 total = 0;
    std::atomic_bool stop{false};
};

// Runs a streaming export into memory, for callers that want the bytes.
template <typename Write>
QByteArray inMemory(Write write)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    return write(buffer) ? buffer.data() : QByteArray();
}

// ---- PNG ----------------------------------------------------------------------

// The first line of an SVG drawing gives its size on paper; a physical size replaces
// it with the exact side in millimetres.
bool setSvgSide(QByteArray &svg, double sideMillimetres)
{
    const qsizetype root = svg.indexOf("<svg");
    const qsizetype end = root < 0 ? -1 : svg.indexOf('>', root);
    if (end < 0)
        return false;
    QByteArray element = svg.mid(root, end - root);
    const QByteArray side = gaugeExport::millimetresText(sideMillimetres).toLatin1() + "mm";
    for (const char *attribute : {"width=\"", "height=\""}) {
        const qsizetype from = element.indexOf(attribute);
        const qsizetype valueStart = from < 0 ? -1 : from + qsizetype(qstrlen(attribute));
        const qsizetype valueEnd = valueStart < 0 ? -1 : element.indexOf('"', valueStart);
        if (valueEnd < 0)
            return false;
        element.replace(valueStart, valueEnd - valueStart, side);
    }
    svg.replace(root, end - root, element);
    return true;
}

// The toolkit writes a page's box in whole points, 227 for the 226.77 of 80 mm, and
// draws from the box's top edge down. The box is set to the exact side, its top kept
// where the drawing starts, in as many bytes as before, so the file's table of byte
// offsets stays true.
bool setPdfPageSide(QByteArray &pdf, double sideMillimetres)
{
    static const QRegularExpression box(QStringLiteral(
        "/MediaBox \\[0 0 ([0-9]+(?:\\.[0-9]+)?) ([0-9]+(?:\\.[0-9]+)?)\\]"));
    const QString text = QString::fromLatin1(pdf);
    const QRegularExpressionMatch found = box.match(text);
    if (!found.hasMatch())
        return false;
    const double side = sideMillimetres / 25.4 * 72.0;
    const double top = found.captured(2).toDouble();
    // A ten-thousandth of a point is far below anything paper or a cutter holds.
    QByteArray exact = "/MediaBox [0 " + QByteArray::number(top - side, 'f', 4) + ' '
                       + QByteArray::number(side, 'f', 4) + ' ' + QByteArray::number(top, 'g', 12)
                       + ']';
    const qsizetype length = found.capturedLength(0);
    if (exact.size() > length || std::abs(top - side) > 1.0)
        return false;
    exact.insert(10, QByteArray(length - exact.size(), ' '));  // spaces after "/MediaBox "
    pdf.replace(found.capturedStart(0), length, exact);
    return true;
}

// A band's canvas, on memory of its own in the system's large pages where it offers
// them: the toolkit draws on and converts a canvas of tens of megabytes in a tenth less
// time so, and the band's thread takes far fewer page faults to make it. The memory
// goes back to the system with the canvas.
QImage bandCanvas(int width, int height, QImage::Format format)  // a format of 32-bit pixels
{
    const size_t bytesPerLine = size_t(width) * 4;
    const size_t bytes = bytesPerLine * size_t(height);
    void *pixels = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pixels == MAP_FAILED)
        return QImage();
    madvise(pixels, bytes, MADV_HUGEPAGE);
    struct Mapping
    {
        void *start;
        size_t length;
    };
    auto *mapping = new Mapping{pixels, bytes};
    return QImage(static_cast<uchar *>(pixels), width, height, qsizetype(bytesPerLine), format,
                  [](void *info) {
                      auto *mapping = static_cast<Mapping *>(info);
                      munmap(mapping->start, mapping->length);
                      delete mapping;
                  },
                  mapping);
}

} // namespace

QString gaugeExport::cancelledReason()
{
    return tr("The export was cancelled.");
}

int gaugeExport::pixelsAt(double sideMillimetres, int dpi)
{
    const double pixels = std::round(sideMillimetres / 25.4 * dpi);
    return pixels < 1.0 ? 1 : pixels > 1e9 ? 1000000000 : int(pixels);
}

quint32 gaugeExport::pixelsPerMetre(int dpi)
{
    return quint32(std::lround(dpi / 0.0254));
}

quint32 gaugeExport::pixelsPerMetre(int pixels, double sideMillimetres)
{
    return quint32(std::lround(pixels / (sideMillimetres / 1000.0)));
}

QString gaugeExport::millimetresText(double sideMillimetres)
{
    // Rounded to a thousandth of a millimetre, far below what paper or a cutter holds.
    return csvNumber(std::round(sideMillimetres * 1000.0) / 1000.0);
}

QString gaugeExport::pngSizeRefusal(int size)
{
    if (size <= maximumPngSize)
        return QString();
    return tr("The image would be %1 pixels square; the largest PNG is %2 pixels square.")
        .arg(size)
        .arg(maximumPngSize);
}

QByteArray gaugeExport::svg(const QList<gaugeData> &layers, int size, QString *error,
                            Control *control)
{
    return inMemory([&](QIODevice &device) { return writeSvg(device, layers, size, error, control); });
}

QByteArray gaugeExport::svg(const QList<gaugeData> &layers, int size, double sideMillimetres,
                            gaugePainter::Labels labels, QString *error, Control *control)
{
    return inMemory([&](QIODevice &device) {
        return writeSvg(device, layers, size, error, control, sideMillimetres, labels);
    });
}

QByteArray gaugeExport::png(const QList<gaugeData> &layers, int size, QString *error,
                            Control *control, const QColor &background)
{
    return inMemory([&](QIODevice &device) {
        return writePng(device, layers, size, error, control, background);
    });
}

QByteArray gaugeExport::png(const QList<gaugeData> &layers, int size, quint32 pixelsPerMetre,
                            QString *error, Control *control, const QColor &background)
{
    return inMemory([&](QIODevice &device) {
        return writePng(device, layers, size, error, control, background, pixelsPerMetre);
    });
}

QByteArray gaugeExport::pdf(const QList<gaugeData> &layers, double sideMillimetres,
                            gaugePainter::Labels labels, QString *error, Control *control)
{
    if (!(sideMillimetres >= minimumSideMillimetres && sideMillimetres <= maximumSideMillimetres)) {
        fail(error, tr("The side must lie between %1 mm and %2 mm.")
                        .arg(millimetresText(minimumSideMillimetres),
                             millimetresText(maximumSideMillimetres)));
        return QByteArray();
    }
    QBuffer document;
    document.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&document);
        writer.setTitle(QStringLiteral("Tollenbrix 2 Gauge"));
        writer.setCreator(QStringLiteral("Tollenbrix"));
        // The resolution the SVG declares and images are drawn at, so that the labels'
        // point sizes come out the same size against the face as in the other exports.
        constexpr int resolution = 96;
        writer.setResolution(resolution);
        writer.setPageLayout(QPageLayout(
            QPageSize(QSizeF(sideMillimetres, sideMillimetres), QPageSize::Millimeter, QString(),
                      QPageSize::ExactMatch),
            QPageLayout::Portrait, QMarginsF(), QPageLayout::Millimeter));
        QPainter painter;
        if (!painter.begin(&writer)) {
            fail(error, tr("The PDF document could not be started."));
            return QByteArray();
        }
        const double side = sideMillimetres / 25.4 * resolution;
        painter.scale(side / 512.0, side / 512.0);
        gaugePainter::paint(painter, layers, 512, stopFlag(control), labels);
        painter.end();
    }
    if (stopped(control)) {
        fail(error, cancelledReason());
        return QByteArray();
    }
    QByteArray bytes = document.data();
    if (bytes.isEmpty() || !setPdfPageSide(bytes, sideMillimetres)) {
        fail(error, tr("The PDF document could not be started."));
        return QByteArray();
    }
    return bytes;
}

QByteArray gaugeExport::keyframesCsv(const QList<gaugeLayer> &layers, Control *control)
{
    return inMemory([&](QIODevice &device) { return writeKeyframesCsv(device, layers, nullptr, control); });
}

// A PDF document is made whole in memory by the toolkit; it is written as one.
bool gaugeExport::writePdf(QIODevice &device, const QList<gaugeData> &layers, double sideMillimetres,
                           gaugePainter::Labels labels, QString *error, Control *control)
{
    const QByteArray bytes = pdf(layers, sideMillimetres, labels, error, control);
    if (bytes.isEmpty())
        return false;
    ExportSink sink(device);
    if (!sink.writeWhole(bytes))
        return fail(error, sink.failure());
    return true;
}

bool gaugeExport::writeSvg(QIODevice &device, const QList<gaugeData> &layers, int size,
                           QString *error, Control *control, double sideMillimetres,
                           gaugePainter::Labels labels)
{
    // A size on paper is set in the drawing's first element once it is made, so such a
    // drawing is made in memory first.
    if (sideMillimetres > 0.0) {
        QBuffer drawing;
        drawing.open(QIODevice::WriteOnly);
        if (!writeSvg(drawing, layers, size, error, control, 0.0, labels))
            return false;
        QByteArray bytes = drawing.data();
        if (!setSvgSide(bytes, sideMillimetres))
            return fail(error, tr("The SVG drawing could not be started."));
        ExportSink sink(device);
        if (!sink.writeWhole(bytes))
            return fail(error, sink.failure());
        return true;
    }
    // The generator writes through a text stream that takes a short write for a
    // complete one, so it writes into a sink that keeps every failure.
    ExportSink sink(device);
    QSvgGenerator generator;
    generator.setOutputDevice(&sink);
    generator.setSize(QSize(size, size));
    generator.setViewBox(QRect(0, 0, size, size));
    generator.setResolution(96);
    // Part of the file, the same in every language.
    generator.setTitle(QStringLiteral("Tollenbrix 2 Gauge"));
    generator.setDescription(QStringLiteral("A gauge generated in Tollenbrix 2Saved to SVG."));

    QPainter painter;
    if (!painter.begin(&generator))
        return fail(error, tr("The SVG drawing could not be started."));
    // Drawing ends early once the caller stops it or the device fails.
    gaugePainter::paint(painter, withTextsForSvg(layers), size,
                        control ? &control->stop : sink.stopFlag(), labels);
    painter.end();
    if (stopped(control))
        return fail(error, cancelledReason());
    if (sink.failed())
        return fail(error, sink.failure());
    return true;
}

bool gaugeExport::writePng(QIODevice &device, const QList<gaugeData> &layers, int size,
                           QString *error, Control *control, const QColor &background,
                           quint32 pixelsPerMetre, int cores)
{
    if (const QString refusal = pngSizeRefusal(size); !refusal.isEmpty())
        return fail(error, refusal);
    // Drawn premultiplied: text blended straight into ARGB32 comes out with darkened
    // edges, a dark fringe around every label on a light backdrop. The file still
    // holds plain RGBA.
    constexpr QImage::Format format = QImage::Format_ARGB32_Premultiplied;
    const int threads = cores > 0 ? cores : QThread::idealThreadCount();
    const exportBands::Plan plan = exportBands::plan(layers, size, threads);
    const int bandCount = int(plan.bands.size());
    const int margin = plan.margin;
    if (bandCount < 1)
        return fail(error, tr("The image could not be drawn."));
    // Each band is drawn and compressed on its own, side by side, into pieces of one
    // zlib stream; the pieces are joined in order. The cores that draw no band help
    // to compress: a band's rows go out in as many pieces as there are cores for it.
    const int compressingThreads = std::max(1, threads / std::max(1, plan.atOnce));
    std::vector<std::vector<pngEncoder::Band>> pieces(bandCount);
    std::vector<char> painted(bandCount, false);  // written by the band's own thread alone
    ProgressSteps progress(control, 2 * bandCount);  // each band drawn, then compressed
    auto drawBand = [&](size_t index) {
        const exportBands::Band &band = plan.bands[qsizetype(index)];
        const QList<gaugeData> bandLayers = gaugePainter::withFontsOfTheirOwn(layers);
        // Drawn with a margin of rows above and below that is then dropped.
        const int top = std::max(0, band.top - margin);
        const int bottom = std::min(size, band.bottom + margin);
        const QRect ownRows(0, band.top - top, size, band.bottom - band.top);
        QImage canvas = bandCanvas(size, bottom - top, format);
        if (canvas.isNull())
            return;
        canvas.fill(background);
        QPainter painter;
        if (!painter.begin(&canvas))
            return;
        painter.translate(0.0, -top);
        // Ticks that reach none of the band's own rows are left out.
        gaugePainter::paint(painter, bandLayers, size, stopFlag(control), gaugePainter::Labels::Text, ownRows);
        painter.end();
        if (stopped(control))
            return;
        painted[index] = true;
        progress.done();
        pieces[index] = pngEncoder::compressSideBySide(
            QImage(canvas.constScanLine(ownRows.top()), size, ownRows.height(), canvas.bytesPerLine(), format),
            compressingThreads, int(index) == bandCount - 1);
        progress.done();
    };
    // Each band on a thread of its own, started for this image: the toolkit's glyph
    // caches belong to a thread, and the edges of large glyphs depend a little on
    // what a thread drew before, so fresh threads make every export of a gauge the
    // same file. Large images go a few bands at a time, a new one as soon as one is
    // done, so that only those bands' canvases are held.
    const size_t atOnce = size_t(std::max(1, plan.atOnce));
    std::vector<std::thread> running;
    for (size_t i = 0; i < size_t(bandCount) && !stopped(control); ++i) {
        if (running.size() == atOnce) {
            running.front().join();
            running.erase(running.begin());
        }
        running.emplace_back(drawBand, i);
    }
    for (std::thread &thread : running)
        thread.join();
    if (stopped(control))
        return fail(error, cancelledReason());
    std::vector<pngEncoder::Band> stream;
    for (std::vector<pngEncoder::Band> &band : pieces)
        std::move(band.begin(), band.end(), std::back_inserter(stream));
    ExportSink sink(device);
    if (!std::all_of(painted.begin(), painted.end(), [](char done) { return done; })
        || !pngEncoder::write([&sink](const QByteArray &bytes) { return sink.writeWhole(bytes); }, size,
                              stream, pixelsPerMetre))
        return fail(error, sink.failed() ? sink.failure() : tr("The image could not be drawn."));
    return true;
}

bool gaugeExport::writeKeyframesCsv(QIODevice &device, const QList<gaugeLayer> &layers,
                                    QString *error, Control *control)
{
    ExportSink sink(device);
    ProgressSteps progress(control, int(layers.size()));
    const QLatin1Char endOfLine('\r');
    const QByteArray header = (QStringLiteral("Layer,Tick,Angle") + endOfLine).toUtf8();
    // A name is repeated on every line of its layer, so a table can far outgrow its
    // gauge; one that would exceed the largest export even in its shortest lines is
    // refused before anything is written.
    qint64 shortest = header.size();
    for (const gaugeLayer &layer : layers)
        shortest += qint64(gaugePainter::layerKeyframes(layer.data).size())
                    * (csvField(layer.name).toUtf8().size() + 5);
    if (shortest > maxExportSize)
        return fail(error, tr("The export would be larger than 1 GiB, the most an export may hold."));

    sink.writeWhole(header);
    for (const gaugeLayer &layer : layers) {
        if (stopped(control))
            return fail(error, cancelledReason());
        if (sink.failed())
            break;
        const QString name = csvField(layer.name);
        const QList<QPointF> keyframes = gaugePainter::layerKeyframes(layer.data);
        QString text;
        for (const QPointF &keyframe : keyframes)
            text += name + QLatin1Char(',') + csvNumber(keyframe.x()) + QLatin1Char(',')
                    + csvNumber(keyframe.y()) + endOfLine;
        sink.writeWhole(text.toUtf8());
        progress.done();
    }
    if (sink.failed())
        return fail(error, sink.failure());
    return true;
}

bool gaugeExport::writeFile(const QString &path, const QByteArray &bytes, QString *error)
{
    OutputFile file(path);
    if (!file.open() || !file.write(bytes) || !file.commit())
        return fail(error, file.errorString());
    return true;
}

bool gaugeExport::writeFile(const QString &path, const Producer &produce, QString *error)
{
    OutputFile file(path);
    if (!file.open())
        return fail(error, file.errorString());
    if (!produce(*file.device(), error)) {
        file.cancel();
        return false;
    }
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
