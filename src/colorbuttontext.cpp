#include "colorbuttontext.h"

#include <QAbstractButton>
#include <QEvent>
#include <QPalette>

#include <cmath>

namespace {

// Relative luminance as the web's contrast guidelines define it.
double luminance(const QColor &color)
{
    auto linear = [](double channel) {
        return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    const QColor rgb = color.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF())
           + 0.0722 * linear(rgb.blueF());
}

} // namespace

ColorButtonText::ColorButtonText(QAbstractButton *button)
    : QObject(button), button(button)
{
}

void ColorButtonText::keepReadable(QAbstractButton *button)
{
    auto *watcher = new ColorButtonText(button);
    button->installEventFilter(watcher);
    watcher->follow();
}

QColor ColorButtonText::contrastingColor(const QColor &background)
{
    // Contrast ratios against black and against white: (L1 + 0.05) / (L2 + 0.05).
    const double l = luminance(background);
    const double onBlack = (l + 0.05) / 0.05;
    const double onWhite = 1.05 / (l + 0.05);
    return onBlack >= onWhite ? QColor(Qt::black) : QColor(Qt::white);
}

// The style sheet's colour reaches the palette whenever the sheet changes or the
// button is polished; each time, the text follows it. Setting the text's roles
// changes the palette once more, which then finds nothing left to do.
bool ColorButtonText::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == button
        && (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange
            || event->type() == QEvent::Polish))
        follow();
    return QObject::eventFilter(watched, event);
}

void ColorButtonText::follow()
{
    QPalette palette = button->palette();
    const QColor text = contrastingColor(palette.color(QPalette::Active, QPalette::Window));
    bool changed = false;
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        for (QPalette::ColorRole role : {QPalette::ButtonText, QPalette::WindowText}) {
            if (palette.color(group, role) != text) {
                palette.setColor(group, role, text);
                changed = true;
            }
        }
    }
    if (changed)
        button->setPalette(palette);
}
