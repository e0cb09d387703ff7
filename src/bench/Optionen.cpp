/*
 * Turns the settings dialog's texts into checked numbers and back, and lays out the thirty
 * settings-file entries that Apply writes. Every number read goes through Zahl, which trims the
 * text before Zahlen::parse. The range checks, the limit conversion and the language lookup share
 * no state, so they may be called in any order.
 */
#include "bench/Optionen.h"

#include "core/Einstellungsdatei.h"
#include "core/Zahlen.h"

#include <QLocale>

#include <cmath>

namespace Optionen {

namespace {

// The bounds are inclusive, and a text that is no number is refused like one out of range: for the
// sweep, 1500 and 32000 pass, while 1499 or an empty text gives "Opt_Msgbox2".
QString pruefen(const QString& text, double von, double bis, const char* meldung)
{
    const auto v = Zahl(text);
    return v && *v >= von && *v <= bis ? QString() : QLatin1String(meldung);
}

QString schalter(int wert)
{
    // Any nonzero value counts as on, so the -1 the shared switches hold and a 1 give the same
    // entry.
    return INI_bool(wert != 0);
}

} // namespace

std::optional<double> Zahl(const QString& text)
{
    // Only the blanks around the text are dropped here; what else counts as a number is up to
    // Zahlen::parse.
    return Zahlen::parse(text.trimmed());
}

QString Ablenkzeit_pruefen(const QString& text)
{
    return pruefen(text, 1500, 32000, "Opt_Msgbox2");
}

QString Abtastrate_pruefen(const QString& text)
{
    return pruefen(text, 1, 32000, "Opt_Msgbox3");
}

QString Zykluszeit_pruefen(const QString& text)
{
    return pruefen(text, 1500, 5000, "Opt_Msgbox4");
}

QString Single_text(float wert)
{
    QLocale l;
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    // The float is widened to double, and 'g' with 7 digits hides the noise the widening adds:
    // 0.1f shows as 0.1, not 0.100000001.
    return l.toString(static_cast<double>(wert), 'g', 7);
}

QString Grenze_anzeigen(float gespeichert, float faktor)
{
    return Single_text(gespeichert * faktor);
}

std::optional<float> Grenze_lesen(const QString& text, float faktor, bool eineStelle)
{
    const auto v = Zahl(text);
    // A factor of 0 gives nullopt instead of a division by zero.
    if (!v || faktor == 0.0f)
        return std::nullopt;
    float f = static_cast<float>(*v) / faktor;
    // Rounded in double to one decimal, halves away from zero: 9 typed with faktor 4 gives 2.25,
    // then 22.5, rounded 23, stored 2.3.
    if (eineStelle)
        f = static_cast<float>(std::round(static_cast<double>(f) * 10.0) / 10.0);
    return f;
}

float Sensor3_faktor(const QString& einheit, float Einheitenfaktor)
{
    // The comparison is exact and case-sensitive, so "PSI" or " psi" keeps the factor 1.
    return einheit == QStringLiteral("psi") ? Einheitenfaktor : 1.0f;
}

QStringList Sprachliste(const QStringList& eintraege)
{
    QStringList out;
    for (const QString& e : eintraege) {
        // The first empty entry ends the list; entries after it are dropped.
        if (e.isEmpty())
            break;
        // The entry is cut to 63 characters before trimming, so leading blanks count against the
        // 63.
        out << e.left(63).trimmed();
    }
    return out;
}

int Sprache_finden(const QStringList& liste, const QString& Sprache)
{
    // Both sides are cut to three characters and padded with blanks, so a code "DE" matches an
    // entry starting "DE ", and the first match wins.
    for (int i = 0; i < liste.size(); ++i)
        if (liste[i].left(3).leftJustified(3, u' ') == Sprache.left(3).leftJustified(3, u' '))
            return i;
    return -1;
}

QString Sprache_aus_Liste(const QString& text)
{
    return text.left(3).leftJustified(3, u' ');
}

QVector<Eintrag> Eintraege(const Werte& w)
{
    const QString m = QStringLiteral("Messung");
    const QString d = QStringLiteral("Desktop");
    const QString ad = QStringLiteral("AD");
    const auto zahl = [](long long n) { return QString::number(n); };
    // The order is fixed: cmdApply_Click acts after entry 18 (Messautomatik) and entry 24 (c_max)
    // through kNachChipkarte and kNachGrenzen, so an entry added before those places must move
    // them too.
    return {
        {m, QStringLiteral("atd"), schalter(w.atd)},
        {m, QStringLiteral("mit"), schalter(w.mit)},
        {m, QStringLiteral("tem"), schalter(w.tem)},
        {m, QStringLiteral("iv"), zahl(w.iv)},
        {m, QStringLiteral("sr"), zahl(w.sr)},
        {m, QStringLiteral("tiv"), zahl(w.tiv)},
        {m, QStringLiteral("GWL"), INI_bool(w.GWL)},
        {m, QStringLiteral("portbase"), zahl(w.PortBasis)},
        {m, QStringLiteral("EPVL"), INI_bool(w.EPVL)},
        {m, QStringLiteral("oskala"), INI_bool(w.oskala)},
        {m, QStringLiteral("Sensor3bez"), w.Sensor3bez},
        {m, QStringLiteral("Sensor3einheit"), w.Sensor3Einheit},
        {d, QStringLiteral("Buffer"), w.Buffer},
        {d, QStringLiteral("Cpoint"), INI_bool(w.Cpoint)},
        {d, QStringLiteral("Toolbar"), w.Toolbar ? QStringLiteral("1") : QStringLiteral("0")},
        {d, QStringLiteral("Chipkarte"), INI_bool(w.Chipkarte_aktiv)},
        {QStringLiteral("Chipcard"), QStringLiteral("Com"), zahl(w.ChipkartenPort)},
        {d, QStringLiteral("Messautomatik"), INI_bool(w.Messautomatik)},
        {m, QStringLiteral("a_min"), INI_zahl(w.a_min)},
        {m, QStringLiteral("a_max"), INI_zahl(w.a_max)},
        {m, QStringLiteral("b_min"), INI_zahl(w.b_min)},
        {m, QStringLiteral("b_max"), INI_zahl(w.b_max)},
        {m, QStringLiteral("c_min"), INI_zahl(w.c_min)},
        {m, QStringLiteral("c_max"), INI_zahl(w.c_max)},
        {ad, QStringLiteral("devicetyp"), zahl(w.DAWandlerTyp)},
        {ad, QStringLiteral("Port"), QString::number(static_cast<uint16_t>(w.PortBasis), 16).toUpper()},
        {ad, QStringLiteral("Com"), zahl(w.Tvcomport)},
        {ad, QStringLiteral("Typ"), zahl(w.Banktyp)},
        {ad, QStringLiteral("BankID"), Zahlen::text(w.bankid)},
        {d, QStringLiteral("Language"), w.Sprache.left(3).leftJustified(3, u' ')},
    };
}

} // namespace Optionen
