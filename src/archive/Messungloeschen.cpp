#include "archive/Messungloeschen.h"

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
    const QDir bilder(QDir(pufferverzeichnis).filePath(QStringLiteral("Messbilder")));
    const QDir messungen(QDir(pufferverzeichnis).filePath(QStringLiteral("Messungen")));
    struct Datei
    {
        Loeschschritt schritt;
        const QDir& ordner;
        QString name;
    };
    const Datei dateien[] = {
        {Loeschschritt::Schleifenbild, bilder, QStringLiteral("M%1.jpg").arg(messid)},
        {Loeschschritt::Kurvenbild, bilder, QStringLiteral("A%1.jpg").arg(messid)},
        {Loeschschritt::Bufferdatei, messungen, QStringLiteral("M%1.BFS").arg(messid)},
    };
    for (const Datei& d : dateien) {
        if (d.schritt == Loeschschritt::Kurvenbild && !mitKurvenbild)
            continue;
        if (gestoert(d.schritt)) {
            erg.fehler = d.ordner.filePath(d.name) + QStringLiteral(": remove refused");
            continue;
        }
        if (const QString f = entfernen(d.ordner, d.name); !f.isEmpty())
            erg.fehler = f;
    }
    return erg;
}
