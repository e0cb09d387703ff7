// The long-term window's report and comments: Print reads this window and its own analysis,
// whatever ordinary window is open, and the comment label's standard texts write into it.
#include "longterm/frmLZMessung.h"

#include "app/Anbindung.h"
#include "archive/frmStandardtext.h"
#include "core/Sprache.h"
#include "measure/Messfensterregister.h"
#include "measure/messfenster_fixture.h"
#include "report/Steuerdateien.h"
#include "report/frmSeitenansicht.h"
#include "support/Berichtsdruck.h"

#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <algorithm>

namespace {

frmLZMessung* lz(int nr)
{
    return qobject_cast<frmLZMessung*>(G().fenster.LzMessFenster.value(nr).data());
}

class LzBericht : public MessfensterTest
{
protected:
    void SetUp() override
    {
        MessfensterTest::SetUp();
        m_locale = QLocale();
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        G().cfg.Sprache = QStringLiteral("DE ");
        Subsysteme_anbinden(*haupt);
        ASSERT_TRUE(Steuerdateien_einrichten(G().cfg.Pufferverzeichnis));
        Dialoge::skripten(true);
        Dialoge::leeren();
    }

    void TearDown() override
    {
        if (frmSeitenansicht* f = frmSeitenansicht::vorhanden())
            f->hide();
        if (frmStandardtext* s = frmStandardtext_offen())
            delete s;
        QLocale::setDefault(m_locale);
        MessfensterTest::TearDown();
    }

    /// Ordinary live window 1 with a regulator of its own, the window activated last.
    Messfenster* gewoehnlichesFenster()
    {
        G().fenster.Langzeitmodus = 0;
        Neue_Messung_starten(0, 0);
        Messfenster* w = G().fenster.MessFenster.value(1).data();
        if (w) {
            w->txtRegSerienNr->setText(QStringLiteral("ORD-0815"));
            w->txtBemerkungen->setPlainText(QStringLiteral("gewoehnlich"));
        }
        G().fenster.MessFensterNr = 1;
        return w;
    }

    /// A stored long-term window holding two minutes of breathing sampled every 100 ms.
    frmLZMessung* gespeichertesLzFenster()
    {
        G().fenster.Langzeitmodus = -1;
        if (!Messfenster_oeffnen())
            return nullptr;
        frmLZMessung* w = lz(G().fenster.LzMessFensterAnzahl);
        if (!w)
            return nullptr;
        Messpuffer p;
        p.dimensionieren(1210);
        for (int k = 1; k <= 1200; ++k) {
            p.ti[static_cast<size_t>(k)] = 100 * k;
            p.a[static_cast<size_t>(k)] = (100 * k) % 2400 < 1200 ? 4.f : -8.f;
            p.b[static_cast<size_t>(k)] = 9.5f;
        }
        w->iv = 120000;
        w->sr = 100;
        w->tiv = 2400;
        w->imax = 1200;
        w->Messpuffer_uebernehmen(p);
        w->t_max = 1200;
        w->Zustand(Zustand_Geladen);
        w->txtRegSerienNr->setText(QStringLiteral("LZ-4711"));
        w->ergebnisBeschriften(Ergebnisfeld::ATU, -8.0, QStringLiteral("-8,0"));
        w->ergebnisBeschriften(Ergebnisfeld::AtO, 4.0, QStringLiteral("4,0"));
        w->txtBemerkungen->setPlainText(QStringLiteral("Langzeit"));
        return w;
    }

    /// Clicks Print on the window and prints the report it shows into a PDF file; its text.
    QString drucken(frmLZMessung& w)
    {
        const Berichtsdruck b = imSeitenansichtDrucken(home.file(QStringLiteral("lz.pdf")),
                                                       [&] { QTest::mouseClick(w.CmdDrucken, Qt::LeftButton); });
        m_quelle = b.steuerdatei;
        return b.text;
    }

    QString m_quelle;

private:
    QLocale m_locale;
};

} // namespace

// Print on a long-term window prints that window and its long-term analysis, alone and beside an
// ordinary window. (The report used to read the ordinary window activated last: alone it stopped
// at its first field, beside one it printed the other measurement.)
TEST_F(LzBericht, PrintShowsTheLongTermWindowsOwnMeasurement)
{
    for (const bool gewoehnlich : {false, true}) {
        SCOPED_TRACE(gewoehnlich ? "beside an ordinary window" : "alone");
        if (gewoehnlich) {
            ASSERT_TRUE(gewoehnlichesFenster());
        }
        frmLZMessung* w = gespeichertesLzFenster();
        ASSERT_TRUE(w);
        ASSERT_TRUE(w->CmdDrucken->isEnabled());
        Dialoge::leeren();

        const QString text = drucken(*w);
        EXPECT_EQ(m_quelle, QStringLiteral("MessungDE.prt"));
        ASSERT_FALSE(text.isEmpty()) << "nothing printed: " << meldungen().join(u'|').toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("LZ-4711"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Langzeit")));
        EXPECT_TRUE(text.contains(QStringLiteral("-8,0")));
        EXPECT_FALSE(text.contains(QStringLiteral("ORD-0815")));
        EXPECT_FALSE(text.contains(QStringLiteral("#Name?#")));
        // The breathing work of this window's long-term analysis, which Print opened.
        const int nr = w->lblMDINr->text().toInt();
        QPointer<QWidget> analyse = G().fenster.LzAnalyseFenster.value(nr);
        EXPECT_TRUE(G().fenster.AnalyseFenster.value(1).isNull());
        EXPECT_FALSE(G().mess.AtemarbeitErgebnis.isEmpty());
        EXPECT_TRUE(text.contains(G().mess.AtemarbeitErgebnis)) << G().mess.AtemarbeitErgebnis.toStdString();
        // Only the end of the print is reported: no field of the report failed.
        EXPECT_EQ(meldungen().size(), 1) << meldungen().join(u'|').toStdString();
        EXPECT_TRUE(meldungen().value(0).contains(QStringLiteral("1 Seite(n) in die Datei")))
            << meldungen().join(u'|').toStdString();
        // The analysis went with the report, as the ordinary window's does, and with it its frame
        // in the main window's area: no empty frame stays behind.
        EXPECT_TRUE(waitUntil([&] { return analyse.isNull(); }));
        EXPECT_TRUE(waitUntil([&] {
            const auto rahmen = haupt->mdiBereich()->subWindowList();
            return std::none_of(rahmen.begin(), rahmen.end(), [](QMdiSubWindow* s) { return s->widget() == nullptr; });
        })) << "an empty frame of the analysis stayed";
    }
}

// The comment labels are plain labels of the window in both layouts; a click on "Comments"
// opens the standard texts, whose composition starts from this window's comment and goes back
// into it, not into the ordinary window. The menu's picker still serves the ordinary window.
TEST_F(LzBericht, CommentPickerWritesIntoTheLongTermWindow)
{
    Messfenster* gewoehnlich = gewoehnlichesFenster();
    ASSERT_TRUE(gewoehnlich);
    frmLZMessung* w = gespeichertesLzFenster();
    ASSERT_TRUE(w);
    for (QLabel* l : {w->lblBemerkungen, w->lbllogon, w->lblUser})
        EXPECT_TRUE(l->isVisibleTo(w)) << l->objectName().toStdString();
    EXPECT_EQ(w->lblUser->text(), G().benutzer.Benutzername);

    QTest::mouseClick(w->lblBemerkungen, Qt::LeftButton);
    QPointer<frmStandardtext> s = frmStandardtext_offen();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->txt->toPlainText(), QStringLiteral("Langzeit"));
    s->txt->setPlainText(QStringLiteral("Langzeit\nMembran getauscht"));
    QTest::mouseClick(s->cmdClose, Qt::LeftButton);
    EXPECT_EQ(w->txtBemerkungen->toPlainText(), QStringLiteral("Langzeit\nMembran getauscht"));
    EXPECT_EQ(gewoehnlich->txtBemerkungen->toPlainText(), QStringLiteral("gewoehnlich"));
    EXPECT_TRUE(waitUntil([&] { return s.isNull(); }));

    // Also with no ordinary window at all.
    delete gewoehnlich;
    G().fenster.MessFensterNr = 0;
    QTest::mouseClick(w->lblBemerkungen, Qt::LeftButton);
    s = frmStandardtext_offen();
    ASSERT_TRUE(s);
    s->txt->setPlainText(QStringLiteral("ohne Messfenster"));
    QTest::mouseClick(s->cmdClose, Qt::LeftButton);
    EXPECT_EQ(w->txtBemerkungen->toPlainText(), QStringLiteral("ohne Messfenster"));
    EXPECT_TRUE(waitUntil([&] { return s.isNull(); }));

    // Opened from the menu, the picker writes into the ordinary window activated last again.
    Messfenster* neu = gewoehnlichesFenster();
    ASSERT_TRUE(neu);
    frmStandardtext_zeigen();
    s = frmStandardtext_offen();
    ASSERT_TRUE(s);
    s->txt->setPlainText(QStringLiteral("fuer das gewoehnliche"));
    QTest::mouseClick(s->cmdClose, Qt::LeftButton);
    EXPECT_EQ(neu->txtBemerkungen->toPlainText(), QStringLiteral("fuer das gewoehnliche"));
    EXPECT_EQ(w->txtBemerkungen->toPlainText(), QStringLiteral("ohne Messfenster"));
}
