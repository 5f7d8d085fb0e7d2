#include "gaugecommands.h"
#include "window.h"

namespace {

// Any value that no other kind of command uses: QUndoStack merges only commands
// that share it.
constexpr int controlRunId = 1;

} // namespace

bool gaugeState::operator==(const gaugeState &other) const
{
    return currentRow == other.currentRow && names == other.names && layers == other.layers;
}

GaugeChangeCommand::GaugeChangeCommand(Window *window, const gaugeState &before,
                                       const gaugeState &after, const QString &text,
                                       const QObject *control)
    : window(window), before(before), after(after), control(control)
{
    setText(text);
}

void GaugeChangeCommand::undo()
{
    window->showGaugeState(before);
}

void GaugeChangeCommand::redo()
{
    if (alreadyShown) {
        alreadyShown = false;
        return;
    }
    window->showGaugeState(after);
}

int GaugeChangeCommand::id() const
{
    return control ? controlRunId : -1;
}

// Only a change that carries on straight from this step's result joins it; a run
// that ends where it began is no step at all.
bool GaugeChangeCommand::mergeWith(const QUndoCommand *other)
{
    const auto *next = static_cast<const GaugeChangeCommand *>(other);
    if (next->control != control || next->before != after)
        return false;
    after = next->after;
    setObsolete(after == before);
    return true;
}
