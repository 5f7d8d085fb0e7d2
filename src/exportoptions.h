#ifndef EXPORTOPTIONS_H
#define EXPORTOPTIONS_H

#include "gaugepainter.h"

#include <QWidget>

class QCheckBox;
class QDoubleSpinBox;
class QFileDialog;
class QLabel;
class QSpinBox;

// What the person last chose for the size on paper of an export, kept between runs.
struct ExportChoice
{
    bool physicalSize = false;  // SVG and PNG; a PDF and a print always have one
    double sideMillimetres = 100.0;
    int dpi = 300;
    bool outlineText = false;

    gaugePainter::Labels labels() const
    {
        return outlineText ? gaugePainter::Labels::Outlines : gaugePainter::Labels::Text;
    }

    static ExportChoice stored();
    void store() const;
};

// The few settings under a save or print dialog that give an export its size on
// paper: the side in millimetres, for a PNG its resolution, for drawings whether the
// labels go out as outlines.
class ExportOptions : public QWidget
{
    Q_OBJECT

public:
    enum class Kind { Svg, Png, Pdf, Print };

    ExportOptions(Kind kind, const ExportChoice &choice, QWidget *parent = nullptr);

    ExportChoice choice() const;

    // Asks for the options alone, in a small dialog of their own over parent; false
    // when it is cancelled.
    static bool ask(QWidget *parent, const QString &title, Kind kind, ExportChoice *choice);

    // Puts the options under the file list of a dialog the toolkit draws itself.
    static ExportOptions *addTo(QFileDialog &dialog, Kind kind, const ExportChoice &choice);

private slots:
    void updateState();

private:
    const Kind kind;
    ExportChoice initial;
    QCheckBox *physicalSizeCheckBox = nullptr;
    QDoubleSpinBox *sideSpinBox = nullptr;
    QSpinBox *dpiSpinBox = nullptr;
    QLabel *pixelsLabel = nullptr;
    QCheckBox *outlineTextCheckBox = nullptr;
};

#endif // EXPORTOPTIONS_H
