/*
 * Turns a buffer file's channels into what the channel picker shows, applies the picker's
 * selection rules, maps the chosen channels onto the buffers a, b, c and v, and reads samples into
 * a Messpuffer. Kanaele_auflisten builds the entries. Anfangsauswahl and Auswahl_nach_Klick keep
 * the selection. Drittkanal and Kanaele_zuordnen then read those same entry texts, so they depend
 * on the exact "name [unit]" form built here. Kanal_einlesen is called once per Zuordnung of the
 * plan, with the plan's slot.
 */
#include "archive/Pufferlesen.h"

#include "core/Codecs.h"
#include "core/Format.h"
#include "core/Sprache.h"
#include "devices/Messpuffer.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace {

// Only an interactive list with a psi display (factor above 1) relabels channel 3's "bar"; a
// factor of exactly 1 or below leaves it as stored.
bool inPsiUmgerechnet(int k, const Bufferdatei::Kanalkopf& kopf, float einheitenfaktor, bool interaktiv)
{
    return interaktiv && k == 3 && kopf.Einheit == QLatin1String("bar") && einheitenfaktor > 1.0f;
}

QString einheit(int k, const Bufferdatei::Kanalkopf& kopf, float einheitenfaktor, bool interaktiv)
{
    // Exact comparison: any factor other than 1.0f, including one below 1, gives the psi names for
    // channels 1 and 2.
    const bool metrisch = einheitenfaktor == 1.0f;
    if (k == 1)
        return metrisch ? QStringLiteral("mbar") : QStringLiteral("mpsi");
    if (k == 2)
        return metrisch ? QStringLiteral("bar") : QStringLiteral("psi");
    if (inPsiUmgerechnet(k, kopf, einheitenfaktor, interaktiv))
        return QStringLiteral("psi");
    return kopf.Einheit;
}

} // namespace

Kanalliste Kanaele_auflisten(const Bufferdatei::Inhalt& datei, float einheitenfaktor, bool interaktiv)
{
    Kanalliste l;
    int k = 0;
    for (const Bufferdatei::Kanal& kanal : datei.kanaele) {
        ++k;
        const Bufferdatei::Kanalkopf& kopf = kanal.kopf;
        // k is 1-based here, so the fixed units apply to the file's first two channels whatever
        // their headers say.
        l.eintraege << kopf.Kanalname + QStringLiteral(" [") + einheit(k, kopf, einheitenfaktor, interaktiv)
                           + QStringLiteral("]");
        l.umgerechnet.push_back(inPsiUmgerechnet(k, kopf, einheitenfaktor, interaktiv));
        // Each channel overwrites the labels: the last one's remain.
        l.datum = DOSDatum_zu_Text(kopf.Aufnahmedatum) + u' ' + DOSZeit_zu_Text(kopf.Aufnahmezeit);
        // Example: a header with Punktzahl 1200 and Startindex 200 lists 1000 points.
        l.punkte = QString::number(kopf.Punktzahl - kopf.Startindex);
        l.abtastrate = Format(kopf.xSchritt, QStringLiteral("0.000"));
        l.zeiteinheit = kopf.xEinheit;
        l.aufnahme = Bufferdatei::Aufnahmezeitpunkt(kopf);
    }
    return l;
}

std::vector<bool> Anfangsauswahl(int eintraege)
{
    // A negative count gives an empty selection; 5 entries give true, true, true, false, false.
    std::vector<bool> a(static_cast<size_t>(std::max(eintraege, 0)), false);
    for (size_t i = 0; i < a.size() && i < 3; ++i)
        a[i] = true;
    return a;
}

void Auswahl_nach_Klick(std::vector<bool>& auswahl, int geklickt)
{
    int gewaehlt = 0;
    // Entries 0 and 1 are forced on before counting, so a click that cleared one of them is
    // undone.
    for (size_t i = 0; i < auswahl.size(); ++i) {
        if (i < 2)
            auswahl[i] = true;
        if (auswahl[i])
            ++gewaehlt;
    }
    if (gewaehlt <= 3)
        return;
    // Only one entry is dropped per call. Example: [T,T,T,F,T] after a click on 4 counts 4 chosen;
    // 4 is skipped as the clicked one, 3 is off, so 2 is cleared, giving [T,T,F,F,T].
    for (int i = static_cast<int>(auswahl.size()) - 1; i >= 2; --i) {
        if (i != geklickt && auswahl[static_cast<size_t>(i)]) {
            auswahl[static_cast<size_t>(i)] = false;
            return;
        }
    }
}

std::optional<int> Drittkanal_index(int anzahl, const std::vector<bool>& auswahl)
{
    int gewaehlt = 0;
    for (int i = 0; i < anzahl; ++i) {
        // Example: auswahl [F,F,F,T] with anzahl 4 counts entries 0 and 1, skips 2, and returns 3.
        const bool an = i < 2 || (static_cast<size_t>(i) < auswahl.size() && auswahl[static_cast<size_t>(i)]);
        if (an && ++gewaehlt == 3)
            return i;
    }
    return std::nullopt;
}

std::optional<std::pair<QString, QString>> Drittkanal(const QStringList& eintraege, const std::vector<bool>& auswahl)
{
    const auto i = Drittkanal_index(static_cast<int>(eintraege.size()), auswahl);
    if (!i)
        return std::nullopt;
    const QString& text = eintraege[*i];
    const qsizetype klammer = text.indexOf(u'[');
    if (klammer < 0)
        return std::pair{text, QString()};
    const qsizetype zu = text.indexOf(u']', klammer);
    // One space before the bracket is cut from the name; an entry without "]" takes the rest of
    // the text as the unit.
    const QString name = text.left(klammer > 0 && text[klammer - 1] == u' ' ? klammer - 1 : klammer);
    const QString einheit = text.mid(klammer + 1, zu < 0 ? -1 : zu - klammer - 1);
    return std::pair{name, einheit};
}

Leseplan Kanaele_zuordnen(const QStringList& eintraege, const std::vector<bool>& auswahl)
{
    Leseplan plan;
    const int n = static_cast<int>(eintraege.size());
    // k is 1-based while auswahl is 0-based.
    const auto gewaehlt = [&](int k) { return static_cast<size_t>(k - 1) < auswahl.size() && auswahl[static_cast<size_t>(k - 1)]; };
    // belegt keeps a buffer from being assigned twice.
    std::array<bool, 5> belegt{};
    int zaehler = 0;
    for (int k = 1; k <= n; ++k) {
        int slot = 0;
        // Channel 4 is tested for the volume or drive position only when the walk arrives at it
        // from channel 3, which it does only after reading channel 3.
        if (k == 4 && eintraege[3] == QLatin1String("Vol. [ltr.]")) {
            plan.vInfo = QStringLiteral("Vol.");
            slot = 4;
        } else if (k == 4 && eintraege[3] == QLatin1String("CDPos. [bit]")) {
            plan.vInfo = QStringLiteral("CDPos.");
            slot = 4;
        } else {
            // Skips unchosen channels; reaching n with none chosen ends the walk, so later entries
            // are never looked at.
            while (!gewaehlt(k) && k != n)
                ++k;
            if (!gewaehlt(k))
                break;
            slot = ++zaehler;
        }
        // More than three chosen channels cannot come from the picker; they are passed over.
        if (slot <= 4 && !belegt[static_cast<size_t>(slot)]) {
            belegt[static_cast<size_t>(slot)] = true;
            plan.kanaele.push_back({k, slot});
        }
    }
    return plan;
}

std::pair<QString, QString> Hersteller_und_Seriennummer(const QString& pfad)
{
    static const QRegularExpression trenner(QStringLiteral("[\\\\/]"));
    // Only the search runs on the upper-case copy; maker and serial are cut from pfad in its own
    // case.
    const QString gross = pfad.toUpper();
    qsizetype p = -1;
    for (const QChar t : {u'\\', u'/'}) {
        const qsizetype b = gross.indexOf(QStringLiteral("BUFFER") + t);
        // The earliest BUFFER folder wins; 7 moves past "BUFFER" and its separator.
        if (b >= 0 && (p < 0 || b + 7 < p))
            p = b + 7;
    }
    if (p < 0) {
        // No BUFFER folder: the file's own folder stands for the maker.
        const qsizetype datei = pfad.lastIndexOf(trenner);
        // Example: "D:/x/y/123.bfs" gives maker "y" and serial "123"; a path with no separator
        // before the file's own gives an empty maker.
        p = datei > 0 ? pfad.lastIndexOf(trenner, datei - 1) + 1 : 0;
    }
    QString hersteller;
    const qsizetype q = pfad.indexOf(trenner, p);
    if (q >= 0) {
        hersteller = pfad.mid(p, q - p);
        p = q + 1;
    }
    // A point inside the file name ends the serial there.
    const qsizetype punkt = pfad.indexOf(u'.', p);
    return {hersteller, pfad.mid(p, punkt < 0 ? -1 : punkt - p)};
}

Kanalwerte Kanal_einlesen(const Bufferdatei::Kanal& k, int64_t start, int32_t imax, int slot, Messpuffer& p)
{
    Kanalwerte r;
    // A slot outside 1 to 4 reads nothing and returns the empty Kanalwerte.
    std::vector<float>* ziel = slot == 1 ? &p.a : slot == 2 ? &p.b : slot == 3 ? &p.c : slot == 4 ? &p.v : nullptr;
    if (!ziel)
        return r;
    const float schritt = Bufferdatei::Schritt_lesen(k.kopf);
    const int64_t m = static_cast<int64_t>(k.proben.size() / 2);
    // Kept: samples above start and below imax, inside the buffers.
    const int64_t von = std::max<int64_t>(start + 1, 1);
    // Example: start 10, imax 100, 500 samples and a large enough buffer keep samples 11 to 99; a
    // negative start still begins at 1.
    const int64_t bis = std::min<int64_t>({m, static_cast<int64_t>(imax) - 1, static_cast<int64_t>(p.obergrenze())});
    const bool extreme = slot != 4;
    for (int64_t i = von; i <= bis; ++i) {
        const auto j = static_cast<size_t>(i);
        const int32_t t = Bufferdatei::Zeit_ms(i, start, k.kopf.xSchritt);
        // Sample i comes from raw index i - 1 and is stored at element i.
        const float wert = Bufferdatei::Wert(k.kopf.Wertminimum, schritt, Bufferdatei::Rohwert(k, j - 1));
        p.ti[j] = t;
        (*ziel)[j] = wert;
        if (!std::isfinite(wert)) {
            // Counted as kept and sets t_max, but stays out of the sum and the extremes.
            ++r.ungueltig;
            ++r.behalten;
            r.t_max = t;
            continue;
        }
        // The v buffer gets no extremes, so its max and min stay at -9999 and 9999.
        if (extreme) {
            if (wert > r.max)
                r.max = wert;
            if (wert < r.min)
                r.min = wert;
        }
        r.summe += wert;
        ++r.behalten;
        r.t_max = t;
    }
    return r;
}

