/*
 * Converts between the fields of a chip card record and the strings the chip card window shows and
 * accepts. anzeigen reads each field, multiplies pressures by the display factor and builds the
 * third sensor's caption. Satz_bauen goes the other way: it divides pressures by the factor,
 * rewrites plain numbers with a decimal comma, copies OEM, card number and Rest raw from the
 * record read, and sets the check number last. Text that does not parse as a number passes through
 * unchanged in every direction.
 */
#include "regulators/kartenanzeige.h"

#include "core/Format.h"
#include "core/Zahlen.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace Kartenanzeige {

namespace {

using Feld = Chipkartensatz::Feld;

const QString kMuster = QStringLiteral("#,##0.0");

} // namespace

std::optional<double> Anzeigezahl(const QString& text)
{
    return Zahlen::parse(text);
}

QString Druck_anzeigen(const QString& karte, double faktor)
{
    const auto v = Zahlen::parse(karte);
    // Only numbers are scaled; a card text that fails to parse is shown as it was read.
    return v ? Format(*v * faktor, kMuster) : karte;
}

QString Druck_schreiben(const QString& box, double faktor)
{
    const auto v = Anzeigezahl(box);
    // A zero factor would divide by zero, so the box text then goes to the card unchanged, as any
    // text that is not a number does.
    if (!v || faktor == 0)
        return box;
    return Kartenzahl(*v / faktor, kMuster);
}

QString Zahl_schreiben(const QString& box)
{
    const QString t = box.trimmed();
    if (!Anzeigezahl(t))
        return box;
    // The decimal sign as the reader takes it (the last of point and comma where both stand, a
    // single one alone) becomes a comma; the group separators go.
    const qsizetype punkte = t.count(u'.');
    const qsizetype kommas = t.count(u',');
    // Examples: "1.450,4" has both signs, so the last one, the comma, is the decimal sign and the
    // result is "1450,4". "10.5" has a single sign, so the point becomes a comma: "10,5". With two
    // points and no comma, dezimal is -1 and every point is dropped.
    const qsizetype dezimal = (punkte > 0 && kommas > 0) || punkte + kommas == 1
                                  ? std::max(t.lastIndexOf(u'.'), t.lastIndexOf(u','))
                                  : -1;
    // A locale group separator other than a point or comma, such as a space, is dropped as well.
    const QString gruppe = QLocale().groupSeparator();
    QString s;
    for (qsizetype i = 0; i < t.size(); ++i) {
        if (i == dezimal)
            s += u',';
        else if (t[i] != u'.' && t[i] != u',' && QStringView(t).mid(i, 1) != gruppe)
            s += t[i];
    }
    return s;
}

QString Sensor3_beschriftung(const QString& name, const QString& einheit)
{
    // Example: "CO2" with the unit "ppm" gives "CO2", ten blanks, then " [ppm]". Names longer than
    // 13 characters are not cut here.
    return name.trimmed().leftJustified(13, u' ') + QStringLiteral(" [") + einheit + u']';
}

QString Kartendatum(const QDateTime& zeit)
{
    // Two-digit year: the whole date and time fit the 17 characters of the field.
    return zeit.toString(QStringLiteral("dd.MM.yy hh:mm:ss"));
}

Anzeige anzeigen(const Chipkartensatz& satz, double faktor)
{
    Anzeige a;
    a.OEM = satz.text(Feld::OEM);
    a.RevisorID = satz.text(Feld::RevisorID);
    a.NameCC = satz.text(Feld::NameCC);
    a.SNR2 = satz.text(Feld::SNR2);
    a.Atemmin = Druck_anzeigen(satz.text(Feld::Atemmin), faktor);
    a.Atemmax = Druck_anzeigen(satz.text(Feld::Atemmax), faktor);
    a.Mittelmin = Druck_anzeigen(satz.text(Feld::Mittelmin), faktor);
    a.Mittelmax = Druck_anzeigen(satz.text(Feld::Mittelmax), faktor);
    a.Flasche = satz.text(Feld::Flasche);
    a.Arbeit = satz.text(Feld::Arbeit);
    a.Cpoint = Druck_anzeigen(satz.text(Feld::Cpoint), faktor);
    a.Datum = satz.text(Feld::Datum);
    a.Chipnummer = satz.text(Feld::Chipnummer);
    a.EigentuemerID = satz.text(Feld::EigentuemerID);
    a.typid = satz.text(Feld::typid);
    a.Rest = satz.text(Feld::Rest);
    a.Sensor3Einheit = satz.text(Feld::Sensor3Einheit);
    a.Sensor3bez = Sensor3_beschriftung(satz.text(Feld::Sensor3bez), a.Sensor3Einheit);
    a.Kaufdatum = satz.text(Feld::Kaufdatum);
    a.Pruefsumme = satz.text(Feld::Pruefsumme);
    // Joined as shown text, e.g. OEM "AB" and card number "123" give "AB123".
    a.ChipID = a.OEM + a.Chipnummer;
    return a;
}

Chipkartensatz Satz_bauen(const Chipkartensatz& gelesen, const Eingaben& e, const QString& station,
                          const QDateTime& zeit, double faktor)
{
    Chipkartensatz s; // record mark and version
    // OEM, card number and Rest are copied as raw bytes, not through their text, so they stay
    // exactly as read.
    s.setRoh(Feld::OEM, gelesen.roh(Feld::OEM));
    // The writing station replaces whatever RevisorID the card held.
    s.setText(Feld::RevisorID, station);
    s.setText(Feld::NameCC, e.NameCC);
    s.setText(Feld::SNR2, e.SNR2);
    s.setText(Feld::Atemmin, Druck_schreiben(e.Atemmin, faktor));
    s.setText(Feld::Atemmax, Druck_schreiben(e.Atemmax, faktor));
    s.setText(Feld::Mittelmin, Druck_schreiben(e.Mittelmin, faktor));
    s.setText(Feld::Mittelmax, Druck_schreiben(e.Mittelmax, faktor));
    s.setText(Feld::Flasche, Zahl_schreiben(e.Flasche));
    s.setText(Feld::Arbeit, Zahl_schreiben(e.Arbeit));
    s.setText(Feld::Cpoint, Druck_schreiben(e.Cpoint, faktor));
    s.setText(Feld::Datum, Kartendatum(zeit));
    s.setRoh(Feld::Chipnummer, gelesen.roh(Feld::Chipnummer));
    s.setText(Feld::EigentuemerID, e.EigentuemerID);
    s.setText(Feld::typid, e.typid);
    s.setRoh(Feld::Rest, gelesen.roh(Feld::Rest));
    s.setText(Feld::Sensor3Einheit, e.Sensor3Einheit);
    // The caption's first 13 characters are the padded name, so the " [unit]" part is cut off; a
    // longer name is cut to 13.
    s.setText(Feld::Sensor3bez, e.Sensor3bez.left(13));
    s.setText(Feld::Kaufdatum, e.Kaufdatum);
    // Called last, once every field holds its final value.
    s.pruefsummeSetzen();
    return s;
}

} // namespace Kartenanzeige
