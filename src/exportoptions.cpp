/*
 * Carries an export's paper-size choices from the settings into a small form and back. A caller
 * reads a choice with stored(), shows it through ask() or addTo(), takes the edited one from ask()
 * or choice(), and keeps it with store(). The kind of export decides which controls the form
 * builds; the pointers to the rest stay null, and the other methods test them to learn what the
 * form offers. Each change of a size control runs updateState(), which greys out what does not
 * apply and works out the pixel count.
 */
#include "exportoptions.h"
#include "gaugeexport.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QVBoxLayout>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QSettings>
#include <QSpinBox>

#include <algorithm>
#include <cmath>

namespace {

// Reading and writing share these keys, so a renamed key makes a value saved under the old one
// fall back to its default.
const QString physicalSizeKey = QStringLiteral("export/physicalSize");
const QString sideKey = QStringLiteral("export/sideMillimetres");
const QString dpiKey = QStringLiteral("export/dpi");
const QString outlineTextKey = QStringLiteral("export/outlineText");

// Beside the recent files: the program sets no organisation.
QSettings settings()
{
    const QString name = QCoreApplication::applicationName();
    // QSettings can be neither copied nor moved, so it has to be returned as a temporary, not as a
    // named local.
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, name, name);
}

} // namespace

ExportChoice ExportChoice::stored()
{
    const QSettings stored = settings();
    ExportChoice choice;
    choice.physicalSize = stored.value(physicalSizeKey, choice.physicalSize).toBool();
    const double side = stored.value(sideKey, choice.sideMillimetres).toDouble();
    // A NaN would pass through std::clamp unchanged, since its comparisons are all false, so a
    // side that is not finite leaves the default in place.
    if (std::isfinite(side))
        choice.sideMillimetres = std::clamp(side, gaugeExport::minimumSideMillimetres,
                                            gaugeExport::maximumSideMillimetres);
    // Text that is no number reads as 0, which the clamp then brings into the range.
    choice.dpi = std::clamp(stored.value(dpiKey, choice.dpi).toInt(), gaugeExport::minimumDpi,
                            gaugeExport::maximumDpi);
    choice.outlineText = stored.value(outlineTextKey, choice.outlineText).toBool();
    return choice;
}

void ExportChoice::store() const
{
    QSettings stored = settings();
    stored.setValue(physicalSizeKey, physicalSize);
    stored.setValue(sideKey, sideMillimetres);
    stored.setValue(dpiKey, dpi);
    stored.setValue(outlineTextKey, outlineText);
}

ExportOptions::ExportOptions(Kind kind, const ExportChoice &choice, QWidget *parent)
    : QWidget(parent), kind(kind), initial(choice)
{
    setObjectName(QStringLiteral("exportOptions"));
    auto *form = new QFormLayout(this);
    form->setContentsMargins(0, 0, 0, 0);

    const bool sizeOptional = kind == Kind::Svg || kind == Kind::Png;
    if (sizeOptional) {
        physicalSizeCheckBox = new QCheckBox(tr("&Size on paper"), this);
        physicalSizeCheckBox->setObjectName(QStringLiteral("physicalSizeCheckBox"));
        physicalSizeCheckBox->setChecked(choice.physicalSize);
        form->addRow(physicalSizeCheckBox);
        // Connected after setChecked(), because updateState() uses sideSpinBox, which is still
        // null here.
        connect(physicalSizeCheckBox, &QAbstractButton::toggled, this, &ExportOptions::updateState);
    }

    sideSpinBox = new QDoubleSpinBox(this);
    sideSpinBox->setObjectName(QStringLiteral("sideSpinBox"));
    sideSpinBox->setRange(gaugeExport::minimumSideMillimetres, gaugeExport::maximumSideMillimetres);
    sideSpinBox->setDecimals(1);
    sideSpinBox->setSuffix(tr(" mm"));
    sideSpinBox->setValue(choice.sideMillimetres);
    auto *sideLabel = new QLabel(tr("Si&de:"), this);
    sideLabel->setBuddy(sideSpinBox);
    form->addRow(sideLabel, sideSpinBox);
    connect(sideSpinBox, &QDoubleSpinBox::valueChanged, this, &ExportOptions::updateState);

    if (kind == Kind::Png) {
        dpiSpinBox = new QSpinBox(this);
        dpiSpinBox->setObjectName(QStringLiteral("dpiSpinBox"));
        // The range goes in before the value: a new QSpinBox ends at 99, so a choice of 300 dpi
        // would be cut to 99.
        dpiSpinBox->setRange(gaugeExport::minimumDpi, gaugeExport::maximumDpi);
        dpiSpinBox->setSuffix(tr(" dpi"));
        dpiSpinBox->setValue(choice.dpi);
        auto *dpiLabel = new QLabel(tr("&Resolution:"), this);
        dpiLabel->setBuddy(dpiSpinBox);
        pixelsLabel = new QLabel(this);
        pixelsLabel->setObjectName(QStringLiteral("pixelsLabel"));
        form->addRow(dpiLabel, dpiSpinBox);
        form->addRow(QString(), pixelsLabel);
        connect(dpiSpinBox, &QSpinBox::valueChanged, this, &ExportOptions::updateState);
    } else {
        outlineTextCheckBox = new QCheckBox(tr("&Outline text"), this);
        outlineTextCheckBox->setObjectName(QStringLiteral("outlineTextCheckBox"));
        outlineTextCheckBox->setToolTip(
            tr("Draws the labels as shapes, so the file looks the same where their font is missing."));
        outlineTextCheckBox->setChecked(choice.outlineText);
        form->addRow(outlineTextCheckBox);
    }
    // The values above were set before their signals were connected, so the first state has to be
    // worked out here.
    updateState();
}

ExportChoice ExportOptions::choice() const
{
    // Starting from the initial choice carries through the settings this kind has no control for:
    // a PDF form hands back the dpi it was given, so storing its result does not reset the PNG
    // resolution.
    ExportChoice chosen = initial;
    if (physicalSizeCheckBox)
        chosen.physicalSize = physicalSizeCheckBox->isChecked();
    chosen.sideMillimetres = sideSpinBox->value();
    if (dpiSpinBox)
        chosen.dpi = dpiSpinBox->value();
    if (outlineTextCheckBox)
        chosen.outlineText = outlineTextCheckBox->isChecked();
    return chosen;
}

// The choice is both input and result, must not be null, and stays untouched on cancel.
bool ExportOptions::ask(QWidget *parent, const QString &title, Kind kind, ExportChoice *choice)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("exportOptionsDialog"));
    dialog.setWindowTitle(title);
    auto *layout = new QVBoxLayout(&dialog);
    auto *options = new ExportOptions(kind, *choice, &dialog);
    layout->addWidget(options);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    *choice = options->choice();
    return true;
}

// The dialog owns the returned form, so choice() has to be read before the dialog is destroyed.
ExportOptions *ExportOptions::addTo(QFileDialog &dialog, Kind kind, const ExportChoice &choice)
{
    // Only the toolkit's own dialog takes widgets of the program's.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    auto *options = new ExportOptions(kind, choice, &dialog);
    // Rows count from 0, so rowCount() is the first free one: in a grid of 4 rows and 3 columns
    // the form takes row 4 across columns 0 to 2.
    if (auto *grid = qobject_cast<QGridLayout *>(dialog.layout()))
        grid->addWidget(options, grid->rowCount(), 0, 1, grid->columnCount());
    else
        dialog.layout()->addWidget(options);
    return options;
}

void ExportOptions::updateState()
{
    // Without the check box, as for a PDF or a print, the size is compulsory and its controls stay
    // enabled.
    const bool sized = !physicalSizeCheckBox || physicalSizeCheckBox->isChecked();
    sideSpinBox->setEnabled(sized);
    if (!dpiSpinBox)
        return;
    dpiSpinBox->setEnabled(sized);
    const int pixels = gaugeExport::pixelsAt(sideSpinBox->value(), dpiSpinBox->value());
    pixelsLabel->setEnabled(sized);
    // The first arg() fills both %1 places and leaves %2 for the limit; a size equal to the limit
    // still fits.
    pixelsLabel->setText(pixels > gaugeExport::maximumPngSize
                             ? tr("%1 × %1 pixels: too large, the largest is %2").arg(pixels).arg(gaugeExport::maximumPngSize)
                             : tr("%1 × %1 pixels").arg(pixels));
}
