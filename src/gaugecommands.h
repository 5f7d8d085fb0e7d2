#ifndef GAUGECOMMANDS_H
#define GAUGECOMMANDS_H

#include "gaugedata.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUndoCommand>

class QObject;
class Window;

// The gauge as the person sees it, and everything one step of the history changes:
// the name of each row of the layer list, the preview's record of each row, and
// the selected row. The controls show the selected row's record.
struct gaugeState
{
    QStringList names;
    // Shared with the preview's own list until either changes, so that a step costs
    // one copy of the records, not one per state.
    QList<gaugeData> layers;
    int currentRow = -1;

    bool operator==(const gaugeState &other) const;
    bool operator!=(const gaugeState &other) const { return !(*this == other); }
};

// One step of the window's history: undo shows the gauge as it was before the
// change, redo as it was after. Steps made by one spin box or the bias type in a
// row fold into one (an arrow key held down, the wheel turned), so that a single
// undo takes the whole run back.
class GaugeChangeCommand : public QUndoCommand
{
public:
    // `control` is the control whose run of changes this step may absorb; null
    // makes a step that never merges.
    GaugeChangeCommand(Window *window, const gaugeState &before, const gaugeState &after,
                       const QString &text, const QObject *control = nullptr);

    void undo() override;
    void redo() override;
    int id() const override;
    bool mergeWith(const QUndoCommand *other) override;

private:
    Window *window;
    gaugeState before;
    gaugeState after;
    const QObject *control;
    // Pushed once the change is made and shown: the controls already hold it, and
    // refilling the one being typed into would reformat its text under the cursor.
    bool alreadyShown = true;
};

#endif // GAUGECOMMANDS_H
