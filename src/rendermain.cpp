#include "rendercommand.h"
#include "translations.h"
#include "version.h"

#include <QGuiApplication>
#include <QStringList>

#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace {

void print(FILE *stream, const QString &text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
}

} // namespace

int main(int argc, char *argv[])
{
    // Drawing needs fonts, not a screen: whatever the environment names, a window
    // system could only be missing, or abort the run.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // A file size limit then ends the write with an error, and the run with its
    // status, instead of killing the process halfway.
    std::signal(SIGXFSZ, SIG_IGN);
    // The command line is the command's alone: the toolkit sees only the program's
    // name, so that -platform and its kin are options like any unknown one.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    int toolkitArgc = 1;
    char *toolkitArgv[] = {argv[0], nullptr};
    QGuiApplication app(toolkitArgc, toolkitArgv);
    translations::install(app);
    QGuiApplication::setApplicationName(QLatin1String(renderCommand::name));
    QGuiApplication::setApplicationVersion(QLatin1String(applicationVersion));

    renderCommand::Request request;
    QString message;
    QString usage;
    switch (renderCommand::parse(arguments, &request, &message, &usage)) {
    case renderCommand::Parsed::Help:
    case renderCommand::Parsed::Version:
        print(stdout, message);
        return EXIT_SUCCESS;
    case renderCommand::Parsed::Error:
        print(stderr, QLatin1String(renderCommand::name) + QLatin1String(": ") + message
                          + QLatin1String("\n\n") + usage);
        return renderCommand::UsageError;
    case renderCommand::Parsed::Request:
        break;
    }

    QString report;
    const renderCommand::Status status = renderCommand::render(request, &message, &report);
    if (request.check && (status == renderCommand::Written || status == renderCommand::LabelsOverlap)) {
        print(stdout, report);
        return status;
    }
    if (status != renderCommand::Written)
        print(stderr, QLatin1String(renderCommand::name) + QLatin1String(": ") + message
                          + QLatin1Char('\n'));
    return status;
}
