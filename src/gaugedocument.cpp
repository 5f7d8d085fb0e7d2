#include "gaugedocument.h"
#include "version.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QUndoStack>
#include <QWidget>

namespace {

const QString recentFilesKey = QStringLiteral("recentFiles");

// The program sets no organisation, so that its data folder stays
// ~/.local/share/Tollenbrix; its settings go beside it in the configuration folder.
QSettings settings()
{
    const QString name = QCoreApplication::applicationName();
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, name, name);
}

QString programTitle()
{
    return QStringLiteral("Tollenbrix ") + QLatin1String(applicationVersion);
}

} // namespace

GaugeDocument::GaugeDocument(QWidget *window, QUndoStack *history)
    : QObject(window), window(window), history(history)
{
    connect(history, &QUndoStack::cleanChanged, this, &GaugeDocument::updateTitle);
    updateTitle();
}

void GaugeDocument::setCurrentFile(const QString &path)
{
    file = path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath();
    updateTitle();
    if (file.isEmpty())
        return;
    QStringList files = recentFiles();
    files.removeAll(file);
    files.prepend(file);
    storeRecentFiles(files);
}

// Without a file the title names only the program, and so has no place for the
// marker: the toolkit shows it only where the title holds its placeholder.
void GaugeDocument::updateTitle()
{
    if (file.isEmpty()) {
        window->setWindowModified(false);
        window->setWindowTitle(programTitle());
        return;
    }
    window->setWindowTitle(tr("%1[*] \u2014 %2").arg(strippedName(file), programTitle()));
    window->setWindowModified(!history->isClean());
}

QStringList GaugeDocument::recentFiles() const
{
    QStringList files = settings().value(recentFilesKey).toStringList();
    files.removeAll(QString());
    files.removeDuplicates();
    return files.mid(0, recentFilesLimit);
}

void GaugeDocument::forgetRecentFile(const QString &path)
{
    QStringList files = recentFiles();
    if (files.removeAll(path) > 0)
        storeRecentFiles(files);
}

void GaugeDocument::clearRecentFiles()
{
    storeRecentFiles({});
}

// The reader tells the forms apart by the first character that is not white space.
bool GaugeDocument::isInGaugeForm(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return file.read(4096).trimmed().startsWith('{');
}

QString GaugeDocument::strippedName(const QString &path)
{
    return QFileInfo(path).fileName();
}

void GaugeDocument::storeRecentFiles(const QStringList &files)
{
    QSettings stored = settings();
    if (files.isEmpty())
        stored.remove(recentFilesKey);
    else
        stored.setValue(recentFilesKey, files.mid(0, recentFilesLimit));
    emit recentFilesChanged();
}
