/*
 * Puts the window's bench behind the MessGeraet interface. Calls about the electronics go to the
 * owned Tornavix member, and converter calls go to the global port functions of the same name. The
 * constructor wires the electronics' callbacks to a progress window and to the measurement
 * window's controls, which are looked up through a QPointer each time a callback runs. A call that
 * takes MessVariablen first checks that it got the object the device was built for; otherwise it
 * logs and does nothing, returning false or the passed value. After each port call, any message
 * Umio has waiting is shown in a box over the window.
 */
#include "measure/Bankgeraet.h"

#include "core/Dialoge.h"
#include "core/Hauptfenster.h"
#include "core/Log.h"
#include "core/Sprache.h"
#include "core/Status.h"
#include "devices/MessVariablen.h"
#include "devices/Messpuffer.h"
#include "devices/Umio.h"
#include "measure/Messfenster.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>

namespace {

// Hands Tornavix the buffer's time array, three channel arrays and position array as one
// PufferSicht, in that order.
PufferSicht sicht(Messpuffer& p)
{
    return {p.ti, p.a, p.b, p.c, p.v};
}

} // namespace

void Geraetemeldung_zeigen(const Geraetemeldung& m, QWidget* fenster)
{
    // An empty message shows no box, so a caller can pass any result's message without checking it
    // first.
    if (m.leer())
        return;
    // Errors get the error symbol; every other kind gets the warning symbol.
    Dialoge::MsgBox(Geraetemeldung_text(m), Dialoge::Knoepfe::Ok,
                    m.art == Geraetemeldung::Art::Fehler ? Dialoge::Symbol::Fehler : Dialoge::Symbol::Warnung, {},
                    fenster);
}

Bankgeraet::Bankgeraet(MessVariablen& w, QWidget* fenster)
    : m_w(w), m_fenster(fenster), m_tornavix(w)
{
    // The window's controls do not exist yet when it creates its device: reach them when used.
    QPointer<Messfenster> m = qobject_cast<Messfenster*>(fenster);
    TornavixAnbindung a;
    // The start-up's progress window over the measurement window: the version on its label,
    // the electronics' preparation on its first bar.
    auto status = std::make_shared<QPointer<Status>>();
    a.anlauf = [fenster, status](const Anlauffortschritt& f) {
        QPointer<Status>& s = *status;
        switch (f.phase) {
        case Anlauffortschritt::Phase::Beginn:
            // Each Beginn opens a new window; only the first bar is used, so the second is hidden.
            s = new Status(fenster);
            s->setWindowTitle(Sprachtext(QStringLiteral("TVinit_Titel")));
            s->Gauge2->hide();
            s->show();
            break;
        case Anlauffortschritt::Phase::Version:
            // A Version or Vorbereitung phase without an open window, such as one before Beginn,
            // changes nothing.
            if (s) {
                s->Label->setText(f.version);
                s->Label->show();
            }
            break;
        case Anlauffortschritt::Phase::Vorbereitung:
            if (s) {
                // The range is set again at each step, e.g. schritt 3 of schritte 10 fills three
                // tenths of the bar.
                s->Gauge1->setRange(0, f.schritte);
                s->Gauge1->setValue(f.schritt);
            }
            break;
        case Anlauffortschritt::Phase::Ende:
            if (s)
                s->close();
            // Cleared even when the window is already gone, so the next Beginn starts from a null
            // pointer.
            s = nullptr;
            break;
        }
    };
    a.sweepGelesen = [] { QApplication::beep(); };
    a.bedienungSperren = [m](bool gesperrt) {
        // The options menu follows the lock even after the measurement window is gone; only the
        // window's own call needs it alive.
        Menue_aktivieren(QStringLiteral("mnuOptionen"), !gesperrt);
        if (m)
            m->Antrieb_sperren(gesperrt);
    };
    a.antriebGestoppt = [m] {
        if (m)
            m->Antrieb_gestoppt();
    };
    a.rateAnzeigen = [m](const QString& text) {
        if (m)
            m->Rate_anzeigen(text);
    };
    a.luftfalleAnzeigen = [m](bool an) {
        // Both the window and its label may be absent; either one makes this a no-op.
        if (m && m->lblLufkor)
            m->lblLufkor->setVisible(an);
    };
    m_tornavix.setAnbindung(std::move(a));
}

bool Bankgeraet::eigeneVariablen(const MessVariablen& w) const
{
    // Sameness is by address, not by equal contents, so a copy of the window's variables is
    // refused.
    if (&w == &m_w)
        return true;
    Log_schreiben(QStringLiteral("%1:%2: bench device called with another window's variables").arg(__FILE__).arg(__LINE__));
    return false;
}

bool Bankgeraet::gelungen(const Geraeteergebnis& e)
{
    // The box depends on the result's bool conversion, while the return value is its ok field.
    if (!e)
        Geraetemeldung_zeigen(e.meldung, m_fenster);
    return e.ok;
}

bool Bankgeraet::ComportInit(MessVariablen& w)
{
    // Short-circuits: with foreign variables the port is not opened at all.
    return eigeneVariablen(w) && gelungen(m_tornavix.ComportInit());
}

void Bankgeraet::TVinit(MessVariablen& w)
{
    // The settings file is read at every start-up, so that a changed scaling counts at once.
    if (eigeneVariablen(w))
        gelungen(m_tornavix.TVinit(TornavixEinstellungen::lesen()));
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
    // With foreign variables the passed value comes back unchanged.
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
    // The cycle count goes out as decimal text, e.g. 16000 becomes "16000".
    if (eigeneVariablen(w))
        m_tornavix.antriebStarten(QByteArray::number(zyklen));
}

bool Bankgeraet::Auf_Daten_warten(MessVariablen& w)
{
    return eigeneVariablen(w) && gelungen(m_tornavix.aufErsteDatenWarten());
}

void Bankgeraet::Stopp_anfordern(MessVariablen& w)
{
    if (eigeneVariablen(w))
        m_tornavix.stoppAnfordern();
}

void Bankgeraet::portMeldungZeigen()
{
    if (const auto m = Umio::meldungAbholen())
        Geraetemeldung_zeigen(*m, m_fenster);
}

void Bankgeraet::Port_init()
{
    ::Port_init();
    portMeldungZeigen();
}

void Bankgeraet::Ausgang_setzen(int wert)
{
    ::Ausgang_setzen(wert);
    portMeldungZeigen();
}

bool Bankgeraet::Wandler_erreichbar()
{
    const auto m = Wandler_pruefen();
    // The message goes once: a failure already told is told again only here, when asked.
    Umio::meldungAbholen();
    // An empty result from Wandler_pruefen means the converter answered.
    if (!m)
        return true;
    Geraetemeldung_zeigen(*m, m_fenster);
    return false;
}

std::optional<double> Bankgeraet::Kanal_Spannung(int kanal)
{
    // Read first, then any message shown; a failed reading still comes back as nullopt.
    const auto u = ::Kanal_Spannung(kanal);
    portMeldungZeigen();
    return u;
}

int Bankgeraet::Eingang_lesen()
{
    const int e = ::Eingang_lesen();
    portMeldungZeigen();
    return e;
}

int32_t Bankgeraet::Auf_Eingang_warten()
{
    const int32_t e = ::Auf_Eingang_warten();
    portMeldungZeigen();
    return e;
}
