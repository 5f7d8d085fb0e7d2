/*
 * Loads two translators for a locale, the toolkit's and the program's, each independent of the
 * other's success; a failed one is deleted at once, and only the program's decides the result.
 */
#include "translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace translations {

bool install(QCoreApplication &app, const QLocale &locale)
{
    // The toolkit's come from the distribution, beside its libraries.
    auto *toolkit = new QTranslator(&app);
    if (toolkit->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(toolkit);
    else
        delete toolkit;

    auto *program = new QTranslator(&app);
    if (!program->load(locale, QStringLiteral("tollenbrix"), QStringLiteral("_"),
                       QStringLiteral(":/i18n"))) {
        delete program;
        return false;
    }
    // Qt asks the translator installed last first, so the program's texts come before the
    // toolkit's.
    QCoreApplication::installTranslator(program);
    return true;
}

} // namespace translations
