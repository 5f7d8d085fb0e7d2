#ifndef SCALEDIALOG_H
#define SCALEDIALOG_H

#include "valuescale.h"

#include <QDialog>

#include <optional>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QDoubleSpinBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

// Edits the value scale of one layer: its mapping, range, exponent or calibration
// table, the major values and a text per major, prefix and suffix. It only edits;
// the window shows each change in the preview and keeps or drops the result.
class ScaleDialog : public QDialog
{
    Q_OBJECT

public:
    // The layer's scale (none for counts and bias), with what the layer counts and
    // labels today, from which a first scale is proposed.
    ScaleDialog(const std::optional<valueScale> &scale, int primaryCount, double tickStart,
                double tickIncrement, bool readableLabels, QWidget *parent = nullptr);

    // The scale as the dialog shows it; none for counts and bias. Only a scale that
    // keeps every rule is handed out: otherwise the last one that did.
    std::optional<valueScale> scale() const;
    // Whether turned labels in the lower half of the dial turn on to read upright.
    bool readableLabels() const;

signals:
    // The scale shown changed and keeps every rule (or is none), or the choice of
    // upright labels changed.
    void scaleChanged();

private slots:
    void mappingChosen();
    void majorsChosen();
    void addPoint();
    void removePoint();
    void addMajor();
    void removeMajor();
    void edited();

private:
    void showScale(const valueScale &shown);
    void fillMajors(const QList<double> &values, const QList<std::optional<QString>> &labels);
    void showFieldsOfMapping();
    valueScale shownScale() const;
    QList<std::optional<QString>> shownLabels() const;
    void setRowVisible(QWidget *field, bool visible);
    void removeRow(QTableWidget *table);

    const int primaryCount;
    const double tickStart;
    const double tickIncrement;
    std::optional<valueScale> lastGood;
    bool filling = false;

    QFormLayout *form = nullptr;
    QComboBox *mappingComboBox = nullptr;
    QDoubleSpinBox *fromSpinBox = nullptr;
    QDoubleSpinBox *toSpinBox = nullptr;
    QDoubleSpinBox *exponentSpinBox = nullptr;
    QWidget *pointsBox = nullptr;
    QTableWidget *pointsTable = nullptr;
    QComboBox *majorsComboBox = nullptr;
    QWidget *majorsBox = nullptr;
    QTableWidget *majorsTable = nullptr;
    QPushButton *addMajorButton = nullptr;
    QPushButton *removeMajorButton = nullptr;
    QLineEdit *prefixEdit = nullptr;
    QLineEdit *suffixEdit = nullptr;
    QCheckBox *readableCheckBox = nullptr;
    QLabel *problemLabel = nullptr;
    QDialogButtonBox *buttonBox = nullptr;
};

#endif // SCALEDIALOG_H
