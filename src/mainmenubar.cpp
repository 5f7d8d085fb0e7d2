/*
 * Builds the menus once and keeps the list of recent files current. Each command is made by one
 * helper that sets its object name and keys, and is left in a public member for the window to
 * connect; the undo and redo actions come from the caller. The recent menu is rebuilt from the
 * document's list whenever that list changes and each time the menu is about to show. A chosen
 * entry leaves as recentFileChosen, carrying the path stored in the entry, while clearing goes
 * straight to the document.
 */
#include "mainmenubar.h"
#include "gaugedocument.h"
#include "version.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>

namespace {

// The platform's keys for a command, with the one that people expect on every
// desktop added where the platform names other keys or none.
QList<QKeySequence> standardKeys(QKeySequence::StandardKey key, const QKeySequence &usual)
{
    // The list may be empty; then the usual key becomes the only one.
    QList<QKeySequence> keys = QKeySequence::keyBindings(key);
    // Added at the end, so that the platform's first key stays the primary shortcut, the one a
    // menu shows.
    if (!keys.contains(usual))
        keys.append(usual);
    return keys;
}

// A file name as a menu shows it: an ampersand in it is no mnemonic.
QString menuText(QString text)
{
    // "R&D" becomes "R&&D", which the menu draws as "R&D"; left single, the ampersand would vanish
    // and underline the D.
    return text.replace(QLatin1Char('&'), QLatin1String("&&"));
}

} // namespace

// The document must not be null: its signal is connected and its list read before the constructor
// returns.
MainMenuBar::MainMenuBar(GaugeDocument *document, QAction *undo, QAction *redo, QWidget *parent)
    : QMenuBar(parent), document(document)
{
    QMenu *file = addMenu(tr("&File"));
    openAction = addCommand(file, tr("&Open..."), QStringLiteral("openAction"),
                            standardKeys(QKeySequence::Open, QKeySequence(Qt::CTRL | Qt::Key_O)));
    recent = file->addMenu(tr("Open &Recent"));
    recent->setObjectName(QStringLiteral("recentMenu"));
    file->addSeparator();
    saveAction = addCommand(file, tr("&Save"), QStringLiteral("saveAction"),
                            standardKeys(QKeySequence::Save, QKeySequence(Qt::CTRL | Qt::Key_S)));
    saveAsAction = addCommand(file, tr("Save &As..."), QStringLiteral("saveAsAction"),
                              standardKeys(QKeySequence::SaveAs,
                                           QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)));
    saveLayerAction = addCommand(file, tr("Save &Layer..."), QStringLiteral("saveLayerAction"));
    file->addSeparator();
    saveSvgAction = addCommand(file, tr("Save S&VG..."), QStringLiteral("saveSvgAction"));
    savePngAction = addCommand(file, tr("Save &PNG..."), QStringLiteral("savePngAction"));
    savePdfAction = addCommand(file, tr("Save P&DF..."), QStringLiteral("savePdfAction"));
    saveKeyframesAction = addCommand(file, tr("Save &Keyframes CSV..."),
                                     QStringLiteral("saveKeyframesAction"));
    file->addSeparator();
    printAction = addCommand(file, tr("Pr&int..."), QStringLiteral("printAction"),
                             standardKeys(QKeySequence::Print, QKeySequence(Qt::CTRL | Qt::Key_P)));
    file->addSeparator();
    quitAction = addCommand(file, tr("&Quit"), QStringLiteral("quitAction"),
                            standardKeys(QKeySequence::Quit, QKeySequence(Qt::CTRL | Qt::Key_Q)));
    // On macOS the role moves the entry to the application menu, whatever its translated text.
    quitAction->setMenuRole(QAction::QuitRole);

    editMenu = addMenu(tr("&Edit"));
    editMenu->setObjectName(QStringLiteral("editMenu"));
    undo->setText(tr("&Undo"));
    redo->setText(tr("&Redo"));
    // Adding an existing action does not make the menu its owner, unlike those that addCommand
    // creates.
    editMenu->addAction(undo);
    editMenu->addAction(redo);
    editMenu->addSeparator();
    addLayerAction = addCommand(editMenu, tr("&Add Layer..."), QStringLiteral("addLayerAction"));
    removeLayerAction = addCommand(editMenu, tr("Re&move Layer"), QStringLiteral("removeLayerAction"));
    scaleAction = addCommand(editMenu, tr("&Scale..."), QStringLiteral("scaleAction"));

    QMenu *help = addMenu(tr("&Help"));
    checkUpdatesAction = addCommand(help, tr("&Check For Updates"), QStringLiteral("checkUpdatesAction"));
    aboutAction = addCommand(help, tr("&About Tollenbrix"), QStringLiteral("aboutAction"));
    aboutAction->setMenuRole(QAction::AboutRole);

    // Another running window may have changed the list since.
    connect(recent, &QMenu::aboutToShow, this, &MainMenuBar::fillRecentMenu);
    connect(document, &GaugeDocument::recentFilesChanged, this, &MainMenuBar::fillRecentMenu);
    // One connection to the menu serves every entry, so it survives the refills that replace them;
    // it also fires for Clear Menu.
    connect(recent, &QMenu::triggered, this, &MainMenuBar::recentEntryTriggered);
    fillRecentMenu();
}

// The keys work wherever the focus is in the window, menu open or not.
QAction *MainMenuBar::addCommand(QMenu *menu, const QString &text, const QString &name,
                                 const QList<QKeySequence> &keys)
{
    QAction *action = menu->addAction(text);
    action->setObjectName(name);
    // The first key is the primary one; an empty list leaves the command without a shortcut.
    action->setShortcuts(keys);
    action->setShortcutContext(Qt::WindowShortcut);
    return action;
}

// Entries show the file's name, and its whole path where two names are the same.
void MainMenuBar::fillRecentMenu()
{
    // Deletes the entries this menu owns, so no pointer to one may be kept across a refill.
    recent->clear();
    const QStringList files = document->recentFiles();
    QStringList names;
    for (const QString &path : files)
        names << GaugeDocument::strippedName(path);
    for (int i = 0; i < files.size(); ++i) {
        const QString &path = files.at(i);
        // The count includes the entry itself, so above 1 means another file shares the name:
        // /a/dial and /b/dial, if both are named "dial", each show their path.
        const QString shown = names.count(names.at(i)) > 1 ? QDir::toNativeSeparators(path)
                                                           : names.at(i);
        // The digit after the ampersand is the key: i = 0 gives "&1", i = 8 gives "&9" and i = 9
        // gives "1&0", read as 10 and chosen with 0.
        const QString number = i < 9 ? QStringLiteral("&%1").arg(i + 1) : QStringLiteral("1&0");
        QAction *entry = recent->addAction(number + QLatin1Char(' ') + menuText(shown));
        // The untouched path travels here, since the text has a number and doubled ampersands and
        // may hold only the name.
        entry->setData(path);
        entry->setToolTip(QDir::toNativeSeparators(path));
    }
    recent->addSeparator();
    QAction *clear = recent->addAction(tr("Clear Menu"));
    clear->setObjectName(QStringLiteral("clearRecentAction"));
    clear->setEnabled(!files.isEmpty());
    connect(clear, &QAction::triggered, document, &GaugeDocument::clearRecentFiles);
}

// Opening the file refills this menu, which deletes the entry being triggered; the
// choice is passed on once the menu is done with it.
void MainMenuBar::recentEntryTriggered(QAction *entry)
{
    // Copied out now, because the entry may be gone when the queued call runs.
    const QString path = entry->data().toString();
    // Clear Menu carries no data and has its own connection, so it ends here.
    if (path.isEmpty())
        return;
    QMetaObject::invokeMethod(this, [this, path] { emit recentFileChosen(path); },
                              Qt::QueuedConnection);
}

void MainMenuBar::showAbout(QWidget *parent, const QString &productPage)
{
    const QString version = QLatin1String(applicationVersion);
    // Both values go in with a single arg call, so a percent sign followed by digits in the
    // address is not taken for a place marker. The address is escaped because the text is shown as
    // HTML.
    QMessageBox::about(
        parent, tr("About Tollenbrix"),
        tr("<h3>Tollenbrix %1</h3>"
           "<p>Designs the faces of round instrument gauges.</p>"
           "<p><a href=\"%2\">%2</a></p>"
           "<p>Copyright \u00a9 2026 The Tollenbrix developers. All rights reserved.</p>")
            .arg(version, productPage.toHtmlEscaped()));
}
