#include "huffmancode.h"

#include <algorithm>
#include <array>
#include <vector>

void huffmanCode::lengths(const int *counts, int symbolCount, int limit, quint8 *lengths)
{
    std::fill(lengths, lengths + symbolCount, quint8(0));
    std::vector<int> used;
    for (int s = 0; s < symbolCount; ++s) {
        if (counts[s] > 0)
            used.push_back(s);
    }
    // A code needs two symbols at least, and a symbol one bit at least.
    for (int s = 0; used.size() < 2 && s < symbolCount; ++s) {
        if (counts[s] == 0)
            used.insert(std::lower_bound(used.begin(), used.end(), s), s);
    }
    auto countOf = [counts](int s) { return std::max(counts[s], 1); };
    std::stable_sort(used.begin(), used.end(), [&](int a, int b) { return countOf(a) < countOf(b); });

    // Two queues, leaves in order of their counts and the joined nodes as they are
    // made (in order too): each step joins the two smallest.
    const size_t leaves = used.size();
    std::vector<qint64> weight(2 * leaves);
    std::vector<int> parent(2 * leaves, -1);
    for (size_t i = 0; i < leaves; ++i)
        weight[i] = countOf(used[i]);
    size_t nextLeaf = 0, nextNode = leaves, made = leaves;
    auto takeSmallest = [&]() {
        if (nextLeaf < leaves && (nextNode >= made || weight[nextLeaf] <= weight[nextNode]))
            return nextLeaf++;
        return nextNode++;
    };
    while (made < 2 * leaves - 1) {
        const size_t a = takeSmallest();
        const size_t b = takeSmallest();
        weight[made] = weight[a] + weight[b];
        parent[a] = parent[b] = int(made);
        ++made;
    }
    // Depths from the root down: every parent is made after its children.
    std::vector<int> depth(2 * leaves, 0);
    std::array<int, 64> perLength{};
    for (size_t i = made - 1; i-- > 0;) {
        depth[i] = depth[size_t(parent[i])] + 1;
        if (i < leaves)
            ++perLength[size_t(std::min(depth[i], 63))];
    }
    // Past the limit: the longest move up to it, and codes move down from the longest
    // shorter lengths until the lengths make a code again.
    for (int l = limit + 1; l < 64; ++l) {
        perLength[size_t(limit)] += perLength[size_t(l)];
        perLength[size_t(l)] = 0;
    }
    quint64 kraft = 0;
    for (int l = 1; l <= limit; ++l)
        kraft += quint64(perLength[size_t(l)]) << (limit - l);
    while (kraft > (quint64(1) << limit)) {
        --perLength[size_t(limit)];
        for (int l = limit - 1; l > 0; --l) {
            if (perLength[size_t(l)] > 0) {
                --perLength[size_t(l)];
                perLength[size_t(l + 1)] += 2;
                break;
            }
        }
        --kraft;
    }
    // The shortest codes to the most used symbols.
    size_t next = leaves;
    for (int l = 1; l <= limit; ++l) {
        for (int n = 0; n < perLength[size_t(l)]; ++n)
            lengths[used[--next]] = quint8(l);
    }
}

void huffmanCode::codes(const quint8 *lengths, int symbolCount, quint16 *codes)
{
    std::array<int, 16> perLength{};
    for (int s = 0; s < symbolCount; ++s)
        ++perLength[lengths[s]];
    perLength[0] = 0;
    std::array<int, 16> nextCode{};
    int code = 0;
    for (int l = 1; l < 16; ++l) {
        code = (code + perLength[size_t(l - 1)]) << 1;
        nextCode[size_t(l)] = code;
    }
    for (int s = 0; s < symbolCount; ++s) {
        const int l = lengths[s];
        if (l == 0) {
            codes[s] = 0;
            continue;
        }
        int c = nextCode[size_t(l)]++;
        int reversed = 0;
        for (int i = 0; i < l; ++i) {
            reversed = (reversed << 1) | (c & 1);
            c >>= 1;
        }
        codes[s] = quint16(reversed);
    }
}

