#ifndef ROWDEFLATER_H
#define ROWDEFLATER_H

#include <QByteArray>
#include <QtGlobal>

#include <vector>

// Deflates an image's rows quickly into raw deflate blocks, looking for repeats where
// an image's rows have them: the pixel before, the pixel above, and the last place
// the same four bytes were seen. Its output depends on nothing but the bytes given and
// how they are split into pieces and steps: no clock, no threads, no memory's state.
//
// The rows go in through room() and add(), a few at a time; the blocks go onto out.
class RowDeflater
{
public:
    // rowLength: the bytes of one row as given (its filter byte and its pixels).
    RowDeflater(QByteArray &out, size_t rowLength);
    RowDeflater(const RowDeflater &) = delete;
    RowDeflater &operator=(const RowDeflater &) = delete;

    // Where the next length bytes are to be written before add().
    uchar *room(size_t length);

    // Deflates the length bytes written into room(). end: they are the last of this
    // piece, whose blocks then end on a byte boundary without closing the stream (an
    // empty stored block), so that another piece can follow; or closing, which ends
    // the stream with them.
    void add(size_t length, bool end, bool closing);

private:
    struct Symbol
    {
        quint16 lengthOrLiteral;  // the byte when distance is 0, else a length of 4 to 258
        quint16 distance;         // 0 for a byte, else 1 to 32768
    };

    void findRepeats(size_t from, size_t to);
    void writeBlock(bool final);
    void putBits(quint32 bits, int count);
    void alignToByte();

    QByteArray &out;
    const size_t rowLength;
    std::vector<uchar> window;        // the kept history, then the bytes being added
    size_t kept = 0;                  // how many bytes of history lead the window
    quint32 position = 0;             // the piece's position of window[kept], wrapping
    std::vector<quint32> lastSeen;    // by hash of four bytes: a position plus one
    std::vector<Symbol> symbols;
    quint64 bitBuffer = 0;
    int bitCount = 0;
};

#endif // ROWDEFLATER_H
