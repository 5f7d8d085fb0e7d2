#ifndef OUTPUTFILE_H
#define OUTPUTFILE_H

#include <QByteArray>
#include <QString>

#include <atomic>
#include <memory>

class QFileDevice;
class QIODevice;

// Where a file the program writes goes, as its kind of target demands. A regular
// file (or a name not yet taken) is written beside itself and renamed over the old
// one only once every byte is out, so a full disk or a cancel never leaves a cut
// file in its place. A device, a FIFO or a socket, or a link to one, is written
// into as it is, never truncated and never replaced. Standard output ("-"),
// /dev/stdout, /dev/stderr, /dev/fd/N and /proc/self/fd/N are the descriptor they
// name, written at its own position, so a shell's ">>" appends.
class OutputFile
{
public:
    enum class Kind { WholeFile, InPlace, Descriptor };

    explicit OutputFile(const QString &path);
    // Whatever was not committed is dropped: a regular file keeps its older content.
    ~OutputFile();
    OutputFile(const OutputFile &) = delete;
    OutputFile &operator=(const OutputFile &) = delete;

    // A FIFO opens once a reader has opened it; while waiting, open gives up when
    // *stop turns true.
    bool open(const std::atomic_bool *stop = nullptr);
    // The open target, for writers that stream into it; null before open.
    QIODevice *device() const;
    // Writes every byte or fails: a short write that the next write cannot finish
    // is a failure with the system's reason.
    bool write(const QByteArray &bytes);
    // Makes the written bytes the target's content; for a regular file, the rename.
    bool commit();
    // Drops what was written, where that can be undone (a regular file).
    void cancel();

    Kind kind() const { return targetKind; }
    QString path() const { return targetPath; }
    // Why the last step failed.
    QString errorString() const { return error; }

private:
    bool fail(const QString &reason);
    bool openInPlace(const QByteArray &nativePath, unsigned mode, const std::atomic_bool *stop);
    bool openDescriptor(int descriptor);
    bool openWholeFile();

    QString targetPath;
    Kind targetKind = Kind::WholeFile;
    std::unique_ptr<QFileDevice> file;
    bool committed = false;
    QString error;
};

#endif // OUTPUTFILE_H
