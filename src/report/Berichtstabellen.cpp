/*
 * Defines the query, column layout and bound values for the reports' built-in tables, chosen by
 * name. Each Tabellendefinition carries the column headings, widths and result fields, an SQL
 * text, and for two of the tables an umformen step that rewrites the fetched result. An unknown
 * name gives nullopt.
 */
#include "report/Berichtstabellen.h"

#include "core/Datensatzeditor.h"
#include "core/Format.h"
#include "core/Schrittordnung.h"
#include "core/Sprache.h"
#include "core/Wartungsdatum.h"

namespace {

// One report column: its heading, its width and the result column whose values it shows.
Pr::Spaltendefinition spalte(const QString& kopf, float breite, const char* feld)
{
    Pr::Spaltendefinition s;
    s.Ueberschrift = kopf;
    s.Breite = breite;
    s.FeldInDB = QString::fromLatin1(feld);
    return s;
}

// Texts joined as the old database joined them: a missing part counts as empty text.
const char* const kontakt = "ifnull(Anrede, '') || ' ' || ifnull(Vorname, '') || ' ' || ifnull(Name, '')";

// Matches a result column by name regardless of letter case. It returns -1 when the column is
// absent, and each rewrite step then leaves the result untouched.
qsizetype spalteIn(const Abfrageergebnis& e, const char* name)
{
    for (qsizetype i = 0; i < e.spalten.size(); ++i)
        if (e.spalten[i].compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

} // namespace

std::optional<Tabellendefinition> Berichtstabelle(const QString& name, double PergID)
{
    Tabellendefinition t;
    if (name == QStringLiteral("Pruefschritte")) {
        t.spalten = {spalte(Sprache::t("Druck_Checklist_Schritt"), 15, "Schritt"),
                     spalte(QStringLiteral("Param. 1"), 17, "Param1"),
                     spalte(QStringLiteral("Param. 2"), 17, "Param2"),
                     spalte(QStringLiteral("Param. 3"), 17, "Param3"),
                     spalte(QStringLiteral("Param. 4"), 17, "Param4"),
                     spalte(Sprache::t("Druck_Checklist_Bezeichnung"), 40, "bez"),
                     spalte(Sprache::t("Druck_Checklist_Beurteilung"), 20, "R1")};
        // A step with a measurement (messid other than 0) shows "*" after its label: "3" becomes
        // "3*". ifnull turns a null label into "*" alone, not null.
        t.sql = QStringLiteral("SELECT CASE WHEN messid = 0 THEN schritt ELSE ifnull(schritt, '') || '*' END AS Schritt, "
                               "Param1, Param2, Param3, Param4, bez, R1, R2, R3, R4, R5, R6, R7, Methodenid, messid "
                               "FROM pergschritte WHERE pergid = ? ORDER BY ")
                // The run's order, on the stored label: a bare "schritt" would be the output
                // column, whose "*" of a measured step moves it.
                + Schrittordnung(QStringLiteral("pergschritte.schritt"), QStringLiteral("pergschritte.rowid"));
        // The only bound value, for the query's single "?".
        t.werte = {PergID};
        return t;
    }
    if (name == QStringLiteral("Wartungsliste")) {
        t.spalten = {spalte(Sprache::t("Searchadress_ListeSP1"), 30, "Firma"),
                     spalte(Sprache::t("Druck_Checklist_Kontakt"), 35, "Kontakt"),
                     spalte(Sprache::t("Regulators_ChipkartenNr"), 30, "ChipID"),
                     spalte(Sprache::t("Regulators_Seriennummer_ZweiteStufe"), 30, "Seriennr"),
                     spalte(Sprache::t("Druck_Checklist_Wartungsdatum"), 30, "Wartungsdatum")};
        // geprueft, erstellt and Checkintervall are fetched only for umformen; none of them is a
        // shown column.
        t.sql = QStringLiteral("SELECT Firma, %1 AS Kontakt, ChipID, SerienNr, geprueft, erstellt, Checkintervall "
                               "FROM Adresse INNER JOIN Geraete ON Adresse.AdressID = Geraete.EigentuemerID "
                               "ORDER BY Adresse.Name")
                    .arg(QLatin1String(kontakt));
        // Only regulators whose inspection is due, with the date it fell due.
        t.umformen = [](Abfrageergebnis& e) {
            const qsizetype g = spalteIn(e, "geprueft"), h = spalteIn(e, "erstellt"), c = spalteIn(e, "Checkintervall");
            if (g < 0 || h < 0 || c < 0)
                return;
            // Due before now on the wall clock, as the due moment is one.
            const Wandzeit jetzt = Wandzeit::aus(QDateTime::currentDateTime());
            std::vector<std::vector<QVariant>> faellig;
            for (auto& z : e.zeilen) {
                // Rows without a due date, or whose due moment is not strictly before now, are
                // dropped; a moment equal to now is not yet due.
                const auto am = Wartung_faellig(z[size_t(g)], z[size_t(h)], z[size_t(c)]);
                if (!am || !(*am < jetzt))
                    continue;
                // The formatted due date becomes the row's new last value, under the Wartungsdatum
                // name added after the loop. Kept rows are moved into faellig, and the old list is
                // replaced as a whole.
                z.push_back(Format(am->datum, QStringLiteral("Short Date")));
                faellig.push_back(std::move(z));
            }
            e.zeilen = std::move(faellig);
            // Appended once, after the loop, so the column names again match the length of every
            // kept row.
            e.spalten << QStringLiteral("Wartungsdatum");
        };
        return t;
    }
    if (name == QStringLiteral("Adressliste")) {
        t.spalten = {spalte(Sprache::t("Searchadress_ListeSP1"), 25, "Firma"),
                     spalte(QStringLiteral("Name"), 30, "Kontakt"),
                     spalte(Sprache::t("Adresse_Strasse"), 25, "Strasse"),
                     spalte(Sprache::t("Adresse_PLZ"), 25, "PLZOrt"),
                     spalte(Sprache::t("Adresse_Telefon2"), 25, "Teletag"),
                     spalte(Sprache::t("Adresse_Telefon"), 25, "Teleabends"),
                     spalte(QStringLiteral("Email"), 40, "Email")};
        // Each phone field joins the area code and local number with "/" only when the local
        // number is not empty: "089" and "123456" give "089/123456", while "089" alone stays
        // "089". Only IDs above 1000000 are listed.
        t.sql = QStringLiteral(
                    "SELECT Firma, %1 AS Kontakt, Strasse, ifnull(PLZ, '') || ' ' || ifnull(Ort, '') AS PLZOrt, "
                    "ifnull(Televw2, '') || CASE WHEN ifnull(Telelokal2, '') <> '' THEN '/' ELSE '' END "
                    "|| ifnull(Telelokal2, '') AS Teletag, "
                    "ifnull(Televw, '') || CASE WHEN ifnull(Telelokal, '') <> '' THEN '/' ELSE '' END "
                    "|| ifnull(Telelokal, '') AS Teleabends, email "
                    "FROM Adresse WHERE adressid <> 0 AND adressid > 1000000 ORDER BY Firma, Name")
                    .arg(QLatin1String(kontakt));
        return t;
    }
    if (name == QStringLiteral("Reglerliste")) {
        t.spalten = {spalte(Sprache::t("Regulators_Seriennummer_ZweiteStufe"), 25, "Seriennr"),
                     spalte(Sprache::t("Regulators_ChipkartenNr"), 25, "ChipID"),
                     spalte(Sprache::t("Regulators_Herstellungsdatum"), 20, "erstellt"),
                     spalte(Sprache::t("Regulators_Regulatortyp"), 30, "typbez"),
                     spalte(Sprache::t("Searchadress_ListeSP1"), 40, "Firma"),
                     spalte(Sprache::t("Druck_Checklist_Kontakt"), 40, "Kontakt")};
        // typbez comes from the type table through typid. The inner joins leave out any regulator
        // without a matching owner address or type.
        t.sql = QStringLiteral("SELECT Firma, %1 AS Kontakt, ChipID, SerienNr, geprueft, erstellt, typbez "
                               "FROM Geraetetypen INNER JOIN (Adresse INNER JOIN Geraete "
                               "ON Adresse.AdressID = Geraete.EigentuemerID) ON Geraetetypen.typid = Geraete.typid "
                               "ORDER BY SerienNr")
                    .arg(QLatin1String(kontakt));
        // Dates as the user reads them, whichever way they were stored.
        t.umformen = [](Abfrageergebnis& e) {
            // erstellt values that datumLesen cannot read are left as stored.
            const qsizetype h = spalteIn(e, "erstellt");
            if (h < 0)
                return;
            for (auto& z : e.zeilen)
                if (const auto d = Datensatzeditor::datumLesen(z[size_t(h)]))
                    z[size_t(h)] = Format(*d, QStringLiteral("Short Date"));
        };
        return t;
    }
    return std::nullopt;
}
