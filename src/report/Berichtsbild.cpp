/*
 * Loads a report picture through Bild_laden; on failure it replaces that call's reason with a
 * translated message that names only the file, worded by whether the file exists.
 */
#include "report/Berichtsbild.h"

#include "core/Sprache.h"
#include "report/Pr.h"

#include <QFileInfo>

QImage Berichtsbild_laden(const QString& pfad, QString& fehler)
{
    QString grund;
    QImage bild = Bild_laden(pfad, grund);
    if (bild.isNull()) {
        const QFileInfo datei(pfad);
        fehler = Sprachtext(datei.isFile() ? QStringLiteral("Pr_Bild_unlesbar") : QStringLiteral("Pr_Bild_fehlt"))
                     .arg(datei.fileName());
    }
    return bild;
}
