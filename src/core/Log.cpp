#include "core/Log.h"

#include "core/Format.h"
#include "core/Globals.h"

#include <QDateTime>
#include <QFile>
#include <QLocale>

QString Logdatei()
{
    return G().Programmpfad.trimmed() + QStringLiteral("Zembra.Log");
}

bool Log_schreiben(const QString& Meldung)
{
    QFile f(Logdatei());
    const bool neu = !f.exists();
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    // The log names users and files: only the account that runs the program reads it.
    if (neu)
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    // Without regional settings Format would follow the interface language, and the log would
    // change its form mid-file after a change of language: there it keeps one form.
    const QDateTime jetzt = QDateTime::currentDateTime();
    const QString zeit = QLocale().language() == QLocale::C
                             ? QLocale::c().toString(jetzt, QStringLiteral("dd.MM.yyyy HH:mm:ss"))
                             : Format(jetzt, QStringLiteral("General Date"));
    const QString zeile = zeit + u' ' + Meldung + QStringLiteral("\r\n");
    const QByteArray daten = zeile.toUtf8();
    return f.write(daten) == daten.size();
}
