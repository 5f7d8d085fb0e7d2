// Starts the program exactly as its main does, and plays the user from inside the
// process, for the tests that run it as a process of its own and cannot reach its
// dialogs from outside:
//   --answer BUTTON   click BUTTON in the recovery question if one is asked
//   --edit ANGLE      then set the gauge's start angle and keep running
//   --report PATH     otherwise write the gauge as a gauge file to PATH and end
//                     without closing the window
// What it saw goes to standard output, one "key: value" line each.
#include "fontconfigwarmup.h"
#include "renderarea.h"
#include "startup.h"
#include "testhelpers.h"
#include "window.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDoubleSpinBox>
#include <QFile>
#include <QListWidget>
#include <QMessageBox>

#include <cstdio>

namespace {

void say(const QString &key, const QString &value)
{
    std::printf("%s: %s\n", qPrintable(key), qPrintable(value));
    std::fflush(stdout);
}

QList<gaugeLayer> shownGauge(const Window &window)
{
    const auto *layers = window.findChild<QListWidget *>(QStringLiteral("layerList"));
    const auto *preview = window.findChild<RenderArea *>();
    QList<gaugeLayer> gauge;
    for (int i = 0; i < layers->count() && i < preview->layers.size(); ++i)
        gauge.append({layers->item(i)->text(), preview->layers.at(i)});
    return gauge;
}

} // namespace

int main(int argc, char *argv[])
{
    startReadingFontConfiguration();
    QApplication app(argc, argv);
    startup::nameApplication();

    QCommandLineParser parser;
    const QCommandLineOption answer(QStringLiteral("answer"), QStringLiteral("button"),
                                    QStringLiteral("button"));
    const QCommandLineOption edit(QStringLiteral("edit"), QStringLiteral("angle"),
                                  QStringLiteral("angle"));
    const QCommandLineOption report(QStringLiteral("report"), QStringLiteral("path"),
                                    QStringLiteral("path"));
    parser.addOptions({answer, edit, report});
    parser.process(app);

    const QString button = parser.value(answer);
    testHelpers::onNextModal([button](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        if (!box)
            return;
        say(QStringLiteral("question"), box->text());
        say(QStringLiteral("title"), box->windowTitle());
        QStringList buttons;
        for (QAbstractButton *b : box->buttons())
            buttons << b->text();
        say(QStringLiteral("buttons"), buttons.join(QLatin1Char('|')));
        say(QStringLiteral("default"), box->defaultButton() ? box->defaultButton()->text() : QString());
        say(QStringLiteral("parent"), box->parentWidget() ? box->parentWidget()->metaObject()->className()
                                                          : QString());
        for (QAbstractButton *b : box->buttons())
            if (b->text() == button) {
                b->click();
                return;
            }
        box->reject();
    }, 5000);

    Window window;
    startup::openMainWindow(window);
    testHelpers::cancelModalDrivers();
    say(QStringLiteral("started"), QStringLiteral("yes"));

    if (parser.isSet(edit)) {
        window.findChild<QDoubleSpinBox *>(QStringLiteral("gaugeStartAngleSpinBox"))
            ->setValue(parser.value(edit).toDouble());
        say(QStringLiteral("edited"), parser.value(edit));
        return app.exec();
    }

    say(QStringLiteral("modified"), window.isGaugeModified() ? QStringLiteral("yes") : QStringLiteral("no"));
    QFile out(parser.value(report));
    if (!out.open(QIODevice::WriteOnly) || out.write(gaugeFile::write(shownGauge(window))) < 0)
        return 2;
    out.close();
    // Ends the loop without closing the window, as a session that is cut off would.
    QTimer::singleShot(0, &app, [] { QCoreApplication::exit(0); });
    return app.exec();
}
