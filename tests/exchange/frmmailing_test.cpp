/*
 * Tests the mailing window, which lists devices whose inspection fell due within a date range,
 * merges an HTML template for each ticked row and either saves the results as .eml drafts or sends
 * them over SMTP. The Mailing fixture seeds two owners and two devices, writes a template with
 * known and unknown placeholders and points the mail settings at the local host; helpers read
 * drafts back, split a mail into header and Base64 body and decode its subject. Mailversand adds a
 * Python SMTP server built on aiosmtpd and parses the lines it prints for each mail taken. A last
 * test merges the shipped templates against every column of the list.
 */
#include "exchange/frmMailing.h"
#include "exchange/Serienbrief.h"

#include "app/frmMain.h"

#include "core/Dialoge.h"
#include "core/Einstellungsdatei.h"
#include "core/Format.h"
#include "core/Globals.h"
#include "core/Hauptfenster.h"
#include "core/Sprache.h"

#include "support/Testdatenbank.h"
#include "support/Testpythonserver.h"
#include "support/Testwebserver.h"

#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Returns the interface text for a language key, so expectations follow the language set in SetUp.
QString T(const char* key)
{
    return Sprachtext(QLatin1String(key));
}

// A received or saved mail, taken apart as far as the tests need it.
struct Mail
{
    // Header lines as raw bytes, everything before the first blank line.
    QByteArray kopf;
    QString html;
    // Returns the value after "Name: " on the first header line that starts with it, trimmed so a
    // trailing CR goes; a continuation line is not joined, and a missing field gives an empty
    // array.
    QByteArray feld(const QByteArray& name) const
    {
        for (const QByteArray& z : kopf.split('\n'))
            if (z.startsWith(name + ": "))
                return z.mid(name.size() + 2).trimmed();
        return {};
    }
};

// Takes the mail as a single part whose whole body after the first blank line is Base64 of UTF-8
// HTML, as the drafts and sent mails here are.
Mail zerlegen(const QByteArray& roh)
{
    const qsizetype trenner = roh.indexOf("\r\n\r\n");
    Mail m;
    m.kopf = roh.left(trenner);
    m.html = QString::fromUtf8(QByteArray::fromBase64(roh.mid(trenner + 4)));
    return m;
}

// Splits the field at spaces, Base64-decodes each word of the form =?UTF-8?B?...?= between its
// 10-byte prefix and 2-byte suffix, takes other words as UTF-8, and joins the pieces without the
// spaces.
QString betreffLesen(const QByteArray& feld)
{
    QString aus;
    for (QByteArray w : feld.split(' ')) {
        w = w.trimmed();
        if (w.startsWith("=?UTF-8?B?") && w.endsWith("?="))
            aus += QString::fromUtf8(QByteArray::fromBase64(w.mid(10, w.size() - 12)));
        else
            aus += QString::fromUtf8(w);
    }
    return aus;
}

class Mailing : public Datenbanktest
{
protected:
    Mailing()
        : Datenbanktest(QStringLiteral("mailing"))
    {
    }
    void SetUp() override
    {
        Datenbanktest::SetUp();
        // The German locale makes the merged due date come out as dd.MM.yyyy, as the draft test
        // expects.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        // The language value is written with a trailing space, here and in the date test.
        G().cfg.Sprache = QStringLiteral("DE ");
        QDir().mkpath(G().cfg.Pufferverzeichnis);
        Dialoge::leeren();
        // Two owners whose regulators fell due five and ten days ago (inspected a year of
        // 12 x 30.5 days before that).
        sql(QStringLiteral("insert into Adresse (AdressID, Firma, Anrede, Vorname, Name, email) values "
                           "(1, 'A & B <x>', 'Herr', 'Max', 'Berger', 'max@example.org'), "
                           "(2, 'Tauchbasis Süd', 'Frau', 'Eva', 'Christ', 'eva@example.org')"));
        // -371 and -376 days with an interval of 12 months of 30.5 days (366 days) put the due
        // dates 5 and 10 days back, both inside the window's default range of 30 days.
        const QDate heute = QDate::currentDate();
        sql(QStringLiteral("insert into Geraete (GeraeteID, SerienNr, EigentuemerID, geprueft, Checkintervall) values "
                           "(11, 'SN-11', 1, ?, 12), (12, 'SN-12', 2, ?, 12)"),
            {heute.addDays(-371).toString(Qt::ISODate), heute.addDays(-376).toString(Qt::ISODate)});
        // Four placeholders the merge knows and {{unbekannt}}, which it leaves as it is, as the
        // draft test shows.
        vorlageSchreiben("<p>{{Firma}}|{{Kontakt}}|{{SerienNr}}|{{Wartungsdatum}}|{{unbekannt}}</p>");
        INI_schreiben(QStringLiteral("Mail"), QStringLiteral("Server"), QStringLiteral("127.0.0.1"));
        INI_schreiben(QStringLiteral("Mail"), QStringLiteral("From"), QStringLiteral("werkstatt@example.org"));
    }
    void TearDown() override
    {
        // Destroys the window before the locale and the base fixture are reset.
        fenster.reset();
        QLocale::setDefault(m_locale);
        Datenbanktest::TearDown();
    }
    void vorlageSchreiben(const QByteArray& html)
    {
        QFile f(vorlage());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(html);
    }
    static QString vorlage() { return QDir(G().cfg.Pufferverzeichnis).filePath(QStringLiteral("SbriefDE.htm")); }
    frmMailing& oeffnen()
    {
        // A new call deletes the previous window, which the loops below rely on.
        fenster = std::make_unique<frmMailing>();
        // Closing would otherwise delete the window; with this off, the unique_ptr stays its only
        // owner and deletes it once.
        fenster->setAttribute(Qt::WA_DeleteOnClose, false);
        return *fenster;
    }
    QStringList entwuerfe() const
    {
        // Draft file names ending in .eml, sorted by name.
        return QDir(frmMailing::Entwurfsordner()).entryList({QStringLiteral("*.eml")}, QDir::Files, QDir::Name);
    }
    QByteArray lesen(const QString& name) const
    {
        QFile f(QDir(frmMailing::Entwurfsordner()).filePath(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QStringList meldungen() const
    {
        QStringList m;
        for (const Dialoge::Aufruf& a : Dialoge::aufrufe())
            if (a.art == Dialoge::Aufruf::Meldung)
                m << a.text;
        return m;
    }
    // The SendMail column of Temp_Mailing in insertion order: "*" for a ticked row, empty for a
    // cleared one, as the select-all test shows.
    QStringList sendMail()
    {
        QStringList s;
        QSqlQuery q(db);
        q.exec(QStringLiteral("select SendMail from Temp_Mailing order by rowid"));
        while (q.next())
            s << q.value(0).toString();
        return s;
    }

    std::unique_ptr<frmMailing> fenster;
    // The default locale at construction, restored in TearDown because SetUp and the date test
    // change it.
    QLocale m_locale = QLocale();
};

TEST_F(Mailing, OpensOnTheLastThirtyDaysWithTheDueRows)
{
    frmMailing& w = oeffnen();
    EXPECT_EQ(w.dtpUntil->date(), QDate::currentDate());
    EXPECT_EQ(w.dtpFrom->date(), QDate::currentDate().addDays(-30));
    // Both seeded devices fall due inside the last 30 days, so both rows show and start ticked.
    ASSERT_EQ(w.Grid->rowCount(), 2);
    // Ordered by the owner's name: Berger before Christ.
    EXPECT_EQ(w.Grid->item(0, 1)->text(), QStringLiteral("11"));
    EXPECT_EQ(w.Grid->item(0, 2)->text(), QStringLiteral("SN-11"));
    EXPECT_EQ(w.Grid->item(0, 3)->text(), QStringLiteral("max@example.org"));
    EXPECT_EQ(w.Grid->item(0, 4)->text(), QStringLiteral("Herr Max Berger"));
    EXPECT_EQ(w.Grid->item(0, 0)->checkState(), Qt::Checked);
    EXPECT_EQ(w.Grid->horizontalHeaderItem(0)->text(), T("frmMailing_Spalte1"));
    EXPECT_EQ(w.cmdChooseAll->text(), T("frmMailing_DeChooseAll"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Mailing"));
    EXPECT_GE(w.minimumWidth(), 600);
}

// Under a system without regional settings the pickers showed "13 Dec 2026": they show the
// short date of the interface language, as every other date.
TEST_F(Mailing, DatePickersShowTheRegionalShortDate)
{
    // The picker uses the interface language's short date when the system locale is C and the
    // system locale otherwise: DE under an English locale still shows M/d/yyyy.
    const struct
    {
        const char* sprache;
        QLocale locale;
        const char* format;
    } faelle[] = {
        {"DE", QLocale::c(), "dd.MM.yyyy"},
        {"EN", QLocale::c(), "M/d/yyyy"},
        {"DE", QLocale(QLocale::English, QLocale::UnitedStates), "M/d/yyyy"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.format);
        QLocale::setDefault(f.locale);
        G().cfg.Sprache = QLatin1String(f.sprache) + u' ';
        frmMailing& w = oeffnen();
        EXPECT_EQ(w.dtpUntil->displayFormat(), QLatin1String(f.format));
        EXPECT_EQ(w.dtpUntil->text(), Format(QDate::currentDate(), QStringLiteral("Short Date")));
        // When ZEMBRA_BILDER names a folder, screenshots of the window under the C locale are
        // saved there.
        if (const QString bild = qEnvironmentVariable("ZEMBRA_BILDER"); !bild.isEmpty() && f.locale == QLocale::c()) {
            w.resize(w.minimumSize());
            w.grab().save(QDir(bild).filePath(QStringLiteral("frmMailing_C_%1.png").arg(QLatin1String(f.sprache))));
        }
    }
}

// Cancel closed the form inside its frame in the main window and left the frame open and blank.
TEST_F(Mailing, CancelLeavesNoWindowInTheMainWindow)
{
    // Runs once with the frame as opened and once maximised.
    for (const bool maximiert : {false, true}) {
        SCOPED_TRACE(maximiert ? "maximised" : "not maximised");
        frmMain haupt;
        // frmMailing_zeigen opens the window through this service; it is set back to null at the
        // end so nothing later reaches the destroyed main window.
        Hauptfensterdienst_setzen(&haupt);
        haupt.resize(1200, 800);
        haupt.show();
        frmMailing_zeigen();
        QMdiArea* mdi = haupt.mdiBereich();
        ASSERT_EQ(mdi->subWindowList().size(), 1);
        if (maximiert)
            mdi->subWindowList().front()->showMaximized();
        QPointer<frmMailing> w = qobject_cast<frmMailing*>(mdi->subWindowList().front()->widget());
        ASSERT_TRUE(w);
        w->cmdCancel->click();
        // Runs pending deferred deletes, so the QPointer check below sees whether the window was
        // really destroyed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(mdi->subWindowList().isEmpty());
        EXPECT_FALSE(w);
        Hauptfensterdienst_setzen(nullptr);
    }
}

TEST_F(Mailing, SelectAllTogglesCaptionsAndRows)
{
    frmMailing& w = oeffnen();
    // The first click clears every row and switches the caption to the select-all text; the grid
    // and Temp_Mailing change together.
    w.cmdChooseAll->click();
    EXPECT_EQ(w.cmdChooseAll->text(), T("frmMailing_ChooseAll"));
    EXPECT_EQ(sendMail(), (QStringList{QString(), QString()}));
    EXPECT_EQ(w.Grid->item(1, 0)->checkState(), Qt::Unchecked);
    w.cmdChooseAll->click();
    EXPECT_EQ(w.cmdChooseAll->text(), T("frmMailing_DeChooseAll"));
    EXPECT_EQ(sendMail(), (QStringList{QStringLiteral("*"), QStringLiteral("*")}));
    // One row by hand; Refresh starts every row ticked again.
    w.Grid->item(0, 0)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(sendMail(), (QStringList{QString(), QStringLiteral("*")}));
    // cmdAct reloads the list: both rows come back ticked, and no device in Geraete is marked
    // notified.
    w.cmdAct->click();
    EXPECT_EQ(sendMail(), (QStringList{QStringLiteral("*"), QStringLiteral("*")}));
    EXPECT_EQ(wert(QStringLiteral("select count(*) from Geraete where benachrichtigt <> 0")).toInt(), 0);
}

TEST_F(Mailing, DraftsAreMergedPerTickedRowAndReadBack)
{
    frmMailing& w = oeffnen();
    // Clears the second row, so only the first device's draft is made.
    w.Grid->item(1, 0)->setCheckState(Qt::Unchecked);
    w.cmdStart->click();
    ASSERT_EQ(entwuerfe().size(), 1);
    const Mail m = zerlegen(lesen(entwuerfe().value(0)));
    EXPECT_EQ(m.feld("To"), "max@example.org");
    EXPECT_EQ(m.feld("From"), "werkstatt@example.org");
    EXPECT_EQ(m.feld("X-Unsent"), "1");
    EXPECT_EQ(betreffLesen(m.feld("Subject")), T("frmMailing_MailSubject"));
    // Five days back: the fixture's -371 days plus 366 for the interval.
    const QString faellig = QDate::currentDate().addDays(-5).toString(QStringLiteral("dd.MM.yyyy"));
    // Firma is HTML-escaped, Kontakt joins Anrede, Vorname and Name, and the unknown placeholder
    // is kept.
    EXPECT_EQ(m.html, QStringLiteral("<p>A &amp; B &lt;x&gt;|Herr Max Berger|SN-11|%1|{{unbekannt}}</p>").arg(faellig));
    EXPECT_EQ(meldungen().size(), 1);
    // startsWith, since the saved message may carry more text after the count.
    EXPECT_TRUE(meldungen().value(0).startsWith(T("frmMailing_Gespeichert").arg(1)));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Mailing"));
}

TEST_F(Mailing, NothingIsMadeWhenThereIsNothingToDo)
{
    struct Fall
    {
        const char* name;
        void (*vorher)(Mailing&, frmMailing&);
        QString meldung; // the one message; empty: none
    };
    // Each case stops the run in another way before any draft is made; the one message, if any,
    // starts with the given text.
    const Fall faelle[] = {
        {"all rows cleared", [](Mailing&, frmMailing& w) { w.cmdChooseAll->click(); },
         T("frmMailing_Gespeichert").arg(0)},
        {"template missing", [](Mailing&, frmMailing&) { QFile::remove(Mailing::vorlage()); }, {}},
        {"empty list",
         [](Mailing&, frmMailing& w) {
             w.dtpFrom->setDate(QDate(2001, 1, 1));
             w.dtpUntil->setDate(QDate(2001, 1, 2));
             w.cmdAct->click();
         },
         T("frmMailing_LeereListe")},
        {"send mode without a server",
         [](Mailing&, frmMailing& w) {
             INI_schreiben(QStringLiteral("Mail"), QStringLiteral("Server"), {});
             w.optSend->setChecked(true);
         },
         T("frmMailing_NoAutomation")},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        frmMailing& w = oeffnen();
        f.vorher(*this, w);
        // Cleared after vorher, so only what Start shows is compared.
        Dialoge::leeren();
        w.cmdStart->click();
        EXPECT_EQ(entwuerfe(), QStringList{});
        const QStringList m = meldungen();
        EXPECT_EQ(m.size(), f.meldung.isEmpty() ? 0 : 1);
        if (!f.meldung.isEmpty()) {
            EXPECT_TRUE(m.value(0).startsWith(f.meldung)) << m.value(0).toStdString();
        }
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Mailing"));
        // Two cases remove the template or the server, so both are written again for the next
        // case.
        vorlageSchreiben("<p>{{Firma}}</p>");
        INI_schreiben(QStringLiteral("Mail"), QStringLiteral("Server"), QStringLiteral("127.0.0.1"));
    }
}

// --- sending against aiosmtpd ---

class Mailversand : public Mailing
{
protected:
    void SetUp() override
    {
        // Skipped when the Python server cannot run; the reason comes from Testpythonserver.
        if (const QString grund = Testpythonserver::fehlt(QStringLiteral("aiosmtpd"), QStringLiteral("python3-aiosmtpd"));
            !grund.isEmpty())
            GTEST_SKIP() << grund.toStdString();
        Mailing::SetUp();
    }
    void TearDown() override
    {
        server.beenden();
        // A skipped test never ran Mailing::SetUp, so its tear-down is left out too.
        if (!IsSkipped())
            Mailing::TearDown();
    }
    bool starten(const QStringList& argumente)
    {
        if (!server.starten(QStringLiteral("smtpserver.py"), argumente))
            return false;
        // The port the server got goes into the settings so the window connects to it.
        INI_schreiben(QStringLiteral("Mail"), QStringLiteral("Port"), QString::number(server.port()));
        return true;
    }
    // The mails the server took: envelope recipients and the message.
    QList<std::pair<QStringList, Mail>> empfangen()
    {
        QList<std::pair<QStringList, Mail>> mails;
        // The server prints one line per mail taken, MAIL followed by JSON with the recipients in
        // "to" and the Base64 message in "data"; other lines are skipped.
        for (const QString& z : server.zeilen()) {
            if (!z.startsWith(QStringLiteral("MAIL ")))
                continue;
            const QJsonObject o = QJsonDocument::fromJson(z.mid(5).toUtf8()).object();
            QStringList an;
            for (const auto& v : o.value(QStringLiteral("to")).toArray())
                an << v.toString();
            mails.append({an, zerlegen(QByteArray::fromBase64(o.value(QStringLiteral("data")).toString().toLatin1()))});
        }
        return mails;
    }
    void senden()
    {
        frmMailing& w = oeffnen();
        w.optSend->setChecked(true);
        Dialoge::leeren();
        w.cmdStart->click();
        // The server prints what it took right after answering; give its output a moment.
        waitUntil([&] { return false; }, 200);
    }

    Testpythonserver server;
};

TEST_F(Mailversand, TwoRowsAreSent)
{
    ASSERT_TRUE(starten({}));
    senden();
    const auto mails = empfangen();
    // Both rows go in list order, each to its own owner only.
    ASSERT_EQ(mails.size(), 2);
    EXPECT_EQ(mails[0].first, QStringList{QStringLiteral("max@example.org")});
    EXPECT_EQ(mails[1].first, QStringList{QStringLiteral("eva@example.org")});
    EXPECT_TRUE(mails[0].second.html.startsWith(QStringLiteral("<p>A &amp; B &lt;x&gt;|Herr Max Berger|SN-11|")));
    EXPECT_TRUE(mails[1].second.html.startsWith(QStringLiteral("<p>Tauchbasis Süd|Frau Eva Christ|SN-12|")));
    // A sent mail carries no X-Unsent header, unlike a draft.
    EXPECT_EQ(mails[1].second.feld("X-Unsent"), QByteArray());
    EXPECT_EQ(meldungen(), QStringList{T("frmMailing_Gesendet").arg(2)});
}

TEST_F(Mailversand, RefusedRecipientIsReportedAndTheNextRowGoes)
{
    // --refuse makes the server reject the first owner's address; the second row is still sent,
    // and the one message names the address and the server's 550 reply.
    ASSERT_TRUE(starten({QStringLiteral("--refuse"), QStringLiteral("max@example.org")}));
    senden();
    const auto mails = empfangen();
    ASSERT_EQ(mails.size(), 1);
    EXPECT_EQ(mails[0].first, QStringList{QStringLiteral("eva@example.org")});
    const QString m = meldungen().value(0);
    EXPECT_TRUE(m.startsWith(T("frmMailing_Gesendet").arg(1))) << m.toStdString();
    EXPECT_TRUE(m.contains(QStringLiteral("max@example.org"))) << m.toStdString();
    EXPECT_TRUE(m.contains(QStringLiteral("550"))) << "the server's reply is named: " << m.toStdString();
}

TEST_F(Mailversand, StartTlsWithLoginAndATrustedCertificate)
{
    // A certificate made for this test is written to home and given to the server for STARTTLS
    // with login.
    const Testzertifikat z = Testzertifikat_erzeugen();
    ASSERT_FALSE(z.zertifikat.isNull());
    const QString zert = home.file(QStringLiteral("server.pem"));
    const QString schluessel = home.file(QStringLiteral("server.key"));
    for (const auto& [pfad, pem] : {std::pair{zert, z.zertifikat.toPem()}, std::pair{schluessel, z.schluessel.toPem()}}) {
        QFile f(pfad);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(pem);
    }
    const QString kennwort = QStringLiteral("Postfach-geheim-9");
    ASSERT_TRUE(starten({QStringLiteral("--tls"), zert, schluessel, QStringLiteral("--user"),
                         QStringLiteral("werkstatt:") + kennwort}));
    INI_schreiben(QStringLiteral("Mail"), QStringLiteral("User"), QStringLiteral("werkstatt"));
    INI_schreiben(QStringLiteral("Mail"), QStringLiteral("CAFile"), zert);

    // Without the certificate trusted, nothing goes and the password shows nowhere.
    INI_schreiben(QStringLiteral("Mail"), QStringLiteral("Pass"), kennwort);
    // With no CA file the certificate is not trusted, so no mail goes and the count reported is 0.
    INI_schreiben(QStringLiteral("Mail"), QStringLiteral("CAFile"), {});
    senden();
    EXPECT_EQ(empfangen().size(), 0);
    EXPECT_TRUE(meldungen().value(0).startsWith(T("frmMailing_Gesendet").arg(0)));
    for (const QString& m : meldungen())
        EXPECT_FALSE(m.contains(kennwort));

    INI_schreiben(QStringLiteral("Mail"), QStringLiteral("CAFile"), zert);
    senden();
    const auto mails = empfangen();
    ASSERT_EQ(mails.size(), 2);
    EXPECT_EQ(meldungen(), QStringList{T("frmMailing_Gesendet").arg(2)});
}

TEST_F(Mailversand, AddressWithALineBreakNeverReachesTheServer)
{
    // The address carries CR LF and a header after it; that row is not sent, the header never
    // reaches a mail, and the message names the device.
    sql(QStringLiteral("update Adresse set email = ? where AdressID = 1"),
        {QStringLiteral("max@example.org\r\nBcc: fremd@example.net")});
    ASSERT_TRUE(starten({}));
    senden();
    const auto mails = empfangen();
    ASSERT_EQ(mails.size(), 1);
    EXPECT_EQ(mails[0].first, QStringList{QStringLiteral("eva@example.org")});
    EXPECT_FALSE(mails[0].second.kopf.contains("fremd@example.net"));
    const QString m = meldungen().value(0);
    EXPECT_TRUE(m.contains(QStringLiteral("SN-11")) || m.contains(QStringLiteral("11 ("))) << m.toStdString();
}

} // namespace

namespace {

// Each column maps to "<name>", so an unfilled placeholder would leave "{{" in the letter and a
// filled one shows HTML-escaped, like &lt;wartungsdatum&gt;.
TEST(Serienbriefvorlage, ShippedTemplatesUseOnlyColumnsOfTheList)
{
    QHash<QString, QString> zeile;
    for (const char* spalte : {"sendmail", "geraeteid", "firma", "kontakt", "chipid", "seriennr", "email", "strasse",
                               "plz", "ort", "land", "briefanrede", "wartungsdatum"})
        zeile.insert(QLatin1String(spalte), QStringLiteral("<%1>").arg(QLatin1String(spalte)));
    for (const char* sprache : {"DE", "EN"}) {
        SCOPED_TRACE(sprache);
        QFile f(QStringLiteral(ZEMBRA_RESOURCES "/berichte/Sbrief%1.htm").arg(QLatin1String(sprache)));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QString brief = Brief_mischen(QString::fromUtf8(f.readAll()), zeile);
        EXPECT_FALSE(brief.contains(QStringLiteral("{{"))) << brief.toStdString();
        EXPECT_TRUE(brief.contains(QStringLiteral("&lt;wartungsdatum&gt;")));
    }
}

} // namespace
