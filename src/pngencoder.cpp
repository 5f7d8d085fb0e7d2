#include "pngencoder.h"
#include "adlersum.h"
#include "rowdeflater.h"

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
    RowDeflater deflater(band.deflated, rowLength);
    for (int y = 0; y < height; y += rowsAtOnce) {
        const int count = std::min(rowsAtOnce, height - y);
        // The toolkit's own conversion, so the colours are exactly those it would write.
        const QImage rgba = QImage(rows.constScanLine(y), width, count, rows.bytesPerLine(), rows.format())
                                .convertToFormat(QImage::Format_RGBA8888);
        if (rgba.isNull())
            return;
        const size_t length = rowLength * size_t(count);
        uchar *filtered = deflater.room(length);
        for (int r = 0; r < count; ++r) {
            uchar *row = filtered + size_t(r) * rowLength;
            row[0] = 0;  // the filter type: none
            std::memcpy(row + 1, rgba.constScanLine(r), rowLength - 1);
        }
        band.adler = adlerSum(band.adler, filtered, length);
        band.length += length;
        deflater.add(length, y + count >= height, last);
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
