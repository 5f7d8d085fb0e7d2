// Writes a PNG's pixels as the program holds an icon's images: premultiplied 32-bit
// ARGB, row after row, after a header of the width and the height (32 bits each, in
// the machine's byte order). The program copies them at start instead of decoding
// the PNG, which for the largest sizes takes longer than anything else it does then.
//
//   tollenbrix-iconpixels IN.png OUT
#include <QFile>
#include <QImage>
#include <QString>

#include <cstdint>
#include <cstdio>

int main(int argc, char *argv[])
{
    if (argc != 3) {
        std::fputs("usage: tollenbrix-iconpixels IN.png OUT\n", stderr);
        return 2;
    }
    const QString in = QString::fromLocal8Bit(argv[1]);
    const QString out = QString::fromLocal8Bit(argv[2]);
    const QImage png(in);
    if (png.isNull()) {
        std::fprintf(stderr, "tollenbrix-iconpixels: cannot read %s\n", argv[1]);
        return 1;
    }
    const QImage pixels = png.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const std::int32_t header[2] = {pixels.width(), pixels.height()};
    QFile file(out);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "tollenbrix-iconpixels: cannot write %s\n", argv[2]);
        return 1;
    }
    bool written = file.write(reinterpret_cast<const char *>(header), sizeof header) == sizeof header;
    for (int y = 0; written && y < pixels.height(); ++y) {
        const qint64 row = qint64(pixels.width()) * 4;
        written = file.write(reinterpret_cast<const char *>(pixels.constScanLine(y)), row) == row;
    }
    file.close();
    if (!written || file.error() != QFileDevice::NoError) {
        std::fprintf(stderr, "tollenbrix-iconpixels: cannot write %s\n", argv[2]);
        QFile::remove(out);
        return 1;
    }
    return 0;
}
