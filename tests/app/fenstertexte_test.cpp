/*
 * Runs each entry of kFenster as a parameterised test in both languages. The fixture sets the
 * locale, language code, rights, station identity and buffer directory, attaches the subsystems to
 * the main window and maximises it. Only then does the entry's lambda open its window. The test
 * shows the window, waits until it is exposed and expects abgeschnitteneTexte to list nothing. A
 * window not marked fremd is held in m_eigen so TearDown deletes it and restores the default
 * locale.
 */
#include "analysis/Tabelle.h"
#include "analysis/analyse_fixture.h"
#include "app/Anbindung.h"
#include "app/frmAbout.h"
#include "app/frmBrowser.h"
#include "app/frmLogin.h"
#include "app/frmProfiles.h"
#include "app/frmSplash.h"
#include "app/frmUebersetzung.h"
#include "archive/BI.h"
#include "archive/frmDauermessungen.h"
#include "archive/frmMessbild.h"
#include "archive/frmMessungOeffnen.h"
#include "archive/frmStandardtext.h"
#include "bench/Kalibrierfenster.h"
#include "bench/frmOptions.h"
#include "core/Einstellungsdatei.h"
#include "core/Globals.h"
#include "core/Hauptfenster.h"
#include "core/Textanzeige.h"
#include "devices/Chipkartensatz.h"
#include "exchange/frmBasisDownload.h"
#include "exchange/frmFTPtransfer.h"
#include "exchange/frmMailing.h"
#include "exchange/frmMassenimport.h"
#include "exchange/frmMassenimport2.h"
#include "exchange/frmVerzDialog.h"
#include "inspection/frmAnweisungen.h"
#include "inspection/frmMethoden.h"
#include "inspection/frmNeuPruefchipid.h"
#include "inspection/frmPergOeffnen.h"
#include "inspection/frmPruef.h"
#include "inspection/frmPruefKunde.h"
#include "inspection/frmPruefRegler.h"
#include "inspection/frmchecklists.h"
#include "longterm/frmLzOptionen.h"
#include "measure/Funktgen.h"
#include "measure/Messfensterregister.h"
#include "measure/Messung.h"
#include "measure/frmNeuMessungDlg.h"
#include "measure/messfenster_fixture.h"
#include "ppe/Druckpruefung.h"
#include "ppe/frmAtemschutz.h"
#include "ppe/frmDynBeat.h"
#include "ppe/frmSichtpruefung.h"
#include "regulators/chipcard.h"
#include "regulators/frmAdressen.h"
#include "regulators/frmRegulatorSearch.h"
#include "regulators/frmRegulators.h"
#include "regulators/frmSearchadress.h"
#include "report/Steuerdateien.h"
#include "report/frmSeitenansicht.h"
#include "support/Abgeschnitten.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QLocale>
#include <QPixmap>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <ostream>

// Every window a technician opens, at its design size, in German and in English: no text is cut
// by its control. With ZEMBRA_GRAB_DIR set, each window is saved there as a picture.
namespace {

// One row of the window table: a name, a function that opens the window with its texts filled in,
// and whether the test may delete what it gets back.
struct Fenster
{
    // Used three ways: printed by PrintTo, turned into the gtest instance name, and used as the
    // stem of the picture file name.
    const char* name;
    /// Opens the window with the texts a technician sees in it.
    std::function<QWidget*(MessfensterTest&)> oeffnen;
    bool fremd = false; // owned elsewhere (the main window, or a measurement window of the registry)
};

// Lets gtest print a failing parameter by its name rather than as raw bytes; gtest finds it by
// argument-dependent lookup because it sits in the same namespace as Fenster.
void PrintTo(const Fenster& f, std::ostream* os)
{
    *os << f.name;
}

// The parameter pairs a window entry with a language code, which is either "DE" or "EN".
class FensterTexte : public MessfensterTest, public ::testing::WithParamInterface<std::tuple<Fenster, const char*>>
{
protected:
    void SetUp() override
    {
        MessfensterTest::SetUp();
        // QLocale() returns the current default here, so TearDown can put it back after this test
        // replaces it.
        m_locale = QLocale();
        const QString sprache = QLatin1String(std::get<1>(GetParam()));
        // Any code other than "DE" gets British English, so "EN" tests also format numbers with a
        // decimal point.
        QLocale::setDefault(sprache == QLatin1String("DE") ? QLocale(QLocale::German, QLocale::Germany)
                                                           : QLocale(QLocale::English, QLocale::UnitedKingdom));
        // The language setting is stored as the code followed by one space, for example "DE ".
        G().cfg.Sprache = sprache + u' ';
        // A rights string holding every number from 1 to 19, each framed by '#'.
        G().benutzer.Rechte = QStringLiteral("#1#2#3#4#5#6#7#8#9#10#11#12#13#14#15#16#17#18#19#");
        G().ident.Stationsnummer = QStringLiteral("100001");
        G().ident.Revisor = QStringLiteral("Prüfstelle Nord");
        G().ident.EigeneOEM = QStringLiteral("012");
        // The buffer directory lies under the fixture's home and is created before the subsystems
        // are attached.
        G().cfg.Pufferverzeichnis = home.path() + QStringLiteral("/BUFFER");
        QDir().mkpath(G().cfg.Pufferverzeichnis);
        // Runs only after all the settings above are in place.
        Subsysteme_anbinden(*haupt);
        // The child windows live in the main window's area, as large as the screen lets it be.
        haupt->showMaximized();
        Dialoge::skripten(true);
        Dialoge::leeren();
    }
    void TearDown() override
    {
        // data() is null when the window was already destroyed elsewhere, and deleting null does
        // nothing. The locale is restored before the base fixture tears down.
        delete m_eigen.data();
        QLocale::setDefault(m_locale);
        MessfensterTest::TearDown();
    }

    // Becomes null by itself if the window is deleted elsewhere, which keeps TearDown from
    // deleting it a second time.
    QPointer<QWidget> m_eigen;
    QLocale m_locale;
};

/// The calibration window of the bench type, opened by the main window's entry.
QWidget* kalibrierung(int16_t banktyp, const char* name)
{
    // The bench type must be set before Kalibrierung_zeigen. The window is then looked up among
    // the visible top-level widgets by its object name. If nothing matches, nullptr is returned
    // and the test's ASSERT fails.
    G().cfg.Banktyp = banktyp;
    Kalibrierung_zeigen();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String(name) && w->isVisible())
            return w;
    return nullptr;
}

/// A card in the simulated reader, with the longest values a card holds in each field.
void karteEinlegen()
{
    using Feld = Chipkartensatz::Feld;
    // Selects the simulated reader in the settings file and enables the chip card on port 1. The
    // record is then written as CHIPCARDS/karte.bin under the program path. If the file cannot be
    // opened, no card is written and nothing reports it.
    INI_schreiben(QStringLiteral("Chipcard"), QStringLiteral("Reader"), QStringLiteral("Simulation"));
    G().cfg.Chipkarte_aktiv = true;
    G().cfg.ChipkartenPort = 1;
    Chipkartensatz k;
    k.setText(Feld::OEM, QStringLiteral("012"));
    k.setText(Feld::RevisorID, QStringLiteral("100001"));
    k.setText(Feld::NameCC, QStringLiteral("Tauchbasis Süd"));
    k.setText(Feld::SNR2, QStringLiteral("SN-0815-2024"));
    k.setText(Feld::Atemmin, QStringLiteral("-12,3"));
    k.setText(Feld::Atemmax, QStringLiteral("14,5"));
    k.setText(Feld::Mittelmin, QStringLiteral("9,8"));
    k.setText(Feld::Mittelmax, QStringLiteral("10,2"));
    k.setText(Feld::Flasche, QStringLiteral("200"));
    k.setText(Feld::Arbeit, QStringLiteral("0,97"));
    k.setText(Feld::Cpoint, QStringLiteral("-3,2"));
    k.setText(Feld::Datum, QStringLiteral("11.12.26 10:00:00"));
    k.setText(Feld::Chipnummer, QStringLiteral("0000004711"));
    k.setText(Feld::typid, QStringLiteral("57"));
    k.setText(Feld::Sensor3Einheit, QStringLiteral("bar"));
    k.setText(Feld::Sensor3bez, QStringLiteral("High Pressure"));
    k.setText(Feld::Kaufdatum, QStringLiteral("01.03.2019"));
    const QString ordner = G().Programmpfad + QStringLiteral("CHIPCARDS");
    QDir().mkpath(ordner);
    QFile f(ordner + QStringLiteral("/karte.bin"));
    if (f.open(QIODevice::WriteOnly))
        f.write(k.zumSchreiben());
}

/// Window 1 holding a recorded sweep, as its Analysis and Table buttons find it.
bool aufgenommen()
{
    // Fills window 1 with a recorded sweep and calls Zustand(-1). It also makes window 1 the
    // current measurement window, so that Analyse_anzeigen and Tabelle_anzeigen act on it. It
    // returns false when no window 1 exists.
    Neue_Messung_starten(0, 0);
    Messfenster* w1 = Messfenster_Nr(1);
    if (!w1)
        return false;
    AnalyseSweep::aufgenommen(*w1);
    w1->Zustand(-1);
    G().fenster.MessFensterNr = 1;
    return true;
}

// Each lambda returns the opened window, or nullptr when it could not be opened. Rows ending in
// true are left to their owner after the test.
const Fenster kFenster[] = {
    {"frmMain", [](MessfensterTest&) -> QWidget* {
         Hauptfensterdienst* h = Messhauptfenster();
         if (!h)
             return nullptr;
         h->Menu_Uebersetzen(); // as the start does
         return h->widget();
     }, true},
    {"Messung", [](MessfensterTest&) -> QWidget* {
         Neue_Messung_starten(0, 0);
         // The cast gives null if window 1 is not a Messung. The regulator fields are filled only
         // when it is one, and the null return then fails the test.
         auto* w = qobject_cast<Messung*>(Messfenster_Nr(1));
         if (w) {
             w->txtReglertyp->setText(QStringLiteral("TW 300"));
             w->txtOEM->setText(QStringLiteral("Tauchwerk"));
             w->txtRegChipkarte->setText(QStringLiteral("0120000004711"));
             w->txtRegSerienNr->setText(QStringLiteral("SN-0815-2024"));
             w->txtRegEig->setText(QStringLiteral("Tauchbasis Süd"));
         }
         return w;
     }, true},
    {"Analyse", [](MessfensterTest&) -> QWidget* {
         if (!aufgenommen())
             return nullptr;
         Analyse_anzeigen();
         // value(1) gives an empty pointer when the analysis registered no window, so data()
         // returns null.
         return G().fenster.AnalyseFenster.value(1).data();
     }},
    {"Tabelle", [](MessfensterTest&) -> QWidget* {
         if (!aufgenommen())
             return nullptr;
         Tabelle_anzeigen();
         return G().fenster.TabellenFenster.value(1).data();
     }},
    {"frmNeuMessungDlg", [](MessfensterTest&) -> QWidget* { return new frmNeuMessungDlg; }},
    {"KaliM", [](MessfensterTest&) -> QWidget* { return kalibrierung(0, "KaliM"); }},
    {"KalibTV", [](MessfensterTest&) -> QWidget* { return kalibrierung(1, "KalibTV"); }},
    {"Funktgen", [](MessfensterTest&) -> QWidget* { return new Funktgen; }},
    {"frmStandardtext", [](MessfensterTest&) -> QWidget* { return frmStandardtext_laden(); }},
    {"frmDauermessungen", [](MessfensterTest&) -> QWidget* {
         frmDauermessungen_zeigen();
         // The window is shown first, and the already loaded instance is then fetched to be
         // checked.
         return frmDauermessungen_geladen();
     }},
    {"BI", [](MessfensterTest&) -> QWidget* { return new BI; }},
    {"frmOptions", [](MessfensterTest&) -> QWidget* { return new frmOptions; }},
    {"chipcard", [](MessfensterTest&) -> QWidget* {
         // The card file must exist before the chip card window opens and reads it.
         karteEinlegen();
         return chipcard_zeigen();
     }},
    {"frmAdressen", [](MessfensterTest&) -> QWidget* { return new frmAdressen; }},
    {"frmRegulators", [](MessfensterTest&) -> QWidget* { return frmRegulators_laden(); }},
    {"frmRegulatorSearch", [](MessfensterTest&) -> QWidget* { return new frmRegulatorSearch; }},
    {"frmSearchadress", [](MessfensterTest&) -> QWidget* { return new frmSearchadress; }},
    {"frmMessungOeffnen", [](MessfensterTest&) -> QWidget* { return new frmMessungOeffnen; }},
    {"frmPergOeffnen", [](MessfensterTest&) -> QWidget* { return new frmPergOeffnen; }},
    {"frmPruefKunde", [](MessfensterTest&) -> QWidget* { return new frmPruefKunde; }},
    {"frmPruefRegler", [](MessfensterTest&) -> QWidget* { return new frmPruefRegler; }},
    {"frmNeuPruefchipid", [](MessfensterTest&) -> QWidget* { return new frmNeuPruefchipid; }},
    {"frmPruef", [](MessfensterTest&) -> QWidget* {
         // The third sensor's label and unit are set only when the window loaded.
         frmPruef* f = frmPruef_laden();
         if (f)
             f->Sensor3_setzen(QStringLiteral("High Pressure [bar]"), QStringLiteral("bar"));
         return f;
     }},
    {"frmchecklists", [](MessfensterTest&) -> QWidget* { return frmchecklists_zeigen(); }},
    {"frmAnweisungen", [](MessfensterTest&) -> QWidget* { return new frmAnweisungen; }},
    {"frmMethoden", [](MessfensterTest&) -> QWidget* { return new frmMethoden; }},
    {"frmLzOptionen", [](MessfensterTest&) -> QWidget* { return frmLzOptionen_zeigen(); }},
    {"frmSeitenansicht", [](MessfensterTest&) -> QWidget* {
         // The control files are set up in the buffer directory before the page preview of the
         // regulator list opens.
         Steuerdateien_einrichten(G().cfg.Pufferverzeichnis);
         Seitenansicht_zeigen(Steuerdateiname(QStringLiteral("Reglerliste")), false);
         return frmSeitenansicht::vorhanden();
     }},
    {"frmAtemschutz", [](MessfensterTest&) -> QWidget* {
         // The window comes back as a reference, so its address is what the test shows, checks and
         // later deletes.
         frmAtemschutz& p = frmAtemschutz_zeigen();
         // The dynamic breathing test's report as the measurement window hands it over.
         p.Ergebnis_melden(7, QStringLiteral("ND: -12,3/14,5  MD: 9,8/10,2  Arb. A:0,45 E:0,52 Ges:0,97"), true);
         return &p;
     }},
    {"frmDynBeat", [](MessfensterTest&) -> QWidget* { return &frmDynBeat_zeigen(); }},
    {"frmSichtpruefung", [](MessfensterTest&) -> QWidget* { return &frmSichtpruefung_zeigen(); }},
    {"Druckpruefung Unterdruck", [](MessfensterTest&) -> QWidget* {
         return &Druckpruefung_zeigen(Druckpruefungsart::Unterdruck);
     }},
    {"Druckpruefung HDDichtpr", [](MessfensterTest&) -> QWidget* {
         return &Druckpruefung_zeigen(Druckpruefungsart::HDDichtpr);
     }},
    {"Druckpruefung HDMano", [](MessfensterTest&) -> QWidget* {
         return &Druckpruefung_zeigen(Druckpruefungsart::HDMano);
     }},
    {"frmBasisDownload", [](MessfensterTest&) -> QWidget* { return new frmBasisDownload; }},
    {"frmFTPtransfer", [](MessfensterTest&) -> QWidget* { return new frmFTPtransfer; }},
    {"frmMailing", [](MessfensterTest&) -> QWidget* { return new frmMailing; }},
    {"frmMassenimport", [](MessfensterTest&) -> QWidget* { return new frmMassenimport; }},
    {"frmMassenimport2", [](MessfensterTest&) -> QWidget* { return new frmMassenimport2; }},
    {"frmVerzDialog", [](MessfensterTest&) -> QWidget* { return new frmVerzDialog; }},
    {"frmUebersetzung", [](MessfensterTest&) -> QWidget* { return new frmUebersetzung; }},
    {"frmAbout", [](MessfensterTest&) -> QWidget* { return new frmAbout; }},
    {"frmLogin", [](MessfensterTest&) -> QWidget* { return new frmLogin; }},
    {"frmProfiles", [](MessfensterTest&) -> QWidget* { return new frmProfiles; }},
    {"frmBrowser", [](MessfensterTest&) -> QWidget* { return new frmBrowser; }},
    {"frmSplash", [](MessfensterTest&) -> QWidget* { return new frmSplash; }},
    {"Textanzeige", [](MessfensterTest&) -> QWidget* { return new Textanzeige(Einstellungsdatei()); }},
    {"frmMessbild", [](MessfensterTest&) -> QWidget* {
         // A blank white 400 by 300 picture gives the window something to display.
         QPixmap bild(400, 300);
         bild.fill(Qt::white);
         return new frmMessbild(bild);
     }},
};

TEST_P(FensterTexte, AreWholeAtDesignSize)
{
    const Fenster& f = std::get<0>(GetParam());
    // The fixture is passed in so that an opener can use it; no opener in the table does.
    QWidget* w = f.oeffnen(*this);
    ASSERT_TRUE(w);
    // Only windows the test owns are handed to m_eigen for deletion.
    if (!f.fremd)
        m_eigen = w;
    w->show();
    // The texts are measured only once the window is actually on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w->window()));
    // The list is computed a second time only to build the failure message, one cut text per line.
    EXPECT_EQ(abgeschnitteneTexte(w), QStringList()) << abgeschnitteneTexte(w).join(u'\n').toStdString();
    const QString bilder = qEnvironmentVariable("ZEMBRA_GRAB_DIR");
    // Spaces in the name become underscores, so "Druckpruefung HDMano" in English is saved as
    // Druckpruefung_HDMano_EN.png in the folder.
    if (!bilder.isEmpty())
        w->grab().save(QDir(bilder).filePath(QStringLiteral("%1_%2.png")
                                                 .arg(QString::fromLatin1(f.name).replace(u' ', u'_'),
                                                      QLatin1String(std::get<1>(GetParam())))));
}

// Combine crosses every table entry with both languages, which gives twice as many tests as rows.
INSTANTIATE_TEST_SUITE_P(Fenster, FensterTexte,
                         ::testing::Combine(::testing::ValuesIn(kFenster), ::testing::Values("DE", "EN")),
                         [](const auto& info) {
                             // gtest instance names may hold only letters, digits and underscores.
                             // Every other character becomes '_', so "Druckpruefung Unterdruck"
                             // with "DE" becomes Druckpruefung_Unterdruck_DE.
                             std::string n = std::get<0>(info.param).name;
                             for (char& c : n)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return n + '_' + std::get<1>(info.param);
                         });

} // namespace
