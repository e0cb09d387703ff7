/*
 * Drives the new-measurement dialog through its fixture. Each test seeds makers and types in the
 * test database and opens the dialog modally. It then types, clicks or drops card images into a
 * simulated reader folder, and checks the dialog's labels, the questions Dialoge recorded, the
 * database rows and measurement window 1. Answers are queued with Dialoge::naechsteAntwort before
 * the click or card that asks them. Card changes show up in the dialog only later, so every check
 * after one waits with waitUntil instead of reading at once.
 */
#include "measure/frmNeuMessungDlg.h"

#include "core/Einstellungsdatei.h"
#include "core/Nachbardienste.h"
#include "core/Sprache.h"
#include "devices/Chipkartensatz.h"
#include "measure/Messbefehle.h"
#include "measure/Messfensterregister.h"
#include "messfenster_fixture.h"
#include "regulators/Reglerbefehle.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

namespace {

using Feld = Chipkartensatz::Feld;

// A user who may measure, makers with types, and a reader folder in the program directory.
class NeuMessungTest : public MessfensterTest
{
protected:
    // Rights "#6#" hold right 6, which the last test takes away to see the dialog refuse to open.
    void SetUp() override
    {
        MessfensterTest::SetUp();
        einstellungen(2); // a bench without a device keeps the tests away from ports
        G().benutzer.Rechte = QStringLiteral("#6#");
        G().cfg.Sprache = QStringLiteral("EN ");
        haupt->show();
        // Seeds three makers and four types. "Abc" sorts first by name, and maker 3's types go in
        // as 31 before 30, so the preset "A 100" is not simply the first row inserted.
        sql(QStringLiteral("INSERT INTO oemmodell (oemid, bez) VALUES (3, 'Abc'), (4, 'abd'), (5, 'Zet')"));
        sql(QStringLiteral("INSERT INTO Geraetetypen (typid, typbez, oemid) VALUES (31, 'A 200', 3), (30, 'A 100', 3), "
                           "(40, 'D 1', 4), (50, 'Z 9', 5)"));
        // The folder has the name that chipkarten() writes as the INI "Folder" value, so the
        // simulated reader looks where einlegen() drops its files.
        kartenordner = home.file(QStringLiteral("karten"));
    }

    void TearDown() override
    {
        // Dialogs are collected as QPointer first and deleted afterwards. A dialog destroyed
        // together with an earlier one turns its pointer null, and deleting null does nothing.
        QList<QPointer<QWidget>> dialoge;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("frmNeuMessungDlg"))
                dialoge << w;
        for (const auto& w : dialoge)
            delete w.data();
        MessfensterTest::TearDown();
    }

    // Turns chip cards on with the simulated reader. With leserDa false, a plain file takes the
    // folder's path, which the missing-reader test expects to switch cards off.
    void chipkarten(bool leserDa = true)
    {
        G().cfg.Chipkarte_aktiv = true;
        G().cfg.ChipkartenPort = 2;
        INI_schreiben(QStringLiteral("Chipcard"), QStringLiteral("Reader"), QStringLiteral("Simulation"));
        INI_schreiben(QStringLiteral("Chipcard"), QStringLiteral("Folder"), QStringLiteral("karten"));
        if (leserDa) {
            ASSERT_TRUE(QDir().mkpath(kartenordner));
        } else {
            // A file where the card folder should be: the simulated reader cannot be set up.
            QFile f(kartenordner);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
    }

    // The QFile closes at the end of this scope, so the whole image is on disk before the dialog
    // next looks at the folder.
    void einlegen(const QByteArray& satz)
    {
        QFile f(kartenordner + QStringLiteral("/karte.bin"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(satz);
    }
    // Removing the image is how a card is pulled; the dialog then shows its insert prompt again.
    void ziehen() { QFile::remove(kartenordner + QStringLiteral("/karte.bin")); }

    /// A card of maker 3, type 31, owner 123456000001, serial SN-77.
    static Chipkartensatz karte()
    {
        // The tests expect the card number "0030000000815" for this card: the maker "003" followed
        // by the chip number "0000000815", 3 plus 10 digits.
        Chipkartensatz s;
        s.setText(Feld::OEM, QStringLiteral("003"));
        s.setText(Feld::Chipnummer, QStringLiteral("0000000815"));
        s.setText(Feld::NameCC, QStringLiteral("Tauchbasis Nord"));
        s.setText(Feld::SNR2, QStringLiteral("SN-77"));
        s.setText(Feld::EigentuemerID, QStringLiteral("123456000001"));
        s.setText(Feld::typid, QStringLiteral("31"));
        return s;
    }

    void reglerDerKarte()
    {
        // The regulator row uses that same 13-digit ChipID and serial SN-77. Its GeraeteID
        // 123456000009 is what window 1's FraRegler tag must hold after Start.
        sql(QStringLiteral("INSERT INTO Adresse (AdressID, Name) VALUES (123456000001, 'Tauchbasis Nord')"));
        sql(QStringLiteral("INSERT INTO Geraete (GeraeteID, ChipID, SerienNr, typid, EigentuemerID) "
                           "VALUES (123456000009, '0030000000815', 'SN-77', 31, 123456000001)"));
    }

    frmNeuMessungDlg* oeffnen()
    {
        // Returns null when no modal dialog came up, as with missing rights. The window is
        // activated so key clicks reach its combo boxes; a failed wait is ignored because the
        // tests wait for focus on their own.
        NeuMessungDlg_zeigen();
        auto* d = qobject_cast<frmNeuMessungDlg*>(QApplication::activeModalWidget());
        if (d) {
            d->activateWindow();
            static_cast<void>(QTest::qWaitForWindowActive(d));
        }
        return d;
    }

    QString status(frmNeuMessungDlg* d) const { return d->lblChipkartenstatus->text(); }

    // Reads one value through the "test" database connection, binding werte to the query's
    // placeholders.
    QVariant wert(const QString& abfrage, const QVariantList& werte = {})
    {
        QSqlDatabase db = DB_oeffnen(QStringLiteral("test"));
        return sqlWert(db, abfrage, werte);
    }

    QString kartenordner;
};

} // namespace

TEST_F(NeuMessungTest, TypeAheadCompletesTheMakerAndStartOpensWindowOneForTheType)
{
    QPointer<frmNeuMessungDlg> d = oeffnen();
    ASSERT_TRUE(d);
    EXPECT_EQ(d->windowTitle(), Sprachtext(QStringLiteral("NeuMess_Form")));
    ASSERT_EQ(d->ComOEM->count(), 3);
    EXPECT_EQ(d->ComOEM->itemText(0), QStringLiteral("Abc")) << "ordered by name";
    EXPECT_EQ(d->ComOEM->currentText(), QString()) << "no maker 0 in this database";

    d->ComOEM->lineEdit()->setFocus();
    ASSERT_TRUE(waitUntil([&] { return d->ComOEM->hasFocus(); }));
    // Both "Abc" and "abd" begin with "ab" when case is ignored. The test expects "Abc", the first
    // by name, with the untyped "c" left selected so further typing replaces it.
    QTest::keyClicks(d->ComOEM->lineEdit(), QStringLiteral("ab"));
    ASSERT_TRUE(waitUntil([&] { return d->ComOEM->currentText() == QLatin1String("Abc"); }));
    EXPECT_EQ(d->ComOEM->lineEdit()->selectedText(), QStringLiteral("c")) << "the completed part stays selected";
    // Schluessel yields the key behind the current entry, here oemid 3 of "Abc". Choosing the
    // maker refills ComRegulator with its two types.
    EXPECT_EQ(d->Schluessel(d->ComOEM), QStringLiteral("3"));
    ASSERT_EQ(d->ComRegulator->count(), 2);
    EXPECT_EQ(d->ComRegulator->currentText(), QStringLiteral("A 100")) << "the maker's first type is preset";

    // Backspace cancels a pending completion.
    QTest::keyClick(d->ComRegulator->lineEdit(), Qt::Key_Backspace);
    // FindTimer being idle is how the test sees that the pending completion was dropped.
    EXPECT_FALSE(d->FindTimer->isActive());

    d->ComRegulator->setCurrentIndex(d->ComRegulator->findText(QStringLiteral("A 200")));
    QTest::mouseClick(d->SmdSelect, Qt::LeftButton);
    // Start closes and deletes the dialog, so the QPointer turning null marks it. Window 1 then
    // carries typid 31 as the tag of txtReglertyp.
    ASSERT_TRUE(waitUntil([&] { return d.isNull(); })) << "Start unloads the dialog";
    Messfenster* w = Messfenster_Nr(1);
    ASSERT_TRUE(w);
    EXPECT_EQ(Tag(w->txtReglertyp), QStringLiteral("31"));
    EXPECT_EQ(w->txtReglertyp->text(), QStringLiteral("A 200"));
    EXPECT_EQ(w->txtOEM->text(), QStringLiteral("Abc"));
    EXPECT_TRUE(meldungen().isEmpty()) << meldungen().join(u'|').toStdString();
}

TEST_F(NeuMessungTest, NewMakerAndTypeAreAddedInOneClickWithQuotesInTheirNames)
{
    QPointer<frmNeuMessungDlg> d = oeffnen();
    ASSERT_TRUE(d);
    d->ComOEM->setEditText(QStringLiteral("O'Neill's Tauchtechnik"));
    d->ComRegulator->setEditText(QStringLiteral("Typ '7"));
    // Two Yes answers are queued in order: the first for the new-maker question, the second for
    // the new-type question, as aufrufe() confirms below.
    Dialoge::naechsteAntwort(Dialoge::Antwort::Yes);
    Dialoge::naechsteAntwort(Dialoge::Antwort::Yes);
    QTest::mouseClick(d->SmdSelect, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return d.isNull(); }));

    ASSERT_EQ(Dialoge::aufrufe().size(), 2u);
    EXPECT_EQ(Dialoge::aufrufe()[0].text, Sprachtext(QStringLiteral("NeuReglerDlg")));
    EXPECT_EQ(Dialoge::aufrufe()[0].titel, Sprachtext(QStringLiteral("NeuReglerTitle")));
    EXPECT_EQ(Dialoge::aufrufe()[1].text, Sprachtext(QStringLiteral("NeuReglertypMsg")));
    // The names are bound as values, so their apostrophes are compared literally. The expected ids
    // 6 and 51 are one past the highest seeded ids, 5 and 50.
    EXPECT_EQ(wert(QStringLiteral("SELECT oemid FROM oemmodell WHERE bez = ?"), {QStringLiteral("O'Neill's Tauchtechnik")}),
              QVariant(6));
    EXPECT_EQ(wert(QStringLiteral("SELECT typid FROM Geraetetypen WHERE typbez = ? AND oemid = 6"), {QStringLiteral("Typ '7")}),
              QVariant(51));
    Messfenster* w = Messfenster_Nr(1);
    ASSERT_TRUE(w);
    EXPECT_EQ(Tag(w->txtReglertyp), QStringLiteral("51")) << "the measurement starts for the type just added";
}

TEST_F(NeuMessungTest, StartAsksAndStaysOpenWhenTheUserSaysNo)
{
    QPointer<frmNeuMessungDlg> d = oeffnen();
    ASSERT_TRUE(d);
    // An empty maker matches no entry: the question comes, No changes nothing.
    Dialoge::naechsteAntwort(Dialoge::Antwort::No);
    QTest::mouseClick(d->SmdSelect, Qt::LeftButton);
    EXPECT_EQ(meldungen(), QStringList{Sprachtext(QStringLiteral("NeuReglerDlg"))});
    ASSERT_TRUE(d && d->isVisible());

    // A known maker without a type: "KeinReglerTyp".
    sql(QStringLiteral("INSERT INTO oemmodell (oemid, bez) VALUES (9, 'Leer')"));
    // Clears the recorded questions so that meldungen() below holds only the second click's.
    Dialoge::leeren();
    d->ComOEM->setEditText(QStringLiteral("Zet"));
    d->ComRegulator->setEditText(QString());
    QTest::mouseClick(d->SmdSelect, Qt::LeftButton);
    EXPECT_EQ(meldungen(), QStringList{Sprachtext(QStringLiteral("KeinReglerTyp"))});
    EXPECT_TRUE(d && d->isVisible());
    // Four rows are the three seeded makers plus "Leer" inserted above, so neither click added a
    // maker.
    EXPECT_EQ(wert(QStringLiteral("SELECT count(*) FROM oemmodell")), QVariant(4)) << "nothing was added";
    EXPECT_FALSE(Messfenster_Nr(1));

    QTest::mouseClick(d->CmdAbbrechen, Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] { return d.isNull(); }));
    EXPECT_FALSE(Messfenster_Nr(1)) << "Cancel starts nothing";
}

TEST_F(NeuMessungTest, CardPutInIsReadAndPulledCardIsForgotten)
{
    chipkarten();
    reglerDerKarte();
    QPointer<frmNeuMessungDlg> d = oeffnen();
    ASSERT_TRUE(d);
    EXPECT_EQ(status(d), Sprachtext(QStringLiteral("NeuMess_Chipeinlegen")));
    ASSERT_TRUE(d->Timer1->isActive());

    einlegen(karte().zumSchreiben());
    // The status line joins two translated labels with the card number and the serial.
    const QString kartenzeile = Sprachtext(QStringLiteral("MESS_Chipkartennr")) + QStringLiteral(": 0030000000815, ")
                                + Sprachtext(QStringLiteral("MESS_Seriennr")) + QStringLiteral(": SN-77");
    ASSERT_TRUE(waitUntil([&] { return status(d) == kartenzeile; })) << status(d).toStdString();
    EXPECT_EQ(d->ComOEM->currentText(), QStringLiteral("Abc"));
    EXPECT_EQ(d->ComRegulator->currentText(), QStringLiteral("A 200"));

    // Pulled: the values are forgotten.
    ziehen();
    ASSERT_TRUE(waitUntil([&] { return status(d) == Sprachtext(QStringLiteral("NeuMess_Chipeinlegen")); }));

    // A card with one byte changed is refused whole.
    QByteArray kaputt = karte().zumSchreiben();
    // Raising one byte by one is expected to give Chipcard_MsgBox7 for the whole card, not the
    // fields that still read well.
    kaputt[20] = static_cast<char>(kaputt[20] + 1);
    einlegen(kaputt);
    ASSERT_TRUE(waitUntil([&] { return status(d) == Sprachtext(QStringLiteral("Chipcard_MsgBox7")); }));
    ziehen();
    ASSERT_TRUE(waitUntil([&] { return status(d) == Sprachtext(QStringLiteral("NeuMess_Chipeinlegen")); }));

    // Put in again, read again; Start writes its regulator into window 1.
    einlegen(karte().zumSchreiben());
    ASSERT_TRUE(waitUntil([&] { return status(d) == kartenzeile; }));
    QTest::mouseClick(d->SmdSelect, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return d.isNull(); }));
    Messfenster* w = Messfenster_Nr(1);
    ASSERT_TRUE(w);
    EXPECT_EQ(Tag(w->txtReglertyp), QStringLiteral("31"));
    // Window 1 receives the card's fields together with the regulator row found by its chip
    // number.
    EXPECT_EQ(w->txtRegChipkarte->text(), QStringLiteral("0030000000815"));
    EXPECT_EQ(w->txtRegEig->text(), QStringLiteral("Tauchbasis Nord"));
    EXPECT_EQ(w->txtRegSerienNr->text(), QStringLiteral("SN-77"));
    EXPECT_EQ(Tag(w->FraRegler), QStringLiteral("123456000009"));
    EXPECT_TRUE(meldungen().isEmpty()) << meldungen().join(u'|').toStdString();
}

TEST_F(NeuMessungTest, BlankCardsAreNeverTakenAsARecordAndAreCalledEmpty)
{
    chipkarten();
    QPointer<frmNeuMessungDlg> d = oeffnen();
    ASSERT_TRUE(d);
    // All-zero and all-0xFF images of 200 bytes must both read as empty. SCOPED_TRACE names the
    // byte, 0 or 255, in a failure.
    for (char b : {'\0', '\xff'}) {
        SCOPED_TRACE(int(static_cast<uint8_t>(b)));
        einlegen(QByteArray(200, b));
        ASSERT_TRUE(waitUntil([&] { return status(d) == Sprachtext(QStringLiteral("Chipcard_Leer")); }))
            << status(d).toStdString();
        ziehen();
        ASSERT_TRUE(waitUntil([&] { return status(d) == Sprachtext(QStringLiteral("NeuMess_Chipeinlegen")); }));
    }
    EXPECT_TRUE(meldungen().isEmpty()) << meldungen().join(u'|').toStdString();
}

// Regression: a card of a type the database does not know. The register takes its regulator
// over and creates the type as a placeholder without a maker row; the lists were read before
// that, stayed empty, and Start asked to create a maker without a name. The placeholder's maker
// row is missing too, so the maker list must name its code.
TEST_F(NeuMessungTest, CardOfAnUnknownTypeShowsItsPlaceholderAndStartAsksNothing)
{
    chipkarten();
    // Binds the regulator commands so the register can take the unknown regulator over while the
    // card is read.
    Reglerbefehle_anbinden(*haupt);
    G().ident.Stationsnummer = QStringLiteral("123456");
    Chipkartensatz k = karte();
    k.setText(Feld::OEM, QStringLiteral("123"));
    k.setText(Feld::typid, QStringLiteral("42"));
    QPointer<frmNeuMessungDlg> d = oeffnen();
    ASSERT_TRUE(d);
    // Before the card, the maker list has no entry for code 123. After it, that code itself must
    // be listed and selected, because the placeholder has no maker row.
    EXPECT_EQ(d->ComOEM->findText(QStringLiteral("123")), -1);
    Dialoge::leeren();
    // Queued before the card goes in, because the card read itself asks Regulators_Msgbox9; no
    // click does.
    Dialoge::naechsteAntwort(Dialoge::Antwort::Yes); // take the unknown regulator into the register
    einlegen(k.zumSchreiben());
    ASSERT_TRUE(waitUntil([&] { return status(d).endsWith(QStringLiteral(": SN-77")); })) << status(d).toStdString();
    EXPECT_EQ(meldungen(), (QStringList{Sprachtext(QStringLiteral("Regulators_Msgbox9")),
                                        Sprachtext(QStringLiteral("Pruefchip_Msgbox9"))}));
    // The placeholder type is named after its typid and keeps the card's maker code 123, which has
    // no oemmodell row.
    EXPECT_EQ(wert(QStringLiteral("SELECT typbez || '/' || oemid FROM Geraetetypen WHERE typid = 42")).toString(),
              QStringLiteral("dummy (42)/123"));
    EXPECT_EQ(d->ComOEM->currentText(), QStringLiteral("123"));
    EXPECT_EQ(d->ComRegulator->currentText(), QStringLiteral("dummy (42)"));
    EXPECT_EQ(d->Schluessel(d->ComRegulator), QStringLiteral("42"));
    // Saves a picture of the dialog only when ZEMBRA_BILDER names a folder; no check depends on
    // it.
    if (const QString ziel = qEnvironmentVariable("ZEMBRA_BILDER"); !ziel.isEmpty())
        d->grab().save(ziel + QStringLiteral("/neumessung_platzhalter.png"));

    Dialoge::leeren();
    QTest::mouseClick(d->SmdSelect, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return d.isNull(); }));
    EXPECT_TRUE(Dialoge::aufrufe().empty()) << meldungen().join(u'|').toStdString();
    // The makers are still the three seeded ones, so Start took the placeholder as it stands.
    EXPECT_EQ(wert(QStringLiteral("SELECT count(*) FROM oemmodell")).toInt(), 3) << "no maker was added";
    Messfenster* w = Messfenster_Nr(1);
    ASSERT_TRUE(w);
    EXPECT_EQ(Tag(w->txtReglertyp), QStringLiteral("42"));
    EXPECT_EQ(w->txtReglertyp->text(), QStringLiteral("dummy (42)"));
    EXPECT_EQ(w->txtOEM->text(), QStringLiteral("123"));
}

TEST_F(NeuMessungTest, CardOfAnUnknownRegulatorGoesToTheRegister)
{
    chipkarten();
    QByteArray gelesen;
    // Replaces the registered hook so the test sees the image handed to it. Returning a filled
    // result tells the dialog the regulator was taken over.
    Nachbardienste::registriert().Regler_von_Karte = [&](const QByteArray& satz) {
        gelesen = satz;
        return std::optional<Nachbardienste::ReglerVonKarte>({QStringLiteral("0030000000815"), QStringLiteral("777")});
    };
    QPointer<frmNeuMessungDlg> d = oeffnen();
    ASSERT_TRUE(d);
    einlegen(karte().zumSchreiben());
    ASSERT_TRUE(waitUntil([&] { return status(d).endsWith(QStringLiteral(": SN-77")); })) << status(d).toStdString();
    EXPECT_EQ(gelesen, karte().zumSchreiben()) << "the register gets the card image already read";

    // A register that did not take the card's regulator over.
    ziehen();
    ASSERT_TRUE(waitUntil([&] { return status(d) == Sprachtext(QStringLiteral("NeuMess_Chipeinlegen")); }));
    // A filled optional holding an empty ReglerVonKarte means the register answered but took
    // nothing over. The dialog then shows MessNeu_Chipeinlesen instead of the card data.
    Nachbardienste::registriert().Regler_von_Karte = [](const QByteArray&) {
        return std::optional<Nachbardienste::ReglerVonKarte>(Nachbardienste::ReglerVonKarte{});
    };
    einlegen(karte().zumSchreiben());
    ASSERT_TRUE(waitUntil([&] { return status(d) == Sprachtext(QStringLiteral("MessNeu_Chipeinlesen")); }));
}

TEST_F(NeuMessungTest, MissingReaderSwitchesChipCardsOffAndTheDialogStaysUsable)
{
    // Opening must report Msgbox12 once, switch chip cards off in the configuration, disable both
    // chip-card menu entries and leave Timer1 stopped, while the maker list still loads.
    chipkarten(false);
    QPointer<frmNeuMessungDlg> d = oeffnen();
    ASSERT_TRUE(d);
    EXPECT_EQ(meldungen(), QStringList{Sprachtext(QStringLiteral("Msgbox12"))});
    EXPECT_FALSE(G().cfg.Chipkarte_aktiv);
    EXPECT_FALSE(haupt->mnuMessungChipkarte->isEnabled());
    EXPECT_FALSE(haupt->mnuRevisionNeuChipkarte->isEnabled());
    EXPECT_FALSE(d->Timer1->isActive());
    EXPECT_EQ(d->ComOEM->count(), 3);
}

TEST_F(NeuMessungTest, WithoutRightSixTheDialogDoesNotOpen)
{
    // "#13#" lacks right 6, so NeuMessungDlg_zeigen reports NoAccess and shows no modal dialog.
    G().benutzer.Rechte = QStringLiteral("#13#");
    NeuMessungDlg_zeigen();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(meldungen(), QStringList{Sprachtext(QStringLiteral("NoAccess"))});
}
