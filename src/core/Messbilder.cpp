/*
 * Builds the paths of a measurement's buffer file and pictures from a data directory or the
 * configured buffer directory; the functions only compose strings and touch no file.
 */
#include "core/Messbilder.h"

#include "core/Globals.h"
#include "core/Zahlen.h"

#include <QDir>

QString Messbild_Name(double BenutzerID, int fensterNr)
{
    return QStringLiteral("Messung") + Zahlen::text(BenutzerID) + QLatin1Char('_') + QString::number(fensterNr);
}

QString Messbild_Ordner()
{
    // Pictures of measurements not yet saved live under the buffer directory from the
    // configuration, not under the data directory.
    return QDir(G().cfg.Pufferverzeichnis).filePath(QStringLiteral("Messbilder"));
}

QString Messbild_Pfad(const QString& name)
{
    return QDir(Messbild_Ordner()).filePath(QStringLiteral("M") + name);
}

QString Schleifenbild_vorlaeufig(double BenutzerID, int fensterNr)
{
    return Messbild_Pfad(Messbild_Name(BenutzerID, fensterNr)) + QStringLiteral(".jpg");
}

QString Messdatei_Pfad(const QString& datenverzeichnis, qint64 messid, bool import)
{
    // The case of the extension marks the import copy: messid 7 gives Messungen/M7.BFS, or M7.bfs
    // when import is true.
    return QDir(datenverzeichnis)
        .filePath(QStringLiteral("Messungen/M%1.%2").arg(messid).arg(import ? QStringLiteral("bfs") : QStringLiteral("BFS")));
}

QString Schleifenbild_Pfad(const QString& datenverzeichnis, qint64 messid)
{
    return QDir(datenverzeichnis).filePath(QStringLiteral("Messbilder/M%1.jpg").arg(messid));
}

QString Kurvenbild_Pfad(const QString& datenverzeichnis, qint64 messid)
{
    return QDir(datenverzeichnis).filePath(QStringLiteral("Messbilder/A%1.jpg").arg(messid));
}
