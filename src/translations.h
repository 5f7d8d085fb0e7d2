#ifndef TRANSLATIONS_H
#define TRANSLATIONS_H

#include <QLocale>

class QCoreApplication;

// The program's texts and the toolkit's own (its dialogs, buttons and command-line
// help) in the person's language. Files and exports are unaffected: what they hold
// is never translated, and their numbers never follow the locale.
namespace translations {
// Installs the program's and the toolkit's translations for locale on app, which
// keeps them. Returns whether the program's own were found; English needs none.
bool install(QCoreApplication &app, const QLocale &locale = QLocale());
}

#endif // TRANSLATIONS_H
