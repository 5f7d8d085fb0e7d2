#include "startup.h"
#include "firstpaint.h"
#include "programicon.h"
#include "version.h"
#include "window.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QGuiApplication>

#include <cstdio>

namespace startup {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("startup", text);
}

// The toolkit takes these options itself once the window's application starts,
// and they are accepted here so that the command line reads the same before it.
struct ToolkitOption
{
    const char *name;
    bool takesValue;
};
constexpr ToolkitOption toolkitOptions[] = {
    {"platform", true}, {"platformpluginpath", true}, {"platformtheme", true},
    {"plugin", true}, {"qwindowgeometry", true}, {"geometry", true},
    {"qwindowtitle", true}, {"title", true}, {"qwindowicon", true}, {"icon", true},
    {"session", true}, {"display", true}, {"name", true}, {"visual", true},
    {"style", true}, {"stylesheet", true}, {"qmljsdebugger", true},
    {"reverse", false}, {"widgetcount", false}, {"nograb", false}, {"dograb", false},
    {"sync", false},
};

struct Parser
{
    Parser()
    {
        parser.setApplicationDescription(tr("Designs the faces of round instrument gauges."));
        // The toolkit's options are words after a single dash (-platform, -style).
        parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
        parser.addPositionalArgument(QStringLiteral("FILE"), tr("A gauge file to open."),
                                     QStringLiteral("[FILE]"));
        for (const ToolkitOption &toolkit : toolkitOptions) {
            QCommandLineOption option(QLatin1String(toolkit.name));
            if (toolkit.takesValue)
                option.setValueName(QStringLiteral("value"));
            option.setFlags(QCommandLineOption::HiddenFromHelp);
            parser.addOption(option);
        }
    }

    QCommandLineParser parser;
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
};

void print(FILE *stream, const QString &text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
}

} // namespace

QStringList arguments(int argc, char *argv[])
{
    QStringList list;
    for (int i = 0; i < argc; ++i)
        list << QString::fromLocal8Bit(argv[i]);
    return list;
}

CommandLine readCommandLine(const QStringList &arguments)
{
    CommandLine commandLine;
    Parser parsing;
    QCommandLineParser &parser = parsing.parser;
    auto fail = [&commandLine](const QString &reason) {
        commandLine.action = CommandLine::Error;
        commandLine.error = reason;
        return commandLine;
    };
    if (!parser.parse(arguments))
        return fail(parser.errorText());
    // --help-all comes with the help option; the toolkit's options it would add are
    // not the person's business, so it shows the same help.
    if (parser.isSet(parsing.help) || parser.isSet(QStringLiteral("help-all"))) {
        commandLine.action = CommandLine::Help;
        return commandLine;
    }
    if (parser.isSet(parsing.version)) {
        commandLine.action = CommandLine::Version;
        return commandLine;
    }
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1)
        return fail(tr("One gauge file at a time; also given: %1.")
                        .arg(files.mid(1).join(QLatin1String(", "))));
    if (!files.isEmpty() && files.first().isEmpty())
        return fail(tr("The gauge file name is empty."));
    commandLine.file = files.value(0);
    return commandLine;
}

int answerOnTerminal(const CommandLine &commandLine)
{
    switch (commandLine.action) {
    case CommandLine::Help:
        print(stdout, Parser().parser.helpText());
        return 0;
    case CommandLine::Version:
        print(stdout, QStringLiteral("tollenbrix ") + QLatin1String(applicationVersion)
                          + QLatin1Char('\n'));
        return 0;
    case CommandLine::Error:
        print(stderr, QStringLiteral("tollenbrix: ") + commandLine.error + QLatin1String("\n\n")
                          + Parser().parser.helpText());
        return 1;
    case CommandLine::OpenWindow:
        break;
    }
    return 1;
}

void nameApplication()
{
    QCoreApplication::setApplicationName(QStringLiteral("Tollenbrix"));
    QCoreApplication::setApplicationVersion(QLatin1String(applicationVersion));
}

void openMainWindow(Window &window, const QString &file)
{
    window.show();
    // Its dialogs too show the program's icon, from here on, before any can open. Not
    // earlier: a window made on the display while the application has an icon sends
    // the display the application's icon and then its own, every size of each.
    QGuiApplication::setWindowIcon(drawnProgramIcon());
    // The theme's icon, where the desktop's theme has one, once the window is seen.
    afterFirstPaint(&window, [&window] { useThemeProgramIcon(&window); });
    window.offerRecovery();
    if (!file.isEmpty())
        window.startWithGaugeFile(file);
}

} // namespace startup
