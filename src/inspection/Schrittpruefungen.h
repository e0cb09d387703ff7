#pragma once

#include "core/Pruefungslauf.h"

#include <QByteArray>
#include <QString>

#include <optional>

// The bench tests of an inspection step as plain state machines: the leak test (mBarTest), the
// flow test (FlowTest) and the vacuum test (frmSondermessungen). They take what the electronics
// sent in one tick, the captions of window 1 and the running step, and return what the dialog
// has to do; the dialogs show their state and carry the actions out.

/// Waits of the step dialogs, ms. Tests shorten them; the bench needs the defaults.
struct Schrittzeiten
{
    int takt = 1000;               // the dialogs' clock
    int bereitLimit = 20000;       // leak test: for the ready reply after "SV!"
    int vakuumBereitLimit = 30000; // vacuum test: the same
    int countdown = 10;            // vacuum test: the seconds shown after "SU!"
};

/// The waits in use.
const Schrittzeiten& Schrittzeiten_holen();
/// Replaces them (tests); a reset of the program's state restores the defaults.
void Schrittzeiten_setzen(const Schrittzeiten& z);

/// The number of a step parameter "label: value": the text behind the first colon (the whole
/// text when there is none) read as a leading number with a decimal point; 0 when there is none.
double Parameterwert(const QString& spalte);

/// A value caption of the measurement window as a number (Zahlen::parse), or the number it
/// begins with; 0 when it holds no number.
double Anzeigezahl(const QString& caption);
/// The same, but none when the caption is empty or begins with no number.
std::optional<double> Anzeigezahl_lesen(const QString& caption);

/// Collects what the electronics sends until a reply is whole: the text up to its last carriage
/// return, or what is left once a tick passed without anything more arriving.
class Antwortsammler
{
public:
    /// What arrived during one tick; returns the whole replies of this tick (empty when none).
    QByteArray takt(const QByteArray& neu);
    void leeren() { m_rest.clear(); }

private:
    QByteArray m_rest;
};

/// What a dialog has to do after an event, in this order: show the message, send the command,
/// ask the question (whose answer goes back to the machine; the rest then comes from there),
/// store the calibration, write the columns of the running step, close itself, move the run on.
struct Schrittaktion
{
    QString meldung;                     // text of a message box with OK; empty: none
    QByteArray senden;                   // a command without its carriage return; empty: none
    QString frage;                       // text of a Yes/No question; empty: none
    std::optional<double> kalibrierung;  // vacuum test: the new offset, ccm
    Pruefungslauf::Spaltenwerte spalten; // columns of the running step
    bool schliessen = false;
    bool weiter = false;                 // Datagrid_Naechste_Zeile, after closing

    bool leer() const
    {
        return meldung.isEmpty() && senden.isEmpty() && frage.isEmpty() && !kalibrierung && spalten.isEmpty()
               && !schliessen && !weiter;
    }
};

/// The captions of window 1 a step dialog reads (mbar or mpsi, bar or psi as shown).
struct Fensterwerte
{
    QString Atem, ATU, AtO, Mittel;
};

/// The leak test of a step of method 1. On the electronics bench it prepares the electronics
/// with "SV!", waits for the ready reply, starts the test with "SU!", shows the replies and, once
/// the volume came, asks whether the test passed. On the converter bench it counts the step's
/// seconds and judges window 1's breathing-pressure extremes against the step's limits; when
/// window 1 shows no extremes (or their start values) the step fails with a message saying so.
class Dichtigkeitspruefung
{
public:
    enum class Zustand { Geschlossen, Vorbereiten, Testen, Fragen, Ergebnis };

    /// banktyp 1 the electronics, otherwise the converter; einheitenfaktor divides the captions
    /// back into mbar (14.5038 with the psi display).
    Dichtigkeitspruefung(int banktyp, float einheitenfaktor);

    /// Loading: the duration from column 3 of the running step (lauf: nullptr without one).
    Schrittaktion laden(const Pruefungslauf* lauf);
    /// One tick of the clock with what arrived on the port meanwhile.
    Schrittaktion takt(const QByteArray& empfangen, const Fensterwerte& w, const Pruefungslauf* lauf);
    /// The answer to the question whether the test passed; the measured volume goes into the
    /// step beside it.
    Schrittaktion antwort(bool ja, const Pruefungslauf* lauf);
    /// The cancel button.
    Schrittaktion abbrechen(const Pruefungslauf* lauf);

    Zustand zustand() const { return m_zustand; }
    bool taktLaeuft() const { return m_zustand == Zustand::Vorbereiten || m_zustand == Zustand::Testen; }
    int DauerMax() const { return m_dauerMax; }
    int dauer() const { return m_dauer; }
    const QString& hinweis() const { return m_hinweis; }
    /// ms waited for the ready reply so far.
    int gewartet() const { return m_gewartet; }

private:
    Schrittaktion urteilen(const QString& urteil, const Pruefungslauf* lauf);

    bool m_elektronik;
    float m_faktor;
    Zustand m_zustand = Zustand::Geschlossen;
    int m_dauerMax = 0;
    int m_dauer = 0;
    int m_gewartet = 0;
    QString m_hinweis;
    std::optional<double> m_volumen; // ccm, from the electronics' "VOL=" reply
    Antwortsammler m_sammler;
};

/// The flow test of a step of method 3: the operator starts the clock at the prompt; when the
/// step's seconds have passed the operator says whether the flow reached the step's value.
class Durchsatzpruefung
{
public:
    enum class Zustand { Warten, Zaehlen, Fragen, Geschlossen };

    /// The click on the prompt: the clock starts.
    void startKlick();
    /// One tick of the clock.
    Schrittaktion takt(const Pruefungslauf* lauf);
    Schrittaktion antwort(bool ja);
    Schrittaktion abbrechen();

    Zustand zustand() const { return m_zustand; }
    bool taktLaeuft() const { return m_zustand == Zustand::Zaehlen; }
    int dauer() const { return m_dauer; }

private:
    Zustand m_zustand = Zustand::Warten;
    int m_dauer = 0;
};

/// The vacuum test of the electronics bench ("SV!", ready, "SU!", "VOL=" volume in ccm) with its
/// calibration run, which measures the offset that later runs subtract.
class Unterdruckpruefung
{
public:
    enum class Zustand { Leerlauf, Vorbereiten, Bereit, Durchfuehren, Zeitueberschritten };

    /// Loading with the stored offset; without one only a calibration run is possible.
    Schrittaktion laden(std::optional<double> kalibrierung);
    /// A click on the test button (prepare or perform, as its caption says).
    Schrittaktion knopfKlick();
    /// A click on the calibration button.
    Schrittaktion kalibrierKlick();
    /// One tick of the clock with what arrived on the port meanwhile.
    Schrittaktion takt(const QByteArray& empfangen, const Pruefungslauf* lauf);
    /// The answer to "is the value right?" of a calibration run. A calibration run is no result
    /// of the step: the dialog stays, idle, and writes nothing into it.
    Schrittaktion antwort(bool ja);

    Zustand zustand() const { return m_zustand; }
    bool taktLaeuft() const { return m_zustand == Zustand::Vorbereiten || m_zustand == Zustand::Durchfuehren; }
    bool knopfAn() const;
    bool kalibrierAn() const { return m_zustand == Zustand::Leerlauf; }
    /// Text key of the test button's caption.
    QString knopfSchluessel() const;
    bool kalibriermodus() const { return m_kalibriermodus; }
    std::optional<double> kalibrierung() const { return m_kalibrierung; }
    const QString& status() const { return m_status; }
    const QString& zaehler() const { return m_zaehler; }
    /// Everything received, for the traffic panel.
    const QByteArray& protokoll() const { return m_protokoll; }

private:
    Schrittaktion ergebnis(const QByteArray& antwort, const Pruefungslauf* lauf);
    /// The electronics measured no volume (a failure, or a "VOL=" reply without a number): idle
    /// with `status`; the running step gets "not passed" and the run moves on.
    Schrittaktion ohneVolumen(const QString& status, const Pruefungslauf* lauf);
    Schrittaktion eintragen(const Pruefungslauf* lauf);

    Zustand m_zustand = Zustand::Leerlauf;
    std::optional<double> m_kalibrierung;
    bool m_kalibriermodus = false;
    int m_gewartet = 0;  // ms since "SV!"
    int m_countdown = 0; // s left on the display
    QString m_status, m_zaehler;
    QByteArray m_protokoll;
    Antwortsammler m_sammler;
    double m_volumen = 0;   // the result as compared (offset subtracted, two decimals)
    QString m_volumenText;  // the result as shown
};
