#pragma once

#include "devices/Messpuffer.h"
#include "measure/Messfenster.h"

#include <QString>

#include <array>
#include <memory>
#include <optional>

class Liveschleife;
class MessGeraet;
class QPushButton;
class QToolButton;
class Wartewaechter;

// The long-term measurement window: three charts over a sweep of minutes, sampled every sr ms,
// with the type's limit lines and values, the regulator under test and the command buttons.
// Window number 1 is the live window that owns the bench; numbers 2 and up show stored
// measurements. Created by the window registry (LzMessFenster). Everything it shares with the
// ordinary window (live sample, charts, limits, cracking point, test curve, close rules, bench
// device, buffers) runs through the same code; what differs is passed as parameters.
class frmLZMessung : public Messfenster
{
    Q_OBJECT
public:
    /// Loads the window. The registry sets LzMessFensterNr to the window's number before.
    explicit frmLZMessung(QWidget* parent = nullptr);
    ~frmLZMessung() override;

    // --- shared public procedures ---
    void TVWerte() override;
    void TVinit() override;
    void anzeige() override;
    void CmdNullabgleich_Click() override;
    void Messen() override;
    void pause_Click() override;
    void start_Click() override;
    void Grenzlinien_setzen(double& Reglertyp) override;
    void mess_init() override;
    void Messpuffer_uebergeben(Messpuffer& kopie) const override;
    void Messpuffer_uebernehmen(const Messpuffer& kopie) override;
    void buffer_init() override;
    void Buffer_konvert() override;
    void oeffnen(int16_t Neu, const QString& Datei, int16_t& Fehler) override;
    void Speichern(const QString& Alter_BFS_File, int16_t& Fehler) override;
    void Funktionsgen() override;
    void Regtyp_Hersteller_Suchen(double& typid) override;
    void Anzeigewerte_aktualisieren() override;
    /// The interface's form: the buffers sized anew for iv and sr (the values typed are not
    /// taken here; the long-term settings set iv and sr first). ivl and SRate receive iv and
    /// sr, MWL iv / sr.
    void ivl_aendern(QString& ivl, QString& MWL, QString& SRate) override;
    /// Sizes the buffers anew for the sweep of iv ms at sr ms; their contents are lost, t = 0.
    void ivl_aendern();
    void Zustand(int16_t i) override;
    void Reglerknopf_aktivieren(bool an) override;
    void Messung_anzeigen_aus_buffer() override;
    bool ComportInit() override;
    void Weiter_Messen() override;
    void Cpoint_anzeigen() override;
    void Chipkarte_Messwerte_beschreiben() override;
    void TvWerteuebergabe(std::array<float, 4>& tvSenslokal) override;
    void TVMessen() override;
    float TVMW(int16_t Sensor, float Wert) override;
    float TVMW1(int16_t Sensor, float Wert) override;
    void AWBild_speichern() override;
    void Rate_anzeigen(const QString& text) override;
    bool langzeit() const override { return true; }

    // --- window events ---
    /// Makes this window the current long-term one and mirrors its buttons into the main menu.
    void Form_Activate();
    /// Decides whether the window may close; true = refuse. vomHauptfenster: the main window is closing.
    bool QueryUnload(bool vomHauptfenster);

    /// What follows the end of a recorded sweep (samples 1 .. t, started at the ms stamp start):
    /// evaluated, drawn and shown.
    void Sweep_abschliessen(int32_t start);

    /// The sample buffers, read-only (other windows take copies through Messpuffer_uebergeben).
    const Messpuffer& puffer() const { return m_puffer; }

    // --- further named controls ---
    QLabel* Label1 = nullptr;  // "Max.:" channel a
    QLabel* Label3 = nullptr;  // "Min.:" channel a
    QLabel* Label13 = nullptr; // "Max.:" channel b
    QLabel* Label10 = nullptr; // "Min.:" channel b
    QLabel* lblBemerkungen = nullptr;
    QLabel* lbllogon = nullptr;
    QLabel* lblUser = nullptr;
    QLabel* lblOnlinesr = nullptr;
    QLineEdit* dt = nullptr;
    QToolButton* CmdRegler = nullptr;
    QPushButton* CmdNullabgleich = nullptr;
    QPushButton* Command1 = nullptr;     // Analysis
    QPushButton* CmdDrucken = nullptr;
    QPushButton* CmdSpeichern = nullptr;
    QPushButton* CmdBemerkungen = nullptr;
    QPushButton* CmdTabelle = nullptr;
    QPushButton* CmdEinstellungen = nullptr;

protected:
    void closeEvent(QCloseEvent* e) override;
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void steuerelementeAnlegen();
    void laden();
    void bankEinrichten();
    void einstellungenLesen();
    /// Places the frames for the comment box shown or hidden.
    void anordnen(bool bemerkungen);
    /// Records one sweep and hands it over (Measure with the live display on).
    void aufnehmen();
    /// No recording: the live display on again (with meldung, a Tornavix bench that is not
    /// ready says so).
    void liveWiederAn(bool meldung);
    void CmdBemerkungen_Click();
    void CmdDrucken_Click();
    void CmdRegler_Click();
    void CmdTabelle_Click();
    void Command1_Click();
    void geraetWarten(const std::function<void()>& aufruf);

    Messpuffer m_puffer;
    std::shared_ptr<MessGeraet> m_geraet; // window 1: the bench's device; others: one of their own
    std::unique_ptr<Wartewaechter> m_warten;
    Liveschleife* m_schleife = nullptr;
    QString m_db;                           // name of the window's own database connection
    std::optional<int32_t> m_letzteAnzeige; // ms stamp of the last refresh of the live labels
    bool m_live = false; // window 1, the live window that owns the bench
    int32_t m_sweepIv = 0; // sweep length and sample period of the window's sweeps (ms), as the
    int16_t m_sweepSr = 0; // load or the settings last set them
    bool m_geladen = false;
    bool m_geschlossen = false;
    bool m_bemerkungenAn = false;
    bool m_platziert = false;
    bool m_generiert = false;
};

/// Creates a long-term window for the registry (which has set its number).
Messfenster* frmLZMessung_erzeugen();
