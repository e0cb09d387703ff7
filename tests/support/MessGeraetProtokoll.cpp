/*
 * Implements the measuring-device calls for tests: most calls append their name, with the channel,
 * command or cycle count where there is one, to a string list that can be shared with the test,
 * and answer with fixed values. Port-related calls return portOffen, the value conversions return
 * their input unchanged, and readings come from the members spannung, empfangen and wandlerLesbar.
 * Kanal_Spannung, allesLesen and Eingang_lesen leave no entry in the list.
 */
#include "support/MessGeraetProtokoll.h"

#include "devices/MessVariablen.h"

#include <utility>

// Without a list a fresh one is made, so aufrufe is never null; passing one pointer to several
// objects collects all their calls in order in one list.
MessGeraetProtokoll::MessGeraetProtokoll(std::shared_ptr<QStringList> protokoll)
    : aufrufe(protokoll ? std::move(protokoll) : std::make_shared<QStringList>())
{
}

bool MessGeraetProtokoll::ComportInit(MessVariablen&)
{
    *aufrufe << QStringLiteral("ComportInit");
    return portOffen;
}

void MessGeraetProtokoll::TVinit(MessVariablen& w)
{
    *aufrufe << QStringLiteral("TVinit");
    // Sets tvmess back to 0 on every call.
    w.tvmess = 0;
}

void MessGeraetProtokoll::TVWerte(MessVariablen&)
{
    *aufrufe << QStringLiteral("TVWerte");
}

void MessGeraetProtokoll::TvWerteuebergabe(MessVariablen&, std::array<float, 4>& tvSenslokal)
{
    *aufrufe << QStringLiteral("TvWerteuebergabe");
    // All four local sensor values become 0.
    tvSenslokal.fill(0.f);
}

void MessGeraetProtokoll::TVMessen(MessVariablen&, Messpuffer&)
{
    *aufrufe << QStringLiteral("TVMessen");
}

float MessGeraetProtokoll::TVMW(MessVariablen&, int16_t Sensor, float Wert)
{
    *aufrufe << QStringLiteral("TVMW(%1)").arg(Sensor);
    return Wert;
}

float MessGeraetProtokoll::TVMW1(MessVariablen&, Messpuffer&, int16_t Sensor, float Wert)
{
    *aufrufe << QStringLiteral("TVMW1(%1)").arg(Sensor);
    return Wert;
}

bool MessGeraetProtokoll::senden(const QByteArray& befehl)
{
    *aufrufe << QStringLiteral("senden(%1)").arg(QString::fromLatin1(befehl));
    return portOffen;
}

void MessGeraetProtokoll::Antrieb_starten(MessVariablen& w, int zyklen)
{
    *aufrufe << QStringLiteral("Antrieb_starten(%1)").arg(zyklen);
    // Sets tvMotorlaeuft to -1; Auf_Daten_warten puts it back to 0 when the port is closed.
    w.tvMotorlaeuft = -1;
}

bool MessGeraetProtokoll::Auf_Daten_warten(MessVariablen& w)
{
    *aufrufe << QStringLiteral("Auf_Daten_warten");
    if (!portOffen)
        w.tvMotorlaeuft = 0;
    return portOffen;
}

void MessGeraetProtokoll::Stopp_anfordern(MessVariablen&)
{
    *aufrufe << QStringLiteral("Stopp_anfordern");
}

void MessGeraetProtokoll::Port_init()
{
    *aufrufe << QStringLiteral("Port_init");
}

void MessGeraetProtokoll::Ausgang_setzen(int wert)
{
    *aufrufe << QStringLiteral("Ausgang_setzen(%1)").arg(wert);
}

std::optional<double> MessGeraetProtokoll::Kanal_Spannung(int kanal)
{
    if (!wandlerLesbar)
        return std::nullopt;
    // Channels 1 to 3 read spannung[0] to spannung[2], any other channel reads 0.0, and nothing at
    // all is returned while wandlerLesbar is false.
    return kanal >= 1 && kanal <= 3 ? spannung[static_cast<size_t>(kanal - 1)] : 0.0;
}

QByteArray MessGeraetProtokoll::allesLesen()
{
    // Hands over the bytes received so far and empties the buffer, so a second call returns
    // nothing until empfangen is filled again.
    return std::exchange(empfangen, {});
}

int MessGeraetProtokoll::Eingang_lesen()
{
    return 0;
}

int32_t MessGeraetProtokoll::Auf_Eingang_warten()
{
    *aufrufe << QStringLiteral("Auf_Eingang_warten");
    return 0;
}
