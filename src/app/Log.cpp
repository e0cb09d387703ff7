/*
 * Appends one timestamped line per call to Zembra.Log in the program directory; when the file
 * cannot be opened the message is dropped silently.
 */
#include "app/Log.h"

#include "app/Globals.h"

#include <QDateTime>
#include <QFile>

QString Logdatei()
{
    return G().Programmpfad + QStringLiteral("Zembra.Log");
}

void Log_schreiben(const QString& Meldung)
{
    QFile f(Logdatei());
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        return;
    const QString zeile = QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")) + u' ' + Meldung
                          + u'\n';
    f.write(zeile.toUtf8());
}
