// The update check against a real HTTPS server on loopback: the program under test is
// built for the web host 127.0.0.1:TOLLENBRIX_TEST_PORT, and the server below answers
// each manifest request with the next planned response.

#include "testhelpers.h"
#include "window.h"

#include <QAction>
#include <QDesktopServices>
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

const QString upToDateText =
    QStringLiteral("Tollenbrix 2.2.0 is up to date.\n\nThank you for using Tollenbrix!");
const QString invalidText =
    QStringLiteral("Could not check for updates:\nVersion info invalid, contact Author.");
const QString timeoutText =
    QStringLiteral("Request timed out. Please check your internet connection.");

QString serverAddress()
{
    return QStringLiteral("https://127.0.0.1:%1").arg(TOLLENBRIX_TEST_PORT);
}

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
    if (!version.isNull())
        xml += QStringLiteral("  <version>%1</version>\n").arg(version.toHtmlEscaped());
    xml += QStringLiteral("  <url_win>https://downloads.example/tollenbrix.exe</url_win>\n"
                          "  <url_lin>%1</url_lin>\n"
                          "  <url_mac>https://downloads.example/tollenbrix.dmg</url_mac>\n"
                          "  <notes><![CDATA[%2]]></notes>\n</tollenbrix>\n")
               .arg(linuxDownload.toHtmlEscaped(), notes);
    return httpResponse("200 OK", xml.toUtf8());
}

QByteArray notFound()
{
    return httpResponse("404 Not Found", "<html><body><h1>Not Found</h1><hr></body>", "text/html");
}

// An empty planned response: the server accepts the request and never answers.
const QByteArray stall;

} // namespace

// Answers manifest requests over TLS with the planned responses, in order; once the
// plan is used up it answers 404.
class ManifestServer : public QSslServer
{
    Q_OBJECT

public:
    ManifestServer()
    {
        connect(this, &QSslServer::pendingConnectionAvailable, this,
                &ManifestServer::acceptConnections);
    }

    QList<QByteArray> plan;
    QStringList requests;
    // While set, requests are received and recorded but answered only on release,
    // so that a test can act while a check is on its way.
    bool holdAnswers = false;

    void releaseAnswers()
    {
        holdAnswers = false;
        const auto waiting = std::exchange(held, {});
        for (const auto &[socket, response] : waiting)
            if (socket)
                send(socket, response);
    }

private slots:
    void acceptConnections()
    {
        while (QTcpSocket *socket = nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, this, &ManifestServer::readRequest);
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            answer(socket);
        }
    }

    void readRequest() { answer(qobject_cast<QTcpSocket *>(sender())); }

private:
    void answer(QTcpSocket *socket)
    {
        if (socket->property("answered").toBool())
            return;
        const QByteArray received = socket->property("received").toByteArray() + socket->readAll();
        socket->setProperty("received", received);
        if (!received.contains("\r\n\r\n"))
            return;
        socket->setProperty("answered", true);
        requests << QString::fromLatin1(received.left(received.indexOf("\r\n")));
        const QByteArray response = plan.isEmpty() ? notFound() : plan.takeFirst();
        if (holdAnswers)
            held.append({socket, response});
        else
            send(socket, response);
    }

    void send(QTcpSocket *socket, const QByteArray &response)
    {
        if (response.isEmpty())
            return;
        socket->write(response);
        socket->disconnectFromHost();
    }

    QList<std::pair<QPointer<QTcpSocket>, QByteArray>> held;
};

// Stands in for the desktop's browser: keeps every address handed to it.
class UrlRecorder : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> opened;

public slots:
    void open(const QUrl &url) { opened << url; }
};

// Watches the window's network manager after the window itself: the window's slot has
// handled a reply, message box and all, before the log sees it.
class ReplyLog : public QObject
{
    Q_OBJECT

public:
    explicit ReplyLog(QNetworkAccessManager *manager)
    {
        connect(manager, &QNetworkAccessManager::finished, this, &ReplyLog::record);
    }

    QList<QNetworkReply::NetworkError> errors;
    QStringList errorTexts;
    QList<QPointer<QNetworkReply>> replies;

    bool allDeleted() const
    {
        return std::all_of(replies.cbegin(), replies.cend(),
                           [](const QPointer<QNetworkReply> &reply) { return reply.isNull(); });
    }

private slots:
    void record(QNetworkReply *reply)
    {
        errors << reply->error();
        errorTexts << reply->errorString();
        replies << reply;
    }
};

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
    void menuItemChecksAsTheButton();

private:
    bool makeCertificate(const QString &name, QSslCertificate *certificate, QSslKey *key);
    QSslConfiguration serverConfiguration(const QSslCertificate &certificate, const QSslKey &key) const;
    void waitForReplies(const ReplyLog &log, int count);

    QTemporaryDir certificateDir;
    QSslConfiguration trustedServer;
    QSslConfiguration untrustedServer;
    ManifestServer server;
    UrlRecorder browser;
};

bool TestWindowUpdate::makeCertificate(const QString &name, QSslCertificate *certificate, QSslKey *key)
{
    const QString certPath = certificateDir.filePath(name + QStringLiteral(".crt"));
    const QString keyPath = certificateDir.filePath(name + QStringLiteral(".key"));
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                   QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-days"),
                   QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                   QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1"),
                   QStringLiteral("-keyout"), keyPath, QStringLiteral("-out"), certPath});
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
    return !certificate->isNull() && !key->isNull();
}

QSslConfiguration TestWindowUpdate::serverConfiguration(const QSslCertificate &certificate,
                                                        const QSslKey &key) const
{
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(certificate);
    configuration.setPrivateKey(key);
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    return configuration;
}

void TestWindowUpdate::initTestCase()
{
    QVERIFY(QSslSocket::supportsSsl());
    QVERIFY(certificateDir.isValid());
    QSslCertificate trusted, untrusted;
    QSslKey trustedKey, untrustedKey;
    QVERIFY(makeCertificate(QStringLiteral("trusted"), &trusted, &trustedKey));
    QVERIFY(makeCertificate(QStringLiteral("untrusted"), &untrusted, &untrustedKey));

    // Only the first certificate becomes trusted by every connection the program makes;
    // the second stands for a server that the program must refuse to believe.
    QSslConfiguration client = QSslConfiguration::defaultConfiguration();
    client.addCaCertificate(trusted);
    QSslConfiguration::setDefaultConfiguration(client);
    trustedServer = serverConfiguration(trusted, trustedKey);
    untrustedServer = serverConfiguration(untrusted, untrustedKey);

    QVERIFY2(server.listen(QHostAddress::LocalHost, TOLLENBRIX_TEST_PORT),
             qPrintable(server.errorString()));

    for (const char *scheme : {"https", "http", "file", "javascript", "ftp", ""})
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &browser, "open");
}

void TestWindowUpdate::init()
{
    server.setSslConfiguration(trustedServer);
    server.releaseAnswers();
    server.plan.clear();
    server.requests.clear();
    browser.opened.clear();
}

void TestWindowUpdate::cleanupTestCase()
{
    for (const char *scheme : {"https", "http", "file", "javascript", "ftp", ""})
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
}

void TestWindowUpdate::waitForReplies(const ReplyLog &log, int count)
{
    QTRY_COMPARE_WITH_TIMEOUT(log.errors.size(), count, 20000);
}

// --- At start-up --------------------------------------------------------------

void TestWindowUpdate::startUpCheckIsSilent_data()
{
    QTest::addColumn<QByteArray>("response");
    QTest::addColumn<bool>("trusted");

    QTest::newRow("same version") << manifest(QStringLiteral("2.2.0")) << true;
    QTest::newRow("same version, shorter") << manifest(QStringLiteral("2.2")) << true;
    QTest::newRow("older version") << manifest(QStringLiteral("2.1.9")) << true;
    QTest::newRow("no version element") << manifest(QString()) << true;
    QTest::newRow("broken XML") << httpResponse("200 OK", "<tollenbrix><version>3.0.0</tollenbrix>")
                                << true;
    QTest::newRow("HTTP 404") << notFound() << true;
    QTest::newRow("untrusted certificate") << manifest(QStringLiteral("3.0.0")) << false;
}

void TestWindowUpdate::startUpCheckIsSilent()
{
    QFETCH(QByteArray, response);
    QFETCH(bool, trusted);
    server.plan << response;
    if (!trusted)
        server.setSslConfiguration(untrustedServer);

    ModalGuard guard;
    Window window;
    ReplyLog log(window.findChild<QNetworkAccessManager *>());
    window.show();
    waitForReplies(log, 1);

    QCOMPARE(guard.seen, QStringList());
    QVERIFY(browser.opened.isEmpty());
    if (trusted) {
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
    for (const QString &version : {QStringLiteral("2.10.0"), QStringLiteral("2.3.0-beta")}) {
        const QByteArray name = version.toLatin1();
        QTest::newRow(name + ", Download") << version << "Download" << QList<QUrl>{download};
        QTest::newRow(name + ", Visit Site") << version << "Visit Site" << QList<QUrl>{site};
        QTest::newRow(name + ", Close") << version << "Close" << QList<QUrl>{};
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
    QTest::newRow("older version") << manifest(QStringLiteral("2.1.12")) << true
                                   << QNetworkReply::NoError << none << upToDateText
                                   << QMessageBox::Information;
    QTest::newRow("no version element") << manifest(QString()) << true << QNetworkReply::NoError
                                        << none << upToDateText << QMessageBox::Information;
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
    server.plan << notFound() << response;

    Window window;
    ReplyLog log(window.findChild<QNetworkAccessManager *>());
    window.show();
    {
        ModalGuard guard;
        waitForReplies(log, 1);
        QCOMPARE(guard.seen, QStringList());
    }

    if (!trusted)
        server.setSslConfiguration(untrustedServer);
    auto *button = window.findChild<QPushButton *>(QStringLiteral("checkUpdatesButton"));
    QVERIFY(button);
    MessageSeen seen;
    answerNextMessageBox(&seen, QString(), 20000);
    QTest::mouseClick(button, Qt::LeftButton);
    waitForReplies(log, 2);

    QCOMPARE(log.errors.last(), error);
    if (text.isEmpty())
        text = QStringLiteral("Could not check for updates:\n") + log.errorTexts.last();
    QVERIFY(seen.shown);
    QCOMPARE(seen.title, title);
    QCOMPARE(seen.text, text);
    QCOMPARE(seen.icon, icon);
    if (title != QStringLiteral("Update Available"))
        QCOMPARE(seen.buttons, QStringList{"OK"});
    QVERIFY(browser.opened.isEmpty());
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
    item->trigger();
    waitForReplies(log, 2);
    QVERIFY(seen.shown);
    QCOMPARE(seen.title, QStringLiteral("No Update Available"));
    QCOMPARE(seen.text, upToDateText);
    QTRY_VERIFY(log.allDeleted());
}

// --- What the server says ---------------------------------------------------------

void TestWindowUpdate::notesAndVersionShownAsText()
{
    const QString notes = QStringLiteral("<b>Bold</b> <a href=\"file:///etc/passwd\">details</a>"
                                         "<img src=\"https://tracker.example/pixel.png\">");
    const QString version = QStringLiteral("2.3.0<i>!</i>");
    server.plan << manifest(version, notes);

    MessageSeen seen;
    answerNextMessageBox(&seen, QStringLiteral("Close"), 20000);
    Window window;
    ReplyLog log(window.findChild<QNetworkAccessManager *>());
    window.show();
    waitForReplies(log, 1);

    QVERIFY(seen.shown);
    QCOMPARE(seen.textFormat, Qt::PlainText);
    QCOMPARE(seen.text, QStringLiteral("A new version (%1) is available!\n\n%2").arg(version, notes));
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
    QTest::newRow("upper-case scheme") << "HTTPS://downloads.example/tollenbrix.tar.gz"
                                       << opens("https://downloads.example/tollenbrix.tar.gz");
    QTest::newRow("file") << "file:///usr/bin/xterm" << QList<QUrl>{};
    QTest::newRow("javascript") << "javascript:alert(1)" << QList<QUrl>{};
    QTest::newRow("javascript with host") << "javascript://downloads.example/%0Aalert(1)"
                                          << QList<QUrl>{};
    QTest::newRow("ftp") << "ftp://downloads.example/tollenbrix.tar.gz" << QList<QUrl>{};
    QTest::newRow("relative") << "/downloads/tollenbrix.tar.gz" << QList<QUrl>{};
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
    if (!duringStartUp)
        server.plan << notFound();
    server.plan << response;

    ModalGuard guard;
    Window window;
    auto *manager = window.findChild<QNetworkAccessManager *>();
    ReplyLog log(manager);
    auto *button = window.findChild<QPushButton *>(QStringLiteral("checkUpdatesButton"));
    QVERIFY(button);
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
        --presses;
    }
    QTRY_COMPARE_WITH_TIMEOUT(server.requests.size(), requests, 20000);
    for (int i = 0; i < presses; ++i)
        QTest::mouseClick(button, Qt::LeftButton);
    // The manager owns every reply it made, so it knows of every request still open.
    QCOMPARE(manager->findChildren<QNetworkReply *>().size(), 1);
    server.releaseAnswers();

    waitForReplies(log, requests);
    QTRY_COMPARE(guard.seen, QStringList{title});
    QTRY_VERIFY(manager->findChildren<QNetworkReply *>().isEmpty());
    QVERIFY(log.allDeleted());
    QCOMPARE(server.requests.size(), requests);
    QCOMPARE(log.errors.size(), requests);
    QVERIFY(browser.opened.isEmpty());
}

QTEST_MAIN(TestWindowUpdate)
#include "tst_window_update.moc"
