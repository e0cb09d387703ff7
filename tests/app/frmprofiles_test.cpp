/*
 * Tests the user administration window frmProfiles against a seeded database. It pages through the
 * profiles of the current language and lists their users in a grid. It adds users with a password
 * asked twice through scripted input boxes, sets passwords, and deletes users while guarding the
 * logged-in one. It stores edited cells and column widths. The fixture seeds three profiles and
 * four users with hashed passwords and scripts the dialogs through Dialoge::skripten. It reaches
 * the window through a QPointer, since closing unloads the window. Helpers read the name column,
 * type into grid cells through the real editor, and count recorded messages and password prompts.
 * A last test runs ProfilesRepository on an empty table.
 */
#include "app/BenutzerRepository.h"
#include "app/ProfilesRepository.h"
#include "app/frmProfiles.h"
#include "core/Datenbank.h"
#include "core/Dialoge.h"
#include "core/Einstellungsdatei.h"
#include "core/Globals.h"
#include "core/Kennwort.h"
#include "core/Sprache.h"
#include "core/Twips.h"

#include "support/TestHome.h"
#include "support/Testdatenbank.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Profiles "Werkstatt" (1) and "Administrator" (2) have English texts (spid 2); profile 3 only
// a German one. Users: admin (logged in) and Jürgen in profile 2, werkstatt in 1, hidden in 3.
class FrmProfilesTest : public Datenbanktest
{
protected:
    FrmProfilesTest()
        : Datenbanktest(QStringLiteral("profiles-test"))
    {
    }

    void SetUp() override
    {
        G().cfg.Sprache = QStringLiteral("EN ");
        // SprachID 2 selects the spid 2 texts, so profile 3, which has only a spid 1 text, is not
        // listed.
        G().cfg.SprachID = 2;
        // The logged-in user is set by name here; one test also sets BenutzerID to show the delete
        // guard follows the id after a rename.
        G().benutzer.Benutzername = QStringLiteral("admin");
        // Scripted dialogs take their answers and inputs from the queues filled by naechsteAntwort
        // and naechsteEingabe; TearDown switches this off again.
        Dialoge::skripten(true);
        Datenbanktest::SetUp();
        if (HasFatalFailure())
            return;
        for (int p : {1, 2, 3})
            sql(QStringLiteral("insert into Profiles (profileid, admin, modifytest) values (?, 0, 0)"), {p});
        texte(1, 2, QStringLiteral("Werkstatt"), QStringLiteral("Workshop staff"));
        texte(2, 2, QStringLiteral("Administrator"), QStringLiteral("All rights"));
        // Profile 2 also has a German text, and only its English one may show under SprachID 2.
        texte(2, 1, QStringLiteral("Verwalter"), {});
        texte(3, 1, QStringLiteral("Nur deutsch"), {});
        benutzer(1, 2, QStringLiteral("admin"), QStringLiteral("AD"));
        benutzer(2, 2, QStringLiteral("Jürgen"), QStringLiteral("JÜ"));
        // UserID 7 is the highest in any profile, so a new user gets 8.
        benutzer(5, 1, QStringLiteral("werkstatt"), {});
        benutzer(7, 3, QStringLiteral("hidden"), {});
    }
    void TearDown() override
    {
        // Deleting through the QPointer is a no-op when the window has already deleted itself,
        // because the pointer is then null.
        delete m_fenster.data();
        Datenbanktest::TearDown();
        Dialoge::skripten(false);
    }

    void texte(int profil, int spid, const QString& name, const QString& kommentar)
    {
        sql(QStringLiteral("insert into ProfilesSP (profileid, spid, description, comment) values (?, ?, ?, ?)"),
                   {profil, spid, name, kommentar});
    }
    void benutzer(int id, int profil, const QString& name, const QString& sign)
    {
        // Every seeded user gets a hash of "alt" and an empty Comment; Password stays null.
        sql(QStringLiteral("insert into Users (UserID, ProfileID, UserName, Sign, Comment, PwHash) "
                                  "values (?, ?, ?, ?, '', ?)"),
                   {id, profil, name, sign, Kennwort::hash(QStringLiteral("alt"), 1000)});
    }
    long long anzahl() { return wert(QStringLiteral("select count(*) from Users")).toLongLong(); }

    frmProfiles& oeffnen()
    {
        // The window has no parent; TearDown deletes it unless closing already did.
        m_fenster = new frmProfiles;
        m_fenster->show();
        return *m_fenster;
    }
    QStringList namen() const
    {
        QStringList out;
        const QTableWidget* g = m_fenster->grdDataGrid;
        for (int r = 0; r < g->rowCount(); ++r)
            out << (g->item(r, frmProfiles::SpUserName) ? g->item(r, frmProfiles::SpUserName)->text() : QString());
        return out;
    }
    // Types into a grid cell through its editor and commits it with Enter.
    void tippen(int zeile, int spalte, const QString& text)
    {
        QTableWidget* g = m_fenster->grdDataGrid;
        g->setCurrentCell(zeile, spalte);
        // editItem opens a QLineEdit editor inside the viewport, where findChild can find it.
        g->editItem(g->item(zeile, spalte));
        auto* editor = g->viewport()->findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr);
        // Selecting all and deleting it makes the typed text replace the old value.
        editor->selectAll();
        QTest::keyClick(editor, Qt::Key_Backspace);
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        // Enter commits and closes the editor through a queued call, and the editor is deleted
        // later: both must be done before the next edit looks for its editor.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_EQ(g->viewport()->findChild<QLineEdit*>(), nullptr);
    }
    int gefragt(const QString& key) const
    {
        int n = 0;
        for (const Dialoge::Aufruf& a : Dialoge::aufrufe())
            n += a.text == Sprachtext(key);
        return n;
    }
    // Counts password input boxes of any text, by their kind.
    int kennwortfragen() const
    {
        int n = 0;
        for (const Dialoge::Aufruf& a : Dialoge::aufrufe())
            n += a.art == Dialoge::Aufruf::Kennwort;
        return n;
    }

    QPointer<frmProfiles> m_fenster;
};

TEST_F(FrmProfilesTest, ListsTheProfilesOfTheLanguageAndPagesThroughThem)
{
    frmProfiles& f = oeffnen();
    EXPECT_EQ(f.windowTitle(), Sprachtext(QStringLiteral("Profiles")));
    // Counts only the profiles that have a text for this language.
    EXPECT_EQ(f.profilAnzahl(), 2) << "the German-only profile is not listed";
    EXPECT_EQ(f.lblStatus->text(), QStringLiteral("1/2"));
    EXPECT_EQ(f.txtFields[1]->toPlainText(), QStringLiteral("Administrator"));
    EXPECT_EQ(f.txtFields[2]->toPlainText(), QStringLiteral("All rights"));
    EXPECT_TRUE(f.txtFields[1]->isReadOnly());
    EXPECT_EQ(namen(), (QStringList{QStringLiteral("admin"), QStringLiteral("Jürgen"), QString()}))
        << "the users in UserID order and the row for a new one";
    // The id and password columns exist but are hidden.
    for (int c : {frmProfiles::SpUserID, frmProfiles::SpProfileID, frmProfiles::SpPassword})
        EXPECT_TRUE(f.grdDataGrid->isColumnHidden(c)) << c;
    // Every cell is walked, hidden ones included, for text starting with pbkdf2.
    for (int r = 0; r < f.grdDataGrid->rowCount(); ++r)
        for (int c = 0; c < f.grdDataGrid->columnCount(); ++c)
            EXPECT_FALSE(f.grdDataGrid->item(r, c)->text().startsWith(QStringLiteral("pbkdf2")))
                << "no password or hash is ever in the grid";
    EXPECT_EQ(f.grdDataGrid->horizontalHeaderItem(frmProfiles::SpUserName)->text(),
              Sprachtext(QStringLiteral("Profiles_Spalte2")));

    struct Schritt
    {
        const char* name;
        std::function<void()> tun;
        const char* status;
        const char* profil;
    };
    // The steps run in order on one window, so each expected status follows from the step before;
    // next past the last and previous before the first leave the position where it is.
    const Schritt schritte[] = {
        {"next", [&] { QTest::mouseClick(f.cmdNext, Qt::LeftButton); }, "2/2", "Werkstatt"},
        {"next past the last stays", [&] { QTest::mouseClick(f.cmdNext, Qt::LeftButton); }, "2/2", "Werkstatt"},
        {"previous", [&] { QTest::mouseClick(f.cmdPrevious, Qt::LeftButton); }, "1/2", "Administrator"},
        {"previous before the first stays", [&] { QTest::mouseClick(f.cmdPrevious, Qt::LeftButton); }, "1/2",
         "Administrator"},
        {"last", [&] { QTest::mouseClick(f.cmdLast, Qt::LeftButton); }, "2/2", "Werkstatt"},
        {"first", [&] { QTest::mouseClick(f.cmdFirst, Qt::LeftButton); }, "1/2", "Administrator"},
        {"End key", [&] { QTest::keyClick(f.cmdClose, Qt::Key_End); }, "2/2", "Werkstatt"},
        {"Home key", [&] { QTest::keyClick(f.cmdClose, Qt::Key_Home); }, "1/2", "Administrator"},
        {"Page Down", [&] { QTest::keyClick(f.cmdClose, Qt::Key_PageDown); }, "2/2", "Werkstatt"},
        {"Ctrl+Up", [&] { QTest::keyClick(f.cmdClose, Qt::Key_Up, Qt::ControlModifier); }, "1/2", "Administrator"},
        {"Down in the grid moves between users only",
         [&] {
             // Down from row 0 moves to Jürgen inside the grid without changing the profile; after
             // the loop the current row is 1.
             f.grdDataGrid->setCurrentCell(0, frmProfiles::SpUserName);
             QTest::keyClick(f.grdDataGrid, Qt::Key_Down);
         },
         "1/2", "Administrator"},
    };
    for (const Schritt& s : schritte) {
        SCOPED_TRACE(s.name);
        s.tun();
        EXPECT_EQ(f.lblStatus->text(), QLatin1String(s.status));
        EXPECT_EQ(f.txtFields[1]->toPlainText(), QLatin1String(s.profil));
    }
    EXPECT_EQ(f.grdDataGrid->currentRow(), 1);
    QTest::keyClick(f.cmdLast, Qt::Key_End);
    // Profile 1 shows werkstatt and the new-user row.
    EXPECT_EQ(namen(), (QStringList{QStringLiteral("werkstatt"), QString()}));

    // Renamed in this window, the user logged in is still known by its UserID.
    G().benutzer.BenutzerID = 1;
    QTest::mouseClick(f.cmdFirst, Qt::LeftButton);
    // Editing a name writes it to the table at once.
    tippen(0, frmProfiles::SpUserName, QStringLiteral("root"));
    ASSERT_EQ(wert(QStringLiteral("select UserName from Users where UserID=1")).toString(), QStringLiteral("root"));
    // Earlier messages are cleared, so the count below is that of this delete alone.
    Dialoge::leeren();
    Dialoge::naechsteAntwort(Dialoge::Antwort::Yes);
    f.grdDataGrid->setCurrentCell(0, frmProfiles::SpUserName);
    QTest::mouseClick(f.cmdDelete, Qt::LeftButton);
    // Msgbox3 is the refusal for the logged-in user, recognised by UserID 1 even though the name
    // is now root, and the row stays.
    EXPECT_EQ(gefragt(QStringLiteral("Profiles_Msgbox3")), 1);
    EXPECT_EQ(wert(QStringLiteral("select count(*) from Users where UserID=1")).toInt(), 1);
}

TEST_F(FrmProfilesTest, NewUserIsSavedWithTheNextIdAndAPasswordTheLoginAccepts)
{
    frmProfiles& f = oeffnen();
    EXPECT_FALSE(f.cmdUpdate->isVisible());
    // neueZeile gives the index of the new-user row; what is typed there stays in the grid until
    // Save.
    tippen(f.neueZeile(), frmProfiles::SpUserName, QStringLiteral("Grete"));
    tippen(f.neueZeile(), frmProfiles::SpSign, QStringLiteral("GR"));
    EXPECT_TRUE(f.cmdUpdate->isVisible());
    EXPECT_EQ(anzahl(), 4) << "nothing is written before Save";

    // The two queued inputs answer the password box and its confirmation.
    Dialoge::naechsteEingabe(QStringLiteral("Sesam öffne"));
    Dialoge::naechsteEingabe(QStringLiteral("Sesam öffne"));
    QTest::mouseClick(f.cmdUpdate, Qt::LeftButton);
    EXPECT_EQ(kennwortfragen(), 2) << "the password is asked for twice";
    EXPECT_EQ(wert(QStringLiteral("select count(*) from Users where UserID=8 and ProfileID=2 and UserName='Grete' "
                                  "and Sign='GR' and Password is null"))
                  .toInt(),
              1)
        << "the highest UserID of all profiles (7) plus 1";
    const QString hash = wert(QStringLiteral("select PwHash from Users where UserID=8")).toString();
    EXPECT_TRUE(Kennwort::pruefen(QStringLiteral("Sesam öffne"), hash));
    EXPECT_FALSE(f.cmdUpdate->isVisible());
    EXPECT_EQ(namen(), (QStringList{QStringLiteral("admin"), QStringLiteral("Jürgen"), QStringLiteral("Grete"), {}}));

    // Logging in with the name in lower case through BenutzerRepository shows that the saved hash
    // works for the login.
    const auto login = BenutzerRepository(db).anmelden(QStringLiteral("grete"), QStringLiteral("Sesam öffne"));
    ASSERT_TRUE(login.has_value());
    EXPECT_EQ(login->UserID, 8);
    EXPECT_EQ(login->ProfileID, 2);
}

TEST_F(FrmProfilesTest, NewUserIsNotSavedWithoutNameOrMatchingPassword)
{
    struct Fall
    {
        const char* name;
        const char* benutzer;
        std::vector<std::optional<QString>> eingaben;
        const char* meldung; // text key shown, nullptr: none
    };
    // std::nullopt cancels that input box; the cancelled cases show no message, so for them only
    // the row count is checked.
    const Fall faelle[] = {
        {"no name", "   ", {QStringLiteral("a"), QStringLiteral("a")}, "Profiles_Msgbox1"},
        {"passwords differ", "neu", {QStringLiteral("eins"), QStringLiteral("zwei")}, "Profiles_KennwortUngleich"},
        {"empty password", "neu", {QString()}, "Profiles_KennwortLeer"},
        {"first box cancelled", "neu", {std::nullopt}, nullptr},
        {"second box cancelled", "neu", {QStringLiteral("eins"), std::nullopt}, nullptr},
    };
    frmProfiles& f = oeffnen();
    // Every case reuses one window and, since the typed row stays, each case types its name into
    // the same new-user row.
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.name);
        // Cleared per case, so gefragt counts this case alone.
        Dialoge::leeren();
        tippen(f.neueZeile(), frmProfiles::SpUserName, QString::fromUtf8(fall.benutzer));
        for (const auto& e : fall.eingaben)
            Dialoge::naechsteEingabe(e);
        QTest::mouseClick(f.cmdUpdate, Qt::LeftButton);
        EXPECT_EQ(anzahl(), 4);
        if (fall.meldung) {
            EXPECT_EQ(gefragt(QLatin1String(fall.meldung)), 1);
        }
        EXPECT_TRUE(f.cmdUpdate->isVisible()) << "the typed row stays to be saved again";
    }
}

TEST_F(FrmProfilesTest, SetPasswordReplacesTheHashOnlyWhenTypedTwiceAlike)
{
    frmProfiles& f = oeffnen();
    const QString vorher = wert(QStringLiteral("select PwHash from Users where UserID=2")).toString();
    // Row 1 is Jürgen, UserID 2.
    f.grdDataGrid->setCurrentCell(1, frmProfiles::SpUserName);
    Dialoge::naechsteEingabe(QStringLiteral("neu"));
    Dialoge::naechsteEingabe(QStringLiteral("anders"));
    QTest::mouseClick(f.cmdKennwort, Qt::LeftButton);
    // Differing inputs leave the hash as it was.
    EXPECT_EQ(wert(QStringLiteral("select PwHash from Users where UserID=2")).toString(), vorher);
    EXPECT_EQ(gefragt(QStringLiteral("Profiles_KennwortUngleich")), 1);

    Dialoge::naechsteEingabe(QStringLiteral("Neu!"));
    Dialoge::naechsteEingabe(QStringLiteral("Neu!"));
    QTest::mouseClick(f.cmdKennwort, Qt::LeftButton);
    const QString nachher = wert(QStringLiteral("select PwHash from Users where UserID=2")).toString();
    EXPECT_TRUE(Kennwort::pruefen(QStringLiteral("Neu!"), nachher));
    EXPECT_FALSE(Kennwort::pruefen(QStringLiteral("alt"), nachher));
    // No row holds the earlier hash string any more.
    EXPECT_EQ(wert(QStringLiteral("select count(*) from Users where PwHash=?"), {vorher}).toInt(), 0);
    EXPECT_EQ(gefragt(QStringLiteral("Profiles_KennwortGesetzt")), 1);

    f.grdDataGrid->setCurrentCell(f.neueZeile(), frmProfiles::SpUserName);
    // Cleared so that the counts below cover this click alone.
    Dialoge::leeren();
    QTest::mouseClick(f.cmdKennwort, Qt::LeftButton);
    EXPECT_EQ(kennwortfragen(), 0) << "the new-user row has no password to set";
    EXPECT_EQ(gefragt(QStringLiteral("Profiles_KeinBenutzer")), 1);
}

TEST_F(FrmProfilesTest, LoggedInUserCannotBeDeletedOthersOnlyAfterYes)
{
    // ADMIN in profile 1 differs from the logged-in admin only in letter case and must not be
    // guarded.
    benutzer(9, 1, QStringLiteral("ADMIN"), {}); // the same name in other letter case is someone else
    frmProfiles& f = oeffnen();

    f.grdDataGrid->setCurrentCell(0, frmProfiles::SpUserName); // admin: the user logged in
    QTest::mouseClick(f.cmdDelete, Qt::LeftButton);
    // The grid's Delete key only reaches the grid when it has focus.
    f.grdDataGrid->setFocus();
    QTest::keyClick(f.grdDataGrid, Qt::Key_Delete);
    EXPECT_EQ(gefragt(QStringLiteral("Profiles_Msgbox3")), 2) << "by the button and in the grid alike";
    EXPECT_EQ(gefragt(QStringLiteral("Profiles_Msgbox2")), 0);
    // All five users remain.
    EXPECT_EQ(anzahl(), 5);

    QTest::mouseClick(f.cmdLast, Qt::LeftButton);
    ASSERT_EQ(namen(), (QStringList{QStringLiteral("werkstatt"), QStringLiteral("ADMIN"), QString()}));
    f.grdDataGrid->setCurrentCell(1, frmProfiles::SpUserName);
    // Answering No leaves the row, and the last box shown is an info box.
    Dialoge::naechsteAntwort(Dialoge::Antwort::No);
    QTest::mouseClick(f.cmdDelete, Qt::LeftButton);
    EXPECT_EQ(anzahl(), 5);
    ASSERT_FALSE(Dialoge::aufrufe().empty());
    EXPECT_EQ(Dialoge::aufrufe().back().symbol, Dialoge::Symbol::Info);

    Dialoge::naechsteAntwort(Dialoge::Antwort::Yes);
    f.grdDataGrid->setFocus();
    QTest::keyClick(f.grdDataGrid, Qt::Key_Delete);
    EXPECT_EQ(Dialoge::aufrufe().back().symbol, Dialoge::Symbol::Frage) << "the grid's own delete asks a question";
    EXPECT_EQ(wert(QStringLiteral("select count(*) from Users where UserID=9")).toInt(), 0);
    EXPECT_EQ(f.lblStatus->text(), QStringLiteral("2/2")) << "back on the same profile";
    EXPECT_EQ(namen(), (QStringList{QStringLiteral("werkstatt"), QString()}));
}

TEST_F(FrmProfilesTest, EditedCellsAreStoredAndAnEmptyNameIsRefused)
{
    frmProfiles& f = oeffnen();
    // The semicolon, quote and comment dashes are stored verbatim.
    tippen(1, frmProfiles::SpComment, QStringLiteral("Pruefer; '--"));
    EXPECT_EQ(wert(QStringLiteral("select Comment from Users where UserID=2")).toString(), QStringLiteral("Pruefer; '--"));
    // Emptying the name is refused: the message shows, and both the table and the cell keep
    // Jürgen.
    tippen(1, frmProfiles::SpUserName, QString());
    EXPECT_EQ(gefragt(QStringLiteral("Profiles_Msgbox1")), 1);
    EXPECT_EQ(wert(QStringLiteral("select UserName from Users where UserID=2")).toString(), QStringLiteral("Jürgen"));
    EXPECT_EQ(f.grdDataGrid->item(1, frmProfiles::SpUserName)->text(), QStringLiteral("Jürgen"));
}

TEST_F(FrmProfilesTest, ColumnWidthsComeFromTheSettingsAndAreStoredOnEscape)
{
    // Spbreite2 holds the name column's width and Spbreite4 the sign column's, in twips, as the
    // 1500 read through Twips::px shows.
    INI_schreiben(QStringLiteral("frmProfiles"), QStringLiteral("Spbreite2"), QStringLiteral("breit"));
    INI_schreiben(QStringLiteral("frmProfiles"), QStringLiteral("Spbreite4"), QStringLiteral("1500"));
    frmProfiles& f = oeffnen();
    const int standard = f.grdDataGrid->horizontalHeader()->defaultSectionSize();
    // A width that is not a number leaves the header default.
    EXPECT_EQ(f.grdDataGrid->columnWidth(frmProfiles::SpUserName), standard) << "a width that is not a number";
    EXPECT_EQ(f.grdDataGrid->columnWidth(frmProfiles::SpSign), Twips::px(1500));
    // 120 pixels is stored on close as 1800 twips, at 15 per pixel.
    f.grdDataGrid->setColumnWidth(frmProfiles::SpUserName, 120);

    QTest::keyClick(f.cmdClose, Qt::Key_Escape);
    // Closing schedules the deletion; sending the deferred deletes now lets the QPointer see the
    // window gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(m_fenster.isNull()) << "closing unloads the window";
    EXPECT_EQ(INI_lesen(QStringLiteral("frmProfiles"), QStringLiteral("Spbreite2"), {}), QStringLiteral("1800"));
    // The unchanged column keeps its 1500.
    EXPECT_EQ(INI_lesen(QStringLiteral("frmProfiles"), QStringLiteral("Spbreite4"), {}), QStringLiteral("1500"));
}

TEST(ProfilesRepository, FirstUserOfAnEmptyTableGetsIdOne)
{
    TestHome home;
    QSqlDatabase db = DB_oeffnen(QStringLiteral("profiles-leer"));
    // Datenbank_aktualisieren builds the schema in the empty database.
    ASSERT_TRUE(Datenbank_aktualisieren(db));
    {
        ProfilesRepository repo(db);
        // With no users in the table the first id is 1.
        const auto id = repo.anlegen(4, QStringLiteral("erster"), {}, {}, QStringLiteral("h"));
        ASSERT_TRUE(id.has_value());
        EXPECT_EQ(*id, 1);
        // kennwortSetzen returns false when no row has that UserID.
        EXPECT_FALSE(repo.kennwortSetzen(99, QStringLiteral("h"))) << "no such user";
    }
    // The block has already destroyed repo; dropping this handle too leaves no QSqlDatabase copy
    // on the named connection when DB_schliessen removes it.
    db = QSqlDatabase();
    DB_schliessen(QStringLiteral("profiles-leer"));
}

} // namespace
