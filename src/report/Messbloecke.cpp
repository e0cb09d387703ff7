/*
 * Lays out the measurement blocks of a checklist on the report page, one block per measured step,
 * continuing over as many pages as needed. Messbloecke_drucken uses the block counts that
 * Seitenzustand keeps for earlier pages to skip the steps already shown. It queries the steps and,
 * for each step, its stored measurement, then hands both to blockZeichnen, which prints through Pr
 * with positions relative to the margins. Each block starts 10 mm below the preview's current y
 * after the previous one. The loop stops once less than 100 mm remain above the bottom margin, and
 * a full page announces one more page in Seitenzustand.
 */
#include "report/Messbloecke.h"

#include "core/Format.h"
#include "core/Messbilder.h"
#include "core/Schrittordnung.h"
#include "core/Wandzeit.h"
#include "core/Zahlen.h"

#include <QDateTime>
#include <QDir>

#include <cmath>

namespace {

constexpr float kMindestraum = 100; // mm a block needs below its top

// Looks up the named column of the first row, ignoring letter case; no rows or no such column
// gives a null QVariant.
QVariant feld(const Abfrageergebnis& e, const char* name)
{
    if (e.zeilen.empty())
        return {};
    for (qsizetype i = 0; i < e.spalten.size(); ++i)
        if (e.spalten[i].compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return e.zeilen.front()[static_cast<size_t>(i)];
    return {};
}

/// A stored value as the block prints it; the recording time as the measurement window shows it.
QString wert(const Abfrageergebnis& e, const char* name)
{
    const QVariant v = feld(e, name);
    // A null or missing value prints as an empty text, so its label stands alone.
    if (v.isNull())
        return {};
    const QString t = v.toString();
    // A date that Wandzeit::isoLesen cannot read is printed exactly as stored.
    if (qstrcmp(name, "Datum") == 0) {
        // On the wall clock: a time the clocks skip in spring shows as stored.
        if (const auto d = Wandzeit::isoLesen(t))
            return Format(*d, QStringLiteral("Short Date")) + u' ' + Format(*d, QStringLiteral("hh:nn"));
    }
    return t;
}

// One block at yB (mm below the top margin), drawn in the order that leaves the page's font as
// the last step set it.
Ergebnis blockZeichnen(Pr& pr, float yB, const QString& schritt, const Abfrageergebnis& m, const QString& bildpfad)
{
    // Only size, bold and underline change between sections; the empty name keeps the current font
    // name and colour 0 is passed every time.
    const auto schrift = [&](int16_t g, bool fett, bool unter) { return pr.Schrift(QString(), g, fett, false, unter, 0); };
    const auto an = [&](const QString& text, float x, float y) {
        // x and y are mm relative to the left and top margins because Drucken adds SeiteLinks and
        // SeiteOben; y is also shifted by the block's own offset yB.
        return pr.Drucken(text, Zahlen::text(x), Zahlen::text(yB + y));
    };
    // Without coordinates Drucken keeps Textposition, which the previous print moved right by its
    // text width, so the unit follows its value directly.
    const auto dahinter = [&](const QString& text) { return pr.Drucken(text); };
    struct Zeile
    {
        QString text;
        float x, y;
        QString einheit; // printed right after the text
    };
    // The texts in the fonts they are printed in, in order.
    struct Abschnitt
    {
        int16_t groesse;
        bool fett, unter;
        std::vector<Zeile> zeilen;
    };
    // Offsets are mm within the block. For example, "Min:" at (100, 18) in a block with yB 40
    // lands 100 mm right of the left margin and 58 mm below the top margin.
    const Abschnitt abschnitte[] = {
        {10, true, true, {{QStringLiteral("Messung ") + schritt, 0, 0, {}}}},
        {8, true, false,
         {{QStringLiteral("Flaschendruck:"), 0, 4, {}},
          {QStringLiteral("C-Point:"), 100, 4, {}},
          {QStringLiteral("Datum:"), 0, 8, {}}}},
        {8, false, false,
         {{wert(m, "Flaschendruck"), 30, 4, QStringLiteral("bar")},
          {wert(m, "cpoint"), 130, 4, {}},
          {wert(m, "Datum"), 30, 8, {}}}},
        {8, true, true,
         {{QStringLiteral("Atemwegsdruck"), 0, 14, {}},
          {QStringLiteral("Mitteldruck"), 100, 14, {}},
          {QStringLiteral("Atemarbeit"), 0, 28, {}}}},
        {8, true, false,
         {{QStringLiteral("Min:"), 0, 18, {}},
          {QStringLiteral("Min:"), 100, 18, {}},
          {QStringLiteral("Max:"), 0, 22, {}},
          {QStringLiteral("Max:"), 100, 22, {}}}},
        {8, false, false,
         {{wert(m, "Atemweg_min"), 30, 18, QStringLiteral(" mbar")},
          {wert(m, "Mitteldruck_min"), 130, 18, QStringLiteral(" bar")},
          {wert(m, "Atemweg_max"), 30, 22, QStringLiteral(" mbar")},
          {wert(m, "Mitteldruck_max"), 130, 22, QStringLiteral(" bar")}}},
        {10, true, false, {{QStringLiteral("Atemarbeit:"), 115, 40, {}}}},
        {12, true, false, {{wert(m, "Atemarbeit"), 115, 46, QStringLiteral(" Joule / Liter")}}},
    };
    for (const Abschnitt& a : abschnitte) {
        // Every font or print error ends the block at once, leaving the rest of it undrawn.
        if (auto e = schrift(a.groesse, a.fett, a.unter))
            return e;
        for (const Zeile& l : a.zeilen) {
            if (auto e = an(l.text, l.x, l.y))
                return e;
            if (!l.einheit.isEmpty())
                if (auto e = dahinter(l.einheit))
                    return e;
        }
    }
    // A picture that cannot be loaded is reported by Bild; the block goes on without it.
    pr.Bild(bildpfad, 25, pr.SeiteOben + yB + 32, true);
    if (auto e = schrift(8, true, false))
        return e;
    const QString bemerkung = wert(m, "Bemerkungen");
    if (!bemerkung.isEmpty()) {
        // Converts the preview's current y from twips back to mm below the top margin and adds 2
        // mm, so the remark starts under whatever was printed last.
        const float y = static_cast<float>(pr.Ansicht->CurrentY / pr.TwipsFaktor()) - pr.SeiteOben + 2;
        if (auto e = pr.Drucken(QStringLiteral("Bemerkungen:"), QStringLiteral("0"), Zahlen::text(y)))
            return e;
        if (auto e = schrift(8, false, false))
            return e;
        // An empty yPos keeps the label's y, so the remark begins on the label's line at 30 mm and
        // wraps up to the right margin.
        if (auto e = pr.Drucken(bemerkung, QStringLiteral("30"), QString(), 0, true))
            return e;
    }
    return std::nullopt;
}

} // namespace

Ergebnis Messbloecke_drucken(Pr& pr, float yStart, Seitenzustand& z, double PergID, const QString& Pufferverzeichnis,
                             const Berichtsabfrage& abfrage)
{
    // Checked up front: blockZeichnen and the room calculation both read the preview's position.
    if (!pr.Ansicht)
        return Berichtsfehler{91, QStringLiteral("Object variable not set")};
    const auto seite = z.seitennummer();
    if (!seite)
        return Berichtsfehler{13, QStringLiteral("Type mismatch")};
    const int p = *seite;
    // Block counts exist for checklist reports only, and only when their count query worked.
    if (z.BloeckeJeSeite.empty() || p < 1 || p > Seitenzustand::maxSeiten)
        return Berichtsfehler{9, QStringLiteral("Subscript out of range")};

    // 1.
    float yB = 0;
    // A yStart above 0 places the first block below content already on the page, so the preview is
    // cleared only when the page starts empty.
    if (yStart > 0) {
        yB = yStart - pr.SeiteOben;
    } else {
        pr.Ansicht->Cls();
    }
    // 2.
    z.bloecke(p) = 0;
    float frueher = 0;
    // Blocks on pages 1 to p-1 are the steps to skip. For example, counts 3 and 2 on pages 1 and 2
    // make page 3 start at the sixth step.
    for (int i = 1; i < p; ++i)
        frueher += z.bloecke(i);
    const auto raum = [&] { return pr.SeitenHoehe - yB - pr.SeiteUnten; };

    // Written as a negation so that a NaN room also counts as full. Exactly 100 mm is full here,
    // while the loop below stops only below 100 mm.
    bool voll = !(raum() > kMindestraum); // 3.
    if (!voll) {
        // 4.
        if (!abfrage)
            return Berichtsfehler{91, QStringLiteral("Object variable not set")};
        const Abfrageergebnis schritte = abfrage(
            QStringLiteral("select schritt, messid from pergschritte where pergid = ? and messid > 0 order by ")
                + Schrittordnung(QStringLiteral("pergschritte.schritt"), QStringLiteral("pergschritte.rowid")),
            {PergID});
        if (schritte.fehler)
            return schritte.fehler;
        // 5.
        int j = 0;
        // The room test runs before the skip test, but skipping does not move yB, so skipped steps
        // can never end the loop.
        for (const auto& s : schritte.zeilen) {
            if (raum() < kMindestraum) {
                voll = true;
                break;
            }
            if (j++ < frueher)
                continue;
            // A row without a second column queries with a null id.
            const QVariant messid = s.size() > 1 ? s[1] : QVariant();
            const Abfrageergebnis m = abfrage(QStringLiteral("select * from Messung where messid = ?"), {messid});
            if (m.fehler)
                return m.fehler;
            // The picture file is named from the rounded measurement id and made relative to the
            // data directory before Datei_finden searches for it.
            const QString bild = Steuerdatei::Datei_finden(
                Pufferverzeichnis, QDir(Pufferverzeichnis)
                                       .relativeFilePath(Schleifenbild_Pfad(Pufferverzeichnis, std::llround(messid.toDouble()))));
            if (auto e = blockZeichnen(pr, yB, s.empty() ? QString() : s[0].toString(), m, bild))
                return e;
            // Converts the preview's y after the block to mm below the top margin and adds a 10 mm
            // gap before the next block.
            yB = static_cast<float>(pr.Ansicht->CurrentY / pr.TwipsFaktor()) - pr.SeiteOben + 10;
            z.bloecke(p) += 1;
        }
        if (!voll)
            return std::nullopt; // every block is laid out: no further page
    }
    // 6. The page is full.
    if (p + 1 > z.MaxSeite && !z.Zurueck) {
        // MaxSeite stops at 32767, the largest page number the counter accepts.
        if (z.MaxSeite == 32767)
            return Berichtsfehler{6, QStringLiteral("Overflow")};
        ++z.MaxSeite;
        z.lblMaxSeite = QString::number(z.MaxSeite);
    }
    return std::nullopt;
}
