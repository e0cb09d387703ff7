#include "archive/Messungloeschen.h"

#include "core/Messbilder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// Removes every file of the folder whose name equals `name` without regard to case (the save
// writes M<id>.BFS, an import copy M<id>.bfs). Empty on success, else why not.
QString entfernen(const QDir& ordner, const QString& name)
{
    if (!ordner.exists())
        return {};
    const QStringList eintraege = ordner.entryList(QDir::Files | QDir::Hidden | QDir::System);
    QString fehler;
    for (const QString& e : eintraege) {
        if (e.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        QFile f(ordner.filePath(e));
        if (!f.remove())
            fehler = ordner.filePath(e) + QStringLiteral(": ") + f.errorString();
    }
    return fehler;
}

} // namespace

Loeschergebnis Messung_loeschen(QSqlDatabase& db, qint64 messid, const QString& pufferverzeichnis, bool mitKurvenbild,
                                const std::function<bool(Loeschschritt)>& stoerung)
{
    Loeschergebnis erg;
    auto gestoert = [&](Loeschschritt s) { return stoerung && stoerung(s); };
    if (messid <= 0) {
        erg.fehler = QStringLiteral("no measurement %1").arg(messid);
        return erg;
    }

    // 1. The row. When it stays, its files stay too: it can still be opened.
    if (gestoert(Loeschschritt::Zeile)) {
        erg.fehler = QStringLiteral("delete from messung refused");
        return erg;
    }
    QSqlQuery q(db);
    if (!q.prepare(QStringLiteral("delete from Messung where MessID = ?"))) {
        erg.fehler = q.lastError().text();
        return erg;
    }
    q.addBindValue(messid);
    if (!q.exec()) {
        erg.fehler = q.lastError().text();
        return erg;
    }
    erg.zeileGeloescht = true;

    // 2. The files, each tried; the last failure is the one reported.
    struct Datei
    {
        Loeschschritt schritt;
        QString pfad;
    };
    const Datei dateien[] = {
        {Loeschschritt::Schleifenbild, Schleifenbild_Pfad(pufferverzeichnis, messid)},
        {Loeschschritt::Kurvenbild, Kurvenbild_Pfad(pufferverzeichnis, messid)},
        {Loeschschritt::Bufferdatei, Messdatei_Pfad(pufferverzeichnis, messid, false)},
    };
    for (const Datei& d : dateien) {
        if (d.schritt == Loeschschritt::Kurvenbild && !mitKurvenbild)
            continue;
        if (gestoert(d.schritt)) {
            erg.fehler = d.pfad + QStringLiteral(": remove refused");
            continue;
        }
        const QFileInfo datei(d.pfad);
        if (const QString f = entfernen(datei.dir(), datei.fileName()); !f.isEmpty())
            erg.fehler = f;
    }
    return erg;
}
