/*
 * Runs the measurement window on the older dialect of the Tornavix electronics: start-up and live
 * parsing first set the device back to that dialect, then defer to the base window. Live switching
 * needs window number 1 current, Save discards its error code, and each live tick writes a trace
 * entry first.
 */
#include "legacy/MessungAS.h"

#include "core/Globals.h"
#include "core/Hauptfenster.h"
#include "core/Hilfsfunktionen.h"
#include "core/Sprache.h"
#include "measure/MessGeraet.h"

MessungAS::MessungAS(QWidget* parent)
    : Messung(parent, Tornavix::Variante::Aelter)
{
    setObjectName(QStringLiteral("MessungAS"));
}

void MessungAS::aelterSprechen()
{
    // The device was made speaking the older dialect; a device swapped in since (tests) is held to it.
    if (Tornavix* tv = geraet().elektronik())
        tv->setVariante(Tornavix::Variante::Aelter);
}

void MessungAS::TVinit()
{
    aelterSprechen();
    Messung::TVinit();
}

void MessungAS::TVWerte()
{
    aelterSprechen();
    Messung::TVWerte();
}

bool MessungAS::schaltetLive() const
{
    return m_live && G().fenster.MessFensterNr == 1;
}

void MessungAS::Cpoint_anzeigen()
{
    cpointZeigen(true);
}

void MessungAS::CmdSpeichern_Click()
{
    int16_t fehler = 0;
    Speichern(QString(), fehler);
}

void MessungAS::Timer2_Timer()
{
    Trace_Eintrag(QStringLiteral("Timer2_Timer"));
    Messung::Timer2_Timer();
}

MessungAS* MessungAS_erzeugen()
{
    auto* w = new MessungAS;
    w->setWindowTitle(Sprachtext(QStringLiteral("Mess_Fenstertitel")));
    // Integer division gives 606 by 480 pixels.
    w->resize(9100 / 15, 7200 / 15);
    Kindfenster_zeigen(w);
    return w;
}
