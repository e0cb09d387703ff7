#include "app/Anbindung.h"
#include "core/Benutzerspeicher.h"
#include "core/Druckdialog.h"
#include "core/Einstellungsdatei.h"
#include "core/Nachbardienste.h"
#include "core/Sprache.h"
#include "core/Textanzeige.h"
#include "core/Wartungsdatum.h"
#include "measure/Messfensterregister.h"
#include "measure/Messung.h"
#include "measure/messfenster_fixture.h"
#include "report/Steuerdatei.h"
#include "support/ManualClock.h"
#include "support/Modal.h"
#include "report/Berichtstabellen.h"
#include "report/Datenbankabfrage.h"
#include "report/Druckerflaeche.h"
#include "report/Steuerdateien.h"
#include "report/Druckauftraege.h"
#include "report/frmSeitenansicht.h"

#include <QAction>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The output of a poppler tool on the file; empty when it cannot run.
QString poppler(const QString& werkzeug, const QStringList& argumente)
{
    QProcess p;
    p.start(werkzeug, argumente);
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

int pdfSeiten(const QString& datei)
{
    const QString info = poppler(QStringLiteral("pdfinfo"), {datei});
    for (const QString& z : info.split(u'\n'))
        if (z.startsWith(QStringLiteral("Pages:")))
            return z.mid(6).trimmed().toInt();
    return -1;
}

class SeitenansichtTest : public MessfensterTest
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
        Dialoge::leeren();
    }
    void TearDown() override
    {
        if (frmSeitenansicht* f = frmSeitenansicht::vorhanden())
            f->hide();
        QLocale::setDefault(m_locale);
        MessfensterTest::TearDown();
    }

    /// Customers numbered 1 .. n, "Firma 001" and so on, in the order the list sorts them.
    void adressen(int n)
    {
        QSqlDatabase db = DB_oeffnen(QStringLiteral("test"));
        sqlAusfuehren(db, QStringLiteral("INSERT INTO Adresse (AdressID, Firma, Name) VALUES (100001, 'Eigene', 'Werkstatt')"));
        for (int i = 1; i <= n; ++i)
            ASSERT_TRUE(sqlAusfuehren(db,
                                      QStringLiteral("INSERT INTO Adresse (AdressID, Firma, Anrede, Vorname, Name, "
                                                     "strasse, plz, ort, Televw, Telelokal) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                                      {1000000 + i, QStringLiteral("Firma %1").arg(i, 3, 10, QLatin1Char('0')),
                                       QStringLiteral("Herr"), i % 2 ? QVariant() : QVariant(QStringLiteral("Jan")),
                                       QStringLiteral("Kunde%1").arg(i), QStringLiteral("Weg %1").arg(i),
                                       QStringLiteral("12345"), QStringLiteral("Ort"), QStringLiteral("0421"),
                                       i % 3 ? QVariant(QStringLiteral("55%1").arg(i)) : QVariant()}));
    }

    frmSeitenansicht& fenster() { return frmSeitenansicht::instanz(); }

    QString pdf(const QString& name) { return home.file(name); }

private:
    QLocale m_locale;
};

} // namespace

TEST(Wartung, DueRuleAndDateFromLastInspectionElseManufacture)
{
    const QDateTime jetzt(QDate(2026, 12, 12), QTime(12, 0));
    const QString vor13 = QStringLiteral("2025-11-12");
    const QString vor11 = QStringLiteral("2026-01-12");
    struct Fall
    {
        const char* name;
        QVariant geprueft, erstellt, intervall;
        bool faellig;
    } faelle[] = {
        {"inspected 13 months ago, interval 12", vor13, QStringLiteral("2010-01-01"), 12, true},
        {"never inspected, built 13 months ago", QVariant(), vor13, 12, true},
        {"inspected 11 months ago", vor11, QStringLiteral("2010-01-01"), 12, false},
        {"no interval", vor13, vor13, QVariant(), false},
        {"stored as day.month.year", QStringLiteral("12.11.2025"), QVariant(), 12, true},
        {"no date at all", QVariant(), QVariant(), 12, false},
        // An earlier version stored a typed interval as its text, in the setting's digits too.
        {"interval stored as Persian digits", vor13, QVariant(), QStringLiteral("\u06F1\u06F2"), true},
        {"interval stored as Arabic digits", vor13, QVariant(), QStringLiteral("\u0661\u0662"), true},
        {"interval stored as a text of Latin digits", vor13, QVariant(), QStringLiteral("12"), true},
        {"interval stored as a text that is no number", vor13, QVariant(), QStringLiteral("zw\u00F6lf"), false},
    };
    for (const Fall& f : faelle) {
        const auto am = Wartung_faellig(f.geprueft, f.erstellt, f.intervall);
        EXPECT_EQ(am && *am < Wandzeit::aus(jetzt), f.faellig) << f.name;
    }
    // 12 x 30.5 = 366 days after 12 Nov 2025, whatever digits the interval was stored in.
    EXPECT_EQ(Wartung_faellig(vor13, {}, 12)->datum, QDate(2026, 11, 13));
    EXPECT_EQ(Wartung_faellig(vor13, {}, QStringLiteral("\u06F1\u06F2"))->datum, QDate(2026, 11, 13));
    // The stored time of day counts, and a change of the clocks (29 Mar 2026) moves nothing.
    EXPECT_EQ(Wartung_faellig(QStringLiteral("2026-03-01 14:00:00"), {}, 1),
              (Wandzeit{QDate(2026, 4, 1), QTime(2, 0)}));
    EXPECT_EQ(Wartung_faellig(QVariant(), QStringLiteral("01.03.2026 09:30"), 3),
              (Wandzeit{QDate(2026, 5, 31), QTime(21, 30)}));
    // The time of day in the forms it is stored or typed in; one out of range counts as midnight.
    const struct
    {
        const char* gespeichert;
        QTime zeit;
    } zeiten[] = {
        {"2026-03-01T14:00:00", QTime(14, 0)},
        {"2026-03-01 7:05", QTime(7, 5)},
        {"01.03.2026 14:05:09", QTime(14, 5, 9)},
        {"2026-03-01 25:00", QTime(0, 0)},
    };
    for (const auto& z : zeiten) {
        const auto am = Wartung_faellig(QString::fromLatin1(z.gespeichert), {}, 2);
        ASSERT_TRUE(am) << z.gespeichert;
        EXPECT_EQ(am, (Wandzeit{QDate(2026, 5, 1), z.zeit})) << z.gespeichert;
    }
}

// Under a system without regional settings the lists printed "1 Feb 2020" in a German report, and
// an English list read its dates of manufacture month first and its due dates day first: every
// date of a list follows the regional rule, one order per language.
TEST_F(SeitenansichtTest, ListDatesFollowTheRegionalRule)
{
    QSqlDatabase db = DB_oeffnen(QStringLiteral("test"));
    ASSERT_TRUE(sqlAusfuehren(db, QStringLiteral("INSERT INTO Adresse (AdressID, Firma, Name) VALUES (1000001, 'F', 'Meier')")));
    ASSERT_TRUE(sqlAusfuehren(db, QStringLiteral("INSERT INTO Geraetetypen (typid, typbez) VALUES (5, 'T')")));
    // Inspected in the afternoon with an odd interval: due on 2 Mar 2021 at 02:00.
    ASSERT_TRUE(sqlAusfuehren(db, QStringLiteral("INSERT INTO Geraete (GeraeteID, SerienNr, EigentuemerID, typid, erstellt, "
                                                 "geprueft, Checkintervall) VALUES "
                                                 "(1, 'SN', 1000001, 5, '2020-02-01', '2021-01-30 14:00:00', 1)")));
    const struct
    {
        const char* name;
        QLocale locale;
        const char* sprache;
        const char* erstellt;
        const char* faellig;
    } faelle[] = {
        {"C, German interface", QLocale::c(), "DE ", "01.02.2020", "02.03.2021"},
        {"C, English interface", QLocale::c(), "EN ", "2/1/2020", "3/2/2021"},
        {"de_DE", QLocale(QLocale::German, QLocale::Germany), "EN ", "01.02.2020", "02.03.2021"},
        {"en_US", QLocale(QLocale::English, QLocale::UnitedStates), "DE ", "2/1/2020", "3/2/2021"},
        {"en_GB", QLocale(QLocale::English, QLocale::UnitedKingdom), "EN ", "01/02/2020", "02/03/2021"},
    };
    const auto spalte = [](const char* tabelle, const char* name) {
        const auto t = Berichtstabelle(QString::fromLatin1(tabelle), 0);
        EXPECT_TRUE(t);
        Abfrageergebnis e = Datenbankabfrage(t->sql, t->werte);
        if (t->umformen)
            t->umformen(e);
        for (qsizetype i = 0; i < e.spalten.size(); ++i)
            if (e.spalten[i].compare(QLatin1String(name), Qt::CaseInsensitive) == 0 && !e.zeilen.empty())
                return e.zeilen.front()[size_t(i)].toString();
        return QStringLiteral("<none>");
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        QLocale::setDefault(f.locale);
        G().cfg.Sprache = QString::fromLatin1(f.sprache);
        EXPECT_EQ(spalte("Reglerliste", "erstellt"), QString::fromLatin1(f.erstellt));
        EXPECT_EQ(spalte("Wartungsliste", "Wartungsdatum"), QString::fromLatin1(f.faellig));
    }
}

TEST_F(SeitenansichtTest, ListsJoinMissingPartsAsEmptyText)
{
    QSqlDatabase db = DB_oeffnen(QStringLiteral("test"));
    ASSERT_TRUE(sqlAusfuehren(db, QStringLiteral("INSERT INTO Adresse (AdressID, Firma, Name, plz, Televw, Telelokal, "
                                                 "Televw2, Telelokal2) VALUES (1000001, 'F', 'Meier', '28195', '0421', "
                                                 "NULL, NULL, '123')")));
    const auto t = Berichtstabelle(QStringLiteral("Adressliste"), 0);
    ASSERT_TRUE(t);
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec(t->sql));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(QStringLiteral("Kontakt")).toString(), QStringLiteral("  Meier"));
    EXPECT_EQ(q.value(QStringLiteral("PLZOrt")).toString(), QStringLiteral("28195 "));
    EXPECT_EQ(q.value(QStringLiteral("Teleabends")).toString(), QStringLiteral("0421"));
    EXPECT_EQ(q.value(QStringLiteral("Teletag")).toString(), QStringLiteral("/123"));
    EXPECT_FALSE(Berichtstabelle(QStringLiteral("adressliste"), 0));

    // Steps of the stored checklist: a step with a measurement has "*" behind its name.
    ASSERT_TRUE(sqlAusfuehren(db, QStringLiteral("INSERT INTO Pergschritte (PergID, Schritt, bez, R1, Messid) VALUES "
                                                 "(5, '02', 'Messen', 'OK', 17), (5, '01', 'Sicht', 'OK', 0), "
                                                 "(6, '01', 'Andere', '', 0)")));
    const auto schritte = Berichtstabelle(QStringLiteral("Pruefschritte"), 5);
    ASSERT_TRUE(schritte);
    QSqlQuery s(db);
    ASSERT_TRUE(s.prepare(schritte->sql));
    for (const QVariant& w : schritte->werte)
        s.addBindValue(w);
    ASSERT_TRUE(s.exec());
    QStringList namen;
    while (s.next())
        namen << s.value(QStringLiteral("Schritt")).toString();
    EXPECT_EQ(namen, (QStringList{"01", "02*"}));
}

TEST_F(SeitenansichtTest, AddressListPagesOnWhileTheTableGoesOnAndPrintsEveryRowOnce)
{
    adressen(120);
    haupt->Eintrag(QStringLiteral("mnuDatenbankAdressliste"))->trigger();
    frmSeitenansicht* f = frmSeitenansicht::vorhanden();
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->isVisible());
    EXPECT_FALSE(f->isModal());
    EXPECT_TRUE(Dialoge::aufrufe().empty()) << Dialoge::aufrufe().front().text.toStdString();
    EXPECT_EQ(f->lblSeite->text(), QStringLiteral("1"));
    EXPECT_EQ(f->lblMaxSeite->text(), QStringLiteral("2+"));
    EXPECT_EQ(f->windowTitle(), Sprachtext(QStringLiteral("Seitenansicht")));
    EXPECT_EQ(f->CmdDrucken->text(), Sprachtext(QStringLiteral("Seitenansicht_Drucken")));

    // Next: the continuation at the margins' corner.
    QTest::mouseClick(f->cmdNext, Qt::LeftButton);
    EXPECT_EQ(f->lblSeite->text(), QStringLiteral("2"));
    EXPECT_EQ(f->lblMaxSeite->text(), QStringLiteral("3+"));
    // Back does not raise the count; Last pages on to the end.
    QTest::mouseClick(f->cmdPrevious, Qt::LeftButton);
    EXPECT_EQ(f->lblMaxSeite->text(), QStringLiteral("3+"));
    QTest::mouseClick(f->cmdLast, Qt::LeftButton);
    EXPECT_FALSE(f->lblMaxSeite->text().contains(u'+'));
    EXPECT_EQ(f->lblMaxSeite->text(), f->lblSeite->text());
    const int seiten = f->lblSeite->text().toInt();
    EXPECT_GE(seiten, 3);
    // On the last page Next and Last do nothing.
    QTest::mouseClick(f->cmdNext, Qt::LeftButton);
    QTest::mouseClick(f->cmdLast, Qt::LeftButton);
    EXPECT_EQ(f->lblSeite->text().toInt(), seiten);
    EXPECT_TRUE(Dialoge::aufrufe().empty());

    // Printed into a PDF: every page, every customer once and in order, the own address never.
    QTest::mouseClick(f->cmdFirst, Qt::LeftButton);
    const QString datei = pdf(QStringLiteral("liste.pdf"));
    Dialoge::naechsterDruck(Dialoge::Druckwahl{datei, {}, 0, 0});
    QTest::mouseClick(f->CmdDrucken, Qt::LeftButton);
    // The end says how many pages went into the file.
    ASSERT_EQ(Dialoge::aufrufe().size(), 1u);
    EXPECT_EQ(Dialoge::aufrufe()[0].text,
              Sprachtext(QStringLiteral("Seitenansicht_Gespeichert")).arg(seiten).arg(datei));
    EXPECT_EQ(f->lblSeite->text().toInt(), seiten);
    ASSERT_EQ(pdfSeiten(datei), seiten);
    const QString text = poppler(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), datei, QStringLiteral("-")});
    ASSERT_FALSE(text.isEmpty());
    qsizetype vorher = -1;
    for (int i = 1; i <= 120; ++i) {
        const QString name = QStringLiteral("Firma %1").arg(i, 3, 10, QLatin1Char('0'));
        EXPECT_EQ(text.count(name), 1) << name.toStdString();
        const qsizetype wo = text.indexOf(name);
        EXPECT_GT(wo, vorher) << name.toStdString();
        vorher = wo;
    }
    EXPECT_FALSE(text.contains(QStringLiteral("Eigene")));
    // The heading on every page.
    EXPECT_EQ(text.count(Sprachtext(QStringLiteral("Adresse_Strasse"))), seiten);
}

// A heading wider than its column wraps inside the column: read back from the printed PDF,
// each run of text in the heading rows belongs to one heading (two headings printed into each
// other, or closer than a word gap, would read as one run) and nothing of a heading is lost.
TEST_F(SeitenansichtTest, ListHeadingsStayInTheirColumns)
{
    static const QRegularExpression luecke(QStringLiteral("\\s{2,}"));
    for (const char* sprache : {"DE ", "EN "}) {
        G().cfg.Sprache = QLatin1String(sprache);
        for (const char* liste : {"Adressliste", "Reglerliste", "Wartungsliste"}) {
            SCOPED_TRACE(std::string(sprache) + liste);
            QStringList koepfe;
            const auto t = Berichtstabelle(QLatin1String(liste), 0);
            ASSERT_TRUE(t);
            // A soft hyphen marks where a word may break; it shows only as the "-" of a break.
            for (const auto& s : t->spalten)
                koepfe << QString(s.Ueberschrift).remove(QChar(0x00AD));
            Seitenansicht_zeigen(Steuerdateiname(QLatin1String(liste)), false);
            const QString datei = pdf(QStringLiteral("%1%2.pdf").arg(QLatin1String(liste), QLatin1String(sprache).trimmed()));
            Dialoge::leeren();
            Dialoge::naechsterDruck(Dialoge::Druckwahl{datei, {}, 0, 0});
            fenster().CmdDrucken_Click();
            // Only the print's end is reported.
            ASSERT_EQ(Dialoge::aufrufe().size(), 1u) << Dialoge::aufrufe().front().text.toStdString();
            ASSERT_TRUE(Dialoge::aufrufe().front().text.contains(datei)) << Dialoge::aufrufe().front().text.toStdString();
            const QString text =
                poppler(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), datei, QStringLiteral("-")});
            ASSERT_FALSE(text.isEmpty());
            if (const QString bilder = qEnvironmentVariable("ZEMBRA_GRAB_DIR"); !bilder.isEmpty())
                QFile::copy(datei, QDir(bilder).filePath(QFileInfo(datei).fileName()));
            // The list has no rows: the heading rows end the page; they begin with the first
            // heading, below the title and the subtitle.
            QStringList kopfzeilen;
            for (const QString& z : text.split(u'\n')) {
                if (kopfzeilen.isEmpty() && !z.trimmed().startsWith(koepfe.front().left(4)))
                    continue;
                if (!z.trimmed().isEmpty() && !z.trimmed().startsWith(u'\f'))
                    kopfzeilen << z;
            }
            ASSERT_FALSE(kopfzeilen.isEmpty()) << text.toStdString();
            for (const QString& z : kopfzeilen)
                for (const QString& lauf : z.trimmed().split(luecke, Qt::SkipEmptyParts)) {
                    // A word broken at the column's end carries a "-".
                    const bool inEinem = std::any_of(koepfe.cbegin(), koepfe.cend(), [&](const QString& k) {
                        return k.contains(lauf) || (lauf.endsWith(u'-') && k.contains(lauf.chopped(1)));
                    });
                    EXPECT_TRUE(inEinem) << "\"" << lauf.toStdString() << "\" in: " << z.toStdString();
                }
            // Nothing of a heading is lost (a long word may be broken inside its column).
            const auto zeichen = [](QString t) { return t.remove(u' ').remove(u'-').size(); };
            EXPECT_EQ(zeichen(kopfzeilen.join(QString())), zeichen(koepfe.join(QString())));
            // A long word breaks between its syllables ("Herstellun-/gsdatum" read badly).
            for (const char* schlecht : {"Herstellun-", "Seriennumm-", "manufact-"})
                EXPECT_FALSE(text.contains(QLatin1String(schlecht))) << text.toStdString();
        }
    }
}

TEST_F(SeitenansichtTest, PrintRangeRightAfterLoadingAndCancelAndFailure)
{
    adressen(120);
    Seitenansicht_zeigen(Steuerdateiname(QStringLiteral("Adressliste")), false);
    frmSeitenansicht& f = fenster();
    ASSERT_EQ(f.lblMaxSeite->text(), QStringLiteral("2+"));
    // Pages 2 to 2: one page, although a "+" shows.
    const QString datei = pdf(QStringLiteral("zwei.pdf"));
    Dialoge::naechsterDruck(Dialoge::Druckwahl{datei, {}, 2, 2});
    f.CmdDrucken_Click();
    EXPECT_EQ(pdfSeiten(datei), 1);
    EXPECT_EQ(f.lblSeite->text(), QStringLiteral("2"));
    const QString text = poppler(QStringLiteral("pdftotext"), {datei, QStringLiteral("-")});
    EXPECT_FALSE(text.contains(QStringLiteral("Firma 001")));

    // Cancel prints nothing and says nothing.
    Dialoge::leeren();
    Dialoge::naechsterDruck(std::nullopt);
    f.CmdDrucken_Click();
    EXPECT_TRUE(Dialoge::aufrufe().empty());

    // A file that cannot be written is reported with its reason.
    Dialoge::naechsterDruck(Dialoge::Druckwahl{home.file(QStringLiteral("fehlt/ordner/x.pdf")), {}, 1, 1});
    f.CmdDrucken_Click();
    ASSERT_EQ(Dialoge::aufrufe().size(), 1u);
    EXPECT_TRUE(Dialoge::aufrufe()[0].text.startsWith(Sprachtext(QStringLiteral("Seitenansicht_Druckfehler"))));
    // The reason in the program's language (it was English in the German program).
    EXPECT_TRUE(Dialoge::aufrufe()[0].text.contains(Sprachtext(QStringLiteral("Druck_OrdnerFehlt")).arg(QString())))
        << Dialoge::aufrufe()[0].text.toStdString();
    EXPECT_FALSE(f.pr().Drucker_ON);
}

TEST_F(SeitenansichtTest, AnotherReportStartsOnItsOwnFirstPage)
{
    adressen(120);
    Seitenansicht_zeigen(Steuerdateiname(QStringLiteral("Adressliste")), false);
    frmSeitenansicht& f = fenster();
    f.cmdNext_Click();
    ASSERT_EQ(f.lblSeite->text(), QStringLiteral("2"));
    Seitenansicht_zeigen(Steuerdateiname(QStringLiteral("Wartungsliste")), false);
    EXPECT_EQ(f.DruckSteuerdatei, QStringLiteral("WartungslisteDE.prt"));
    EXPECT_EQ(f.lblSeite->text(), QStringLiteral("1"));
    EXPECT_EQ(f.lblMaxSeite->text(), QStringLiteral("1"));
    EXPECT_FALSE(f.zustand().Seitentabelle[2].Fortsetzung);
    // The same report again keeps its page.
    f.Seitenansicht_rendern();
    Seitenansicht_zeigen(Steuerdateiname(QStringLiteral("Wartungsliste")), false);
    EXPECT_EQ(f.lblSeite->text(), QStringLiteral("1"));
}

TEST_F(SeitenansichtTest, PlaceSizeLineWidthsEditorAndClosing)
{
    // First showing without a stored place.
    Seitenansicht_zeigen(Steuerdateiname(QStringLiteral("Wartungsliste")), false);
    frmSeitenansicht& f = fenster();
    EXPECT_EQ(f.pos(), QPoint(1000 / 15, 1000 / 15));
    // 6500 twips high; as wide as asked or as the button bar needs.
    EXPECT_EQ(f.height(), 6500 / 15);
    EXPECT_GE(f.width(), 6500 / 15);
    f.resize(600, 500);
    f.close();
    EXPECT_EQ(GetSetting(QStringLiteral("Zembra"), QStringLiteral("Settings"), QStringLiteral("SeiteWidth")).toString(),
              QStringLiteral("9000"));
    EXPECT_FALSE(f.geladen());

    // Printer line widths from [Druck] by the printer's name.
    EXPECT_EQ(frmSeitenansicht::Linienstaerke(QStringLiteral("HP LaserJet")), 8);
    EXPECT_EQ(frmSeitenansicht::Linienstaerke(QStringLiteral("Tintenstrahl")), 2);
    INI_schreiben(QStringLiteral("Druck"), QStringLiteral("LaserDrawWidth"), QStringLiteral("5"));
    INI_schreiben(QStringLiteral("Druck"), QStringLiteral("JetDrawWidth"), QStringLiteral("breit"));
    EXPECT_EQ(frmSeitenansicht::Linienstaerke(QStringLiteral("Büro-LASER")), 5);
    EXPECT_EQ(frmSeitenansicht::Linienstaerke(QStringLiteral("Tintenstrahl")), 2);

    // The control file goes to the desktop's editor.
    QUrl geoeffnet;
    Textanzeige_Oeffner_setzen([&](const QUrl& u) {
        geoeffnet = u;
        return true;
    });
    Seitenansicht_zeigen({}, false);
    f.CmdSteuerdatei_Click();
    Textanzeige_Oeffner_setzen({});
    EXPECT_TRUE(geoeffnet.toLocalFile().endsWith(QStringLiteral("/WartungslisteDE.prt")));
}

TEST_F(SeitenansichtTest, MeasurementWindowsPrintShowsItsReportModal)
{
    Neue_Messung_starten(0, 0);
    auto* w1 = qobject_cast<Messung*>(G().fenster.MessFenster.value(1).data());
    ASSERT_TRUE(w1);
    G().fenster.MessFensterNr = 1;
    bool modal = false;
    QString datei;
    QTimer::singleShot(0, [&] {
        frmSeitenansicht* f = frmSeitenansicht::vorhanden();
        if (!f)
            return;
        modal = f->isModal() && f->isVisible();
        datei = f->DruckSteuerdatei;
        f->close();
    });
    Dialoge::naechsteAntwort(Dialoge::Antwort::Ok);
    w1->CmdDrucken->setEnabled(true);
    w1->CmdDrucken->click();
    EXPECT_TRUE(modal);
    EXPECT_EQ(datei, QStringLiteral("MessungDE.prt"));
}

TEST_F(SeitenansichtTest, ShippedListsRenderWithoutMessages)
{
    adressen(5);
    QSqlDatabase db = DB_oeffnen(QStringLiteral("test"));
    ASSERT_TRUE(sqlAusfuehren(db, QStringLiteral("INSERT INTO Geraetetypen (typid, oemid, typbez) VALUES (7, 1, 'Typ A')")));
    ASSERT_TRUE(sqlAusfuehren(db, QStringLiteral("INSERT INTO Geraete (GeraeteID, EigentuemerID, ChipID, SerienNr, typid, "
                                                 "erstellt, Checkintervall) VALUES (1, 1000001, 'C1', 'S-1', 7, "
                                                 "'2020-01-01', 12)")));
    for (const char* datei : {"AdresslisteDE.prt", "AdresslisteEN.prt", "ReglerlisteDE.prt", "ReglerlisteEN.prt",
                              "WartungslisteDE.prt", "WartungslisteEN.prt"}) {
        Dialoge::leeren();
        Seitenansicht_zeigen(QLatin1String(datei), false);
        EXPECT_TRUE(Dialoge::aufrufe().empty()) << datei << ": " << Dialoge::aufrufe().front().text.toStdString();
        EXPECT_EQ(fenster().lblMaxSeite->text(), QStringLiteral("1")) << datei;
    }
}

// A stored checklist of 40 steps whose table takes two pages, five of them measured, shown in the
// shipped checklist reports with a stand-in for the stored-checklist window (its controls under
// the names the reports read, and its PergID). Page 1 keeps its header and table; the table goes
// on on page 2, the blocks follow where it ends; printed, every step and every block occurs once.
TEST_F(SeitenansichtTest, ChecklistReportShowsEveryStepAndEveryMeasuredBlockOnce)
{
    QSqlDatabase db = DB_oeffnen(QStringLiteral("test"));
    const QList<int> gemessen{3, 10, 20, 38, 40};
    QDir().mkpath(G().cfg.Pufferverzeichnis + QStringLiteral("/Messbilder"));
    for (int i = 1; i <= 40; ++i) {
        const int messid = gemessen.contains(i) ? 500 + i : 0;
        ASSERT_TRUE(sqlAusfuehren(db,
                                  QStringLiteral("INSERT INTO Pergschritte (PergID, Schritt, bez, R1, Messid) "
                                                 "VALUES (9, ?, ?, 'OK', ?)"),
                                  {QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')),
                                   QStringLiteral("Punkt-%1 Sichtpruefung der zweiten Stufe").arg(i, 2, 10, QLatin1Char('0')),
                                   messid}));
        if (!messid)
            continue;
        ASSERT_TRUE(sqlAusfuehren(db,
                                  QStringLiteral("INSERT INTO Messung (MessID, Datum, Flaschendruck, cpoint, Atemweg_min, "
                                                 "Atemweg_max, Mitteldruck_min, Mitteldruck_max, Atemarbeit, Bemerkungen) "
                                                 "VALUES (?, '2026-05-06 07:08:00', '190', '1,5', '-3,1', '2,4', '9,4', "
                                                 "'9,9', '1,25', ?)"),
                                  {messid, i == 10 ? QVariant(QStringLiteral("Membran getauscht")) : QVariant()}));
        QImage bild(300, 150, QImage::Format_RGB32);
        bild.fill(Qt::white);
        ASSERT_TRUE(bild.save(G().cfg.Pufferverzeichnis + QStringLiteral("/Messbilder/M%1.jpg").arg(messid)));
    }
    // The stored-checklist window as the reports see it.
    QWidget perg;
    perg.setObjectName(QStringLiteral("frmPerg"));
    perg.setProperty("PergID", 9.0);
    const std::pair<const char*, const char*> felder[] = {
        {"txtChipcardid", "TW0815"}, {"txtRegulatortyp", "Typ A"},  {"txtSNr2", "SN-77"},         {"txtName", "Taucher"},
        {"txtPerg[0]", "ES-42"},     {"txtPerg[1]", "Stufe X"}, {"txtPerg[2]", "06.05.2026"}};
    for (const auto& [name, text] : felder)
        (new QLineEdit(QString::fromUtf8(text), &perg))->setObjectName(QLatin1String(name));

    Seitenansicht_zeigen(Steuerdateiname(QStringLiteral("checklist")), false);
    frmSeitenansicht& f = fenster();
    EXPECT_EQ(f.DruckSteuerdatei, QStringLiteral("checklistDE.prt"));
    EXPECT_TRUE(Dialoge::aufrufe().empty()) << Dialoge::aufrufe().front().text.toStdString();
    ASSERT_EQ(f.lblMaxSeite->text(), QStringLiteral("2+")) << "the step table should run over page 1";
    EXPECT_EQ(f.zustand().BloeckeJeSeite[1], 0.f);
    f.cmdNext_Click();
    EXPECT_GT(f.zustand().BloeckeJeSeite[2], 0.f) << "blocks follow the end of the table";
    // Blocks announce one page at a time: paged on to the end.
    while (f.lblSeite->text() != f.lblMaxSeite->text() && f.lblSeite->text().toInt() < 20)
        QTest::mouseClick(f.cmdNext, Qt::LeftButton);
    const int seiten = f.lblSeite->text().toInt();
    EXPECT_GE(seiten, 3);
    EXPECT_EQ(f.lblMaxSeite->text(), QString::number(seiten));
    float bloecke = 0;
    for (int p = 1; p <= seiten; ++p)
        bloecke += f.zustand().BloeckeJeSeite[static_cast<size_t>(p)];
    EXPECT_EQ(bloecke, 5.f);
    EXPECT_TRUE(Dialoge::aufrufe().empty()) << Dialoge::aufrufe().front().text.toStdString();

    const QString datei = pdf(QStringLiteral("checkliste.pdf"));
    Dialoge::naechsterDruck(Dialoge::Druckwahl{datei, {}, 0, 0});
    QTest::mouseClick(f.CmdDrucken, Qt::LeftButton);
    ASSERT_EQ(pdfSeiten(datei), seiten);
    const QString text = poppler(QStringLiteral("pdftotext"), {datei, QStringLiteral("-")});
    ASSERT_FALSE(text.isEmpty());
    for (int i = 1; i <= 40; ++i) {
        const QString schritt = QStringLiteral("Punkt-%1").arg(i, 2, 10, QLatin1Char('0'));
        EXPECT_EQ(text.count(schritt), 1) << schritt.toStdString();
    }
    for (int i : gemessen) {
        const QString block = QStringLiteral("Messung %1").arg(i, 2, 10, QLatin1Char('0'));
        EXPECT_EQ(text.count(block), 1) << block.toStdString();
    }
    EXPECT_EQ(text.count(QStringLiteral("Membran getauscht")), 1);
    EXPECT_FALSE(text.contains(QStringLiteral("#Name?#")));
    const QString seite1 = poppler(QStringLiteral("pdftotext"),
                                   {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"), datei,
                                    QStringLiteral("-")});
    for (const char* kopf : {"Checkliste", "TW0815", "Typ A", "SN-77", "Taucher", "ES-42", "Stufe X", "06.05.2026",
                             "Punkt-01"})
        EXPECT_TRUE(seite1.contains(QString::fromUtf8(kopf))) << kopf;
    EXPECT_FALSE(seite1.contains(QStringLiteral("Messung 03")));
    EXPECT_EQ(text.count(QStringLiteral("TW0815")), 1) << "the header only on page 1";

    // The English file renders as well, without messages or unknown fields.
    Dialoge::leeren();
    Seitenansicht_zeigen(QStringLiteral("checklistEN.prt"), false);
    EXPECT_TRUE(Dialoge::aufrufe().empty()) << Dialoge::aufrufe().front().text.toStdString();
    EXPECT_EQ(f.lblMaxSeite->text(), QStringLiteral("2+"));
}

TEST_F(SeitenansichtTest, ShippedFilesAreCopiedOnlyWhereMissing)
{
    const QString dir = G().cfg.Pufferverzeichnis;
    for (const char* n : {"AdresslisteDE.prt", "AdresslisteEN.prt", "ReglerlisteDE.prt", "ReglerlisteEN.prt",
                          "WartungslisteDE.prt", "WartungslisteEN.prt", "MessungDE.prt", "MessungEN.prt"})
        EXPECT_TRUE(QFile::exists(dir + u'/' + QLatin1String(n))) << n;
    home.writeAnsi(QStringLiteral("BUFFER/adresslistede.prt"), QStringLiteral("' eigene\n"));
    QFile::remove(dir + QStringLiteral("/AdresslisteDE.prt"));
    home.writeAnsi(QStringLiteral("BUFFER/ReglerlisteDE.prt"), QStringLiteral("' bearbeitet\n"));
    // A maintenance list as an earlier version shipped it, whose subtitle printed only in part.
    const QString wartung = dir + QStringLiteral("/WartungslisteDE.prt");
    const QByteArray neu = home.read(QStringLiteral("BUFFER/WartungslisteDE.prt"));
    QFile::remove(wartung);
    ASSERT_TRUE(QFile::copy(QStringLiteral(ZEMBRA_FIXTURES "/report/WartungslisteDE_earlier_subtitle_with_comma.prt"),
                            wartung));
    ASSERT_TRUE(Steuerdateien_einrichten(dir));
    EXPECT_FALSE(QFile::exists(dir + QStringLiteral("/AdresslisteDE.prt")));
    EXPECT_EQ(home.read(QStringLiteral("BUFFER/ReglerlisteDE.prt")), QByteArray("' bearbeitet\r\n"));
    EXPECT_EQ(home.read(QStringLiteral("BUFFER/WartungslisteDE.prt")), neu) << "the earlier shipped file is mended";
    // The same file with one byte edited is the user's and stays.
    home.writeAnsi(QStringLiteral("BUFFER/WartungslisteDE.prt"), QStringLiteral("' eigene Wartungsliste\n"));
    ASSERT_TRUE(Steuerdateien_einrichten(dir));
    EXPECT_EQ(home.read(QStringLiteral("BUFFER/WartungslisteDE.prt")), QByteArray("' eigene Wartungsliste\r\n"));
}

// Regression: the German maintenance list's subtitle held a comma, which ends a parameter also
// between quotes, so only "Regler" printed. Every quoted text of every shipped file prints whole.
TEST_F(SeitenansichtTest, ShippedControlFilesPrintTheirQuotedTextsWhole)
{
    const QDir dir(G().cfg.Pufferverzeichnis);
    const QStringList dateien = dir.entryList({QStringLiteral("*.prt")});
    ASSERT_EQ(dateien.size(), 10);
    int texte = 0;
    for (const QString& name : dateien) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        for (const QString& zeile : Steuerdatei::Zeilen(f.readAll())) {
            const qsizetype a = zeile.indexOf(u'"');
            if (!zeile.startsWith(QStringLiteral("Drucken ")) || a < 0)
                continue;
            const qsizetype e = zeile.indexOf(u'"', a + 1);
            QStringList p;
            bool feld = true;
            Seitenansicht::Parameter_Filtern(zeile.mid(8), 5, p, feld);
            EXPECT_EQ(p[1], zeile.mid(a + 1, e - a - 1)) << name.toStdString() << ": " << zeile.toStdString();
            ++texte;
        }
    }
    EXPECT_GT(texte, 20);
    // And on the page: the maintenance list's subtitle stands there whole.
    Seitenansicht_zeigen(QStringLiteral("WartungslisteDE.prt"), false);
    const QString datei = pdf(QStringLiteral("wartung.pdf"));
    Dialoge::naechsterDruck(Dialoge::Druckwahl{datei, {}, 0, 0});
    fenster().CmdDrucken_Click();
    EXPECT_TRUE(poppler(QStringLiteral("pdftotext"), {datei, QStringLiteral("-")})
                    .contains(QStringLiteral("Regler mit fälliger Prüfung")));
}

// Each printed page is a job of its own, named after the report and its page so that it can be
// found and cancelled in the queue. A page the printer does not take is said with the printer's
// name and the page and goes to the log; the end says how many pages were sent. (Printing went
// on to the last page in silence when the queue failed midway.)
TEST_F(SeitenansichtTest, PagesGoOutAsNamedJobsAndAPageThePrinterRefusesIsReportedAndLogged)
{
    adressen(120);
    Seitenansicht_zeigen(Steuerdateiname(QStringLiteral("Adressliste")), false);
    frmSeitenansicht& f = fenster();
    QStringList titel;
    QList<int> seitenJeAuftrag;
    int verweigertAb = 0;
    frmSeitenansicht::Druckziel_setzen([&](QPrinter&) {
        return frmSeitenansicht::Druckziel{
            QStringLiteral("Werkstattdrucker"), [&](const QString& datei, const QString& t) -> std::optional<QString> {
                titel << t;
                seitenJeAuftrag << pdfSeiten(datei);
                if (verweigertAb > 0 && titel.size() >= verweigertAb)
                    return QStringLiteral("the queue refuses jobs");
                return std::nullopt;
            }};
    });
    const Dialoge::Druckwahl wahl{{}, QStringLiteral("Werkstattdrucker"), 0, 0};
    Dialoge::naechsterDruck(wahl);
    f.CmdDrucken_Click();
    const int seiten = f.lblSeite->text().toInt();
    ASSERT_GE(seiten, 3);
    QStringList erwartet;
    for (int p = 1; p <= seiten; ++p)
        erwartet << Sprachtext(QStringLiteral("Seitenansicht_Auftrag")).arg(QStringLiteral("AdresslisteDE")).arg(p);
    EXPECT_EQ(titel, erwartet);
    EXPECT_EQ(erwartet[1], QStringLiteral("AdresslisteDE, Seite 2"));
    EXPECT_EQ(seitenJeAuftrag, QList<int>(seiten, 1));
    const QString gesendet = Sprachtext(QStringLiteral("Seitenansicht_Gesendet"));
    ASSERT_EQ(Dialoge::aufrufe().size(), 1u);
    EXPECT_EQ(Dialoge::aufrufe()[0].text, gesendet.arg(seiten).arg(QStringLiteral("Werkstattdrucker")));

    // The queue refuses the second page: printing stops there and says so.
    titel.clear();
    verweigertAb = 2;
    Dialoge::leeren();
    f.cmdFirst_Click();
    Dialoge::naechsterDruck(wahl);
    f.CmdDrucken_Click();
    EXPECT_EQ(titel.size(), 2);
    ASSERT_EQ(Dialoge::aufrufe().size(), 1u);
    EXPECT_EQ(Dialoge::aufrufe()[0].text,
              Sprachtext(QStringLiteral("Seitenansicht_Seitenfehler"))
                      .arg(2)
                      .arg(QStringLiteral("Werkstattdrucker"), QStringLiteral("the queue refuses jobs"))
                  + u'\n' + gesendet.arg(1).arg(QStringLiteral("Werkstattdrucker")));
    EXPECT_TRUE(QString::fromUtf8(home.read(QStringLiteral("Zembra.Log")))
                    .contains(QStringLiteral("Printing AdresslisteDE.prt: page 2 did not reach the printer "
                                             "Werkstattdrucker: the queue refuses jobs; 1 page(s) were sent")));
    EXPECT_FALSE(f.pr().Drucker_ON);
}

// A queue whose backend fails every job took all pages, and the end said "35 page(s) sent to the
// printer" with an information icon; a stopped queue the same. The service's states of the queue
// and of the jobs it took are now read after the last page (a stand-in service gives them).
TEST_F(SeitenansichtTest, WhatTheQueueDidWithTheJobsIsReportedAndLogged)
{
    using Druckwarteschlange::Auftragsstand;
    adressen(120);
    Seitenansicht_zeigen(Steuerdateiname(QStringLiteral("Adressliste")), false);
    frmSeitenansicht& f = fenster();
    struct Fall
    {
        const char* name;
        bool angehalten;
        bool nimmtAuftraege;
        const char* warteschlange; // the queue's message
        std::function<Auftragsstand(int seite)> stand;
        const char* auftragsmeldung;
        QString erwartet; // {n}: the number of pages; empty: nothing went wrong
        const char* protokoll;
    };
    const auto t = [](const char* k) { return Sprachtext(QLatin1String(k)); };
    const auto meldung = [&](const char* m) { return u' ' + t("Druck_Dienstmeldung").arg(QLatin1String(m)); };
    const QString drucker = QStringLiteral("Werkstattdrucker");
    const Fall faelle[] = {
        {"every job completed", false, true, "", [](int) { return Auftragsstand::Fertig; }, "", {}, nullptr},
        {"the backend aborted the first job", false, true, "",
         [](int s) { return s == 1 ? Auftragsstand::Abgebrochen : Auftragsstand::Fertig; }, "job-aborted-by-system",
         t("Druck_Auftrag_gescheitert").arg(drucker, QStringLiteral("1"), t("Druck_Stand_Abgebrochen"))
             + meldung("job-aborted-by-system"),
         "job 101 (page 1) aborted: job-aborted-by-system"},
        {"the failing backend stopped the queue, the jobs wait in it", true, true, "Backend socket failed",
         [](int) { return Auftragsstand::Wartet; }, "",
         t("Druck_Warteschlange_angehalten").arg(drucker, QStringLiteral("1-{n}")) + meldung("Backend socket failed"),
         "queue stopped (pages 1-{n} waiting): Backend socket failed"},
        {"held and cancelled jobs", false, true, "",
         [](int s) { return s == 2 ? Auftragsstand::Storniert : s == 3 ? Auftragsstand::Zurueckgehalten : Auftragsstand::Fertig; },
         "", t("Druck_Auftrag_gescheitert").arg(drucker, QStringLiteral("2"), t("Druck_Stand_Storniert")) + u'\n'
                 + t("Druck_Auftrag_gescheitert").arg(drucker, QStringLiteral("3"), t("Druck_Stand_Zurueckgehalten")),
         "job 102 (page 2) cancelled; job 103 (page 3) held"},
        {"a queue that accepts no jobs with jobs still in it", false, false, "", [](int) { return Auftragsstand::Laeuft; },
         "", t("Druck_Warteschlange_gesperrt").arg(drucker, QStringLiteral("1-{n}")), "queue not accepting jobs"},
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.name);
        QList<int> gefragt;
        Druckauftraege::Dienst dienst;
        int naechste = 101;
        dienst.senden = [&](const QString&, const QString&, int* auftrag) -> std::optional<Druckwarteschlange::Fehler> {
            *auftrag = naechste++;
            return std::nullopt;
        };
        dienst.zustand = [&](const QList<int>& ids, Druckwarteschlange::Fehler*) {
            gefragt = ids;
            Druckwarteschlange::Zustand z;
            z.angehalten = fall.angehalten;
            z.nimmtAuftraege = fall.nimmtAuftraege;
            z.meldung = QString::fromLatin1(fall.warteschlange);
            for (const int id : ids)
                z.auftraege << Druckwarteschlange::Auftrag{id, fall.stand(id - 100), QString::fromLatin1(fall.auftragsmeldung)};
            return std::optional<Druckwarteschlange::Zustand>(z);
        };
        frmSeitenansicht::Druckziel_setzen([&](QPrinter&) { return frmSeitenansicht::Warteschlangenziel(drucker, dienst); });
        Dialoge::leeren();
        const qint64 logVorher = home.read(QStringLiteral("Zembra.Log")).size();
        f.cmdFirst_Click();
        Dialoge::naechsterDruck(Dialoge::Druckwahl{{}, drucker, 0, 0});
        f.CmdDrucken_Click();
        const int seiten = naechste - 101;
        ASSERT_GE(seiten, 3);
        QList<int> alle;
        for (int i = 101; i < naechste; ++i)
            alle << i;
        EXPECT_EQ(gefragt, alle) << "the ids of the jobs sent are kept and asked for";
        const QString anzahl = t("Seitenansicht_Gesendet").arg(seiten).arg(drucker);
        ASSERT_EQ(Dialoge::aufrufe().size(), 1u);
        const Dialoge::Aufruf& a = Dialoge::aufrufe()[0];
        const QString log = QString::fromUtf8(home.read(QStringLiteral("Zembra.Log")).mid(logVorher));
        if (fall.erwartet.isEmpty()) {
            EXPECT_EQ(a.text, anzahl);
            EXPECT_EQ(a.symbol, Dialoge::Symbol::Info);
            EXPECT_TRUE(log.isEmpty()) << log.toStdString();
            continue;
        }
        QString erwartet = fall.erwartet;
        erwartet.replace(QStringLiteral("{n}"), QString::number(seiten));
        EXPECT_EQ(a.text, erwartet + u'\n' + anzahl);
        EXPECT_EQ(a.symbol, Dialoge::Symbol::Fehler);
        QString protokoll = QString::fromLatin1(fall.protokoll);
        protokoll.replace(QStringLiteral("{n}"), QString::number(seiten));
        EXPECT_TRUE(log.contains(QStringLiteral("Printing AdresslisteDE.prt on Werkstattdrucker: ") + protokoll))
            << log.toStdString();
    }
    EXPECT_TRUE(Sprachtext(QStringLiteral("Seitenansicht_Gesendet")).contains(QStringLiteral("Warteschlange")))
        << "the end says the pages were handed to the queue, not that they printed";
}

// A queue whose backend fails every job without stopping the queue (the error policies that hold,
// retry or abort the job): the first reading with a failed job ended the following, and the
// message named page 1 only while every later page failed after it. The stand-in service's
// readings change from one reading to the next; the clock moves on by itself.
TEST_F(SeitenansichtTest, EveryPageWhoseJobFailedOrStillWaitsAfterAFailureIsNamed)
{
    using Druckwarteschlange::Auftragsstand;
    SchrittUhr uhr(25);
    UhrTausch tausch(&uhr);
    adressen(120);
    Seitenansicht_zeigen(Steuerdateiname(QStringLiteral("Adressliste")), false);
    frmSeitenansicht& f = fenster();
    const auto t = [](const char* k) { return Sprachtext(QLatin1String(k)); };
    const QString drucker = QStringLiteral("Werkstattdrucker");
    const QString fehlerText = QStringLiteral("backend: printer fault");
    struct Fall
    {
        const char* name;
        // The job of `seite` at the `lesung`-th reading (from 1).
        std::function<Druckwarteschlange::Auftrag(int seite, int lesung)> auftrag;
        // The box's text before the end line for n pages; empty: the end line alone, as information.
        std::function<QString(int n)> erwartet;
    };
    const auto gescheitert = [&](const QString& seiten, const char* stand, const QString& meldung) {
        return t("Druck_Auftrag_gescheitert").arg(drucker, seiten, t(stand)) + u' '
               + t("Druck_Dienstmeldung").arg(meldung);
    };
    const Fall faelle[] = {
        {"page 1 fails at the first reading and one page more at each later one",
         [&](int seite, int lesung) {
             Druckwarteschlange::Auftrag a;
             a.stand = seite <= lesung ? Auftragsstand::Zurueckgehalten : Auftragsstand::Wartet;
             a.meldung = seite <= lesung ? fehlerText : QString();
             // The service forgets page 1's job after its failure: it stays failed.
             if (seite == 1 && lesung >= 3)
                 a = {0, Auftragsstand::Unbekannt, {}, {}};
             return a;
         },
         [&](int n) { return gescheitert(QStringLiteral("1-%1").arg(n), "Druck_Stand_Zurueckgehalten", fehlerText); }},
        {"page 1 fails, the others still wait when the time is over",
         [&](int seite, int) {
             Druckwarteschlange::Auftrag a;
             a.stand = seite == 1 ? Auftragsstand::Abgebrochen : Auftragsstand::Wartet;
             a.gruende = QStringLiteral("job-aborted-by-system"); // the queue's message comes first
             return a;
         },
         [&](int n) {
             return gescheitert(QStringLiteral("1"), "Druck_Stand_Abgebrochen", QStringLiteral("queue says: paper jam"))
                    + u'\n' + t("Druck_Nicht_bestaetigt").arg(drucker, QStringLiteral("2-%1").arg(n));
         }},
        {"every job still waits, none failed",
         [&](int, int) { return Druckwarteschlange::Auftrag{0, Auftragsstand::Laeuft, {}, {}}; },
         [](int) { return QString(); }},
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.name);
        Druckauftraege::Dienst dienst;
        int naechste = 101;
        int lesungen = 0;
        dienst.senden = [&](const QString&, const QString&, int* auftrag) -> std::optional<Druckwarteschlange::Fehler> {
            *auftrag = naechste++;
            return std::nullopt;
        };
        dienst.zustand = [&](const QList<int>& ids, Druckwarteschlange::Fehler*) {
            ++lesungen;
            Druckwarteschlange::Zustand z;
            z.meldung = QStringLiteral("queue says: paper jam");
            for (const int id : ids) {
                Druckwarteschlange::Auftrag a = fall.auftrag(id - 100, lesungen);
                a.id = id;
                z.auftraege << a;
            }
            return std::optional<Druckwarteschlange::Zustand>(z);
        };
        frmSeitenansicht::Druckziel_setzen([&](QPrinter&) { return frmSeitenansicht::Warteschlangenziel(drucker, dienst); });
        Dialoge::leeren();
        f.cmdFirst_Click();
        Dialoge::naechsterDruck(Dialoge::Druckwahl{{}, drucker, 0, 0});
        f.CmdDrucken_Click();
        const int seiten = naechste - 101;
        ASSERT_GE(seiten, 3);
        ASSERT_LE(seiten, 10) << "each page fails within the readings of the few seconds";
        EXPECT_GT(lesungen, 1);
        const QString anzahl = t("Seitenansicht_Gesendet").arg(seiten).arg(drucker);
        ASSERT_EQ(Dialoge::aufrufe().size(), 1u);
        const Dialoge::Aufruf& a = Dialoge::aufrufe()[0];
        const QString erwartet = fall.erwartet(seiten);
        EXPECT_EQ(a.text, erwartet.isEmpty() ? anzahl : erwartet + u'\n' + anzahl);
        EXPECT_EQ(a.symbol, erwartet.isEmpty() ? Dialoge::Symbol::Info : Dialoge::Symbol::Fehler);
    }
}

// A queue closed to new jobs refused the first page with "the print service did not take the job
// (reason in the log)", and the reason the service gives for it was nowhere.
TEST_F(SeitenansichtTest, AQueueThatAcceptsNoJobsIsToldWithTheReasonItGives)
{
    adressen(5);
    Seitenansicht_zeigen(Steuerdateiname(QStringLiteral("Adressliste")), false);
    frmSeitenansicht& f = fenster();
    const QString drucker = QStringLiteral("Werkstattdrucker");
    Druckauftraege::Dienst dienst;
    dienst.senden = [](const QString&, const QString&, int*) -> std::optional<Druckwarteschlange::Fehler> {
        return Druckwarteschlange::Fehler{Druckwarteschlange::Fehler::Grund::NimmtKeineAuftraege,
                                          QStringLiteral("client-error-not-accepting-jobs"),
                                          QStringLiteral("Closed for servicing")};
    };
    frmSeitenansicht::Druckziel_setzen([&](QPrinter&) { return frmSeitenansicht::Warteschlangenziel(drucker, dienst); });
    for (const char* sprache : {"DE ", "EN "}) {
        SCOPED_TRACE(sprache);
        G().cfg.Sprache = QLatin1String(sprache);
        Dialoge::leeren();
        f.cmdFirst_Click();
        Dialoge::naechsterDruck(Dialoge::Druckwahl{{}, drucker, 0, 0});
        f.CmdDrucken_Click();
        ASSERT_EQ(Dialoge::aufrufe().size(), 1u);
        const QString grund = Sprachtext(QStringLiteral("Druck_NimmtKeineAuftraege")) + QStringLiteral(" (")
                              + Sprachtext(QStringLiteral("Druck_Dienstmeldung")).arg(QStringLiteral("Closed for servicing"))
                              + u')';
        EXPECT_TRUE(Dialoge::aufrufe()[0].text.startsWith(
            Sprachtext(QStringLiteral("Seitenansicht_Seitenfehler")).arg(1).arg(drucker, grund)))
            << Dialoge::aufrufe()[0].text.toStdString();
        EXPECT_FALSE(Dialoge::aufrufe()[0].text.contains(Sprachtext(QStringLiteral("Druck_Abgelehnt"))));
    }
    EXPECT_TRUE(QString::fromUtf8(home.read(QStringLiteral("Zembra.Log")))
                    .contains(QStringLiteral("client-error-not-accepting-jobs; queue: Closed for servicing")));
}

// A list laid out wider than high goes to the printer as A4 in landscape, not as a paper of its
// own 842 by 595 points.
TEST_F(SeitenansichtTest, ALandscapeListIsPrintedOnA4InLandscape)
{
    adressen(5);
    Seitenansicht_zeigen(Steuerdateiname(QStringLiteral("Adressliste")), false);
    const QString datei = pdf(QStringLiteral("quer.pdf"));
    Dialoge::naechsterDruck(Dialoge::Druckwahl{datei, {}, 0, 0});
    fenster().CmdDrucken_Click();
    const QPageLayout layout = frmSeitenansicht::drucker().pageLayout();
    EXPECT_EQ(layout.pageSize().id(), QPageSize::A4);
    EXPECT_EQ(layout.orientation(), QPageLayout::Landscape);
    const QString info = poppler(QStringLiteral("pdfinfo"), {datei});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Page size:\\s+84[12](\\.\\d+)? x 595(\\.\\d+)? pts \\(A4\\)"))))
        << info.toStdString();
}

TEST(Druckerflaeche, APageBecomesStandardPaperInItsOrientation)
{
    struct Fall
    {
        const char* name;
        double breiteMm, hoeheMm;
        QPageSize::PageSizeId papier;
        QPageLayout::Orientation lage;
    };
    const Fall faelle[] = {
        {"A4 upright", 210, 297, QPageSize::A4, QPageLayout::Portrait},
        {"A4 wider than high", 297, 210, QPageSize::A4, QPageLayout::Landscape},
        {"A5 wider than high", 210, 148, QPageSize::A5, QPageLayout::Landscape},
        {"a page of its own", 100, 50, QPageSize::Custom, QPageLayout::Landscape},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        const QPageLayout l = Druckerflaeche::Seitenlayout(f.breiteMm * 56.7, f.hoeheMm * 56.7);
        EXPECT_EQ(l.pageSize().id(), f.papier);
        EXPECT_EQ(l.orientation(), f.lage);
        const QSizeF pt = l.fullRect(QPageLayout::Point).size();
        EXPECT_NEAR(pt.width(), f.breiteMm * 72 / 25.4, 1.5);
        EXPECT_NEAR(pt.height(), f.hoeheMm * 72 / 25.4, 1.5);
    }
}

// Regression: the printer object is kept between prints, and its dialog offered the range chosen
// last; a later print into a PDF file printed only pages 3 to 5.
TEST_F(SeitenansichtTest, ThePrintDialogOpensOnAllPages)
{
    Dialoge::skripten(false);
    QPrinter& d = frmSeitenansicht::drucker();
    d.setPrintRange(QPrinter::PageRange);
    d.setFromTo(3, 5);
    bool alle = false;
    int von = -1;
    sobaldModal<QPrintDialog>(haupt.get(), [&](QPrintDialog& dialog) {
        alle = dialog.printRange() == QAbstractPrintDialog::AllPages;
        von = dialog.fromPage();
        dialog.reject();
    });
    int a = 0, b = 0;
    EXPECT_FALSE(Dialoge::Druckdialog(d, QStringLiteral("Drucken"), a, b));
    Dialoge::skripten(true);
    EXPECT_TRUE(alle);
    EXPECT_EQ(von, 0);
}

// The window as the user sees it, in German and English (ZEMBRA_GRAB_DIR keeps the pictures).
TEST_F(SeitenansichtTest, WindowShowsThePageAndItsControlsInBothLanguages)
{
    adressen(30);
    for (const char* sprache : {"DE ", "EN "}) {
        G().cfg.Sprache = QLatin1String(sprache);
        Sprache::zwischenspeicherLeeren();
        SaveSetting(QStringLiteral("Zembra"), QStringLiteral("Settings"), QStringLiteral("SeiteWidth"), 15000);
        SaveSetting(QStringLiteral("Zembra"), QStringLiteral("Settings"), QStringLiteral("SeiteHeight"), 12000);
        Seitenansicht_zeigen(Steuerdateiname(QStringLiteral("Adressliste")), false);
        frmSeitenansicht& f = fenster();
        EXPECT_EQ(f.cmdClose->text(), Sprachtext(QStringLiteral("Seitenansicht_Schliessen")));
        EXPECT_FALSE(f.cmdClose->text().isEmpty());
        const QImage seite = f.seitenbild();
        ASSERT_EQ(seite.size(), QSize(qRound(297 * 56.7 / 15), qRound(210 * 56.7 / 15)));
        // The title at the margins' corner is drawn in black, the page around it is white.
        int dunkel = 0;
        for (int x = 45; x < 200; ++x)
            for (int y = 45; y < 75; ++y)
                dunkel += seite.pixelColor(x, y).lightness() < 100;
        EXPECT_GT(dunkel, 30);
        EXPECT_EQ(seite.pixelColor(5, 5), QColor(Qt::white));
        const QPixmap bild = f.grab();
        EXPECT_FALSE(bild.isNull());
        if (const QByteArray ziel = qgetenv("ZEMBRA_GRAB_DIR"); !ziel.isEmpty())
            bild.save(QString::fromLocal8Bit(ziel) + QStringLiteral("/seitenansicht-%1.png").arg(QString::fromLatin1(sprache).trimmed()));
        f.close();
    }
}
