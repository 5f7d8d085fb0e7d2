#ifndef FUZZAPPLICATION_H
#define FUZZAPPLICATION_H

#include <QApplication>
#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

// The painter needs fonts and widgets, so every target runs inside an application on
// the offscreen platform. The toolkit's own warnings about hostile values (a font
// size below 1, an invalid colour) are expected by the thousand and would only bury
// libFuzzer's report; fatal messages still end the run.
inline void startFuzzApplication()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &message) {
        if (type == QtFatalMsg)
            std::fprintf(stderr, "%s\n", qPrintable(message));
    });
    // libFuzzer's own options stay out of the toolkit's argument parsing. The
    // application lives until the process ends: taken down in an exit handler, it
    // would leave the font caches to the leak check.
    static int argc = 1;
    static char name[] = "fuzzer";
    static char *argv[] = {name, nullptr};
    static QApplication *application = new QApplication(argc, argv);
    Q_UNUSED(application);
}

// Ends the run as a crash, so that libFuzzer keeps the input.
inline void reportProblem(const QString &problem)
{
    std::fprintf(stderr, "Problem: %s\n", qPrintable(problem));
    std::abort();
}

#endif // FUZZAPPLICATION_H
