/*
 * Naming rules and database steps for a bulk import of buffer files. The root listing picks maker
 * folders, each folder's .bfs files are listed, a file's serial number comes from its name and its
 * recording minute from its headers. Massenimportdaten wraps one connection and keeps the last
 * failure text in m_fehler. naechsteTypid seeds the counter that Typ_fuer advances for each type
 * it creates; Regler_finden or Regler_anlegen supply the regulator, schon_importiert tests for a
 * duplicate by minute, and Regler_entfernen removes a regulator that got no measurement.
 */
#include "exchange/Massenimport.h"

#include "core/Bufferdatei.h"
#include "core/Datenbank.h"
#include "core/Zahlen.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>

#include <array>
#include <cmath>

QString Massenimport_Seriennummer(const QString& dateiname)
{
    // Qt's left() returns the whole string for a negative count, so the clamp is what makes a name
    // of four characters or fewer give an empty result.
    const QString ohneEndung = dateiname.left(std::max<qsizetype>(0, dateiname.size() - 4));
    // Only the first "-m" in any letter case is the marker; a later one is never tried, even when
    // the first fails the tests below.
    const qsizetype m = dateiname.indexOf(QStringLiteral("-m"), 0, Qt::CaseInsensitive);
    // The running number lies between the marker and the extension; a name too short to hold
    // one counts as a name without the marker.
    if (m >= 0 && m + 2 < ohneEndung.size()) {
        // Trace: "Ab-m12.bfs" gives ohneEndung "Ab-m12" and m = 2, so nummer is "12" and the
        // result is "Ab"; "x-m.bfs" gives ohneEndung of length 3 and m + 2 = 3, which fails the
        // length check.
        const QString nummer = ohneEndung.mid(m + 2);
        if (Zahlen::IsNumeric(nummer))
            return dateiname.left(m).trimmed();
    }
    return ohneEndung;
}

namespace {

// Sorted as a file system that ignores case lists its entries.
constexpr QDir::SortFlags kListenfolge = QDir::Name | QDir::IgnoreCase;

// Runs a statement with its values; false (and the error's text in fehler) when it fails.
bool importAusfuehren(QSqlQuery& q, const QString& sql, const QVariantList& werte, QString& fehler)
{
    QSqlError f;
    if (DB_ausfuehren(q, sql, werte, &f))
        return true;
    fehler = f.text();
    return false;
}

} // namespace

QList<Wurzeleintrag> Massenimport_Wurzel(const QString& wurzel)
{
    QList<Wurzeleintrag> eintraege;
    const QFileInfoList liste =
        QDir(wurzel).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot, kListenfolge);
    for (const QFileInfo& f : liste) {
        const QString name = f.fileName();
        // A plain file never counts as a maker folder, and the two excluded names are compared in
        // exact case.
        eintraege.push_back({name, f.isDir() && name != QLatin1String("Messbilder") && name != QLatin1String("Messungen")});
    }
    return eintraege;
}

QStringList Massenimport_Dateien(const QString& ordner)
{
    QStringList dateien;
    // Only the last three characters are tested, so a name such as "xbfs" without a dot is taken
    // too.
    for (const QString& name : QDir(ordner).entryList(QDir::Files | QDir::NoDotAndDotDot, kListenfolge))
        if (name.right(3).compare(QLatin1String("bfs"), Qt::CaseInsensitive) == 0)
            dateien.push_back(name);
    return dateien;
}

Kopfzeit Massenimport_Kopfzeit(const QString& pfad)
{
    Kopfzeit k;
    QFile f(pfad);
    if (!f.open(QIODevice::ReadOnly))
        return k;
    // A file shorter than the fixed file header, or one whose header does not parse, returns with
    // gelesen still false.
    std::array<uint8_t, Bufferdatei::kDateikopf> dateikopf{};
    if (f.read(reinterpret_cast<char*>(dateikopf.data()), dateikopf.size()) != Bufferdatei::kDateikopf)
        return k;
    const auto kopf = Bufferdatei::Dateikopf_lesen(dateikopf);
    // A file without channels or with a negative point count has no last channel header to seek
    // to.
    if (!kopf || kopf->kanaele < 1 || kopf->Punktzahl < 0)
        return k;
    std::array<uint8_t, Bufferdatei::kKanalkopf> kanalkopf{};
    // The seek target is computed from the channel and point counts; a seek that fails or a short
    // read gives up.
    if (!f.seek(Bufferdatei::Kanalkopf_offset(kopf->kanaele, kopf->Punktzahl))
        || f.read(reinterpret_cast<char*>(kanalkopf.data()), kanalkopf.size()) != Bufferdatei::kKanalkopf)
        return k;
    const auto letzter = Bufferdatei::Kanalkopf_lesen(kanalkopf);
    if (!letzter)
        return k;
    // gelesen is set even when the recording time is not valid, so the caller can tell an
    // unreadable file from one without a usable time.
    k.gelesen = true;
    k.aufnahme = Bufferdatei::Aufnahmezeitpunkt(*letzter);
    return k;
}

Massenimportdaten::Massenimportdaten(QSqlDatabase& db, QString stationsnummer)
    : m_db(db)
    , m_station(std::move(stationsnummer))
{
}

std::optional<double> Massenimportdaten::naechsteTypid()
{
    QSqlQuery q(m_db);
    // Ids from 1000 upward are left out of the maximum.
    if (!q.exec(QStringLiteral("select max(typid) from Geraetetypen where typid < 1000")) || !q.next()) {
        m_fehler = q.lastError().text();
        return std::nullopt;
    }
    bool zahl = false;
    const double maxi = q.value(0).toDouble(&zahl);
    // An empty table gives a NULL maximum and so the first id 0; a highest id of 37 gives 38.
    return q.value(0).isNull() || !zahl ? 0.0 : maxi + 1;
}

std::optional<Massenimportdaten::Typ> Massenimportdaten::Typ_fuer(const QString& ordner, double& naechste)
{
    const QString typbez = ordner + QStringLiteral("_default");
    QSqlQuery q(m_db);
    // The lookup ignores case, so a folder "abc" finds an existing "ABC_default".
    if (!importAusfuehren(q, QStringLiteral("select typid from Geraetetypen where typbez = ? collate nocase"), {typbez},
                          m_fehler))
        return std::nullopt;
    if (q.next())
        return Typ{true, Zahlen::text(q.value(0).toDouble())};

    QSqlQuery hersteller(m_db);
    if (!importAusfuehren(hersteller, QStringLiteral("select oemid from oemmodell where bez = ? collate nocase"),
                          {ordner}, m_fehler))
        return std::nullopt;
    // A maker missing from oemmodell, or one whose oemid is NULL, is stored as 0.
    const QVariant oemid = hersteller.next() ? hersteller.value(0) : QVariant(0);

    QSqlQuery neu(m_db);
    // Run without an error out-parameter: a failed insert leaves m_fehler unchanged, answers
    // gefunden false rather than nullopt, and does not advance naechste, so the next folder tries
    // the same id.
    if (!DB_ausfuehren(neu, QStringLiteral("insert into Geraetetypen (typid, typbez, oemid) values (?, ?, ?)"),
                       {naechste, typbez, oemid.isNull() ? QVariant(0) : oemid}))
        return Typ{};
    const QString typid = Zahlen::text(naechste);
    naechste += 1;
    return Typ{true, typid};
}

std::optional<qint64> Massenimportdaten::Regler_finden(const QString& seriennummer, const QString& typid)
{
    QSqlQuery q(m_db);
    if (!importAusfuehren(q,
                          QStringLiteral("select GeraeteID from Geraete where SerienNr = ? collate nocase and typid = ?"),
                          {seriennummer, typid.toDouble()}, m_fehler))
        return std::nullopt;
    // No matching row gives 0, which callers read as no regulator.
    return q.next() ? q.value(0).toLongLong() : 0;
}

qint64 Massenimportdaten::Regler_anlegen(const QString& seriennummer, const QString& typid, QString& grund)
{
    Transaktion t(m_db);
    if (!t.aktiv()) {
        grund = t.fehler().text();
        return 0;
    }
    // The station's next key is drawn inside the transaction, before either insert.
    const auto id = Stationsschluessel(m_db, QStringLiteral("Geraete"), QStringLiteral("GeraeteID"), m_station);
    if (!id) {
        grund = m_db.lastError().text();
        return 0;
    }
    const QString jetzt = DB_Jetzt();
    QSqlQuery q(m_db);
    if (!importAusfuehren(q,
                          QStringLiteral("insert into Geraete (GeraeteID, SerienNr, created_date, updated_date, typid) "
                                         "values (?, ?, ?, ?, ?)"),
                          {*id, seriennummer, jetzt, jetzt, typid.toDouble()}, grund)
        || !importAusfuehren(q, QStringLiteral("insert into Geraeterechte (GeraeteID, AdressID, reid) values (?, ?, 4)"),
                             {*id, m_station.toLongLong()}, grund))
        return 0;
    if (!t.commit()) {
        grund = t.fehler().text();
        return 0;
    }
    return *id;
}

bool Massenimportdaten::Regler_entfernen(qint64 geraeteid)
{
    Transaktion t(m_db);
    if (!t.aktiv()) {
        m_fehler = t.fehler().text();
        return false;
    }
    // Both deletes carry the same guard, so a regulator that holds a measurement keeps its rights
    // rows as well; the rights rows are deleted first.
    for (const char* sql : {"delete from Geraeterechte where GeraeteID = ? and not exists "
                            "(select 1 from Messung where GeraeteID = ?)",
                            "delete from Geraete where GeraeteID = ? and not exists "
                            "(select 1 from Messung where GeraeteID = ?)"}) {
        QSqlQuery q(m_db);
        if (!importAusfuehren(q, QLatin1String(sql), {geraeteid, geraeteid}, m_fehler))
            return false;
    }
    if (!t.commit()) {
        m_fehler = t.fehler().text();
        return false;
    }
    return true;
}

std::optional<bool> Massenimportdaten::schon_importiert(qint64 geraeteid, const Wandzeit& aufnahme)
{
    // Stored as "yyyy-MM-dd HH:mm:ss"; the file's time counts to the minute.
    QSqlQuery q(m_db);
    // Only the first 16 characters, the date with hour and minute, are compared, so measurements
    // whose stored seconds differ within the same minute still match.
    if (!importAusfuehren(q,
                          QStringLiteral("select MessID from Messung where GeraeteID = ? and substr(Datum, 1, 16) = ? "
                                         "limit 1"),
                          {geraeteid, aufnahme.iso().left(16)}, m_fehler))
        return std::nullopt;
    return q.next();
}
