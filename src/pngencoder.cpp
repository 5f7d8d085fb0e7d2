#include "pngencoder.h"

#include <QImage>

#include <algorithm>
#include <cstring>
#include <thread>
#include <vector>

#include <zlib.h>

namespace {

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

// Deflates a band's rows in turn into one piece of the image's stream. zlib, whose
// output depends on nothing but its input and settings: a faster deflater tried here
// wrote another stream for the same rows now and then, and so another file.
class BandDeflater
{
public:
    explicit BandDeflater(QByteArray &out)
        : out(out)
    {
        // A raw stream: the zlib header and check are written once, around all bands.
        ready = deflateInit2(&stream, compressionLevel, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) == Z_OK;
    }
    ~BandDeflater()
    {
        if (ready)
            deflateEnd(&stream);
    }
    BandDeflater(const BandDeflater &) = delete;
    BandDeflater &operator=(const BandDeflater &) = delete;

    // end: the band's last rows, after which its piece ends on a byte boundary without
    // closing the stream, so that the next band's piece can follow; or closes the
    // stream when closing.
    bool add(const uchar *bytes, size_t length, bool end, bool closing)
    {
        if (!ready)
            return false;
        stream.next_in = const_cast<Bytef *>(bytes);
        stream.avail_in = uInt(length);
        const int flush = !end ? Z_NO_FLUSH : closing ? Z_FINISH : Z_SYNC_FLUSH;
        for (;;) {
            const qsizetype used = out.size();
            const qsizetype room = qsizetype(deflateBound(&stream, uLong(length))) + 64;
            out.resize(used + room);
            stream.next_out = reinterpret_cast<Bytef *>(out.data() + used);
            stream.avail_out = uInt(room);
            const int status = deflate(&stream, flush);
            out.resize(used + room - qsizetype(stream.avail_out));
            if (status == Z_STREAM_END)
                return closing && stream.avail_in == 0;
            if (status != Z_OK && status != Z_BUF_ERROR)
                return false;
            // Room left over means all input, and any flush asked for, went out.
            if (stream.avail_in == 0 && stream.avail_out > 0 && flush != Z_FINISH)
                return true;
        }
    }

private:
    // A quick level: the rows of a gauge are mostly runs of the same bytes, which every
    // level packs well, and the files stay smaller than with filtered rows.
    static constexpr int compressionLevel = 3;
    QByteArray &out;
    z_stream stream{};
    bool ready = false;
};

} // namespace

void pngEncoder::compress(const QImage &rows, bool last, Band &band)
{
    band = Band();
    const int width = rows.width();
    const int height = rows.height();
    if (width < 1 || height < 1)
        return;
    // Rows without a filter: a gauge's flat colours on a clear ground pack smaller so
    // than with any of the predicting filters, and cost nothing to prepare.
    const size_t rowLength = 1 + size_t(width) * 4;
    // A few rows at a time, so that the converted rows are still in the cache when
    // they are deflated.
    const int rowsAtOnce = std::max(1, int((256 * 1024) / rowLength));
    std::vector<uchar> filtered(rowLength * size_t(std::min(rowsAtOnce, height)));
    BandDeflater deflater(band.deflated);
    for (int y = 0; y < height; y += rowsAtOnce) {
        const int count = std::min(rowsAtOnce, height - y);
        // The toolkit's own conversion, so the colours are exactly those it would write.
        const QImage rgba = QImage(rows.constScanLine(y), width, count, rows.bytesPerLine(), rows.format())
                                .convertToFormat(QImage::Format_RGBA8888);
        if (rgba.isNull())
            return;
        for (int r = 0; r < count; ++r) {
            uchar *row = filtered.data() + size_t(r) * rowLength;
            row[0] = 0;  // the filter type: none
            std::memcpy(row + 1, rgba.constScanLine(r), rowLength - 1);
        }
        const size_t length = rowLength * size_t(count);
        // zlib's own sum: a quicker one from a vector library left the processor's wide
        // registers dirty, which made every deflate call after it more than twice as slow.
        band.adler = quint32(adler32(band.adler, filtered.data(), uInt(length)));
        band.length += length;
        if (!deflater.add(filtered.data(), length, y + count >= height, last))
            return;
    }
    band.deflated.squeeze();
    band.compressed = true;
}

std::vector<pngEncoder::Band> pngEncoder::compressSideBySide(const QImage &rows, int threads, bool last)
{
    // Pieces shorter than this lose more to the dictionary each starts afresh than
    // they gain.
    constexpr int minimumRows = 64;
    const int height = rows.height();
    const int count = std::clamp(height / minimumRows, 1, std::max(1, threads));
    std::vector<Band> pieces(static_cast<size_t>(count));
    auto compressPiece = [&](int i) {
        const int top = int(qint64(height) * i / count);
        const int bottom = int(qint64(height) * (i + 1) / count);
        compress(QImage(rows.constScanLine(top), rows.width(), bottom - top, rows.bytesPerLine(), rows.format()),
                 last && i == count - 1, pieces[size_t(i)]);
    };
    std::vector<std::thread> helpers;
    for (int i = 1; i < count; ++i)
        helpers.emplace_back(compressPiece, i);
    compressPiece(0);
    for (std::thread &helper : helpers)
        helper.join();
    return pieces;
}

bool pngEncoder::write(const std::function<bool(const QByteArray &)> &write, int size,
                       std::vector<Band> &bands, quint32 pixelsPerMetre)
{
    const QByteArray zlibHeader("\x78\x01", 2);  // deflate, 32 KiB window, fastest, check bits
    quint64 streamLength = zlibHeader.size() + 4;
    uLong adler = 1;
    for (const Band &band : bands) {
        if (!band.compressed)
            return false;
        streamLength += quint64(band.deflated.size());
        adler = adler32_combine(adler, band.adler, z_off_t(band.length));
    }
    if (bands.empty() || streamLength > 0x7fffffffu)  // the most one chunk holds
        return false;

    QByteArray header;
    appendBigEndian(header, quint32(size));
    appendBigEndian(header, quint32(size));
    header.append("\x08\x06\x00\x00\x00", 5);  // 8 bits, RGBA, deflate, adaptive filters, no interlace

    if (!write(QByteArray("\x89PNG\r\n\x1a\n", 8)) || !write(chunk("IHDR", header)))
        return false;
    if (pixelsPerMetre > 0) {
        QByteArray resolution;
        appendBigEndian(resolution, pixelsPerMetre);
        appendBigEndian(resolution, pixelsPerMetre);
        resolution.append('\x01');  // the unit is the metre
        if (!write(chunk("pHYs", resolution)))
            return false;
    }
    // One image data chunk, as most readers expect: its length is known once every
    // band is compressed.
    const QByteArray start = "IDAT" + zlibHeader;
    uLong crc = crc32(0L, reinterpret_cast<const Bytef *>(start.constData()), uInt(start.size()));
    if (!write(bigEndian(quint32(streamLength))) || !write(start))
        return false;
    for (Band &band : bands) {
        crc = crc32(crc, reinterpret_cast<const Bytef *>(band.deflated.constData()),
                    uInt(band.deflated.size()));
        if (!write(band.deflated))
            return false;
        band.deflated = QByteArray();
    }
    const QByteArray check = bigEndian(quint32(adler));
    crc = crc32(crc, reinterpret_cast<const Bytef *>(check.constData()), uInt(check.size()));
    return write(check) && write(bigEndian(quint32(crc))) && write(chunk("IEND", QByteArray()));
}
