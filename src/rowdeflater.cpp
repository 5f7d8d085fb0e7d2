/*
 * Turns bytes handed over a few rows at a time into raw deflate blocks on the caller's byte array.
 * The caller fills the space room() returns and then calls add(), where findRepeats cuts the new
 * bytes into literals and repeats and queues them, and writeBlock builds Huffman codes for the
 * queue and sends it through putBits. The queue, the bit buffer, the history and the table of
 * hashed positions outlive a call, so a block may span several calls and a repeat may reach into
 * earlier rows. The last call must set end, or queued symbols stay unwritten.
 */
#include "rowdeflater.h"
#include "huffmancode.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

constexpr size_t windowSize = 32768;     // the farthest a repeat may look back
constexpr int shortestRepeat = 4;        // four bytes: one pixel
constexpr int longestRepeat = 258;
constexpr int hashBits = 15;
// Symbols of one block: enough that its code tables cost little against it, few
// enough that the codes follow the image as it changes down the rows.
constexpr size_t symbolsPerBlock = 16384;

constexpr int literalCodes = 286;  // 0-255 literals, 256 the block's end, 257-285 lengths
constexpr int distanceCodes = 30;
constexpr int lengthCodeCodes = 19;
constexpr int endOfBlock = 256;

quint32 load32(const uchar *p)
{
    quint32 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

quint64 load64(const uchar *p)
{
    quint64 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

quint32 hashOf(quint32 fourBytes)
{
    return (fourBytes * 2654435761u) >> (32 - hashBits);
}

// How many bytes from a on equal those from b, up to limit.
int matchLength(const uchar *a, const uchar *b, int limit)
{
    int n = 0;
    while (n + 8 <= limit) {
        const quint64 diff = load64(a + n) ^ load64(b + n);
        // The lowest set bit lies in the first byte that differs, provided the first byte in
        // memory is the lowest of the word: bit 19 gives 19 >> 3 = 2 equal bytes. Counting
        // trailing zeros is undefined for zero, hence the test.
        if (diff)
            return n + (__builtin_ctzll(diff) >> 3);
        n += 8;
    }
    while (n < limit && a[n] == b[n])
        ++n;
    return n;
}

// The deflate format's length and distance codes (RFC 1951, 3.2.5).
struct CodeTables
{
    std::array<quint8, 259> lengthCode{};   // by length: code less 257
    std::array<quint16, 29> lengthBase{};
    std::array<quint8, 29> lengthExtra{};
    std::array<quint8, 512> distanceCodeLow{};   // by distance less one, below 512
    std::array<quint8, 256> distanceCodeHigh{};  // by (distance less one) >> 7
    std::array<quint16, 30> distanceBase{};
    std::array<quint8, 30> distanceExtra{};

    CodeTables()
    {
        int length = 3;
        for (int code = 0; code < 29; ++code) {
            lengthExtra[code] = quint8(code < 8 ? 0 : code == 28 ? 0 : (code - 4) / 4);
            lengthBase[code] = quint16(code == 28 ? 258 : length);
            if (code < 28) {
                for (int i = 0; i < (1 << lengthExtra[code]); ++i)
                    lengthCode[length++] = quint8(code);
            }
        }
        // The loop gave 258 to code 27, whose five extra bits span 227 to 258. The format has a
        // code of its own for that length, without extra bits.
        lengthCode[258] = 28;
        int distance = 1;
        for (int code = 0; code < 30; ++code) {
            distanceExtra[code] = quint8(code < 4 ? 0 : (code - 2) / 2);
            distanceBase[code] = quint16(distance);
            distance += 1 << distanceExtra[code];
        }
        for (int code = 0; code < 30; ++code) {
            const int first = distanceBase[code] - 1;
            const int last = first + (1 << distanceExtra[code]);
            for (int d = first; d < last; ++d) {
                // From d = 256 on, each code spans whole multiples of 128, so d >> 7 tells them
                // apart. Distance 600 gives d = 599, slot 4, code 18, which spans 513 to 768.
                if (d < 512)
                    distanceCodeLow[size_t(d)] = quint8(code);
                if ((d >> 7) < 256)
                    distanceCodeHigh[size_t(d >> 7)] = quint8(code);
            }
        }
    }

    int distanceCode(int distance) const
    {
        const int d = distance - 1;
        return d < 512 ? distanceCodeLow[size_t(d)] : distanceCodeHigh[size_t(d >> 7)];
    }
};

const CodeTables &codeTables()
{
    static const CodeTables tables;
    return tables;
}

} // namespace

RowDeflater::RowDeflater(QByteArray &out, size_t rowLength)
    : out(out), rowLength(rowLength), lastSeen(size_t(1) << hashBits, 0)
{
    symbols.reserve(symbolsPerBlock);
}

// The call may move the window, so a pointer from an earlier call must not be used after it.
// Growing keeps the history in front of the new space.
uchar *RowDeflater::room(size_t length)
{
    // Grown, never shrunk: the bytes past the history are written over anyway.
    if (window.size() < kept + length)
        window.resize(kept + length);
    return window.data() + kept;
}

// The length may not exceed what room() was asked for, and closing counts only together with end.
// Repeats stop at the end of the added bytes, which is why the split into steps affects the
// output.
void RowDeflater::add(size_t length, bool end, bool closing)
{
    findRepeats(kept, kept + length);
    if (end) {
        writeBlock(closing);
        if (!closing) {
            // An empty stored block ends the piece on a byte boundary.
            putBits(0, 3);
            // The stored block's length, 0, and its complement must start on a byte boundary, so
            // they can go straight to out once the bit buffer is empty.
            alignToByte();
            out.append("\x00\x00\xff\xff", 4);
        } else {
            alignToByte();
        }
    }
    // The history the next bytes may look back on.
    const size_t total = kept + length;
    // With 32768 bytes kept and 4001 added, the first 4001 of 36769 drop out. Source and target
    // overlap, hence memmove.
    const size_t keep = std::min(total, windowSize);
    if (keep < total)
        std::memmove(window.data(), window.data() + (total - keep), keep);
    // Advances by the bytes added, not the bytes dropped, so that distances to older entries in
    // lastSeen still hold.
    position += quint32(length);
    kept = keep;
}

void RowDeflater::findRepeats(size_t from, size_t to)
{
    // The window holds the history before from, so the bytes before i reach i back;
    // window[from] is at the piece's position `position`.
    const uchar *data = window.data();
    // A row longer than the window is out of a repeat's reach; 0 switches the test of the pixel
    // above off.
    const size_t above = rowLength <= windowSize ? rowLength : 0;
    size_t i = from;
    while (i < to) {
        const int room = int(std::min<size_t>(to - i, longestRepeat));
        int bestLength = 0;
        int bestDistance = 0;
        if (room >= shortestRepeat) {
            const quint32 here = load32(data + i);
            const size_t back = i;
            // Later candidates must be strictly longer to win, so a tie keeps the earlier one.
            // Four bytes are compared first, so bestLength is either 0 or at least 4. A repeat may
            // be longer than its distance: a run of equal pixels copies bytes it has itself just
            // produced.
            if (back >= 4 && load32(data + i - 4) == here) {
                bestLength = matchLength(data + i, data + i - 4, room);
                bestDistance = 4;
            }
            if (bestLength < room && above && back >= above && load32(data + i - above) == here) {
                const int length = matchLength(data + i, data + i - above, room);
                if (length > bestLength) {
                    bestLength = length;
                    bestDistance = int(above);
                }
            }
            const quint32 at = position + quint32(i - from);
            quint32 &seen = lastSeen[hashOf(here)];
            if (bestLength < room && seen != 0) {
                // Unsigned subtraction stays right when position wraps. The entry may be stale or
                // come from other bytes with the same hash, so the distance and the four bytes are
                // both checked before it is used.
                const quint32 distance = at - (seen - 1);
                if (distance > 0 && distance <= windowSize && distance <= back
                    && int(distance) != bestDistance && load32(data + i - distance) == here) {
                    const int length = matchLength(data + i, data + i - distance, room);
                    if (length > bestLength) {
                        bestLength = length;
                        bestDistance = int(distance);
                    }
                }
            }
            // Set after the lookup, which would otherwise find this very place. Bytes inside a
            // repeat are skipped and get no entry.
            seen = at + 1;
        }
        if (bestLength >= shortestRepeat) {
            symbols.push_back({quint16(bestLength), quint16(bestDistance)});
            i += size_t(bestLength);
        } else {
            symbols.push_back({data[i], 0});
            ++i;
        }
        if (symbols.size() == symbolsPerBlock)
            writeBlock(false);
    }
}

void RowDeflater::putBits(quint32 bits, int count)
{
    // Fewer than 32 bits wait here on entry, so up to 32 more fit. Bits above count must be zero,
    // or they would spoil what follows.
    bitBuffer |= quint64(bits) << bitCount;
    bitCount += count;
    if (bitCount >= 32) {
        const char bytes[4] = {char(bitBuffer), char(bitBuffer >> 8), char(bitBuffer >> 16),
                               char(bitBuffer >> 24)};
        out.append(bytes, 4);
        bitBuffer >>= 32;
        bitCount -= 32;
    }
}

void RowDeflater::alignToByte()
{
    // Thirteen waiting bits go out as two bytes, padded with zeros, and leave bitCount at -3,
    // hence the reset below.
    while (bitCount > 0) {
        out.append(char(bitBuffer));
        bitBuffer >>= 8;
        bitCount -= 8;
    }
    bitBuffer = 0;
    bitCount = 0;
}

void RowDeflater::writeBlock(bool final)
{
    const CodeTables &tables = codeTables();
    std::array<int, literalCodes> literalCounts{};
    std::array<int, distanceCodes> distanceCounts{};
    for (const Symbol &s : symbols) {
        if (s.distance == 0) {
            ++literalCounts[s.lengthOrLiteral];
        } else {
            ++literalCounts[257 + size_t(tables.lengthCode[s.lengthOrLiteral])];
            ++distanceCounts[size_t(tables.distanceCode(s.distance))];
        }
    }
    // Literals end at 255 and lengths start at 257, so no queued symbol counts this one, yet the
    // block needs a code for it.
    literalCounts[endOfBlock] = 1;

    std::array<quint8, literalCodes + distanceCodes> lengths{};
    quint8 *literalLengths = lengths.data();
    quint8 *distanceLengths = lengths.data() + literalCodes;
    huffmanCode::lengths(literalCounts.data(), literalCodes, 15, literalLengths);
    huffmanCode::lengths(distanceCounts.data(), distanceCodes, 15, distanceLengths);
    int literalsSent = literalCodes;
    while (literalsSent > 257 && literalLengths[literalsSent - 1] == 0)
        --literalsSent;
    int distancesSent = distanceCodes;
    while (distancesSent > 1 && distanceLengths[distancesSent - 1] == 0)
        --distancesSent;

    // The code lengths of both, in one run, with repeats and runs of zeros coded.
    std::array<quint8, literalCodes + distanceCodes> sent{};
    std::copy(literalLengths, literalLengths + literalsSent, sent.begin());
    std::copy(distanceLengths, distanceLengths + distancesSent, sent.begin() + literalsSent);
    const int sentCount = literalsSent + distancesSent;
    struct LengthSymbol
    {
        quint8 symbol;
        quint8 extra;
    };
    std::vector<LengthSymbol> run;
    std::array<int, lengthCodeCodes> lengthCounts{};
    for (int i = 0; i < sentCount;) {
        const quint8 l = sent[size_t(i)];
        int same = 1;
        while (i + same < sentCount && sent[size_t(i + same)] == l)
            ++same;
        int left = same;
        if (l == 0) {
            // Symbol 18 stands for 11 to 138 zeros and 17 for 3 to 10. A run of 140 becomes 138,
            // with extra 127, and two plain zeros.
            while (left >= 11) {
                const int n = std::min(left, 138);
                run.push_back({18, quint8(n - 11)});
                left -= n;
            }
            if (left >= 3) {
                run.push_back({17, quint8(left - 3)});
                left = 0;
            }
        } else {
            run.push_back({l, 0});
            // Symbol 16 repeats the length before it, so the first is sent plainly. Nine equal
            // lengths become one plain, a repeat of six and two plain.
            --left;
            while (left >= 3) {
                const int n = std::min(left, 6);
                run.push_back({16, quint8(n - 3)});
                left -= n;
            }
        }
        for (; left > 0; --left)
            run.push_back({l, 0});
        i += same;
    }
    for (const LengthSymbol &s : run)
        ++lengthCounts[s.symbol];
    std::array<quint8, lengthCodeCodes> lengthLengths{};
    huffmanCode::lengths(lengthCounts.data(), lengthCodeCodes, 7, lengthLengths.data());
    std::array<quint16, lengthCodeCodes> lengthCodes{};
    huffmanCode::codes(lengthLengths.data(), lengthCodeCodes, lengthCodes.data());
    static constexpr quint8 order[lengthCodeCodes] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5,
                                                      11, 4, 12, 3, 13, 2, 14, 1, 15};
    int lengthsSent = lengthCodeCodes;
    while (lengthsSent > 4 && lengthLengths[order[lengthsSent - 1]] == 0)
        --lengthsSent;

    std::array<quint16, literalCodes> literalCode{};
    std::array<quint16, distanceCodes> distanceCode{};
    // The format sends a Huffman code from its top bit but putBits sends the lowest first, so the
    // codes must be stored reversed.
    huffmanCode::codes(literalLengths, literalCodes, literalCode.data());
    huffmanCode::codes(distanceLengths, distanceCodes, distanceCode.data());

    putBits(final ? 1 : 0, 1);
    putBits(2, 2);  // dynamic codes
    putBits(quint32(literalsSent - 257), 5);
    putBits(quint32(distancesSent - 1), 5);
    putBits(quint32(lengthsSent - 4), 4);
    for (int i = 0; i < lengthsSent; ++i)
        putBits(lengthLengths[order[i]], 3);
    static constexpr int extraBits[3] = {2, 3, 7};
    for (const LengthSymbol &s : run) {
        putBits(lengthCodes[s.symbol], lengthLengths[s.symbol]);
        if (s.symbol >= 16)
            putBits(s.extra, extraBits[s.symbol - 16]);
    }
    for (const Symbol &s : symbols) {
        if (s.distance == 0) {
            putBits(literalCode[s.lengthOrLiteral], literalLengths[s.lengthOrLiteral]);
            continue;
        }
        const int lc = tables.lengthCode[s.lengthOrLiteral];
        // Code and extra bits share a call: at most 15 + 5 bits here and 15 + 13 for the distance,
        // within the 32 that putBits takes. Length 14 has base 13 and sends extra 1; distance 600
        // has base 513 and sends 87 in eight bits.
        putBits(quint32(literalCode[size_t(257 + lc)])
                    | (quint32(s.lengthOrLiteral - tables.lengthBase[size_t(lc)])
                       << literalLengths[257 + lc]),
                literalLengths[257 + lc] + tables.lengthExtra[size_t(lc)]);
        const int dc = tables.distanceCode(s.distance);
        putBits(quint32(distanceCode[size_t(dc)])
                    | (quint32(s.distance - tables.distanceBase[size_t(dc)]) << distanceLengths[dc]),
                distanceLengths[dc] + tables.distanceExtra[size_t(dc)]);
    }
    putBits(literalCode[endOfBlock], literalLengths[endOfBlock]);
    symbols.clear();
}
