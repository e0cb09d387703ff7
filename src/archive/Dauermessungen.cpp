#include "archive/Dauermessungen.h"

#include "archive/Messungspeichern.h"
#include "core/Format.h"
#include "core/Zahlen.h"

#include <QLocale>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include <limits>

DauermessungRepository::DauermessungRepository(QSqlDatabase db)
    : m_db(std::move(db))
{
}

std::optional<std::vector<DauermessungRepository::Regler>> DauermessungRepository::Regler_lesen(QString* fehler) const
{
    QSqlQuery q(m_db);
    // A missing serial or type name counts as empty text, as the list shows it.
    if (!q.exec(QStringLiteral("SELECT ifnull(Geraete.SerienNr, '') || ', ' || ifnull(Geraetetypen.typbez, '') "
                               "AS Atemregler, Geraete.GeraeteID FROM Geraetetypen INNER JOIN Geraete "
                               "ON Geraetetypen.typid = Geraete.typid ORDER BY Geraete.SerienNr, Geraetetypen.typbez"))) {
        if (fehler)
            *fehler = q.lastError().text();
        return std::nullopt;
    }
    std::vector<Regler> liste;
    while (q.next())
        liste.push_back({q.value(0).toString(), Zahlen::text(q.value(1).toDouble())});
    return liste;
}

std::optional<std::vector<DauermessungRepository::Zeile>> DauermessungRepository::Messungen(qint64 GeraeteID,
                                                                                           QString* fehler) const
{
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("SELECT MessID, Datum, Atemweg_min, Atemweg_max, Mitteldruck_min, Mitteldruck_max, "
                             "ifnull(Flaschendruck, '') || ' [' || ifnull(Sensor3Einheit, '') || ']' AS S3, cpoint, "
                             "Atemarbeit, AtemarbeitEin, AtemarbeitAus FROM Messung WHERE GeraeteID = ? "
                             "ORDER BY Datum, MessID"));
    q.addBindValue(GeraeteID);
    if (!q.exec()) {
        if (fehler)
            *fehler = q.lastError().text();
        return std::nullopt;
    }
    std::vector<Zeile> zeilen;
    while (q.next()) {
        Zeile z;
        z.MessID = q.value(0).toLongLong();
        if (const auto d = Wandzeit::isoLesen(q.value(1).toString()))
            z.Datum = *d;
        z.Atemweg_min = q.value(2).toString();
        z.Atemweg_max = q.value(3).toString();
        z.Mitteldruck_min = q.value(4).toString();
        z.Mitteldruck_max = q.value(5).toString();
        z.S3 = q.value(6).toString();
        z.cpoint = q.value(7).toString();
        z.Atemarbeit = q.value(8).toString();
        z.AtemarbeitEin = q.value(9).toString();
        z.AtemarbeitAus = q.value(10).toString();
        zeilen.push_back(std::move(z));
    }
    return zeilen;
}

QString Serienzeit_text(const Wandzeit& zeit)
{
    return Format(zeit, QStringLiteral("Short Date")) + u' ' + Format(zeit, QStringLiteral("hh:nn:ss"));
}

std::optional<Wandzeit> Serienzeit_lesen(const QString& text)
{
    // The locale's own digits and the direction marks it puts between the parts of a date, as
    // Serienzeit_text writes them, read as Latin digits and without the marks.
    const QString t = Zahlen::lateinisch(text).trimmed();
    if (t.isEmpty())
        return std::nullopt;
    // The window's own form (the short date with a four-digit year), the short date as the
    // locale has it, and the common German and ISO forms; each with or without seconds or time.
    // The time is split off behind the last blank (or "T") and read apart from the date, since
    // a date and time read together are a local moment, and a time the clocks skip is none.
    QString kurz = Zahlen::lateinisch(Regionalformat().dateFormat(QLocale::ShortFormat));
    QStringList daten{kurz};
    if (!kurz.contains(QLatin1String("yyyy")))
        daten.prepend(kurz.replace(QLatin1String("yy"), QLatin1String("yyyy")));
    daten << QStringLiteral("d.M.yyyy") << QStringLiteral("d.M.yy") << QStringLiteral("yyyy-MM-dd");
    const struct
    {
        char16_t trenner;
        const char* muster;
    } zeiten[] = {{u' ', "H:mm:ss"}, {u' ', "H:mm"}, {u'T', "HH:mm:ss"}, {0, nullptr}};
    for (const QString& datum : std::as_const(daten)) {
        for (const auto& z : zeiten) {
            QString datumstext = t;
            QTime zeit(0, 0);
            if (z.muster) {
                const qsizetype i = t.lastIndexOf(QChar(z.trenner));
                if (i < 0)
                    continue;
                zeit = QTime::fromString(t.mid(i + 1), QLatin1String(z.muster));
                if (!zeit.isValid())
                    continue;
                datumstext = t.left(i);
            }
            QDate d = QDate::fromString(datumstext, datum);
            if (!d.isValid())
                continue;
            if (!datum.contains(QLatin1String("yyyy")) && d.year() < 1950)
                d = d.addYears(100);
            return Wandzeit{d, zeit};
        }
    }
    return std::nullopt;
}

Zaehlschritt Serie_zaehlen(const QString& Az, int16_t Serie_Zaehler)
{
    const auto anzahl = Zahlen::parse(Az.trimmed());
    if (!anzahl)
        return {Serie_Zaehler, false};
    const int16_t n = Serie_Zaehler < std::numeric_limits<int16_t>::max() ? static_cast<int16_t>(Serie_Zaehler + 1)
                                                                         : Serie_Zaehler;
    return {n, !(*anzahl > n)};
}
