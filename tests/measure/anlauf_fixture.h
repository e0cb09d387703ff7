#pragma once

#include "archive/Archivbefehle.h"
#include "core/Dialoge.h"
#include "core/Globals.h"
#include "core/Sprache.h"
#include "measure/Messfenster.h"
#include "measure/frmNeuMessungDlg.h"
#include "simulatorfenster_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <vector>

// Window 1 of either family on the simulated electronics, with what a recording needs to go on:
// saving into the archive, a regulator, a maker with a type for the new-measurement dialog, and
// sweeps of 2.4 s. The simulator logs its replies beside the commands, so that a test sees which
// commands came during a start-up.
class AnlaufAmSimulator : public SimulatorfensterTest
{
protected:
    static constexpr double kRegler = 123456000002.0;

    void SetUp() override
    {
        SimulatorfensterTest::SetUp();
        Archiv_anbinden(*haupt);
        G().benutzer.Rechte = QStringLiteral("#3#6#");
        G().ident.Stationsnummer = QStringLiteral("000042");
        G().cfg.Chipkarte_aktiv = false;
        G().cfg.Messautomatik = false;
        daten = home.path() + QStringLiteral("/daten");
        QDir().mkpath(daten + QStringLiteral("/Messungen"));
        G().cfg.Pufferverzeichnis = daten;
        // The regulator of the saved recordings, and the maker "Tauchwerk" with its type "TW 300".
        gespeicherteMessung(123456000010.0);
    }

    /// Starts the simulator, whose electronics answer READY `vorbereitungMs` after "SP!" with
    /// PREPAR lines before, and sets the sweeps of both families to 2.4 s.
    bool simulatorFuerAnlauf(int vorbereitungMs)
    {
        if (!simulatorStarten(vorbereitungMs, {QStringLiteral("--log-replies")}))
            return false;
        QString ini = QString::fromLatin1(home.read(QStringLiteral("ZEMBRA.INI"))).remove(u'\r');
        ini.replace(QStringLiteral("iv=12000"), QStringLiteral("iv=2400"));
        home.writeAnsi(QStringLiteral("ZEMBRA.INI"), ini + QStringLiteral("[LzMessung]\niv=2400\nsr=1\n"));
        return true;
    }

    /// Records a sweep with the window's Measure button; true when the window holds it.
    static bool aufnehmen(Messfenster& w)
    {
        if (!waitUntil([&] { return w.tvmess != 0 && w.pause->isEnabled(); }, 20000))
            return false;
        QTest::mouseClick(w.pause, Qt::LeftButton);
        return w.propZustand == Zustand_Gemessen && w.t_max > 0;
    }

    /// Weiter on window w, the save question answered with `antwort`, and in the new-measurement
    /// dialog the type of "Tauchwerk" started; true when the dialog came and went. A saved
    /// recording needs a regulator: the window gets one first.
    bool weiterUndStarten(Messfenster& w, Dialoge::Antwort antwort)
    {
        w.reglerSetzen(QString::number(static_cast<qint64>(kRegler)));
        Dialoge::naechsteAntwort(antwort);
        QTest::mouseClick(w.pause, Qt::LeftButton);
        QPointer<frmNeuMessungDlg> d = qobject_cast<frmNeuMessungDlg*>(QApplication::activeModalWidget());
        if (!d)
            return false;
        d->ComOEM->setEditText(QStringLiteral("Tauchwerk"));
        QTest::mouseClick(d->SmdSelect, Qt::LeftButton);
        return waitUntil([&] { return d.isNull(); });
    }

    /// True when the simulator receives polls again (`n` more than it had).
    bool wiederAbgefragt(int n = 5)
    {
        const qsizetype vorher = m_sim.befehle().count(QStringLiteral("CM?"));
        return waitUntil([&] { return m_sim.befehle().count(QStringLiteral("CM?")) >= vorher + n; }, 10000);
    }

    /// The start-up since log line `marke` reached READY with no poll in between, window w's
    /// electronics are ready and nobody was told otherwise, and its live display polls again.
    void anlaufUngestoert(const Messfenster& w, qsizetype marke)
    {
        EXPECT_EQ(m_sim.abfragenImAnlauf(marke), std::vector<int>{0}) << m_sim.protokoll().mid(marke).join(u' ').toStdString();
        EXPECT_EQ(w.tvmess, -1);
        EXPECT_FALSE(gefragt("Tornavix_Msgbox1")) << meldungen().join(u'|').toStdString();
        EXPECT_TRUE(wiederAbgefragt()) << "no live values after the start-up";
    }

    /// True when a message box or question with the text of key `schluessel` was shown.
    static bool gefragt(const char* schluessel)
    {
        for (const auto& a : Dialoge::aufrufe())
            if (a.text == Sprachtext(QLatin1String(schluessel)))
                return true;
        return false;
    }

    QString daten;
};
