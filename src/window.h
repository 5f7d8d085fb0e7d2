#ifndef WINDOW_H
#define WINDOW_H

#include "gaugecommands.h"
#include "gaugedata.h"
#include "exportoptions.h"
#include "gaugeexport.h"
#include "recoveryfile.h"
#include "ui_window.h"
#include "updatecheck.h"
#include "version.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <functional>

class ExportJob;
class GaugeDocument;
class HistoryShortcuts;
class MainMenuBar;
class QListWidgetItem;
class QNetworkAccessManager;
class QPushButton;
class QSessionManager;
class QUndoStack;
class RenderArea;

// The single main window: it builds the form, wires every control to the preview
// and holds the file, export and update commands.
class Window : public QWidget, private Ui::Window
{
    Q_OBJECT

public:
    explicit Window(QWidget *parent = nullptr);
    ~Window() override;

    static const QUrl VERSION_XML_URL;

    static QString dataDirectory(const QString &applicationDir);
    static QString documentDirectory(const QString &applicationDir);

    // Whether the gauge (its layers, their names and order) differs from what was
    // last saved with Save, loaded, or started with.
    bool isGaugeModified() const;
    // Offers the gauge of an earlier run that ended without closing its window.
    // Asks a question, so it is for the program's start, once the window is shown.
    void offerRecovery();
    // Opens a gauge file as Load does; a file that becomes the whole gauge becomes
    // the file that Save writes.
    void openGaugeFile(const QString &path);
    // The program's start with a file: in a window that has no history yet, the
    // file that becomes the gauge begins its history, with nothing to undo back to.
    void startWithGaugeFile(const QString &path);

    // The gauge as shown, and putting a state back on show: what the steps of the
    // history hold and restore (gaugecommands.h).
    gaugeState shownGaugeState() const;
    void showGaugeState(const gaugeState &state);

protected:
    void closeEvent(QCloseEvent *event) override;

private slots:
    void angleChanged();
    void editScale();
    void scaleEdited();
    void capsChanged();
    void divisions1Changed();
    void divisions2Changed();
    void divisions3Changed();
    void arc1Changed();
    void arc2Changed();
    void arc3Changed();
    void arc4Changed();
    void divisions1ColorChanged();
    void divisions2ColorChanged();
    void divisions3ColorChanged();
    void arc1ColorChanged();
    void arc2ColorChanged();
    void arc3ColorChanged();
    void arc4ColorChanged();
    void tickSettingsChanged();
    void tickDecimalsChanged();
    void saveSVG();
    void savePNG();
    void savePDF();
    void print();
    void saveGauge();
    void saveLayer();
    void saveKeyframes();
    void loadGauge();
    void tickFontButton();
    void tickColorChanged();
    void presetChanged();
    void setActiveGauge();
    QColor getColor();
    QFont getFont();
    void blockWidgetSignals(bool inEnable);
    void layerChanged(QListWidgetItem *current, QListWidgetItem *previous);
    void layerRenamed(QListWidgetItem *item);
    void addLayer();
    void removeLayer();
    void loadReference();
    void clearReference();
    void getPresetsFromFolder();
    void onUpdateCheckFinished(const UpdateCheck::Answer &answer);
    void saveGaugeAs();
    void openRecentFile(const QString &path);
    void showAbout();

private:
    // Update check
    void checkForUpdates();
    void checkForUpdatesButton();

    // Layer list
    void addLayerItem(const QString &name);
    void setLayerItemName(QListWidgetItem *item, const QString &name);

    // Working folders and presets
    void seedBundledPresets();

    // Gauge files. A document may become the current file; a preset never does.
    enum class FileKind { Document, Preset };
    QList<gaugeLayer> collectLayers() const;
    // The file written, or empty when none was.
    QString saveLayersToFile(const QList<gaugeLayer> &layers, const QString &title,
                             const QString &startDirectory, const QString &suggestedFile = QString());
    bool writeLayersToFile(const QList<gaugeLayer> &layers, const QString &path,
                           const QString &title);
    void saveGaugeTo(const QString &path);
    bool applyLoadedLayers(const QList<gaugeLayer> &loaded, const QString &baseName);
    void loadGaugeFile(const QString &path, FileKind kind = FileKind::Document);
    bool readGaugeFile(const QString &path, QList<gaugeLayer> *loaded);

    // Exports
    QString askSaveFileName(const QString &caption, const QString &filter,
                            const QString &suffix);
    // The same, with the size on paper and the labels' form chosen under the file list
    // into choice, which is kept for the next time.
    QString askSaveFileName(const QString &caption, const QString &filter,
                            const QString &suffix, ExportOptions::Kind kind, ExportChoice *choice);
    // Makes and writes a file off the GUI thread (exportjob.h); true once it is
    // written. A failure is told in a message box, a cancel is not.
    bool writeInBackground(const QString &title, const QString &path,
                           const std::function<QByteArray(gaugeExport::Control *, QString *)> &make);

    // Value scale
    void showScaleControls();

    // Colour pickers
    void pickColor(QToolButton *button, void (Window::*groupSlot)());

    // Unsaved changes and recovery
    void markGaugeSaved();
    bool settleUnsavedChanges();
    void commitSession(QSessionManager &manager);
    void gaugeChanged();
    void updateRecoveryCopy();
    void recoveryCopyWritten(bool kept, const QString &reason);
    void warnAboutRecoveryCopy();
    bool recoverGauge(const QString &path);

    // History: what happens between beginStep and endStep is one step, unless an
    // outer pair is open, which then takes it in. changedControl is the control
    // whose signal led here, if any: a run of its changes merges into one step.
    void storeEditedLayer(const QString &stepText);
    void beginStep();
    void endStep(const QString &text, const QObject *changedControl = nullptr);

    RenderArea *renderArea = nullptr;
    QPushButton *scaleButton = nullptr;
    QNetworkAccessManager *networkManager = nullptr;
    bool manualUpdateCheck = false;
    // One check at a time; a press while one is on its way waits for its answer.
    UpdateCheck *updateCheck = nullptr;
    ExportJob *exportJob = nullptr;
    QString dataDir;
    QString documentDir;
    RecoveryWriter recoveryCopy;
    QTimer recoveryTimer;
    // Why the copy could not be kept, until the person has been told or a later
    // write keeps it again; told once for a run of failures.
    QString recoveryFailure;
    bool recoveryFailureTold = false;
    bool changesDiscarded = false;
    QUndoStack *undoStack = nullptr;
    HistoryShortcuts *historyKeys = nullptr;
    GaugeDocument *document = nullptr;
    MainMenuBar *menus = nullptr;
    int openSteps = 0;
    gaugeState stateBeforeStep;
};

#endif // WINDOW_H
