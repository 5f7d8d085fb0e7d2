#include "historyshortcuts.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QKeyEvent>
#include <QKeySequence>
#include <QUndoStack>
#include <QWidget>

namespace {

// The platform's keys plus the two that people expect on every desktop.
QList<QKeySequence> withKeys(QList<QKeySequence> keys, std::initializer_list<QKeySequence> extra)
{
    for (const QKeySequence &key : extra)
        if (!keys.contains(key))
            keys.append(key);
    return keys;
}

} // namespace

HistoryShortcuts::HistoryShortcuts(QUndoStack *history, QWidget *window)
    : QObject(window),
      undoAction(new QAction(tr("Undo"), this)),
      redoAction(new QAction(tr("Redo"), this))
{
    undoAction->setShortcuts(withKeys(QKeySequence::keyBindings(QKeySequence::Undo),
                                      {QKeySequence(Qt::CTRL | Qt::Key_Z)}));
    redoAction->setShortcuts(withKeys(QKeySequence::keyBindings(QKeySequence::Redo),
                                      {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z),
                                       QKeySequence(Qt::CTRL | Qt::Key_Y)}));
    // The actions stay enabled on an empty history: QUndoStack then does nothing,
    // and the keys never fall through to a line edit's own undo.
    for (QAction *action : {undoAction, redoAction}) {
        action->setShortcutContext(Qt::WindowShortcut);
        window->addAction(action);
    }
    connect(undoAction, &QAction::triggered, history, &QUndoStack::undo);
    connect(redoAction, &QAction::triggered, history, &QUndoStack::redo);

    const QList<QAbstractSpinBox *> spinBoxes = window->findChildren<QAbstractSpinBox *>();
    for (QAbstractSpinBox *box : spinBoxes)
        box->installEventFilter(this);
}

// A spin box passes the shortcut check to its line edit, which accepts Undo and Redo
// for itself; left unaccepted, the keys go to the window's actions. Should one still
// arrive as a key press, it is dropped rather than undoing the box's text.
bool HistoryShortcuts::eventFilter(QObject *watched, QEvent *event)
{
    const bool keyEvent = event->type() == QEvent::ShortcutOverride
                          || event->type() == QEvent::KeyPress;
    if (!keyEvent || !isHistoryKey(static_cast<QKeyEvent *>(event)))
        return QObject::eventFilter(watched, event);
    event->setAccepted(event->type() == QEvent::KeyPress);
    return true;
}

bool HistoryShortcuts::isHistoryKey(const QKeyEvent *event) const
{
    const QKeySequence key(event->keyCombination());
    return undoAction->shortcuts().contains(key) || redoAction->shortcuts().contains(key);
}
