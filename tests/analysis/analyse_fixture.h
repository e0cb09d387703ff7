#pragma once

#include "analysis/Analyse.h"
#include "core/Nachbardienste.h"
#include "devices/Messpuffer.h"
#include "measure/Messfenster.h"
#include "measure/messfenster_fixture.h"

#include <QLocale>

#include <cstdint>

namespace AnalyseSweep {

/// A recorded 12-s sweep as the live loop leaves it: samples 1 to 3 ms apart from time 0, with
/// 2400-ms breathing cycles. Volume: a triangle from 0 to 2.5 l and back. Pressure: +1 mbar
/// (injector) over phase 5 .. 604 ms, -8 mbar over 605 .. 1204, +10 mbar over the rest.
/// On the 1-ms grid this is the sweep whose work is worked out by hand in atemarbeit_test:
/// marks at 2411, 4811, 7211, 9611; inhalation 8 x 1.25 l / 10 / 2 l = 0.50 J/l, exhalation
/// 10 x 2.5 / 20 = 1.25, total 1.75 (blue), injector 1 x 1.23 / 20 = 0.06.
inline Messpuffer aufnahme(int32_t& tMax)
{
    Messpuffer p;
    p.dimensionieren(12010);
    int32_t zeit = 0;
    int32_t i = 0;
    while (zeit < 12000) {
        ++i;
        const int32_t phase = zeit % 2400;
        p.ti[i] = zeit;
        p.v[i] = phase < 1200 ? phase / 1200.f * 2.5f : (2400 - phase) / 1200.f * 2.5f;
        p.a[i] = (phase >= 5 && phase < 605) ? 1.f : (phase >= 605 && phase < 1205) ? -8.f : 10.f;
        p.b[i] = 9.5f;
        zeit += 1 + (i % 3);
    }
    tMax = i;
    return p;
}

/// Puts the sweep into a window as a recording leaves it (12 s, 1-ms steps asked for, 2.4-s
/// cycles, scale -10 .. 10 mbar, a volume channel, 2 l as the breathing volume).
inline void aufgenommen(Messfenster& w)
{
    int32_t tMax = 0;
    w.Messpuffer_uebernehmen(aufnahme(tMax));
    w.t_max = tMax;
    w.imax = 12010;
    w.iv = 12000;
    w.sr = 1;
    w.tiv = 2400;
    w.samin = -10;
    w.samax = 10;
    w.vInfo = QStringLiteral("Vol.");
    w.tvtCV = 2.0f;
}

} // namespace AnalyseSweep

// Measurement windows in a main window, German number formats and texts, the analysis window
// registered as the measurement windows' analysis service; every analysis window is gone after
// the test. The analysis and table tests build on it.
class AnalyseFensterTest : public MessfensterTest
{
protected:
    void SetUp() override
    {
        MessfensterTest::SetUp();
        m_locale = QLocale();
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        G().cfg.Sprache = QStringLiteral("DE ");
        G().cfg.Pufferverzeichnis = home.file(QStringLiteral("BUFFER"));
        Nachbardienste::registriert().Analyse_erzeugen = Analyse_erzeugen;
        Dialoge::leeren();
    }
    void TearDown() override
    {
        for (auto* liste : {&G().fenster.AnalyseFenster, &G().fenster.LzAnalyseFenster})
            for (auto& a : *liste)
                delete a.data();
        QLocale::setDefault(m_locale);
        MessfensterTest::TearDown();
    }

private:
    QLocale m_locale;
};
