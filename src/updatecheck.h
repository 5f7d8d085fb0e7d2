#ifndef UPDATECHECK_H
#define UPDATECHECK_H

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;

// The manifest that the maker's server publishes about the newest release, read
// with limits that no server can push past: its size, the form of its version and
// the length of its notes.
namespace updateManifest {

constexpr qint64 maxBytes = 64 * 1024;
// Beyond these the notes are cut, and end in an ellipsis; a message box must still
// fit on the screen with its buttons.
constexpr int maxNotesCharacters = 4000;
constexpr int maxNotesLines = 40;

struct Manifest
{
    QString version;        // trimmed; empty when the manifest names none
    QString linuxDownload;  // the only download address that applies here
    QString notes;          // shortened to the limits above
};

// False when the bytes are no manifest: not well-formed XML, or a version that is not
// a version number. The root element's name does not matter.
bool read(const QByteArray &bytes, Manifest *manifest);
// Dot-separated numbers, optionally with a suffix such as "-beta" or "+build.7".
bool isVersionNumber(const QString &text);
QString shortenedNotes(const QString &notes);

} // namespace updateManifest

// One request for the manifest at a time, bounded in size and in time: a body beyond
// the limit, or a check that has not ended after deadlineMs however the bytes trickle
// in, is ended by the program. Each check ends in exactly one answer.
class UpdateCheck : public QObject
{
    Q_OBJECT

public:
    enum class Outcome { NetworkError, TimedOut, Unreadable, Read };
    struct Answer
    {
        Outcome outcome = Outcome::NetworkError;
        QString errorText;  // the network's reason, for NetworkError
        updateManifest::Manifest manifest;
    };

    // Without data moving for transferTimeoutMs the transfer is given up early.
    static constexpr int transferTimeoutMs = 5000;
    static constexpr int deadlineMs = 10000;

    UpdateCheck(QNetworkAccessManager *manager, QObject *parent = nullptr);

    // Asks for the manifest at url, unless a check is on its way: its answer then
    // stands for both.
    void start(const QUrl &url);
    bool isRunning() const { return !reply.isNull(); }

signals:
    void answered(const UpdateCheck::Answer &answer);

private:
    void readBody();
    void checkDeclaredSize();
    void giveUp();
    void giveUpSoon();
    void finish();

    QNetworkAccessManager *manager;
    QPointer<QNetworkReply> reply;
    QByteArray body;
    QTimer deadline;
    bool tooLarge = false;
    bool timedOut = false;
};

#endif // UPDATECHECK_H
