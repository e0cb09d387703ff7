/*
 * Renders one page of a report from a control file onto the Pr drawing layer. rendern reads the
 * file and passes each line to zeileAusfuehren, which follows the "Seite n" headers and runs known
 * commands only inside the section whose number equals z.lblSeite. Parameter_Filtern splits the
 * parameters and parameterLesen converts them. A Lauf holds the state of one run. tabelleNeu and
 * seitenende record in z.Seitentabelle the row a table goes on from, and a page marked as a
 * continuation is drawn by fortsetzung instead of from the file's lines.
 */
#include "report/Seitenansicht.h"

#include "report/Messbloecke.h"

#include "core/Zahlen.h"

#include <QFile>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <concepts>
#include <limits>

namespace {

// Error 13, with the text that failed to convert quoted in the description.
Berichtsfehler typfehler(const QString& wert)
{
    return {13, QStringLiteral("Type mismatch: \"%1\"").arg(wert)};
}

// Error 6, for a value outside the range of its target type.
Berichtsfehler ueberlauf()
{
    return {6, QStringLiteral("Overflow")};
}

// Error 91, for a field reference whose window is not open; bezug names the reference.
Berichtsfehler ohneFenster(const QString& bezug)
{
    return {91, QStringLiteral("Object variable or With block variable not set: %1").arg(bezug)};
}

// Parameter conversions; an empty parameter is 0, false or an empty text.
Ergebnis zahl(const QString& s, float& wert)
{
    // An empty parameter is 0 and is not an error, so omitted trailing parameters take their zero
    // defaults.
    if (s.isEmpty()) {
        wert = 0;
        return std::nullopt;
    }
    // Text that does not parse, and NaN or infinity, are type mismatches.
    const auto z = Zahlen::parse(s);
    if (!z || !std::isfinite(*z))
        return typfehler(s);
    // This is checked before the cast so that, for example, "1e39" reports an overflow instead of
    // becoming an infinite float.
    if (std::fabs(*z) > FLT_MAX)
        return ueberlauf();
    wert = static_cast<float>(*z);
    return std::nullopt;
}

// Converts through float first, so an int32 above 2^24 arrives as the nearest float value. The
// result must fit T: for int16_t, "40000" is an overflow and "-2.5" becomes -2.
template <typename T>
Ergebnis ganzzahl(const QString& s, T& wert)
{
    float f = 0;
    if (auto e = zahl(s, f))
        return e;
    const double g = std::nearbyint(static_cast<double>(f)); // halves to even
    if (g < std::numeric_limits<T>::min() || g > std::numeric_limits<T>::max())
        return ueberlauf();
    wert = static_cast<T>(g);
    return std::nullopt;
}

// "True" and "False" in any letter case are accepted. Any other text must be numeric, and nonzero
// means true: "-1" is true, and "" or "0" is false.
Ergebnis wahrheit(const QString& s, bool& wert)
{
    if (s.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0) {
        wert = true;
        return std::nullopt;
    }
    if (s.compare(QStringLiteral("False"), Qt::CaseInsensitive) == 0) {
        wert = false;
        return std::nullopt;
    }
    float f = 0;
    if (auto e = zahl(s, f))
        return e;
    wert = f != 0;
    return std::nullopt;
}

// The umwandeln overloads choose the converter from the target's type, so parameterLesen can mix
// floats, flags and integers.
Ergebnis umwandeln(const QString& s, float& wert)
{
    return zahl(s, wert);
}

Ergebnis umwandeln(const QString& s, bool& wert)
{
    return wahrheit(s, wert);
}

// bool also satisfies std::integral, but the exact non-template bool overload wins, so flags still
// go through wahrheit.
template <std::integral T>
Ergebnis umwandeln(const QString& s, T& wert)
{
    return ganzzahl(s, wert);
}

/// Parameters p[ab], p[ab + 1], ... into werte, each by its type; the first that does not
/// convert is the error, and the values after it keep what they held.
template <typename... T>
Ergebnis parameterLesen(const QStringList& p, qsizetype ab, T&... werte)
{
    Ergebnis e;
    // The || fold runs left to right and stops at the first error, and i advances once for each
    // value converted. p must hold at least ab plus the number of values; Parameter_Filtern sizes
    // it as Anzp + 1.
    qsizetype i = ab;
    (void)((e = umwandeln(p[i++], werte)) || ...);
    return e;
}

// Trims spaces only; tabs and other whitespace stay.
QString ohneBlanks(const QString& s)
{
    qsizetype a = 0, e = s.size();
    while (a < e && s[a] == u' ')
        ++a;
    while (e > a && s[e - 1] == u' ')
        --e;
    return s.mid(a, e - a);
}

/// Whether the current page of z begins with the continuation of a table.
bool fortsetzungsseite(const Seitenzustand& z)
{
    // A page label that is not numeric or lies outside 0..maxSeiten counts as not a continuation,
    // instead of raising an error.
    int32_t seite = 0;
    if (ganzzahl(z.lblSeite, seite) || seite < 0 || seite > Seitenzustand::maxSeiten)
        return false;
    return z.Seitentabelle[static_cast<size_t>(seite)].Fortsetzung;
}

// A label shows a number, also when a "+" follows it.
bool zeigtZahl(const QString& s)
{
    // lblMaxSeite carries a "+" while more pages are announced, so "12+" counts as a number. "+"
    // alone and "" do not.
    QString t = s;
    if (t.endsWith(u'+'))
        t.chop(1);
    return !t.isEmpty() && Zahlen::IsNumeric(t);
}

enum class Befehl { Seitengroesse, Seitenraender, Raster, Schrift, Drucken, Bild, Grafik, TabelleNeu };

struct Befehlsart
{
    const char* wort;
    int von; // the character the parameters begin at, from 1
    Befehl befehl;
};

// Each von is the word's length plus 2: the parameters begin after the word and one separator
// character. For example, "Raster" has 6 letters, so its parameters start at character 8. The
// first word the line starts with wins.
constexpr Befehlsart befehle[] = {
    {"Seitengroesse_festlegen", 25, Befehl::Seitengroesse},
    {"Seitenraender_einstellen", 26, Befehl::Seitenraender},
    {"Raster", 8, Befehl::Raster},
    {"Schrift", 8, Befehl::Schrift},
    {"Drucken", 9, Befehl::Drucken},
    {"Bild", 6, Befehl::Bild},
    {"Grafik", 8, Befehl::Grafik},
    {"Tabelle_Neu", 13, Befehl::TabelleNeu},
};

} // namespace

// State of one rendering run. z refers to the caller's page state, which persists between runs.
struct Seitenansicht::Lauf
{
    QString datei;
    Seitenzustand& z;
    // True while the lines read belong to the page being shown.
    bool SeiteAktiv = false;
    // Counted from 1 before each line runs, so messages name the line that failed.
    int32_t zeilenNr = 0;
    // Receives the y where the last table ended; measurement blocks are placed from there.
    float Tabellenende = 0;
    // The table query is kept for the whole run. A Tabelle_Neu line with an unknown table name
    // reuses the one set earlier.
    QString tabellenSql;
    QVariantList tabellenWerte;
    // Applied to each successful query result before the table draws it.
    std::function<void(Abfrageergebnis&)> tabellenUmformen;
    bool pergGelesen = false; // from now on errors are trapped even in debug mode
    bool tabelleLaeuftWeiter = false; // the last table of the page went on beyond it
    bool checkliste() const { return datei.startsWith(QStringLiteral("checklist")); }
    bool beendet = false;     // a second header of the page ended the reading
};

// p gets Anzp + 1 entries, and parameters start at p[1]. Spaces outside quotes are dropped, quote
// marks are removed, and any quote clears Feldinhalt. A comma always splits, even inside quotes.
// An empty piece leaves its slot empty, and pieces beyond Anzp are ignored. Example: "Hallo
// Welt",10,,20 gives p[1]="Hallo Welt", p[2]="10", an empty p[3] and p[4]="20". The result is
// always true.
bool Seitenansicht::Parameter_Filtern(const QString& sParam, int Anzp, QStringList& p, bool& Feldinhalt)
{
    p = QStringList();
    for (int i = 0; i <= Anzp; ++i)
        p << QString();
    Feldinhalt = true;
    bool inAnfz = false;
    int k = 1;
    QString gesammelt;
    auto ablegen = [&]() {
        if (gesammelt.isEmpty())
            return true;
        if (k > Anzp)
            return false;
        p[k] = gesammelt;
        return true;
    };
    for (QChar c : sParam) {
        if (c == u'"') {
            inAnfz = !inAnfz;
            Feldinhalt = false;
        } else if (c == u' ') {
            if (inAnfz)
                gesammelt += c;
        } else if (c == u',') {
            if (!ablegen())
                return true;
            ++k;
            gesammelt.clear();
        } else {
            gesammelt += c;
        }
    }
    ablegen();
    return true;
}

// Loads the control file from the buffer directory and renders from its bytes.
Ergebnis Seitenansicht::rendern(const QString& DruckSteuerdatei, Seitenzustand& z)
{
    // 1.
    QByteArray inhalt;
    {
        QFile f(Steuerdatei::Datei_finden(m_u.Pufferverzeichnis(), DruckSteuerdatei));
        // A missing name or a file that cannot be opened is reported by message box, and the
        // caller still gets no error.
        if (DruckSteuerdatei.isEmpty() || !f.open(QIODevice::ReadOnly)) {
            m_u.Meldung(m_u.Text(QStringLiteral("Seitenansicht_Msgbox1")) + u' ' + DruckSteuerdatei + u' '
                        + m_u.Text(QStringLiteral("Seitenansicht_Msgbox1a")));
            return std::nullopt;
        }
        inhalt = f.readAll();
    }
    return rendern(DruckSteuerdatei, inhalt, z);
}

// Renders the page z.lblSeite from bytes already read; every error is handled by the fehler
// lambda.
Ergebnis Seitenansicht::rendern(const QString& DruckSteuerdatei, const QByteArray& inhalt, Seitenzustand& z)
{
    Lauf l{DruckSteuerdatei, z};
    // 2. An error ends the rendering with a message naming the line (in debug mode it goes to
    // the caller instead).
    auto fehler = [&](const Berichtsfehler& e, const QString& code) -> Ergebnis {
        // In debug mode the error goes back to the caller, but only until a txtPerg field has been
        // printed in this run.
        if (m_u.debug() && !l.pergGelesen)
            return e;
        // A complete message is shown as it is, without the file and line prefix.
        if (e.ganzeMeldung) {
            m_u.Meldung(e.Beschreibung);
            return std::nullopt;
        }
        // Shows the file, the line number, the description and the failing line, separated by
        // carriage returns. Afterwards the caller sees success.
        m_u.Meldung(m_u.Text(QStringLiteral("Seitenansicht_Msgbox2a")) + QStringLiteral(" \"") + DruckSteuerdatei
                    + u'"' + m_u.Text(QStringLiteral("Seitenansicht_Msgbox2b")) + u' ' + QString::number(l.zeilenNr)
                    + u'\r' + e.Beschreibung + u'\r' + QStringLiteral("Code: ") + code);
        return std::nullopt;
    };
    // 3. Pages after the first of a checklist report hold measurement blocks only, but for the
    // pages its step table continues on: they show the table first (step 5).
    if (z.lblSeite != QStringLiteral("1") && l.checkliste() && !fortsetzungsseite(z)) {
        // These pages draw their blocks from the top, y 0, and skip the control file.
        if (auto e = m_u.Messungen_drucken(m_pr, 0, z))
            return fehler(*e, {});
        return std::nullopt;
    }
    // 4.
    if (m_pr.Ansicht)
        m_pr.Ansicht->Cls();
    // 5.
    int32_t seite = 0;
    // The page label must be an integer; otherwise the page cannot be looked up.
    if (auto e = ganzzahl(z.lblSeite, seite))
        return fehler(*e, {});
    if (seite < 0 || seite > Seitenzustand::maxSeiten)
        return fehler(Berichtsfehler::ausserhalb(), {});
    // A continuation page is drawn only from the table rows held, plus the blocks for a checklist;
    // the control file is not read.
    if (z.Seitentabelle[static_cast<size_t>(seite)].Fortsetzung) {
        if (auto e = fortsetzung(l))
            return fehler(*e, {});
        return std::nullopt;
    }
    // 6.
    for (const QString& zeile : Steuerdatei::Zeilen(inhalt)) {
        ++l.zeilenNr;
        if (auto e = zeileAusfuehren(l, zeile))
            return fehler(*e, zeile);
        // The page's header came a second time, so its section is over and later lines are not
        // read.
        if (l.beendet)
            return std::nullopt;
    }
    // 7.
    if (auto e = m_pr.Schrift(QString(), 8, false, false, false, 0))
        return fehler(*e, {});
    return std::nullopt;
}

// Runs one line of the control file; lines outside the active page's section only update the
// header bookkeeping.
Ergebnis Seitenansicht::zeileAusfuehren(Lauf& l, const QString& zeile)
{
    // Empty lines and lines starting with an apostrophe are comments.
    if (zeile.isEmpty() || zeile.startsWith(u'\''))
        return std::nullopt;
    Seitenzustand& z = l.z;
    if (zeile.startsWith(QStringLiteral("Seite "))) {
        // The page number must be an integer within int16 range: "3.5" is a type mismatch and
        // "40000" is an overflow.
        const QString n = ohneBlanks(zeile.mid(6));
        const auto wert = Zahlen::parse(n);
        if (!wert)
            return typfehler(n);
        if (*wert != std::trunc(*wert))
            return typfehler(n);
        if (*wert > 32767 || *wert < -32768)
            return ueberlauf();
        const auto nr = static_cast<int16_t>(*wert);
        // MaxSeite grows to the highest header seen. Otherwise the label is rebuilt only if it no
        // longer shows a number.
        if (nr > z.MaxSeite) {
            z.MaxSeite = nr;
            z.lblMaxSeite = QString::number(nr);
        } else if (!zeigtZahl(z.lblMaxSeite)) {
            z.lblMaxSeite = QString::number(z.MaxSeite);
        }
        // The comparison is on text, so the header "03" does not select page "3".
        if (n == z.lblSeite) {
            if (l.SeiteAktiv)
                l.beendet = true;
            l.SeiteAktiv = true;
        } else {
            l.SeiteAktiv = false;
        }
        return std::nullopt;
    }
    const Befehlsart* art = nullptr;
    for (const Befehlsart& b : befehle)
        if (zeile.startsWith(QLatin1String(b.wort))) {
            art = &b;
            break;
        }
    // Unknown commands and commands outside the active page are skipped without error.
    if (!art || !l.SeiteAktiv)
        return std::nullopt;
    const QString param = zeile.mid(art->von - 1);
    QStringList p;
    bool feld = true;
    switch (art->befehl) {
    case Befehl::Seitengroesse: {
        // Height first, then width.
        Parameter_Filtern(param, 2, p, feld);
        float h = 0, b = 0;
        if (auto e = parameterLesen(p, 1, h, b))
            return e;
        return m_pr.Seitengroesse_festlegen(h, b);
    }
    case Befehl::Seitenraender: {
        // Order in the file: left, right, top, bottom.
        Parameter_Filtern(param, 4, p, feld);
        float r[4] = {};
        if (auto e = parameterLesen(p, 1, r[0], r[1], r[2], r[3]))
            return e;
        m_pr.Seitenraender_einstellen(r[0], r[1], r[2], r[3]);
        return std::nullopt;
    }
    case Befehl::Raster: {
        Parameter_Filtern(param, 2, p, feld);
        int16_t x = 0;
        float y = 0;
        if (auto e = parameterLesen(p, 1, x, y))
            return e;
        return m_pr.Raster(x, y);
    }
    case Befehl::Schrift: {
        // p[1] is the font name, taken as text; size, bold, italic, underline and colour follow
        // from p[2].
        Parameter_Filtern(param, 6, p, feld);
        int16_t groesse = 0;
        bool fett = false, kursiv = false, unter = false;
        int32_t farbe = 0;
        if (auto e = parameterLesen(p, 2, groesse, fett, kursiv, unter, farbe))
            return e;
        return m_pr.Schrift(p[1], groesse, fett, kursiv, unter, farbe);
    }
    case Befehl::Drucken:
        return drucken(l, param);
    case Befehl::Bild: {
        Parameter_Filtern(param, 3, p, feld);
        float x = 0, y = 0;
        if (auto e = parameterLesen(p, 2, x, y))
            return e;
        // The picture path is resolved in the buffer directory, and the picture has no frame.
        m_pr.Bild(Steuerdatei::Datei_finden(m_u.Pufferverzeichnis(), p[1]), x, y, false);
        return std::nullopt;
    }
    case Befehl::Grafik: {
        // p[1] names the source graph; x, y, height, width and the frame flag follow from p[2].
        Parameter_Filtern(param, 6, p, feld);
        float x = 0, y = 0, h = 0, b = 0;
        bool rahmen = false;
        if (auto e = parameterLesen(p, 2, x, y, h, b, rahmen))
            return e;
        const QString& q = p[1];
        QString typ;
        if (q.startsWith(QStringLiteral("Messung")) && q.contains(QStringLiteral("Picture1")))
            typ = QStringLiteral("AWD");
        else if (q.startsWith(QStringLiteral("Messung")) && q.contains(QStringLiteral("Picture2")))
            typ = QStringLiteral("MD");
        else if (q.startsWith(QStringLiteral("Analyse")))
            typ = QStringLiteral("PVL");
        // A source that matches none of the three prefixes draws nothing and is not an error.
        if (typ.isEmpty())
            return std::nullopt;
        return m_u.Messgraph_drucken(m_pr, typ, x, y, h, b, rahmen);
    }
    case Befehl::TabelleNeu:
        return tabelleNeu(l, param);
    }
    return std::nullopt;
}

// Prints one Drucken line: p[1] text, p[2] x, p[3] y, p[4] alignment, p[5] line break flag.
Ergebnis Seitenansicht::drucken(Lauf& l, const QString& param)
{
    QStringList p;
    bool feldinhalt = true;
    Parameter_Filtern(param, 5, p, feldinhalt);
    int16_t align = 0;
    bool umbruch = false;
    if (auto e = parameterLesen(p, 4, align, umbruch))
        return e;
    QString text = p[1];
    std::optional<int32_t> farbe;
    // Only unquoted text is a field reference; quoted text is printed literally.
    if (!param.contains(u'"')) {
        // "Messungen" is the place for the measurement blocks and is never printed as text.
        if (text == QStringLiteral("Messungen")) {
            if (!l.checkliste())
                return Berichtsfehler{5, QStringLiteral("Invalid procedure call or argument: Messungen outside a checklist report")};
            // Below a step table that goes on over the page there is no room: the blocks follow
            // where the table ends, and this page keeps its header and table.
            if (l.tabelleLaeuftWeiter) {
                Messbloecke_keine(l.z);
                return std::nullopt;
            }
            // The blocks start where the last table of this run ended, or at y 0 when no table was
            // drawn.
            return m_u.Messungen_drucken(m_pr, l.Tabellenende, l.z);
        }
        // Result values in the colour their window gives them.
        const QString klein = text.toLower();
        if (klein == QStringLiteral("messung.atu") || klein == QStringLiteral("messung.ato")
            || klein == QStringLiteral("messung.mio") || klein == QStringLiteral("messung.miu")) {
            if (!m_u.offen(Berichtsumgebung::Fenster::Messung))
                return ohneFenster(text);
            // mid(8) drops the "Messung." prefix, leaving the field name the colour is looked up
            // by.
            farbe = m_u.Feldfarbe(Berichtsumgebung::Fenster::Messung, text.mid(8));
        } else if (klein == QStringLiteral("analyse.label12")) {
            if (!m_u.offen(Berichtsumgebung::Fenster::Analyse))
                return ohneFenster(text);
            farbe = m_u.Feldfarbe(Berichtsumgebung::Fenster::Analyse, QStringLiteral("Label12"));
        }
        // Printed in place of a field that cannot be read.
        const QString name = QStringLiteral("#Name?#");
        if (text.startsWith(QStringLiteral("frmPerg."))) {
            if (text.mid(8).startsWith(QStringLiteral("txtPerg"))) {
                l.pergGelesen = true;
                int16_t n = 0;
                // The index digit is taken one character after "txtPerg". For example,
                // "frmPerg.txtPerg(3)" reads field "txtPerg[3]". Only a single digit is used.
                const QString ziffer = text.mid(16, 1);
                if (ziffer.isEmpty() || ganzzahl(ziffer, n))
                    text = name;
                else
                    text = m_u.Feld(Berichtsumgebung::Fenster::Perg, QStringLiteral("txtPerg[%1]").arg(n)).value_or(name);
            } else {
                text = m_u.Feld(Berichtsumgebung::Fenster::Perg, text.mid(8)).value_or(name);
            }
        } else if (text.startsWith(QStringLiteral("Messung."))) {
            if (!m_u.offen(Berichtsumgebung::Fenster::Messung))
                return ohneFenster(text);
            text = m_u.Feld(Berichtsumgebung::Fenster::Messung, text.mid(8)).value_or(name);
            if (text.contains(QStringLiteral("CP:")) && m_u.Cpoint()) {
                // The unit the window shows the point in: the breathing-pressure unit (mpsi in
                // the psi display), as the page's breathing-pressure line prints it.
                const bool psi = m_u.Feld(Berichtsumgebung::Fenster::Messung, QStringLiteral("Label4"))
                                     .value_or(QString())
                                     .trimmed()
                                 == QLatin1String("mpsi");
                // Drops the first four characters, so "CP: 12" becomes "12 mbar".
                text = text.mid(4) + (psi ? QStringLiteral(" mpsi") : QStringLiteral(" mbar"));
                if (text.contains(u'*')) {
                    // A "*" in the value adds a note 22 mm to the right of the given x, at y 44.
                    // For example, x "100" puts it at 122; an x that does not parse counts as 0.
                    const float x = static_cast<float>(Zahlen::parse(p[2]).value_or(0)) + 22;
                    if (auto e = m_pr.Drucken(m_u.Text(QStringLiteral("Mess_CpointDruck")), Zahlen::text(x),
                                              QStringLiteral("44"), align, umbruch))
                        return e;
                }
            }
        } else if (text.startsWith(QStringLiteral("Analyse."))) {
            if (!m_u.offen(Berichtsumgebung::Fenster::Analyse))
                return ohneFenster(text);
            text = m_u.Feld(Berichtsumgebung::Fenster::Analyse, text.mid(8)).value_or(name);
        }
    }
    // A quoted "Messungen" is not printed either.
    if (text == QStringLiteral("Messungen"))
        return std::nullopt;
    // The field colour is restored afterwards so that it does not carry over to the next text
    // printed.
    const int32_t vorher = m_pr.Vordergrund();
    if (farbe)
        m_pr.Vordergrund_setzen(*farbe);
    Ergebnis e = m_pr.Drucken(text, p[2], p[3], align, umbruch);
    if (farbe)
        m_pr.Vordergrund_setzen(vorher);
    return e;
}

Ergebnis Seitenansicht::tabelleNeu(Lauf& l, const QString& param)
{
    QStringList p;
    bool feld = true;
    // p[1] x, p[2] y, p[3] table name. If the name is unknown, the column definitions already in
    // Pr and the run's query are used.
    Parameter_Filtern(param, 3, p, feld);
    float x = 0, y = 0;
    if (auto e = parameterLesen(p, 1, x, y))
        return e;
    if (const auto def = m_u.Tabelle(p[3])) {
        m_pr.Tabelle_Neu(x, y);
        m_pr.Tabelle_Spaltenanzahl(static_cast<int16_t>(def->spalten.size()));
        int16_t nr = 0;
        for (const Pr::Spaltendefinition& s : def->spalten)
            if (auto e = m_pr.Tabelle_Spaltendef(++nr, s.Ueberschrift, s.Breite, s.FeldInDB, s.Typ))
                return e;
        l.tabellenSql = def->sql;
        l.tabellenWerte = def->werte;
        l.tabellenUmformen = def->umformen;
    }
    // The table starts at its first row; Tabelle_anzeigen leaves the row it stopped at here.
    m_pr.modWechselDS = 0;
    // Abfrage is wrapped only for this call, because the wrapper refers to l. Restoring it
    // afterwards keeps later queries from using a finished run.
    const auto abfrage = m_pr.Abfrage;
    if (l.tabellenUmformen && abfrage)
        m_pr.Abfrage = [&](const QString& sql, const QVariantList& werte) {
            Abfrageergebnis e = abfrage(sql, werte);
            if (!e.fehler)
                l.tabellenUmformen(e);
            return e;
        };
    m_pr.Tabelle_anzeigen(l.tabellenSql, l.Tabellenende, l.tabellenWerte);
    m_pr.Abfrage = abfrage;
    // Records whether the table continues on the next page.
    return seitenende(l);
}

// Updates the page state from where the last table stopped: r of 0 means it ended on this page.
Ergebnis Seitenansicht::seitenende(Lauf& l)
{
    Seitenzustand& z = l.z;
    int32_t seite = 0;
    if (auto e = ganzzahl(z.lblSeite, seite))
        return e;
    const int32_t r = m_pr.modWechselDS;
    l.tabelleLaeuftWeiter = r >= 1;
    // The table is complete, so the label drops its "+".
    if (r < 1) {
        z.lblMaxSeite = QString::number(z.MaxSeite);
        return std::nullopt;
    }
    if (seite + 1 > Seitenzustand::maxSeiten) {
        // The page table ends with its last page: the report stops there, with no page announced
        // beyond it, and says how much of the table it leaves out.
        z.lblMaxSeite = QString::number(z.MaxSeite);
        // Example: 120 rows held and r = 80 leave 40 rows out of the report.
        const int32_t rest = std::max<int32_t>(0, m_pr.Tabellenzeilen() - r);
        return Berichtsfehler{9,
                              m_u.Text(QStringLiteral("Seitenansicht_Seitengrenze"))
                                  .arg(Seitenzustand::maxSeiten)
                                  .arg(rest),
                              true};
    }
    // Reached only for a negative page label.
    if (seite + 1 < 1)
        return Berichtsfehler::ausserhalb();
    // A new page is announced, marked by "+", unless z.Zurueck is set; int16 limits the count.
    if (seite + 1 > z.MaxSeite && !z.Zurueck) {
        if (z.MaxSeite == 32767)
            return ueberlauf();
        ++z.MaxSeite;
        z.lblMaxSeite = QString::number(z.MaxSeite) + u'+';
    }
    // Marks the next page as a continuation starting after row r.
    z.Seitentabelle[static_cast<size_t>(seite + 1)] = {true, r};
    return std::nullopt;
}

Ergebnis Seitenansicht::fortsetzung(Lauf& l)
{
    int32_t seite = 0;
    if (auto e = ganzzahl(l.z.lblSeite, seite))
        return e;
    // Starts a fresh table, then sets the row this page continues from, as stored for it by
    // seitenende.
    m_pr.Tabelle_Neu(0, 0);
    m_pr.modWechselDS = l.z.Seitentabelle[static_cast<size_t>(seite)].WechselDS;
    float ende = 0;
    // An empty SQL draws the rows Pr still holds from the query of an earlier page.
    m_pr.Tabelle_anzeigen(QString(), ende);
    if (auto e = seitenende(l))
        return e;
    if (!l.checkliste())
        return std::nullopt;
    // A checklist's step table: where it ends, the measurement blocks follow below it as they
    // follow the table on page 1; a page it fills holds no blocks.
    if (l.tabelleLaeuftWeiter) {
        Messbloecke_keine(l.z);
        return std::nullopt;
    }
    return m_u.Messungen_drucken(m_pr, ende, l.z);
}

// Sets the block count of the current page to 0 when there is a block list and the page number
// lies within 0..maxSeiten.
void Messbloecke_keine(Seitenzustand& z)
{
    const auto p = z.seitennummer();
    if (!z.BloeckeJeSeite.empty() && p && *p >= 0 && *p <= Seitenzustand::maxSeiten)
        z.bloecke(*p) = 0;
}
