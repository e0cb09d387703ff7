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
    return QDir(G().cfg.Pufferverzeichnis).filePath(QStringLiteral("Messbilder"));
}

QString Messbild_Pfad(const QString& name)
{
    return QDir(Messbild_Ordner()).filePath(QStringLiteral("M") + name);
}
