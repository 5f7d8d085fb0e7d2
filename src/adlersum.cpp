#include "adlersum.h"

#include <algorithm>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

constexpr quint32 base = 65521;
// The most bytes whose sums fit 32 bits before they are reduced modulo base.
constexpr size_t mostBeforeReducing = 5552;

} // namespace

quint32 adlerSum(quint32 adler, const uchar *bytes, size_t length)
{
    quint32 s1 = adler & 0xffff;
    quint32 s2 = adler >> 16;
#ifdef __SSE2__
    // Over blocks of sixteen bytes, s2 grows by sixteen times s1 as each block starts,
    // and by the block's bytes weighed 16 down to 1; s1 by the block's bytes.
    const __m128i zero = _mm_setzero_si128();
    const __m128i firstWeights = _mm_setr_epi16(16, 15, 14, 13, 12, 11, 10, 9);
    const __m128i lastWeights = _mm_setr_epi16(8, 7, 6, 5, 4, 3, 2, 1);
    while (length >= 16) {
        const size_t blocks = std::min(length, mostBeforeReducing) / 16;
        __m128i sum = zero;         // the bytes so far
        __m128i sumsBefore = zero;  // the bytes before each block, added up over the blocks
        __m128i weighed = zero;
        for (size_t b = 0; b < blocks; ++b) {
            const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(bytes));
            sumsBefore = _mm_add_epi32(sumsBefore, sum);
            sum = _mm_add_epi32(sum, _mm_sad_epu8(block, zero));
            weighed = _mm_add_epi32(weighed, _mm_madd_epi16(_mm_unpacklo_epi8(block, zero), firstWeights));
            weighed = _mm_add_epi32(weighed, _mm_madd_epi16(_mm_unpackhi_epi8(block, zero), lastWeights));
            bytes += 16;
        }
        length -= blocks * 16;
        auto lanes = [](__m128i v) {
            alignas(16) quint32 lane[4];
            _mm_store_si128(reinterpret_cast<__m128i *>(lane), v);
            return quint64(lane[0]) + lane[1] + lane[2] + lane[3];
        };
        s2 = quint32((s2 + 16 * quint64(blocks) * s1 + 16 * lanes(sumsBefore) + lanes(weighed)) % base);
        s1 = quint32((s1 + lanes(sum)) % base);
    }
#endif
    while (length > 0) {
        const size_t n = std::min(length, mostBeforeReducing);
        for (size_t i = 0; i < n; ++i) {
            s1 += bytes[i];
            s2 += s1;
        }
        bytes += n;
        length -= n;
        s1 %= base;
        s2 %= base;
    }
    return (s2 << 16) | s1;
}
