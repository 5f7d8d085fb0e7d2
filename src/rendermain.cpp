#include "rendercommand.h"
#include "translations.h"
#include "version.h"

#include <QGuiApplication>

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
    // Drawing needs fonts, not a screen: run without a display unless told otherwise.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    translations::install(app);
    QGuiApplication::setApplicationName(QLatin1String(renderCommand::name));
    QGuiApplication::setApplicationVersion(QLatin1String(applicationVersion));

    renderCommand::Request request;
    QString message;
    QString usage;
    switch (renderCommand::parse(QCoreApplication::arguments(), &request, &message, &usage)) {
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

    const renderCommand::Status status = renderCommand::render(request, &message);
    if (status != renderCommand::Written)
        print(stderr, QLatin1String(renderCommand::name) + QLatin1String(": ") + message
                          + QLatin1Char('\n'));
    return status;
}
