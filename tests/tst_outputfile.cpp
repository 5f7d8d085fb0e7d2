// Where written files go, in the process itself: descriptors by name, a FIFO that
// waits for its reader, a socket, and a regular file whole or not at all.
#include "outputfile.h"

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Gives empty bytes both for an empty file and for one that cannot be opened, so a comparison with
// expected text fails in either case.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Reads until the end of the data or an error. A pipe ends only when its write end is closed, so
// close that first, or the read waits for ever.
QByteArray drain(int descriptor)
{
    QByteArray bytes;
    char buffer[4096];
    for (ssize_t count; (count = ::read(descriptor, buffer, sizeof buffer)) > 0;)
        bytes.append(buffer, qsizetype(count));
    return bytes;
}

} // namespace

// The cases differ by what the path names: an open descriptor, a FIFO, a socket or a regular file.
// Apart from the FIFO test, they also check the kind that OutputFile reports for it.
class tst_OutputFile : public QObject
{
    Q_OBJECT

private slots:
    void descriptorByName_data();
    void descriptorByName();
    void descriptorThatCannotTakeBytes_data();
    void descriptorThatCannotTakeBytes();
    void fifoWaitsForItsReaderUntilStopped();
    void socketWrittenInPlace();
    void regularFileWholeOrNotAtAll_data();
    void regularFileWholeOrNotAtAll();
};

void tst_OutputFile::descriptorByName_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::newRow("/dev/fd/N") << "/dev/fd/%1";
    QTest::newRow("/proc/self/fd/N") << "/proc/self/fd/%1";
    QTest::newRow("/proc/PID/fd/N") << "/proc/" + QString::number(::getpid()) + "/fd/%1";
    // Leads to the same place by way of ".." and ".", which a plain comparison with the start of
    // the path would not recognise.
    QTest::newRow("a longer way to /dev/fd/N") << "/dev/../dev/./fd/%1";
}

// The bytes go into the descriptor itself, which stays open once the output is done.
void tst_OutputFile::descriptorByName()
{
    QFETCH(QString, pattern);
    int pipe[2];
    QCOMPARE(::pipe(pipe), 0);
    {
        // The inner block destroys the output before the descriptor is looked at again, so a close
        // in its destructor would be noticed.
        OutputFile output(pattern.arg(pipe[1]));
        QVERIFY2(output.open(), qPrintable(output.errorString()));
        QCOMPARE(output.kind(), OutputFile::Kind::Descriptor);
        QVERIFY(output.device());
        // These 16 bytes fit into the pipe's buffer, so the write succeeds although nobody is
        // reading yet.
        QVERIFY(output.write("through the pipe"));
        QVERIFY(output.commit());
    }
    // F_GETFD fails with -1 on a closed descriptor. The "!" written next must then arrive behind
    // the output's own bytes.
    QVERIFY(::fcntl(pipe[1], F_GETFD) != -1);
    QCOMPARE(::write(pipe[1], "!", 1), ssize_t(1));
    ::close(pipe[1]);
    QCOMPARE(drain(pipe[0]), QByteArray("through the pipe!"));
    ::close(pipe[0]);
}

void tst_OutputFile::descriptorThatCannotTakeBytes_data()
{
    QTest::addColumn<bool>("readOnly");  // else closed
    QTest::newRow("closed") << false;
    QTest::newRow("open for reading only") << true;
}

void tst_OutputFile::descriptorThatCannotTakeBytes()
{
    QFETCH(bool, readOnly);
    int pipe[2];
    QCOMPARE(::pipe(pipe), 0);
    ::close(pipe[1]);
    // The write end was closed just above, so its number now stands for a closed descriptor. The
    // read end is open but takes no writes. Both must be reported as EBADF.
    const int descriptor = readOnly ? pipe[0] : pipe[1];
    OutputFile output(QStringLiteral("/dev/fd/%1").arg(descriptor));
    QVERIFY(!output.open());
    QCOMPARE(output.kind(), OutputFile::Kind::Descriptor);
    QCOMPARE(output.errorString(), QString::fromLocal8Bit(std::strerror(EBADF)));
    ::close(pipe[0]);
}

// Without a reader a FIFO cannot take bytes; a stop ends the wait, and the FIFO is
// left as it was.
void tst_OutputFile::fifoWaitsForItsReaderUntilStopped()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString fifo = dir.filePath("pipe");
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    std::atomic_bool stop{false};
    // Starts as true, so the check below can pass only if open() has really returned false.
    std::atomic_bool opened{true};
    QString reason;
    std::thread writer([&] {
        OutputFile output(fifo);
        opened = output.open(&stop);
        reason = output.errorString();
    });
    // Gives the writer time to reach its wait before the stop is set.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    stop = true;
    // reason is a plain QString filled by the thread, so it may be read only after the join.
    writer.join();
    QVERIFY(!opened);
    QCOMPARE(reason, QString::fromLocal8Bit(std::strerror(ECANCELED)));
    struct stat status {};
    // lstat looks at the path itself without following a link, so a FIFO replaced by something
    // else would be found.
    QCOMPARE(::lstat(QFile::encodeName(fifo).constData(), &status), 0);
    QVERIFY(S_ISFIFO(status.st_mode));
}

void tst_OutputFile::socketWrittenInPlace()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("socket");
    QLocalServer server;
    server.setSocketOptions(QLocalServer::UserAccessOption);
    QVERIFY2(server.listen(path), qPrintable(server.errorString()));
    {
        OutputFile output(path);
        // The system queues the connection for the listening server, so the output can connect,
        // write and close before the server accepts.
        QVERIFY2(output.open(), qPrintable(output.errorString()));
        QCOMPARE(output.kind(), OutputFile::Kind::InPlace);
        QVERIFY(output.write("Layer,Tick,Angle\r"));
        QVERIFY(output.commit());
    }
    QVERIFY(server.waitForNewConnection(10000));
    QLocalSocket *peer = server.nextPendingConnection();
    QByteArray received;
    // Each try appends what has arrived, until the 17 bytes of the line are there or the other
    // side has closed. The last readAll() fetches bytes that came in together with the close.
    QTRY_VERIFY((received += peer->readAll()).size() >= 17 || peer->state() == QLocalSocket::UnconnectedState);
    received += peer->readAll();
    QCOMPARE(received, QByteArray("Layer,Tick,Angle\r"));
    QVERIFY(QFileInfo(path).exists() && !QFileInfo(path).isFile());
}

void tst_OutputFile::regularFileWholeOrNotAtAll_data()
{
    QTest::addColumn<bool>("commit");
    QTest::newRow("committed") << true;
    QTest::newRow("cancelled") << false;
    // Neither row commits. They are told apart by their tag: "cancelled" calls cancel(), while
    // this one leaves the output to its destructor.
    QTest::newRow("dropped unfinished") << false;
}

void tst_OutputFile::regularFileWholeOrNotAtAll()
{
    QFETCH(bool, commit);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("face.svg");
    QFile older(path);
    QVERIFY(older.open(QIODevice::WriteOnly) && older.write("older") == 5);
    older.close();
    {
        OutputFile output(path);
        QVERIFY(output.open());
        QCOMPARE(output.kind(), OutputFile::Kind::WholeFile);
        QVERIFY(output.write("newer drawing"));
        // Before the commit the path must still show the old contents, although the new ones have
        // been written.
        QCOMPARE(readAll(path), QByteArray("older"));
        if (commit)
            QVERIFY(output.commit());
        else if (QTest::currentDataTag() == QLatin1String("cancelled"))
            output.cancel();
    }
    QCOMPARE(readAll(path), commit ? QByteArray("newer drawing") : QByteArray("older"));
    // Hidden entries are listed too, so a temporary file left behind would fail the test.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{"face.svg"});
}

QTEST_MAIN(tst_OutputFile)
#include "tst_outputfile.moc"
