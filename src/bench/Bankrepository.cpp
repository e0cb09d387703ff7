/*
 * Reads and writes rows of the bench table baenke and the unit list sensor3einheiten over one
 * stored connection, with every value bound to a placeholder. The read methods go through
 * DB_Zeilen with a lambda per row and return nullopt when the query fails, copying the reason into
 * the caller's optional fehler through merken. An update is first built as a Bankanweisung, the
 * SQL text with its values in placeholder order, and then run by ausfuehren, so Bank_anweisung can
 * be called without a connection.
 */
#include "bench/Bankrepository.h"

#include "core/Datenbank.h"
#include "core/Zahlen.h"

#include <QSqlError>
#include <QSqlQuery>

#include <cmath>

namespace {

/// A column that holds a whole number; empty for Null, text or a fraction.
std::optional<int> ganzzahl(const QVariant& v)
{
    if (v.isNull())
        return std::nullopt;
    bool ok = false;
    // Reading through the text treats numeric, string and decimal columns alike: "3" and 3.0 both
    // give 3, "2.5" fails the floor test and "abc" fails ok.
    const double d = v.toString().trimmed().toDouble(&ok);
    // The 1e9 bound keeps the cast to int in range, so a value such as 5e12 becomes empty instead
    // of overflowing.
    if (!ok || d != std::floor(d) || std::abs(d) > 1e9)
        return std::nullopt;
    return static_cast<int>(d);
}

void merken(QString* fehler, const QSqlError& e)
{
    // A null fehler drops the error; an empty driver text is replaced by a fixed reason, so fehler
    // is never left empty after a failure.
    if (fehler)
        *fehler = e.text().isEmpty() ? QStringLiteral("database not open") : e.text();
}

} // namespace

Bankrepository::Bankrepository(QSqlDatabase db)
    : m_db(std::move(db))
{
}

std::optional<QVector<Bankrepository::Bank>> Bankrepository::Baenke(QString* fehler)
{
    QSqlError e;
    // bankid is read as a double, matching the double ids the other methods take.
    auto z = DB_Zeilen<Bank>(m_db, QStringLiteral("SELECT bankid, bankbez FROM baenke ORDER BY bankbez"), {}, &e,
                             [](const QSqlQuery& q) { return Bank{q.value(0).toDouble(), DB_Text(q.value(1))}; });
    if (!z)
        merken(fehler, e);
    return z;
}

std::optional<QStringList> Bankrepository::Einheiten(QString* fehler)
{
    QSqlError e;
    auto z = DB_Zeilen<QString>(m_db, QStringLiteral("SELECT ebez FROM sensor3einheiten ORDER BY ebez"), {}, &e,
                                [](const QSqlQuery& q) { return DB_Text(q.value(0)); });
    // A failed query returns before the copy; an empty table gives an empty list, not nullopt.
    if (!z) {
        merken(fehler, e);
        return std::nullopt;
    }
    return QStringList(z->begin(), z->end());
}

std::optional<Bankzeile> Bankrepository::lesen(double bankid, QString* fehler)
{
    QSqlError e;
    const auto z = DB_Zeilen<Bankzeile>(
        m_db,
        QStringLiteral("SELECT bankid, bankbez, Banktyp, portbase, dawandler, Atemdruck, Mitteldruck, Sensor3, "
                       "Sensor3bez, Sensor3Einheit FROM baenke WHERE bankid = ?"),
        {bankid}, &e, [](const QSqlQuery& q) {
            Bankzeile b;
            b.bankid = q.value(0).toDouble();
            b.bankbez = DB_Text(q.value(1));
            b.Banktyp = ganzzahl(q.value(2));
            b.portbase = ganzzahl(q.value(3));
            b.dawandler = ganzzahl(q.value(4));
            b.Atemdruck = ganzzahl(q.value(5));
            b.Mitteldruck = ganzzahl(q.value(6));
            b.Sensor3 = ganzzahl(q.value(7));
            b.Sensor3bez = DB_Text(q.value(8));
            b.Sensor3Einheit = DB_Text(q.value(9));
            return b;
        });
    if (!z) {
        merken(fehler, e);
        return std::nullopt;
    }
    // A missing row also gives nullopt but leaves fehler as it was, which is how a caller tells a
    // missing bench from a failed query.
    if (z->isEmpty())
        return std::nullopt;
    // With duplicate ids only the first row returned is used.
    return z->front();
}

Bankanweisung Bankrepository::Bank_anweisung(double bankid, const Bankseite& s)
{
    QStringList teile;
    QVariantList werte;
    // Each call appends the "name=?" part and its value together, so the text and werte keep the
    // same order.
    const auto spalte = [&](const char* name, const QVariant& wert) {
        teile << QLatin1String(name) + QStringLiteral("=?");
        werte << wert;
    };
    spalte("Atemdruck", s.Atemdruck);
    spalte("Mitteldruck", s.Mitteldruck);
    spalte("Sensor3", s.Sensor3);
    spalte("Sensor3bez", s.Sensor3bez);
    spalte("sensor3Einheit", s.Sensor3Einheit);
    // An empty option adds no column, so the stored value stays as it is.
    if (s.Banktyp)
        spalte("Banktyp", *s.Banktyp);
    bool ok = false;
    // The box takes the port as typed, in the setting's digits too.
    const int port = Zahlen::lateinisch(s.Tvcomport).toInt(&ok);
    // Port text "3" gives Tvcomport=3; "0", "13" or text that is not a number leaves the column
    // out.
    if (ok && port >= 1 && port <= 12)
        spalte("Tvcomport", port);
    if (s.dawandler)
        spalte("dawandler", *s.dawandler);
    if (s.portbase)
        spalte("portbase", *s.portbase);
    // The id goes last because the where placeholder follows every set part: with only the five
    // fixed columns there are five parts and six values.
    werte << bankid;
    return {QStringLiteral("update baenke set ") + teile.join(QStringLiteral(", ")) + QStringLiteral(" where bankid=?"),
            werte};
}

bool Bankrepository::ausfuehren(const Bankanweisung& a, QString* fehler)
{
    QSqlQuery q(m_db);
    const bool ok = DB_ausfuehren(q, a.sql, a.werte);
    if (!ok)
        merken(fehler, q.lastError().isValid() ? q.lastError() : m_db.lastError());
    return ok;
}

bool Bankrepository::Bank_updaten(double bankid, const Bankseite& seite, QString* fehler)
{
    return ausfuehren(Bank_anweisung(bankid, seite), fehler);
}

bool Bankrepository::Einheit_setzen(double bankid, const QString& einheit, QString* fehler)
{
    // A closed connection is reported without running the statement.
    if (!m_db.isOpen()) {
        merken(fehler, m_db.lastError());
        return false;
    }
    return ausfuehren({QStringLiteral("update baenke set Sensor3Einheit=? where bankid=?"), {einheit, bankid}}, fehler);
}

bool Bankrepository::Sensor3_setzen(double bankid, const QString& bez, const QString& einheit, QString* fehler)
{
    return ausfuehren(
        {QStringLiteral("update Baenke set Sensor3Bez=?, Sensor3Einheit=? where Bankid=?"), {bez, einheit, bankid}},
        fehler);
}
