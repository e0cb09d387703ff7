#include "measure/Aufnahme.h"

#include "core/Globals.h"
#include "devices/MessVariablen.h"
#include "devices/Messpuffer.h"
#include "devices/Umio.h"
#include "measure/MessGeraet.h"
#include "platform/Clock.h"

#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

int64_t jetztMs()
{
    return Clock::current().ms();
}

/// Pressure of a converter voltage on channel `kanal`; 0 where the calibration is unusable or
/// the converter cannot be read.
float druck(int kanal, std::optional<double> spannung)
{
    return spannung ? static_cast<float>(Zweipunktkalibrierung(kanal, *spannung).value_or(0.0)) : 0.0f;
}

/// Sleeps until at most `ms` ms have passed (a replaced clock may move faster than real time,
/// so the next look comes after at most one ms).
void schlafen(int64_t ms)
{
    QThread::msleep(static_cast<unsigned long>(std::clamp<int64_t>(ms, 0, 1)));
}

} // namespace

namespace {

void ausfuehren(const Geraetewarten& warten, const std::function<void()>& aufruf)
{
    if (warten)
        warten(aufruf);
    else
        aufruf();
}

} // namespace

bool Antrieb_ein(MessVariablen& w, MessGeraet& g, int16_t banktyp, const Geraetewarten& warten)
{
    if (banktyp == 0) {
        g.Ausgang_setzen(0);
        return true;
    }
    if (banktyp == 1 && w.tvmess != 0) {
        ausfuehren(warten, [&] { g.Antrieb_starten(w, 16000); });
        return true;
    }
    return false;
}

bool Antrieb_aus(MessVariablen& w, MessGeraet& g, int16_t banktyp, const Geraetewarten& warten)
{
    if (banktyp == 0) {
        g.Ausgang_setzen(1);
        return true;
    }
    if (banktyp == 1 && w.tvmess != 0) {
        g.senden(QByteArrayLiteral("SE!"));
        ausfuehren(warten, [] {
            QEventLoop schleife;
            QTimer::singleShot(300, &schleife, &QEventLoop::quit);
            schleife.exec();
        });
        // The device ends the drive when the electronics report "STOP" or after its time-out.
        g.Stopp_anfordern(w);
        return true;
    }
    return false;
}

void Antrieb_fuer_Sweep(MessVariablen& w, MessGeraet& g, int16_t banktyp, const Geraetewarten& warten)
{
    if (banktyp != 0) {
        const int zyklen = w.tiv > 0 ? w.iv / w.tiv : 0;
        ausfuehren(warten, [&] { g.Antrieb_starten(w, zyklen); });
    } else {
        g.Ausgang_setzen(0);
    }
}

float Sweepspannung(MessGeraet& g, int kanal)
{
    return static_cast<float>(g.Kanal_Spannung(kanal).value_or(0.0));
}

void Wandlerprobe(const MessVariablen& w, Messpuffer& p, MessGeraet& g, size_t i, bool position)
{
    if (w.atd)
        p.a[i] = Sweepspannung(g, 1);
    if (w.mit)
        p.b[i] = Sweepspannung(g, 2);
    if (w.tem)
        p.c[i] = Sweepspannung(g, 3);
    if (position)
        p.v[i] = static_cast<float>(g.Eingang_lesen());
}

float Triggerdruck(MessGeraet& g, int kanal)
{
    return druck(kanal, g.Kanal_Spannung(kanal));
}

void Wandler_beruhigen(int64_t ms)
{
    const int64_t ende = jetztMs() + ms;
    for (int64_t jetzt = jetztMs(); jetzt <= ende; jetzt = jetztMs())
        schlafen(ende - jetzt + 1);
}

void Wandler_warten_bis(int32_t ziel)
{
    Zeitmessung& z = G().wandler.Zeitmessung;
    for (;;) {
        Zeitstempel(z);
        const int32_t rest = Zeitspanne(ziel, z.Jetzt);
        if (rest <= 0)
            return;
        schlafen(rest);
    }
}

void Auf_Atemtrigger_warten(MessGeraet& g)
{
    std::array<float, 31> trigger{};
    int lesungen = 0;
    const int64_t beginn = jetztMs();
    int64_t naechste = beginn + 5; // a reading when more than 5 ms have passed since the last
    for (;;) {
        if (trigger[0] <= 0 && trigger[20] > 0 && lesungen > 1)
            return;
        const int64_t jetzt = jetztMs();
        if (jetzt - beginn > 6000)
            return;
        if (jetzt > naechste) {
            std::copy_backward(trigger.begin(), trigger.begin() + 20, trigger.begin() + 21);
            trigger[0] = Triggerdruck(g, 1);
            ++lesungen;
            naechste = jetzt + 5;
            continue;
        }
        schlafen(naechste - jetzt + 1);
    }
}

int32_t Wandler_abtasten(MessVariablen& w, Messpuffer& p, MessGeraet& g)
{
    // One slot per sr ms; the arrays are never shorter than imax, so no setting writes past them.
    p.mindestens(w.imax);
    const int32_t grenze = std::min(w.imax, p.obergrenze());
    const int32_t periode = std::max<int16_t>(w.sr, 1);
    const bool position = w.vInfo == QLatin1String("CDPos.");
    Zeitmessung& z = G().wandler.Zeitmessung;
    Zeitstempel(z);
    const int32_t s = z.Jetzt;
    w.t = 0;
    int64_t faellig = periode; // ms after the start at which the next sample is due
    while (w.t < grenze) {
        Wandler_warten_bis(static_cast<int32_t>(static_cast<uint32_t>(s) + static_cast<uint32_t>(faellig)));
        Zeitstempel(z);
        ++w.t;
        const auto i = static_cast<size_t>(w.t);
        Wandlerprobe(w, p, g, i, position);
        // The sample keeps the time it was taken, also when it came late.
        p.ti[i] = Zeitspanne(z.Jetzt, s);
        if (p.ti[i] > w.iv)
            break;
        // The next deadline after the reading: a late sample is not followed by a burst of
        // catch-up samples at one and the same time.
        Zeitstempel(z);
        const int64_t vergangen = Zeitspanne(z.Jetzt, s);
        faellig += periode;
        if (faellig <= vergangen)
            faellig = (vergangen / periode + 1) * periode;
    }
    return s;
}

void Aufnahme_auswerten(MessVariablen& w, Messpuffer& p, int16_t banktyp, int32_t bankid,
                        const std::function<void()>& jeProbe)
{
    w.amax = w.bmax = w.cmax = -9999;
    w.amin = w.bmin = w.cmin = 9999;
    const int32_t n = std::min(w.t_max, p.obergrenze());
    for (w.t = 1; w.t <= n; ++w.t) {
        const auto i = static_cast<size_t>(w.t);
        const auto kanal = [&](int nr, std::vector<float>& x, float& mx, float& mn, float synthetisch) {
            if (banktyp == 0)
                x[i] = bankid != 0 ? druck(nr, x[i]) : synthetisch;
            mx = std::max(mx, x[i]);
            mn = std::min(mn, x[i]);
        };
        if (w.atd)
            kanal(1, p.a, w.amax, w.amin, static_cast<float>(6.0 * std::sin(-0.002617573 * w.t)));
        if (w.mit)
            kanal(2, p.b, w.bmax, w.bmin, 8.0f);
        if (w.tem)
            kanal(3, p.c, w.cmax, w.cmin, 180.0f);
        if (jeProbe)
            jeProbe();
    }
    w.t = w.t_max;
}
