#ifndef PNGENCODER_H
#define PNGENCODER_H

#include <QByteArray>
#include <QtGlobal>

#include <functional>
#include <vector>

class QImage;

// Writes 8-bit RGBA PNG files whose image data is compressed in bands side by side:
// each band of rows becomes a run of deflate blocks ending on a byte boundary, so the
// bands join in order into the image's one zlib stream.
namespace pngEncoder {

// One band's piece of the image data.
struct Band
{
    QByteArray deflated;  // raw deflate, closing the stream only in the last band
    quint32 adler = 1;    // Adler-32 of the band's filtered rows
    quint64 length = 0;   // how many bytes those rows are
    bool compressed = false;
};

// Compresses rows (premultiplied ARGB32) as the file stores them: the toolkit's own
// conversion to plain RGBA, rows without a filter. last ends the stream.
void compress(const QImage &rows, bool last, Band &band);

// The same in up to threads pieces of rows compressed side by side, in order; each
// piece is as a band. last ends the stream in the last piece.
std::vector<Band> compressSideBySide(const QImage &rows, int threads, bool last);

// Writes the file, piece by piece in order, through write, which returns false once
// it fails. The bands' pieces are dropped as they go out.
bool write(const std::function<bool(const QByteArray &)> &write, int size, std::vector<Band> &bands,
           quint32 pixelsPerMetre);

} // namespace pngEncoder

#endif
