/*
 * Pr mirrors every report drawing call onto the preview surface Ansicht and, when drucker()
 * reports one, onto the printer surface Drucker, converting mm to twips with Faktor. Drucken,
 * Grafik and tables take positions relative to the page margins, while CurrentPos, Punkt, Linie
 * and Bild take absolute mm. Text width, alignment and wrapping follow the preview's metrics, and
 * the printer copies the preview's positions so both show the same layout. Methods that return
 * Ergebnis report errors with numbered Berichtsfehler; the void ones pass their messages to the
 * Meldung callback. A table is set up with Tabelle_Neu, Tabelle_Spaltenanzahl and
 * Tabelle_Spaltendef, and Tabelle_anzeigen then prints it, continuing across pages through
 * modWechselDS.
 */
#include "report/Pr.h"

#include "core/Zahlen.h"

#include <QFileInfo>
#include <QImageReader>

#include <cmath>
#include <limits>

namespace {

double tw(double mm)
{
    return mm * Pr::Faktor;
}

// Room a table heading leaves free at the right of its column, mm: with the 1 mm between
// columns it keeps two headings apart as words.
constexpr float kKopfabstand = 1.5f;

Berichtsfehler ungueltigerWert()
{
    return {380, QStringLiteral("Invalid property value")};
}

} // namespace

// On failure the result is a null image and fehler holds the reason with the path; on success
// fehler is left untouched.
QImage Bild_laden(const QString& pfad, QString& fehler)
{
    // Only a regular file: a device or pipe named in a control file would never end.
    if (!QFileInfo(pfad).isFile()) {
        fehler = QStringLiteral("File not found: ") + pfad;
        return {};
    }
    QImageReader leser(pfad);
    QImage bild = leser.read();
    if (bild.isNull())
        fehler = leser.errorString() + QStringLiteral(": ") + pfad;
    return bild;
}

// Without a Meldung callback the message is dropped.
void Pr::melden(const QString& text) const
{
    if (Meldung)
        Meldung(text);
}

// Sets the position in twips on every surface that exists, so a missing preview still moves the
// printer.
void Pr::beideNach(double x, double y)
{
    if (Ansicht) {
        Ansicht->CurrentX = x;
        Ansicht->CurrentY = y;
    }
    if (drucker()) {
        Drucker->CurrentX = x;
        Drucker->CurrentY = y;
    }
}

Ergebnis Pr::Seitengroesse_festlegen(float Hoehe, float Breite)
{
    // The NaN and infinity checks come first because a NaN would pass every comparison. A rejected
    // size leaves the previous size in place.
    if (!std::isfinite(Hoehe) || !std::isfinite(Breite) || Hoehe < 0 || Breite < 0 || Hoehe > maxSeite
        || Breite > maxSeite)
        return ungueltigerWert();
    SeitenHoehe = Hoehe;
    SeitenBreite = Breite;
    if (Ansicht)
        Ansicht->setGroesse(tw(Breite), tw(Hoehe));
    // The printer gets whole twips, the preview exact ones; setGroesse takes the width first.
    if (drucker())
        Drucker->setGroesse(std::round(tw(Breite)), std::round(tw(Hoehe)));
    return std::nullopt;
}

// Only stores the margins; they take effect in the next Drucken, Grafik or table call.
void Pr::Seitenraender_einstellen(float links, float rechts, float oben, float unten)
{
    SeiteLinks = links;
    SeiteRechts = rechts;
    SeiteOben = oben;
    SeiteUnten = unten;
}

void Pr::CurrentPos(float x, float y)
{
    // Absolute mm from the paper's corner; no margin is added.
    beideNach(tw(x), tw(y));
}

Ergebnis Pr::Drucken(const QString& sText, const QString& xPos, const QString& yPos, int16_t align,
                     bool Zeilenumbruch)
{
    if (!Ansicht)
        return Berichtsfehler{91, QStringLiteral("Object variable not set")};
    // 1. Given coordinates move the text position; others keep it.
    if (const auto x = Zahlen::parse(xPos); !xPos.trimmed().isEmpty() && x)
        Textposition.setX(SeiteLinks + static_cast<float>(*x));
    if (const auto y = Zahlen::parse(yPos); !yPos.trimmed().isEmpty() && y)
        Textposition.setY(SeiteOben + static_cast<float>(*y));
    const float x = static_cast<float>(Textposition.x());
    const float y = static_cast<float>(Textposition.y());
    // 2.
    CurrentPos(x, y);
    // 3. Alignment on the preview's metrics.
    const double breite = Ansicht->TextWidth(sText);
    const double rechterRand = tw(SeitenBreite - SeiteRechts);
    switch (align) {
    // 1 ends the text at the right margin.
    case 1:
        Ansicht->CurrentX = rechterRand - breite;
        break;
    case 2:
        // Centred between x and the right margin.
        Ansicht->CurrentX = (tw(x) + rechterRand) / 2 - breite / 2;
        break;
    case 3:
        // 3 ends the text at x; any other value starts it at x.
        Ansicht->CurrentX = tw(x) - breite;
        break;
    default:
        break;
    }
    // 4.
    if (drucker())
        Drucker->CurrentX = Ansicht->CurrentX;
    // Wrapped text uses the column from x to the right margin and starts each line at the aligned
    // CurrentX. Textposition moves to the left edge and the y after the last line only when at
    // least one line was printed.
    if (Zeilenumbruch) {
        // 5.
        float lx = 0, ly = 0;
        const float spalte = SeitenBreite - SeiteRechts - x;
        if (Text_umbrechen(spalte, sText, lx, ly) > 0)
            Textposition = QPointF(lx, ly);
        return std::nullopt;
    }
    // 6.
    const double vorher = Ansicht->CurrentX;
    Ansicht->Print(sText);
    if (drucker()) {
        Drucker->CurrentX = vorher;
        Drucker->CurrentY = tw(y);
        Drucker->Print(sText);
    }
    // Advances x by the text width so that a following Drucken without coordinates continues right
    // after this text.
    Textposition.setX(Textposition.x() + static_cast<float>(breite / Faktor));
    return std::nullopt;
}

// Requires Ansicht. The printer gets the preview's position before the line and the preview's y
// after it, so the preview's line advance drives both surfaces. Called with an empty text to move
// down one line.
void Pr::zeilePrinten(const QString& zeile, double linkerRand)
{
    // The printer follows the preview's position, so both show the same lines in the same places.
    const double x = Ansicht->CurrentX;
    const double y = Ansicht->CurrentY;
    Ansicht->Print(zeile);
    Ansicht->CurrentX = linkerRand;
    if (drucker()) {
        Drucker->CurrentX = x;
        Drucker->CurrentY = y;
        Drucker->Print(zeile);
        Drucker->CurrentX = linkerRand;
        Drucker->CurrentY = Ansicht->CurrentY;
    }
}

// Greedy word wrap: zeile holds the text up to the last break point and wort the word being built.
// Returns the number of lines printed, or 0 when there is no preview or the width is not above 0
// (NaN included). With trennen, a word that overflows is split with a "-".
int Pr::Text_umbrechen(float Breite, const QString& sText, float& x, float& y, bool trennen)
{
    const double grenze = tw(Breite);
    if (!Ansicht || !(grenze > 0))
        return 0;
    // Every line returns to this left edge, the x the caller set before the call.
    const double links = Ansicht->CurrentX;
    int zeilen = 0;
    QString zeile;
    QString wort;
    bool umbruchstelle = false; // a blank or hyphen went onto the line since it was last printed
    // A soft hyphen (U+00AD) in a text marks where a long word may break: a line that ends
    // there shows a "-", elsewhere it shows nothing.
    constexpr QChar weich(0x00AD);
    const auto sichtbar = [&](QString z) {
        if (z.endsWith(weich))
            z.back() = u'-';
        return z.remove(weich);
    };
    auto printen = [&](const QString& z) {
        zeilePrinten(sichtbar(z), links);
        ++zeilen;
        umbruchstelle = false;
    };
    // Soft hyphens take no room when the width is measured.
    auto breite = [&](const QString& z) { return Ansicht->TextWidth(QString(z).remove(weich)); };
    // Whether the line so far, the current word and c together still fit within the limit.
    auto passt = [&](QChar c) { return breite(zeile + wort + c) <= grenze; };
    auto ueberlauf = [&](QChar c) {
        // A break point exists: the line is printed up to it, trimmed, and the word moves to the
        // next line.
        if (umbruchstelle) {
            printen(zeile.trimmed());
            zeile.clear();
            wort += c;
        } else if (trennen) {
            // The word goes on in the next line; as much of it as fits with the "-".
            QString rest(c);
            // For example, "Messwert" loses letters until "Mess-" fits, and "wert" plus c starts
            // the next line. At least one letter is kept, so the loop ends and the line is never
            // empty.
            while (wort.size() > 1 && breite(zeile + wort + u'-') > grenze) {
                rest.prepend(wort.back());
                wort.chop(1);
            }
            printen(zeile + wort + u'-');
            zeile.clear();
            wort = rest;
        } else {
            // Without trennen, a word with no break point is printed whole even though it
            // overflows.
            printen(zeile + wort);
            zeile.clear();
            wort = QString(c);
        }
    };
    for (qsizetype i = 0; i < sText.size(); ++i) {
        const QChar c = sText[i];
        if (c == u' ') {
            zeile += wort + c;
            wort.clear();
            umbruchstelle = true;
        } else if (c == weich) {
            // A break here needs the room of its "-".
            if (passt(u'-')) {
                zeile += wort + c;
                wort.clear();
                umbruchstelle = true;
            }
        } else if (c == u'-') {
            if (passt(c)) {
                zeile += wort + c;
                wort.clear();
                umbruchstelle = true;
            } else {
                // The hyphen that does not fit goes into the next line's word.
                ueberlauf(c);
            }
        } else if (c == u'\r' || c == u'\n') {
            // CR, LF and CRLF each end exactly one line, so an empty line is printed and counted
            // as well.
            if (c == u'\r' && i + 1 < sText.size() && sText[i + 1] == u'\n')
                ++i;
            printen(zeile + wort);
            zeile.clear();
            wort.clear();
        } else if (passt(c)) {
            wort += c;
        } else {
            ueberlauf(c);
        }
    }
    // Always runs, so an empty text still counts as one line; the table code relies on this for
    // its row heights.
    printen(zeile + wort);
    // Outputs the left edge and the preview's y below the last line, in absolute mm.
    x = static_cast<float>(links / Faktor);
    y = static_cast<float>(Ansicht->CurrentY / Faktor);
    return zeilen;
}

Ergebnis Pr::Grafik(const QImage& bild, float x, float y, bool Rahmen, QSizeF rahmenGroesse)
{
    if (!Ansicht)
        return Berichtsfehler{91, QStringLiteral("Object variable not set")};
    // x and y are relative to the margins; the frame takes its size from rahmenGroesse in mm.
    const double x0 = tw(SeiteLinks + x);
    const double y0 = tw(SeiteOben + y);
    bildZeichnen(bild, x0, y0, Rahmen, tw(rahmenGroesse.width()), tw(rahmenGroesse.height()));
    return std::nullopt;
}

void Pr::Punkt(float x, float y)
{
    if (!Ansicht) {
        melden(QStringLiteral("Object variable not set"));
        return;
    }
    Ansicht->PSet(tw(x), tw(y));
    if (drucker())
        Drucker->PSet(tw(x), tw(y));
}

void Pr::Linie(float x1, float y1, float x2, float y2, int32_t farbe, int16_t Staerke)
{
    // A width of 0 becomes 1. Drucker_Linienstaerke is fixed to 1 the same way and stored.
    if (Staerke == 0)
        Staerke = 1;
    if (Drucker_Linienstaerke == 0)
        Drucker_Linienstaerke = 1;
    if (!Ansicht) {
        melden(QStringLiteral("Object variable not set"));
        return;
    }
    const int vorher = Ansicht->DrawWidth;
    // The preview's width applies only to this line and is restored afterwards.
    Ansicht->DrawWidth = std::max(1, static_cast<int>(Staerke));
    Ansicht->Line(tw(x1), tw(y1), tw(x2), tw(y2), farbe);
    Ansicht->DrawWidth = vorher;
    if (drucker()) {
        // For example, Staerke 2 and Drucker_Linienstaerke 3 give a 6-pixel line. Afterwards the
        // printer takes the preview's earlier width.
        Drucker->DrawWidth = std::max(1, Staerke * Drucker_Linienstaerke);
        Drucker->Line(tw(x1), tw(y1), tw(x2), tw(y2), farbe);
        Drucker->DrawWidth = vorher;
    }
}

Ergebnis Pr::Raster(int16_t xWeite, float yWeite)
{
    if (!Ansicht)
        return Berichtsfehler{91, QStringLiteral("Object variable not set")};
    // Spacings in mm are truncated to whole twips.
    const double dx = std::trunc(xWeite * Faktor);
    const double dy = std::trunc(static_cast<double>(yWeite) * Faktor);
    if (!std::isfinite(dy))
        return Berichtsfehler{6, QStringLiteral("Overflow")};
    // A negative spacing draws nothing and still succeeds.
    if (dx < 0 || dy < 0)
        return std::nullopt;
    // A step of 0 twips would never reach the page's edge.
    if (dx == 0 || dy == 0)
        return Berichtsfehler{5, QStringLiteral("Invalid procedure call or argument: grid spacing 0")};
    // Both surfaces use the preview's scale size, and the printer takes the preview's foreground
    // colour.
    const double breite = Ansicht->ScaleWidth();
    const double hoehe = Ansicht->ScaleHeight();
    Ansicht->Raster(dx, dy, breite, hoehe);
    if (drucker()) {
        Drucker->ForeColor = Ansicht->ForeColor;
        Drucker->Raster(dx, dy, breite, hoehe);
    }
    return std::nullopt;
}

void Pr::Bild(const QString& pfad, float x, float y, bool Rahmen)
{
    QString grund;
    const QImage bild = Bildlader ? Bildlader(pfad, grund) : Bild_laden(pfad, grund);
    // A picture that cannot be loaded is only reported, and nothing is drawn.
    if (bild.isNull()) {
        melden(grund);
        return;
    }
    if (!Ansicht)
        return;
    // Absolute mm. The frame size is the pixel count times 15 twips, which matches the preview's
    // 96 dpi.
    const double x0 = tw(x);
    const double y0 = tw(y);
    const double w = bild.width() * 15.0;
    const double h = bild.height() * 15.0;
    bildZeichnen(bild, x0, y0, Rahmen, w, h);
}

void Pr::bildZeichnen(const QImage& bild, double x0, double y0, bool rahmen, double w, double h)
{
    // The preview's picture is drawn first and the printer's last. Each frame uses the foreground
    // colour of its own surface.
    Ansicht->PaintPicture(bild, x0, y0);
    if (rahmen) {
        for (Druckflaeche* f : {Ansicht, drucker() ? Drucker : nullptr}) {
            if (!f)
                continue;
            f->Line(x0, y0, x0 + w, y0, f->ForeColor);
            f->Line(x0, y0, x0, y0 + h, f->ForeColor);
            // The right and bottom edges run 5 twips further so the frame's corner closes.
            f->Line(x0 + w, y0, x0 + w, y0 + h + 5, f->ForeColor);
            f->Line(x0, y0 + h, x0 + w + 5, y0 + h, f->ForeColor);
        }
    }
    if (drucker())
        Drucker->PaintPicture(bild, x0, y0);
}

Ergebnis Pr::Schrift(const QString& Schriftart, int16_t Groesse, bool Fett, bool Kursiv, bool Unterstrichen,
                     int32_t RGBFarbe)
{
    if (!Ansicht)
        return Berichtsfehler{91, QStringLiteral("Object variable not set")};
    for (Druckflaeche* f : {Ansicht, drucker() ? Drucker : nullptr}) {
        if (!f)
            continue;
        // An empty name keeps the current font and a size of 0 or less keeps the size; bold,
        // italic, underline and colour are always set.
        if (!Schriftart.isEmpty())
            f->setSchriftname(Schriftart);
        f->setFett(Fett);
        if (Groesse > 0)
            f->setSchriftgroesse(Groesse);
        f->setKursiv(Kursiv);
        f->setUnterstrichen(Unterstrichen);
        f->ForeColor = RGBFarbe;
    }
    return std::nullopt;
}

int32_t Pr::Vordergrund() const
{
    return Ansicht ? Ansicht->ForeColor : 0;
}

void Pr::Vordergrund_setzen(int32_t farbe)
{
    if (Ansicht)
        Ansicht->ForeColor = farbe;
    if (drucker())
        Drucker->ForeColor = farbe;
}

Ergebnis Pr::Druckauftrag_senden()
{
    // Without a printer there is nothing to send, which counts as success. A reason returned by
    // EndDoc becomes error 482.
    if (!drucker())
        return std::nullopt;
    if (const auto grund = Drucker->EndDoc())
        return Berichtsfehler{482, *grund};
    return std::nullopt;
}

// --- tables ---

void Pr::fettSetzen(bool an)
{
    if (Ansicht)
        Ansicht->setFett(an);
    if (drucker())
        Drucker->setFett(an);
}

void Pr::Tabelle_Neu(float x, float y)
{
    // Stored as absolute mm, with the margins added at this point.
    m_tabellenEcke = QPointF(SeiteLinks + x, SeiteOben + y);
}

void Pr::Tabelle_Spaltenanzahl(int16_t spaz)
{
    // Replaces every column with an empty definition; a negative count leaves no columns.
    m_spalten.assign(static_cast<size_t>(std::max<int16_t>(0, spaz)), {});
}

Ergebnis Pr::Tabelle_Spaltendef(int16_t nr, const QString& Ueberschrift, float Breite, const QString& FeldInDB,
                                int16_t Typ)
{
    if (nr < 0)
        return Berichtsfehler{9, QStringLiteral("Subscript out of range")};
    // nr is 1-based. 0 or a number beyond the column count is ignored without an error; only a
    // negative number fails.
    if (nr < 1 || nr > static_cast<int>(m_spalten.size()))
        return std::nullopt;
    Spaltendefinition& s = m_spalten[static_cast<size_t>(nr - 1)];
    s.Breite = Breite;
    s.Typ = Typ;
    s.Ueberschrift = Ueberschrift;
    // Without a field name, the heading names the database field.
    s.FeldInDB = FeldInDB.isEmpty() ? Ueberschrift : FeldInDB;
    return std::nullopt;
}

// A non-empty SQL reads every row into m_tabellendaten. An empty SQL prints the rows already read,
// starting after modWechselDS, on a new page with the header repeated. yEnde is set only when the
// table ends; it is untouched when the table breaks for a page or fails.
void Pr::Tabelle_anzeigen(const QString& SQL, float& yEnde, const QVariantList& werte)
{
    if (!Ansicht)
        return;
    auto fehler = [this](const Berichtsfehler& f) { melden(QStringLiteral("%1: %2").arg(f.Nummer).arg(f.Beschreibung)); };
    // 1.
    float x = static_cast<float>(m_tabellenEcke.x());
    float y = static_cast<float>(m_tabellenEcke.y());
    CurrentPos(x, y);
    // 2. The header in bold. A heading wider than its column wraps inside it, a little short of
    // its right edge, so that it never runs into the next heading; the header row is as high as
    // its tallest heading.
    fettSetzen(true);
    // Starts at 1 so the header takes at least one line even when every heading is empty.
    int kopfzeilen = 1;
    for (const Spaltendefinition& s : m_spalten) {
        beideNach(tw(x), tw(y));
        if (!s.Ueberschrift.isEmpty() && s.Breite > 0) {
            float lx = 0, ly = 0;
            // For example, a 20 mm column wraps its heading at 18.5 mm, and a 2 mm column at 1 mm
            // (half its width).
            const float breite = std::max(s.Breite - kKopfabstand, s.Breite / 2);
            kopfzeilen = std::max(kopfzeilen, Text_umbrechen(breite, s.Ueberschrift, lx, ly, true));
        } else if (!s.Ueberschrift.isEmpty()) {
            zeilePrinten(s.Ueberschrift, tw(x)); // a column without width has nothing to wrap into
        }
        // A 1 mm gap follows every column.
        x += s.Breite + 1;
    }
    beideNach(tw(m_tabellenEcke.x()), tw(y));
    // Every heading was printed from the same y, so moving down kopfzeilen lines puts the first
    // row below the tallest heading.
    for (int i = 0; i < kopfzeilen; ++i)
        zeilePrinten(QString(), 0);
    y = static_cast<float>(Ansicht->CurrentY / Faktor);
    // 3.
    if (!SQL.isEmpty()) {
        // A new query always starts from the first row.
        modWechselDS = 0;
        Abfrageergebnis e;
        if (Abfrage)
            e = Abfrage(SQL, werte);
        else
            e.fehler = Berichtsfehler{3709, QStringLiteral("No database connection")};
        if (e.fehler) {
            fehler(*e.fehler);
            return;
        }
        // More than 32767 rows is refused with error 6.
        if (e.zeilen.size() > 32767) {
            modDSAz = static_cast<int32_t>(std::min<size_t>(e.zeilen.size(), std::numeric_limits<int32_t>::max()));
            fehler({6, QStringLiteral("Overflow")});
            return;
        }
        modDSAz = static_cast<int32_t>(e.zeilen.size());
        // No rows: bold is switched off, the cache is cleared, and the table ends just below its
        // header.
        if (modDSAz == 0) {
            fettSetzen(false);
            m_tabellendaten.clear();
            yEnde = y;
            return;
        }
        // Field names without regard to letter case.
        std::vector<qsizetype> index;
        for (const Spaltendefinition& s : m_spalten) {
            qsizetype gefunden = -1;
            for (qsizetype i = 0; i < e.spalten.size(); ++i)
                if (e.spalten[i].compare(s.FeldInDB, Qt::CaseInsensitive) == 0) {
                    gefunden = i;
                    break;
                }
            // A column whose field the result lacks aborts the whole table with error 3265 and
            // clears the cache.
            if (gefunden < 0) {
                m_tabellendaten.clear();
                fehler({3265, QStringLiteral("Item cannot be found in the collection corresponding to the "
                                             "requested name or ordinal: %1")
                                  .arg(s.FeldInDB)});
                return;
            }
            index.push_back(gefunden);
        }
        m_tabellendaten.assign(e.zeilen.size(), std::vector<QString>(m_spalten.size()));
        for (size_t r = 0; r < e.zeilen.size(); ++r)
            for (size_t c = 0; c < index.size(); ++c) {
                const auto i = static_cast<size_t>(index[c]);
                const QVariant& v = i < e.zeilen[r].size() ? e.zeilen[r][i] : QVariant();
                // Null values and missing cells stay empty strings, which print nothing.
                if (!v.isNull())
                    m_tabellendaten[r][c] = v.toString();
            }
    }
    // 4.
    fettSetzen(false);
    // 5. The rows after modWechselDS, each as high as its tallest cell.
    const float grenze = SeitenHoehe - SeiteOben - SeiteUnten;
    // Never reads past the cached rows, even when modDSAz is larger.
    const int32_t anzahl = std::min<int32_t>(modDSAz, static_cast<int32_t>(m_tabellendaten.size()));
    for (int32_t r = std::max(0, modWechselDS) + 1; r <= anzahl; ++r) {
        x = static_cast<float>(m_tabellenEcke.x());
        int zeilen = 1;
        const std::vector<QString>& zeile = m_tabellendaten[static_cast<size_t>(r - 1)];
        for (size_t c = 0; c < m_spalten.size(); ++c) {
            beideNach(tw(x), tw(y));
            const QString& text = c < zeile.size() ? zeile[c] : QString();
            if (!text.isEmpty()) {
                float lx = 0, ly = 0;
                // Cells wrap at their full column width and without hyphenation, so a word longer
                // than the column overflows.
                zeilen = std::max(zeilen, Text_umbrechen(m_spalten[c].Breite, text, lx, ly));
            }
            x += m_spalten[c].Breite + 1;
        }
        beideNach(tw(m_tabellenEcke.x()), tw(y));
        for (int i = 0; i < zeilen; ++i)
            zeilePrinten(QString(), 0);
        // Adds 50 twips of space below each row, on both surfaces.
        Ansicht->CurrentY += 50;
        if (drucker())
            Drucker->CurrentY = Ansicht->CurrentY;
        y = static_cast<float>(Ansicht->CurrentY / Faktor);
        // A full page stops the table, unless its last row was the table's last: a page with
        // nothing but the heading would follow.
        if (y > grenze && r < anzahl) {
            // Records the last printed row so that the next call, with an empty SQL, continues
            // after it.
            modWechselDS = r;
            return;
        }
    }
    // 6.
    modWechselDS = 0;
    yEnde = y;
}
