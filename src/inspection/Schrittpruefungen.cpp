/*
 * Implements the step tests' state machines and their helpers: shared waits, parsing of parameter
 * columns, window captions and electronics replies, and a collector that joins replies split
 * across ticks. Each machine keeps its own state and answers every event (loading, a tick, a
 * click, an answer, cancel) with a Schrittaktion instead of acting itself. On the electronics
 * bench, the leak and vacuum tests both send "SV!", wait up to a limit for a reply containing
 * "u-ready", send "SU!" and then wait for a "VOL=" or failure reply. Verdicts go into the running
 * step's result columns, usually with closing and moving the run on.
 */
#include "inspection/Schrittpruefungen.h"

#include "core/Format.h"
#include "core/Globals.h"
#include "core/Sprache.h"
#include "core/Zahlen.h"
#include "devices/MessVariablen.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>

using Sprache::t;

namespace {

// A function-local static holds the waits; the static initialiser registers the reset to defaults
// exactly once, on the first call.
Schrittzeiten& zeiten()
{
    static Schrittzeiten z;
    static const bool angemeldet = [] {
        Zuruecksetzen_anmelden([] { z = Schrittzeiten{}; });
        return true;
    }();
    (void)angemeldet;
    return z;
}

/// A message text followed by a value, with one blank between them when the text has none.
QString mitWert(const QString& text, const QString& wert)
{
    // For example, "Volume:" and "12" give "Volume: 12", "Volume: " gives the same, and an empty
    // text gives "12".
    return text.isEmpty() || text.endsWith(u' ') ? text + wert : text + u' ' + wert;
}

/// The volume of a "VOL=" reply: the leading number after its first "VOL="; none when no number
/// follows.
std::optional<double> volumen(const QByteArray& antwort)
{
    // Callers pass only replies containing "VOL=". A number must follow right after it, with
    // blanks, a sign and a leading point allowed but no comma: "VOL= 12.3" passes the check, while
    // "VOL=abc" gives none.
    static const QRegularExpression zahl(QStringLiteral("^[ \\t]*[+-]?[ \\t]*\\.?[0-9]"));
    const QString rest = QString::fromLatin1(antwort.mid(antwort.indexOf("VOL=") + 4));
    if (!zahl.match(rest).hasMatch())
        return std::nullopt;
    return Zahlen::Val(rest);
}

/// The volume column of a step: "Vol.=" & volume & " [ccm]".
QString volumenSpalte(const QString& volumen)
{
    return QStringLiteral("Vol.=") + volumen + QStringLiteral(" [ccm]");
}

// Without a run the text is empty, which Parameterwert reads as 0.
QString spalte(const Pruefungslauf* lauf, int n)
{
    return lauf ? lauf->Spalte(n) : QString();
}

bool bereit(const QByteArray& antwort)
{
    // Case-insensitive and anywhere in the collected text, so a ready reply joined with other
    // replies in one tick still counts.
    return antwort.toLower().contains("u-ready");
}

/// The replies of one tick as one line of text (carriage returns become blanks).
QString alsText(const QByteArray& antwort)
{
    // Latin-1 maps each byte to one character, and simplified() collapses the blanks left by line
    // ends: "A\r\nB\r" becomes "A B".
    QString s = QString::fromLatin1(antwort);
    s.replace(u'\r', u' ').replace(u'\n', u' ');
    return s.simplified();
}

} // namespace

const Schrittzeiten& Schrittzeiten_holen()
{
    return zeiten();
}

void Schrittzeiten_setzen(const Schrittzeiten& z)
{
    zeiten() = z;
}

double Parameterwert(const QString& spalte)
{
    // Only the first colon splits: "Time: 30 s" reads " 30 s", and "a:b:5" reads "b:5".
    const qsizetype doppelpunkt = spalte.indexOf(u':');
    return Zahlen::Val(doppelpunkt < 0 ? spalte : spalte.mid(doppelpunkt + 1));
}

double Anzeigezahl(const QString& caption)
{
    // An empty or non-numeric caption counts as 0 here.
    return Anzeigezahl_lesen(caption).value_or(0.0);
}

std::optional<double> Anzeigezahl_lesen(const QString& caption)
{
    // Unlike the volume check, a leading comma is allowed. When Zahlen::parse rejects the whole
    // caption, the leading number is read after commas become points.
    static const QRegularExpression zahl(QStringLiteral("^[ \\t]*[+-]?[ \\t]*[.,]?[0-9]"));
    if (const auto d = Zahlen::parse(caption))
        return d;
    if (!zahl.match(caption).hasMatch())
        return std::nullopt;
    return Zahlen::Val(Komma_zu_Punkt(caption));
}

// --- collecting replies ---

QByteArray Antwortsammler::takt(const QByteArray& neu)
{
    if (neu.isEmpty()) {
        // Nothing more came within a whole tick: what is left is all the electronics will send.
        QByteArray r = m_rest;
        m_rest.clear();
        return r;
    }
    // Everything up to and including the last carriage return is returned, and the tail waits for
    // the next tick. For example, "A\rB" returns "A\r", and a following "C\r" returns "BC\r".
    m_rest += neu;
    const qsizetype cr = m_rest.lastIndexOf('\r');
    if (cr < 0)
        return {};
    QByteArray r = m_rest.left(cr + 1);
    m_rest.remove(0, cr + 1);
    return r;
}

// --- leak test ---

Dichtigkeitspruefung::Dichtigkeitspruefung(int banktyp, float einheitenfaktor)
    : m_elektronik(banktyp == 1), m_faktor(einheitenfaktor > 0 ? einheitenfaktor : 1.0f)
{
}

Schrittaktion Dichtigkeitspruefung::laden(const Pruefungslauf* lauf)
{
    Schrittaktion a;
    // Every load resets the counters, the note, the volume and the collector, so a reused machine
    // starts clean.
    m_dauer = 0;
    m_gewartet = 0;
    m_hinweis.clear();
    m_volumen.reset();
    m_sammler.leeren();
    // The duration is column 3's parameter, rounded. A result of 0 (no run, or an empty or
    // non-numeric column) closes at once with a message instead of testing.
    m_dauerMax = lauf ? static_cast<int>(Zahlen::runden(Parameterwert(lauf->Spalte(3)))) : 0;
    if (m_dauerMax == 0) {
        m_zustand = Zustand::Geschlossen;
        a.meldung = t("m_BarTest1");
        a.schliessen = true;
        return a;
    }
    // The electronics bench first prepares and waits for ready; the converter bench starts
    // counting right away.
    if (m_elektronik) {
        m_zustand = Zustand::Vorbereiten;
        a.senden = "SV!";
    } else {
        m_zustand = Zustand::Testen;
    }
    return a;
}

Schrittaktion Dichtigkeitspruefung::takt(const QByteArray& empfangen, const Fensterwerte& w, const Pruefungslauf* lauf)
{
    Schrittaktion a;
    if (m_zustand == Zustand::Vorbereiten) {
        // The wait grows by one tick per call, whatever arrived. With the defaults, the 20th tick
        // without ready reaches 20000 ≥ 20000 and closes.
        m_gewartet += Schrittzeiten_holen().takt;
        if (bereit(m_sammler.takt(empfangen))) {
            // The collector is emptied so that text following the ready reply is not taken as a
            // test reply.
            m_sammler.leeren();
            m_zustand = Zustand::Testen;
            a.senden = "SU!";
        } else if (m_gewartet >= Schrittzeiten_holen().bereitLimit) {
            m_zustand = Zustand::Geschlossen;
            a.meldung = t("m_Bartest2");
            a.schliessen = true;
        }
        return a;
    }
    if (m_zustand != Zustand::Testen)
        return a;

    // Seconds count in the testing state on both benches, but on the electronics bench they do not
    // end the test.
    ++m_dauer;
    if (m_elektronik) {
        const QByteArray antwort = m_sammler.takt(empfangen);
        if (antwort.isEmpty())
            return a;
        // A failure reply shows a message while the state stays Testen.
        if (antwort.contains("<FAILED>")) {
            a.meldung = t("m_Bartest5");
            return a;
        }
        m_hinweis = mitWert(t("m_Bartest6"), alsText(antwort));
        if (antwort.contains("VOL=")) {
            // The electronics measure; whether the volume passes is the operator's call.
            m_volumen = volumen(antwort);
            m_zustand = Zustand::Fragen;
            a.frage = t("m_Bartest7");
        }
        return a;
    }

    // The converter bench judges only once the count reaches the duration; column 3 "30" judges on
    // the 30th tick. Without a run it keeps counting.
    if (m_dauerMax > m_dauer || !lauf)
        return a;
    // The extremes as window 1 shows them, back in mbar with their decimals. Window 1 shows
    // none while no sample came (a converter that cannot be read, a held live loop): that is
    // no measurement, and no measurement never passes.
    const auto ATU = Anzeigezahl_lesen(w.ATU);
    const auto AtO = Anzeigezahl_lesen(w.AtO);
    QString grund;
    if (!ATU || !AtO)
        grund = t("m_Bartest_OhneExtreme");
    else if (*ATU / m_faktor >= kMinimumStart - 0.5 || *AtO / m_faktor <= kMaximumStart + 0.5)
        grund = t("m_Bartest_Startwerte");
    if (!grund.isEmpty()) {
        // urteilen records the fail verdict, closes and moves on; the message then names the
        // reason.
        Schrittaktion a = urteilen(t("Msgbox1"), lauf);
        a.meldung = mitWert(t("m_Bartest_KeineMessung"), grund);
        return a;
    }
    const double minimum = *ATU / m_faktor;
    const double maximum = *AtO / m_faktor;
    QString urteil = QStringLiteral("OK");
    const QString unten = lauf->Spalte(4).trimmed();
    const QString oben = lauf->Spalte(5).trimmed();
    // An empty limit column is not checked. With limits -5 and 5 and extremes -4 and 6, the upper
    // limit fails.
    if (!unten.isEmpty() && Parameterwert(unten) > minimum)
        urteil = t("Msgbox1");
    if (!oben.isEmpty() && Parameterwert(oben) < maximum)
        urteil = t("Msgbox1");
    return urteilen(urteil, lauf);
}

Schrittaktion Dichtigkeitspruefung::antwort(bool ja, const Pruefungslauf* lauf)
{
    // Answers in any other state return no action, so a repeated answer writes nothing.
    if (m_zustand != Zustand::Fragen)
        return {};
    m_zustand = Zustand::Ergebnis;
    Schrittaktion a = urteilen(ja ? QStringLiteral("OK") : t("Msgbox1"), lauf);
    // Without a run urteilen returns no columns, and the volume is left out as well; with one, the
    // volume column goes before the verdict.
    if (lauf && m_volumen)
        a.spalten.prepend({Pruefung::kR2, volumenSpalte(Format(*m_volumen, QStringLiteral("#0.00")))});
    return a;
}

Schrittaktion Dichtigkeitspruefung::abbrechen(const Pruefungslauf* lauf)
{
    return urteilen(t("Msgbox1"), lauf);
}

Schrittaktion Dichtigkeitspruefung::urteilen(const QString& urteil, const Pruefungslauf* lauf)
{
    Schrittaktion a;
    // Every verdict ends the machine; columns and moving on come only with a run, closing always.
    m_zustand = Zustand::Geschlossen;
    if (lauf) {
        a.spalten = {{Pruefung::kR1, urteil}};
        a.weiter = true;
    }
    a.schliessen = true;
    return a;
}

// --- flow test ---

void Durchsatzpruefung::startKlick()
{
    // Clicks outside the waiting state are ignored, so the count cannot restart.
    if (m_zustand == Zustand::Warten)
        m_zustand = Zustand::Zaehlen;
}

Schrittaktion Durchsatzpruefung::takt(const Pruefungslauf* lauf)
{
    Schrittaktion a;
    if (m_zustand != Zustand::Zaehlen)
        return a;
    ++m_dauer;
    // Without a run the duration reads as 0, so the question comes on the first tick; column 3
    // "60" asks on the 60th.
    if (Parameterwert(spalte(lauf, 3)) > m_dauer)
        return a;
    m_zustand = Zustand::Fragen;
    a.frage = t("FlowTest_Msgbox1") + u' ' + spalte(lauf, 4) + QStringLiteral("! ") + t("FlowTest_Msgbox1a");
    return a;
}

Schrittaktion Durchsatzpruefung::antwort(bool ja)
{
    Schrittaktion a;
    if (m_zustand != Zustand::Fragen)
        return a;
    m_zustand = Zustand::Geschlossen;
    a.spalten = {{Pruefung::kR1, ja ? QStringLiteral("OK") : t("Msgbox1")}};
    a.weiter = true;
    a.schliessen = true;
    return a;
}

Schrittaktion Durchsatzpruefung::abbrechen()
{
    // Cancel writes the fail verdict and moves on from any state.
    Schrittaktion a;
    m_zustand = Zustand::Geschlossen;
    a.spalten = {{Pruefung::kR1, t("Msgbox1")}};
    a.weiter = true;
    a.schliessen = true;
    return a;
}

// --- vacuum test ---

Schrittaktion Unterdruckpruefung::laden(std::optional<double> kalibrierung)
{
    Schrittaktion a;
    // Loading always returns to idle and leaves calibration mode.
    m_zustand = Zustand::Leerlauf;
    m_kalibriermodus = false;
    m_kalibrierung = kalibrierung;
    m_status.clear();
    m_zaehler.clear();
    if (!m_kalibrierung)
        a.meldung = t("frm_Sondermessungen3");
    return a;
}

bool Unterdruckpruefung::knopfAn() const
{
    // The test button works when idle only with an offset, where it prepares, and when ready,
    // where it starts.
    return (m_zustand == Zustand::Leerlauf && m_kalibrierung) || m_zustand == Zustand::Bereit;
}

QString Unterdruckpruefung::knopfSchluessel() const
{
    return m_zustand == Zustand::Bereit || m_zustand == Zustand::Durchfuehren ? QStringLiteral("Sondermess_Durchfuehren")
                                                                                : QStringLiteral("Sondermess_Vorbereiten");
}

Schrittaktion Unterdruckpruefung::kalibrierKlick()
{
    if (m_zustand != Zustand::Leerlauf)
        return {};
    m_kalibriermodus = true;
    Schrittaktion a;
    a.meldung = t("frm_Sondermessungen1");
    a.senden = "SV!";
    m_zustand = Zustand::Vorbereiten;
    m_gewartet = 0;
    m_zaehler.clear();
    m_status.clear();
    m_sammler.leeren();
    return a;
}

Schrittaktion Unterdruckpruefung::knopfKlick()
{
    if (m_zustand == Zustand::Leerlauf) {
        if (!m_kalibrierung)
            return {};
        // The prepare click reuses kalibrierKlick but restores the mode it had before, so
        // preparing from the test button does not start a calibration run.
        const bool kalibrieren = m_kalibriermodus;
        Schrittaktion a = kalibrierKlick();
        m_kalibriermodus = kalibrieren;
        return a;
    }
    if (m_zustand != Zustand::Bereit)
        return {};
    Schrittaktion a;
    a.senden = "SU!";
    // The countdown is only shown; the test ends on the electronics' reply, not at zero.
    m_countdown = Schrittzeiten_holen().countdown;
    m_zaehler = QString::number(m_countdown) + QStringLiteral(" s");
    m_zustand = Zustand::Durchfuehren;
    m_sammler.leeren();
    return a;
}

Schrittaktion Unterdruckpruefung::takt(const QByteArray& empfangen, const Pruefungslauf* lauf)
{
    Schrittaktion a;
    if (!taktLaeuft())
        return a;
    // The log receives every byte, including parts the collector still holds.
    m_protokoll += empfangen;
    const QByteArray antwort = m_sammler.takt(empfangen);
    // Ready before failure before result, as the electronics may send them in one go.
    if (bereit(antwort)) {
        m_zustand = Zustand::Bereit;
        m_status = t(m_kalibriermodus ? "frm_Sondermessungen4" : "frm_Sondermessungen5");
        return a;
    }
    if (antwort.contains("FAILED"))
        return ohneVolumen(t("frm_Sondermessungen6"), lauf);
    if (antwort.contains("VOL="))
        return ergebnis(antwort, lauf);

    // The limit is checked with ">", so with the defaults the timeout comes on the 31st tick
    // (31000 > 30000).
    if (m_zustand == Zustand::Vorbereiten) {
        m_gewartet += Schrittzeiten_holen().takt;
        if (m_gewartet > Schrittzeiten_holen().vakuumBereitLimit) {
            m_status = t("frm_Sondermessungen9");
            m_zustand = Zustand::Zeitueberschritten;
        }
    } else if (m_countdown > 0) {
        --m_countdown;
        m_zaehler = QString::number(m_countdown) + QStringLiteral(" s");
    }
    return a;
}

Schrittaktion Unterdruckpruefung::ohneVolumen(const QString& status, const Pruefungslauf* lauf)
{
    m_status = status;
    m_zustand = Zustand::Leerlauf;
    // The mode is read before it is cleared, since it decides whether the step gets a result.
    const bool kalibrierlauf = m_kalibriermodus;
    m_kalibriermodus = false;
    m_zaehler.clear();
    m_countdown = 0;
    Schrittaktion a;
    // A calibration run is no result of the step; a test that measured nothing does not pass.
    if (lauf && !kalibrierlauf) {
        a.spalten = {{Pruefung::kR1, t("Msgbox1")}};
        a.schliessen = true;
        a.weiter = true;
    }
    return a;
}

Schrittaktion Unterdruckpruefung::ergebnis(const QByteArray& antwort, const Pruefungslauf* lauf)
{
    // "VOL=" without a number measured nothing: not a volume of 0 ccm, which would pass (and,
    // in a calibration run, be offered as the offset).
    const std::optional<double> gemessen = volumen(antwort);
    if (!gemessen)
        return ohneVolumen(t("Sondermess_kein_Volumen"), lauf);
    const double roh = *gemessen;
    // A calibration run keeps the raw volume, shown with up to 12 significant digits in the
    // current locale.
    if (m_kalibriermodus) {
        m_volumen = roh;
        m_volumenText = QLocale().toString(roh, 'g', 12);
    } else {
        // The offset is subtracted and the result formatted with two decimals. That text is read
        // back, so a raw 12.347 with offset 2 compares the shown two-decimal value, not 10.347.
        m_volumenText = Format(roh - m_kalibrierung.value_or(0), QStringLiteral("#0.00"));
        m_volumen = Anzeigezahl(m_volumenText); // compared as shown
    }
    m_zustand = Zustand::Leerlauf;
    m_zaehler.clear();
    m_countdown = 0;
    // A calibration run writes nothing into the step; the answer goes to antwort.
    if (m_kalibriermodus) {
        m_status = mitWert(t("frm_Sondermessungen7"), m_volumenText);
        Schrittaktion a;
        a.frage = t("Sondermess_Wert_ok");
        return a;
    }
    m_status = mitWert(t("frm_Sondermessungen8"), m_volumenText) + QStringLiteral(" ccm");
    return eintragen(lauf);
}

Schrittaktion Unterdruckpruefung::antwort(bool ja)
{
    if (!m_kalibriermodus)
        return {};
    m_kalibriermodus = false;
    Schrittaktion a;
    if (ja) {
        // Yes makes the raw volume the offset both here and, through the action, in the caller's
        // store; No keeps the old offset.
        a.kalibrierung = m_volumen;
        m_kalibrierung = m_volumen;
    }
    return a;
}

Schrittaktion Unterdruckpruefung::eintragen(const Pruefungslauf* lauf)
{
    m_kalibriermodus = false;
    Schrittaktion a;
    if (!lauf)
        return a;
    // Without a limit in column 4 the step gets no columns but still closes and moves on. With a
    // limit, the volume column comes first, and only a volume above the limit gets the fail
    // verdict, so with a limit of 5, 5.00 gets the other verdict while 5.01 fails.
    const QString grenze = lauf->Spalte(4).trimmed();
    if (!grenze.isEmpty()) {
        a.spalten = {{Pruefung::kR2, volumenSpalte(m_volumenText)},
                     {Pruefung::kR1, m_volumen > Parameterwert(grenze) ? t("Msgbox1") : t("Msgbox2")}};
    }
    a.schliessen = true;
    a.weiter = true;
    return a;
}
