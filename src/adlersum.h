#ifndef ADLERSUM_H
#define ADLERSUM_H

#include <QtGlobal>

#include <cstddef>

// The Adler-32 sum of a zlib stream's bytes (RFC 1950), continued from adler (1 at the
// start), as zlib's adler32() gives it: summed sixteen bytes at a time.
quint32 adlerSum(quint32 adler, const uchar *bytes, size_t length);

#endif // ADLERSUM_H
