#ifndef GAUGEDOCUMENT_H
#define GAUGEDOCUMENT_H

#include <QObject>
#include <QString>
#include <QStringList>

class QUndoStack;
class QWidget;

// The gauge as a document: the file it was last opened from or saved to, the
// window title that names that file and marks unsaved changes, and the gauge files
// opened or saved lately, kept in the user's configuration for every later start.
class GaugeDocument : public QObject
{
    Q_OBJECT

public:
    static constexpr int recentFilesLimit = 10;

    // The title is the window's; the marker follows the history's clean state.
    GaugeDocument(QWidget *window, QUndoStack *history);

    // The file that Save writes again, empty when there is none yet.
    QString currentFile() const { return file; }
    // Takes path (empty for none) as the current file and puts it first in the
    // recent list.
    void setCurrentFile(const QString &path);

    // Newest first, as absolute paths.
    QStringList recentFiles() const;
    void forgetRecentFile(const QString &path);
    void clearRecentFiles();

    // Whether the file holds a gauge in the gauge file's own form, the one Save
    // writes, rather than the older text form of a layer.
    static bool isInGaugeForm(const QString &path);

    // The file's name without its folder, as the title shows it.
    static QString strippedName(const QString &path);

signals:
    void recentFilesChanged();

private:
    void updateTitle();
    void storeRecentFiles(const QStringList &files);

    QWidget *window;
    QUndoStack *history;
    QString file;
};

#endif // GAUGEDOCUMENT_H
