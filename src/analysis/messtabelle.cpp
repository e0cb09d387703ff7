/*
 * Turns one snapshot of the sample buffers into table cell texts, the first sample of each table
 * page and the bytes of the tab-separated export. Every sample read goes through imPuffer, so an
 * index past the snapshot's obergrenze(), or any index while einheitlich() is false, gives an
 * empty cell or no export line. The pressure columns are multiplied by Einheitenfaktor, the third
 * column only when psi is set. In long-term tables, scroll positions map to samples by dividing by
 * Skala and rounding.
 */
#include "analysis/messtabelle.h"

#include "core/Ansiform.h"
#include "core/Format.h"
#include "core/Zahlen.h"
#include "devices/Messpuffer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// k is 64-bit so a negative or oversized index is compared without wrapping; when einheitlich() is
// false no index counts as inside.
bool imPuffer(const Messpuffer& p, int64_t k)
{
    return k >= 0 && k <= p.obergrenze() && p.einheitlich();
}

// The third sensor's value is scaled only for psi; otherwise it stays as recorded.
float dritter(const Messpuffer& p, size_t k, const Tabellenformat& f)
{
    return f.psi ? p.c[k] * static_cast<float>(f.Einheitenfaktor) : p.c[k];
}

} // namespace

QString Tabellenzelle(const Messpuffer& p, int32_t k, int spalte, const Tabellenformat& f)
{
    if (!imPuffer(p, k))
        return {};
    const auto i = static_cast<size_t>(k);
    const QString muster = QStringLiteral("##0.000");
    const auto F = static_cast<float>(f.Einheitenfaktor);
    switch (spalte) {
    case 0:
        return Format(p.ti[i], QStringLiteral("0000000"));
    case 1:
        return Format(static_cast<double>(p.a[i] * F), muster);
    case 2:
        return Format(static_cast<double>(p.b[i] * F), muster);
    case 3:
        return Format(static_cast<double>(dritter(p, i, f)), muster);
    case 4:
        return Format(static_cast<double>(p.v[i]), muster);
    // Column numbers outside 0 .. 4 give an empty text, like a sample outside the snapshot.
    default:
        return {};
    }
}

std::optional<int32_t> Tabellenseite(int pos, const Tabellenzaehler& z, int32_t obergrenze)
{
    if (z.t_max < Tabellenzeilen)
        return std::nullopt;
    int64_t start = pos;
    // Long-term tables scroll in Skala positions per sample: pos 300 with Skala 2.5 rounds to
    // sample 120; a Skala of 0 or less keeps pos as the sample.
    if (z.langzeit && z.Skala > 0)
        start = Zahlen::runden(static_cast<double>(pos) / z.Skala);
    // A page that would run past imax is pulled back so its last row is the last sample (t_max for
    // long-term sweeps); with imax 100 it starts at 82.
    if (start + Tabellenzeilen - 1 > z.imax)
        start = (z.langzeit ? z.t_max : z.imax) - (Tabellenzeilen - 1);
    // Only inside the snapshot the table took.
    start = std::min<int64_t>(start, static_cast<int64_t>(obergrenze) - (Tabellenzeilen - 1));
    // A snapshot shorter than a page would make start negative; the page then begins at sample 0.
    start = std::max<int64_t>(start, 0);
    return static_cast<int32_t>(start);
}

int32_t Tabellenprobe_bei(int pos, const Tabellenzaehler& z)
{
    if (z.langzeit && z.Skala > 0)
        return static_cast<int32_t>(Zahlen::runden(static_cast<double>(pos) / z.Skala));
    return pos;
}

int Tabellen_scrollmax(double anzahl, float Skala)
{
    const long long r = Zahlen::runden(anzahl * static_cast<double>(Skala));
    // The rounded product is kept between 1 and the largest int: 0.2 samples at Skala 1 rounds to
    // 0 and becomes 1.
    return static_cast<int>(std::clamp<long long>(r, 1, std::numeric_limits<int>::max()));
}

QString Exportname(const QString& serienNr)
{
    QString n = QStringLiteral("Data ") + serienNr;
    n.remove(QLatin1Char('/'));
    n.remove(QLatin1Char('\\'));
    return n;
}

QString Zahl_allgemein(float x, const Ansiform& form)
{
    // Whole numbers below 10^7 in magnitude are written without a decimal sign; others use %g with
    // 7 significant digits, an upper-case "E", and form.zahl's decimal sign.
    if (x == std::trunc(x) && std::fabs(x) < 1e7f)
        return QString::number(static_cast<long long>(x));
    return form.zahl(QString::number(static_cast<double>(x), 'g', 7).toUpper());
}

QByteArray Export_inhalt(const Messpuffer& p, int32_t t_max, const Exportkopf& kopf, const Tabellenformat& f)
{
    const QString tab = QStringLiteral("\t");
    const QString crlf = QStringLiteral("\r\n");
    QString text;
    for (const auto& [beschriftung, wert] : kopf.zeilen)
        text += beschriftung + tab + wert + crlf;
    text += QStringLiteral("ms") + tab + kopf.Frame1 + QStringLiteral(" [") + kopf.Label4 + QStringLiteral("]") + tab
            + kopf.Frame2 + QStringLiteral(" [") + kopf.Label11 + QStringLiteral("]") + tab + kopf.Frame3
            + QStringLiteral(" [") + kopf.Label2 + QStringLiteral("]") + tab + kopf.vInfo + QStringLiteral(" [bit]") + crlf;
    QByteArray bytes = Ansiform::kodieren(text);
    // One decimal sign for the whole file: "." where the setting's cannot be written in the code page.
    const Ansiform form = Ansiform::ausEinstellung();

    // When einheitlich() is false, ende is -1 and the loop writes only the header; otherwise it
    // stops at whichever of t_max and the snapshot's end comes first.
    const int64_t ende = p.einheitlich() ? std::min<int64_t>(t_max, p.obergrenze()) : -1;
    const auto F = static_cast<float>(f.Einheitenfaktor);
    // Reserves about 40 bytes per sample line.
    bytes.reserve(bytes.size() + static_cast<qsizetype>(std::max<int64_t>(ende + 1, 0)) * 40);
    for (int64_t k = 0; k <= ende; ++k) {
        const auto i = static_cast<size_t>(k);
        const QString zeile = QString::number(p.ti[i]) + tab + Zahl_allgemein(p.a[i] * F, form) + tab
                              + Zahl_allgemein(p.b[i] * F, form) + tab + Zahl_allgemein(dritter(p, i, f), form) + tab
                              + Zahl_allgemein(p.v[i], form) + crlf;
        bytes += Ansiform::kodieren(zeile);
    }
    return bytes;
}
