/*
 * Copies a checklist into the steps of an inspection run (Perg, Pergschritte) and reads and
 * updates those rows. anlegen and wechseln each work in one Transaktion: anlegen takes a station
 * key, inserts the Perg row and expands, while wechseln deletes the run's steps and expands anew.
 * ausdehnen runs the query and the inserts, trying the OEM checklist first and falling back to the
 * installation's own. Failures in ausfuehren and ausdehnen leave their text in m_fehler, which
 * gescheitert copies into the returned Expansion.
 */
#include "inspection/PergRepository.h"

#include "archive/Messungloeschen.h"
#include "core/Datenbank.h"
#include "core/Hilfsfunktionen.h"
#include "core/Schrittordnung.h"
#include "core/Zahlen.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>

namespace {

// Pergschritte's columns in table order: the grid column index is the position here.
constexpr std::array<const char*, Pruefung::kSpalten> kSpaltennamen{
    "PergID", "PrID", "Schritt", "Param1", "Param2", "Param3", "Param4", "bez", "Anweisung", "R1",
    "R2",     "R3",   "R4",      "R5",     "R6",     "R7",     "Reserve1", "Reserve2", "Methodenid", "Messid"};

// Columns 0 and 1 (PergID, PrID) and the kMethodenid and kMessid columns hold integers: schritte
// shows them through toLongLong and Spalten_schreiben binds them as qint64 from Zahlen::Val; every
// other column is text.
bool zahlenspalte(int n)
{
    return n == 0 || n == 1 || n == Pruefung::kMethodenid || n == Pruefung::kMessid;
}

/// A new expansion of `wahl` in transaction tr; when tr did not begin, it says why.
Expansion expansionBeginnen(const Transaktion& tr, Checkliste wahl)
{
    // The choice is filled in before the check, so a transaction that never began still returns
    // what was asked for, along with its error.
    Expansion e;
    e.gewaehlt = wahl;
    if (!tr.aktiv())
        e.fehler = tr.fehler().text();
    return e;
}

/// Commits the expansion of a run into n steps; the result carries the run's key, or why
/// nothing was kept.
Expansion expansionFestschreiben(Transaktion& tr, Expansion e, int n, qint64 PergID)
{
    // A failed commit keeps ok false; the step count and key are only filled in once the rows are
    // kept.
    if (!tr.commit()) {
        e.fehler = tr.fehler().text();
        return e;
    }
    e.ok = true;
    e.schritte = n;
    e.PergID = PergID;
    return e;
}

// The checklist steps of a type for the bench in use, with their method's and instruction's
// texts in the user's language; a step lacking either text or a method the bench does not
// have is left out. The owner test is appended by the caller.
const QString kChecklistenabfrage = QStringLiteral(
    "SELECT p.PrID, p.Schritt, p.Param1, p.Param2, p.Param3, p.Param4, "
    "ms.zs_param1, ms.zs_param2, ms.zs_param3, ms.zs_param4, p.MethodenID, ms.bez, asp.bez "
    "FROM Pruefprotokolle p "
    "INNER JOIN Methoden m ON m.methodenid = p.MethodenID "
    "INNER JOIN MethodenSP ms ON ms.methodenid = m.methodenid "
    "INNER JOIN Anweisungen a ON a.AnweisungsID = p.AnweisungsID "
    "INNER JOIN AnweisungenSP asp ON asp.AnweisungsID = a.AnweisungsID "
    "INNER JOIN BaenkeMethoden bm ON bm.methodenid = m.methodenid "
    "WHERE asp.spid = ? AND ms.spid = ? AND p.typid = ? AND bm.bankid = ? ");

/// A step parameter as the grid shows it: "label: value" with a decimal point; empty for Null.
QString parameter(const QVariant& bezeichnung, const QVariant& wert)
{
    // Null yields an empty string, not "label: ". Only Double, LongLong and Int values go through
    // Zahlen::text; a text value, even one that parses as a number, keeps its own digits, with
    // commas turned into points.
    if (wert.isNull())
        return {};
    QString text;
    bool zahl = false;
    const double d = wert.toDouble(&zahl);
    if (zahl && (wert.typeId() == QMetaType::Double || wert.typeId() == QMetaType::LongLong
                 || wert.typeId() == QMetaType::Int))
        text = Zahlen::text(d);
    else
        text = Komma_zu_Punkt(wert.toString());
    return DB_Text(bezeichnung) + QStringLiteral(": ") + text;
}

} // namespace

PergRepository::PergRepository(QSqlDatabase db)
    : m_db(std::move(db))
{
}

// Inserts one Pergschritte row per checklist step under PergID and returns their count, or -1 with
// m_fehler set; it opens no transaction, so the callers' Transaktion covers every insert. wahl is
// in and out: when OEM finds no row, the own checklist is read and wahl becomes Eigene.
int PergRepository::ausdehnen(qint64 PergID, Checkliste& wahl, const Checklistenfilter& f)
{
    auto lesen = [&](Checkliste w, QSqlQuery& q) {
        q.setForwardOnly(true);
        if (!q.prepare(kChecklistenabfrage
                       + (w == Checkliste::OEM ? QStringLiteral("AND p.AdressID <> ? ") : QStringLiteral("AND p.AdressID = ? "))
                       + QStringLiteral("ORDER BY ")
                       + Schrittordnung(QStringLiteral("p.Schritt"), QStringLiteral("p.PrID"))))
            return false;
        // Five values for five placeholders: the language for asp.spid and ms.spid, then the type,
        // the bench, and the station for the appended AdressID test (OEM means any owner other
        // than the station).
        for (const QVariant& v : {QVariant(f.SprachID), QVariant(f.SprachID), QVariant(f.typid), QVariant(f.BankID),
                                  QVariant(f.Stationsnummer)})
            q.addBindValue(v);
        return q.exec();
    };

    QSqlQuery q(m_db);
    if (!lesen(wahl, q)) {
        m_fehler = q.lastError().text();
        return -1;
    }
    bool zeile = q.next();
    // The fallback needs an OEM query that succeeded but returned no row; a failed query has
    // already returned -1.
    if (!zeile && wahl == Checkliste::OEM) {
        // No OEM checklist for this type and bench: the installation's own one serves.
        wahl = Checkliste::Eigene;
        q = QSqlQuery(m_db);
        if (!lesen(wahl, q)) {
            m_fehler = q.lastError().text();
            return -1;
        }
        zeile = q.next();
    }

    QSqlQuery ins(m_db);
    if (!ins.prepare(QStringLiteral("insert into Pergschritte (PergID, PrID, Schritt, Param1, Param2, Param3, Param4, "
                                    "bez, Anweisung, Methodenid) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"))) {
        m_fehler = ins.lastError().text();
        return -1;
    }
    int n = 0;
    // The first row was fetched above. Columns 2..5 are Param1..Param4 and 6..9 their labels, so
    // Param1 pairs with zs_param1; 10 is the method key, and 11 and 12 are the method and
    // instruction texts that become bez and Anweisung.
    for (; zeile; zeile = q.next()) {
        ins.addBindValue(PergID);
        ins.addBindValue(q.value(0));
        ins.addBindValue(DB_Text(q.value(1)));
        for (int i = 0; i < 4; ++i)
            ins.addBindValue(parameter(q.value(6 + i), q.value(2 + i)));
        ins.addBindValue(DB_Text(q.value(11)));
        ins.addBindValue(DB_Text(q.value(12)));
        ins.addBindValue(q.value(10));
        if (!ins.exec()) {
            m_fehler = ins.lastError().text();
            return -1;
        }
        ++n;
    }
    return n;
}

// Copies the last error text into e; ok stays false and the caller returns without committing.
Expansion PergRepository::gescheitert(Expansion e) const
{
    e.fehler = m_fehler;
    return e;
}

Expansion PergRepository::anlegen(qint64 GeraeteID, Checkliste wahl, const Checklistenfilter& f,
                                  const QDateTime& jetzt)
{
    Transaktion tr(m_db);
    Expansion e = expansionBeginnen(tr, wahl);
    if (!tr.aktiv())
        return e;
    // The steps of a deleted run stay in their table: a key is never handed out again while
    // step rows still carry it, or the new run would show them as its own.
    const QString station = QStringLiteral("%1").arg(f.Stationsnummer, 6, 10, QLatin1Char('0'));
    // Stationsnummer 42 becomes "000042". The larger of the two keys is used; if either lookup
    // fails there is no key and nothing is inserted.
    auto id = Stationsschluessel(m_db, QStringLiteral("Perg"), QStringLiteral("PergID"), station);
    const auto schrittId = Stationsschluessel(m_db, QStringLiteral("Pergschritte"), QStringLiteral("PergID"), station);
    if (id && schrittId)
        id = std::max(*id, *schrittId);
    else
        id.reset();
    if (!id) {
        e.fehler = QStringLiteral("no key for Perg");
        return e;
    }
    QSqlQuery q(m_db);
    if (!ausfuehren(q, QStringLiteral("insert into Perg (PergID, GeraeteID, Datum) values (?, ?, ?)"),
                    {*id, GeraeteID, jetzt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))}))
        return gescheitert(e);
    const int n = ausdehnen(*id, e.gewaehlt, f);
    if (n < 0)
        return gescheitert(e);
    if (n == 0) {
        // Nothing of an empty run stays.
        tr.rollback();
        // ok with no key and no steps tells the caller the checklist was empty; e.gewaehlt says
        // which checklist was tried last.
        e.ok = true;
        return e;
    }
    return expansionFestschreiben(tr, e, n, *id);
}

// Replaces the steps of an existing run: the old rows are deleted first, then the checklist of
// wahl is expanded in. When the new checklist is empty the Perg row goes too, and the commit
// returns ok with key 0 instead of rolling back as anlegen does.
Expansion PergRepository::wechseln(qint64 PergID, Checkliste wahl, const Checklistenfilter& f)
{
    Transaktion tr(m_db);
    Expansion e = expansionBeginnen(tr, wahl);
    if (!tr.aktiv())
        return e;
    QSqlQuery d(m_db);
    if (!ausfuehren(d, QStringLiteral("delete from Pergschritte where PergID = ?"), {PergID}))
        return gescheitert(e);
    const int n = ausdehnen(PergID, e.gewaehlt, f);
    if (n < 0)
        return gescheitert(e);
    QSqlQuery p(m_db);
    if (n == 0 && !ausfuehren(p, QStringLiteral("delete from Perg where PergID = ?"), {PergID}))
        return gescheitert(e);
    return expansionFestschreiben(tr, e, n, n > 0 ? PergID : 0);
}

// Column i+1 of "select rowid, *" is grid column i, which holds while Pergschritte's table order
// matches kSpaltennamen. Null becomes an empty string, and integer columns go through toLongLong,
// so a stored 7.0 shows as "7". On failure, fehler gets the text that ausfuehren left in m_fehler.
std::optional<QVector<Pergschritt>> PergRepository::schritte(qint64 PergID, QString* fehler)
{
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!ausfuehren(q,
                    QStringLiteral("select rowid, * from Pergschritte where PergID = ? order by ")
                        + Schrittordnung(QStringLiteral("Schritt"), QStringLiteral("rowid")),
                    {PergID})) {
        if (fehler)
            *fehler = m_fehler;
        return std::nullopt;
    }
    QVector<Pergschritt> r;
    while (q.next()) {
        Pergschritt s;
        s.rowid = q.value(0).toLongLong();
        for (int i = 0; i < Pruefung::kSpalten; ++i) {
            const QVariant v = q.value(i + 1);
            s.spalten[static_cast<size_t>(i)] =
                v.isNull() ? QString() : (zahlenspalte(i) ? QString::number(v.toLongLong()) : v.toString());
        }
        r.push_back(std::move(s));
    }
    return r;
}

// Writes the given grid columns of one step in a single update on the passed connection. Every
// index is checked before any SQL is built, so one index outside 0..kSpalten-1 fails the call with
// nothing written. Example: {3: "a", 7: "b"} gives "update Pergschritte set Param1 = ?, bez = ?
// where rowid = ?", bound with "a", "b" and the rowid; the second pass over werte binds in the
// same order as the first.
bool PergRepository::Spalten_schreiben(QSqlDatabase& db, qint64 rowid, const Pruefungslauf::Spaltenwerte& werte,
                                       QString* fehler)
{
    if (werte.isEmpty())
        return true;
    QStringList zuweisungen;
    for (const auto& [n, text] : werte) {
        if (n < 0 || n >= Pruefung::kSpalten) {
            if (fehler)
                *fehler = QStringLiteral("no grid column %1").arg(n);
            return false;
        }
        zuweisungen << QString::fromLatin1(kSpaltennamen[static_cast<size_t>(n)]) + QStringLiteral(" = ?");
    }
    QSqlQuery q(db);
    if (!q.prepare(QStringLiteral("update Pergschritte set ") + zuweisungen.join(QStringLiteral(", "))
                   + QStringLiteral(" where rowid = ?"))) {
        if (fehler)
            *fehler = q.lastError().text();
        return false;
    }
    for (const auto& [n, text] : werte)
        q.addBindValue(zahlenspalte(n) ? QVariant(static_cast<qint64>(Zahlen::Val(text))) : QVariant(text));
    q.addBindValue(rowid);
    if (!q.exec()) {
        if (fehler)
            *fehler = q.lastError().text();
        return false;
    }
    return true;
}

bool PergRepository::Endergebnis_speichern(qint64 PergID, const QString& ergebnis)
{
    QSqlQuery q(m_db);
    return ausfuehren(q, QStringLiteral("update Perg set Endergebnis = ? where PergID = ?"), {ergebnis, PergID});
}

bool PergRepository::Abschluss_speichern(qint64 PergID, const QString& ergebnis, qint64 status)
{
    QSqlQuery q(m_db);
    return ausfuehren(q, QStringLiteral("update Perg set Endergebnis = ?, status = ? where PergID = ?"),
                      {ergebnis, status, PergID});
}

bool PergRepository::Perg_loeschen(qint64 PergID)
{
    QSqlQuery q(m_db);
    return ausfuehren(q, QStringLiteral("delete from Perg where PergID = ?"), {PergID});
}

// Deletes the measurement of every step in the run whose Messid is not 0, and carries on after a
// failed one; the returned list holds each error text and is empty on success. A failed lookup
// returns its error alone and deletes nothing.
QStringList PergRepository::Messungen_loeschen(qint64 PergID, const QString& pufferverzeichnis)
{
    QStringList fehler;
    QSqlError e;
    const auto ids = DB_Zeilen<qint64>(m_db,
                                       QStringLiteral("select Messid from Pergschritte where Messid <> 0 and PergID = ?"),
                                       {PergID}, &e, [](QSqlQuery& q) { return q.value(0).toLongLong(); });
    if (!ids)
        return {e.text()};
    for (qint64 id : *ids) {
        const Loeschergebnis r = Messung_loeschen(m_db, id, pufferverzeichnis, false);
        if (!r.fehler.isEmpty())
            fehler << r.fehler;
    }
    return fehler;
}

// Keeps the error text in m_fehler for gescheitert and for callers that only get a bool back.
bool PergRepository::ausfuehren(QSqlQuery& q, const QString& sql, const QVariantList& werte)
{
    QSqlError e;
    if (DB_ausfuehren(q, sql, werte, &e))
        return true;
    m_fehler = e.text();
    return false;
}

// The left join keeps a device without an Adresse row, whose Name then comes from DB_Text of Null.
// A Null status leaves k.status at its default. A missing run and a failed query both give
// nullopt.
std::optional<Pergkopf> PergRepository::kopf(qint64 PergID)
{
    QSqlQuery q(m_db);
    if (!ausfuehren(q,
                    QStringLiteral("select Geraete.ChipID, Geraete.EigentuemerID, Geraete.GeraeteID, Geraete.typid, "
                                   "Geraete.SerienNr, Perg.status, Adresse.Name from Geraete "
                                   "inner join Perg on Geraete.GeraeteID = Perg.GeraeteID "
                                   "left join Adresse on Adresse.AdressID = Geraete.EigentuemerID "
                                   "where Perg.PergID = ?"),
                    {PergID})
        || !q.next())
        return std::nullopt;
    Pergkopf k;
    k.ChipID = DB_Text(q.value(0));
    k.EigentuemerID = DB_Text(q.value(1));
    k.GeraeteID = DB_Text(q.value(2));
    k.typid = DB_Text(q.value(3));
    k.SerienNr = DB_Text(q.value(4));
    if (!q.value(5).isNull())
        k.status = q.value(5).toLongLong();
    k.Name = DB_Text(q.value(6));
    return k;
}

std::optional<Messwerte> PergRepository::messung(qint64 messid)
{
    QSqlQuery q(m_db);
    if (!ausfuehren(q,
                    QStringLiteral("select Datum, Atemweg_min, Atemweg_max, Mitteldruck_min, Mitteldruck_max, "
                                   "Flaschendruck, cpoint, Atemarbeit from Messung where MessID = ?"),
                    {messid})
        || !q.next())
        return std::nullopt;
    Messwerte m;
    // The eight columns fill txt[1] to txt[8] in select order (Datum to txt[1], Atemarbeit to
    // txt[8]); txt[0] is not set here.
    for (int i = 0; i < 8; ++i)
        m.txt[static_cast<size_t>(i + 1)] = DB_Text(q.value(i));
    return m;
}
