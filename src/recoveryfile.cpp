#include "recoveryfile.h"
#include "gaugeexport.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>

#include <sys/stat.h>

namespace {

const QString filePrefix = QStringLiteral("recovery-");
const QString gaugeSuffix = QStringLiteral(".gauge");
const QString lockSuffix = QStringLiteral(".lock");

// The copies this process holds itself. A lock file naming this process's id but
// missing here was left by an earlier process that had the same id. Writers claim
// on their own threads, the start looks for left-over copies on the main one.
class ClaimedCopies
{
public:
    void insert(const QString &path)
    {
        const QMutexLocker locker(&mutex);
        paths.insert(path);
    }
    void remove(const QString &path)
    {
        const QMutexLocker locker(&mutex);
        paths.remove(path);
    }
    bool contains(const QString &path)
    {
        const QMutexLocker locker(&mutex);
        return paths.contains(path);
    }

private:
    QMutex mutex;
    QSet<QString> paths;
};

ClaimedCopies &claimedHere()
{
    static ClaimedCopies copies;
    return copies;
}

QString lockPathFor(const QString &gaugePath)
{
    return gaugePath.chopped(gaugeSuffix.size()) + lockSuffix;
}

QString tr(const char *text)
{
    return QCoreApplication::translate("RecoveryFile", text);
}

QString systemReason(int number)
{
    return QString::fromLocal8Bit(std::strerror(number));
}

// Why a folder cannot be made: the first part of its path that is in the way, or the
// system's reason for the first part that cannot be made.
QString folderFailure(const QString &dir)
{
    const QStringList parts = QDir::cleanPath(dir).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString path;
    for (const QString &part : parts) {
        path += QLatin1Char('/') + part;
        const QFileInfo info(path);
        if (info.isDir())
            continue;
        if (info.exists() || info.isSymLink())
            return tr("%1 is in the way: it is not a folder.").arg(QDir::toNativeSeparators(path));
        if (::mkdir(QFile::encodeName(path).constData(), 0777) != 0)
            return systemReason(errno);
    }
    return tr("The folder could not be made.");
}

} // namespace

RecoveryFile::RecoveryFile() = default;

// The lock goes with the object; the copy stays for the next start unless it was
// discarded.
RecoveryFile::~RecoveryFile()
{
    if (!filePath.isEmpty())
        claimedHere().remove(filePath);
}

QString RecoveryFile::folder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
           + QStringLiteral("/Recovery");
}

bool RecoveryFile::write(const QByteArray &bytes, QString *error)
{
    QString reason;
    if (filePath.isEmpty() && !claim(&reason)) {
        if (error)
            *error = reason;
        return false;
    }
    if (bytes == written)
        return true;
    if (!gaugeExport::writeFile(filePath, bytes, &reason)) {
        qWarning("Could not keep a recovery copy in %s: %s", qPrintable(filePath),
                 qPrintable(reason));
        if (error)
            *error = reason;
        return false;
    }
    written = bytes;
    return true;
}

void RecoveryFile::discard()
{
    if (filePath.isEmpty())
        return;
    QFile::remove(filePath);
    claimedHere().remove(filePath);
    lock.reset();
    filePath.clear();
    written.clear();
}

// Named by process id and time, so that a later process given the same id by the
// system never takes an older copy for its own.
bool RecoveryFile::claim(QString *error)
{
    const QString dir = folder();
    if (!QDir().mkpath(dir)) {
        *error = folderFailure(dir);
        qWarning("Could not create the recovery folder %s: %s", qPrintable(dir),
                 qPrintable(*error));
        return false;
    }
    const QString name = filePrefix + QString::number(QCoreApplication::applicationPid())
                         + QLatin1Char('-') + QString::number(QDateTime::currentMSecsSinceEpoch());
    if (claimExisting(dir + QLatin1Char('/') + name + gaugeSuffix))
        return true;
    *error = lockFailure;
    qWarning("Could not claim a recovery copy in %s: %s", qPrintable(dir), qPrintable(*error));
    return false;
}

bool RecoveryFile::claimExisting(const QString &gaugePath)
{
    auto candidate = std::make_unique<QLockFile>(lockPathFor(gaugePath));
    // A live owner holds its lock for as long as it runs, however long that is.
    candidate->setStaleLockTime(0);
    if (!candidate->tryLock(0)) {
        qint64 ownerPid = 0;
        const bool reusedId = candidate->error() == QLockFile::LockFailedError
                              && candidate->getLockInfo(&ownerPid, nullptr, nullptr)
                              && ownerPid == QCoreApplication::applicationPid()
                              && !claimedHere().contains(gaugePath);
        if (!reusedId || !candidate->removeStaleLockFile() || !candidate->tryLock(0)) {
            switch (candidate->error()) {
            case QLockFile::PermissionError:
                lockFailure = systemReason(EACCES);
                break;
            case QLockFile::UnknownError:
                lockFailure = tr("Its lock file could not be written; the disk may be full.");
                break;
            default:
                lockFailure = tr("Its lock file is held by another program.");
                break;
            }
            return false;
        }
    }
    lock = std::move(candidate);
    filePath = gaugePath;
    claimedHere().insert(gaugePath);
    return true;
}

std::unique_ptr<RecoveryFile> RecoveryFile::claimLeftOver()
{
    QDir dir(folder());
    const QFileInfoList copies = dir.entryInfoList(
        {filePrefix + QLatin1Char('*') + gaugeSuffix}, QDir::Files, QDir::Time);
    for (const QFileInfo &copy : copies) {
        auto leftOver = std::make_unique<RecoveryFile>();
        if (leftOver->claimExisting(copy.absoluteFilePath()))
            return leftOver;
    }
    return nullptr;
}

RecoveryWriter::RecoveryWriter()
{
    worker.setMaxThreadCount(1);
    worker.setExpiryTimeout(-1);
}

RecoveryWriter::~RecoveryWriter()
{
    worker.waitForDone();
}

void RecoveryWriter::write(const QByteArray &bytes)
{
    worker.start([this, bytes] { keep(bytes); });
}

// On the writer's thread: keeps the copy and tells how that went.
void RecoveryWriter::keep(const QByteArray &bytes)
{
    QString reason;
    lastWriteKept = file.write(bytes, &reason);
    if (writtenHandler && handlerContext)
        QMetaObject::invokeMethod(handlerContext, [handler = writtenHandler,
                                                   kept = lastWriteKept, reason] {
            handler(kept, reason);
        }, Qt::QueuedConnection);
}

void RecoveryWriter::onWritten(QObject *context,
                               std::function<void(bool, const QString &)> handler)
{
    worker.waitForDone();
    handlerContext = context;
    writtenHandler = std::move(handler);
}

void RecoveryWriter::write(const QList<gaugeLayer> &layers)
{
    // Writing a layer only reads what its font was asked for, which drawing on the
    // window's thread never changes, so the layers can be shared with it.
    worker.start([this, layers] { keep(gaugeFile::write(layers)); });
}

void RecoveryWriter::discard()
{
    worker.start([this] {
        file.discard();
        lastWriteKept = true;
    });
}

bool RecoveryWriter::waitUntilDone()
{
    worker.waitForDone();
    return lastWriteKept;
}
