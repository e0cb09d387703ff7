/*
 * Swaps Qt's own translator for one of the requested language; a static guarded pointer keeps at
 * most one installed by this function.
 */
#include "core/QtUebersetzung.h"

#include "core/Log.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

bool Qt_Uebersetzung_laden(const QString& sprache)
{
    static QPointer<QTranslator> geladen;
    // The earlier translator is removed and deleted before anything else is checked, so an
    // English, empty or failed request leaves none of this function's translators installed.
    if (geladen) {
        QCoreApplication::removeTranslator(geladen);
        delete geladen.data();
    }
    const QString code = sprache.trimmed().toLower();
    if (code.isEmpty() || code == QLatin1String("en"))
        return code == QLatin1String("en");
    auto* t = new QTranslator(QCoreApplication::instance());
    const QString ordner = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!t->load(QLocale(code), QStringLiteral("qtbase"), QStringLiteral("_"), ordner)) {
        Log_schreiben(QStringLiteral("Qt translations for \"%1\" not found in %2").arg(code, ordner));
        delete t;
        return false;
    }
    QCoreApplication::installTranslator(t);
    geladen = t;
    return true;
}
