#include "measure/Bankgeraet.h"

#include "core/Hauptfenster.h"
#include "core/Log.h"
#include "core/Sprache.h"
#include "devices/MessVariablen.h"
#include "devices/Messpuffer.h"
#include "devices/Umio.h"
#include "measure/Messung.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace {

PufferSicht sicht(Messpuffer& p)
{
    return {p.ti, p.a, p.b, p.c, p.v};
}

} // namespace

Bankgeraet::Bankgeraet(MessVariablen& w, QWidget* fenster)
    : m_w(w), m_tornavix(w)
{
    // The window's controls do not exist yet when it creates its device: look them up when used.
    QPointer<Messung> m = qobject_cast<Messung*>(fenster);
    auto gemerkt = std::make_shared<std::pair<bool, bool>>(true, true);
    TornavixAnbindung a;
    a.fenster = fenster;
    a.bedienungSperren = [m, gemerkt](bool gesperrt) {
        Menue_aktivieren(QStringLiteral("mnuOptionen"), !gesperrt);
        if (!m || !m->start || !m->pause)
            return;
        if (gesperrt) {
            *gemerkt = {m->start->isEnabled(), m->pause->isEnabled()};
            m->start->setEnabled(false);
            m->pause->setEnabled(false);
        } else {
            m->start->setEnabled(gemerkt->first);
            m->pause->setEnabled(gemerkt->second);
        }
    };
    a.antriebGestoppt = [m] {
        if (!m || !m->start || !m->pause)
            return;
        m->start->setText(Sprachtext(QStringLiteral("Mess_Beatmung")));
        m->pause->setEnabled(true);
    };
    a.rateAnzeigen = [m](const QString& text) {
        if (m && m->lblOnlinesr)
            m->lblOnlinesr->setText(text);
    };
    a.luftfalleAnzeigen = [m](bool an) {
        if (m && m->lblLufkor)
            m->lblLufkor->setVisible(an);
    };
    m_tornavix.setAnbindung(std::move(a));
}

bool Bankgeraet::eigeneVariablen(const MessVariablen& w) const
{
    if (&w == &m_w)
        return true;
    Log_schreiben(QStringLiteral("%1:%2: bench device called with another window's variables").arg(__FILE__).arg(__LINE__));
    return false;
}

bool Bankgeraet::ComportInit(MessVariablen& w)
{
    return eigeneVariablen(w) && m_tornavix.ComportInit();
}

void Bankgeraet::TVinit(MessVariablen& w)
{
    if (eigeneVariablen(w))
        m_tornavix.TVinit();
}

void Bankgeraet::TVWerte(MessVariablen& w)
{
    if (eigeneVariablen(w))
        m_tornavix.TVWerte();
}

void Bankgeraet::TvWerteuebergabe(MessVariablen& w, std::array<float, 4>& tvSenslokal)
{
    if (eigeneVariablen(w))
        m_tornavix.TvWerteuebergabe(tvSenslokal);
}

void Bankgeraet::TVMessen(MessVariablen& w, Messpuffer& p)
{
    if (!eigeneVariablen(w))
        return;
    // A recording of the electronics fills one sample per ms up to iv, whatever sr says.
    p.mindestens(w.iv);
    m_tornavix.TVMessen(sicht(p));
}

float Bankgeraet::TVMW(MessVariablen& w, int16_t Sensor, float Wert)
{
    return eigeneVariablen(w) ? m_tornavix.TVMW(Sensor, Wert) : Wert;
}

float Bankgeraet::TVMW1(MessVariablen& w, Messpuffer& p, int16_t Sensor, float Wert)
{
    return eigeneVariablen(w) ? m_tornavix.TVMW1(Sensor, Wert, sicht(p)) : Wert;
}

bool Bankgeraet::senden(const QByteArray& befehl)
{
    return m_tornavix.senden(befehl);
}

void Bankgeraet::Antrieb_starten(MessVariablen& w, int zyklen)
{
    if (eigeneVariablen(w))
        m_tornavix.antriebStarten(QByteArray::number(zyklen));
}

bool Bankgeraet::Auf_Daten_warten(MessVariablen& w)
{
    return eigeneVariablen(w) && m_tornavix.aufErsteDatenWarten();
}

void Bankgeraet::Stopp_anfordern(MessVariablen& w)
{
    if (eigeneVariablen(w))
        m_tornavix.stoppAnfordern();
}

void Bankgeraet::Port_init()
{
    ::Port_init();
}

void Bankgeraet::Ausgang_setzen(int wert)
{
    ::Ausgang_setzen(wert);
}

double Bankgeraet::Kanal_Spannung(int kanal)
{
    return ::Kanal_Spannung(kanal);
}

int Bankgeraet::Eingang_lesen()
{
    return ::Eingang_lesen();
}
