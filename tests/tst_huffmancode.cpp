// A deflate block's Huffman codes: complete, within the length limit, as short as a
// Huffman code where the limit allows, and canonical.
#include "huffmancode.h"

#include <QtTest>

#include <algorithm>
#include <queue>
#include <vector>

namespace {

// Bits the counts take with the lengths.
qint64 cost(const QList<int> &counts, const std::vector<quint8> &lengths)
{
    qint64 bits = 0;
    for (int s = 0; s < counts.size(); ++s)
        bits += qint64(counts.at(s)) * lengths[size_t(s)];
    return bits;
}

// An unlimited Huffman code's cost, from the sum of its joined weights.
qint64 huffmanCost(const QList<int> &counts)
{
    std::priority_queue<qint64, std::vector<qint64>, std::greater<>> weights;
    for (int c : counts) {
        if (c > 0)
            weights.push(c);
    }
    qint64 bits = 0;
    while (weights.size() > 1) {
        const qint64 a = weights.top();
        weights.pop();
        const qint64 b = weights.top();
        weights.pop();
        bits += a + b;
        weights.push(a + b);
    }
    return bits;
}

QList<int> fibonacci(int symbols)
{
    QList<int> counts;
    int a = 1, b = 1;
    for (int i = 0; i < symbols; ++i) {
        counts.append(a);
        const int next = a + b;
        a = b;
        b = next;
    }
    return counts;
}

} // namespace

class TestHuffmanCode : public QObject
{
    Q_OBJECT

private slots:
    void completeWithinTheLimit_data();
    void completeWithinTheLimit();
    void canonicalCodes();
};

void TestHuffmanCode::completeWithinTheLimit_data()
{
    QTest::addColumn<QList<int>>("counts");
    QTest::addColumn<int>("limit");
    QTest::addColumn<bool>("huffman");  // the limit leaves the Huffman code as it is

    QTest::newRow("rfc example") << QList<int>{10, 10, 10, 10, 10, 20, 5, 5} << 15 << true;
    QTest::newRow("even") << QList<int>(286, 7) << 15 << true;
    // A Huffman code of these is as deep as there are symbols less one.
    QTest::newRow("fibonacci, literals") << fibonacci(30) << 15 << false;
    QTest::newRow("fibonacci, code lengths") << fibonacci(19) << 7 << false;
    QTest::newRow("fibonacci within the limit") << fibonacci(15) << 15 << true;
    QTest::newRow("one used") << QList<int>{0, 0, 5, 0} << 15 << true;
    QTest::newRow("none used") << QList<int>{0, 0, 0} << 7 << true;
    QList<int> sparse(286, 0);
    sparse[0] = 100000;
    sparse[256] = 1;
    sparse[285] = 3000;
    QTest::newRow("sparse") << sparse << 15 << true;
}

void TestHuffmanCode::completeWithinTheLimit()
{
    QFETCH(QList<int>, counts);
    QFETCH(int, limit);
    QFETCH(bool, huffman);

    std::vector<quint8> lengths(size_t(counts.size()), 0xff);
    huffmanCode::lengths(counts.constData(), int(counts.size()), limit, lengths.data());
    // Complete: the lengths' share of the code space adds up to the whole.
    quint64 kraft = 0;
    int coded = 0;
    for (int s = 0; s < counts.size(); ++s) {
        const int l = lengths[size_t(s)];
        QVERIFY2(l <= limit, qPrintable(QStringLiteral("symbol %1: %2 bits").arg(s).arg(l)));
        QVERIFY2(l > 0 || counts.at(s) == 0, qPrintable(QStringLiteral("symbol %1 has no code").arg(s)));
        if (l > 0) {
            kraft += quint64(1) << (limit - l);
            ++coded;
        }
    }
    QCOMPARE(kraft, quint64(1) << limit);
    QVERIFY(coded >= 2);
    if (huffman && coded > 2)
        QCOMPARE(cost(counts, lengths), huffmanCost(counts));
    else
        QVERIFY(cost(counts, lengths) >= huffmanCost(counts));
    // The same counts, the same lengths.
    std::vector<quint8> again(lengths.size());
    huffmanCode::lengths(counts.constData(), int(counts.size()), limit, again.data());
    QVERIFY(again == lengths);
}

// The example of RFC 1951, 3.2.2: lengths (3, 3, 3, 3, 3, 2, 4, 4) give the codes 010,
// 011, 100, 101, 110, 00, 1110 and 1111, sent lowest bit first.
void TestHuffmanCode::canonicalCodes()
{
    const quint8 lengths[] = {3, 3, 3, 3, 3, 2, 4, 4, 0};
    quint16 codes[9];
    huffmanCode::codes(lengths, 9, codes);
    const quint16 expected[] = {0b010, 0b110, 0b001, 0b101, 0b011, 0b00, 0b0111, 0b1111, 0};
    for (int s = 0; s < 9; ++s)
        QCOMPARE(codes[s], expected[s]);
}

QTEST_APPLESS_MAIN(TestHuffmanCode)
#include "tst_huffmancode.moc"
