#ifndef MAINMENUBAR_H
#define MAINMENUBAR_H

#include <QList>
#include <QKeySequence>
#include <QMenuBar>
#include <QString>

class GaugeDocument;
class QAction;
class QMenu;

// The main window's menu bar. Its actions are the window's commands, made once and
// shared by the menus and the keys; the window connects each to the slot its button
// runs. The history's own actions serve as Undo and Redo, so that their keys work
// as before. Open Recent lists the document's recent files.
class MainMenuBar : public QMenuBar
{
    Q_OBJECT

public:
    MainMenuBar(GaugeDocument *document, QAction *undo, QAction *redo, QWidget *parent = nullptr);

    // File
    QAction *openAction;
    QAction *saveAction;
    QAction *saveAsAction;
    QAction *saveLayerAction;
    QAction *saveSvgAction;
    QAction *savePngAction;
    QAction *saveKeyframesAction;
    QAction *savePdfAction;
    QAction *printAction;
    QAction *quitAction;
    // Edit: commands on the layers follow Remove Layer, in the order of the form.
    QMenu *editMenu;
    QAction *addLayerAction;
    QAction *removeLayerAction;
    QAction *scaleAction;  // the layer's value scale
    // Help
    QAction *checkUpdatesAction;
    QAction *aboutAction;

    QMenu *recentMenu() const { return recent; }

    // Version, product page and licence, in a box over parent.
    static void showAbout(QWidget *parent, const QString &productPage);

signals:
    void recentFileChosen(const QString &path);

private slots:
    void fillRecentMenu();
    void recentEntryTriggered(QAction *entry);

private:
    QAction *addCommand(QMenu *menu, const QString &text, const QString &name,
                        const QList<QKeySequence> &keys = {});

    GaugeDocument *document;
    QMenu *recent;
};

#endif // MAINMENUBAR_H
