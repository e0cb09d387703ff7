#pragma once

#include "devices/Messpuffer.h"
#include "devices/Tornavix.h"
#include "measure/Messfenster.h"

#include <QString>

#include <array>
#include <functional>
#include <optional>
#include <utility>
#include <memory>
#include <vector>

class Wartewaechter;
class Liveschleife;
class MessGeraet;
class QFrame;
class QPushButton;
class QToolButton;
class Zeichenflaeche;

// The ordinary measurement window: three charts of one measurement with their values, the
// regulator under test, a comment and the command buttons. Window number 1 is the live window
// that owns the bench; numbers 2 and up show stored measurements. Created by the window registry.
class Messung : public Messfenster
{
    Q_OBJECT
public:
    /// Loads the window. The registry sets MessFensterNr to the window's number before.
    explicit Messung(QWidget* parent = nullptr);
    ~Messung() override;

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
    void ivl_aendern(QString& ivl, QString& MWL, QString& SRate) override;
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
    void Kalibrierwerte_einlesen() override;

    // --- window events ---
    /// Makes this window the current one and mirrors its buttons into the main window's menu.
    void Form_Activate();
    /// Decides whether the window may close; true = refuse. vomHauptfenster: the main window is closing.
    bool QueryUnload(bool vomHauptfenster);

    /// The bench device of this window (live window only; the stand-in elsewhere).
    MessGeraet& geraet() { return *m_geraet; }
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
    QPushButton* Command1 = nullptr;
    QPushButton* CmdDrucken = nullptr;
    QPushButton* CmdSpeichern = nullptr;
    QPushButton* CmdBemerkungen = nullptr;

protected:
    /// A window outside the registry with a device of its own, whose electronics speak
    /// `variante`: it never attaches to the bench, and its ComportInit opens its own port.
    Messung(QWidget* parent, Tornavix::Variante variante);
    /// The cracking point into `cp` and the two charts; `fehlerMelden`: an evaluation that failed
    /// shows its error number and text (the window goes on either way).
    void cpointZeigen(bool fehlerMelden);

    void closeEvent(QCloseEvent* e) override;
    bool event(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    virtual void Timer2_Timer();
    virtual void CmdSpeichern_Click();

private:
    void anlegen();
    void steuerelementeAnlegen();
    void laden();
    void bankEinrichten();
    void pufferPassend();
    /// True when channel 1..3 converts with an unusable calibration (equal voltages) on this bench.
    bool ohneKalibrierung(int kanal) const;
    /// Shows a value of channel `kanal` with `muster`; no value while its calibration is unusable.
    void wertZeigen(QLabel* l, int kanal, float wert, const QString& muster);
    /// Marks the value labels of the channels whose calibration is unusable and reports a new fault.
    void kalibrierungZeigen();
    // command buttons (MessungKnoepfe.cpp)
    void knoepfeVerbinden();
    // recording and the breathing drive (MessungAufnahme.cpp)
    void aufnehmen();
    void liveWiederAn(bool meldung);
    /// Empties the extremes and the cracking point (AtO, ATU, Mio, Miu, cp), turns the extremes
    /// green and resets the running extremes.
    void extremeLeeren();
    /// Back to ready for the next regulator: the previous sweep's extremes go with it.
    void bereitOhneWerte();
    void CmdBemerkungen_Click();
    void CmdDrucken_Click();
    void CmdRegler_Click();
    void Command1_Click();
    /// Runs a device call that waits with the event loop running; a close asked for meanwhile
    /// is carried out afterwards, so that the window and its device outlive the call.
    void geraetWarten(const std::function<void()>& aufruf);

    Messpuffer m_puffer;
    std::shared_ptr<MessGeraet> m_geraet; // window 1: the bench's device; others: a stand-in of their own
    QString m_db;                 // name of the window's own database connection
    Liveschleife* m_schleife = nullptr; // the live loop's passes
    bool m_geladen = false;
    bool m_eigenerPort = false;             // the window's device opens a port of its own
    std::optional<int32_t> m_letzteAnzeige; // ms stamp of the last refresh of the live labels
    QString m_srGemeldet;                   // the refused [Messung] iv and sr last reported
    QString m_kalibGemeldet;                // the channels with an unusable calibration last reported
    std::unique_ptr<Wartewaechter> m_warten; // device calls that run the event loop
    bool m_geschlossen = false;             // the close went through; the window is on its way out
    bool m_bemerkungenAn = false;           // the comment band is shown
    bool m_generiert = false;               // Funktionsgen is filling the buffers
};
