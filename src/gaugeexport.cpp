#include "gaugeexport.h"
#include "gaugepainter.h"
#include "outputfile.h"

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
#include <mutex>
#include <thread>
#include <cmath>
#include <vector>

#include <zlib.h>

namespace {

// A quick deflate level: the filtered rows of a gauge are mostly zeros, which every
// level packs well, so the files stay within a quarter or so of the slowest level's.
constexpr int pngCompressionLevel = 3;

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

// Rows of the image that one thread draws and compresses.
struct PngBand
{
    int top = 0;
    int bottom = 0;
    bool last = false;
    bool painted = false;
    bool compressed = false;
    QByteArray deflated;   // a piece of the image's zlib stream, raw deflate
    uLong adler = 1;       // Adler-32 of this band's filtered rows
    uLong filteredLength = 0;
};

// One band per core: each band draws the whole gauge, clipped to its rows and
// margins, so more bands than cores only add work.
int pngBandCount(int size)
{
    const int threads = std::max(1, QThread::idealThreadCount());
    const int minimumRows = 64;
    return std::clamp(std::min(threads, size / minimumRows), 1, std::max(1, size));
}

// Filters one row (raw bytes, the row above it in above) the way libpng chooses by
// default: every PNG filter is tried and the one whose output bytes, read as signed,
// add up to the least is kept, since small differences compress best.
class RowFilter
{
public:
    explicit RowFilter(int width)
        : length(size_t(width) * 4)
    {
        for (std::vector<uchar> &candidate : candidates)
            candidate.resize(length + 1);
    }

    const uchar *filter(const uchar *row, const uchar *above)
    {
        // Ties keep the earlier filter.
        const quint64 sums[5] = {apply<0>(row, above), apply<1>(row, above), apply<2>(row, above),
                                 apply<3>(row, above), apply<4>(row, above)};
        size_t best = 0;
        for (size_t type = 1; type < 5; ++type) {
            if (sums[type] < sums[best])
                best = type;
        }
        return candidates[best].data();
    }

private:
    // One filter over the row, into its candidate; the sum of its bytes read as signed.
    // The first pixel has no left neighbour, so the rest runs without a test per byte.
    template <int type>
    quint64 apply(const uchar *row, const uchar *above)
    {
        uchar *out = candidates[type].data();
        out[0] = uchar(type);
        ++out;
        quint64 sum = 0;
        const size_t first = std::min<size_t>(4, length);
        for (size_t i = 0; i < first; ++i) {
            const uchar v = uchar(row[i] - predict<type>(0, above[i], 0));
            out[i] = v;
            sum += v < 128 ? v : 256 - v;
        }
        for (size_t i = first; i < length; ++i) {
            const uchar v = uchar(row[i] - predict<type>(row[i - 4], above[i], above[i - 4]));
            out[i] = v;
            sum += v < 128 ? v : 256 - v;
        }
        return sum;
    }

    // a is the byte to the left, b the one above, c the one above the left.
    template <int type>
    static int predict(int a, int b, int c)
    {
        if constexpr (type == 1)
            return a;
        else if constexpr (type == 2)
            return b;
        else if constexpr (type == 3)
            return (a + b) / 2;
        else if constexpr (type == 4)
            return paeth(a, b, c);
        else
            return 0;
    }

    static int paeth(int a, int b, int c)
    {
        const int p = a + b - c;
        const int pa = std::abs(p - a);
        const int pb = std::abs(p - b);
        const int pc = std::abs(p - c);
        if (pa <= pb && pa <= pc)
            return a;
        return pb <= pc ? b : c;
    }

    size_t length;
    std::vector<uchar> candidates[5];
};

// rows are the band's own rows; above, when the band is not the first, the image
// row just over them, which the filters of the band's first row look at.
void compressBand(const QImage &rows, const QImage &above, PngBand &band)
{
    // The toolkit's own conversion, so the colours are exactly those it would write.
    const QImage rgba = rows.convertToFormat(QImage::Format_RGBA8888);
    const QImage rgbaAbove = above.isNull() ? QImage() : above.convertToFormat(QImage::Format_RGBA8888);
    if (rgba.isNull())
        return;
    const int width = rgba.width();
    const size_t rowLength = 1 + size_t(width) * 4;
    const std::vector<uchar> zeros(rowLength);
    std::vector<uchar> filtered(rowLength * size_t(rgba.height()));
    RowFilter filter(width);
    for (int y = 0; y < rgba.height(); ++y) {
        const uchar *up = y > 0 ? rgba.constScanLine(y - 1)
                                : (rgbaAbove.isNull() ? zeros.data() : rgbaAbove.constScanLine(0));
        std::copy_n(filter.filter(rgba.constScanLine(y), up), rowLength,
                    filtered.data() + size_t(y) * rowLength);
    }
    band.filteredLength = uLong(filtered.size());
    band.adler = adler32(1L, filtered.data(), uInt(filtered.size()));

    z_stream stream{};
    // A raw stream: the zlib header and check are written once, around all bands.
    if (deflateInit2(&stream, pngCompressionLevel, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return;
    band.deflated.resize(qsizetype(deflateBound(&stream, uLong(filtered.size()))) + 16);
    stream.next_in = filtered.data();
    stream.avail_in = uInt(filtered.size());
    stream.next_out = reinterpret_cast<Bytef *>(band.deflated.data());
    stream.avail_out = uInt(band.deflated.size());
    // Every band but the last ends on a byte boundary without closing the stream, so
    // the next band's deflate data can follow it directly.
    const int status = deflate(&stream, band.last ? Z_FINISH : Z_SYNC_FLUSH);
    const bool ok = band.last ? status == Z_STREAM_END : status == Z_OK && stream.avail_in == 0;
    band.deflated.resize(qsizetype(stream.total_out));
    band.deflated.squeeze();
    deflateEnd(&stream);
    band.compressed = ok;
}

void appendBigEndian(QByteArray &bytes, quint32 value)
{
    const char b[4] = {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
    bytes.append(b, 4);
}

QByteArray bigEndian(quint32 value)
{
    QByteArray bytes;
    appendBigEndian(bytes, value);
    return bytes;
}

QByteArray chunk(const char *type, const QByteArray &data)
{
    QByteArray png = bigEndian(quint32(data.size()));
    const qsizetype start = png.size();
    png.append(type, 4);
    png.append(data);
    const uLong crc = crc32(0L, reinterpret_cast<const Bytef *>(png.constData() + start),
                            uInt(png.size() - start));
    appendBigEndian(png, quint32(crc));
    return png;
}

// An 8-bit RGBA PNG: signature, header, the joined bands as one image data chunk, end.
// Each band's piece goes out as soon as the chunk's length is known, and is dropped.
bool writeJoinedPng(ExportSink &out, int size, std::vector<PngBand> &bands, quint32 pixelsPerMetre)
{
    const QByteArray zlibHeader("\x78\x9c", 2);  // deflate, 32 KiB window, check bits
    quint64 streamLength = zlibHeader.size() + 4;
    uLong adler = 1;
    for (const PngBand &band : bands) {
        if (!band.painted || !band.compressed)
            return false;
        streamLength += quint64(band.deflated.size());
        adler = adler32_combine(adler, band.adler, z_off_t(band.filteredLength));
    }
    if (streamLength > 0x7fffffffu)  // the most one chunk holds
        return false;

    QByteArray header;
    appendBigEndian(header, quint32(size));
    appendBigEndian(header, quint32(size));
    header.append("\x08\x06\x00\x00\x00", 5);  // 8 bits, RGBA, deflate, adaptive filters, no interlace

    if (!out.writeWhole(QByteArray("\x89PNG\r\n\x1a\n", 8)) || !out.writeWhole(chunk("IHDR", header)))
        return false;
    if (pixelsPerMetre > 0) {
        QByteArray resolution;
        appendBigEndian(resolution, pixelsPerMetre);
        appendBigEndian(resolution, pixelsPerMetre);
        resolution.append('\x01');  // the unit is the metre
        if (!out.writeWhole(chunk("pHYs", resolution)))
            return false;
    }
    const QByteArray start = "IDAT" + zlibHeader;
    uLong crc = crc32(0L, reinterpret_cast<const Bytef *>(start.constData()), uInt(start.size()));
    if (!out.writeWhole(bigEndian(quint32(streamLength))) || !out.writeWhole(start))
        return false;
    for (PngBand &band : bands) {
        crc = crc32(crc, reinterpret_cast<const Bytef *>(band.deflated.constData()),
                    uInt(band.deflated.size()));
        if (!out.writeWhole(band.deflated))
            return false;
        band.deflated = QByteArray();
    }
    const QByteArray check = bigEndian(quint32(adler));
    crc = crc32(crc, reinterpret_cast<const Bytef *>(check.constData()), uInt(check.size()));
    return out.writeWhole(check) && out.writeWhole(bigEndian(quint32(crc)))
           && out.writeWhole(chunk("IEND", QByteArray()));
}

// Images larger than the window's largest go out in bands of this many rows, a few
// at a time, so that memory stays a small part of the whole image's.
constexpr int largeImage = 4096;
constexpr int largeBandRows = 256;
constexpr int largeBandMargin = 128;
constexpr int largeBandsAtOnce = 4;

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
                           quint32 pixelsPerMetre)
{
    if (const QString refusal = pngSizeRefusal(size); !refusal.isEmpty())
        return fail(error, refusal);
    // Drawn premultiplied: text blended straight into ARGB32 comes out with darkened
    // edges, a dark fringe around every label on a light backdrop. The file still
    // holds plain RGBA.
    const bool large = size > largeImage;
    const int bandCount = large ? (size + largeBandRows - 1) / largeBandRows : pngBandCount(size);
    if (size < 1 || bandCount < 1)
        return fail(error, tr("The image could not be drawn."));
    // Each band is drawn, filtered and compressed on its own, side by side, into a
    // piece of one zlib stream; the pieces are joined in order.
    std::vector<PngBand> bands(bandCount);
    for (int i = 0; i < bandCount; ++i) {
        bands[i].top = int(qint64(size) * i / bandCount);
        bands[i].bottom = int(qint64(size) * (i + 1) / bandCount);
        bands[i].last = i == bandCount - 1;
    }
    // Up to the window's largest, the margin makes every band's pixels exactly those of
    // the whole image. Beyond it a margin that wide would cost more than the bands
    // save; a shorter one leaves at most a shade of difference where a mark crosses
    // from one band into the next.
    const int margin = large ? std::min(gaugePainter::bandMargin(layers, size), largeBandMargin)
                             : gaugePainter::bandMargin(layers, size);
    ProgressSteps progress(control, 2 * bandCount);  // each band drawn, then compressed
    auto drawBand = [&](PngBand &band) {
        const QList<gaugeData> bandLayers = gaugePainter::withFontsOfTheirOwn(layers);
        // Drawn with a margin of rows above and below that is then dropped.
        const int top = std::max(0, band.top - margin);
        const int bottom = std::min(size, band.bottom + margin);
        QImage canvas(size, bottom - top, QImage::Format_ARGB32_Premultiplied);
        if (canvas.isNull())
            return;
        canvas.fill(background);
        QPainter painter;
        if (!painter.begin(&canvas))
            return;
        painter.translate(0.0, -top);
        // Ticks that reach none of the band's own rows are left out.
        gaugePainter::paint(painter, bandLayers, size, stopFlag(control), gaugePainter::Labels::Text,
                            QRect(0, band.top - top, size, band.bottom - band.top));
        painter.end();
        if (stopped(control))
            return;
        band.painted = true;
        progress.done();
        const QImage rows(canvas.constScanLine(band.top - top), size, band.bottom - band.top,
                          canvas.bytesPerLine(), QImage::Format_ARGB32_Premultiplied);
        const QImage above = band.top > top
                                 ? QImage(canvas.constScanLine(band.top - top - 1), size, 1,
                                          canvas.bytesPerLine(), QImage::Format_ARGB32_Premultiplied)
                                 : QImage();
        compressBand(rows, above, band);
        progress.done();
    };
    // Each band on a thread of its own, started for this image: the toolkit's glyph
    // caches belong to a thread, and the edges of large glyphs depend a little on
    // what a thread drew before, so fresh threads make every export of a gauge the
    // same file.
    // Large images go a few bands at a time, so that only those bands' rows are held.
    const size_t atOnce = large ? size_t(std::clamp(QThread::idealThreadCount(), 1, largeBandsAtOnce))
                                : bands.size();
    for (size_t first = 0; first < bands.size() && !stopped(control); first += atOnce) {
        std::vector<std::thread> threads;
        threads.reserve(atOnce);
        for (size_t i = first; i < std::min(bands.size(), first + atOnce); ++i)
            threads.emplace_back(drawBand, std::ref(bands[i]));
        for (std::thread &thread : threads)
            thread.join();
    }
    if (stopped(control))
        return fail(error, cancelledReason());
    ExportSink sink(device);
    if (!writeJoinedPng(sink, size, bands, pixelsPerMetre))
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
