#pragma once

#include "measure/MessGeraet.h"

#include <QStringList>

#include <array>
#include <memory>

/// Stands in for the bench in window tests: answers nothing (no port opens, the electronics
/// never report ready) and keeps a list of the calls made, in order, so that the window's use
/// of the bench can be seen.
class MessGeraetProtokoll final : public MessGeraet
{
public:
    /// protokoll: where the calls go (a list of its own when none is given).
    explicit MessGeraetProtokoll(std::shared_ptr<QStringList> protokoll = {});

    bool ComportInit(MessVariablen& w) override;
    void TVinit(MessVariablen& w) override;
    void TVWerte(MessVariablen& w) override;
    void TvWerteuebergabe(MessVariablen& w, std::array<float, 4>& tvSenslokal) override;
    void TVMessen(MessVariablen& w, Messpuffer& p) override;
    float TVMW(MessVariablen& w, int16_t Sensor, float Wert) override;
    float TVMW1(MessVariablen& w, Messpuffer& p, int16_t Sensor, float Wert) override;
    bool senden(const QByteArray& befehl) override;
    /// Hands out `empfangen` and empties it (not listed).
    QByteArray allesLesen() override;
    void Antrieb_starten(MessVariablen& w, int zyklen) override;
    bool Auf_Daten_warten(MessVariablen& w) override;
    void Stopp_anfordern(MessVariablen& w) override;
    void Port_init() override;
    void Ausgang_setzen(int wert) override;
    /// Not listed, as the readings it stands before.
    bool Wandler_erreichbar() override { return wandlerLesbar; }
    /// Live readings are not listed: they come once per sample.
    std::optional<double> Kanal_Spannung(int kanal) override;
    int Eingang_lesen() override;
    int32_t Auf_Eingang_warten() override;

    /// The calls so far, e.g. "ComportInit", "TVinit", "Port_init", "Ausgang_setzen(1)", "senden(SB!)".
    std::shared_ptr<QStringList> aufrufe;
    /// What ComportInit answers.
    bool portOffen = false;
    /// What Kanal_Spannung answers for channels 1..3 (index 0..2), V.
    std::array<double, 3> spannung{};
    /// False: the converter cannot be read (Kanal_Spannung answers nothing).
    bool wandlerLesbar = true;
    /// What allesLesen hands out next.
    QByteArray empfangen;
};
