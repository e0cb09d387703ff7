// The long-term settings dialog: fields from [LzMessung], the check on leaving a field, OK that
// refuses what it cannot write or size, writes the section and hands it to live window 1.
#include "longterm/frmLzOptionen.h"

#include "core/Einstellungsdatei.h"
#include "core/Feldpruefung.h"
#include "core/Sprache.h"
#include "devices/Messpuffer.h"
#include "longterm/frmLZMessung.h"
#include "measure/Messfensterregister.h"
#include "measure/messfenster_fixture.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace {

frmLZMessung* lz(int nr)
{
    return qobject_cast<frmLZMessung*>(G().fenster.LzMessFenster.value(nr).data());
}

QString ini(const QString& schluessel)
{
    return INI_lesen(QStringLiteral("LzMessung"), schluessel, QStringLiteral("<none>"));
}

} // namespace

class LzOptionen : public MessfensterTest
{
protected:
    void SetUp() override
    {
        MessfensterTest::SetUp();
        LzFenster_Fabrik_setzen(frmLZMessung_erzeugen);
        G().fenster.Langzeitmodus = -1;
        G().cfg.Sprache = QStringLiteral("EN ");
        Dialoge::skripten(true);
        Dialoge::leeren();
        G().cfg.Banktyp = 0;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }

    void TearDown() override
    {
        delete d.data();
        QLocale::setDefault(QLocale::c());
        Speicher_verfuegbar_setzen(std::nullopt);
        MessfensterTest::TearDown();
    }

    void oeffnen(const QString& lzMessung)
    {
        einstellungen(0, lzMessung);
        d = frmLzOptionen_zeigen();
        ASSERT_TRUE(d);
    }

    void eintragen(std::initializer_list<std::pair<QLineEdit*, const char*>> werte)
    {
        for (const auto& [feld, text] : werte)
            feld->setText(QString::fromLatin1(text));
    }

    QPointer<frmLzOptionen> d;
};

TEST_F(LzOptionen, FieldsComeFromTheSettingsAndOkWritesThemBack)
{
    oeffnen(QStringLiteral("[LzMessung]\niv=150000\nsr=100\ntiv=2400\na_min=-8\na_max=8,5\nb_min=6\nb_max=11\n"
                           "c_min=0\nc_max=250\n"));
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Langzeitmessung Einstellungen"));
    EXPECT_FALSE(d->isModal());
    const QStringList erwartet{QStringLiteral("2,5"), QStringLiteral("100"), QStringLiteral("2400"),
                               QStringLiteral("-8"),  QStringLiteral("8,5"), QStringLiteral("6"),
                               QStringLiteral("11"),  QStringLiteral("0"),   QStringLiteral("250")};
    const auto felder = d->felder();
    for (size_t i = 0; i < felder.size(); ++i)
        EXPECT_EQ(felder[i]->text(), erwartet[static_cast<qsizetype>(i)]) << kLzOptionenSchluessel[i];

    // A second call shows the same dialog.
    EXPECT_EQ(frmLzOptionen_zeigen(), d.data());

    QTest::mouseClick(d->CmdOK, Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] { return d.isNull(); }));
    EXPECT_TRUE(meldungen().isEmpty()) << meldungen().join(u'|').toStdString();
    EXPECT_EQ(ini(QStringLiteral("iv")), QStringLiteral("150000"));
    // A number goes to the settings file in plain digits with a decimal point, whatever the
    // box shows: the file's code page holds no digits of other scripts.
    EXPECT_EQ(ini(QStringLiteral("a_max")), QStringLiteral("8.5"));
    EXPECT_EQ(ini(QStringLiteral("c_max")), QStringLiteral("250"));
}

// OK refuses, with the focus on the field, whatever it could not write or size; nothing is
// written then.
TEST_F(LzOptionen, OkRefusesWhatCannotBeWritten)
{
    struct Fall
    {
        const char* name;
        const char* feld;
        const char* text;
        const char* feldname; // as the message names the field
        const char* unten = nullptr; // the bounds a range message names; none: "no number"
        const char* oben = nullptr;
    };
    const Fall faelle[] = {
        {"letters", "txtsr", "abc", "Minim. Scanrate [ms]"},
        {"sample period 0", "txtsr", "0", "Minim. Scanrate [ms]", "1", "32767"},
        {"sample period beyond 16 bits", "txtsr", "40000", "Minim. Scanrate [ms]", "1", "32767"},
        {"cycle 0", "txttiv", "0", "Intervalllänge [ms]", "1", "2147483647"},
        {"sweep beyond 32 bits", "txtiv", "40000", "Messdauer [min]", "0,001", "35791"},
        {"sweep of no time", "txtiv", "0", "Messdauer [min]", "0,001", "35791"},
        {"empty limit", "txtc_max", "", "3. Sensor, Max."},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        Dialoge::leeren();
        oeffnen(QStringLiteral("[LzMessung]\niv=600000\nsr=100\ntiv=2400\na_min=-8\na_max=8\nb_min=6\nb_max=11\n"
                               "c_min=0\nc_max=250\n"));
        auto* feld = d->findChild<QLineEdit*>(QLatin1String(f.feld));
        ASSERT_TRUE(feld);
        feld->setText(QString::fromLatin1(f.text));
        d->CmdOK_Click();
        ASSERT_TRUE(d);
        ASSERT_EQ(meldungen().size(), 1);
        const QString name = QString::fromUtf8(f.feldname);
        EXPECT_EQ(meldungen().front(), f.unten ? Feldpruefung::ausserhalb(name, QString::fromLatin1(f.unten),
                                                                            QString::fromLatin1(f.oben))
                                               : Feldpruefung::keineZahl(name));
        EXPECT_EQ(d->focusWidget(), feld);
        EXPECT_EQ(ini(QStringLiteral("iv")), QStringLiteral("600000"));
        EXPECT_EQ(ini(QStringLiteral("sr")), QStringLiteral("100"));
        delete d.data();
    }

    // No section: every field empty, OK refused on the first.
    Dialoge::leeren();
    oeffnen(QString());
    for (QLineEdit* e : d->felder())
        EXPECT_TRUE(e->text().isEmpty()) << e->objectName().toStdString();
    d->CmdOK_Click();
    ASSERT_TRUE(d);
    EXPECT_EQ(meldungen().size(), 1);
    EXPECT_EQ(d->focusWidget(), d->txtiv);
    EXPECT_EQ(ini(QStringLiteral("iv")), QStringLiteral("<none>"));
}

TEST_F(LzOptionen, ASweepThatDoesNotFitNamesTheLongestThatDoes)
{
    // The system's own figure is read (a file of /proc reports no size).
    EXPECT_GT(Speicher_verfuegbar(), uint64_t{64} << 20);

    oeffnen(QStringLiteral("[LzMessung]\niv=60000\nsr=100\ntiv=2400\na_min=-8\na_max=8\nb_min=6\nb_max=11\n"
                           "c_min=0\nc_max=250\n"));
    // Room for 20 minutes at 100 ms, not for 30.
    Speicher_verfuegbar_setzen(Sweep_Speicherbedarf(20 * 60000 + 30000, 100));
    const int32_t laengster = Laengster_Sweep(100);
    EXPECT_TRUE(Sweep_passt(laengster, 100));
    EXPECT_FALSE(Sweep_passt(laengster + 1, 100));
    EXPECT_GE(laengster, 20 * 60000 + 30000);
    EXPECT_LT(laengster, 21 * 60000);

    eintragen({{d->txtiv, "30"}});
    d->CmdOK_Click();
    ASSERT_TRUE(d);
    ASSERT_EQ(meldungen().size(), 1);
    EXPECT_EQ(meldungen().front(), Sprachtext(QStringLiteral("LzOpt_Messdauer_zu_lang")).arg(100).arg(QStringLiteral("20,5")));
    EXPECT_EQ(d->focusWidget(), d->txtiv);
    EXPECT_EQ(ini(QStringLiteral("iv")), QStringLiteral("60000"));

    eintragen({{d->txtiv, "20"}});
    d->CmdOK_Click();
    EXPECT_TRUE(waitUntil([&] { return d.isNull(); }));
    EXPECT_EQ(ini(QStringLiteral("iv")), QStringLiteral("1200000"));
}

// OK hands the values to live window 1: new sweep, empty buffers, a fresh chart; Cancel leaves
// window and file alone.
TEST_F(LzOptionen, OkChangesTheNextSweepOfWindow1AndCancelNothing)
{
    einstellungen(0, QStringLiteral("[LzMessung]\niv=60000\nsr=10\ntiv=2400\n"));
    Neue_Messung_starten(0, 0);
    frmLZMessung* w = lz(1);
    ASSERT_TRUE(w);
    // A sweep in the buffers, which the new sweep length empties.
    Messpuffer voll;
    voll.dimensionieren(w->puffer().obergrenze());
    for (int i = 1; i <= 10; ++i)
        voll.a[static_cast<size_t>(i)] = 7.0f;
    w->Messpuffer_uebernehmen(voll);

    // The Options button shows the dialog.
    const auto offen = [] {
        for (QWidget* t : QApplication::topLevelWidgets())
            if (auto* o = qobject_cast<frmLzOptionen*>(t); o && o->isVisible())
                return o;
        return static_cast<frmLzOptionen*>(nullptr);
    };
    QTest::mouseClick(w->CmdEinstellungen, Qt::LeftButton);
    d = offen();
    ASSERT_TRUE(d);
    eintragen({{d->txtiv, "10"}, {d->txtsr, "100"}, {d->txttiv, "2400"}, {d->txta_min, "-5"}, {d->txta_max, "5"},
               {d->txtb_min, "7"}, {d->txtb_max, "10"}, {d->txtc_min, "1"}, {d->txtc_max, "300"}});
    QTest::mouseClick(d->CmdAbbrechen, Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] { return d.isNull(); }));
    EXPECT_EQ(ini(QStringLiteral("iv")), QStringLiteral("60000"));
    EXPECT_EQ(w->iv, 60000);

    QTest::mouseClick(w->CmdEinstellungen, Qt::LeftButton);
    d = offen();
    ASSERT_TRUE(d);
    EXPECT_EQ(d->txtiv->text(), QStringLiteral("1")) << "read anew, not the values typed before";
    eintragen({{d->txtiv, "10"}, {d->txtsr, "100"}, {d->txttiv, "2400"}, {d->txta_min, "-5"}, {d->txta_max, "5"},
               {d->txtb_min, "7"}, {d->txtb_max, "10"}, {d->txtc_min, "1"}, {d->txtc_max, "300"}});
    QTest::mouseClick(d->CmdOK, Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] { return d.isNull(); }));
    EXPECT_EQ(ini(QStringLiteral("iv")), QStringLiteral("600000"));
    EXPECT_EQ(ini(QStringLiteral("sr")), QStringLiteral("100"));
    EXPECT_EQ(ini(QStringLiteral("tiv")), QStringLiteral("2400"));
    EXPECT_EQ(w->iv, 600000);
    EXPECT_EQ(w->sr, 100);
    EXPECT_EQ(w->tiv, 2400);
    EXPECT_EQ(w->imax, 6000);
    EXPECT_EQ(w->t, 0);
    EXPECT_GE(w->puffer().obergrenze(), 6001);
    for (int i = 1; i <= 10; ++i)
        EXPECT_EQ(w->puffer().a[static_cast<size_t>(i)], 0.0f);
    EXPECT_FLOAT_EQ(w->a_min, -5.0f);
    EXPECT_FLOAT_EQ(w->b_max, 10.0f);
    EXPECT_FLOAT_EQ(w->c_max, 300.0f);
}

// Letters in a field and Tab: the message, the focus stays.
TEST_F(LzOptionen, ALetterFieldKeepsTheFocus)
{
    oeffnen(QStringLiteral("[LzMessung]\niv=60000\nsr=100\ntiv=2400\n"));
    QApplication::setActiveWindow(d);
    ASSERT_TRUE(QTest::qWaitForWindowActive(d));
    d->txtsr->setFocus();
    ASSERT_TRUE(waitUntil([&] { return d->txtsr->hasFocus(); }));
    d->txtsr->setText(QStringLiteral("abc"));
    QTest::keyClick(d->txtsr, Qt::Key_Tab);
    EXPECT_TRUE(waitUntil([&] { return !meldungen().isEmpty(); }));
    EXPECT_EQ(meldungen().value(0), Feldpruefung::keineZahl(QStringLiteral("Minim. Scanrate [ms]")));
    EXPECT_TRUE(waitUntil([&] { return d->txtsr->hasFocus(); }));
    EXPECT_FALSE(d->Check());

    const QString bilder = qEnvironmentVariable("ZEMBRA_GRAB_DIR");
    if (!bilder.isEmpty())
        d->grab().save(QDir(bilder).filePath(QStringLiteral("frmLzOptionen.png")));
}

// Under Arabic (Egypt) settings OK refused the dialog's own sweep box ("١٫٥", as the dialog
// writes the minutes) as no number. OK with nothing changed takes it, and a number typed in the
// setting's digits goes to the settings file in plain digits (its code page has no others).
TEST_F(LzOptionen, OkTakesItsOwnTextsUnderArabicSettings)
{
    QLocale::setDefault(QLocale(QLocale::Arabic, QLocale::Egypt));
    oeffnen(QStringLiteral("[LzMessung]\niv=90000\nsr=100\ntiv=2400\na_min=-8\na_max=8,5\nb_min=6\nb_max=11\n"
                           "c_min=0\nc_max=250\n"));
    EXPECT_EQ(d->felder()[0]->text(), QLocale().toString(1.5));
    d->felder()[8]->setText(QLocale().toString(-2.5));
    QTest::mouseClick(d->CmdOK, Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] { return d.isNull(); }));
    EXPECT_TRUE(meldungen().isEmpty()) << meldungen().join(u'|').toStdString();
    EXPECT_EQ(ini(QStringLiteral("iv")), QStringLiteral("90000"));
    EXPECT_EQ(ini(QStringLiteral("a_max")), QStringLiteral("8.5"));
    EXPECT_EQ(ini(QStringLiteral("c_max")), QStringLiteral("-2.5"));
}
