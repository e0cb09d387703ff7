/*
 * Reads and writes table Standardtexte through one connection, and converts texts between the box
 * form with \n line breaks and the stored form with CR LF. Every statement binds its values, and
 * an insert allocates its key inside the same transaction as the insert. Errors are passed back
 * through an optional QSqlError pointer, which merken fills only when one is given.
 */
#include "archive/standardtexte.h"

#include "core/Datenbank.h"

#include <QSqlQuery>
#include <QVariant>

#include <utility>

namespace Standardtexte {

namespace {

void merken(QSqlError* ziel, const QSqlError& e)
{
    if (ziel)
        *ziel = e;
}

// Error for an update that matched no row, so the caller gets a message although the statement
// itself succeeded.
QSqlError keineZeile(qint64 StID)
{
    return QSqlError(QString(), QStringLiteral("Standardtexte: no row with StID %1").arg(StID),
                     QSqlError::StatementError);
}

} // namespace

Repository::Repository(QSqlDatabase db)
    : m_db(std::move(db))
{
}

std::optional<QVector<Eintrag>> Repository::liste(QSqlError* fehler)
{
    // Rows with equal text keep a fixed order by StID.
    return DB_Zeilen<Eintrag>(m_db, QStringLiteral("select StID, StBez, StText from Standardtexte order by StText, StID"),
                              {}, fehler, [](const QSqlQuery& q) {
                                  return Eintrag{q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString()};
                              });
}

std::optional<qint64> Repository::einfuegen(const QString& StBez, const QString& StText, QSqlError* fehler)
{
    // The key is read and used under one write lock, so two windows never hand out the same one.
    Transaktion t(m_db);
    if (!t.aktiv()) {
        merken(fehler, t.fehler());
        return std::nullopt;
    }
    QSqlQuery q(m_db);
    // Highest key so far: when the highest StID is 7 the new row gets 8, and when the value does
    // not convert to a number the new row gets 1.
    if (!q.exec(QStringLiteral("select max(StID) from Standardtexte")) || !q.next()) {
        merken(fehler, q.lastError());
        return std::nullopt;
    }
    bool zahl = false;
    const qint64 hoechste = q.value(0).toLongLong(&zahl);
    const qint64 id = zahl ? hoechste + 1 : 1;
    // Releases the select before the insert runs on the same connection.
    q.finish();

    QSqlQuery ins(m_db);
    if (!DB_ausfuehren(ins, QStringLiteral("insert into Standardtexte (StID, StBez, StText) values (?, ?, ?)"),
                       {id, StBez, StText}, fehler))
        return std::nullopt;
    if (!t.commit()) {
        merken(fehler, t.fehler());
        return std::nullopt;
    }
    return id;
}

bool Repository::aendern(qint64 StID, const QString& StBez, const QString& StText, QSqlError* fehler)
{
    QSqlQuery q(m_db);
    if (!DB_ausfuehren(q, QStringLiteral("update Standardtexte set StBez = ?, StText = ? where StID = ?"),
                       {StBez, StText, StID}, fehler))
        return false;
    // Another window may have deleted the row meanwhile; the edit would be lost without a word.
    if (q.numRowsAffected() < 1) {
        merken(fehler, keineZeile(StID));
        return false;
    }
    return true;
}

bool Repository::loeschen(qint64 StID, QSqlError* fehler)
{
    QSqlQuery q(m_db);
    return DB_ausfuehren(q, QStringLiteral("delete from Standardtexte where StID = ?"), {StID}, fehler);
}

QString alsZeilen(const QString& text)
{
    QString t = text;
    // CR LF is replaced first so it becomes one \n rather than two; any lone CR is replaced after
    // it.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

QString alsCrLf(const QString& text)
{
    return alsZeilen(text).replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

int Zeilenumbrueche(const QString& text)
{
    return static_cast<int>(alsZeilen(text).count(QLatin1Char('\n')));
}

QString Vorgabewert(const QString& text)
{
    return alsZeilen(text).replace(QLatin1Char('\n'), QStringLiteral("\\/"));
}

Zusammenstellung anfuegen(const QString& bisher, const QString& baustein)
{
    Zusammenstellung z;
    // The warning counts only the line breaks that were there before the append.
    z.warnen = Zeilenumbrueche(bisher) > kZeilenumbruecheWarnung;
    z.text = bisher.isEmpty() ? baustein : bisher + QLatin1Char('\n') + baustein;
    return z;
}

QString begrenzt(const QString& text, int hoechstens)
{
    QString t = alsZeilen(text);
    int laenge = 0;
    // A line break counts 2 and every other UTF-16 unit counts 1. With a limit of 5, "ab\ncd"
    // counts a 1, b 2, break 4, c 5, and d would make 6, so "ab\nc" is returned.
    for (int i = 0; i < t.size(); ++i) {
        const int zeichen = t.at(i) == QLatin1Char('\n') ? 2 : 1;
        if (laenge + zeichen > hoechstens)
            return t.left(i > 0 && t.at(i - 1).isHighSurrogate() ? i - 1 : i);
        laenge += zeichen;
    }
    return t;
}

} // namespace Standardtexte
