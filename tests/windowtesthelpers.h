#ifndef WINDOWTESTHELPERS_H
#define WINDOWTESTHELPERS_H

// Helpers for the tests that drive the whole main window; kept apart from
// testhelpers.h, which the tests without the window use as well.
#include "renderarea.h"
#include "testhelpers.h"
#include "window.h"

#include <QPushButton>
#include <QTest>

#include <memory>

namespace testHelpers {

// A shown main window, or null when it never became exposed.
inline std::unique_ptr<Window> openWindow()
{
    auto window = std::make_unique<Window>();
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
        return nullptr;
    return window;
}

inline RenderArea *preview(const Window &window)
{
    return window.findChild<RenderArea *>();
}

// Adds a layer the way the user does: the button, then a name typed into the prompt.
inline void addLayerNamed(Window &window, const QString &name)
{
    answerNextInputDialog(name);
    QTest::mouseClick(namedChild<QPushButton>(&window, QStringLiteral("AddLayerButton")),
                      Qt::LeftButton);
}

// A layer unlike the start-up form in every field and within every control's range,
// so that a test can tell exactly which fields reached or left the controls.
inline gaugeData unlikeStartUp()
{
    gaugeData d;
    d.startAngle = -45;
    d.angleLength = 270;
    d.bias = 0.2;
    d.midpointBias = true;
    d.roundedTickCaps = true;
    for (int i = 0; i < 3; ++i) {
        d.divisionCount[i] = 10 + i;
        d.divisionInnerRadius[i] = 0.125 * (i + 1);
        d.divisionOuterRadius[i] = 0.5 + 0.125 * i;
        d.divisionWidth[i] = 2 + i;
        d.divisionColor[i] = QColor(10, 20, 30 + i);
    }
    d.roundedArcCaps = true;
    for (int i = 0; i < 4; ++i) {
        d.arcStartAngle[i] = 11 + i;
        d.arcAngleLength[i] = 33 + i;
        d.arcRadius[i] = 0.5 + 0.125 * i;
        d.arcWidth[i] = 7 + i;
        d.arcColor[i] = QColor(40, 50, 60 + i);
    }
    d.tickEnabled = false;
    d.tickStart = 5;
    d.tickIncrement = 3;
    d.tickDecimalPlaces = 1;
    d.tickRadius = 0.5;
    d.tickRotate = true;
    d.tickSkipFirst = true;
    d.tickFont = QFont(QStringLiteral("DejaVu Serif"), 13);
    d.tickColor = QColor(70, 80, 90);
    return d;
}

} // namespace testHelpers

#endif // WINDOWTESTHELPERS_H
