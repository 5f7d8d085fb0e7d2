#include "outputfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("OutputFile", text);
}

QString systemReason(int number)
{
    return QString::fromLocal8Bit(std::strerror(number));
}

// A reader that goes away in the middle must end the write with an error, as a full
// disk does, not end the program.
void ignoreBrokenPipes()
{
    struct sigaction current {};
    if (sigaction(SIGPIPE, nullptr, &current) == 0 && current.sa_handler == SIG_DFL)
        std::signal(SIGPIPE, SIG_IGN);
}

// The descriptor that a name of an open descriptor stands for, or -1. Links are
// followed one step at a time, so that a link to /dev/stdout is one too, before the
// system's own link under /proc leads to whatever the descriptor is open on.
int namedDescriptor(const QString &path)
{
    if (path == QLatin1String("-"))
        return STDOUT_FILENO;
    static const QRegularExpression numbered(QStringLiteral("^/(?:dev/fd|proc/self/fd|proc/(\\d+)/fd)/(\\d{1,9})$"));
    QString name = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    for (int step = 0; step < 40; ++step) {
        if (name == QLatin1String("/dev/stdin"))
            return STDIN_FILENO;
        if (name == QLatin1String("/dev/stdout"))
            return STDOUT_FILENO;
        if (name == QLatin1String("/dev/stderr"))
            return STDERR_FILENO;
        const QRegularExpressionMatch match = numbered.match(name);
        if (match.hasMatch()
            && (match.captured(1).isEmpty()
                || match.captured(1).toLongLong() == QCoreApplication::applicationPid()))
            return match.captured(2).toInt();
        // The toolkit reads the link and makes its target absolute beside the link.
        const QString next = QFileInfo(name).symLinkTarget();
        if (next.isEmpty())
            return -1;
        name = QDir::cleanPath(next);
    }
    return -1;
}

int connectSocket(const QByteArray &nativePath)
{
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    if (size_t(nativePath.size()) >= sizeof address.sun_path) {
        errno = ENAMETOOLONG;
        return -1;
    }
    std::memcpy(address.sun_path, nativePath.constData(), size_t(nativePath.size()));
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0)
        return -1;
    if (::connect(socket, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
        const int reason = errno;
        ::close(socket);
        errno = reason;
        return -1;
    }
    return socket;
}

// A FIFO without a reader cannot be opened for writing; waiting for one in a loop
// rather than in the system lets a stop be noticed.
int openFifo(const QByteArray &nativePath, const std::atomic_bool *stop)
{
    if (!stop)
        return ::open(nativePath.constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    for (;;) {
        const int descriptor =
            ::open(nativePath.constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
        if (descriptor >= 0) {
            ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
            return descriptor;
        }
        if (errno != ENXIO)
            return -1;
        if (stop->load()) {
            errno = ECANCELED;
            return -1;
        }
        QThread::msleep(50);
    }
}

} // namespace

OutputFile::OutputFile(const QString &path)
    : targetPath(path)
{
}

OutputFile::~OutputFile()
{
    if (!committed)
        cancel();
}

bool OutputFile::fail(const QString &reason)
{
    error = reason;
    return false;
}

bool OutputFile::open(const std::atomic_bool *stop)
{
    const int descriptor = namedDescriptor(targetPath);
    if (descriptor >= 0) {
        targetKind = Kind::Descriptor;
        return openDescriptor(descriptor);
    }
    const QByteArray native = QFile::encodeName(targetPath);
    struct stat status {};
    if (::stat(native.constData(), &status) == 0 && !S_ISREG(status.st_mode)
        && !S_ISDIR(status.st_mode)) {
        targetKind = Kind::InPlace;
        if (openInPlace(native, status.st_mode, stop))
            return true;
        // Replaced by a regular file between the look and the opening: that one is
        // written whole, as any regular file.
        if (targetKind == Kind::InPlace)
            return false;
    }
    targetKind = Kind::WholeFile;
    return openWholeFile();
}

bool OutputFile::openInPlace(const QByteArray &nativePath, unsigned mode,
                             const std::atomic_bool *stop)
{
    int descriptor = -1;
    if (S_ISSOCK(mode))
        descriptor = connectSocket(nativePath);
    else if (S_ISFIFO(mode))
        descriptor = openFifo(nativePath, stop);
    else
        descriptor = ::open(nativePath.constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0)
        return fail(systemReason(errno));
    struct stat opened {};
    if (::fstat(descriptor, &opened) == 0 && S_ISREG(opened.st_mode)) {
        ::close(descriptor);
        targetKind = Kind::WholeFile;
        return false;
    }
    ignoreBrokenPipes();
    auto device = std::make_unique<QFile>();
    if (!device->open(descriptor, QIODevice::WriteOnly | QIODevice::Unbuffered,
                      QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        return fail(device->errorString());
    }
    file = std::move(device);
    return true;
}

// Written through a copy of the descriptor, so that closing the output leaves the
// process's own descriptor open.
bool OutputFile::openDescriptor(int descriptor)
{
    const int flags = ::fcntl(descriptor, F_GETFL);
    if (flags < 0)
        return fail(systemReason(errno));
    if ((flags & O_ACCMODE) == O_RDONLY)
        return fail(systemReason(EBADF));
    const int copy = ::fcntl(descriptor, F_DUPFD_CLOEXEC, 3);
    if (copy < 0)
        return fail(systemReason(errno));
    ignoreBrokenPipes();
    auto device = std::make_unique<QFile>();
    if (!device->open(copy, QIODevice::WriteOnly | QIODevice::Unbuffered,
                      QFileDevice::AutoCloseHandle)) {
        ::close(copy);
        return fail(device->errorString());
    }
    file = std::move(device);
    return true;
}

bool OutputFile::openWholeFile()
{
    // Unbuffered, because flushing a buffer on commit() takes a short write for a
    // complete one.
    auto device = std::make_unique<QSaveFile>(targetPath);
    if (!device->open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return fail(device->errorString());
    file = std::move(device);
    return true;
}

QIODevice *OutputFile::device() const
{
    return file.get();
}

bool OutputFile::write(const QByteArray &bytes)
{
    if (!file)
        return fail(tr("The file is not open."));
    // A short write (a full disk) is no error by itself; the next write says why, so
    // keep writing until everything is out or a write fails.
    qint64 written = 0;
    while (written < bytes.size()) {
        const qint64 count = file->write(bytes.constData() + written, bytes.size() - written);
        if (count <= 0) {
            return fail(file->error() != QFileDevice::NoError
                            ? file->errorString()
                            : tr("The file could not be written completely."));
        }
        written += count;
    }
    return true;
}

bool OutputFile::commit()
{
    if (!file)
        return fail(tr("The file is not open."));
    committed = true;
    if (auto *whole = qobject_cast<QSaveFile *>(file.get())) {
        if (!whole->commit())
            return fail(whole->errorString());
        return true;
    }
    file->close();
    if (file->error() != QFileDevice::NoError)
        return fail(file->errorString());
    return true;
}

void OutputFile::cancel()
{
    if (!file)
        return;
    if (auto *whole = qobject_cast<QSaveFile *>(file.get()))
        whole->cancelWriting();
    file.reset();
}
