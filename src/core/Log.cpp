#include "core/Log.h"

#include "core/Format.h"
#include "core/Globals.h"

#include <QDateTime>
#include <QFile>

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
    const QString zeile =
        Format(QDateTime::currentDateTime(), QStringLiteral("General Date")) + u' ' + Meldung + QStringLiteral("\r\n");
    const QByteArray daten = zeile.toUtf8();
    return f.write(daten) == daten.size();
}
