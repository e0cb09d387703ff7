#include "archive/Messungspeichern.h"

#include "core/Bufferdatei.h"
#include "core/Datenbank.h"
#include "core/Globals.h"
#include "support/Ortszeit.h"
#include "support/QtPrinters.h"
#include "support/TestHome.h"
#include "support/Testdatenbank.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include <unistd.h>

namespace {

class MessungAblegen : public Datenbanktest
{
protected:
    MessungAblegen()
        : Datenbanktest(QStringLiteral("ablegen"))
    {
    }

    void SetUp() override
    {
        Datenbanktest::SetUp();
        if (HasFatalFailure())
            return;
        daten = home.path() + QStringLiteral("/daten");
        QDir().mkpath(daten);
        regler(7, QStringLiteral("2026-01-01 10:00:00"));
    }
    void regler(qint64 id, const QVariant& geprueft)
    {
        ASSERT_TRUE(sqlAusfuehren(
            db, QStringLiteral("insert into Geraete (GeraeteID, geprueft, benachrichtigt) values (?, ?, 1)"),
            {id, geprueft}));
    }
    QVariantList reglerZeile(qint64 id)
    {
        QSqlQuery q(db);
        q.prepare(QStringLiteral("select geprueft, benachrichtigt from Geraete where GeraeteID = ?"));
        q.addBindValue(id);
        EXPECT_TRUE(q.exec() && q.next());
        return {q.value(0), q.value(1)};
    }
    int zeilen()
    {
        QSqlQuery q(db);
        EXPECT_TRUE(q.exec(QStringLiteral("select count(*) from Messung")) && q.next());
        return q.value(0).toInt();
    }
    QStringList dateien() const { return dateienUnter(daten); }
    Messdatensatz satz() const
    {
        Messdatensatz m;
        m.GeraeteID = 7;
        m.Datum = Wandzeit{QDate(2026, 3, 4), QTime(9, 30)};
        m.tiv = 2400;
        m.Benutzer = QStringLiteral("Prüfer");
        m.ergebnisse = {-3.5f, 12.f, 8.2f, 9.f, 3.4f, 200.f};
        m.Atemarbeit = 1.23;
        m.Bufferdatei = bfs;
        m.Kurvenbild = QByteArrayLiteral("A-jpeg");
        m.Schleifenbild = QByteArrayLiteral("M-jpeg");
        return m;
    }

    QString daten;
    // A buffer file of three samples.
    const std::vector<float> proben{1.f, 2.f, 3.f};
    const std::vector<Bufferdatei::Schreibkanal> kanal{{QStringLiteral("A"), QStringLiteral("mbar"), proben}};
    const QByteArray bfs = Bufferdatei::schreiben(kanal, 3, 0.001f, Wandzeit{QDate(2026, 3, 4), QTime(9, 30)});
};

TEST_F(MessungAblegen, KeysStartAtStationTimesMillionPlusOneAndCountOnPerStation)
{
    // A row of another station must not move this station's counter.
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec(QStringLiteral("insert into Messung (MessID, GeraeteID) values (999999000005, 7)")));
    const auto erste = Messung_ablegen(db, satz(), QStringLiteral("004711"), daten);
    ASSERT_EQ(erste.Messid, 4711000001LL) << erste.fehler.toStdString();
    const auto zweite = Messung_ablegen(db, satz(), QStringLiteral("004711"), daten);
    EXPECT_EQ(zweite.Messid, 4711000002LL) << zweite.fehler.toStdString();
    EXPECT_EQ(dateien(), (QStringList{"Messbilder/A4711000001.jpg", "Messbilder/A4711000002.jpg",
                                      "Messbilder/M4711000001.jpg", "Messbilder/M4711000002.jpg",
                                      "Messungen/M4711000001.BFS", "Messungen/M4711000002.BFS"}));
}

TEST_F(MessungAblegen, StoresBaseUnitValuesAndIsoDates)
{
    const auto erg = Messung_ablegen(db, satz(), QStringLiteral("000001"), daten);
    ASSERT_GT(erg.Messid, 0) << erg.fehler.toStdString();
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec(QStringLiteral("select Datum, Atemweg_min, Atemweg_max, cpoint, Flaschendruck, Atemarbeit, "
                                      "AtemarbeitEin, SNr1 from Messung")) && q.next());
    EXPECT_EQ(q.value(0).toString(), "2026-03-04 09:30:00");
    EXPECT_EQ(q.value(1).toString(), "-3.5");
    EXPECT_EQ(q.value(2).toString(), "12");
    EXPECT_EQ(q.value(3).toString(), "3.4");
    EXPECT_EQ(q.value(4).toString(), "200");
    EXPECT_EQ(q.value(5).toString(), "1.23");
    EXPECT_EQ(q.value(6).toString(), ""); // a failed analysis half stores no work value
    EXPECT_EQ(q.value(7).toString(), QStringLiteral("Prüfer"));
    QFile f(daten + QStringLiteral("/Messungen/M1000001.BFS"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), bfs);
}

TEST_F(MessungAblegen, InspectionDateRules)
{
    // Under a zone with summer time, where a stored time the spring change skips is no local
    // time: it was read as no date and replaced by an older one.
    const ZeitzoneGesetzt berlin("Europe/Berlin");
    ASSERT_TRUE(berlinerLueckeGilt()) << "TZ=Europe/Berlin not in effect";
    struct Fall
    {
        const char* name;
        QVariant geprueft;
        QString erwartet;
        int benachrichtigt;
    } const faelle[] = {
        {"equal kept", QStringLiteral("2026-03-04 09:30:00"), QStringLiteral("2026-03-04 09:30:00"), 1},
        {"newer kept", QStringLiteral("2026-05-01 08:00:00"), QStringLiteral("2026-05-01 08:00:00"), 1},
        {"newer in the spring gap kept", QStringLiteral("2026-03-29 02:30:00"), QStringLiteral("2026-03-29 02:30:00"), 1},
        {"newer date without a time kept", QStringLiteral("2026-03-05"), QStringLiteral("2026-03-05"), 1},
        {"older replaced", QStringLiteral("2025-12-31 23:59:00"), QStringLiteral("2026-03-04 09:30:00"), 0},
        // A date typed in the regulator's record counts as the maintenance list counts it.
        {"newer typed date kept", QStringLiteral("01.05.2026"), QStringLiteral("01.05.2026"), 1},
        {"older typed date replaced", QStringLiteral("01.02.2026 14:05"), QStringLiteral("2026-03-04 09:30:00"), 0},
        {"empty replaced", QVariant(), QStringLiteral("2026-03-04 09:30:00"), 0},
    };
    qint64 id = 100;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        regler(++id, f.geprueft);
        Messdatensatz m = satz();
        m.GeraeteID = id;
        ASSERT_GT(Messung_ablegen(db, m, QStringLiteral("000001"), daten).Messid, 0);
        const QVariantList z = reglerZeile(id);
        EXPECT_EQ(z[0].toString(), f.erwartet);
        EXPECT_EQ(z[1].toInt(), f.benachrichtigt);
    }
}

TEST_F(MessungAblegen, AFailureAtAnyStepLeavesNoRowNoFileAndTheRegulatorAsItWas)
{
    for (Speicherschritt s : {Speicherschritt::Dateien, Speicherschritt::Zeile, Speicherschritt::Umbenennen}) {
        SCOPED_TRACE(static_cast<int>(s));
        int aufrufe = 0;
        // Fail the step on its last occasion, so that earlier files of the step were written.
        auto stoerung = [&](Speicherschritt t) { return t == s && ++aufrufe == (s == Speicherschritt::Zeile ? 1 : 3); };
        const auto erg = Messung_ablegen(db, satz(), QStringLiteral("000001"), daten, stoerung);
        EXPECT_EQ(erg.Messid, 0);
        EXPECT_FALSE(erg.fehler.isEmpty());
        EXPECT_EQ(zeilen(), 0);
        EXPECT_EQ(dateien(), QStringList());
        EXPECT_EQ(reglerZeile(7), (QVariantList{QStringLiteral("2026-01-01 10:00:00"), 1}));
    }
    // The next save still gets the first key.
    EXPECT_EQ(Messung_ablegen(db, satz(), QStringLiteral("000001"), daten).Messid, 1000001);
}

namespace {

struct Abbruch
{
};

QByteArray inhalt(const QString& pfad)
{
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void anlegen(const QString& pfad, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(pfad).absolutePath());
    QFile f(pfad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

TEST_F(MessungAblegen, ASaveCutOffAnywhereIsWholeOrNothingAfterTheNextStart)
{
    // A kill between the renames and the commit left the files under their final names without
    // a row; the next save got the same key and asked to overwrite them. Files of another number
    // (without a row) are never touched.
    struct Fall
    {
        const char* name;
        Speicherschritt schritt;
        int beim; // the occasion of the step at which the program dies
        bool gespeichert;
    };
    const Fall faelle[] = {
        {"before the first rename", Speicherschritt::Umbenennen, 1, false},
        {"between the renames", Speicherschritt::Umbenennen, 3, false},
        {"after the renames, before the commit", Speicherschritt::Commit, 1, false},
        {"after the commit", Speicherschritt::Abschluss, 1, true},
    };
    for (bool vorher : {false, true})
        for (const Fall& f : faelle) {
            SCOPED_TRACE(std::string(f.name) + (vorher ? ", files of the first number without a row" : ""));
            sqlAusfuehren(db, QStringLiteral("delete from Messung"), {});
            QDir(daten).removeRecursively();
            QDir().mkpath(daten);
            const QString altBfs = daten + QStringLiteral("/Messungen/M1000001.BFS");
            const QString altA = daten + QStringLiteral("/Messbilder/A1000001.jpg");
            if (vorher) {
                anlegen(altBfs, "old BFS");
                anlegen(altA, "old A");
            }
            const QString id = vorher ? QStringLiteral("1000002") : QStringLiteral("1000001");
            const QString bfsPfad = daten + QStringLiteral("/Messungen/M%1.BFS").arg(id);
            const QString a = daten + QStringLiteral("/Messbilder/A%1.jpg").arg(id);
            const QString mj = daten + QStringLiteral("/Messbilder/M%1.jpg").arg(id);
            const QStringList alte = vorher ? QStringList{"Messbilder/A1000001.jpg", "Messungen/M1000001.BFS"} : QStringList{};
            int aufrufe = 0;
            auto stoerung = [&](Speicherschritt t) {
                if (t == f.schritt && ++aufrufe == f.beim)
                    throw Abbruch{};
                return false;
            };
            EXPECT_THROW(Messung_ablegen(db, satz(), QStringLiteral("000001"), daten, stoerung), Abbruch);

            // The next start.
            Abgebrochene_Speicherungen_abschliessen(db, daten);
            Temporaere_Speicherdateien_entfernen(daten);
            EXPECT_EQ(zeilen(), f.gespeichert ? 1 : 0);
            QStringList erwartet = alte;
            if (f.gespeichert) {
                erwartet << QStringLiteral("Messbilder/A%1.jpg").arg(id) << QStringLiteral("Messbilder/M%1.jpg").arg(id)
                         << QStringLiteral("Messungen/M%1.BFS").arg(id);
                erwartet.sort();
                EXPECT_EQ(inhalt(bfsPfad), bfs);
                EXPECT_EQ(inhalt(a), "A-jpeg");
                EXPECT_EQ(inhalt(mj), "M-jpeg");
            }
            EXPECT_EQ(dateien(), erwartet);
            if (vorher) {
                EXPECT_EQ(inhalt(altBfs), "old BFS");
                EXPECT_EQ(inhalt(altA), "old A");
            }
        }
}

// Files of a number without a row (an older version's, a restored backup's) made every save of
// that number ask to overwrite them, and No stored nothing, again and again: the number is
// passed over instead, and its files stay as they are.
TEST_F(MessungAblegen, NumbersWhoseFilesLieThereWithoutARowArePassedOver)
{
    struct Fall
    {
        const char* name;
        QStringList dateien; // of the station's first number, under the data directory
    };
    const Fall faelle[] = {
        {"buffer file", {"Messungen/M%1.BFS"}},
        {"buffer file of an import copy", {"Messungen/M%1.bfs"}},
        {"curve picture only", {"Messbilder/A%1.jpg"}},
        {"loop picture only", {"Messbilder/M%1.jpg"}},
        {"the journal of a save not settled", {"Messungen/M%1.journal"}},
    };
    int station = 100;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        const QString nr = QStringLiteral("%1").arg(++station, 6, 10, QLatin1Char('0'));
        const qint64 erste = station * 1000000LL + 1;
        QStringList vorher;
        for (const QString& d : f.dateien) {
            vorher << d.arg(erste);
            anlegen(daten + u'/' + d.arg(erste), "stray");
        }
        const auto erg = Messung_ablegen(db, satz(), nr, daten);
        EXPECT_EQ(erg.Messid, erste + 1) << erg.fehler.toStdString();
        for (const QString& d : vorher)
            EXPECT_EQ(inhalt(daten + u'/' + d), "stray") << d.toStdString();
        EXPECT_TRUE(QFile::exists(Messdatei_Pfad(daten, erste + 1, false)));
    }

    // A run of such numbers, from an older version's saves: the next save lies above them all,
    // and each number passed over is logged once.
    for (int i = 1; i <= 3; ++i)
        anlegen(daten + QStringLiteral("/Messungen/M%1.BFS").arg(99000000 + i), "stray");
    EXPECT_EQ(Messung_ablegen(db, satz(), QStringLiteral("000099"), daten).Messid, 99000004LL);
    EXPECT_EQ(Messung_ablegen(db, satz(), QStringLiteral("000099"), daten).Messid, 99000005LL);
    const QString log = QString::fromUtf8(home.read(QStringLiteral("Zembra.Log")));
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(log.count(QStringLiteral("Measurement number %1 passed over").arg(99000000 + i)), 1) << log.toStdString();
}

TEST_F(MessungAblegen, AFailedSaveLeavesTheFilesOfOtherNumbersAlone)
{
    const QString bfsAlt = daten + QStringLiteral("/Messungen/M1000001.BFS");
    const QString aAlt = daten + QStringLiteral("/Messbilder/A1000001.jpg");
    anlegen(bfsAlt, "old BFS");
    anlegen(aAlt, "old A");
    for (Speicherschritt s : {Speicherschritt::Umbenennen, Speicherschritt::Commit}) {
        SCOPED_TRACE(static_cast<int>(s));
        int aufrufe = 0;
        auto stoerung = [&](Speicherschritt t) { return t == s && ++aufrufe == (s == Speicherschritt::Commit ? 1 : 3); };
        const auto erg = Messung_ablegen(db, satz(), QStringLiteral("000001"), daten, stoerung);
        EXPECT_EQ(erg.Messid, 0);
        EXPECT_EQ(zeilen(), 0);
        EXPECT_EQ(dateien(), (QStringList{"Messbilder/A1000001.jpg", "Messungen/M1000001.BFS"}));
    }
    // A save that goes through takes the next number and leaves them as they were.
    ASSERT_EQ(Messung_ablegen(db, satz(), QStringLiteral("000001"), daten).Messid, 1000002);
    EXPECT_EQ(dateien(), (QStringList{"Messbilder/A1000001.jpg", "Messbilder/A1000002.jpg", "Messbilder/M1000002.jpg",
                                      "Messungen/M1000001.BFS", "Messungen/M1000002.BFS"}));
    EXPECT_EQ(inhalt(bfsAlt), "old BFS");
    EXPECT_EQ(inhalt(aAlt), "old A");
}

// Nothing that was not measured is stored: a result still at the start value of the extremes'
// search, or a buffer file without a sample, which could never be opened again.
TEST_F(MessungAblegen, RecordsWithPlaceholdersOrWithoutSamplesAreRefused)
{
    struct Fall
    {
        const char* name;
        std::function<void(Messdatensatz&)> aendern;
        Speicherhindernis hindernis;
    };
    const std::vector<Bufferdatei::Schreibkanal> leer{{QStringLiteral("A"), QStringLiteral("mbar"), {}}};
    const Fall faelle[] = {
        {"respiratory minimum 9999", [](Messdatensatz& m) { m.ergebnisse[0] = 9999.f; }, Speicherhindernis::Platzhalter},
        {"middle maximum -9999", [](Messdatensatz& m) { m.ergebnisse[3] = -9999.f; }, Speicherhindernis::Platzhalter},
        {"buffer file of 0 samples",
         [&](Messdatensatz& m) { m.Bufferdatei = Bufferdatei::schreiben(leer, 0, 0.001f, m.Datum); },
         Speicherhindernis::OhneProben},
        {"import copy without a sample",
         [&](Messdatensatz& m) {
             m.Importkopie = true;
             m.Bufferdatei = Bufferdatei::schreiben(leer, 0, 0.001f, m.Datum);
         },
         Speicherhindernis::OhneProben},
        {"no buffer file", [](Messdatensatz& m) { m.Bufferdatei.clear(); }, Speicherhindernis::OhneProben},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        Messdatensatz m = satz();
        f.aendern(m);
        EXPECT_EQ(Messdatensatz_pruefen(m), f.hindernis);
        const auto erg = Messung_ablegen(db, m, QStringLiteral("000001"), daten);
        EXPECT_EQ(erg.Messid, 0);
        EXPECT_EQ(erg.hindernis, f.hindernis);
        EXPECT_EQ(zeilen(), 0);
        EXPECT_EQ(dateien(), QStringList());
    }
    // The third sensor's mean and the cracking point are no extremes: any value is measured.
    Messdatensatz m = satz();
    m.ergebnisse[4] = 9999.f;
    m.ergebnisse[5] = -9999.f;
    EXPECT_EQ(Messdatensatz_pruefen(m), Speicherhindernis::Keines);
}

// A data folder that cannot be written was reported as a temporary file that was not found.
TEST_F(MessungAblegen, AFolderThatCannotBeWrittenIsNamedAsTheCause)
{
    // Root writes into any folder whatever its mode; a file in the place of the folder stops
    // anyone.
    anlegen(daten + QStringLiteral("/Messungen"), "a file, not a folder");
    auto erg = Messung_ablegen(db, satz(), QStringLiteral("000001"), daten);
    EXPECT_EQ(erg.Messid, 0);
    EXPECT_EQ(erg.ordner, daten + QStringLiteral("/Messungen"));
    EXPECT_FALSE(erg.fehler.isEmpty());
    EXPECT_FALSE(erg.fehler.contains(QLatin1String(kTempEndung))) << erg.fehler.toStdString();
    EXPECT_EQ(zeilen(), 0);
    QFile::remove(daten + QStringLiteral("/Messungen"));

    if (::geteuid() != 0) {
        ASSERT_TRUE(QFile::setPermissions(daten, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        erg = Messung_ablegen(db, satz(), QStringLiteral("000001"), daten);
        QFile::setPermissions(daten, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        EXPECT_EQ(erg.Messid, 0);
        EXPECT_EQ(erg.ordner, daten);
        EXPECT_EQ(zeilen(), 0);
    }
}

TEST_F(MessungAblegen, ImportIsCopiedUnchangedUnderLowerCaseExtension)
{
    Messdatensatz m = satz();
    m.Importkopie = true;
    m.Bufferdatei = bfs + QByteArrayLiteral("bytes of the old system after the end byte");
    m.Kurvenbild.clear();
    m.Schleifenbild.clear();
    ASSERT_EQ(Messung_ablegen(db, m, QStringLiteral("000001"), daten).Messid, 1000001);
    EXPECT_EQ(dateien(), QStringList{"Messungen/M1000001.bfs"});
    QFile f(daten + QStringLiteral("/Messungen/M1000001.bfs"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), m.Bufferdatei);
}

TEST_F(MessungAblegen, LeftoverTemporaryFilesAreRemoved)
{
    QDir().mkpath(daten + QStringLiteral("/Messbilder"));
    QDir().mkpath(daten + QStringLiteral("/Messungen"));
    for (const char* n : {"/Messungen/M1.BFS.speichern~", "/Messbilder/A1.jpg.speichern~", "/Messungen/M2.BFS"}) {
        QFile f(daten + QLatin1String(n));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    Temporaere_Speicherdateien_entfernen(daten);
    EXPECT_EQ(dateien(), QStringList{"Messungen/M2.BFS"});
}

// The results were read back from the captions, and a caption of 1,000 or more ("1,234.0",
// "2.900,8") was no number to that reader: it was stored as 0. They come from the numbers shown.
TEST(Messergebnisse, ShownNumbersBecomeBaseUnitNumbers)
{
    using F = Ergebnisfeld;
    struct Fall
    {
        const char* name;
        F feld;
        std::optional<double> gezeigt; // display unit, as the caption rounds it
        float faktor;
        bool psi3;
        float erwartet;
    } const faelle[] = {
        {"psi display stores mbar", F::ATU, -50.8, 14.5038f, false, -3.5f},
        {"plain", F::AtO, 12.0, 1.f, false, 12.f},
        {"no number", F::Miu, std::nullopt, 1.f, false, 0.f},
        {"thousand and more, metric", F::Mio, 1234.0, 1.f, false, 1234.f},
        {"psi extreme beyond a thousand", F::ATU, -1015.3, 14.5038f, false, -70.f},
        {"cracking point", F::cp, 3.4, 1.f, false, 3.4f},
        {"cracking point in psi", F::cp, -43.5, 14.5038f, false, -3.f},
        {"sensor 3 psi divided", F::Temp, 2900.8, 14.5038f, true, 200.f},
        {"sensor 3 bar kept", F::Temp, 200.0, 14.5038f, false, 200.f},
        {"sensor 3 metric beyond a thousand", F::Temp, 1234.0, 1.f, false, 1234.f},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        std::array<std::optional<double>, 6> gezeigt{};
        gezeigt[static_cast<size_t>(f.feld)] = f.gezeigt;
        const auto werte = Ergebnisse_aus(gezeigt, f.faktor, f.psi3);
        for (size_t i = 0; i < werte.size(); ++i)
            EXPECT_FLOAT_EQ(werte[i], i == static_cast<size_t>(f.feld) ? f.erwartet : 0.f) << i;
    }
    // The number a caption shows is rounded as Format rounds it: halves away from zero.
    EXPECT_EQ(Gezeigte_zahl(2.25, QStringLiteral("#0.0")), 2.3);
    EXPECT_EQ(Gezeigte_zahl(-0.25, QStringLiteral("#0.0")), -0.3);
    EXPECT_EQ(Gezeigte_zahl(999.95, QStringLiteral("#,##0.0")), 1000.0);
    EXPECT_EQ(Gezeigte_zahl(2.675, QStringLiteral("0.00")), 2.68);
    EXPECT_EQ(Gezeigte_zahl(2900.84, QStringLiteral("##0.0")), 2900.8);
    EXPECT_EQ(Ergebnistext(3.4f), "3.4");
    EXPECT_EQ(Ergebnistext(12.f), "12");
    EXPECT_EQ(Ergebnistext(-0.04f), "0");
}

} // namespace
