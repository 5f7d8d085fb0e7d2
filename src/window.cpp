#include "window.h"
#include "colorbuttontext.h"
#include "exportjob.h"
#include "firstpaint.h"
#include "gaugedocument.h"
#include "gaugeexport.h"
#include "gaugefiledrop.h"
#include "gaugepainter.h"
#include "gaugeprint.h"
#include "historyshortcuts.h"
#include "mainmenubar.h"
#include "programicon.h"
#include "quiettext.h"
#include "renderarea.h"
#include "scaledialog.h"
#include "screenfit.h"
#include "widgetinspacer.h"

#include <QCloseEvent>
#include <QScrollArea>
#include <QColorDialog>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QApplication>
#include <QDirIterator>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QGridLayout>
#include <QInputDialog>
#include <QListWidgetItem>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QPixmap>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSessionManager>
#include <QStandardPaths>
#include <QUndoStack>
#include <QVersionNumber>

#include <algorithm>
#include <initializer_list>
#include <utility>

#ifndef TOLLENBRIX_WEB_HOST
#define TOLLENBRIX_WEB_HOST "tollenbrix.invalid"
#endif
// Distribution builds leave updates to the package manager: no check at start.
#ifndef TOLLENBRIX_UPDATE_CHECK_AT_START
#define TOLLENBRIX_UPDATE_CHECK_AT_START 1
#endif

const QUrl Window::VERSION_XML_URL(
    QStringLiteral("https://" TOLLENBRIX_WEB_HOST "/downloads/Tollenbrix_version.xml"),
    QUrl::TolerantMode);

namespace {

const QString presetsFolder = QStringLiteral("/Presets/");
const QString presetSuffix = QStringLiteral(".gauge");
const QString productPageAddress = QStringLiteral("https://" TOLLENBRIX_WEB_HOST "/tollenbrix2/");
// Steps kept for undo; older ones are let go, so that a long session's history
// stays small.
constexpr int historyLength = 1000;

void showUnableToOpen(QWidget *parent, const QString &reason)
{
    QMessageBox::information(parent, Window::tr("Unable to open file"), reason, QMessageBox::Ok);
}

// A gauge too costly to draw is not exported; true when the person was told so.
bool refusedAsTooCostly(QWidget *parent, const RenderArea *preview, const QString &caption)
{
    const QString refusal = preview->drawingRefusal();
    if (refusal.isEmpty())
        return false;
    QMessageBox::warning(parent, caption, gaugePainter::tooCostlySentence(refusal), QMessageBox::Ok);
    return true;
}

// Colour buttons keep their colour as the background of their style sheet.
QString colorStyleSheet(const QColor &color)
{
    return QStringLiteral("background-color: ") + color.name();
}

// The style-sheet engine carries that background into the palette's Window role,
// once the button is polished (before the window is first shown it may not be).
QColor buttonColor(const QWidget *button)
{
    button->ensurePolished();
    return button->palette().brush(QPalette::Current, QPalette::Window).color();
}

} // namespace

Window::Window(QWidget *parent)
    : QWidget(parent)
{
    // Before the form exists: set later, the change is announced to every control.
    setWindowIcon(drawnProgramIcon());
    setupUi(this);
    auto *screenFit = new ScreenFit(this);
    // The layer's value scale, at the end of the angle row: it sits in the room of the
    // row's spacer, so that no control of the form moves for it.
    scaleButton = new QPushButton(tr("Scale..."));
    scaleButton->setObjectName(QStringLiteral("scaleButton"));
    scaleButton->setToolTip(tr("Place this layer's ticks and labels by value: a logarithmic, "
                               "decibel, power or calibrated scale."));
    new WidgetInSpacer(scaleButton, horizontalSpacer, screenFit->scrollArea()->widget());
    setTabOrder(biasTypeComboBox, scaleButton);
    connect(scaleButton, &QAbstractButton::clicked, this, &Window::editScale);
    aboutLabel->setText(aboutLabel->text().arg(productPageAddress));
    QuietText::keepQuiet(aboutLabel);

    renderArea = new RenderArea;
    // Made before anything is connected; the start-up values below make no step,
    // since they equal the first layer's defaults.
    undoStack = new QUndoStack(this);
    undoStack->setUndoLimit(historyLength);
    historyKeys = new HistoryShortcuts(undoStack, this);
    // Layer names go into files and exports, which are the same in every language.
    addLayerItem(QStringLiteral("Layer 1"));
    renderArea->layers.append(renderArea->defaultGauge());
    renderArea->setLayerNames({QStringLiteral("Layer 1")});

    connect(gaugeStartAngleSpinBox, &QDoubleSpinBox::valueChanged, this, &Window::angleChanged);
    connect(gaugeAngleLengthSpinBox, &QDoubleSpinBox::valueChanged, this, &Window::angleChanged);
    connect(gaugeBiasSpinBox, &QDoubleSpinBox::valueChanged, this, &Window::angleChanged);
    connect(biasTypeComboBox, &QComboBox::activated, this, &Window::angleChanged);

    biasTypeComboBox->addItem(tr("Exponential"));
    biasTypeComboBox->addItem(tr("Midpoint"));

    connect(gaugeDivisions1SpinBox, &QSpinBox::valueChanged, this, &Window::divisions1Changed);
    connect(gaugeDivisions2SpinBox, &QSpinBox::valueChanged, this, &Window::divisions2Changed);
    connect(gaugeDivisions3SpinBox, &QSpinBox::valueChanged, this, &Window::divisions3Changed);
    for (QDoubleSpinBox *box : {gaugeDivisions1InnerRadiusSpinBox, gaugeDivisions1OuterRadiusSpinBox,
                                gaugeDivisions1WidthSpinBox})
        connect(box, &QDoubleSpinBox::valueChanged, this, &Window::divisions1Changed);
    for (QDoubleSpinBox *box : {gaugeDivisions2InnerRadiusSpinBox, gaugeDivisions2OuterRadiusSpinBox,
                                gaugeDivisions2WidthSpinBox})
        connect(box, &QDoubleSpinBox::valueChanged, this, &Window::divisions2Changed);
    for (QDoubleSpinBox *box : {gaugeDivisions3InnerRadiusSpinBox, gaugeDivisions3OuterRadiusSpinBox,
                                gaugeDivisions3WidthSpinBox})
        connect(box, &QDoubleSpinBox::valueChanged, this, &Window::divisions3Changed);
    for (QDoubleSpinBox *box : {arc1StartAngleSpinBox, arc1AngleLengthSpinBox, arc1RadiusSpinBox,
                                arc1WidthSpinBox})
        connect(box, &QDoubleSpinBox::valueChanged, this, &Window::arc1Changed);
    for (QDoubleSpinBox *box : {arc2StartAngleSpinBox, arc2AngleLengthSpinBox, arc2RadiusSpinBox,
                                arc2WidthSpinBox})
        connect(box, &QDoubleSpinBox::valueChanged, this, &Window::arc2Changed);
    for (QDoubleSpinBox *box : {arc3StartAngleSpinBox, arc3AngleLengthSpinBox, arc3RadiusSpinBox,
                                arc3WidthSpinBox})
        connect(box, &QDoubleSpinBox::valueChanged, this, &Window::arc3Changed);
    for (QDoubleSpinBox *box : {arc4StartAngleSpinBox, arc4AngleLengthSpinBox, arc4RadiusSpinBox,
                                arc4WidthSpinBox})
        connect(box, &QDoubleSpinBox::valueChanged, this, &Window::arc4Changed);
    connect(gaugeDivisions1ColorButton, &QAbstractButton::clicked, this, &Window::divisions1ColorChanged);
    connect(gaugeDivisions2ColorButton, &QAbstractButton::clicked, this, &Window::divisions2ColorChanged);
    connect(gaugeDivisions3ColorButton, &QAbstractButton::clicked, this, &Window::divisions3ColorChanged);
    connect(arc1ColorButton, &QAbstractButton::clicked, this, &Window::arc1ColorChanged);
    connect(arc2ColorButton, &QAbstractButton::clicked, this, &Window::arc2ColorChanged);
    connect(arc3ColorButton, &QAbstractButton::clicked, this, &Window::arc3ColorChanged);
    connect(arc4ColorButton, &QAbstractButton::clicked, this, &Window::arc4ColorChanged);
    for (QDoubleSpinBox *box : {tickCountRadiusSpinBox, tickCountStartSpinBox, tickCountIncrementSpinBox})
        connect(box, &QDoubleSpinBox::valueChanged, this, &Window::tickSettingsChanged);
    connect(tickCountDecimalPlacesSpinBox, &QSpinBox::valueChanged, this, &Window::tickDecimalsChanged);
    connect(tickCountFontButton, &QAbstractButton::clicked, this, &Window::tickFontButton);
    connect(tickColorButton, &QAbstractButton::clicked, this, &Window::tickColorChanged);
    for (QToolButton *button : {gaugeDivisions1ColorButton, gaugeDivisions2ColorButton,
                                gaugeDivisions3ColorButton, arc1ColorButton, arc2ColorButton,
                                arc3ColorButton, arc4ColorButton, tickColorButton})
        ColorButtonText::keepReadable(button);
    for (QCheckBox *box : {tickCountRotateCheckBox, tickCountCheckBox, skipFirstTickCheckBox})
        connect(box, &QAbstractButton::clicked, this, &Window::tickSettingsChanged);
    connect(roundedTickCapsCheckBox, &QAbstractButton::clicked, this, &Window::capsChanged);
    connect(roundedArcCapsCheckBox, &QAbstractButton::clicked, this, &Window::capsChanged);
    connect(saveSVGButton, &QAbstractButton::clicked, this, &Window::saveSVG);
    connect(savePNGButton, &QAbstractButton::clicked, this, &Window::savePNG);
    connect(saveKeyFrameButton, &QAbstractButton::clicked, this, &Window::saveKeyframes);
    connect(presetComboBox, &QComboBox::activated, this, &Window::presetChanged);
    connect(saveButton, &QAbstractButton::clicked, this, &Window::saveGauge);
    connect(SaveLayerButton, &QAbstractButton::clicked, this, &Window::saveLayer);
    connect(loadButton, &QAbstractButton::clicked, this, &Window::loadGauge);

    // Made current before the selection is connected, so nothing is stored yet.
    layerList->setCurrentRow(0);
    layerList->setEditTriggers(QAbstractItemView::DoubleClicked
                               | QAbstractItemView::EditKeyPressed);

    connect(layerList, &QListWidget::currentItemChanged, this, &Window::layerChanged);
    connect(layerList, &QListWidget::itemChanged, this, &Window::layerRenamed);
    connect(AddLayerButton, &QAbstractButton::clicked, this, &Window::addLayer);
    connect(RemoveLayerButton, &QAbstractButton::clicked, this, &Window::removeLayer);
    connect(loadReferenceButton, &QAbstractButton::clicked, this, &Window::loadReference);
    connect(clearReferenceButton, &QAbstractButton::clicked, this, &Window::clearReference);
    connect(checkUpdatesButton, &QAbstractButton::clicked, this, &Window::checkForUpdatesButton);

    // The preview becomes a child of RenderBox after referenceLabel, so it lies above it.
    auto *previewLayout = new QGridLayout;
    previewLayout->addWidget(renderArea, 0, 0, Qt::AlignCenter);
    RenderBox->setLayout(previewLayout);

    // Send the form's initial values into the first layer.
    angleChanged();
    QColor color = Qt::white;
    gaugeDivisions1ColorButton->setStyleSheet(colorStyleSheet(color));
    gaugeDivisions2ColorButton->setStyleSheet(colorStyleSheet(color));
    gaugeDivisions3ColorButton->setStyleSheet(colorStyleSheet(color));
    renderArea->setDivisions1(gaugeDivisions1SpinBox->value(), gaugeDivisions1InnerRadiusSpinBox->value(),
                              gaugeDivisions1OuterRadiusSpinBox->value(),
                              gaugeDivisions1WidthSpinBox->value(), color);
    renderArea->setDivisions2(gaugeDivisions2SpinBox->value(), gaugeDivisions2InnerRadiusSpinBox->value(),
                              gaugeDivisions2OuterRadiusSpinBox->value(),
                              gaugeDivisions2WidthSpinBox->value(), color);
    renderArea->setDivisions3(gaugeDivisions3SpinBox->value(), gaugeDivisions3InnerRadiusSpinBox->value(),
                              gaugeDivisions3OuterRadiusSpinBox->value(),
                              gaugeDivisions3WidthSpinBox->value(), color);
    arc4ColorButton->setStyleSheet(colorStyleSheet(color));
    renderArea->setArc4(arc4StartAngleSpinBox->value(), arc4AngleLengthSpinBox->value(),
                        arc4RadiusSpinBox->value(), arc4WidthSpinBox->value(), color);
    tickColorButton->setStyleSheet(colorStyleSheet(color));
    const QFont labelFont(QStringLiteral("Sans Serif"), 10);
    tickCountFontButton->setFont(labelFont);
    renderArea->setTickCounts(tickCountCheckBox->isChecked(), tickCountStartSpinBox->value(),
                              tickCountIncrementSpinBox->value(),
                              tickCountDecimalPlacesSpinBox->value(),
                              tickCountRadiusSpinBox->value(), tickCountRotateCheckBox->isChecked(),
                              skipFirstTickCheckBox->isChecked(), labelFont, color);
    color = Qt::green;
    arc1ColorButton->setStyleSheet(colorStyleSheet(color));
    renderArea->setArc1(arc1StartAngleSpinBox->value(), arc1AngleLengthSpinBox->value(),
                        arc1RadiusSpinBox->value(), arc1WidthSpinBox->value(), color);
    color = Qt::yellow;
    arc2ColorButton->setStyleSheet(colorStyleSheet(color));
    renderArea->setArc2(arc2StartAngleSpinBox->value(), arc2AngleLengthSpinBox->value(),
                        arc2RadiusSpinBox->value(), arc2WidthSpinBox->value(), color);
    color = Qt::red;
    arc3ColorButton->setStyleSheet(colorStyleSheet(color));
    renderArea->setArc3(arc3StartAngleSpinBox->value(), arc3AngleLengthSpinBox->value(),
                        arc3RadiusSpinBox->value(), arc3WidthSpinBox->value(), color);
    referenceLabel->setStyleSheet(colorStyleSheet(Qt::black));
    renderArea->setRoundCaps(roundedTickCapsCheckBox->isChecked(), roundedArcCapsCheckBox->isChecked());
    renderArea->saveLayerData(layerList->currentRow());

    dataDir = dataDirectory(QCoreApplication::applicationDirPath());
    documentDir = documentDirectory(QCoreApplication::applicationDirPath());
    seedBundledPresets();
    getPresetsFromFolder();

    // The title names the program until the gauge has a file.
    document = new GaugeDocument(this, undoStack);
    menus = new MainMenuBar(document, historyKeys->undo(), historyKeys->redo(), this);
    // Above the form, which keeps its size: the window grows by the bar.
    layout()->setMenuBar(menus);
    menus->ensurePolished();
    resize(width(), height() + menus->heightForWidth(width()));
    connect(menus->openAction, &QAction::triggered, this, &Window::loadGauge);
    connect(menus, &MainMenuBar::recentFileChosen, this, &Window::openRecentFile);
    connect(menus->saveAction, &QAction::triggered, this, &Window::saveGauge);
    connect(menus->saveAsAction, &QAction::triggered, this, &Window::saveGaugeAs);
    connect(menus->saveLayerAction, &QAction::triggered, this, &Window::saveLayer);
    connect(menus->saveSvgAction, &QAction::triggered, this, &Window::saveSVG);
    connect(menus->savePngAction, &QAction::triggered, this, &Window::savePNG);
    connect(menus->savePdfAction, &QAction::triggered, this, &Window::savePDF);
    connect(menus->printAction, &QAction::triggered, this, &Window::print);
    connect(menus->saveKeyframesAction, &QAction::triggered, this, &Window::saveKeyframes);
    // Closing asks about unsaved changes, however the close comes.
    connect(menus->quitAction, &QAction::triggered, this, &QWidget::close);
    connect(menus->addLayerAction, &QAction::triggered, this, &Window::addLayer);
    connect(menus->removeLayerAction, &QAction::triggered, this, &Window::removeLayer);
    connect(menus->scaleAction, &QAction::triggered, this, &Window::editScale);
    connect(menus->checkUpdatesAction, &QAction::triggered, this, &Window::checkForUpdatesButton);
    connect(menus->aboutAction, &QAction::triggered, this, &Window::showAbout);
    auto *drop = new GaugeFileDrop(this);
    connect(drop, &GaugeFileDrop::dropped, this, &Window::openGaugeFile);

    networkManager = new QNetworkAccessManager(this);
    updateCheck = new UpdateCheck(networkManager, this);
    connect(updateCheck, &UpdateCheck::answered, this, &Window::onUpdateCheckFinished);
    // The network's first request sets up much of it, which the window need not wait for.
    if (TOLLENBRIX_UPDATE_CHECK_AT_START)
        afterFirstPaint(this, [this] { checkForUpdates(); });

    exportJob = new ExportJob(this);
    recoveryCopy.onWritten(this, [this](bool kept, const QString &reason) {
        recoveryCopyWritten(kept, reason);
    });

    recoveryTimer.setSingleShot(true);
    recoveryTimer.setInterval(1000);
    connect(&recoveryTimer, &QTimer::timeout, this, &Window::updateRecoveryCopy);
    // Every change of the gauge is a step of the history, and so is every undo and redo.
    connect(undoStack, &QUndoStack::indexChanged, this, &Window::gaugeChanged);
#ifndef QT_NO_SESSIONMANAGER
    connect(qGuiApp, &QGuiApplication::commitDataRequest, this, &Window::commitSession);
#endif
}

// An open name editor commits while the widget tree is torn down, and the history
// announces its emptying as it goes; by then this window's own members are gone.
Window::~Window()
{
    disconnect(layerList, nullptr, this, nullptr);
    disconnect(undoStack, nullptr, this, nullptr);
    // Ended without closing (the program quit another way): the copy keeps the
    // latest changes for the next start.
    updateRecoveryCopy();
}

// --- Sweep, bias and caps ---------------------------------------------------

void Window::angleChanged()
{
    renderArea->setAngles(gaugeStartAngleSpinBox->value(), gaugeAngleLengthSpinBox->value(),
                          gaugeBiasSpinBox->value(), biasTypeComboBox->currentIndex() != 0);
    storeEditedLayer(tr("Change Sweep and Bias"));
}

// The preview follows the dialog while it is open; the whole edit is one step, and
// Cancel puts back the scale the layer had.
void Window::editScale()
{
    const gaugeData &layer = renderArea->activeGauge;
    const std::optional<valueScale> before = layer.scale;
    const bool readableBefore = layer.tickReadable;
    beginStep();
    ScaleDialog dialog(before, layer.divisionCount[0], layer.tickStart, layer.tickIncrement,
                       readableBefore, this);
    connect(&dialog, &ScaleDialog::scaleChanged, this, &Window::scaleEdited);
    // Beside the preview rather than over it, so that every change can be watched.
    dialog.adjustSize();
    dialog.move(mapToGlobal(QPoint(std::max(0, width() - dialog.width()), 0)));
    const bool accepted = dialog.exec() == QDialog::Accepted;
    renderArea->setValueScale(accepted ? dialog.scale() : before);
    renderArea->setReadableLabels(accepted ? dialog.readableLabels() : readableBefore);
    renderArea->saveLayerData(layerList->currentRow());
    showScaleControls();
    endStep(tr("Change Scale"));
}

void Window::scaleEdited()
{
    if (auto *dialog = qobject_cast<ScaleDialog *>(sender())) {
        renderArea->setValueScale(dialog->scale());
        renderArea->setReadableLabels(dialog->readableLabels());
        renderArea->saveLayerData(layerList->currentRow());
    }
}

// Bias, start and increment do not apply to a scale that places ticks by value.
void Window::showScaleControls()
{
    const bool byCounts = !renderArea->activeGauge.scale;
    for (QWidget *control : std::initializer_list<QWidget *>{
             gaugeBiasSpinBox, biasTypeComboBox, tickCountStartSpinBox, tickCountIncrementSpinBox})
        control->setEnabled(byCounts);
}

void Window::capsChanged()
{
    renderArea->setRoundCaps(roundedTickCapsCheckBox->isChecked(), roundedArcCapsCheckBox->isChecked());
    storeEditedLayer(tr("Change Rounded Caps"));
}

// --- Divisions --------------------------------------------------------------

void Window::divisions1Changed()
{
    renderArea->setDivisions1(gaugeDivisions1SpinBox->value(), gaugeDivisions1InnerRadiusSpinBox->value(),
                              gaugeDivisions1OuterRadiusSpinBox->value(),
                              gaugeDivisions1WidthSpinBox->value(),
                              buttonColor(gaugeDivisions1ColorButton));
    storeEditedLayer(tr("Change Divisions 1"));
}

void Window::divisions2Changed()
{
    renderArea->setDivisions2(gaugeDivisions2SpinBox->value(), gaugeDivisions2InnerRadiusSpinBox->value(),
                              gaugeDivisions2OuterRadiusSpinBox->value(),
                              gaugeDivisions2WidthSpinBox->value(),
                              buttonColor(gaugeDivisions2ColorButton));
    storeEditedLayer(tr("Change Divisions 2"));
}

void Window::divisions3Changed()
{
    renderArea->setDivisions3(gaugeDivisions3SpinBox->value(), gaugeDivisions3InnerRadiusSpinBox->value(),
                              gaugeDivisions3OuterRadiusSpinBox->value(),
                              gaugeDivisions3WidthSpinBox->value(),
                              buttonColor(gaugeDivisions3ColorButton));
    storeEditedLayer(tr("Change Divisions 3"));
}

void Window::divisions1ColorChanged()
{
    pickColor(gaugeDivisions1ColorButton, &Window::divisions1Changed);
}

void Window::divisions2ColorChanged()
{
    pickColor(gaugeDivisions2ColorButton, &Window::divisions2Changed);
}

void Window::divisions3ColorChanged()
{
    pickColor(gaugeDivisions3ColorButton, &Window::divisions3Changed);
}

// --- Arcs -------------------------------------------------------------------

void Window::arc1Changed()
{
    renderArea->setArc1(arc1StartAngleSpinBox->value(), arc1AngleLengthSpinBox->value(),
                        arc1RadiusSpinBox->value(), arc1WidthSpinBox->value(),
                        buttonColor(arc1ColorButton));
    storeEditedLayer(tr("Change Arc 1"));
}

void Window::arc2Changed()
{
    renderArea->setArc2(arc2StartAngleSpinBox->value(), arc2AngleLengthSpinBox->value(),
                        arc2RadiusSpinBox->value(), arc2WidthSpinBox->value(),
                        buttonColor(arc2ColorButton));
    storeEditedLayer(tr("Change Arc 2"));
}

void Window::arc3Changed()
{
    renderArea->setArc3(arc3StartAngleSpinBox->value(), arc3AngleLengthSpinBox->value(),
                        arc3RadiusSpinBox->value(), arc3WidthSpinBox->value(),
                        buttonColor(arc3ColorButton));
    storeEditedLayer(tr("Change Arc 3"));
}

void Window::arc4Changed()
{
    renderArea->setArc4(arc4StartAngleSpinBox->value(), arc4AngleLengthSpinBox->value(),
                        arc4RadiusSpinBox->value(), arc4WidthSpinBox->value(),
                        buttonColor(arc4ColorButton));
    storeEditedLayer(tr("Change Arc 4"));
}

void Window::arc1ColorChanged()
{
    pickColor(arc1ColorButton, &Window::arc1Changed);
}

void Window::arc2ColorChanged()
{
    pickColor(arc2ColorButton, &Window::arc2Changed);
}

void Window::arc3ColorChanged()
{
    pickColor(arc3ColorButton, &Window::arc3Changed);
}

void Window::arc4ColorChanged()
{
    pickColor(arc4ColorButton, &Window::arc4Changed);
}

// --- Tick counts ------------------------------------------------------------

void Window::tickSettingsChanged()
{
    renderArea->setTickCounts(tickCountCheckBox->isChecked(), tickCountStartSpinBox->value(),
                              tickCountIncrementSpinBox->value(),
                              tickCountDecimalPlacesSpinBox->value(),
                              tickCountRadiusSpinBox->value(), tickCountRotateCheckBox->isChecked(),
                              skipFirstTickCheckBox->isChecked(), tickCountFontButton->font(),
                              buttonColor(tickColorButton));
    storeEditedLayer(tr("Change Tick Counts"));
}

// Changing the decimals rounds the two boxes' values; a box whose value changes by
// that runs tickSettingsChanged itself, so the layer keeps the rounded values. The
// rounding belongs to the person's change, so it all makes one step.
void Window::tickDecimalsChanged()
{
    beginStep();
    tickCountStartSpinBox->setDecimals(tickCountDecimalPlacesSpinBox->value());
    tickCountIncrementSpinBox->setDecimals(tickCountDecimalPlacesSpinBox->value());
    tickSettingsChanged();
    endStep(tr("Change Tick Counts"), sender());
}

void Window::tickFontButton()
{
    tickCountFontButton->setFont(getFont());
    tickSettingsChanged();
}

void Window::tickColorChanged()
{
    pickColor(tickColorButton, &Window::tickSettingsChanged);
}

// --- Colour and font pickers ------------------------------------------------

QColor Window::getColor()
{
    return QColorDialog::getColor(Qt::black, this, tr("Choose a Color"));
}

QFont Window::getFont()
{
    bool accepted = false;
    return QFontDialog::getFont(&accepted, tickCountFontButton->font(), this);
}

// A cancelled colour dialog returns an invalid colour; the group keeps its colour
// rather than silently turning black.
void Window::pickColor(QToolButton *button, void (Window::*groupSlot)())
{
    const QColor color = getColor();
    if (!color.isValid())
        return;
    button->setStyleSheet(colorStyleSheet(color));
    (this->*groupSlot)();
}

// --- Layer list -------------------------------------------------------------

void Window::addLayerItem(const QString &name)
{
    auto *item = new QListWidgetItem(name, layerList);
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    item->setData(Qt::UserRole, name);
}

void Window::setLayerItemName(QListWidgetItem *item, const QString &name)
{
    item->setData(Qt::DisplayRole, name);
    item->setData(Qt::UserRole, name);
}

void Window::layerRenamed(QListWidgetItem *item)
{
    if (!item)
        return;
    beginStep();
    // Our own changes to the item must not come back here.
    const bool wasBlocked = layerList->blockSignals(true);
    // A name beyond what a gauge file holds is cut to it, so that the gauge saves.
    const QString name = item->text().trimmed().left(gaugeFile::maxNameLength);
    if (!name.isEmpty())
        setLayerItemName(item, name);
    else
        item->setData(Qt::DisplayRole, item->data(Qt::UserRole));
    layerList->blockSignals(wasBlocked);
    endStep(tr("Rename Layer"));
}

void Window::layerChanged(QListWidgetItem *current, QListWidgetItem *previous)
{
    renderArea->saveLayerData(previous ? layerList->row(previous) : -1);
    renderArea->loadLayer(current ? layerList->row(current) : -1);
    setActiveGauge();
}

void Window::addLayer()
{
    // A gauge file holds no more, so a gauge with more could not be saved.
    if (layerList->count() >= gaugeFile::maxLayers) {
        QMessageBox::information(this, tr("Add Layer"),
                                 tr("A gauge may have at most %1 layers.").arg(gaugeFile::maxLayers),
                                 QMessageBox::Ok);
        return;
    }
    bool accepted = false;
    const QString typed = QInputDialog::getText(this, tr("New Layer"), tr("Layer name:"),
                                                QLineEdit::Normal, QString(), &accepted);
    const QString name = typed.left(gaugeFile::maxNameLength);
    if (!accepted || name.trimmed().isEmpty())
        return;
    beginStep();
    addLayerItem(name);
    renderArea->layers.append(renderArea->defaultGauge());
    renderArea->manualRedraw();
    endStep(tr("Add Layer"));
}

void Window::removeLayer()
{
    if (layerList->count() < 2) {
        QMessageBox::information(this, tr("Remove Layer"),
                                 tr("A gauge must have at least one layer."), QMessageBox::Ok);
        return;
    }
    const int row = layerList->currentRow();
    if (row < 0)
        return;
    beginStep();
    // The rows shift under the removal; the layer that becomes current is loaded
    // fresh below instead of through layerChanged.
    layerList->blockSignals(true);
    delete layerList->takeItem(row);
    renderArea->layers.removeAt(row);
    const int next = std::min(row, layerList->count() - 1);
    layerList->setCurrentRow(next);
    layerList->blockSignals(false);
    renderArea->loadLayer(next);
    setActiveGauge();
    renderArea->manualRedraw();
    endStep(tr("Remove Layer"));
}

void Window::blockWidgetSignals(bool inEnable)
{
    const std::initializer_list<QObject *> controls = {
        gaugeStartAngleSpinBox, gaugeAngleLengthSpinBox, gaugeBiasSpinBox, biasTypeComboBox,
        roundedTickCapsCheckBox,
        gaugeDivisions1SpinBox, gaugeDivisions1InnerRadiusSpinBox, gaugeDivisions1OuterRadiusSpinBox,
        gaugeDivisions1WidthSpinBox, gaugeDivisions1ColorButton,
        gaugeDivisions2SpinBox, gaugeDivisions2InnerRadiusSpinBox, gaugeDivisions2OuterRadiusSpinBox,
        gaugeDivisions2WidthSpinBox, gaugeDivisions2ColorButton,
        gaugeDivisions3SpinBox, gaugeDivisions3InnerRadiusSpinBox, gaugeDivisions3OuterRadiusSpinBox,
        gaugeDivisions3WidthSpinBox, gaugeDivisions3ColorButton,
        roundedArcCapsCheckBox,
        arc1StartAngleSpinBox, arc1AngleLengthSpinBox, arc1RadiusSpinBox, arc1WidthSpinBox, arc1ColorButton,
        arc2StartAngleSpinBox, arc2AngleLengthSpinBox, arc2RadiusSpinBox, arc2WidthSpinBox, arc2ColorButton,
        arc3StartAngleSpinBox, arc3AngleLengthSpinBox, arc3RadiusSpinBox, arc3WidthSpinBox, arc3ColorButton,
        arc4StartAngleSpinBox, arc4AngleLengthSpinBox, arc4RadiusSpinBox, arc4WidthSpinBox, arc4ColorButton,
        tickCountRadiusSpinBox, tickCountDecimalPlacesSpinBox, tickCountStartSpinBox,
        tickCountIncrementSpinBox, tickCountFontButton, tickColorButton, tickCountRotateCheckBox,
        tickCountCheckBox, skipFirstTickCheckBox,
    };
    for (QObject *control : controls)
        control->blockSignals(inEnable);
}

// Shows the edited layer in every control. The controls are blocked meanwhile, so
// no group slot stores a half-refilled group back into the layer.
void Window::setActiveGauge()
{
    const gaugeData &d = renderArea->activeGauge;
    blockWidgetSignals(true);

    gaugeStartAngleSpinBox->setValue(d.startAngle);
    gaugeAngleLengthSpinBox->setValue(d.angleLength);
    gaugeBiasSpinBox->setValue(d.bias);
    biasTypeComboBox->setCurrentIndex(d.midpointBias ? 1 : 0);
    roundedTickCapsCheckBox->setChecked(d.roundedTickCaps);

    const struct {
        QSpinBox *count;
        QDoubleSpinBox *inner, *outer, *width;
        QToolButton *color;
    } levels[] = {
        {gaugeDivisions1SpinBox, gaugeDivisions1InnerRadiusSpinBox, gaugeDivisions1OuterRadiusSpinBox,
         gaugeDivisions1WidthSpinBox, gaugeDivisions1ColorButton},
        {gaugeDivisions2SpinBox, gaugeDivisions2InnerRadiusSpinBox, gaugeDivisions2OuterRadiusSpinBox,
         gaugeDivisions2WidthSpinBox, gaugeDivisions2ColorButton},
        {gaugeDivisions3SpinBox, gaugeDivisions3InnerRadiusSpinBox, gaugeDivisions3OuterRadiusSpinBox,
         gaugeDivisions3WidthSpinBox, gaugeDivisions3ColorButton},
    };
    for (int i = 0; i < 3; ++i) {
        levels[i].count->setValue(d.divisionCount[i]);
        levels[i].inner->setValue(d.divisionInnerRadius[i]);
        levels[i].outer->setValue(d.divisionOuterRadius[i]);
        levels[i].width->setValue(d.divisionWidth[i]);
        levels[i].color->setStyleSheet(colorStyleSheet(d.divisionColor[i]));
    }

    roundedArcCapsCheckBox->setChecked(d.roundedArcCaps);

    const struct {
        QDoubleSpinBox *start, *length, *radius, *width;
        QToolButton *color;
    } arcs[] = {
        {arc1StartAngleSpinBox, arc1AngleLengthSpinBox, arc1RadiusSpinBox, arc1WidthSpinBox, arc1ColorButton},
        {arc2StartAngleSpinBox, arc2AngleLengthSpinBox, arc2RadiusSpinBox, arc2WidthSpinBox, arc2ColorButton},
        {arc3StartAngleSpinBox, arc3AngleLengthSpinBox, arc3RadiusSpinBox, arc3WidthSpinBox, arc3ColorButton},
        {arc4StartAngleSpinBox, arc4AngleLengthSpinBox, arc4RadiusSpinBox, arc4WidthSpinBox, arc4ColorButton},
    };
    for (int i = 0; i < 4; ++i) {
        arcs[i].start->setValue(d.arcStartAngle[i]);
        arcs[i].length->setValue(d.arcAngleLength[i]);
        arcs[i].radius->setValue(d.arcRadius[i]);
        arcs[i].width->setValue(d.arcWidth[i]);
        arcs[i].color->setStyleSheet(colorStyleSheet(d.arcColor[i]));
    }

    tickCountRadiusSpinBox->setValue(d.tickRadius);
    tickCountDecimalPlacesSpinBox->setValue(d.tickDecimalPlaces);
    // Decimals first, or a value such as 0.25 would be rounded to the old places.
    tickCountStartSpinBox->setDecimals(d.tickDecimalPlaces);
    tickCountIncrementSpinBox->setDecimals(d.tickDecimalPlaces);
    tickCountStartSpinBox->setValue(d.tickStart);
    tickCountIncrementSpinBox->setValue(d.tickIncrement);
    tickCountFontButton->setFont(d.tickFont);
    tickColorButton->setStyleSheet(colorStyleSheet(d.tickColor));
    tickCountRotateCheckBox->setChecked(d.tickRotate);
    tickCountCheckBox->setChecked(d.tickEnabled);
    skipFirstTickCheckBox->setChecked(d.tickSkipFirst);
    showScaleControls();

    blockWidgetSignals(false);
}

// --- History ----------------------------------------------------------------
//
// A change becomes a step in three moves: beginStep keeps the gauge as shown, the
// slot changes the preview's layers and the list as it always has, and endStep
// pushes a GaugeChangeCommand holding both states when they differ. Undo and redo
// put a held state back through showGaugeState, which refills the controls; the
// commands never read the controls.

namespace {

// Spin boxes and the bias type are changed in runs (an arrow key held down, the
// wheel, a number typed digit by digit), so their steps merge; a click or a
// dialog's choice is a step of its own.
const QObject *runningControl(const QObject *control)
{
    if (qobject_cast<const QAbstractSpinBox *>(control) || qobject_cast<const QComboBox *>(control))
        return control;
    return nullptr;
}

} // namespace

// The group slots' last move: the edited layer goes into its row as one step.
void Window::storeEditedLayer(const QString &stepText)
{
    beginStep();
    renderArea->saveLayerData(layerList->currentRow());
    endStep(stepText, sender());
}

void Window::beginStep()
{
    if (openSteps++ == 0)
        stateBeforeStep = shownGaugeState();
}

void Window::endStep(const QString &text, const QObject *changedControl)
{
    if (--openSteps > 0)
        return;
    const gaugeState after = shownGaugeState();
    if (after != stateBeforeStep)
        undoStack->push(new GaugeChangeCommand(this, stateBeforeStep, after, text,
                                               runningControl(changedControl)));
    stateBeforeStep = gaugeState();
}

// A row's name is the one last accepted: while an in-place edit is being checked,
// its display already shows the new text.
gaugeState Window::shownGaugeState() const
{
    gaugeState state;
    for (int row = 0; row < layerList->count(); ++row)
        state.names.append(layerList->item(row)->data(Qt::UserRole).toString());
    state.layers = renderArea->layers;
    state.currentRow = layerList->currentRow();
    return state;
}

// Rows are renamed in place and added or taken at the end, with the list's signals
// blocked, so that neither layerRenamed nor layerChanged writes anything back; the
// selected layer is then loaded and shown as after any other change of rows.
void Window::showGaugeState(const gaugeState &state)
{
    const bool wasBlocked = layerList->blockSignals(true);
    while (layerList->count() > state.names.size())
        delete layerList->takeItem(layerList->count() - 1);
    for (int row = 0; row < state.names.size(); ++row) {
        if (row < layerList->count())
            setLayerItemName(layerList->item(row), state.names.at(row));
        else
            addLayerItem(state.names.at(row));
    }
    renderArea->layers = state.layers;
    layerList->setCurrentRow(state.currentRow);
    layerList->blockSignals(wasBlocked);

    renderArea->loadLayer(state.currentRow);
    setActiveGauge();
    renderArea->manualRedraw();
}

// --- Gauge files ------------------------------------------------------------

// Stores the edited layer first, then pairs every row's name with its settings.
QList<gaugeLayer> Window::collectLayers() const
{
    renderArea->saveLayerData(layerList->currentRow());
    QList<gaugeLayer> collected;
    const qsizetype count = std::min<qsizetype>(layerList->count(), renderArea->layers.size());
    for (int i = 0; i < count; ++i)
        collected.append({layerList->item(i)->data(Qt::DisplayRole).toString(),
                          renderArea->layers.at(i)});
    return collected;
}

// With a file of its own, the gauge is written back there; without one, Save asks
// for a name as Save As does.
void Window::saveGauge()
{
    if (document->currentFile().isEmpty())
        saveGaugeAs();
    else
        saveGaugeTo(document->currentFile());
}

// Asks in the current file's folder, with its name ready to keep or change.
void Window::saveGaugeAs()
{
    const QString current = document->currentFile();
    const QList<gaugeLayer> layers = collectLayers();
    const QString startDirectory = current.isEmpty() ? documentDir : QFileInfo(current).absolutePath();
    const QString path = saveLayersToFile(layers, tr("Save Gauge"), startDirectory, current);
    if (path.isEmpty())
        return;
    markGaugeSaved();
    document->setCurrentFile(path);
}

// Only a file holding the whole gauge makes it saved; a layer saved as a preset or
// an export holds part of it at most.
void Window::saveGaugeTo(const QString &path)
{
    if (!writeLayersToFile(collectLayers(), path, tr("Save Gauge")))
        return;
    markGaugeSaved();
    document->setCurrentFile(path);
}

void Window::saveLayer()
{
    const QList<gaugeLayer> layers = collectLayers();
    const int row = layerList->currentRow();
    if (row < 0 || row >= layers.size())
        return;
    saveLayersToFile({layers.at(row)}, tr("Save Layer As Preset"), dataDir + presetsFolder);
}

QString Window::saveLayersToFile(const QList<gaugeLayer> &layers, const QString &title,
                                 const QString &startDirectory, const QString &suggestedFile)
{
    // One file is written at a time.
    if (layers.isEmpty() || exportJob->isRunning())
        return QString();
    QFileDialog dialog(this, title, QString(), tr("Gauge file (*.gauge)"));
    dialog.setDefaultSuffix(QStringLiteral("gauge"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDirectory(startDirectory);
    if (!suggestedFile.isEmpty())
        dialog.selectFile(suggestedFile);
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    const QString path = dialog.selectedFiles().value(0);
    if (path.isEmpty() || !writeLayersToFile(layers, path, title))
        return QString();
    return path;
}

// Whole or nothing, as every save, off the GUI thread with its progress; a file saved
// into the presets folder shows in the list at once.
bool Window::writeLayersToFile(const QList<gaugeLayer> &layers, const QString &path,
                               const QString &title)
{
    const QByteArray bytes = gaugeFile::write(layers);
    if (!writeInBackground(title, path, [bytes](gaugeExport::Control *, QString *) { return bytes; }))
        return false;
    getPresetsFromFolder();
    return true;
}

void Window::loadGauge()
{
    const QString path = QFileDialog::getOpenFileName(this, tr("Load Gauge"), dataDir + presetsFolder,
                                                      tr("Gauge files (*.gauge)"));
    if (!path.isEmpty())
        loadGaugeFile(path);
}

void Window::openGaugeFile(const QString &path)
{
    loadGaugeFile(path, FileKind::Document);
}

void Window::startWithGaugeFile(const QString &path)
{
    const bool fresh = undoStack->count() == 0;
    loadGaugeFile(path, FileKind::Document);
    if (fresh && !isGaugeModified())
        undoStack->clear();
}

// An entry whose file has gone would fail every time; it leaves the list, and the
// person learns why.
void Window::openRecentFile(const QString &path)
{
    if (!QFileInfo::exists(path)) {
        document->forgetRecentFile(path);
        QMessageBox::information(this, tr("Open Recent"),
                                 tr("%1 is no longer there, so it has been taken off the list "
                                    "of recent files.")
                                     .arg(QDir::toNativeSeparators(path)),
                                 QMessageBox::Ok);
        return;
    }
    loadGaugeFile(path, FileKind::Document);
}

// The gauge counts as saved after a load only when the file became the whole gauge;
// layers added beside other work are in no file yet. A document in the gauge file's
// own form then becomes the current file. A preset does not, nor a file in the
// older text form, which Save would silently turn into the other form: over a
// current file, either leaves the gauge changed from that file.
void Window::loadGaugeFile(const QString &path, FileKind kind)
{
    QList<gaugeLayer> loaded;
    if (!readGaugeFile(path, &loaded) || !applyLoadedLayers(loaded, QFileInfo(path).completeBaseName()))
        return;
    if (layerList->count() != loaded.size())
        return;
    if (kind == FileKind::Document && GaugeDocument::isInGaugeForm(path)) {
        markGaugeSaved();
        document->setCurrentFile(path);
    } else if (document->currentFile().isEmpty()) {
        markGaugeSaved();
    }
}

// Reads a gauge file as Load does, and tells the user when it cannot.
bool Window::readGaugeFile(const QString &path, QList<gaugeLayer> *loaded)
{
    QString error;
    switch (gaugeFile::readFile(path, loaded, &error, gaugeFile::Sources::RegularFilesOnly)) {
    case gaugeFile::ReadStatus::CannotOpen:
        showUnableToOpen(this, error);
        return false;
    case gaugeFile::ReadStatus::NotAGauge:
        QMessageBox::warning(this, tr("Unable to load gauge"),
                             tr("%1 could not be read.\n\n%2").arg(QFileInfo(path).fileName(), error),
                             QMessageBox::Ok);
        return false;
    case gaugeFile::ReadStatus::Read:
        break;
    }
    return true;
}

// True when the loaded layers were put into the gauge, false when nothing changed.
bool Window::applyLoadedLayers(const QList<gaugeLayer> &loaded, const QString &baseName)
{
    if (loaded.isEmpty())
        return false;

    bool overwrite = true;
    if (!renderArea->activeGauge.isDefault()) {
        QMessageBox question(this);
        question.setWindowTitle(tr("Load Gauge"));
        question.setIcon(QMessageBox::Question);
        question.setText(tr("The current layer has been modified."));
        question.setInformativeText(
            tr("Add the loaded gauge as new layers, or overwrite the current layer with it?"));
        QPushButton *addButton = question.addButton(tr("Add As New Layers"), QMessageBox::AcceptRole);
        QPushButton *overwriteButton =
            question.addButton(tr("Overwrite Current Layer"), QMessageBox::DestructiveRole);
        question.addButton(QMessageBox::Cancel);
        question.setDefaultButton(addButton);
        question.exec();
        if (question.clickedButton() == overwriteButton)
            overwrite = true;
        else if (question.clickedButton() == addButton)
            overwrite = false;
        else
            return false;
    }

    const qsizetype replaced = overwrite && layerList->currentRow() >= 0 ? 1 : 0;
    const qsizetype total = layerList->count() - replaced + loaded.size();
    if (total > gaugeFile::maxLayers) {
        QMessageBox::information(this, tr("Load Gauge"),
                                 tr("With the loaded layers the gauge would have %1 layers; a "
                                    "gauge may have at most %2.")
                                     .arg(total)
                                     .arg(gaugeFile::maxLayers),
                                 QMessageBox::Ok);
        return false;
    }

    // Whichever answer the question got, the whole load is one step.
    beginStep();
    // The rows change below; the layer that ends up current is loaded once at the end
    // instead of through layerChanged for every intermediate selection.
    layerList->blockSignals(true);
    int targetRow = -1;
    qsizetype firstToAppend = 0;
    if (overwrite && layerList->currentRow() >= 0) {
        targetRow = layerList->currentRow();
        const gaugeLayer &first = loaded.first();
        renderArea->activeGauge = first.data;
        renderArea->saveLayerData(targetRow);
        setLayerItemName(layerList->item(targetRow), first.name.isEmpty() ? baseName : first.name);
        firstToAppend = 1;
    }
    for (qsizetype i = firstToAppend; i < loaded.size(); ++i) {
        QString name = loaded.at(i).name;
        if (name.isEmpty())
            name = loaded.size() == 1 ? baseName
                                      : QStringLiteral("Layer %1").arg(layerList->count() + 1);
        renderArea->layers.append(loaded.at(i).data);
        addLayerItem(name);
        if (targetRow < 0)
            targetRow = layerList->count() - 1;
    }
    layerList->setCurrentRow(targetRow);
    layerList->blockSignals(false);

    renderArea->loadLayer(targetRow);
    setActiveGauge();
    renderArea->manualRedraw();
    endStep(tr("Load Gauge"));
    return true;
}

void Window::presetChanged()
{
    loadGaugeFile(dataDir + presetsFolder + presetComboBox->currentText() + presetSuffix,
                  FileKind::Preset);
}

// --- Working folders and presets --------------------------------------------

namespace {

const QString seededPresetsList = QStringLiteral("/seeded-presets");

// Presets stay beside the executable wherever the person may write there: a build
// folder, a portable or a staged install. A system install is read-only for its
// users, who keep their presets in their own data folder instead.
bool presetsBesideExecutable(const QString &applicationDir)
{
    const QFileInfo presets(applicationDir + presetsFolder);
    if (presets.exists())
        return presets.isDir() && presets.isWritable();
    return QFileInfo(applicationDir).isWritable();
}

QStringList presetFileNames(const QString &folder)
{
    QStringList names;
    QDirIterator it(folder, QDir::Files);
    while (it.hasNext()) {
        const QString name = QFileInfo(it.next()).fileName();
        if (name.endsWith(presetSuffix))
            names.append(name);
    }
    return names;
}

QStringList readSeededPresets(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

QString Window::dataDirectory(const QString &applicationDir)
{
    const QString own = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (presetsBesideExecutable(applicationDir) || own.isEmpty())
        return applicationDir;
    return own;
}

// Gauges and exports are the person's own documents; an install folder they cannot
// write to is no place to start looking for them.
QString Window::documentDirectory(const QString &applicationDir)
{
    if (presetsBesideExecutable(applicationDir))
        return applicationDir;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

// With presets in the person's own folder, the presets installed beside the
// executable are copied there once. The names already copied are listed beside that
// folder, so a preset the person deleted stays deleted; a preset new in a later
// version arrives once. A copy that fails is not listed and is tried again at the
// next start. The folder itself is made even when there is nothing to copy, so that
// saving a preset starts in it.
void Window::seedBundledPresets()
{
    const QString applicationDir = QCoreApplication::applicationDirPath();
    if (dataDir == applicationDir)
        return;
    const QString bundledFolder = applicationDir + presetsFolder;
    const QString userFolder = dataDir + presetsFolder;
    const QString listPath = dataDir + seededPresetsList;
    if (!QDir().mkpath(userFolder))
        return;
    QStringList seeded = readSeededPresets(listPath);
    bool changed = false;
    for (const QString &name : presetFileNames(bundledFolder)) {
        if (seeded.contains(name))
            continue;
        const QString target = userFolder + name;
        if (!QFileInfo::exists(target)) {
            if (!QFile::copy(bundledFolder + name, target))
                continue;
            // The copy takes the installed file's permissions; the person's own
            // preset must be theirs to change.
            QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                              | QFileDevice::ReadGroup | QFileDevice::ReadOther);
        }
        seeded.append(name);
        changed = true;
    }
    if (changed)
        gaugeExport::writeFile(listPath, (seeded.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
}

// An entry shows the file name without its ".gauge", so that choosing it opens that
// very file again. Names ending in "gauge" without that extension could never be
// opened from an entry and are left out.
void Window::getPresetsFromFolder()
{
    const QStringList names = presetFileNames(dataDir + presetsFolder);
    presetComboBox->clear();
    for (const QString &name : names)
        presetComboBox->addItem(name.chopped(presetSuffix.size()));
}

// --- Unsaved changes and recovery -----------------------------------------

namespace {

// Everything the window says about unsaved work.
namespace unsavedWorkText {
QString closeTitle() { return Window::tr("Unsaved Changes"); }
QString closeQuestion() { return Window::tr("Save changes to this gauge before closing?"); }
QString recoveryTitle() { return Window::tr("Recover Gauge"); }
QString recoveryQuestion()
{
    return Window::tr("Tollenbrix did not close normally. Recover the gauge you were working on?");
}
QString recoverButton() { return Window::tr("Recover"); }
QString recoveryFailureTitle() { return Window::tr("Unsaved Changes Not Kept Safe"); }
QString recoveryFailure()
{
    return Window::tr("Tollenbrix could not keep a copy of your unsaved changes in %1, "
                      "so they could not be recovered after a crash.\n\n%2\n\n"
                      "It tries again with your next change.");
}
} // namespace unsavedWorkText

} // namespace

// The history knows the step at which the gauge was last saved, loaded or started:
// undoing back to it makes the gauge unmodified again.
bool Window::isGaugeModified() const
{
    return !undoStack->isClean();
}

void Window::markGaugeSaved()
{
    undoStack->setClean();
    changesDiscarded = false;
    recoveryTimer.stop();
    recoveryCopy.discard();
}

void Window::closeEvent(QCloseEvent *event)
{
    // A file being written is finished or cancelled in its own dialog first.
    if (exportJob->isRunning() || !settleUnsavedChanges()) {
        event->ignore();
        return;
    }
    recoveryTimer.stop();
    recoveryCopy.discard();
    QWidget::closeEvent(event);
}

// Asks what becomes of unsaved changes; true when the window may go.
bool Window::settleUnsavedChanges()
{
    if (changesDiscarded || !isGaugeModified())
        return true;
    QMessageBox question(QMessageBox::Question, unsavedWorkText::closeTitle(),
                         unsavedWorkText::closeQuestion(),
                         QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
    question.setDefaultButton(QMessageBox::Save);
    question.setEscapeButton(QMessageBox::Cancel);
    switch (question.exec()) {
    case QMessageBox::Save:
        saveGauge();
        return !isGaugeModified();
    case QMessageBox::Discard:
        changesDiscarded = true;
        return true;
    default:
        return false;
    }
}

#ifndef QT_NO_SESSIONMANAGER
// The desktop's session is ending. Where its manager lets us ask, the person decides
// as at closing; where it does not, the recovery copy is brought up to date, and the
// next start offers it.
void Window::commitSession(QSessionManager &manager)
{
    if (changesDiscarded || !isGaugeModified())
        return;
    if (!manager.allowsInteraction()) {
        recoveryTimer.stop();
        updateRecoveryCopy();
        recoveryCopy.waitUntilDone();
        return;
    }
    const bool mayEnd = settleUnsavedChanges();
    manager.release();
    if (!mayEnd)
        manager.cancel();
}
#endif

// The copy is written after a quiet second, so a run of changes costs one write.
void Window::gaugeChanged()
{
    changesDiscarded = false;
    recoveryTimer.start();
    renderArea->setLayerNames(shownGaugeState().names);
}

void Window::updateRecoveryCopy()
{
    if (changesDiscarded || !isGaugeModified())
        recoveryCopy.discard();
    else
        recoveryCopy.write(collectLayers());
}

// A copy that cannot be kept is told once, however many changes fail after it; the
// next change tries again, and a copy kept again makes a later failure worth telling.
void Window::recoveryCopyWritten(bool kept, const QString &reason)
{
    if (kept) {
        recoveryFailure.clear();
        recoveryFailureTold = false;
        return;
    }
    if (recoveryFailureTold)
        return;
    recoveryFailure = reason;
    warnAboutRecoveryCopy();
}

// Not over a dialog the person is busy with: the warning waits until that is closed.
void Window::warnAboutRecoveryCopy()
{
    if (recoveryFailure.isEmpty() || recoveryFailureTold)
        return;
    if (QApplication::activeModalWidget()) {
        QTimer::singleShot(500, this, &Window::warnAboutRecoveryCopy);
        return;
    }
    recoveryFailureTold = true;
    const QString reason = std::exchange(recoveryFailure, QString());
    QMessageBox::warning(this, unsavedWorkText::recoveryFailureTitle(),
                         unsavedWorkText::recoveryFailure().arg(
                             QDir::toNativeSeparators(RecoveryFile::folder()), reason),
                         QMessageBox::Ok);
}

void Window::offerRecovery()
{
    const std::unique_ptr<RecoveryFile> leftOver = RecoveryFile::claimLeftOver();
    if (!leftOver)
        return;
    QMessageBox question(QMessageBox::Question, unsavedWorkText::recoveryTitle(),
                         unsavedWorkText::recoveryQuestion(), QMessageBox::NoButton, this);
    QPushButton *recover = question.addButton(unsavedWorkText::recoverButton(),
                                              QMessageBox::AcceptRole);
    QAbstractButton *discard = question.addButton(QMessageBox::Discard);
    question.setDefaultButton(recover);
    question.exec();
    // The old copy goes only once the gauge is safe again; a box closed without an
    // answer leaves it for the next start.
    if ((question.clickedButton() == recover && recoverGauge(leftOver->path()))
        || question.clickedButton() == discard)
        leftOver->discard();
}

// Loads the gauge as Load would, but it stays unsaved: it is in no file the person
// chose. True once the gauge is safe again: in its own copy, or with nothing to keep.
bool Window::recoverGauge(const QString &path)
{
    QList<gaugeLayer> loaded;
    if (!readGaugeFile(path, &loaded) || !applyLoadedLayers(loaded, QString()))
        return false;
    // No step of this history holds a saved gauge, not even the one it started from.
    undoStack->resetClean();
    recoveryTimer.stop();
    updateRecoveryCopy();
    return recoveryCopy.waitUntilDone();
}

// --- Exports ----------------------------------------------------------------

QString Window::askSaveFileName(const QString &caption, const QString &filter,
                                const QString &suffix)
{
    // One file is written at a time.
    if (exportJob->isRunning())
        return QString();
    QFileDialog dialog(this, caption, QString(), filter);
    dialog.setDefaultSuffix(suffix);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDirectory(documentDir);
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    const QStringList files = dialog.selectedFiles();
    return files.isEmpty() ? QString() : files.first();
}

bool Window::writeInBackground(const QString &title, const QString &path,
                               const std::function<QByteArray(gaugeExport::Control *, QString *)> &make)
{
    QString error;
    switch (exportJob->run(title, path, make, &error)) {
    case ExportJob::Outcome::Written:
        return true;
    case ExportJob::Outcome::Failed:
        showUnableToOpen(this, error);
        return false;
    case ExportJob::Outcome::Cancelled:
    case ExportJob::Outcome::Busy:
        return false;
    }
    return false;
}

QString Window::askSaveFileName(const QString &caption, const QString &filter,
                                const QString &suffix, ExportOptions::Kind kind,
                                ExportChoice *choice)
{
    if (exportJob->isRunning())
        return QString();
    QFileDialog dialog(this, caption, QString(), filter);
    dialog.setDefaultSuffix(suffix);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDirectory(documentDir);
    ExportOptions *options = ExportOptions::addTo(dialog, kind, *choice);
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty())
        return QString();
    *choice = options->choice();
    choice->store();
    return files.first();
}

// The worker draws copies with fonts of their own: the preview draws the same layers
// on the GUI thread meanwhile.
void Window::saveSVG()
{
    const QString title = tr("Save SVG");
    if (refusedAsTooCostly(this, renderArea, title))
        return;
    ExportChoice choice = ExportChoice::stored();
    const QString fileName = askSaveFileName(title, tr("SVG file (*.svg)"),
                                             QStringLiteral("svg"), ExportOptions::Kind::Svg,
                                             &choice);
    if (fileName.isEmpty())
        return;
    const QList<gaugeData> layers = gaugePainter::withFontsOfTheirOwn(renderArea->layers);
    const int size = pngSizeSpinBox->value();
    const double side = choice.physicalSize ? choice.sideMillimetres : 0.0;
    const gaugePainter::Labels labels = choice.labels();
    writeInBackground(title, fileName, [layers, size, side, labels](gaugeExport::Control *control,
                                                                    QString *error) {
        return gaugeExport::svg(layers, size, side, labels, error, control);
    });
}

void Window::savePNG()
{
    const QString title = tr("Save PNG");
    if (refusedAsTooCostly(this, renderArea, title))
        return;
    ExportChoice choice = ExportChoice::stored();
    const QString fileName = askSaveFileName(title, tr("PNG file (*.png)"),
                                             QStringLiteral("png"), ExportOptions::Kind::Png,
                                             &choice);
    if (fileName.isEmpty())
        return;
    const QList<gaugeData> layers = gaugePainter::withFontsOfTheirOwn(renderArea->layers);
    int size = pngSizeSpinBox->value();
    quint32 pixelsPerMetre = 0;
    if (choice.physicalSize) {
        size = gaugeExport::pixelsAt(choice.sideMillimetres, choice.dpi);
        pixelsPerMetre = gaugeExport::pixelsPerMetre(choice.dpi);
        if (const QString refusal = gaugeExport::pngSizeRefusal(size); !refusal.isEmpty()) {
            QMessageBox::information(this, title, refusal, QMessageBox::Ok);
            return;
        }
    }
    writeInBackground(title, fileName, [layers, size, pixelsPerMetre](gaugeExport::Control *control,
                                                                      QString *error) {
        return gaugeExport::png(layers, size, pixelsPerMetre, error, control);
    });
}

void Window::savePDF()
{
    const QString title = tr("Save PDF");
    if (refusedAsTooCostly(this, renderArea, title))
        return;
    ExportChoice choice = ExportChoice::stored();
    const QString fileName = askSaveFileName(title, tr("PDF file (*.pdf)"),
                                             QStringLiteral("pdf"), ExportOptions::Kind::Pdf,
                                             &choice);
    if (fileName.isEmpty())
        return;
    const QList<gaugeData> layers = gaugePainter::withFontsOfTheirOwn(renderArea->layers);
    const double side = choice.sideMillimetres;
    const gaugePainter::Labels labels = choice.labels();
    writeInBackground(title, fileName, [layers, side, labels](gaugeExport::Control *control,
                                                              QString *error) {
        return gaugeExport::pdf(layers, side, labels, error, control);
    });
}

// The side is chosen first, then the preview shows the page as it will print; its
// own print button opens the platform's print dialog.
void Window::print()
{
    if (exportJob->isRunning())
        return;
    const QString title = tr("Print");
    if (refusedAsTooCostly(this, renderArea, title))
        return;
    ExportChoice choice = ExportChoice::stored();
    if (!ExportOptions::ask(this, title, ExportOptions::Kind::Print, &choice))
        return;
    choice.store();
    QPrinter printer(QPrinter::HighResolution);
    const QString refusal = gaugePrint::refusal(
        gaugePrint::printableArea(printer.pageLayout()), choice.sideMillimetres);
    if (!refusal.isEmpty()) {
        QMessageBox::information(this, title, refusal, QMessageBox::Ok);
        return;
    }
    QPrintPreviewDialog preview(&printer, this);
    preview.setWindowTitle(title);
    const QList<gaugeData> layers = renderArea->layers;
    QString failure;
    connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
            [&layers, &choice, &failure](QPrinter *target) {
                if (!gaugePrint::print(*target, layers, choice.sideMillimetres, choice.labels(),
                                       &failure))
                    return;
                failure.clear();
            });
    preview.exec();
    if (!failure.isEmpty())
        QMessageBox::information(this, title, failure, QMessageBox::Ok);
}

void Window::saveKeyframes()
{
    const QString title = tr("Save Keyframes CSV");
    const QString fileName = askSaveFileName(title, tr("CSV file (*.csv)"),
                                             QStringLiteral("csv"));
    if (fileName.isEmpty())
        return;
    const QList<gaugeLayer> layers = collectLayers();
    writeInBackground(title, fileName, [layers](gaugeExport::Control *control, QString *) {
        return gaugeExport::keyframesCsv(layers, control);
    });
}

void Window::showAbout()
{
    MainMenuBar::showAbout(this, productPageAddress);
}

// --- Reference image --------------------------------------------------------

void Window::loadReference()
{
    const QString fileName = QFileDialog::getOpenFileName(
        this, tr("Load Reference Image (512x512)"), documentDir, tr("png Files (*.png)"));
    if (fileName.isEmpty())
        return;
    QPixmap picture;
    if (!picture.load(fileName)) {
        qDebug("Failed to load image.");
        return;
    }
    referenceLabel->setPixmap(picture);
}

void Window::clearReference()
{
    referenceLabel->clear();
}

// --- Update check -----------------------------------------------------------

namespace {

// The manifest arrives from the network, so its download address only reaches the
// desktop's URL handler when it names a web page: a file: address or another scheme
// could start a local program.
bool isWebAddress(const QUrl &url)
{
    return url.isValid() && !url.isRelative()
           && (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"))
           && !url.host().isEmpty();
}

} // namespace

// A press while a check is on its way makes that check's answer the one reported.
void Window::checkForUpdates()
{
    updateCheck->start(VERSION_XML_URL);
}

void Window::checkForUpdatesButton()
{
    manualUpdateCheck = true;
    checkForUpdates();
}

void Window::onUpdateCheckFinished(const UpdateCheck::Answer &answer)
{
    const bool manual = manualUpdateCheck;
    manualUpdateCheck = false;

    switch (answer.outcome) {
    case UpdateCheck::Outcome::TimedOut:
    case UpdateCheck::Outcome::NetworkError:
        if (manual) {
            const QString text = answer.outcome == UpdateCheck::Outcome::TimedOut
                ? tr("Request timed out. Please check your internet connection.")
                : tr("Could not check for updates:\n%1").arg(answer.errorText);
            QMessageBox::warning(this, tr("Update Check Failed"), text, QMessageBox::Ok);
        }
        return;
    case UpdateCheck::Outcome::Unreadable:
        if (manual)
            QMessageBox::warning(this, tr("Version info Invalid"),
                                 tr("Could not check for updates:\n"
                                    "Version info invalid, contact Author."),
                                 QMessageBox::Ok);
        return;
    case UpdateCheck::Outcome::Read:
        break;
    }

    const updateManifest::Manifest &manifest = answer.manifest;
    const int comparison = QVersionNumber::compare(
        QVersionNumber::fromString(manifest.version),
        QVersionNumber::fromString(QLatin1String(applicationVersion)));

    if (comparison > 0) {
        QMessageBox box(this);
        box.setWindowTitle(tr("Update Available"));
        // The version and notes are the server's words: markup in them stays text,
        // and both go in at once, so a "%1" in the one is never filled by the other.
        box.setTextFormat(Qt::PlainText);
        box.setText(tr("A new version (%1) is available!\n\n%2").arg(manifest.version, manifest.notes));
        box.setIcon(QMessageBox::Information);
        QPushButton *downloadButton = box.addButton(tr("Download"), QMessageBox::AcceptRole);
        QPushButton *siteButton = box.addButton(tr("Visit Site"), QMessageBox::AcceptRole);
        box.addButton(QMessageBox::Close);
        box.exec();

        if (box.clickedButton() == downloadButton) {
            const QUrl download(manifest.linuxDownload, QUrl::TolerantMode);
            if (isWebAddress(download))
                QDesktopServices::openUrl(download);
        } else if (box.clickedButton() == siteButton) {
            QDesktopServices::openUrl(QUrl(productPageAddress, QUrl::TolerantMode));
        }
    } else if (manual) {
        QMessageBox::information(this, tr("No Update Available"),
                                 tr("Tollenbrix %1 is up to date.\n\n"
                                    "Thank you for using Tollenbrix!")
                                     .arg(QLatin1String(applicationVersion)),
                                 QMessageBox::Ok);
    }
}

// Its meta-object lives here, so that programs using the library without the window
// do not link it.
#include "moc_window.cpp"
