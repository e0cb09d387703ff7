#pragma once

#include "devices/Tornavix.h"
#include "measure/MessGeraet.h"

class QWidget;

/// Shows a device's message in a message box over `fenster` (error or warning as it says).
void Geraetemeldung_zeigen(const Geraetemeldung& m, QWidget* fenster);

// The real bench of measurement window 1: the Tornavix electronics on its serial port and the
// converter on the parallel port. Created by MessGeraet_erzeugen for the window's variables;
// its port closes when the window lets it go.
class Bankgeraet final : public MessGeraet
{
public:
    Bankgeraet(MessVariablen& w, QWidget* fenster);

    bool ComportInit(MessVariablen& w) override;
    void TVinit(MessVariablen& w) override;
    void TVWerte(MessVariablen& w) override;
    void TvWerteuebergabe(MessVariablen& w, std::array<float, 4>& tvSenslokal) override;
    void TVMessen(MessVariablen& w, Messpuffer& p) override;
    float TVMW(MessVariablen& w, int16_t Sensor, float Wert) override;
    float TVMW1(MessVariablen& w, Messpuffer& p, int16_t Sensor, float Wert) override;
    bool senden(const QByteArray& befehl) override;
    QByteArray allesLesen() override { return m_tornavix.allesLesen(); }
    bool datenWarten() override { return m_tornavix.datenWarten(); }
    void Antrieb_starten(MessVariablen& w, int zyklen) override;
    bool Auf_Daten_warten(MessVariablen& w) override;
    void Stopp_anfordern(MessVariablen& w) override;
    void Port_init() override;
    void Ausgang_setzen(int wert) override;
    bool Wandler_erreichbar() override;
    std::optional<double> Kanal_Spannung(int kanal) override;
    int Eingang_lesen() override;
    int32_t Auf_Eingang_warten() override;
    Tornavix* elektronik() override { return &m_tornavix; }

    /// The electronics (its port Com is what other dialogs borrow from window 1).
    Tornavix& tornavix() { return m_tornavix; }

private:
    bool eigeneVariablen(const MessVariablen& w) const;
    void portMeldungZeigen();
    /// Shows the message of a failed step of the electronics; true when the step worked.
    bool gelungen(const Geraeteergebnis& e);

    MessVariablen& m_w;
    QWidget* m_fenster = nullptr; // parent of messages and the start-up's progress window
    Tornavix m_tornavix;
};
