/*
 * Checks how report control files read live window controls. DynaFeld resolves a control name
 * inside a widget tree, and Seitenansicht renders .prt lines such as "Drucken Messung.AtO,0,0"
 * from the active measurement window or its analysis window into an Aufzeichnungsflaeche, which
 * records texts and log lines. The fixture gives window 1 a recorded sweep and an opened analysis.
 * The tests then render a hand-written file and the shipped report files, and compare what was
 * recorded.
 */
#include "analysis/Analyse.h"
#include "analysis/analyse_fixture.h"
#include "measure/Messfensterregister.h"
#include "report/Aufzeichnungsflaeche.h"
#include "report/Fensterumgebung.h"
#include "report/Seitenansicht.h"
#include "report/Steuerdateien.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

class FeldbezugTest : public AnalyseFensterTest
{
protected:
    Messfenster* fensterMitAnalyse()
    {
        Neue_Messung_starten(0, 0);
        Messfenster* w1 = G().fenster.MessFenster.value(1);
        if (!w1)
            return nullptr;
        // The recorded sweep is put into window 1 before the window shows it from the buffer and
        // before the analysis is opened.
        AnalyseSweep::aufgenommen(*w1);
        w1->Zustand(-1);
        w1->Messung_anzeigen_aus_buffer();
        // Window 1 is made active before Analyse_anzeigen. The tests later read the analysis as
        // G().fenster.AnalyseFenster.value(1).
        G().fenster.MessFensterNr = 1;
        Analyse_anzeigen();
        return w1;
    }
};

} // namespace

TEST(DynaFeld, FindsControlsWithoutLetterCaseAndArraysByElement)
{
    QWidget w;
    auto* a = new QLineEdit(QStringLiteral("null"), &w);
    a->setObjectName(QStringLiteral("txtfields[0]"));
    auto* b = new QLineEdit(QStringLiteral("eins"), &w);
    b->setObjectName(QStringLiteral("txtfields[1]"));
    auto* l = new QLabel(QStringLiteral("Beschriftung"), &w);
    l->setObjectName(QStringLiteral("Label3"));
    auto* k = new QPushButton(QStringLiteral("Knopf"), &w);
    k->setObjectName(QStringLiteral("cmdOK"));
    auto* leer = new QWidget(&w);
    leer->setObjectName(QStringLiteral("Picture1"));
    // The match ignores letter case, and an array name without an index finds element [0].
    EXPECT_EQ(DynaFeld(QStringLiteral("TXTFIELDS"), &w), QStringLiteral("null"));
    EXPECT_EQ(DynaFeld(QStringLiteral("txtFields[1]"), &w), QStringLiteral("eins"));
    EXPECT_EQ(DynaFeld(QStringLiteral("label3"), &w), QStringLiteral("Beschriftung"));
    EXPECT_EQ(DynaFeld(QStringLiteral("cmdok"), &w), QStringLiteral("Knopf"));
    // A plain QWidget has no text, so an existing control yields an empty string rather than the
    // error text.
    EXPECT_EQ(DynaFeld(QStringLiteral("Picture1"), &w), QString());
    // An element past the end of the array and a mere prefix of a name both give "#Name?#".
    EXPECT_EQ(DynaFeld(QStringLiteral("txtfields[2]"), &w), QStringLiteral("#Name?#"));
    EXPECT_EQ(DynaFeld(QStringLiteral("txt"), &w), QStringLiteral("#Name?#"));
}

TEST_F(FeldbezugTest, ReportReadsTheActiveMeasurementWindowAndItsAnalysis)
{
    Messfenster* w1 = fensterMitAnalyse();
    ASSERT_TRUE(w1);
    QWidget* analyse = G().fenster.AnalyseFenster.value(1);
    ASSERT_TRUE(analyse);
    w1->txtBemerkungen->setPlainText(QStringLiteral("Bemerkung"));
    // The result values as the window shows them, the minimum below its limit in red.
    w1->ergebnisBeschriften(Ergebnisfeld::AtO, 10.0, QStringLiteral("10,0"));
    w1->ergebnisBeschriften(Ergebnisfeld::ATU, -8.0, QStringLiteral("-8,0"));
    QPalette rot = w1->ATU->palette();
    rot.setColor(QPalette::WindowText, QColor(255, 0, 0));
    w1->ATU->setPalette(rot);
    // Messung.AtO and Messung.atu name result fields, "messung.atu" repeats that line with a
    // lower-case window name, and Messung.Gibtsnicht names no control.
    home.writeAnsi(QStringLiteral("BUFFER/MessungDE.prt"),
                   QStringLiteral("Seite 1\nSeitengroesse_festlegen 297,210\nSeitenraender_einstellen 20,20,10,10\n"
                                  "Drucken Messung.AtO,0,0\nDrucken Messung.atu,0,10\nDrucken messung.atu,0,20\n"
                                  "Drucken Analyse.Label12,0,30\nDrucken Messung.txtBemerkungen,0,40\n"
                                  "Drucken Messung.Label4,0,50\nDrucken Messung.Gibtsnicht,0,60\n"));
    Fensterumgebung u;
    Aufzeichnungsflaeche vorschau;
    Pr pr;
    pr.Ansicht = &vorschau;
    Seitenansicht s(pr, u);
    Seitenzustand z;
    Dialoge::leeren();
    ASSERT_FALSE(s.rendern(QStringLiteral("MessungDE.prt"), z));
    // A file whose window is active raises no dialog, not even for the unknown control.
    EXPECT_TRUE(Dialoge::aufrufe().empty());
    // Messung.atu finds ATU whatever the control's case, but the line with the lower-case window
    // name is printed as the literal text "messung.atu". The unknown control prints "#Name?#".
    EXPECT_EQ(vorschau.texte(),
              (QStringList{w1->AtO->text(), w1->ATU->text(), QStringLiteral("messung.atu"),
                           analyse->findChild<QLabel*>(QStringLiteral("Label12"))->text(), QStringLiteral("Bemerkung"),
                           w1->Label4->text(), QStringLiteral("#Name?#")}));
    // The result values carry their windows' colours.
    const QColor atu = w1->ATU->palette().color(QPalette::WindowText);
    // Packs the colour as R | G<<8 | B<<16, so pure red (255, 0, 0) gives 255.
    const int32_t farbe = atu.red() | (atu.green() << 8) | (atu.blue() << 16);
    const QStringList zeilen = vorschau.log.filter(QStringLiteral("\"messung.atu\""));
    ASSERT_EQ(zeilen.size(), 1);
    EXPECT_EQ(farbe, 255);
    EXPECT_TRUE(zeilen[0].endsWith(QStringLiteral(" c%1").arg(farbe))) << zeilen[0].toStdString();
    const QColor gesamt = analyse->findChild<QLabel*>(QStringLiteral("Label12"))->palette().color(QPalette::WindowText);
    EXPECT_EQ(gesamt, QColor(0, 0, 255));
    // Label12 is blue (0, 0, 255), so its line ends in c16711680, that is 255<<16.
    EXPECT_TRUE(vorschau.log.filter(QStringLiteral("\"%1\"").arg(analyse->findChild<QLabel*>(QStringLiteral("Label12"))->text()))
                    .first()
                    .endsWith(QStringLiteral(" c16711680")));

    // Without an active measurement window the line is an error.
    G().fenster.MessFensterNr = 0;
    Dialoge::leeren();
    // rendern still returns no error. The missing window is reported through exactly one dialog,
    // which quotes the first Messung line.
    ASSERT_FALSE(s.rendern(QStringLiteral("MessungDE.prt"), z));
    ASSERT_EQ(Dialoge::aufrufe().size(), 1u);
    EXPECT_TRUE(Dialoge::aufrufe()[0].text.contains(QStringLiteral("Code: Drucken Messung.AtO,0,0")));
}

// The shipped measurement reports name only controls the windows have.
TEST_F(FeldbezugTest, ShippedMeasurementReportsRenderWithoutUnknownFields)
{
    Messfenster* w1 = fensterMitAnalyse();
    ASSERT_TRUE(w1);
    ASSERT_TRUE(G().fenster.AnalyseFenster.value(1));
    // Writes the shipped control files into the buffer directory, where rendern looks them up by
    // name.
    ASSERT_TRUE(Steuerdateien_einrichten(G().cfg.Pufferverzeichnis));
    for (const char* datei : {"MessungDE.prt", "MessungEN.prt"}) {
        Fensterumgebung u;
        Aufzeichnungsflaeche vorschau;
        Pr pr;
        pr.Ansicht = &vorschau;
        Seitenansicht s(pr, u);
        Seitenzustand z;
        Dialoge::leeren();
        EXPECT_FALSE(s.rendern(QLatin1String(datei), z)) << datei;
        // The streamed message is evaluated only when the check fails, so front() is called only
        // on a non-empty list.
        EXPECT_TRUE(Dialoge::aufrufe().empty()) << datei << ": " << Dialoge::aufrufe().front().text.toStdString();
        EXPECT_FALSE(vorschau.texte().contains(QStringLiteral("#Name?#"))) << datei << ": "
                                                                           << vorschau.texte().join(u'|').toStdString();
        EXPECT_GT(vorschau.texte().size(), 15) << datei;
        // The two curve boxes and the loop box are drawn from the recorded sweep and its analysis.
        const int32_t awFarbe = G().cfg.AwFarbeR | G().cfg.AwFarbeG << 8 | G().cfg.AwFarbeB << 16;
        EXPECT_GT(vorschau.log.filter(QStringLiteral(" c%1").arg(awFarbe)).size(), 50) << datei;
        // 255<<16 is pure blue. More than 50 log lines in each colour show that the curves were
        // drawn.
        EXPECT_GT(vorschau.log.filter(QStringLiteral(" c%1").arg(255 << 16)).size(), 50) << datei;
        EXPECT_TRUE(vorschau.texte().contains(QStringLiteral("[s]"))) << datei;
        EXPECT_TRUE(vorschau.texte().contains(QStringLiteral(" [l]"))) << datei;
        EXPECT_TRUE(vorschau.texte().contains(QStringLiteral(" [") + w1->Label4->text() + u']')) << datei;
        EXPECT_TRUE(vorschau.texte().contains(QStringLiteral(" [") + w1->Label11->text() + u']')) << datei;
    }
}
