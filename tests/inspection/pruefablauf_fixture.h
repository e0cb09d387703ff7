/*
 * Sets up a test fixture on top of MessfensterTest for running inspections. The station is 100001
 * at bench 2 in language 2, with calibration values, a shortened sweep interval, and buffer files
 * in a data directory. The fixture seeds methods, an instruction, a four-step OEM checklist for
 * type 50 and one regulator with its owner. Its helpers hand a device over to frmPruef as the
 * wizard does, read back the stored verdicts, store a measurement with empty files, and record a
 * sweep under a fast clock. TearDown destroys the open inspection window before the base teardown
 * runs.
 */
#pragma once

#include "archive/Archivbefehle.h"
#include "inspection/frmPruef.h"

#include "archive/Bufferoeffnen.h"
#include "core/Einstellungsdatei.h"
#include "core/Hauptfenster.h"
#include "core/Sprache.h"
#include "devices/Chipkarte.h"
#include "devices/Chipkartensatz.h"
#include "measure/Messfensterregister.h"
#include "measure/Messung.h"
#include "measure/messfenster_fixture.h"
#include "platform/Clock.h"
#include "platform/SimulatedKartenleser.h"

#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

// The regulator's GeraeteID, used both in the seeded Geraete row and in the hand-over.
constexpr qint64 kRegler = 100001000007;
constexpr qint64 kPerg = 100001000001;

// Looks up a language text by key, so assertions follow the configured language.
inline QString text(const char* k)
{
    return Sprachtext(QLatin1String(k));
}

// A clock that moves on by a fixed step whenever it is read, so that a converter recording
// passes quickly.
class PruefUhr final : public Clock
{
public:
    // Each read adds 3 ms from a start of 1,000,000; ms is const, hence the mutable counter.
    int64_t ms() const override { return m_ms += 3; }

private:
    mutable int64_t m_ms = 1000000;
};

// While alive, makes the given clock the current one; on destruction it resets the current clock
// to nullptr. The clock must outlive the swap.
struct PruefUhrTausch
{
    explicit PruefUhrTausch(Clock* c) { Clock::setCurrent(c); }
    ~PruefUhrTausch() { Clock::setCurrent(nullptr); }
};

// Station 100001 at converter bench 2 (sweeps of 300 ms; the stand-in converter answers fixed
// voltages, 2.5 mbar and 4.7 bar), English texts in language 2; regulator SN-2 of type 50 with
// chip ZEM0000000042, owned by 555 "Meer". Type 50 has an OEM checklist: 1 measurement, 2 yes/no,
// 3 closing question, 4 yes/no.
class Pruefablauf : public MessfensterTest
{
protected:
    void SetUp() override
    {
        MessfensterTest::SetUp();
        Archiv_anbinden(*haupt);
        G().cfg.Sprache = QStringLiteral("EN ");
        G().ident.Stationsnummer = QStringLiteral("100001");
        G().benutzer.Rechte = QStringLiteral("#3#6#");
        G().mess.GWL = 0;
        // Settings file 0 gets a [Kalib] section with t1 to t12.
        einstellungen(0, QStringLiteral("[Kalib]\nt1=4.847\nt2=6.463\nt3=0.088\nt4=6.021\nt5=1.885\nt6=8.149\n"
                                        "t7=-10\nt8=15\nt9=0\nt10=9.4\nt11=0\nt12=210\n"));
        QString ini = QString::fromLatin1(home.read(QStringLiteral("ZEMBRA.INI")));
        // Only a literal "iv=12000" is shortened to 300 ms; the file is written back without
        // carriage returns.
        ini.replace(QStringLiteral("iv=12000"), QStringLiteral("iv=300"));
        home.writeAnsi(QStringLiteral("ZEMBRA.INI"), ini.remove(u'\r'));
        G().cfg.BankID = 2;
        spannung = {5.655, 3.0545, 5.017};
        sql("insert into Baenke (bankid, bankbez) values (2, 'Werkbank')");
        G().cfg.SprachID = 2;
        // Both the buffer files and the files from messungAblegen go below this directory.
        daten = home.path() + QStringLiteral("/daten");
        QDir().mkpath(daten);
        G().cfg.Pufferverzeichnis = daten;

        for (int m : {2, 4, 6})
            sql(QStringLiteral("insert into Methoden (methodenid) values (?)"), {m});
        sql("insert into MethodenSP (methodenid, spid, bez) values (2, 2, 'Hose intact?')");
        sql("insert into MethodenSP (methodenid, spid, bez, zs_param1) values (4, 2, 'Measurement', 'Pressure')");
        sql("insert into MethodenSP (methodenid, spid, bez) values (6, 2, 'Regulator ok?')");
        for (int m : {2, 4, 6})
            sql(QStringLiteral("insert into BaenkeMethoden (bankid, methodenid) values (2, ?)"), {m});
        sql("insert into Anweisungen (AnweisungsID) values (1)");
        sql("insert into AnweisungenSP (AnweisungsID, spid, bez) values (1, 2, 'Mount the regulator')");
        // Owner 200000 is not the station, so these steps form type 50's OEM checklist with
        // methods 4, 2, 6, 2. The insert numbers each row max(PrID)+1, giving 1 to 4 on an empty
        // table. All rows share Param1 2.5 and instruction 1.
        checkliste(50, 200000, {{"1", 4}, {"2", 2}, {"3", 6}, {"4", 2}});
        sql("insert into Adresse (AdressID, Name) values (555, 'Meer')");
        sql(QStringLiteral("insert into Geraete (GeraeteID, ChipID, SerienNr, typid, EigentuemerID) "
                           "values (?, 'ZEM0000000042', 'SN-2', 50, 555)"),
            {kRegler});
    }
    // Deleting the window and flushing deferred deletes first means no window outlives the reset
    // chip card factory and the base teardown.
    void TearDown() override
    {
        delete frmPruef_offen();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Chipkarte::Fabrik_setzen({});
        MessfensterTest::TearDown();
    }
    // The text goes through Latin-1; use the QString overload for anything else.
    void sql(const char* s) { MessfensterTest::sql(QString::fromLatin1(s)); }
    void sql(const QString& s, const QVariantList& w) { MessfensterTest::sql(s, w); }
    QVariant wert(const QString& s, const QVariantList& w = {})
    {
        // Opens the "test" connection on each call.
        QSqlDatabase db = DB_oeffnen(QStringLiteral("test"));
        return sqlWert(db, s, w);
    }

    void checkliste(int typid, qint64 eigentuemer, const QList<std::pair<const char*, int>>& schritte)
    {
        for (const auto& [schritt, methode] : schritte)
            sql(QStringLiteral("insert into Pruefprotokolle (PrID, AdressID, typid, Schritt, Param1, MethodenID, "
                               "AnweisungsID) values ((select coalesce(max(PrID), 0) + 1 from Pruefprotokolle), "
                               "?, ?, ?, 2.5, ?, 1)"),
                {eigentuemer, typid, QString::fromLatin1(schritt), methode});
    }

    /// The wizard's hand-over: six fields, then Access(1).
    frmPruef* uebergeben(bool eigeneCheckliste = false, const QString& typid = QStringLiteral("50"))
    {
        frmPruef* f = frmPruef_laden();
        f->lblGeraeteid->setText(QString::number(kRegler));
        f->lbltypid->setText(typid);
        f->lblSNr2->setText(QStringLiteral("SN-2"));
        f->lblUserID->setText(QStringLiteral("555"));
        f->txtChipcardid->setText(QStringLiteral("ZEM0000000042"));
        f->txtName->setText(QStringLiteral("Meer"));
        // The own-checklist radio must be set before Access(1), which is what builds the run.
        if (eigeneCheckliste)
            f->Prpl[1]->setChecked(true);
        f->Access(1);
        return f;
    }
    /// R1 of every step in grid order as stored.
    QStringList ergebnisse()
    {
        QStringList r;
        QSqlQuery q(DB_oeffnen(QStringLiteral("test")));
        // Sorts by the binary label, which for "1" to "4" matches the grid order.
        EXPECT_TRUE(q.exec(QStringLiteral("select coalesce(R1, '') from Pergschritte order by Schritt")));
        while (q.next())
            r << q.value(0).toString();
        return r;
    }
    /// A stored measurement of the regulator with its values and its three files (curve and loop
    /// picture, buffer file); the files as paths below the data directory.
    QStringList messungAblegen(qint64 messid)
    {
        // All measured values are inserted as strings.
        sql(QStringLiteral("insert into Messung (MessID, GeraeteID, Datum, Atemweg_min, Atemweg_max, Mitteldruck_min, "
                           "Mitteldruck_max, Flaschendruck, cpoint, Atemarbeit) values (?, ?, '2026-03-01 09:30:00', "
                           "'-5.1', '4.2', '9.3', '9.9', '200', '-1.2', '1.05')"),
            {messid, kRegler});
        // The paths are relative to daten: curve and loop pictures under Messbilder, and the
        // buffer file under Messungen.
        const QStringList dateien{QStringLiteral("Messbilder/M%1.jpg").arg(messid),
                                  QStringLiteral("Messbilder/A%1.jpg").arg(messid),
                                  QStringLiteral("Messungen/M%1.BFS").arg(messid)};
        for (const QString& d : dateien) {
            QDir().mkpath(QFileInfo(daten + u'/' + d).absolutePath());
            QFile datei(daten + u'/' + d);
            // Each file is created empty and closed when its QFile goes out of scope at the end of
            // the iteration.
            EXPECT_TRUE(datei.open(QIODevice::WriteOnly));
        }
        return dateien;
    }
    // Null if window 1 is not open or is not a Messung.
    Messung* fenster1() { return qobject_cast<Messung*>(Messfenster_Nr(1)); }
    /// Records a sweep in window 1 with the Measure button.
    void aufnehmen(Messung& w)
    {
        // The clock is declared before the swap, so the swap is destroyed first and the current
        // clock is reset before the clock it points to goes away.
        PruefUhr uhr;
        PruefUhrTausch tausch(&uhr);
        QTest::mouseClick(w.pause, Qt::LeftButton);
    }

    QString daten;
};

