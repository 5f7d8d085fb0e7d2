// The Adler-32 sum of a PNG's rows: zlib's, for any length, start and continuation.
#include "adlersum.h"

#include <QByteArray>
#include <QRandomGenerator>
#include <QtTest>

#include <zlib.h>

class TestAdlerSum : public QObject
{
    Q_OBJECT

private slots:
    void asZlibSumsThem_data();
    void asZlibSumsThem();
};

void TestAdlerSum::asZlibSumsThem_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("offset");  // where the sum starts, off the buffer's alignment
    QTest::addColumn<quint32>("adler");

    QRandomGenerator random(11);
    auto noise = [&random](int length) {
        QByteArray bytes(length, Qt::Uninitialized);
        for (char &c : bytes)
            c = char(random.bounded(256));
        return bytes;
    };
    for (int length : {0, 1, 15, 16, 17, 5551, 5552, 5553, 5568, 100003})
        QTest::addRow("noise, %d", length) << noise(length + 1) << 1 << quint32(1);
    QTest::newRow("continued") << noise(70000) << 3 << quint32(0xfff0fff0);
    // The largest sums: every byte 255, over many times the bytes reduced at once.
    QTest::newRow("all ones") << QByteArray(3 << 20, char(0xff)) << 0 << quint32(0xfff0fff0);
    QTest::newRow("zeros") << QByteArray(1 << 20, '\0') << 0 << quint32(1);
}

void TestAdlerSum::asZlibSumsThem()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, offset);
    QFETCH(quint32, adler);

    const auto *data = reinterpret_cast<const uchar *>(bytes.constData()) + offset;
    const size_t length = size_t(bytes.size() - offset);
    const quint32 zlibs = quint32(adler32_z(adler, data, length));
    QCOMPARE(adlerSum(adler, data, length), zlibs);
    // In two parts, cut anywhere, the same.
    const size_t cut = length / 3;
    QCOMPARE(adlerSum(adlerSum(adler, data, cut), data + cut, length - cut), zlibs);
}

QTEST_APPLESS_MAIN(TestAdlerSum)
#include "tst_adlersum.moc"
