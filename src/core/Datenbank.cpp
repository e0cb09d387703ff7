#include "core/Datenbank.h"

#include "core/Dialoge.h"
#include "core/Einstellungsdatei.h"
#include "core/Globals.h"
#include "core/Log.h"
#include "core/Schema.h"
#include "core/Sprache.h"
#include "core/Zahlen.h"
#include "platform/Files.h"

#include <QAtomicInt>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>

QString DBVerbindung_bilden(const QString& connect)
{
    // Paths from a Windows installation ("C:\\DATEN\\ZEMBRA.MDB") and relative paths are
    // taken inside the program directory.
    const QString c = connect.trimmed();
    if (c.isEmpty())
        return G().Programmpfad + QStringLiteral("ZEMBRA.db");
    return Files::aufloesen(c, G().Programmpfad);
}

QSqlDatabase DB_oeffnen(const QString& name)
{
    static QAtomicInt zaehler;
    const QString n = name.isEmpty() ? QStringLiteral("zembra-%1").arg(zaehler.fetchAndAddRelaxed(1)) : name;
    QSqlDatabase db = QSqlDatabase::contains(n) ? QSqlDatabase::database(n, false)
                                                : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), n);
    if (!db.isOpen())
        db.setDatabaseName(G().cfg.DBVerbindung);
    if (!db.isOpen() && db.open()) {
        QSqlQuery q(db);
        q.exec(QStringLiteral("PRAGMA foreign_keys = OFF"));
        q.exec(QStringLiteral("PRAGMA busy_timeout = 5000"));
    }
    return db;
}

QString DB_Fenstername(const QString& fenster)
{
    static QAtomicInt zaehler;
    return QStringLiteral("%1_%2").arg(fenster).arg(zaehler.fetchAndAddRelaxed(1) + 1);
}

void DB_schliessen(const QString& name)
{
    if (!QSqlDatabase::contains(name))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

EigeneVerbindung::EigeneVerbindung(const QString& wofuer)
    : m_name(DB_Fenstername(wofuer))
    , m_db(DB_oeffnen(m_name))
{
}

EigeneVerbindung::~EigeneVerbindung()
{
    m_db = QSqlDatabase();
    DB_schliessen(m_name);
}

Transaktion::Transaktion(QSqlDatabase& db)
    : m_db(db)
{
    QSqlQuery q(m_db);
    m_aktiv = q.exec(QStringLiteral("BEGIN IMMEDIATE"));
    if (!m_aktiv)
        m_fehler = q.lastError();
}

Transaktion::~Transaktion()
{
    rollback();
}

bool Transaktion::commit()
{
    if (!m_aktiv)
        return false;
    QSqlQuery q(m_db);
    if (!q.exec(QStringLiteral("COMMIT"))) {
        m_fehler = q.lastError();
        return false;
    }
    m_aktiv = false;
    return true;
}

void Transaktion::rollback()
{
    if (!m_aktiv)
        return;
    QSqlQuery q(m_db);
    q.exec(QStringLiteral("ROLLBACK"));
    m_aktiv = false;
}

QVariant Systemmeldung_lesen(QSqlDatabase& db, int nr)
{
    QSqlQuery q(db);
    if (!DB_ausfuehren(q, QStringLiteral("select Meldung from Systemmeldungen where fmNr=?"), {nr}))
        return QStringLiteral("ERR");
    if (!q.next())
        return {};
    return q.value(0);
}

QVariant Systemmeldung_lesen(int16_t nr)
{
    EigeneVerbindung v;
    if (!v.offen())
        return QStringLiteral("ERR");
    return Systemmeldung_lesen(v.db(), nr);
}

QSqlError Systemmeldung_setzen(QSqlDatabase& db, int32_t nr, const QString& meldung, const QString& bemerkung)
{
    QSqlError f;
    QSqlQuery q(db);
    if (!DB_ausfuehren(q, QStringLiteral("select fmNr from Systemmeldungen where fmNr=?"), {nr}, &f))
        return f;
    const bool vorhanden = q.next();
    q.finish();
    QSqlQuery w(db);
    if (vorhanden)
        DB_ausfuehren(w, QStringLiteral("update Systemmeldungen set Meldung=?, Bemerkung=? where fmNr=?"),
                      {meldung, bemerkung, nr}, &f);
    else
        DB_ausfuehren(w, QStringLiteral("insert into Systemmeldungen (fmNr, Meldung, Bemerkung) values (?, ?, ?)"),
                      {nr, meldung, bemerkung}, &f);
    return f;
}

QSqlError Systemmeldung_setzen(int32_t nr, const QString& meldung, const QString& bemerkung)
{
    EigeneVerbindung v;
    if (!v.offen())
        return v.db().lastError();
    return Systemmeldung_setzen(v.db(), nr, meldung, bemerkung);
}

namespace {

// The steps to version 2 on a database whose schema the caller has just completed: the
// version-2 objects (Systemmeldungen, Standardtexte, Geraete.HauptreglerID, Messung.LzMessung)
// exist from Schema::anlegen without touching what was there before.
QSqlError aufVersion2(QSqlDatabase& db)
{
    // Geraete.bez takes 250 characters: a narrower declaration is rebuilt with its rows.
    const int bez = Schema::spaltengroesse(db, QStringLiteral("Geraete"), QStringLiteral("bez"));
    if (bez > 0 && bez < 250) {
        if (const QSqlError f = Schema::neuAufbauen(db, QStringLiteral("Geraete")); f.isValid())
            return f;
    }

    // The first standard text comes from [Desktop] st; texts already kept stay as they are.
    QSqlError f;
    QSqlQuery q(db);
    if (!DB_ausfuehren(q,
                       QStringLiteral("insert into Standardtexte (StID, StBez, StText) "
                                      "select 1, ?, ? where not exists (select 1 from Standardtexte where StID=1)"),
                       {QStringLiteral("Standardtext"), INI_lesen(QStringLiteral("Desktop"), QStringLiteral("st"), QString())},
                       &f))
        return f;

    return Systemmeldung_setzen(db, 100, QString::number(kSchemaVersion), QStringLiteral("Datenbankversion"));
}

bool fehlgeschlagen(const QSqlDatabase& db, const QSqlError& f)
{
    const QString text = f.text().trimmed().isEmpty() ? QStringLiteral("unknown error") : f.text().trimmed();
    Dialoge::MsgBox(Sprachtext(QStringLiteral("Msgbox13")) + QStringLiteral("\n")
                        + QDir::toNativeSeparators(db.databaseName()) + QStringLiteral("\n") + text,
                    Dialoge::Knoepfe::Ok, Dialoge::Symbol::Fehler);
    Log_schreiben(QStringLiteral("ERR Nr. %1: %2").arg(f.nativeErrorCode().isEmpty() ? QStringLiteral("0")
                                                                                      : f.nativeErrorCode(),
                                                       text));
    return false;
}

} // namespace

bool Datenbank_aktualisieren(QSqlDatabase& db)
{
    if (!db.isOpen())
        return fehlgeschlagen(db, db.lastError());

    // "ERR" (no table), an empty text and "1" all count as below version 2.
    const double version = Zahlen::Val(Systemmeldung_lesen(db, 100).toString());
    const bool aktualisieren = version < kSchemaVersion;
    // A current and complete database is only read: a start on a read-only file, or while
    // another program holds the write lock, goes on.
    if (!aktualisieren && Schema::vollstaendig(db))
        return true;

    Transaktion t(db);
    if (!t.aktiv())
        return fehlgeschlagen(db, t.fehler());
    // Tables and columns that a newer program added are completed on every start, silently.
    if (const QSqlError f = Schema::anlegen(db); f.isValid())
        return fehlgeschlagen(db, f);
    if (aktualisieren) {
        if (const QSqlError f = aufVersion2(db); f.isValid())
            return fehlgeschlagen(db, f);
    }
    if (!t.commit())
        return fehlgeschlagen(db, t.fehler());
    if (aktualisieren)
        Log_schreiben(QStringLiteral("Datenbank auf Version %1 upgedated").arg(kSchemaVersion));
    return true;
}

std::optional<qint64> Stationsschluessel(QSqlDatabase& db, const QString& tabelle, const QString& spalte,
                                         const QString& stationsnummer)
{
    if (!Schema::istBezeichner(tabelle) || !Schema::istBezeichner(spalte))
        return std::nullopt;
    bool ok = false;
    const qint64 station = stationsnummer.trimmed().toLongLong(&ok);
    if (!ok || station < 0 || station > 999999)
        return std::nullopt;
    // The station's keys are the numbers station * 10^6 .. station * 10^6 + 999999 (the same
    // rows as the first six of the last twelve digits being the station number).
    const qint64 erster = station * 1000000;
    const qint64 letzter = erster + 999999;
    QSqlQuery q(db);
    q.prepare(QStringLiteral("select max(%1) from %2 where %1 >= ? and %1 <= ?").arg(spalte, tabelle));
    q.addBindValue(erster);
    q.addBindValue(letzter);
    if (!q.exec() || !q.next())
        return std::nullopt;
    if (q.value(0).isNull())
        return erster + 1;
    const qint64 maxi = q.value(0).toLongLong();
    // A full counter would run into the next station's keys.
    if (maxi >= letzter)
        return std::nullopt;
    return maxi + 1;
}

std::optional<qint64> Stationsschluessel(QSqlDatabase& db, const QString& tabelle, const QString& spalte)
{
    return Stationsschluessel(db, tabelle, spalte, G().ident.Stationsnummer);
}

QString DB_Jetzt()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString DB_Hersteller(const QString& typen, const QString& hersteller)
{
    // Built by joining: printf's own % pattern would be taken for a placeholder of arg().
    const QString oemid = typen + QStringLiteral(".oemid");
    return QStringLiteral("coalesce(") + hersteller + QStringLiteral(".bez, case when ") + oemid
           + QStringLiteral(" is null then '' else printf('%03d', ") + oemid + QStringLiteral(") end)");
}
