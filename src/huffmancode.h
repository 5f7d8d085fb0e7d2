#ifndef HUFFMANCODE_H
#define HUFFMANCODE_H

#include <QtGlobal>

// The Huffman codes of a deflate block (RFC 1951, 3.2.2).
namespace huffmanCode {

// Code lengths for the symbols' counts, none longer than limit (at most 15), that make
// a complete code: a Huffman code whose longest codes are cut to the limit. Two symbols
// at least get a code, as decoders expect, the first unused ones where fewer are used.
// The same counts always give the same lengths.
void lengths(const int *counts, int symbolCount, int limit, quint8 *lengths);

// The canonical codes of the lengths, bit-reversed, as a deflate stream sends them
// (lowest bit first); 0 for a symbol of no length.
void codes(const quint8 *lengths, int symbolCount, quint16 *codes);

} // namespace huffmanCode

#endif // HUFFMANCODE_H
