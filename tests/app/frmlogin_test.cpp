/*
 * Drives the login dialog frmLogin through its real widgets against a test database with the real
 * schema. It checks what a successful or refused login leaves behind in G().benutzer, in the
 * settings file and in the recorded message boxes. The fixture seeds rights and two users with
 * hashed passwords. Each test opens a fresh dialog with oeffnen(), types with anmelden() and
 * counts refusals with ungueltig(). The cases cover the database login, wrong or crafted input,
 * older clear-text passwords, cancelling, the service login bound to an installation key, and
 * setting up the first administrator when the Users table is empty.
 */
#include "core/Datenbank.h"
#include "core/Dialoge.h"
#include "core/Einstellungsdatei.h"
#include "core/Globals.h"
#include "core/Kennwort.h"
#include "core/Sprache.h"
#include "app/frmLogin.h"

#include "support/TestHome.h"
#include "support/Testdatenbank.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A database with the real schema and two profiles: profile 1 (rights 1, 9) for the service
// login, profile 2 (rights 13, 3, 6 stored out of order) for "admin", profile 3 without rights.
class FrmLoginTest : public Datenbanktest
{
protected:
    FrmLoginTest()
        : Datenbanktest(QStringLiteral("login-test"))
    {
    }

    void SetUp() override
    {
        // The language is chosen before the base SetUp and before any dialog exists, so the dialog
        // built later reads the same language as the Sprachtext calls in the checks.
        G().cfg.Sprache = QStringLiteral("EN ");
        Datenbanktest::SetUp();
        // A fatal failure in the base SetUp means the schema may not be there; returning keeps the
        // inserts from adding failures of their own.
        if (HasFatalFailure())
            return;
        // Profile 2's rows are inserted as 13, 3, 6 so that the expected "#3#6#13#" shows the
        // login sorts rights by number, not by insertion order or as text.
        for (auto [profil, recht] : {std::pair{1, 1}, {1, 9}, {2, 13}, {2, 3}, {2, 6}})
            sql(QStringLiteral("insert into rechtecenter (ProfileID, reid) values (?, ?)"), {profil, recht});
        // Password is left null and only PwHash is set, so these two users exercise the hash path
        // of the login.
        benutzer(1, 2, QStringLiteral("admin"), QVariant(), Kennwort::hash(QStringLiteral("Sesam"), 1000));
        benutzer(2, 3, QStringLiteral("Jürgen"), QVariant(), Kennwort::hash(QStringLiteral("pw"), 1000));
    }
    void TearDown() override
    {
        // The dialog goes first, so it no longer exists when the base TearDown releases the test
        // database.
        m_dialog.reset();
        Datenbanktest::TearDown();
    }

    // Inserts one Users row: klar fills the clear-text Password column, hash fills PwHash, and a
    // null QVariant stores NULL.
    void benutzer(int id, int profil, const QString& name, const QVariant& klar, const QVariant& hash)
    {
        sql(QStringLiteral("insert into Users (UserID, ProfileID, UserName, Password, PwHash) values (?, ?, ?, ?, ?)"),
                   {id, profil, name, klar, hash});
    }

    // Each call replaces m_dialog and destroys any earlier dialog, so a test that opens again gets
    // a fresh one; the returned reference lives until the next call or TearDown.
    frmLogin& oeffnen()
    {
        m_dialog = std::make_unique<frmLogin>();
        m_dialog->show();
        return *m_dialog;
    }
    // Types name and password into the open dialog and presses Enter.
    void anmelden(const QString& name, const QString& kennwort)
    {
        frmLogin& d = *m_dialog;
        // Clearing matters because the same dialog is reused between attempts and keyClicks
        // appends to what is already there, such as the prefilled last user name.
        d.txtUserName->clear();
        QTest::keyClicks(d.txtUserName, name);
        d.txtPassword->clear();
        QTest::keyClicks(d.txtPassword, kennwort);
        // Return in the password field submits; no button is clicked.
        QTest::keyClick(d.txtPassword, Qt::Key_Return);
    }
    // Counts recorded boxes with the invalid-login text and the title "Logon"; each bool adds 0 or
    // 1, so a test can check that every refused attempt adds exactly one.
    int ungueltig() const
    {
        int n = 0;
        for (const Dialoge::Aufruf& a : Dialoge::aufrufe())
            n += a.text == Sprachtext(QStringLiteral("Login_Ungueltig")) && a.titel == QStringLiteral("Logon");
        return n;
    }

    std::unique_ptr<frmLogin> m_dialog;
};

TEST_F(FrmLoginTest, DatabaseLoginTakesTheStoredNameAndTheProfileRights)
{
    // The last user name from the Desktop section must come back prefilled in the name field.
    INI_schreiben(QStringLiteral("Desktop"), QStringLiteral("Username"), QStringLiteral("zuletzt"));
    frmLogin& d = oeffnen();
    EXPECT_EQ(d.txtUserName->text(), QStringLiteral("zuletzt"));
    EXPECT_TRUE(d.txtPassword->text().isEmpty());
    EXPECT_EQ(d.txtPassword->echoMode(), QLineEdit::Password);
    EXPECT_FALSE(d.txtPassword2->isVisible()) << "users exist: an ordinary login";
    EXPECT_EQ(d.windowTitle(), Sprachtext(QStringLiteral("Login_Ueberschrift")));

    // "ADMIN" in upper case must still find the row "admin", while Sesam has to match the stored
    // hash.
    anmelden(QStringLiteral("ADMIN"), QStringLiteral("Sesam"));
    EXPECT_TRUE(d.Anmeldung_ok);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(G().benutzer.Benutzername, QStringLiteral("admin")) << "the spelling of the table";
    EXPECT_EQ(G().benutzer.BenutzerID, 1.0);
    // Profile 2's rights come back sorted and framed by '#'.
    EXPECT_EQ(G().benutzer.Rechte, QStringLiteral("#3#6#13#"));
    EXPECT_EQ(INI_lesen(QStringLiteral("Desktop"), QStringLiteral("Username"), {}), QStringLiteral("admin"));
    // A successful login shows no message box at all.
    EXPECT_TRUE(Dialoge::aufrufe().empty());
}

TEST_F(FrmLoginTest, UmlautNameInOtherCaseAndProfileWithoutRights)
{
    oeffnen();
    // The upper-case Ü shows that the case-insensitive name match also covers letters outside A to
    // Z.
    anmelden(QStringLiteral("JÜRGEN"), QStringLiteral("pw"));
    EXPECT_TRUE(m_dialog->Anmeldung_ok);
    EXPECT_EQ(G().benutzer.Benutzername, QStringLiteral("Jürgen"));
    // Profile 3 has no rechtecenter rows, so Rechte is a lone "#" rather than empty; the refusal
    // tests treat empty as nobody logged in.
    EXPECT_EQ(G().benutzer.Rechte, QStringLiteral("#"));
}

TEST_F(FrmLoginTest, WrongPasswordOrInjectionLogsNobodyIn)
{
    struct Fall
    {
        const char* name;
        QString benutzer;
        QString kennwort;
    };
    // The injection-like inputs must be refused like any wrong password, and the stacked delete
    // must leave both users in place, as the count after the loop checks.
    const Fall faelle[] = {
        {"wrong password", QStringLiteral("admin"), QStringLiteral("sesam")},
        {"unknown user", QStringLiteral("niemand"), QStringLiteral("Sesam")},
        {"quote comment in name", QStringLiteral("admin' --"), QStringLiteral("x")},
        {"always-true in both", QStringLiteral("' or '1'='1"), QStringLiteral("' or '1'='1")},
        {"always-true in password", QStringLiteral("admin"), QStringLiteral("' or 'a'='a")},
        {"stacked statement", QStringLiteral("x'; delete from Users; --"), QStringLiteral("x")},
        {"empty password", QStringLiteral("admin"), QString()},
    };
    frmLogin& d = oeffnen();
    int erwartet = 0;
    // All cases run on one dialog, so the number of invalid-login boxes grows by one per case, and
    // erwartet keeps pace with it.
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        anmelden(f.benutzer, f.kennwort);
        ++erwartet;
        EXPECT_FALSE(d.Anmeldung_ok);
        EXPECT_TRUE(d.isVisible()) << "the dialog stays open for another try";
        EXPECT_TRUE(G().benutzer.Rechte.isEmpty());
        EXPECT_EQ(ungueltig(), erwartet);
        // After a refusal the whole password is selected, so the next typing replaces it; for the
        // empty password both sides are empty.
        EXPECT_EQ(d.txtPassword->selectedText(), d.txtPassword->text());
    }
    EXPECT_EQ(wert(QStringLiteral("select count(*) from Users")).toInt(), 2);
    // No refused attempt writes a last user name.
    EXPECT_TRUE(INI_lesen(QStringLiteral("Desktop"), QStringLiteral("Username"), {}).isEmpty());
}

TEST_F(FrmLoginTest, PlainPasswordFromOlderDataIsHashedAtItsFirstLogin)
{
    // User 3 has only a clear-text Password, and user 4 has neither column set.
    benutzer(3, 2, QStringLiteral("alt"), QStringLiteral("Alt123"), QVariant());
    benutzer(4, 2, QStringLiteral("ohne"), QVariant(), QVariant());
    frmLogin& d = oeffnen();
    anmelden(QStringLiteral("ohne"), QString());
    EXPECT_FALSE(d.Anmeldung_ok) << "a row without any password lets nobody in";

    anmelden(QStringLiteral("alt"), QStringLiteral("alt123"));
    ASSERT_TRUE(d.Anmeldung_ok) << "older passwords keep matching without regard to case";
    // The successful login empties the clear-text column and stores a hash of the password as it
    // was typed; checking "alt123" rather than "Alt123" shows which spelling gets hashed.
    EXPECT_TRUE(wert(QStringLiteral("select Password from Users where UserID=3")).isNull());
    const QString hash = wert(QStringLiteral("select PwHash from Users where UserID=3")).toString();
    EXPECT_TRUE(Kennwort::pruefen(QStringLiteral("alt123"), hash));
    // The hash must not contain the password in readable form, in any letter case.
    EXPECT_FALSE(hash.contains(QStringLiteral("alt123"), Qt::CaseInsensitive));
}

TEST_F(FrmLoginTest, CancelAndCloseBoxLeaveNobodyLoggedIn)
{
    frmLogin& d = oeffnen();
    QTest::keyClicks(d.txtPassword, QStringLiteral("Sesam"));
    // Cancel is clicked after a correct password has been typed, so even a valid password logs
    // nobody in this way.
    QTest::mouseClick(d.cmdCancel, Qt::LeftButton);
    EXPECT_FALSE(d.Anmeldung_ok);
    EXPECT_FALSE(d.isVisible());

    // oeffnen replaces the first dialog, so the close-box path runs on a new one.
    frmLogin& e = oeffnen();
    e.close();
    EXPECT_FALSE(e.Anmeldung_ok);
    EXPECT_FALSE(e.isVisible());
    EXPECT_TRUE(G().benutzer.Rechte.isEmpty());

    // Escape presses Cancel.
    frmLogin& f = oeffnen();
    QTest::keyClicks(f.txtPassword, QStringLiteral("Sesam"));
    QTest::keyClick(f.txtPassword, Qt::Key_Escape);
    EXPECT_FALSE(f.Anmeldung_ok);
    EXPECT_FALSE(f.isVisible());
    EXPECT_TRUE(G().benutzer.Rechte.isEmpty());
}

TEST_F(FrmLoginTest, ServiceLoginOnlyWithTheInstallationsKey)
{
    INI_schreiben(QStringLiteral("Desktop"), QStringLiteral("Username"), QStringLiteral("admin"));
    // The password for today is derived from the key "werkstatt" and the current date; that same
    // key is only written to the Service section further down.
    const QString heute = Kennwort::Servicekennwort("werkstatt", QDate::currentDate());
    frmLogin& d = oeffnen();
    // Before any key is stored, even today's correct password is refused.
    anmelden(QStringLiteral("morantek"), heute);
    EXPECT_FALSE(d.Anmeldung_ok) << "no key set: the service login is off";

    INI_schreiben(QStringLiteral("Service"), QStringLiteral("Schluessel"), QStringLiteral("werkstatt"));
    // The name is in upper case and the password lower-cased: the name may differ in case, the
    // password may not.
    anmelden(QStringLiteral("MORANTEK"), heute.toLower());
    EXPECT_FALSE(d.Anmeldung_ok) << "the service password matches exactly";
    anmelden(QStringLiteral("MORANTEK"), heute);
    ASSERT_TRUE(d.Anmeldung_ok);
    EXPECT_EQ(G().benutzer.Benutzername, QStringLiteral("morantek"));
    // The service user has BenutzerID 0, and its Rechte equal profile 1's seeded rights 1 and 9.
    EXPECT_EQ(G().benutzer.BenutzerID, 0.0);
    EXPECT_EQ(G().benutzer.Rechte, QStringLiteral("#1#9#"));
    EXPECT_EQ(INI_lesen(QStringLiteral("Desktop"), QStringLiteral("Username"), {}), QStringLiteral("admin"))
        << "a service login leaves the last user name";
}

TEST_F(FrmLoginTest, FreshInstallationCreatesItsFirstAdministrator)
{
    // With Users empty, the dialog switches to creating the first user, which shows the second
    // password field.
    sql(QStringLiteral("delete from Users"), {});
    frmLogin& d = oeffnen();
    ASSERT_TRUE(d.ersterBenutzer());
    EXPECT_TRUE(d.txtPassword2->isVisible());
    EXPECT_EQ(d.txtPassword2->echoMode(), QLineEdit::Password);

    d.txtUserName->setText(QStringLiteral("chef"));
    QTest::keyClicks(d.txtPassword, QStringLiteral("Anfang1"));
    QTest::keyClicks(d.txtPassword2, QStringLiteral("Anfang2"));
    // Differing passwords show the mismatch text and write no row.
    QTest::mouseClick(d.cmdOK, Qt::LeftButton);
    EXPECT_FALSE(d.Anmeldung_ok);
    EXPECT_EQ(Dialoge::aufrufe().back().text, Sprachtext(QStringLiteral("Login_KennwortUngleich")));
    EXPECT_EQ(wert(QStringLiteral("select count(*) from Users")).toInt(), 0);

    // keyClicks appends to "Anfang2", so this only yields "Anfang1" if the dialog emptied or
    // selected the second field after the mismatch.
    QTest::keyClicks(d.txtPassword2, QStringLiteral("Anfang1"));
    QTest::mouseClick(d.cmdOK, Qt::LeftButton);
    ASSERT_TRUE(d.Anmeldung_ok);
    EXPECT_EQ(G().benutzer.Benutzername, QStringLiteral("chef"));
    // The first user gets a run of rights from #1#2#3# up to #19#; only the two ends are checked.
    EXPECT_TRUE(G().benutzer.Rechte.startsWith(QStringLiteral("#1#2#3#")));
    EXPECT_TRUE(G().benutzer.Rechte.endsWith(QStringLiteral("#19#")));
    EXPECT_TRUE(wert(QStringLiteral("select Password from Users")).isNull()) << "no password in clear";
    // Exactly one profile text row joins the new user's profile.
    EXPECT_EQ(wert(QStringLiteral("select count(*) from ProfilesSP p join Users u on u.ProfileID=p.profileid")).toInt(),
              1);

    // The next start is an ordinary login with the new password.
    resetState();
    G().cfg.Sprache = QStringLiteral("EN ");
    G().cfg.DBVerbindung = home.file(QStringLiteral("ZEMBRA.db"));
    frmLogin& e = oeffnen();
    EXPECT_FALSE(e.ersterBenutzer());
    anmelden(QStringLiteral("chef"), QStringLiteral("Anfang1"));
    EXPECT_TRUE(e.Anmeldung_ok);
}

} // namespace
