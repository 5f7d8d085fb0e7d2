#ifndef HISTORYSHORTCUTS_H
#define HISTORYSHORTCUTS_H

#include <QObject>

class QAction;
class QKeyEvent;
class QUndoStack;
class QWidget;

// The keys of a window's undo history: Ctrl+Z undoes, Ctrl+Shift+Z and Ctrl+Y redo,
// wherever the keyboard focus is in the window. A spin box's line edit would claim
// these keys for undoing its own text, which here would turn a step back into a new
// change, so the window's keys win there too.
class HistoryShortcuts : public QObject
{
    Q_OBJECT

public:
    HistoryShortcuts(QUndoStack *history, QWidget *window);

    // The actions behind the keys, for a menu to show.
    QAction *undo() const { return undoAction; }
    QAction *redo() const { return redoAction; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool isHistoryKey(const QKeyEvent *event) const;

    QAction *undoAction;
    QAction *redoAction;
};

#endif // HISTORYSHORTCUTS_H
