#include "exportjob.h"
#include "outputfile.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QProgressDialog>
#include <QTimer>
#include <QWidget>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <atomic>
#include <memory>

namespace {

// Making the bytes is most of the work; writing them the rest.
constexpr double makingShare = 0.9;
constexpr qsizetype writeChunk = 1 << 20;
constexpr int progressSteps = 1000;

// What the worker and the waiting caller share; the worker holds it as long as it runs.
struct JobState
{
    gaugeExport::Control control;
    std::atomic_int progress{0};  // of progressSteps
    ExportJob::Outcome outcome = ExportJob::Outcome::Failed;
    QString error;

    void reach(double share)
    {
        const int steps = std::clamp(int(share * progressSteps), 0, progressSteps);
        int seen = progress.load();
        while (steps > seen && !progress.compare_exchange_weak(seen, steps)) {
        }
    }
};

void work(JobState &state, const QString &path, const ExportJob::Maker &make)
{
    const auto stoppedOr = [&state](ExportJob::Outcome failure) {
        return state.control.stop.load() ? ExportJob::Outcome::Cancelled : failure;
    };
    // Opened first, so that a target that cannot be written is told before the work.
    OutputFile output(path);
    if (!output.open(&state.control.stop)) {
        state.error = output.errorString();
        state.outcome = stoppedOr(ExportJob::Outcome::Failed);
        return;
    }
    const QByteArray bytes = make(&state.control, &state.error);
    if (bytes.isEmpty() || state.control.stop.load()) {
        state.outcome = stoppedOr(ExportJob::Outcome::Failed);
        return;
    }
    for (qsizetype start = 0; start < bytes.size(); start += writeChunk) {
        if (state.control.stop.load()) {
            state.outcome = ExportJob::Outcome::Cancelled;
            return;
        }
        if (!output.write(bytes.mid(start, writeChunk))) {
            state.error = output.errorString();
            return;
        }
        state.reach(makingShare + (1.0 - makingShare) * double(start + writeChunk) / bytes.size());
    }
    if (!output.commit()) {
        state.error = output.errorString();
        return;
    }
    state.outcome = ExportJob::Outcome::Written;
}

} // namespace

ExportJob::ExportJob(QWidget *window)
    : QObject(window), window(window)
{
    worker.setMaxThreadCount(1);
}

ExportJob::~ExportJob()
{
    worker.waitForDone();
}

ExportJob::Outcome ExportJob::run(const QString &title, const QString &path, const Maker &make,
                                  QString *error)
{
    if (running)
        return Outcome::Busy;
    running = true;

    auto state = std::make_shared<JobState>();
    state->control.progress = [raw = state.get()](double share) { raw->reach(makingShare * share); };

    QProgressDialog dialog(tr("Writing %1…").arg(QFileInfo(path).fileName()), tr("Cancel"), 0,
                           progressSteps, window);
    dialog.setWindowTitle(title);
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setAutoClose(false);
    dialog.setAutoReset(false);
    dialog.setMinimumDuration(dialogDelayMs);
    connect(&dialog, &QProgressDialog::canceled, &dialog, [state] { state->control.stop = true; });
    dialog.setValue(0);  // starts the dialog's wait before it shows

    QFutureWatcher<void> watcher;
    QEventLoop loop;
    connect(&watcher, &QFutureWatcher<void>::finished, &loop, &QEventLoop::quit);
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, &dialog, [&dialog, state] {
        if (!dialog.wasCanceled())
            dialog.setValue(state->progress.load());
    });
    ticker.start(100);
    // The worker keeps the state alive, so a job is never left writing into freed memory.
    watcher.setFuture(QtConcurrent::run(&worker, [state, path, make] { work(*state, path, make); }));

    // Until the dialog shows, the person's clicks and keys wait: the window neither
    // takes edits nor starts a second job while this one is meant to be brief. Once
    // it shows, the dialog's modality keeps them from the window.
    while (!watcher.isFinished()) {
        QEventLoop::ProcessEventsFlags flags = QEventLoop::WaitForMoreEvents;
        if (!dialog.isVisible())
            flags |= QEventLoop::ExcludeUserInputEvents;
        loop.processEvents(flags);
    }
    ticker.stop();
    running = false;
    if (error)
        *error = state->outcome == Outcome::Written ? QString() : state->error;
    return state->outcome;
}
