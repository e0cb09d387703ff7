/*
 * Checks a user name and password against the user table, or creates the first administrator when
 * the database has no users. The constructor opens its own connection and keeps only its name in
 * m_db; each handler reopens it by that name, and the destructor closes it. OK leads either to
 * ersterBenutzerAnlegen or to BenutzerRepository::anmelden, with a service login from a dated key
 * as the last resort. Each success ends in angemeldet, which loads the profile's rights into the
 * global user, sets Anmeldung_ok and accepts; Cancel and the close box set Anmeldung_ok false.
 */
#include "app/frmLogin.h"

#include "app/BenutzerRepository.h"
#include "core/Datenbank.h"
#include "core/Dialoge.h"
#include "core/Einstellungsdatei.h"
#include "core/Fensterbau.h"
#include "core/Texttabelle.h"
#include "core/Globals.h"
#include "core/Kennwort.h"
#include "core/Log.h"
#include "core/Rechte.h"
#include "core/Sprache.h"
#include "platform/Sitzung.h"

#include <QCloseEvent>
#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>

namespace {

// The user name that the service login must match, compared without case.
const QString kServicename = QStringLiteral("morantek");

} // namespace

frmLogin::frmLogin(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmLogin"));
    setModal(true);

    // Three captions: name, password and the repeated password, which shows only for the first
    // administrator.
    for (int i = 0; i < 3; ++i) {
        lblLabels[i] = new QLabel(this);
        lblLabels[i]->setObjectName(QStringLiteral("lblLabels_%1").arg(i));
    }
    lblHinweis = Fensterbau::element<QLabel>(this, "lblHinweis");
    lblHinweis->setWordWrap(true);
    txtUserName = Fensterbau::element<QLineEdit>(this, "txtUserName");
    txtPassword = Fensterbau::element<QLineEdit>(this, "txtPassword");
    txtPassword->setEchoMode(QLineEdit::Password);
    txtPassword2 = Fensterbau::element<QLineEdit>(this, "txtPassword2");
    txtPassword2->setEchoMode(QLineEdit::Password);
    cmdOK = Fensterbau::element<QPushButton>(this, "cmdOK");
    cmdOK->setDefault(true);
    cmdCancel = Fensterbau::element<QPushButton>(this, "cmdCancel");
    lblLabels[0]->setBuddy(txtUserName);
    lblLabels[1]->setBuddy(txtPassword);
    lblLabels[2]->setBuddy(txtPassword2);

    auto* raster = new QGridLayout;
    raster->addWidget(lblHinweis, 0, 0, 1, 2);
    raster->addWidget(lblLabels[0], 1, 0);
    raster->addWidget(txtUserName, 1, 1);
    raster->addWidget(lblLabels[1], 2, 0);
    raster->addWidget(txtPassword, 2, 1);
    raster->addWidget(lblLabels[2], 3, 0);
    raster->addWidget(txtPassword2, 3, 1);
    auto* aussen = new QVBoxLayout(this);
    aussen->addLayout(raster);
    aussen->addLayout(Fensterbau::knopfleiste({}, {cmdOK, cmdCancel}));
    // The dialog takes its layout's size, so it shrinks when the hint and the third row are
    // hidden.
    aussen->setSizeConstraint(QLayout::SetFixedSize);

    // The user name offered: the last one who logged in, else the session's user.
    QString name = INI_lesen(QStringLiteral("Desktop"), QStringLiteral("Username"), {});
    // With no stored name, the session's user name is offered.
    if (name.isEmpty())
        name = Sitzung::Benutzername();
    txtUserName->setText(name);

    // Texts.
    Fensterbau::texte({{this, "Login_Ueberschrift"}, {lblLabels[0], "Login_Benutzer"}, {lblLabels[1], "Login_Password"},
                       {cmdCancel, "Login_Abbruch"}, {cmdOK, "Login_ok"}});

    // A fresh installation has no user and no built-in password: its first user is created here.
    QSqlDatabase db = DB_oeffnen();
    m_db = db.connectionName();
    // A connection that did not open does not count as first-user mode; the normal login shows,
    // and OK then reports the database error.
    m_ersterBenutzer = db.isOpen() && BenutzerRepository(db).ohneBenutzer();
    lblHinweis->setVisible(m_ersterBenutzer);
    lblLabels[2]->setVisible(m_ersterBenutzer);
    txtPassword2->setVisible(m_ersterBenutzer);
    if (m_ersterBenutzer) {
        lblHinweis->setText(Sprachtext(QStringLiteral("Login_ErsterBenutzer")));
        lblLabels[2]->setText(Sprachtext(QStringLiteral("Login_Password2")));
    }

    // An empty password field; the cursor waits there when a user name is offered.
    txtPassword->clear();
    if (!txtUserName->text().isEmpty())
        txtPassword->setFocus();

    Fensterbau::klicks(this, {{cmdOK, &frmLogin::cmdOK_Click}, {cmdCancel, &frmLogin::cmdCancel_Click}});
}

frmLogin::~frmLogin()
{
    // Closes the connection opened in the constructor, by its name.
    DB_schliessen(m_db);
}

void frmLogin::closeEvent(QCloseEvent* e)
{
    // Closing by the close box ends the dialog as a failed login.
    Anmeldung_ok = false;
    QDialog::closeEvent(e);
}

void frmLogin::cmdCancel_Click()
{
    Anmeldung_ok = false;
    reject();
}

void frmLogin::ungueltig()
{
    Dialoge::MsgBox(Sprachtext(QStringLiteral("Login_Ungueltig")), Dialoge::Knoepfe::Ok, Dialoge::Symbol::Keins,
                    QStringLiteral("Logon"), this);
    // Focus goes back to the password with its text selected, so a retry overwrites it.
    txtPassword->setFocus();
    txtPassword->selectAll();
}

void frmLogin::angemeldet(long long userId, const QString& name, long long profileId, bool ausDatenbank)
{
    QSqlDatabase db = DB_oeffnen(m_db);
    QString fehler;
    // A failure reading the rights is only logged; the login still succeeds with whatever
    // Rechte_bilden makes of the vector returned.
    const std::vector<long long> rechte = BenutzerRepository(db).rechte(profileId, &fehler);
    if (!fehler.isEmpty())
        Log_schreiben(QStringLiteral("Login: rights of profile %1: %2").arg(profileId).arg(fehler));
    Anmeldung_ok = true;
    Benutzer& b = G().benutzer;
    b.Benutzername = name;
    b.BenutzerID = static_cast<double>(userId);
    b.Rechte = Rechte_bilden(rechte);
    // Only a name from the database is remembered for the next start; the service login is never
    // written there.
    if (ausDatenbank)
        INI_schreiben(QStringLiteral("Desktop"), QStringLiteral("Username"), name);
    // Both password fields are cleared before accept, so the dialog no longer holds what was
    // typed.
    txtPassword->clear();
    txtPassword2->clear();
    accept();
}

void frmLogin::cmdOK_Click()
{
    QSqlDatabase db = DB_oeffnen(m_db);
    // If the connection cannot be reopened, the dialog stays open and shows the database's error
    // text.
    if (!db.isOpen()) {
        Dialoge::MsgBox(Sprachtext(QStringLiteral("Login_DBFehler")) + u' ' + db.lastError().text(),
                        Dialoge::Knoepfe::Ok, Dialoge::Symbol::Fehler, {}, this);
        return;
    }
    if (m_ersterBenutzer) {
        ersterBenutzerAnlegen();
        return;
    }

    const QString name = txtUserName->text();
    const QString kennwort = txtPassword->text();
    QString fehler;
    BenutzerRepository repo(db);
    // A result means the login succeeded. fehler can still be set then, when only storing the
    // password hash failed, and that is just logged.
    if (const auto t = repo.anmelden(name, kennwort, &fehler)) {
        if (!fehler.isEmpty())
            Log_schreiben(QStringLiteral("Login: password hash not stored: ") + fehler);
        angemeldet(t->UserID, t->UserName, t->ProfileID, true);
        return;
    }
    // No result but an error text is a database problem and is shown as one, not as a wrong
    // password.
    if (!fehler.isEmpty()) {
        Log_schreiben(QStringLiteral("Login: ") + fehler);
        Dialoge::MsgBox(Sprachtext(QStringLiteral("Login_DBFehler")) + u' ' + fehler, Dialoge::Knoepfe::Ok,
                        Dialoge::Symbol::Fehler, {}, this);
        return;
    }

    // The maker's service login: only where the installation has set a service key.
    const QByteArray schluessel = INI_lesen(QStringLiteral("Service"), QStringLiteral("Schluessel"), {}).toUtf8();
    // The service password comes from the settings' service key and today's date. When
    // Servicekennwort returns an empty string, the service login is skipped and the user gets the
    // invalid-login message.
    const QString dienst = Kennwort::Servicekennwort(schluessel, QDate::currentDate());
    if (!dienst.isEmpty() && name.compare(kServicename, Qt::CaseInsensitive) == 0
        && Kennwort::gleich(kennwort.toUtf8(), dienst.toUtf8())) {
        // The service login gets user id 0 and profile 1, and its name is not stored.
        angemeldet(0, kServicename, 1, false);
        return;
    }
    ungueltig();
}

void frmLogin::ersterBenutzerAnlegen()
{
    // The name is trimmed and the password is not, so spaces in a password are kept.
    const QString name = txtUserName->text().trimmed();
    if (name.isEmpty()) {
        Dialoge::MsgBox(Sprachtext(QStringLiteral("Login_ErsterName")), Dialoge::Knoepfe::Ok,
                        Dialoge::Symbol::Warnung, {}, this);
        txtUserName->setFocus();
        return;
    }
    if (txtPassword->text().isEmpty()) {
        Dialoge::MsgBox(Sprachtext(QStringLiteral("Login_KennwortLeer")), Dialoge::Knoepfe::Ok,
                        Dialoge::Symbol::Warnung, {}, this);
        txtPassword->setFocus();
        return;
    }
    if (txtPassword->text() != txtPassword2->text()) {
        Dialoge::MsgBox(Sprachtext(QStringLiteral("Login_KennwortUngleich")), Dialoge::Knoepfe::Ok,
                        Dialoge::Symbol::Warnung, {}, this);
        // Only the repetition is cleared; the first password stays selected for retyping.
        txtPassword2->clear();
        txtPassword->setFocus();
        txtPassword->selectAll();
        return;
    }
    QString fehler;
    const auto t = BenutzerRepository(DB_oeffnen(m_db))
                       .erstenAdministratorAnlegen(name, txtPassword->text(),
                                                   Sprachtext(QStringLiteral("Login_AdminProfil")), &fehler);
    // On failure the dialog stays in first-user mode, so OK can try again.
    if (!t) {
        Log_schreiben(QStringLiteral("Login: first administrator not created: ") + fehler);
        Dialoge::MsgBox(Sprachtext(QStringLiteral("Login_AdminFehler")) + u' ' + fehler, Dialoge::Knoepfe::Ok,
                        Dialoge::Symbol::Fehler, {}, this);
        return;
    }
    Log_schreiben(QStringLiteral("Login: first administrator %1 created").arg(name));
    // The new administrator is logged in at once, and its name is stored as after a normal login.
    angemeldet(t->UserID, t->UserName, t->ProfileID, true);
}
