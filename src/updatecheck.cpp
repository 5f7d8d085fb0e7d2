#include "updatecheck.h"

#include <QDomDocument>
#include <QDomElement>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>

bool updateManifest::isVersionNumber(const QString &text)
{
    static const QRegularExpression versionNumber(
        QStringLiteral("^\\d{1,9}(\\.\\d{1,9}){0,9}([-+~][0-9A-Za-z.+~-]{1,64})?$"));
    return versionNumber.match(text).hasMatch();
}

QString updateManifest::shortenedNotes(const QString &notes)
{
    qsizetype end = std::min<qsizetype>(notes.size(), maxNotesCharacters);
    qsizetype lineBreak = -1;
    for (int line = 0; line < maxNotesLines; ++line) {
        lineBreak = notes.indexOf(QLatin1Char('\n'), lineBreak + 1);
        if (lineBreak < 0)
            break;
    }
    if (lineBreak >= 0)
        end = std::min(end, lineBreak);
    if (end == notes.size())
        return notes;
    // Never half a character made of two UTF-16 units.
    if (end > 0 && notes.at(end - 1).isHighSurrogate())
        --end;
    return notes.left(end) + QStringLiteral("…");
}

bool updateManifest::read(const QByteArray &bytes, Manifest *manifest)
{
    if (bytes.size() > maxBytes)
        return false;
    QDomDocument document;
    if (!document.setContent(bytes))
        return false;
    // The manifest also names Windows and macOS downloads; only the Linux one applies.
    const QDomElement root = document.documentElement();
    const QString version = root.firstChildElement(QStringLiteral("version")).text().trimmed();
    // A manifest that names no version announces nothing; one whose version is no
    // number is broken.
    if (!version.isEmpty() && !isVersionNumber(version))
        return false;
    manifest->version = version;
    manifest->linuxDownload = root.firstChildElement(QStringLiteral("url_lin")).text().trimmed();
    manifest->notes = shortenedNotes(root.firstChildElement(QStringLiteral("notes")).text());
    return true;
}

UpdateCheck::UpdateCheck(QNetworkAccessManager *manager, QObject *parent)
    : QObject(parent), manager(manager)
{
    deadline.setSingleShot(true);
    deadline.setInterval(deadlineMs);
    connect(&deadline, &QTimer::timeout, this, [this] {
        timedOut = true;
        giveUp();
    });
}

void UpdateCheck::start(const QUrl &url)
{
    if (reply)
        return;
    body.clear();
    tooLarge = false;
    timedOut = false;
    QNetworkRequest request(url);
    request.setTransferTimeout(transferTimeoutMs);
    reply = manager->get(request);
    // The body is taken as it comes, so no more than the limit is ever held.
    reply->setReadBufferSize(updateManifest::maxBytes + 1);
    connect(reply, &QNetworkReply::metaDataChanged, this, &UpdateCheck::checkDeclaredSize);
    connect(reply, &QIODevice::readyRead, this, &UpdateCheck::readBody);
    connect(reply, &QNetworkReply::finished, this, &UpdateCheck::finish);
    deadline.start();
}

void UpdateCheck::checkDeclaredSize()
{
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    if (length.isValid() && length.toLongLong() > updateManifest::maxBytes) {
        tooLarge = true;
        giveUpSoon();
    }
}

void UpdateCheck::readBody()
{
    if (!reply || tooLarge || timedOut)
        return;
    body += reply->read(updateManifest::maxBytes + 1 - body.size());
    if (body.size() > updateManifest::maxBytes) {
        tooLarge = true;
        giveUpSoon();
    }
}

// Not from inside the reply's own signals: ending it there would run the answer, and
// any message box it shows, in the middle of the network code's work.
void UpdateCheck::giveUpSoon()
{
    QTimer::singleShot(0, this, &UpdateCheck::giveUp);
}

void UpdateCheck::giveUp()
{
    if (reply && reply->isRunning())
        reply->abort();
}

void UpdateCheck::finish()
{
    QNetworkReply *done = reply;
    if (!done)
        return;
    readBody();
    deadline.stop();
    reply = nullptr;
    done->deleteLater();

    Answer answer;
    const QNetworkReply::NetworkError error = done->error();
    if (tooLarge) {
        answer.outcome = Outcome::Unreadable;
    } else if (timedOut || error == QNetworkReply::TimeoutError
               || error == QNetworkReply::OperationCanceledError) {
        // Qt ends a transfer that hits its timeout as cancelled; the program cancels
        // its own request only at the deadline, so a cancelled one has timed out.
        answer.outcome = Outcome::TimedOut;
    } else if (error != QNetworkReply::NoError) {
        answer.outcome = Outcome::NetworkError;
        answer.errorText = done->errorString();
    } else if (updateManifest::read(body, &answer.manifest)) {
        answer.outcome = Outcome::Read;
    } else {
        answer.outcome = Outcome::Unreadable;
    }
    body.clear();
    emit answered(answer);
}
