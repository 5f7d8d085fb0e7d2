/*
 * Lets a person edit a value scale in a form and hands on each changed scale that passes the
 * scale's own check. Widgets are the working copy: a change reaches edited(), which reads them
 * back through shownScale(), shows any problem, and otherwise stores the result in lastGood and
 * emits scaleChanged(). In the other direction showScale() and fillMajors() write a scale into the
 * widgets, with filling set so that their signals do not come back as edits. Code that fills the
 * widgets therefore calls edited() itself when the result is to be handed on.
 */
#include "scaledialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Stands for having no scale at all. It shares the combo box's data with the Mapping values, so it
// must differ from each of them.
constexpr int countsAndBias = -1;
constexpr double largestValue = 1.0e9;

QDoubleSpinBox *valueSpinBox(QWidget *parent, const QString &name)
{
    auto *box = new QDoubleSpinBox(parent);
    box->setObjectName(name);
    box->setRange(-largestValue, largestValue);
    // The box rounds what it is given: 0.12346 reads back as 0.1235.
    box->setDecimals(4);
    // Without this valueChanged would fire at each keystroke, and half-typed numbers would be
    // checked and previewed.
    box->setKeyboardTracking(false);
    return box;
}

QTableWidget *table(QWidget *parent, const QString &name, const QStringList &headers)
{
    auto *widget = new QTableWidget(0, int(headers.size()), parent);
    widget->setObjectName(name);
    widget->setHorizontalHeaderLabels(headers);
    widget->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    widget->verticalHeader()->setVisible(false);
    widget->setMinimumHeight(140);
    return widget;
}

// Numbers are typed as the person's locale writes them; a full stop is taken too.
bool readNumber(const QTableWidgetItem *item, double *value)
{
    // A missing cell leaves *value as it was, so a caller can put a default there first. Text that
    // does not parse overwrites it.
    if (!item)
        return false;
    // The locale is tried first, so where a full stop groups thousands "1.234" reads as 1234,
    // while "2.5" fails there and is then read as 2.5.
    const QString text = item->text().trimmed();
    bool ok = false;
    *value = QLocale().toDouble(text, &ok);
    if (!ok)
        *value = QLocale::c().toDouble(text, &ok);
    // The text of an infinity or a NaN can parse, so a successful conversion is not enough.
    return ok && std::isfinite(*value);
}

// The person's decimal separator, without group separators, which only clutter a cell.
QString numberText(double value)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    // Twelve significant digits are kept, and the table's values are read back from this text, so
    // finer digits are lost there.
    return locale.toString(value, 'g', 12);
}

QTableWidgetItem *numberItem(double value, bool editable = true)
{
    auto *item = new QTableWidgetItem(numberText(value));
    if (!editable)
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

// A label cell: checked and empty shows the number, checked with text shows the text,
// unchecked shows no label.
QTableWidgetItem *labelItem(const std::optional<QString> &label)
{
    auto *item = new QTableWidgetItem(label.value_or(QString()));
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    // No value means the number is shown and an empty string means no label. Both have empty text,
    // so the check box alone tells them apart; shownLabels() reads it back the same way.
    item->setCheckState(label && label->isEmpty() ? Qt::Unchecked : Qt::Checked);
    item->setToolTip(ScaleDialog::tr("Leave the text empty to show the number; clear the check "
                                     "box to show no label."));
    return item;
}

void addButtons(QVBoxLayout *layout, QPushButton *add, QPushButton *remove)
{
    auto *row = new QHBoxLayout;
    row->addWidget(add);
    row->addWidget(remove);
    row->addStretch();
    layout->addLayout(row);
}

} // namespace

ScaleDialog::ScaleDialog(const std::optional<valueScale> &scale, int primaryCount, double tickStart,
                         double tickIncrement, bool readableLabels, QWidget *parent)
    : QDialog(parent), primaryCount(primaryCount), tickStart(tickStart),
      tickIncrement(tickIncrement), lastGood(scale)
{
    setWindowTitle(tr("Value Scale"));
    form = new QFormLayout;

    mappingComboBox = new QComboBox(this);
    mappingComboBox->setObjectName(QStringLiteral("mappingComboBox"));
    // Must stay at index 0, which the constructor selects when there is no scale. The other
    // entries are found by their data.
    mappingComboBox->addItem(tr("Counts and bias"), countsAndBias);
    mappingComboBox->addItem(tr("Linear"), int(valueScale::Mapping::Linear));
    mappingComboBox->addItem(tr("Logarithmic"), int(valueScale::Mapping::Logarithmic));
    mappingComboBox->addItem(tr("Power"), int(valueScale::Mapping::Power));
    mappingComboBox->addItem(tr("Decibel"), int(valueScale::Mapping::Decibel));
    mappingComboBox->addItem(tr("Calibration table"), int(valueScale::Mapping::Table));
    form->addRow(tr("&Mapping:"), mappingComboBox);

    fromSpinBox = valueSpinBox(this, QStringLiteral("fromSpinBox"));
    fromSpinBox->setToolTip(tr("The value at the start of the sweep."));
    form->addRow(tr("&From:"), fromSpinBox);
    toSpinBox = valueSpinBox(this, QStringLiteral("toSpinBox"));
    toSpinBox->setToolTip(tr("The value at the end of the sweep."));
    form->addRow(tr("&To:"), toSpinBox);
    exponentSpinBox = valueSpinBox(this, QStringLiteral("exponentSpinBox"));
    // Replaces the wide range from valueSpinBox, so the exponent cannot be zero or negative.
    exponentSpinBox->setRange(0.01, 100.0);
    exponentSpinBox->setValue(2.0);
    form->addRow(tr("&Exponent:"), exponentSpinBox);

    pointsBox = new QWidget(this);
    auto *pointsLayout = new QVBoxLayout(pointsBox);
    pointsLayout->setContentsMargins(0, 0, 0, 0);
    pointsTable = table(pointsBox, QStringLiteral("pointsTable"), {tr("Value"), tr("Position (0 to 1)")});
    pointsLayout->addWidget(pointsTable);
    auto *addPointButton = new QPushButton(tr("Add Point"), pointsBox);
    auto *removePointButton = new QPushButton(tr("Remove Point"), pointsBox);
    addButtons(pointsLayout, addPointButton, removePointButton);
    form->addRow(tr("Calibration &points:"), pointsBox);

    majorsComboBox = new QComboBox(this);
    majorsComboBox->setObjectName(QStringLiteral("majorsComboBox"));
    // These two entries are told apart by index, 0 for even and 1 for chosen, in several methods;
    // another entry must not shift them.
    majorsComboBox->addItem(tr("Evenly from the primary count"));
    majorsComboBox->addItem(tr("At chosen values"));
    form->addRow(tr("M&ajors:"), majorsComboBox);

    majorsBox = new QWidget(this);
    auto *majorsLayout = new QVBoxLayout(majorsBox);
    majorsLayout->setContentsMargins(0, 0, 0, 0);
    majorsTable = table(majorsBox, QStringLiteral("majorsTable"), {tr("Value"), tr("Label")});
    majorsLayout->addWidget(majorsTable);
    addMajorButton = new QPushButton(tr("Add Major"), majorsBox);
    removeMajorButton = new QPushButton(tr("Remove Major"), majorsBox);
    addButtons(majorsLayout, addMajorButton, removeMajorButton);
    form->addRow(tr("&Labels:"), majorsBox);

    prefixEdit = new QLineEdit(this);
    prefixEdit->setObjectName(QStringLiteral("prefixEdit"));
    prefixEdit->setMaxLength(valueScale::maxLabelLength);
    form->addRow(tr("P&refix:"), prefixEdit);
    suffixEdit = new QLineEdit(this);
    suffixEdit->setObjectName(QStringLiteral("suffixEdit"));
    suffixEdit->setMaxLength(valueScale::maxLabelLength);
    suffixEdit->setPlaceholderText(tr("units, such as \" dB\" or \"°C\""));
    form->addRow(tr("&Suffix:"), suffixEdit);

    readableCheckBox = new QCheckBox(tr("&Keep turned labels upright"), this);
    readableCheckBox->setObjectName(QStringLiteral("readableCheckBox"));
    readableCheckBox->setToolTip(tr("Turned labels in the lower half of the dial are turned half "
                                    "a turn further, so that none reads upside down."));
    readableCheckBox->setChecked(readableLabels);
    form->addRow(QString(), readableCheckBox);

    problemLabel = new QLabel(this);
    problemLabel->setObjectName(QStringLiteral("problemLabel"));
    problemLabel->setWordWrap(true);
    problemLabel->setForegroundRole(QPalette::BrightText);

    buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(problemLabel);
    layout->addWidget(buttonBox);

    connect(buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // activated fires for the person's choice and not for setCurrentIndex(), so showing a scale
    // does not start a new proposal. valueChanged and itemChanged also fire when code sets a
    // value, which is what filling is for.
    connect(mappingComboBox, &QComboBox::activated, this, &ScaleDialog::mappingChosen);
    connect(majorsComboBox, &QComboBox::activated, this, &ScaleDialog::majorsChosen);
    connect(addPointButton, &QAbstractButton::clicked, this, &ScaleDialog::addPoint);
    connect(removePointButton, &QAbstractButton::clicked, this, &ScaleDialog::removePoint);
    connect(addMajorButton, &QAbstractButton::clicked, this, &ScaleDialog::addMajor);
    connect(removeMajorButton, &QAbstractButton::clicked, this, &ScaleDialog::removeMajor);
    for (QDoubleSpinBox *box : {fromSpinBox, toSpinBox, exponentSpinBox})
        connect(box, &QDoubleSpinBox::valueChanged, this, &ScaleDialog::edited);
    connect(pointsTable, &QTableWidget::itemChanged, this, &ScaleDialog::edited);
    connect(majorsTable, &QTableWidget::itemChanged, this, &ScaleDialog::edited);
    connect(prefixEdit, &QLineEdit::textEdited, this, &ScaleDialog::edited);
    connect(suffixEdit, &QLineEdit::textEdited, this, &ScaleDialog::edited);
    // The check box is no part of the scale, so it skips edited() and signals even while a problem
    // is shown. It was set before this connection, so opening the dialog emits nothing.
    connect(readableCheckBox, &QAbstractButton::toggled, this, &ScaleDialog::scaleChanged);

    if (scale) {
        mappingComboBox->setCurrentIndex(mappingComboBox->findData(int(scale->mapping)));
        showScale(*scale);
    } else {
        mappingComboBox->setCurrentIndex(0);
        showFieldsOfMapping();
    }
}

// Empty when counts and bias are chosen. While the fields hold a scale with a problem this is
// still the last good one, and Cancel does not put back the scale the dialog opened with.
std::optional<valueScale> ScaleDialog::scale() const
{
    return lastGood;
}

bool ScaleDialog::readableLabels() const
{
    return readableCheckBox->isChecked();
}

// A first choice of mapping proposes a range from what the layer's labels count today.
void ScaleDialog::mappingChosen()
{
    const int chosen = mappingComboBox->currentData().toInt();
    if (chosen == countsAndBias) {
        showFieldsOfMapping();
        edited();
        return;
    }
    // Starting from the last good scale carries range, labels, prefix and suffix over to the new
    // mapping. Passing through counts and bias empties lastGood, so the next choice starts afresh.
    valueScale proposed = lastGood.value_or(valueScale());
    const auto mapping = valueScale::Mapping(chosen);
    if (!lastGood) {
        proposed.from = tickStart;
        // A start of 0, a step of 10 and 10 primaries propose 0 to 100. At least one step is
        // taken, so a count of 0 does not by itself collapse the range.
        proposed.to = tickStart + std::max(1, primaryCount) * tickIncrement;
        proposed.labels.clear();
    }
    proposed.mapping = mapping;
    // A range the new mapping cannot use is replaced whole: 0 to 100 becomes 1 to 1000 for a
    // logarithm. This comes before the points below, which are made from the range.
    if (mapping == valueScale::Mapping::Logarithmic && !(proposed.from > 0.0 && proposed.to > 0.0)) {
        proposed.from = 1.0;
        proposed.to = 1000.0;
    } else if (mapping == valueScale::Mapping::Decibel && !(proposed.from < proposed.to)) {
        proposed.from = -20.0;
        proposed.to = 3.0;
    } else if (mapping == valueScale::Mapping::Power && (proposed.from < 0.0 || proposed.to < 0.0)) {
        proposed.from = 0.0;
        proposed.to = 10.0;
    }
    // shownScale() leaves points out of other mappings, so once a linear scale has been accepted,
    // going back to a table starts from this straight pair again.
    if (mapping == valueScale::Mapping::Table && proposed.points.size() < 2)
        proposed.points = {QPointF(proposed.from, 0.0), QPointF(proposed.to, 1.0)};
    if (mapping == valueScale::Mapping::Table) {
        proposed.from = proposed.points.first().x();
        proposed.to = proposed.points.last().x();
    }
    // Majors of another range would break the new scale's rules.
    proposed.majors.clear();
    showScale(proposed);
    edited();
}

void ScaleDialog::majorsChosen()
{
    // Values and labels are read before fillMajors() clears the rows that hold them. The combo box
    // already has its new index, which decides whether the values come from the rows and whether
    // they can be edited.
    const valueScale shown = shownScale();
    fillMajors(shown.majorValues(primaryCount), shownLabels());
    showFieldsOfMapping();
    edited();
}

void ScaleDialog::addPoint()
{
    const int row = pointsTable->rowCount();
    double value = toSpinBox->value();
    // In an empty table row - 1 is -1 and the item is null, so value keeps the end of the range.
    // After a last point of 50 the new one gets 51.
    readNumber(pointsTable->item(row - 1, 0), &value);
    // Each setItem() would otherwise run edited() on a half-filled row, whose missing cell makes
    // the point NaN. The finished row is checked once, at the end.
    filling = true;
    pointsTable->insertRow(row);
    pointsTable->setItem(row, 0, numberItem(value + 1.0));
    pointsTable->setItem(row, 1, numberItem(1.0));
    filling = false;
    pointsTable->setCurrentCell(row, 0);
    edited();
}

void ScaleDialog::removePoint()
{
    removeRow(pointsTable);
}

void ScaleDialog::addMajor()
{
    const int row = majorsTable->rowCount();
    double value = 0.0;
    // The new row starts with the last major's value, or the scale's start when there is none to
    // read, and goes through the check like a typed one.
    if (!readNumber(majorsTable->item(row - 1, 0), &value))
        value = shownScale().from;
    filling = true;
    majorsTable->insertRow(row);
    majorsTable->setItem(row, 0, numberItem(value));
    majorsTable->setItem(row, 1, labelItem(std::nullopt));
    filling = false;
    majorsTable->setCurrentCell(row, 0);
    edited();
}

void ScaleDialog::removeMajor()
{
    removeRow(majorsTable);
}

// The current row, or the last when none is current.
void ScaleDialog::removeRow(QTableWidget *table)
{
    if (table->rowCount() == 0)
        return;
    // Removing a row does not emit itemChanged, so edited() is called by hand.
    table->removeRow(table->currentRow() >= 0 ? table->currentRow() : table->rowCount() - 1);
    edited();
}

// Every change is checked against the scale's rules; a scale that keeps them is
// handed on at once, so that the preview follows the dialog.
void ScaleDialog::edited()
{
    if (filling)
        return;
    const bool counts = mappingComboBox->currentData().toInt() == countsAndBias;
    valueScale shown = shownScale();
    if (!counts && majorsComboBox->currentIndex() == 0) {
        // Evenly spread majors follow the range; their values are shown, not edited.
        filling = true;
        // shown.majors is empty in this mode, so rewriting the cells does not make shown out of
        // date. Without the flag each setText() would call edited() again from within itself.
        const QList<double> values = shown.majorValues(primaryCount);
        for (int row = 0; row < majorsTable->rowCount() && row < values.size(); ++row)
            majorsTable->item(row, 0)->setText(numberText(values.at(row)));
        filling = false;
    }
    const QString problem = counts ? QString() : shown.problem();
    problemLabel->setText(problem.isEmpty() ? QString() : tr("This scale cannot be drawn: %1.").arg(problem));
    buttonBox->button(QDialogButtonBox::Ok)->setEnabled(problem.isEmpty());
    // lastGood stays as it was, so scale() keeps returning one that passed the check.
    if (!problem.isEmpty())
        return;
    const std::optional<valueScale> now = counts ? std::nullopt : std::optional<valueScale>(shown);
    // Edits that end in the same scale, such as retyping a value, emit nothing.
    if (now != lastGood) {
        lastGood = now;
        emit scaleChanged();
    }
}

void ScaleDialog::showScale(const valueScale &shown)
{
    // A plain flag, not a counter: fillMajors() clears it on return, so it is called after this
    // method's own guarded part and not inside it.
    filling = true;
    fromSpinBox->setValue(shown.from);
    toSpinBox->setValue(shown.to);
    exponentSpinBox->setValue(shown.exponent);
    pointsTable->setRowCount(0);
    for (const QPointF &point : shown.points) {
        const int row = pointsTable->rowCount();
        pointsTable->insertRow(row);
        pointsTable->setItem(row, 0, numberItem(point.x()));
        pointsTable->setItem(row, 1, numberItem(point.y()));
    }
    // Must come before fillMajors(), which reads this index to decide whether the values can be
    // edited.
    majorsComboBox->setCurrentIndex(shown.majors.isEmpty() ? 0 : 1);
    prefixEdit->setText(shown.prefix);
    suffixEdit->setText(shown.suffix);
    filling = false;
    fillMajors(shown.majorValues(primaryCount), shown.labels);
    showFieldsOfMapping();
}

void ScaleDialog::fillMajors(const QList<double> &values, const QList<std::optional<QString>> &labels)
{
    filling = true;
    const bool even = majorsComboBox->currentIndex() == 0;
    majorsTable->setRowCount(0);
    for (qsizetype i = 0; i < values.size(); ++i) {
        const int row = majorsTable->rowCount();
        majorsTable->insertRow(row);
        majorsTable->setItem(row, 0, numberItem(values.at(i), !even));
        // The list of labels may be shorter than the values: with five values and two labels the
        // last three rows show their number. Labels beyond the values are dropped.
        majorsTable->setItem(row, 1, labelItem(i < labels.size() ? labels.at(i) : std::nullopt));
    }
    filling = false;
}

void ScaleDialog::showFieldsOfMapping()
{
    const int chosen = mappingComboBox->currentData().toInt();
    const bool scaled = chosen != countsAndBias;
    const bool table = chosen == int(valueScale::Mapping::Table);
    // A table's range comes from its first and last points, so these boxes would have no effect on
    // it.
    setRowVisible(fromSpinBox, scaled && !table);
    setRowVisible(toSpinBox, scaled && !table);
    setRowVisible(exponentSpinBox, chosen == int(valueScale::Mapping::Power));
    setRowVisible(pointsBox, table);
    setRowVisible(majorsComboBox, scaled);
    setRowVisible(majorsBox, scaled);
    setRowVisible(prefixEdit, scaled);
    setRowVisible(suffixEdit, scaled);
    // With even majors the rows stay visible, because their labels can still be edited, but their
    // number is fixed.
    const bool listed = majorsComboBox->currentIndex() == 1;
    addMajorButton->setEnabled(listed);
    removeMajorButton->setEnabled(listed);
    if (isVisible())
        adjustSize();
}

void ScaleDialog::setRowVisible(QWidget *field, bool visible)
{
    form->setRowVisible(field, visible);
}

valueScale ScaleDialog::shownScale() const
{
    valueScale shown;
    const int chosen = mappingComboBox->currentData().toInt();
    // The entry for no scale is not a Mapping, so Linear stands in; edited() discards the result
    // in that case.
    shown.mapping = chosen == countsAndBias ? valueScale::Mapping::Linear : valueScale::Mapping(chosen);
    shown.from = fromSpinBox->value();
    shown.to = toSpinBox->value();
    shown.exponent = exponentSpinBox->value();
    if (shown.mapping == valueScale::Mapping::Table) {
        for (int row = 0; row < pointsTable->rowCount(); ++row) {
            double value = 0.0, position = 0.0;
            // A cell that holds no number makes a point no table accepts.
            if (!readNumber(pointsTable->item(row, 0), &value) || !readNumber(pointsTable->item(row, 1), &position))
                value = position = std::nan("");
            shown.points.append(QPointF(value, position));
        }
        // First and last by row, not by size: the points are taken in the order they stand in.
        if (!shown.points.isEmpty()) {
            shown.from = shown.points.first().x();
            shown.to = shown.points.last().x();
        }
    }
    // An empty list of majors means evenly spread ones, so choosing values and then removing each
    // row gives an even scale, and showScale() would present it as such.
    if (majorsComboBox->currentIndex() == 1) {
        for (int row = 0; row < majorsTable->rowCount(); ++row) {
            double value = 0.0;
            if (!readNumber(majorsTable->item(row, 0), &value))
                value = std::nan("");
            shown.majors.append(value);
        }
    }
    shown.labels = shownLabels();
    shown.prefix = prefixEdit->text();
    shown.suffix = suffixEdit->text();
    return shown;
}

// Labels that all show their number are stored as no list at all.
QList<std::optional<QString>> ScaleDialog::shownLabels() const
{
    QList<std::optional<QString>> labels;
    for (int row = 0; row < majorsTable->rowCount(); ++row) {
        const QTableWidgetItem *item = majorsTable->item(row, 1);
        if (!item || (item->checkState() == Qt::Checked && item->text().isEmpty()))
            labels.append(std::nullopt);
        else
            labels.append(item->checkState() == Qt::Checked ? item->text() : QString(""));
    }
    // Labels belong to majors by index, so gaps in the middle stay and only the tail is cut. The
    // test is for a missing value, not for empty text: "a", none, "", none becomes "a", none, "",
    // because the empty string hides a label.
    while (!labels.isEmpty() && !labels.last())
        labels.removeLast();
    return labels;
}
