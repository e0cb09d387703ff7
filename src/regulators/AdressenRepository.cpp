/*
 * Reads and writes the customer addresses through the Tabellenquelle base: the list of keys to
 * page through, creation under the station's next key, deletion, and the regulators of an owner.
 * Failures are passed to merken and returned or turned into nullopt. Adressregeln holds the
 * window's pure rules: read-only ids, refused deletes and salutation type-ahead.
 */
#include "regulators/AdressenRepository.h"

#include "core/Datenbank.h"
#include "core/Sprache.h"

#include <QSqlQuery>

namespace {

// Wraps a plain message as a statement error, so that a missing key is returned like any database
// failure.
QSqlError fehlerText(const QString& text)
{
    return QSqlError(QString(), text, QSqlError::StatementError);
}

} // namespace

AdressenRepository::AdressenRepository(QSqlDatabase db, QString stationsnummer)
    : Tabellenquelle(std::move(db), QStringLiteral("Adresse"), QStringLiteral("AdressID"), {})
    , m_station(std::move(stationsnummer))
{
}

std::optional<QVector<QVariant>> AdressenRepository::schluesselliste()
{
    QSqlError f;
    // The station number is bound as an integer: "  004711 " binds 4711; a text that is no number
    // binds 0.
    auto liste = DB_Zeilen<QVariant>(
        db(), QStringLiteral("select AdressID from Adresse where UartID=0 or UartID=1 or AdressID=? order by AdressID"),
        {m_station.trimmed().toLongLong()}, &f, [](const QSqlQuery& q) { return q.value(0); });
    if (!liste)
        merken(f);
    return liste;
}

QSqlError AdressenRepository::anlegen(Datensatz& neu)
{
    // Key allocation, insert and commit run inside this one transaction.
    Transaktion t(db());
    if (!t.aktiv())
        return merken(t.fehler());
    // Allocated under the write lock, so that two windows never save the same key.
    const auto k = Stationsschluessel(db(), tabelle(), schluesselspalte(), m_station);
    if (!k)
        return merken(fehlerText(Sprachtext(QStringLiteral("Adresse_KeinSchluessel"))));
    // The caller's record receives the key, the station as Ueberstruktur and kind 1 before the
    // insert.
    neu.insert(schluesselspalte(), *k);
    neu.insert(QStringLiteral("UeberstrukturID"), m_station.trimmed().toLongLong());
    neu.insert(QStringLiteral("UartID"), 1);
    if (const QSqlError f = einfuegen(neu); f.isValid()) {
        // The key is taken out again, so that `neu` never carries the key of a row that was not
        // stored; a retry allocates a new one.
        neu.remove(schluesselspalte());
        return f;
    }
    if (!t.commit()) {
        neu.remove(schluesselspalte());
        return merken(t.fehler());
    }
    return {};
}

QSqlError AdressenRepository::loeschen(qint64 adressid)
{
    QSqlQuery q(db());
    QSqlError f;
    // The outcome of the delete is read from `f` alone; whatever merken makes of it is returned.
    DB_ausfuehren(q, QStringLiteral("delete from Adresse where AdressID=?"), {adressid}, &f);
    return merken(f);
}

std::optional<QVector<AdressenRepository::Regler>> AdressenRepository::regler(qint64 eigentuemerid)
{
    QSqlError fehler;
    auto r = DB_Zeilen<Regler>(
        db(),
        QStringLiteral("select geraete.GeraeteID, geraete.SerienNr, geraetetypen.typbez, geraete.geprueft, "
                       "geraete.typid from geraete inner join geraetetypen on geraete.typid=geraetetypen.typid "
                       "where geraete.EigentuemerID=?"),
        {eigentuemerid}, &fehler, [](const QSqlQuery& q) {
            // Columns are mapped in select order: id, serial number, type name, the check value as
            // text, type id.
            return Regler{q.value(0).toLongLong(), DB_Text(q.value(1)), DB_Text(q.value(2)), DB_Text(q.value(3)),
                          q.value(4).toLongLong()};
        });
    if (!r)
        merken(fehler);
    return r;
}

namespace Adressregeln {

bool gesperrt(const QString& adressid)
{
    bool ok = false;
    const double id = adressid.trimmed().toDouble(&ok);
    // "998" is locked, "999" is not; an empty or non-numeric id fails the conversion and stays
    // editable.
    return ok && id < 999;
}

bool loeschenVerweigert(const QString& adressid, const QString& stationsnummer)
{
    const QString id = adressid.trimmed();
    // Only an exact "0" after trimming; "00" goes on to the comparison below.
    if (id == QLatin1String("0"))
        return true;
    // Example: id "4711", station "4711": "0000004711".right(6) is "004711", and the station
    // padded to six is "004711", so delete is refused. A station number longer than six is not cut
    // and matches no id.
    return (QStringLiteral("000000") + id).right(6) == stationsnummer.trimmed().rightJustified(6, u'0');
}

std::optional<Ergaenzung> anredeErgaenzen(const QStringList& eintraege, const QString& getippt)
{
    if (getippt.isEmpty())
        return std::nullopt;
    const auto n = getippt.size();
    std::optional<Ergaenzung> r;
    for (const QString& e : eintraege)
        if (e.size() >= n && e.left(n).compare(getippt, Qt::CaseInsensitive) == 0)
            r = Ergaenzung{e, static_cast<int>(n), static_cast<int>(e.size() - n)};
    return r;
}

} // namespace Adressregeln
