// The update check against a real HTTPS server on loopback: the program under test is
// built for the web host 127.0.0.1:TOLLENBRIX_TEST_PORT, and the server below answers
// each manifest request with the next planned response.

#include "testhelpers.h"
#include "window.h"

#include <QAction>
#include <QDesktopServices>
#include <QDoubleSpinBox>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QtTest>

#include <utility>

using namespace testHelpers;

namespace {

// Shown when the server's version equals 2.2.0, is lower, or is missing. The version rows in the
// data functions are chosen around 2.2.0, so this text and those rows must change together with
// the program's version.
const QString upToDateText =
    QStringLiteral("Tollenbrix 2.2.0 is up to date.\n\nThank you for using Tollenbrix!");
// Expected for a body that does not parse, for one over the size limit and for a version that is
// not well formed, although the transfer itself may have ended without an error.
const QString invalidText =
    QStringLiteral("Could not check for updates:\nVersion info invalid, contact Author.");
// Expected when the server accepts a request and stays quiet. Other transfer failures show Qt's
// own error text instead.
const QString timeoutText =
    QStringLiteral("Request timed out. Please check your internet connection.");

QString serverAddress()
{
    return QStringLiteral("https://127.0.0.1:%1").arg(TOLLENBRIX_TEST_PORT);
}

// Content-Length is counted from the body in bytes, so a caller can pass any body and the client
// knows where it ends. "Connection: close" matches send(), which closes the socket after a whole
// response.
QByteArray httpResponse(const QByteArray &status, const QByteArray &body,
                        const QByteArray &contentType = "application/xml")
{
    return "HTTP/1.1 " + status + "\r\nContent-Type: " + contentType
           + "\r\nContent-Length: " + QByteArray::number(body.size())
           + "\r\nConnection: close\r\n\r\n" + body;
}

// A manifest as the maker's server publishes it; a null version leaves the element out.
QByteArray manifest(const QString &version, const QString &notes = QStringLiteral("Faster export."),
                    const QString &linuxDownload = QStringLiteral("https://downloads.example/tollenbrix.tar.gz"))
{
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tollenbrix>\n");
    // The test is for null, not for empty: QString() drops the element, while an empty but
    // non-null string would still write an empty version element.
    if (!version.isNull())
        xml += QStringLiteral("  <version>%1</version>\n").arg(version.toHtmlEscaped());
    // Both values go in through one arg() call, which fills the template in a single pass, so a
    // "%1" in the notes or a "%0A" in the address stays as it is. Two chained calls would fill
    // markers inside the first value. The notes sit in CDATA and keep their markup unescaped, so
    // they must not contain "]]>".
    xml += QStringLiteral("  <url_win>https://downloads.example/tollenbrix.exe</url_win>\n"
                          "  <url_lin>%1</url_lin>\n"
                          "  <url_mac>https://downloads.example/tollenbrix.dmg</url_mac>\n"
                          "  <notes><![CDATA[%2]]></notes>\n</tollenbrix>\n")
               .arg(linuxDownload.toHtmlEscaped(), notes);
    return httpResponse("200 OK", xml.toUtf8());
}

// Also the answer once the plan is empty. Many tests plan it first, to use up the start-up check
// without a message before they press the button.
QByteArray notFound()
{
    return httpResponse("404 Not Found", "<html><body><h1>Not Found</h1><hr></body>", "text/html");
}

// An empty planned response: the server accepts the request and never answers.
const QByteArray stall;

// How a planned response goes out: whole, or as a trickle of one byte per interval
// after its header, or as its header followed by filler for as long as the client
// reads.
struct Planned
{
    enum Pace { Whole, Drip, Endless };
    // The implicit conversion lets a test write server.plan << manifest(...), with the bytes sent
    // whole unless a pace is named.
    Planned(const QByteArray &bytes = QByteArray(), Pace pace = Whole)  // NOLINT: implicit
        : bytes(bytes), pace(pace)
    {
    }
    // When empty, nothing is ever sent, whatever the pace says.
    QByteArray bytes;
    Pace pace = Whole;
};

// A response whose body never ends: with the length it declares (none when negative).
Planned endlessBody(qint64 declaredLength)
{
    // With a length of -1 the header has no Content-Length, so the client could learn the end of
    // the body only from the connection closing, which this server does not do by itself.
    QByteArray header = "HTTP/1.1 200 OK\r\nContent-Type: application/xml\r\n";
    if (declaredLength >= 0)
        header += "Content-Length: " + QByteArray::number(declaredLength) + "\r\n";
    // The bytes stop inside an open notes element, so the filler that follows is plain text in XML
    // that is well formed up to that point. The size of the body, not a syntax error, has to end
    // the check.
    header += "Connection: close\r\n\r\n<?xml version=\"1.0\"?><tollenbrix><notes>";
    return Planned(header, Planned::Endless);
}

// A manifest announcing a newer version, sent a byte at a time, each well within
// the transfer timeout of the one before.
Planned dripFeed()
{
    // 3.0.0 is newer than the program, so a check that did complete would show "Update Available"
    // and not the failure the test expects.
    return Planned(manifest(QStringLiteral("3.0.0")), Planned::Drip);
}

// Has to stay below the window's transfer timeout, or that would end the check before the deadline
// does. The body dripFeed() sends is a little over 300 bytes, so at one byte per two seconds it
// would take more than ten minutes, far beyond the ten-second deadline.
constexpr int dripIntervalMs = 2000;

} // namespace

// Answers manifest requests over TLS with the planned responses, in order; once the
// plan is used up it answers 404.
class ManifestServer : public QSslServer
{
    Q_OBJECT

public:
    // The signal comes for a socket that has completed its TLS handshake and been queued. A client
    // that refuses the certificate therefore never reaches answer() and leaves nothing in
    // requests.
    ManifestServer()
    {
        connect(this, &QSslServer::pendingConnectionAvailable, this,
                &ManifestServer::acceptConnections);
    }

    // Used from the front, one entry per complete request. The order must match the order of the
    // checks, with the start-up check first in builds that make one.
    QList<Planned> plan;
    // Holds the request line alone, such as "GET /downloads/Tollenbrix_version.xml HTTP/1.1", in
    // order of arrival. Held and stalled requests are listed too.
    QStringList requests;
    // Bytes of endless bodies sent, and whether the client has gone.
    qint64 endlessBytesSent = 0;
    // Set back to false each time an endless body starts, so it speaks of the latest one.
    bool endlessClientGone = false;
    // While set, requests are received and recorded but answered only on release,
    // so that a test can act while a check is on its way.
    bool holdAnswers = false;

    // Sends what was held, in order of arrival, and lets later requests be answered at once. With
    // nothing held it just clears the flag, so init() can call it before each test.
    void releaseAnswers()
    {
        holdAnswers = false;
        // The list is emptied before anything is sent, so the loop runs over its own copy and held
        // is ready for a later hold. A socket deleted while it waited has turned its QPointer null
        // and is skipped.
        const auto waiting = std::exchange(held, {});
        for (const auto &[socket, response] : waiting)
            if (socket)
                send(socket, response);
    }

private slots:
    void acceptConnections()
    {
        // One signal may stand for several queued connections, so the queue is drained until it
        // returns null.
        while (QTcpSocket *socket = nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, this, &ManifestServer::readRequest);
            // The socket deletes itself after the connection ends; the QPointers in held and
            // drip() rely on this to notice that it has gone.
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            // The request may have arrived before readyRead was connected, and no further signal
            // would then report it. If nothing is there yet, answer() finds no end of header and
            // returns.
            answer(socket);
        }
    }

    // sender() names the socket only while the slot runs from a signal, which is why
    // acceptConnections() calls answer() directly.
    void readRequest() { answer(qobject_cast<QTcpSocket *>(sender())); }

private:
    // Collects a request, which may come in pieces, and answers it once. The bytes so far and the
    // answered flag are kept as properties of the socket, so parallel connections do not mix and
    // the state goes away with the socket.
    void answer(QTcpSocket *socket)
    {
        if (socket->property("answered").toBool())
            return;
        const QByteArray received = socket->property("received").toByteArray() + socket->readAll();
        socket->setProperty("received", received);
        // The blank line ends the header, and a GET has no body. After "GET /x HTTP/1.1\r\nHo" the
        // method returns and waits; when the rest arrives, the stored part is put in front of it
        // and the check passes.
        if (!received.contains("\r\n\r\n"))
            return;
        // Set before the answer is sent or held, so that more data on the same connection cannot
        // take a second entry from the plan.
        socket->setProperty("answered", true);
        requests << QString::fromLatin1(received.left(received.indexOf("\r\n")));
        // The response is picked when the request arrives, not when it is released, so holding
        // does not change which request gets which response.
        const Planned response = plan.isEmpty() ? Planned(notFound()) : plan.takeFirst();
        if (holdAnswers)
            held.append({socket, response});
        else
            send(socket, response);
    }

    // Starts the answer and returns at once. The slower paces go on from a timer or from socket
    // signals, so the test's event loop keeps running and serves both the window and this server.
    void send(QTcpSocket *socket, const Planned &response)
    {
        // The connection stays open without a byte written, so the client has to end the transfer
        // itself.
        if (response.bytes.isEmpty())
            return;
        switch (response.pace) {
        case Planned::Whole:
            socket->write(response.bytes);
            // Closes after the pending bytes have been written, so the response is not cut short.
            socket->disconnectFromHost();
            return;
        case Planned::Drip:
            drip(socket, response.bytes, 0);
            return;
        // The first write starts a chain: each encryptedBytesWritten signal adds another chunk of
        // filler, which brings on the next signal. The chain pauses when the client stops reading
        // and ends when the connection does.
        case Planned::Endless:
            endlessBytesSent = 0;
            endlessClientGone = false;
            socket->write(response.bytes);
            connect(socket, &QTcpSocket::disconnected, this, [this] { endlessClientGone = true; });
            // encryptedBytesWritten and encryptedBytesToWrite() belong to QSslSocket, so the plain
            // socket pointer is not enough here.
            auto *secure = qobject_cast<QSslSocket *>(socket);
            connect(secure, &QSslSocket::encryptedBytesWritten, secure, [this, secure] {
                // Adds nothing while more than one chunk is waiting, counting both plain and
                // encrypted bytes. Without this limit a client that reads slowly would make the
                // server's buffers grow without end.
                if (secure->state() != QAbstractSocket::ConnectedState
                    || secure->encryptedBytesToWrite() + secure->bytesToWrite() > fillerChunk)
                    return;
                secure->write(QByteArray(fillerChunk, 'x'));
                // Counts bytes handed to the socket, which can be more than the client has read,
                // since some still wait in buffers.
                endlessBytesSent += fillerChunk;
            });
            return;
        }
    }

    // Sends one step and schedules the next. The socket is a QPointer because it may be deleted
    // during the wait between two steps.
    void drip(QPointer<QTcpSocket> socket, const QByteArray &bytes, qsizetype sent)
    {
        if (!socket || socket->state() != QAbstractSocket::ConnectedState)
            return;
        // The header at once, the body a byte at a time.
        const qsizetype headerEnd = bytes.indexOf("\r\n\r\n") + 4;
        // For a header of 90 bytes the first call sends bytes 0 to 89. The calls after it send
        // byte 90, then byte 91, and so on, each two seconds after the last.
        const qsizetype next = sent == 0 ? headerEnd : sent + 1;
        socket->write(bytes.mid(sent, next - sent));
        // Closes after the last byte. A response with an empty body ends here on the first call,
        // right after its header.
        if (next >= bytes.size()) {
            socket->disconnectFromHost();
            return;
        }
        // The lambda holds its own copies, as the arguments of this call are gone when the timer
        // fires. With the server as context, a timer still pending when the server is destroyed
        // does nothing.
        QTimer::singleShot(dripIntervalMs, this, [this, socket, bytes, next] { drip(socket, bytes, next); });
    }

    // Both the size of one write of filler and the backlog above which no more is added, so little
    // more than two chunks wait at a time.
    static constexpr qint64 fillerChunk = 256 * 1024;
    // Requests already recorded and matched with their response, waiting for releaseAnswers().
    QList<std::pair<QPointer<QTcpSocket>, Planned>> held;
};

// Stands in for the desktop's browser: keeps every address handed to it.
class UrlRecorder : public QObject
{
    Q_OBJECT

public:
    // Shared by all tests and emptied in init(), so a test sees just the addresses opened during
    // its own run.
    QList<QUrl> opened;

public slots:
    // QDesktopServices calls this by the name "open" given to setUrlHandler, so it must remain a
    // slot that takes one QUrl.
    void open(const QUrl &url) { opened << url; }
};

// Watches the window's network manager after the window itself: the window's slot has
// handled a reply, message box and all, before the log sees it.
class ReplyLog : public QObject
{
    Q_OBJECT

public:
    // Slots run in the order they were connected, so the log must be created after the window. It
    // must also be created before the event loop runs, or the end of the start-up check could be
    // missed.
    explicit ReplyLog(QNetworkAccessManager *manager)
    {
        connect(manager, &QNetworkAccessManager::finished, this, &ReplyLog::record);
    }

    // Its size is the number of finished replies, which waitForReplies() watches.
    QList<QNetworkReply::NetworkError> errors;
    // Copied at once, because the reply is deleted later while the tests still compare its text
    // with the message shown.
    QStringList errorTexts;
    QList<QPointer<QNetworkReply>> replies;

    // True for an empty list as well, so it means something only after waitForReplies(). Tests
    // poll it with QTRY_VERIFY, as the deletion may come a little after the reply was handled.
    bool allDeleted() const
    {
        return std::all_of(replies.cbegin(), replies.cend(),
                           [](const QPointer<QNetworkReply> &reply) { return reply.isNull(); });
    }

private slots:
    // Reads the reply after the window's slot has returned, so the window may schedule its
    // deletion there but must not delete it outright.
    void record(QNetworkReply *reply)
    {
        errors << reply->error();
        errorTexts << reply->errorString();
        replies << reply;
    }
};

// A test plans the server's responses first, then builds the window, then the log, and then lets
// events run. The order matters because the start-up check is made in the window's constructor.
// The server, its port and the recorder are shared by all tests, and init() resets them before
// each one and before each data row.
class TestWindowUpdate : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void startUpCheckIsSilent_data();
    void startUpCheckIsSilent();
    void startUpAnnouncesNewerVersion_data();
    void startUpAnnouncesNewerVersion();
    void manualCheckReportsEveryOutcome_data();
    void manualCheckReportsEveryOutcome();
    void notesAndVersionShownAsText();
    void downloadOpensOnlyWebAddresses_data();
    void downloadOpensOnlyWebAddresses();
    void pressWhileCheckPending_data();
    void pressWhileCheckPending();
    void hostileManifest_data();
    void hostileManifest();
    void notesCutBeyondTheirLimit_data();
    void notesCutBeyondTheirLimit();
    void dripFeedEndsAtTheDeadline();
    void distributionBuildAsksOnlyOnThePress();
    void menuItemChecksAsTheButton();

private:
    bool makeCertificate(const QString &name, QSslCertificate *certificate, QSslKey *key);
    QSslConfiguration serverConfiguration(const QSslCertificate &certificate, const QSslKey &key) const;
    void waitForReplies(const ReplyLog &log, int count);

    // Holds the generated certificates and keys, and is removed with its content when the test
    // object is destroyed.
    QTemporaryDir certificateDir;
    QSslConfiguration trustedServer;
    QSslConfiguration untrustedServer;
    ManifestServer server;
    UrlRecorder browser;
};

// Runs the openssl command line tool, which must be on the PATH, to write a self-signed
// certificate and its key, then loads both. Returns false if the tool cannot run or fails, or if a
// file cannot be read as PEM.
bool TestWindowUpdate::makeCertificate(const QString &name, QSslCertificate *certificate, QSslKey *key)
{
    const QString certPath = certificateDir.filePath(name + QStringLiteral(".crt"));
    const QString keyPath = certificateDir.filePath(name + QStringLiteral(".key"));
    QProcess openssl;
    // "-nodes" leaves the key without a passphrase, so QSslKey can load it without asking. The
    // program connects to an IP address, so the certificate names it as an IP entry in
    // subjectAltName for the host check to match.
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                   QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-days"),
                   QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                   QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1"),
                   QStringLiteral("-keyout"), keyPath, QStringLiteral("-out"), certPath});
    // waitForFinished() is false both when the tool could not be started and when it took over 60
    // seconds. The exit code means something only after a normal exit, so that is tested first.
    if (!openssl.waitForFinished(60000) || openssl.exitStatus() != QProcess::NormalExit
        || openssl.exitCode() != 0) {
        qWarning() << "openssl failed:" << openssl.readAllStandardError();
        return false;
    }
    QFile certFile(certPath);
    QFile keyFile(keyPath);
    if (!certFile.open(QIODevice::ReadOnly) || !keyFile.open(QIODevice::ReadOnly))
        return false;
    *certificate = QSslCertificate(&certFile, QSsl::Pem);
    *key = QSslKey(&keyFile, QSsl::Rsa, QSsl::Pem);
    // Text that is not valid PEM does not raise an error but gives null objects, so this is where
    // it is noticed.
    return !certificate->isNull() && !key->isNull();
}

QSslConfiguration TestWindowUpdate::serverConfiguration(const QSslCertificate &certificate,
                                                        const QSslKey &key) const
{
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(certificate);
    configuration.setPrivateKey(key);
    // The window has no certificate of its own to present, so the server does not ask for one.
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    return configuration;
}

// A failure here makes Qt Test skip all the test functions, since none of them can work without
// certificates or a listening server.
void TestWindowUpdate::initTestCase()
{
    QVERIFY(QSslSocket::supportsSsl());
    QVERIFY(certificateDir.isValid());
    QSslCertificate trusted, untrusted;
    QSslKey trustedKey, untrustedKey;
    // Both certificates carry the same name and address and differ in their key. What sets the
    // untrusted server apart is thus trust alone, not a host name that fails to match.
    QVERIFY(makeCertificate(QStringLiteral("trusted"), &trusted, &trustedKey));
    QVERIFY(makeCertificate(QStringLiteral("untrusted"), &untrusted, &untrustedKey));

    // Only the first certificate becomes trusted by every connection the program makes;
    // the second stands for a server that the program must refuse to believe.
    QSslConfiguration client = QSslConfiguration::defaultConfiguration();
    // Must happen before a window is built, as connections made later start from the default
    // configuration.
    client.addCaCertificate(trusted);
    QSslConfiguration::setDefaultConfiguration(client);
    trustedServer = serverConfiguration(trusted, trustedKey);
    untrustedServer = serverConfiguration(untrusted, untrustedKey);

    // The port is fixed when the program is built, so the server cannot pick a free one, and the
    // test run stops here if the port is taken.
    QVERIFY2(server.listen(QHostAddress::LocalHost, TOLLENBRIX_TEST_PORT),
             qPrintable(server.errorString()));

    // Takes over these schemes for the whole program, so an address opened by mistake is recorded
    // and not launched on the desktop. The empty scheme catches relative addresses such as
    // "/downloads/tollenbrix.tar.gz".
    for (const char *scheme : {"https", "http", "file", "javascript", "ftp", ""})
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &browser, "open");
}

void TestWindowUpdate::init()
{
#ifdef TOLLENBRIX_TEST_NO_START_CHECK
    // Wrapped in QByteArray so that the names are compared by content; two plain char pointers
    // would be compared by address.
    if (QByteArray(QTest::currentTestFunction()) != "distributionBuildAsksOnlyOnThePress")
        QSKIP("the program under test does not check at start");
#endif
    // Undoes the switch to the untrusted certificate made by some data rows. The setting applies
    // to connections accepted from now on.
    server.setSslConfiguration(trustedServer);
    // A test that failed between holding and releasing leaves the flag set, and the next one would
    // then wait for an answer that never comes.
    server.releaseAnswers();
    // Responses left over from an earlier test would otherwise be given to the next one and shift
    // its whole order.
    server.plan.clear();
    server.requests.clear();
    browser.opened.clear();
}

void TestWindowUpdate::cleanupTestCase()
{
    // The handlers point at the browser member, so they are removed while it still exists.
    for (const char *scheme : {"https", "http", "file", "javascript", "ftp", ""})
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
}

// Runs the event loop until exactly this many replies have finished since the log was created. On
// a failure the macro returns from this helper, not from the calling test, which goes on with the
// failure recorded.
void TestWindowUpdate::waitForReplies(const ReplyLog &log, int count)
{
    // 20 seconds leaves room for the ten-second deadline of a check, so slow rows can end by
    // themselves.
    QTRY_COMPARE_WITH_TIMEOUT(log.errors.size(), count, 20000);
}

// --- At start-up --------------------------------------------------------------

void TestWindowUpdate::startUpCheckIsSilent_data()
{
    QTest::addColumn<QByteArray>("response");
    QTest::addColumn<bool>("trusted");

    QTest::newRow("same version") << manifest(QStringLiteral("2.2.0")) << true;
    // A missing part counts as zero, so 2.2 equals 2.2.0.
    QTest::newRow("same version, shorter") << manifest(QStringLiteral("2.2")) << true;
    QTest::newRow("older version") << manifest(QStringLiteral("2.1.9")) << true;
    QTest::newRow("no version element") << manifest(QString()) << true;
    // The version is newer and comes before the mismatched tag. A window that used it before
    // reaching the error would announce 3.0.0.
    QTest::newRow("broken XML") << httpResponse("200 OK", "<tollenbrix><version>3.0.0</tollenbrix>")
                                << true;
    QTest::newRow("HTTP 404") << notFound() << true;
    // The manifest announces a newer version, so nothing but the refused certificate can keep the
    // window silent.
    QTest::newRow("untrusted certificate") << manifest(QStringLiteral("3.0.0")) << false;
}

void TestWindowUpdate::startUpCheckIsSilent()
{
    QFETCH(QByteArray, response);
    QFETCH(bool, trusted);
    // Planned before the window exists, since its constructor already starts the check.
    server.plan << response;
    if (!trusted)
        server.setSslConfiguration(untrustedServer);

    ModalGuard guard;
    Window window;
    ReplyLog log(window.findChild<QNetworkAccessManager *>());
    window.show();
    waitForReplies(log, 1);

    // The silent outcome covers errors as well as "up to date": no message box of any kind was
    // seen.
    QCOMPARE(guard.seen, QStringList());
    QVERIFY(browser.opened.isEmpty());
    if (trusted) {
        // Compares the whole list, which proves that one request was made as well as its method
        // and path.
        QCOMPARE(server.requests, QStringList{"GET /downloads/Tollenbrix_version.xml HTTP/1.1"});
    } else {
        // Certificate verification refuses the server before any request is sent.
        QVERIFY(server.requests.isEmpty());
        QCOMPARE(log.errors.first(), QNetworkReply::SslHandshakeFailedError);
    }
    QTRY_VERIFY(log.allDeleted());
}

void TestWindowUpdate::startUpAnnouncesNewerVersion_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QList<QUrl>>("opened");

    const QUrl download(QStringLiteral("https://downloads.example/tollenbrix.tar.gz"));
    const QUrl site(serverAddress() + QStringLiteral("/tollenbrix2/"));
    // 2.10.0 is newer because parts compare as numbers, 10 against 2; compared as text it would
    // sort before 2.2.0. 2.3.0-beta shows that a suffix after a hyphen is accepted.
    for (const QString &version : {QStringLiteral("2.10.0"), QStringLiteral("2.3.0-beta")}) {
        const QByteArray name = version.toLatin1();
        QTest::newRow(name + ", Download") << version << "Download" << QList<QUrl>{download};
        QTest::newRow(name + ", Visit Site") << version << "Visit Site" << QList<QUrl>{site};
        QTest::newRow(name + ", Close") << version << "Close" << QList<QUrl>{};
        // A null button name makes the helper dismiss the box without choosing a button.
        QTest::newRow(name + ", Escape") << version << QString() << QList<QUrl>{};
    }
}

void TestWindowUpdate::startUpAnnouncesNewerVersion()
{
    QFETCH(QString, version);
    QFETCH(QString, button);
    QFETCH(QList<QUrl>, opened);
    server.plan << manifest(version, QStringLiteral("Faster export.\nNew presets."));

    MessageSeen seen;
    // Must be set up before events run. The message box holds up the window's slot until it is
    // answered, and the log records the reply only after that slot returns.
    answerNextMessageBox(&seen, button, 20000);
    Window window;
    ReplyLog log(window.findChild<QNetworkAccessManager *>());
    window.show();
    waitForReplies(log, 1);

    QVERIFY(seen.shown);
    QCOMPARE(seen.title, QStringLiteral("Update Available"));
    QCOMPARE(seen.text, QStringLiteral("A new version (%1) is available!\n\nFaster export.\nNew presets.")
                            .arg(version));
    QCOMPARE(seen.icon, QMessageBox::Information);
    QCOMPARE(seen.buttons, (QStringList{"Download", "Visit Site", "Close"}));
    // Comparing the full list checks that the right address was opened, and opened once, or that
    // nothing was opened for Close and Escape.
    QCOMPARE(browser.opened, opened);
    QTRY_VERIFY(log.allDeleted());
}

// --- When asked -----------------------------------------------------------------

void TestWindowUpdate::manualCheckReportsEveryOutcome_data()
{
    QTest::addColumn<QByteArray>("response");
    QTest::addColumn<bool>("trusted");
    QTest::addColumn<QNetworkReply::NetworkError>("error"); // how the transfer really ended
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text"); // empty: "Could not check for updates:" and Qt's text
    QTest::addColumn<QMessageBox::Icon>("icon");

    const QString failed = QStringLiteral("Update Check Failed");
    const QString invalid = QStringLiteral("Version info Invalid");
    const QString none = QStringLiteral("No Update Available");
    const QByteArray brokenXml = httpResponse("200 OK", "<tollenbrix><version>3.0.0</tollenbrix>");
    // Sent with status 200, so the transfer succeeds, and the unclosed br element makes it fail as
    // XML.
    const QByteArray errorPage =
        httpResponse("200 OK", "<html><body>Maintenance<br></body>", "text/html");

    QTest::newRow("HTTP 404") << notFound() << true << QNetworkReply::ContentNotFoundError
                              << failed << QString() << QMessageBox::Warning;
    QTest::newRow("server error") << httpResponse("500 Internal Server Error", "oops", "text/plain")
                                  << true << QNetworkReply::InternalServerError << failed
                                  << QString() << QMessageBox::Warning;
    QTest::newRow("untrusted certificate") << manifest(QStringLiteral("3.0.0")) << false
                                           << QNetworkReply::SslHandshakeFailedError << failed
                                           << QString() << QMessageBox::Warning;
    // Qt ends a transfer that runs into its timeout as cancelled.
    QTest::newRow("stalled server") << stall << true << QNetworkReply::OperationCanceledError
                                    << failed << timeoutText << QMessageBox::Warning;
    QTest::newRow("broken XML") << brokenXml << true << QNetworkReply::NoError << invalid
                                << invalidText << QMessageBox::Warning;
    QTest::newRow("error page") << errorPage << true << QNetworkReply::NoError << invalid
                                << invalidText << QMessageBox::Warning;
    QTest::newRow("same version") << manifest(QStringLiteral("2.2.0")) << true
                                  << QNetworkReply::NoError << none << upToDateText
                                  << QMessageBox::Information;
    QTest::newRow("same version, shorter") << manifest(QStringLiteral("2.2")) << true
                                           << QNetworkReply::NoError << none << upToDateText
                                           << QMessageBox::Information;
    // The second part decides, 1 against 2, so the larger 12 in the last place must not make this
    // version newer.
    QTest::newRow("older version") << manifest(QStringLiteral("2.1.12")) << true
                                   << QNetworkReply::NoError << none << upToDateText
                                   << QMessageBox::Information;
    QTest::newRow("no version element") << manifest(QString()) << true << QNetworkReply::NoError
                                        << none << upToDateText << QMessageBox::Information;
    // Differs from the program's version in the last part alone, the smallest step that must be
    // announced.
    QTest::newRow("newer version")
        << manifest(QStringLiteral("2.2.1")) << true << QNetworkReply::NoError
        << QStringLiteral("Update Available")
        << QStringLiteral("A new version (2.2.1) is available!\n\nFaster export.")
        << QMessageBox::Information;
}

void TestWindowUpdate::manualCheckReportsEveryOutcome()
{
    QFETCH(QByteArray, response);
    QFETCH(bool, trusted);
    QFETCH(QNetworkReply::NetworkError, error);
    QFETCH(QString, title);
    QFETCH(QString, text);
    QFETCH(QMessageBox::Icon, icon);
    // The 404 is for the start-up check, which stays silent about it. The row's own response is
    // left for the check started by the press.
    server.plan << notFound() << response;

    Window window;
    ReplyLog log(window.findChild<QNetworkAccessManager *>());
    window.show();
    {
        // Limited to this block, so the guard covers the start-up check and is gone before
        // answerNextMessageBox() deals with the message the press brings.
        ModalGuard guard;
        waitForReplies(log, 1);
        QCOMPARE(guard.seen, QStringList());
    }

    // Switched after the first reply has arrived, so the start-up check still reached a server it
    // trusts.
    if (!trusted)
        server.setSslConfiguration(untrustedServer);
    auto *button = window.findChild<QPushButton *>(QStringLiteral("checkUpdatesButton"));
    QVERIFY(button);
    MessageSeen seen;
    answerNextMessageBox(&seen, QString(), 20000);
    QTest::mouseClick(button, Qt::LeftButton);
    waitForReplies(log, 2);

    QCOMPARE(log.errors.last(), error);
    // Qt's wording depends on the error and the address, so the expected text is built from the
    // string the log copied from the same reply.
    if (text.isEmpty())
        text = QStringLiteral("Could not check for updates:\n") + log.errorTexts.last();
    QVERIFY(seen.shown);
    QCOMPARE(seen.title, title);
    QCOMPARE(seen.text, text);
    QCOMPARE(seen.icon, icon);
    // The announcement has three buttons, which startUpAnnouncesNewerVersion() compares.
    if (title != QStringLiteral("Update Available"))
        QCOMPARE(seen.buttons, QStringList{"OK"});
    QVERIFY(browser.opened.isEmpty());
    // A refused certificate ends the second connection before a request is sent, so the server
    // knows of the first one alone. The stalled server still counts two, as a request is recorded
    // whether or not it is answered.
    QCOMPARE(server.requests.size(), trusted ? 2 : 1);
    QTRY_VERIFY(log.allDeleted());
}

// Help, Check For Updates asks as the button does and reports every outcome.
void TestWindowUpdate::menuItemChecksAsTheButton()
{
    server.plan << notFound() << manifest(QStringLiteral("2.2.0"));
    Window window;
    ReplyLog log(window.findChild<QNetworkAccessManager *>());
    window.show();
    {
        ModalGuard guard;
        waitForReplies(log, 1);
        QCOMPARE(guard.seen, QStringList());
    }
    auto *item = window.findChild<QAction *>(QStringLiteral("checkUpdatesAction"));
    QVERIFY(item);
    MessageSeen seen;
    answerNextMessageBox(&seen, QString(), 20000);
    // Fires the action without opening the menu, so the test does not depend on a popup.
    item->trigger();
    waitForReplies(log, 2);
    QVERIFY(seen.shown);
    QCOMPARE(seen.title, QStringLiteral("No Update Available"));
    QCOMPARE(seen.text, upToDateText);
    QTRY_VERIFY(log.allDeleted());
}

// --- What the server says ---------------------------------------------------------

// Markup stays text, and each text goes in once: a "%1" in the notes is not filled
// with anything.
void TestWindowUpdate::notesAndVersionShownAsText()
{
    // Contains a link, a remote image and two place markers, so rich text, a fetched picture or a
    // second arg() pass would each show up as a difference.
    const QString notes = QStringLiteral("<b>Bold</b> <a href=\"file:///etc/passwd\">details</a>"
                                         "<img src=\"https://tracker.example/pixel.png\"> %1 %2");
    const QString version = QStringLiteral("2.3.0-rc.1+build.7");
    server.plan << manifest(version, notes);

    MessageSeen seen;
    answerNextMessageBox(&seen, QStringLiteral("Close"), 20000);
    Window window;
    ReplyLog log(window.findChild<QNetworkAccessManager *>());
    window.show();
    waitForReplies(log, 1);

    QVERIFY(seen.shown);
    QCOMPARE(seen.textFormat, Qt::PlainText);
    // Joined with + and not filled by a chain of arg() calls, so the expected text cannot itself
    // replace the markers in the notes.
    QCOMPARE(seen.text, QStringLiteral("A new version (") + version + QStringLiteral(") is available!\n\n")
                            + notes);
    QVERIFY(browser.opened.isEmpty());
    QTRY_VERIFY(log.allDeleted());
}

void TestWindowUpdate::downloadOpensOnlyWebAddresses_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QList<QUrl>>("opened");

    const auto opens = [](const char *url) { return QList<QUrl>{QUrl(QString::fromLatin1(url))}; };
    QTest::newRow("https") << "https://downloads.example/tollenbrix.tar.gz"
                           << opens("https://downloads.example/tollenbrix.tar.gz");
    QTest::newRow("http") << "http://downloads.example/tollenbrix.tar.gz"
                          << opens("http://downloads.example/tollenbrix.tar.gz");
    // QUrl turns the scheme into lower case, so the address opened is expected as "https".
    QTest::newRow("upper-case scheme") << "HTTPS://downloads.example/tollenbrix.tar.gz"
                                       << opens("https://downloads.example/tollenbrix.tar.gz");
    QTest::newRow("file") << "file:///usr/bin/xterm" << QList<QUrl>{};
    QTest::newRow("javascript") << "javascript:alert(1)" << QList<QUrl>{};
    // Has a host, so a check for a host alone would let it through; the scheme must be tested too.
    QTest::newRow("javascript with host") << "javascript://downloads.example/%0Aalert(1)"
                                          << QList<QUrl>{};
    QTest::newRow("ftp") << "ftp://downloads.example/tollenbrix.tar.gz" << QList<QUrl>{};
    QTest::newRow("relative") << "/downloads/tollenbrix.tar.gz" << QList<QUrl>{};
    // The reverse case: the scheme is right but the host is empty.
    QTest::newRow("no host") << "https:///tollenbrix.tar.gz" << QList<QUrl>{};
    QTest::newRow("empty") << "" << QList<QUrl>{};
}

void TestWindowUpdate::downloadOpensOnlyWebAddresses()
{
    QFETCH(QString, address);
    QFETCH(QList<QUrl>, opened);
    server.plan << manifest(QStringLiteral("3.0.0"), QStringLiteral("Faster export."), address);

    MessageSeen seen;
    answerNextMessageBox(&seen, QStringLiteral("Download"), 20000);
    Window window;
    ReplyLog log(window.findChild<QNetworkAccessManager *>());
    window.show();
    waitForReplies(log, 1);

    QVERIFY(seen.shown);
    // Download is pressed in each row, so for a refused address an empty list means the press
    // itself opened nothing.
    QCOMPARE(browser.opened, opened);
    QTRY_VERIFY(log.allDeleted());
}

// --- Presses while a check is on its way -------------------------------------------

void TestWindowUpdate::pressWhileCheckPending_data()
{
    QTest::addColumn<bool>("duringStartUp"); // else during a check the user asked for
    QTest::addColumn<int>("presses");
    QTest::addColumn<QByteArray>("response");
    QTest::addColumn<QString>("title");

    const QByteArray current = manifest(QStringLiteral("2.2.0"));
    const QString none = QStringLiteral("No Update Available");
    // The start-up check alone would say nothing about being up to date; the press turns its
    // outcome into a message.
    QTest::newRow("press during the start-up check") << true << 1 << current << none;
    QTest::newRow("two presses during the start-up check") << true << 2 << current << none;
    QTest::newRow("second press during a check") << false << 2 << current << none;
    QTest::newRow("third press during a check") << false << 3 << current << none;
    QTest::newRow("second press during a check, newer version")
        << false << 2 << manifest(QStringLiteral("2.3.0")) << QStringLiteral("Update Available");
    QTest::newRow("second press during a check that fails")
        << false << 2 << notFound() << QStringLiteral("Update Check Failed");
}

// Every press gets its answer from the one check on its way: one request, one reply
// handled once and deleted, one message.
void TestWindowUpdate::pressWhileCheckPending()
{
    QFETCH(bool, duringStartUp);
    QFETCH(int, presses);
    QFETCH(QByteArray, response);
    QFETCH(QString, title);
    // In these rows the start-up check must finish first, so it gets a 404 of its own and the
    // row's response is left for the check under test.
    if (!duringStartUp)
        server.plan << notFound();
    server.plan << response;

    ModalGuard guard;
    Window window;
    auto *manager = window.findChild<QNetworkAccessManager *>();
    ReplyLog log(manager);
    auto *button = window.findChild<QPushButton *>(QStringLiteral("checkUpdatesButton"));
    QVERIFY(button);
    // Set before events run, so that the request already started by the constructor cannot be
    // answered before the presses.
    if (duringStartUp)
        server.holdAnswers = true;
    window.show();
    int requests = 1;
    if (!duringStartUp) {
        waitForReplies(log, 1);
        QCOMPARE(guard.seen, QStringList());
        server.holdAnswers = true;
        QTest::mouseClick(button, Qt::LeftButton);
        requests = 2;
        // The first press starts the check and is taken off the count. "third press" with 3
        // presses thus clicks once to start and twice more while the answer is held.
        --presses;
    }
    // Waits until the server has received the request and is holding it; the presses that follow
    // then fall within a running check.
    QTRY_COMPARE_WITH_TIMEOUT(server.requests.size(), requests, 20000);
    for (int i = 0; i < presses; ++i)
        QTest::mouseClick(button, Qt::LeftButton);
    // The manager owns every reply it made, so it knows of every request still open.
    QCOMPARE(manager->findChildren<QNetworkReply *>().size(), 1);
    server.releaseAnswers();

    waitForReplies(log, requests);
    // A list with a single title proves that several presses did not lead to several messages.
    QTRY_COMPARE(guard.seen, QStringList{title});
    QTRY_VERIFY(manager->findChildren<QNetworkReply *>().isEmpty());
    QVERIFY(log.allDeleted());
    // Checked again at the end, since a press that had been queued for later would have made
    // another request by now.
    QCOMPARE(server.requests.size(), requests);
    QCOMPARE(log.errors.size(), requests);
    QVERIFY(browser.opened.isEmpty());
}

// --- A server that cannot be trusted this far ---------------------------------------

void TestWindowUpdate::hostileManifest_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // The pace travels as an int and is cast back to the enum when the test builds the planned
    // response.
    QTest::addColumn<int>("pace");
    QTest::addColumn<QString>("title");

    const QString invalid = QStringLiteral("Version info Invalid");
    const int whole = Planned::Whole;
    const int endless = Planned::Endless;
    // The cast to qint64 comes before the shift, so the length of 1,073,741,824 is computed in 64
    // bits.
    QTest::newRow("endless body declared as 1 GiB")
        << endlessBody(qint64(1) << 30).bytes << endless << invalid;
    QTest::newRow("endless body of no declared length") << endlessBody(-1).bytes << endless << invalid;

    // A manifest padded with a comment to the given size in bytes.
    const auto padded = [](const QString &version, qsizetype size) {
        QByteArray body = "<?xml version=\"1.0\"?><tollenbrix><version>" + version.toUtf8()
                          + "</version><!--";
        const QByteArray end = "--></tollenbrix>";
        // The filler makes the body exactly the given size, the HTTP header not counted. For
        // "2.2.0" at 65,536 bytes the start takes 61 and the end 16, which leaves 65,459 bytes of
        // filler.
        body += QByteArray(size - body.size() - end.size(), 'x') + end;
        return httpResponse("200 OK", body);
    };
    // Exactly at the limit the manifest is still read, and the result is the normal one for its
    // version.
    QTest::newRow("manifest of 64 KiB") << padded("2.2.0", 64 * 1024) << whole
                                        << QStringLiteral("No Update Available");
    // Announces a newer version, so a window that read just the first 64 KiB and used the version
    // it found there would show the wrong title.
    QTest::newRow("manifest a byte over 64 KiB")
        << padded("3.0.0", 64 * 1024 + 1) << whole << invalid;
    // Some of these start with a newer number, so reading the leading digits is not enough. "3..0"
    // has an empty part and 99999999999 does not fit into 32 bits. "3.0.0 beta" is refused, while
    // the hyphen in 2.3.0-beta is accepted elsewhere.
    for (const char *version : {"9.9.9 <b>bold</b> %2 %1", "2.3.0<i>!</i>", "three", "v3.0.0",
                                "3..0", "3.0.0 beta", "99999999999.0"})
        QTest::addRow("version \"%s\"", version) << manifest(QString::fromUtf8(version)) << whole
                                                 << invalid;
    // Blanks and line breaks around the version are ignored; those inside it are not.
    QTest::newRow("version with blanks around it") << manifest(QStringLiteral("\n  3.0.0 \n"))
                                                   << whole << QStringLiteral("Update Available");
}

// Whatever the server sends, a press gets one answer, soon, and the window holds no
// more of the body than the limit.
void TestWindowUpdate::hostileManifest()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, pace);
    QFETCH(QString, title);
    server.plan << notFound() << Planned(bytes, Planned::Pace(pace));

    Window window;
    ReplyLog log(window.findChild<QNetworkAccessManager *>());
    window.show();
    {
        ModalGuard guard;
        waitForReplies(log, 1);
        QCOMPARE(guard.seen, QStringList());
    }
    MessageSeen seen;
    answerNextMessageBox(&seen, QString(), 20000);
    QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("checkUpdatesButton")),
                      Qt::LeftButton);
    waitForReplies(log, 2);

    QVERIFY(seen.shown);
    QCOMPARE(seen.title, title);
    if (title == QStringLiteral("Version info Invalid"))
        QCOMPARE(seen.text, invalidText);
    if (pace == Planned::Endless) {
        // The window ended the transfer itself, long before the server ran out of room.
        QCOMPARE(log.errors.last(), QNetworkReply::OperationCanceledError);
        // The server learns of the closed connection a little after the client has closed it, so
        // this is polled.
        QTRY_VERIFY(server.endlessClientGone);
        // 64 MiB is 256 chunks of filler. The bound is wide because the count includes bytes still
        // in buffers on both sides, yet it stays far below the declared 1 GiB.
        QVERIFY2(server.endlessBytesSent < qint64(64) << 20, qPrintable(QString::number(server.endlessBytesSent)));
    }
    QTRY_VERIFY(log.allDeleted());
}

void TestWindowUpdate::notesCutBeyondTheirLimit_data()
{
    QTest::addColumn<QString>("notes");
    QTest::addColumn<QString>("shown");

    const QString limit(4000, QLatin1Char('n'));
    QTest::newRow("4000 characters") << limit << limit;
    // The mark is added after the cut, so the text shown is 4000 characters of the notes plus "…".
    QTest::newRow("4001 characters") << limit + QLatin1Char('!') << limit + QStringLiteral("…");
    QTest::newRow("20000 characters") << QString(20000, QLatin1Char('n')) << limit + QStringLiteral("…");
    // Never half of a character that takes two UTF-16 units.
    const QString wide = QString(3999, QLatin1Char('n')) + QStringLiteral("\U0001F680\U0001F680");
    // The notes are 3999 + 2 + 2 = 4003 units long. A cut at 4000 would split the first wide
    // character, so it moves back to 3999 and drops both.
    QTest::newRow("cut before a wide character") << wide << QString(3999, QLatin1Char('n')) + QStringLiteral("…");
    QStringList lines;
    for (int i = 1; i <= 41; ++i)
        lines << QStringLiteral("Line %1").arg(i);
    QTest::newRow("40 lines") << lines.mid(0, 40).join('\n') << lines.mid(0, 40).join('\n');
    // These lines come to a few hundred characters, so the limit of 40 lines applies here and not
    // the one on length.
    QTest::newRow("41 lines") << lines.join('\n') << lines.mid(0, 40).join('\n') + QStringLiteral("…");
}

void TestWindowUpdate::notesCutBeyondTheirLimit()
{
    QFETCH(QString, notes);
    QFETCH(QString, shown);
    server.plan << manifest(QStringLiteral("3.0.0"), notes);

    MessageSeen seen;
    answerNextMessageBox(&seen, QStringLiteral("Close"), 20000);
    Window window;
    ReplyLog log(window.findChild<QNetworkAccessManager *>());
    window.show();
    waitForReplies(log, 1);

    QVERIFY(seen.shown);
    QCOMPARE(seen.text, QStringLiteral("A new version (3.0.0) is available!\n\n") + shown);
    QTRY_VERIFY(log.allDeleted());
}

// A byte every two seconds never lets the transfer time out, yet the check ends at
// its deadline of ten seconds, the window working meanwhile; the presses made while it
// trickles get one answer.
void TestWindowUpdate::dripFeedEndsAtTheDeadline()
{
    server.plan << dripFeed();
    ModalGuard guard;
    Window window;
    auto *manager = window.findChild<QNetworkAccessManager *>();
    ReplyLog log(manager);
    window.show();
    // The presses must come after the request has reached the server, so that they meet a check
    // that is already trickling in.
    QTRY_COMPARE_WITH_TIMEOUT(server.requests.size(), 1, 20000);
    auto *button = window.findChild<QPushButton *>(QStringLiteral("checkUpdatesButton"));
    QTest::mouseClick(button, Qt::LeftButton);
    QTest::mouseClick(button, Qt::LeftButton);

    // Edits go on while the manifest trickles in.
    auto *startAngle = window.findChild<QDoubleSpinBox *>(QStringLiteral("gaugeStartAngleSpinBox"));
    QVERIFY(startAngle);
    startAngle->setFocus();
    // The key press changes the value and so marks the gauge as modified, which shows that the
    // window handles input during the check.
    QTest::keyClick(startAngle, Qt::Key_Up);
    // Still one open reply: the edit took place during the check, and the two presses started no
    // check of their own.
    QCOMPARE(manager->findChildren<QNetworkReply *>().size(), 1);
    QVERIFY(window.isGaugeModified());

    waitForReplies(log, 1);
    QCOMPARE(log.errors.first(), QNetworkReply::OperationCanceledError);
    // A failed start-up check is silent by itself, so this message is the answer to the presses,
    // one for both.
    QTRY_COMPARE(guard.seen, QStringList{"Update Check Failed"});
    QCOMPARE(server.requests.size(), 1);
    QTRY_VERIFY(log.allDeleted());
}

// Built with TOLLENBRIX_UPDATE_CHECK OFF, as distributions build it: the window sends
// nothing at start, and Check For Updates still asks.
void TestWindowUpdate::distributionBuildAsksOnlyOnThePress()
{
#ifndef TOLLENBRIX_TEST_NO_START_CHECK
    QSKIP("the program under test checks at start");
#else
    server.plan << manifest(QStringLiteral("2.2.0"));
    Window window;
    auto *manager = window.findChild<QNetworkAccessManager *>();
    ReplyLog log(manager);
    // A check would have made its request, and so its reply, in the constructor.
    QVERIFY(manager->findChildren<QNetworkReply *>().isEmpty());
    window.show();
    // Lets events run until the window is on screen, so a check started by showing it would be
    // noticed in the lines below.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(manager->findChildren<QNetworkReply *>().isEmpty());
    QVERIFY(server.requests.isEmpty());

    MessageSeen seen;
    answerNextMessageBox(&seen, QString(), 20000);
    QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("checkUpdatesButton")),
                      Qt::LeftButton);
    // This is the first reply the log sees, as no start-up check came before it; the other tests
    // wait for two after a press.
    waitForReplies(log, 1);
    QTRY_VERIFY(seen.shown);
    QCOMPARE(seen.title, QStringLiteral("No Update Available"));
    QCOMPARE(seen.text, upToDateText);
    QCOMPARE(server.requests.size(), 1);
#endif
}

// Supplies main() with an application object and runs the test slots. The classes with Q_OBJECT
// are defined in a .cpp, so the moc output has to be included after them.
QTEST_MAIN(TestWindowUpdate)
#include "tst_window_update.moc"
