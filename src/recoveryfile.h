#ifndef RECOVERYFILE_H
#define RECOVERYFILE_H

#include "gaugedata.h"

#include <QByteArray>
#include <QList>
#include <QLockFile>
#include <QString>
#include <QThreadPool>

#include <functional>
#include <memory>

// A copy of the gauge being edited, kept in the user's data folder so that the next
// start can offer it when this process ends without closing its window. Every
// running process has a file of its own, claimed with a lock file beside it: a
// file whose lock nobody holds any more was left by a process that is gone.
class RecoveryFile
{
public:
    RecoveryFile();
    ~RecoveryFile();
    RecoveryFile(const RecoveryFile &) = delete;
    RecoveryFile &operator=(const RecoveryFile &) = delete;

    // Replaces the copy whole, or leaves the previous one and says why; the first
    // write claims a file for this process.
    bool write(const QByteArray &bytes, QString *error = nullptr);
    // Nothing is left to recover: the copy goes and the claim with it.
    void discard();
    QString path() const { return filePath; }

    // The folder that holds the copies of every process.
    static QString folder();

    // The newest copy left by a process that is gone, claimed so that no other
    // start offers it at the same time; null when there is none.
    static std::unique_ptr<RecoveryFile> claimLeftOver();

private:
    bool claim(QString *error);
    bool claimExisting(const QString &gaugePath);

    QString filePath;
    QString lockFailure;
    std::unique_ptr<QLockFile> lock;
    QByteArray written;
};

// Keeps a RecoveryFile up to date on a thread of its own, so that the disk's pace
// (each copy is synced before it replaces the last) is never felt in the window.
// Work runs in the order it was asked for.
class RecoveryWriter
{
public:
    RecoveryWriter();
    // Finishes what was asked for first.
    ~RecoveryWriter();
    RecoveryWriter(const RecoveryWriter &) = delete;
    RecoveryWriter &operator=(const RecoveryWriter &) = delete;

    void write(const QByteArray &bytes);
    // The gauge file of the layers is made on the writer's thread too, so that even a
    // large gauge costs the window no more than a shared copy of its list.
    void write(const QList<gaugeLayer> &layers);
    void discard();
    // After each write, handler runs on context's thread with whether the copy was
    // kept, and if not, why.
    void onWritten(QObject *context, std::function<void(bool kept, const QString &reason)> handler);
    // Waits for everything asked for; true when the copy then holds the last bytes
    // written, or was discarded.
    bool waitUntilDone();

private:
    void keep(const QByteArray &bytes);

    QThreadPool worker;
    RecoveryFile file;
    bool lastWriteKept = true;
    QObject *handlerContext = nullptr;  // outlives the worker, which its owner ends first
    std::function<void(bool, const QString &)> writtenHandler;
};

#endif // RECOVERYFILE_H
