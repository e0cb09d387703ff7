/*
 * Tests the window that finds regulators, lists their stored measurements, deletes one or opens it
 * in a measurement window, and checks its texts in both languages and its access from the menu.
 * SetUp fills the test database with types, an owner address, four regulators and three
 * measurements of R1. The tests drive the window with QTest mouse clicks in a fixed order:
 * oeffnen, then suchen, then a click in Geraeteliste, which fills Messungenliste, then a click on
 * a measurement, which loads its pictures and enables Open and Delete. Modal windows are handled
 * by sobaldSichtbar, which polls with a timer and acts inside their event loop.
 */
#include "archive/Archivbefehle.h"
#include "archive/frmMessungOeffnen.h"

#include "archive/BI.h"
#include "archive/Bufferoeffnen.h"
#include "archive/Messungspeichern.h"
#include "archive/frmMessbild.h"
#include "core/Bufferdatei.h"
#include "core/Einstellungsdatei.h"
#include "core/Format.h"
#include "core/Sprache.h"
#include "measure/Messfensterregister.h"
#include "measure/Messung.h"
#include "measure/messfenster_fixture.h"
#include "support/Abgeschnitten.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>

#include <cmath>
#include <set>

namespace {

// Regulators of the search table. R4's type has no row, so it is never listed.
constexpr qint64 R1 = 123456000101, R2 = 123456000102, R3 = 123456000103, R4 = 123456000104;
// Measurements of R1.
constexpr qint64 M1 = 123456000201, M2 = 123456000202, M3 = 123456000203;

// The picture is white with a sine line drawn in steps of 10 pixels; only its size and colour
// matter to the tests.
QByteArray jpeg(int breite, int hoehe, Qt::GlobalColor farbe)
{
    QImage bild(breite, hoehe, QImage::Format_RGB32);
    bild.fill(Qt::white);
    QPainter p(&bild);
    p.setPen(QPen(farbe, 3));
    // x + 10 < breite keeps every segment inside the picture: at 160 wide the last segment runs
    // from 140 to 150.
    for (int x = 0; x + 10 < breite; x += 10)
        p.drawLine(x, hoehe / 2 + static_cast<int>(hoehe / 3 * std::sin(x / 20.0)), x + 10,
                   hoehe / 2 + static_cast<int>(hoehe / 3 * std::sin((x + 10) / 20.0)));
    p.end();
    QByteArray b;
    QBuffer puffer(&b);
    puffer.open(QIODevice::WriteOnly);
    bild.save(&puffer, "JPG");
    return b;
}

void ablegen(const QString& pfad, const QByteArray& daten)
{
    // The parent folder is made first, since QFile does not create folders.
    QDir().mkpath(QFileInfo(pfad).path());
    QFile f(pfad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(daten);
}

void klicken(QTreeWidget* l, QTreeWidgetItem* item)
{
    ASSERT_TRUE(item);
    // The click goes to the centre of the item's rectangle in viewport coordinates, as a user
    // would click.
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(item).center());
}

// The regulator list is a view over its model; Qt::UserRole is the regulator's GeraeteID.
std::set<qint64> ids(QTreeView* l)
{
    std::set<qint64> s;
    // Only the first column is read, and the set drops the order; order is checked separately with
    // text().
    for (int i = 0; i < l->model()->rowCount(); ++i)
        s.insert(l->model()->index(i, 0).data(Qt::UserRole).toLongLong());
    return s;
}

int zeilen(QTreeView* l)
{
    return l->model()->rowCount();
}

QString text(QTreeView* l, int zeile, int spalte)
{
    return l->model()->index(zeile, spalte).data().toString();
}

QModelIndex zeile(QTreeView* l, qint64 id)
{
    // Returns the first-column index of the regulator's row, or an invalid index if it is not
    // listed, which klicken then rejects.
    for (int i = 0; i < l->model()->rowCount(); ++i)
        if (l->model()->index(i, 0).data(Qt::UserRole).toLongLong() == id)
            return l->model()->index(i, 0);
    return {};
}

void klicken(QTreeView* l, const QModelIndex& i)
{
    ASSERT_TRUE(i.isValid());
    // scrollTo brings the row into view, so its rectangle lies inside the viewport and the click
    // hits it.
    l->scrollTo(i);
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualRect(i).center());
}

QTreeWidgetItem* zeile(QTreeWidget* l, qint64 id)
{
    // Measurement items store one character before the id in Qt::UserRole; mid(1) drops it before
    // the comparison.
    for (int i = 0; i < l->topLevelItemCount(); ++i)
        if (l->topLevelItem(i)->data(0, Qt::UserRole).toString().mid(1).toLongLong() == id)
            return l->topLevelItem(i);
    return nullptr;
}

// Runs f on the first visible top-level widget of type T as soon as it shows (for modal windows).
template <typename T>
void sobaldSichtbar(std::function<void(T&)> f)
{
    // A modal window blocks the test inside its own event loop, so the action must come from a
    // timer firing inside that loop, every 5 ms.
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, f] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* t = qobject_cast<T*>(w); t && t->isVisible()) {
                // The timer is stopped before f runs, so f runs once even if f spins the event
                // loop.
                timer->stop();
                timer->deleteLater();
                f(*t);
                return;
            }
    });
    timer->start();
}

} // namespace

class MessungOeffnen : public MessfensterTest
{
protected:
    void SetUp() override
    {
        MessfensterTest::SetUp();
        // Binds the archive commands to haupt, whose menu entries the menu test triggers.
        Archiv_anbinden(*haupt);
        // Rights 3 and 6 both let the window open; the menu test shows that one of them is needed.
        G().benutzer.Rechte = QStringLiteral("#3#6#");
        G().mess.GWL = 0;
        // English texts with a US locale make numbers use a decimal point, as the expected list
        // texts do.
        G().cfg.Sprache = QStringLiteral("EN ");
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));

        // The doubled quote puts the type name "O'Neill 2" into the table.
        sql(QStringLiteral("INSERT INTO Geraetetypen (typid, typbez) VALUES (58, 'AB-Mini'), (59, 'O''Neill 2')"));
        sql(QStringLiteral("INSERT INTO Adresse (AdressID, Firma) VALUES (123456000001, 'Tauchbasis Nord')"));
        // Each row holds id, chip id, serial number and type id. R3 has no chip id, so "%" does
        // not find it; R4's type 999 has no row.
        const QVariantList regler[] = {
            {R1, QStringLiteral("ZEM12"), QStringLiteral("A100"), 58},
            {R2, QStringLiteral("ZEM1X2"), QStringLiteral("O'Brien 7"), 57},
            {R3, QVariant(), QStringLiteral("B%50"), 59},
            {R4, QStringLiteral("ZEM99"), QStringLiteral("C200"), 999},
        };
        sql(QStringLiteral("INSERT INTO oemmodell (oemid, bez) VALUES (7, 'Tauchwerk')"));
        sql(QStringLiteral("INSERT INTO Geraetetypen (typid, typbez, oemid) VALUES (57, 'TW 300', 7)"));
        for (const QVariantList& r : regler)
            sql(QStringLiteral("INSERT INTO Geraete (GeraeteID, ChipID, SerienNr, typid, EigentuemerID) "
                               "VALUES (?, ?, ?, ?, 123456000001)"),
                r);
        // M2 holds NULLs and a non-number, M3 a text that is no date and a cpoint of "abc"; the
        // list shows these fields empty.
        const QVariantList messungen[] = {
            {M1, QStringLiteral("2026-03-04 09:30:00"), QStringLiteral("-3.5"), QStringLiteral("12"),
             QStringLiteral("8.2"), QStringLiteral("9"), QStringLiteral("1.23"), QStringLiteral("3.4")},
            {M2, QStringLiteral("2026-05-01 10:00:00"), QVariant(), QStringLiteral("12"), QStringLiteral("x"),
             QStringLiteral("9"), QVariant(), QVariant()},
            {M3, QStringLiteral("no date"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
             QStringLiteral("4"), QStringLiteral("0.5"), QStringLiteral("abc")},
        };
        for (const QVariantList& m : messungen)
            sql(QStringLiteral("INSERT INTO Messung (MessID, GeraeteID, Datum, Atemweg_min, Atemweg_max, "
                               "Mitteldruck_min, Mitteldruck_max, Atemarbeit, cpoint) VALUES (?, %1, ?, ?, ?, ?, ?, ?, ?)")
                    .arg(R1),
                m);
    }

    void TearDown() override
    {
        // delete on a null QPointer is a no-op, so this works whether or not a test opened the
        // window.
        delete fenster.data();
        frmMessungOeffnen_entladen();
        QLocale::setDefault(QLocale::system());
        MessfensterTest::TearDown();
    }

    frmMessungOeffnen& oeffnen()
    {
        // fenster is a QPointer, so it becomes null if the window is deleted elsewhere, as the
        // Open test checks.
        fenster = new frmMessungOeffnen;
        fenster->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(fenster));
        return *fenster;
    }

    void suchen(frmMessungOeffnen& w, const QString& chip, const QString& serie, const QString& typ)
    {
        w.txtFindeChipid->setText(chip);
        w.txtFindeSerienNr->setText(serie);
        w.txtFindeReglertyp->setText(typ);
        QTest::mouseClick(w.CmdSearch, Qt::LeftButton);
    }

    QString datei(const QString& rel) const { return G().cfg.Pufferverzeichnis + u'/' + rel; }

    void dateienVon(qint64 id)
    {
        ablegen(datei(QStringLiteral("Messbilder/M%1.jpg").arg(id)), jpeg(160, 120, Qt::blue));
        ablegen(datei(QStringLiteral("Messbilder/A%1.jpg").arg(id)), jpeg(300, 100, Qt::darkGreen));
        ablegen(datei(QStringLiteral("Messungen/M%1.BFS").arg(id)), QByteArray("BFS"));
    }

    bool zeileDa(qint64 id)
    {
        // Reads through its own connection, so the check sees what the database holds and not what
        // the window shows.
        QSqlDatabase db = DB_oeffnen(QStringLiteral("test"));
        QSqlQuery q(db);
        q.prepare(QStringLiteral("SELECT 1 FROM Messung WHERE MessID = ?"));
        q.addBindValue(id);
        return q.exec() && q.next();
    }

    QPointer<frmMessungOeffnen> fenster;
};

TEST_F(MessungOeffnen, SearchTextsAreBoundSubstringsWithTheirWildcards)
{
    struct Fall
    {
        const char* name;
        const char* chip;
        const char* serie;
        const char* typ;
        std::set<qint64> erwartet;
    };
    // "ZEM1_2" needs six characters, so ZEM12 fails and ZEM1X2 matches; in "criteria combine",
    // "12" finds only ZEM12 and "ab-" finds AB-Mini regardless of case.
    const Fall faelle[] = {
        {"all empty: every regulator with a type row", "", "", "", {R1, R2, R3}},
        {"% matches every chip id there is", "%", "", "", {R1, R2}},
        {"_ matches one character", "ZEM1_2", "", "", {R2}},
        {"a quote is a character", "", "O'Bri", "", {R2}},
        {"a quote in the type name", "", "", "O'Neill", {R3}},
        {"no match in the middle of a word is missed", "", "%50", "", {R3}},
        {"criteria combine", "12", "", "ab-", {R1}},
        {"a statement in the text stays text", "", "' OR '1'='1", "", {}},
    };
    frmMessungOeffnen& w = oeffnen();
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        suchen(w, QString::fromUtf8(f.chip), QString::fromUtf8(f.serie), QString::fromUtf8(f.typ));
        EXPECT_EQ(ids(w.Geraeteliste), f.erwartet);
        EXPECT_TRUE(Dialoge::aufrufe().empty());
        // An empty result paints the list in the button colour, a filled one in the base colour.
        EXPECT_EQ(w.Geraeteliste->backgroundRole(), f.erwartet.empty() ? QPalette::Button : QPalette::Base);
        // A search with a criterion hands Enter to Open; one without leaves it with Search.
        const bool kriterium = *f.chip || *f.serie || *f.typ;
        EXPECT_EQ(w.CmdOpen->isDefault(), kriterium);
        EXPECT_EQ(w.CmdSearch->isDefault(), !kriterium);
        // A new search leaves no measurement chosen, so Open stays disabled and AktMessID is 0.
        EXPECT_FALSE(w.CmdOpen->isEnabled());
        EXPECT_EQ(w.AktMessID(), 0);
        QTest::mouseClick(w.txtFindeChipid, Qt::LeftButton);
    }
    // The list is kept sorted by the clicked column; a second click turns the order round.
    suchen(w, {}, {}, {});
    QHeaderView* kopf = w.Geraeteliste->header();
    // A point 5 pixels into the header section of the second column, the serial number.
    const QPoint spalte2(kopf->sectionViewportPosition(1) + 5, kopf->height() / 2);
    QTest::mouseClick(kopf->viewport(), Qt::LeftButton, {}, spalte2);
    // Ascending, the serials run A100, B%50, O'Brien 7; the second click makes O'Brien 7 first.
    EXPECT_EQ(text(w.Geraeteliste, 0, 1), QStringLiteral("A100"));
    QTest::mouseClick(kopf->viewport(), Qt::LeftButton, {}, spalte2);
    EXPECT_EQ(text(w.Geraeteliste, 0, 1), QStringLiteral("O'Brien 7"));
    // A new search comes in the order chosen last.
    suchen(w, QStringLiteral("ZEM"), {}, {});
    ASSERT_EQ(zeilen(w.Geraeteliste), 2);
    EXPECT_EQ(text(w.Geraeteliste, 0, 1), QStringLiteral("O'Brien 7"));
    EXPECT_EQ(text(w.Geraeteliste, 1, 1), QStringLiteral("A100"));
    // Re-sorting moves the choice with its regulator: its measurements stay listed.
    klicken(w.Geraeteliste, zeile(w.Geraeteliste, R1));
    ASSERT_EQ(w.Messungenliste->topLevelItemCount(), 3);
    QTest::mouseClick(kopf->viewport(), Qt::LeftButton, {}, spalte2);
    EXPECT_EQ(text(w.Geraeteliste, 0, 1), QStringLiteral("A100"));
    const QModelIndexList gewaehlt = w.Geraeteliste->selectionModel()->selectedRows();
    ASSERT_EQ(gewaehlt.size(), 1);
    EXPECT_EQ(gewaehlt.front().row(), 0);
    EXPECT_EQ(gewaehlt.front().data(Qt::UserRole).toLongLong(), R1);
    EXPECT_EQ(w.Geraeteliste->currentIndex().row(), 0);
    EXPECT_EQ(w.Messungenliste->topLevelItemCount(), 3);
}

TEST_F(MessungOeffnen, MeasurementListShowsPressuresInTheDisplayUnitAndTheWorkAsStored)
{
    struct Fall
    {
        const char* name;
        float faktor;
        QStringList m1, m2, m3;
    };
    // The expected dates come from the same Format call the window uses, so they hold in any
    // locale.
    const QString datum = Format(QDateTime(QDate(2026, 3, 4), QTime(9, 30)), QStringLiteral("General Date"));
    const QString datum2 = Format(QDateTime(QDate(2026, 5, 1), QTime(10, 0)), QStringLiteral("General Date"));
    const Fall faelle[] = {
        {"mbar and bar", 1.0f,
         {datum, "-3.5 -> 12.0", "8.2 -> 9.0", "1.23", "3.4"},
         {datum2, "", "", "", ""},
         {"no date", "1.0 -> 2.0", "3.0 -> 4.0", "0.5", ""}},
        {"psi display", 14.5038f,
         {datum, "-50.8 -> 174.0", "118.9 -> 130.5", "1.23", "49.3"},
         {datum2, "", "", "", ""},
         {"no date", "14.5 -> 29.0", "43.5 -> 58.0", "0.5", ""}},
    };
    frmMessungOeffnen& w = oeffnen();
    suchen(w, {}, {}, {});
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        G().cfg.Einheitenfaktor = f.faktor;
        // The selection is cleared so the click is a new choice that reloads the list under the
        // new factor.
        w.Geraeteliste->clearSelection();
        klicken(w.Geraeteliste, zeile(w.Geraeteliste, R1));
        EXPECT_EQ(w.txtKunde->text(), QStringLiteral("Tauchbasis Nord"));
        ASSERT_EQ(w.Messungenliste->topLevelItemCount(), 3);
        // Newest first by the stored text.
        const QStringList* erwartet[] = {&f.m3, &f.m2, &f.m1};
        for (int i = 0; i < 3; ++i)
            for (int s = 0; s < 5; ++s)
                EXPECT_EQ(w.Messungenliste->topLevelItem(i)->text(s), erwartet[i]->at(s)) << i << "," << s;
        EXPECT_FALSE(w.CmdOpen->isEnabled());
        EXPECT_FALSE(w.CmdDelete->isEnabled());
    }
    // A regulator without measurements: an empty list in the menu colour.
    klicken(w.Geraeteliste, zeile(w.Geraeteliste, R2));
    EXPECT_EQ(w.Messungenliste->topLevelItemCount(), 0);
    EXPECT_EQ(w.Messungenliste->backgroundRole(), QPalette::Button);
    // Its header cannot re-sort it.
    EXPECT_FALSE(w.Messungenliste->header()->sectionsClickable());
}

TEST_F(MessungOeffnen, DeleteAsksThenRemovesRowBeforeFilesAndNeverFilesOfARowThatStays)
{
    struct Fall
    {
        const char* name;
        Dialoge::Antwort antwort;
        bool zeileVerweigert;
        bool geloescht;
    };
    // Order matters: the Yes case deletes M1 and must come last, since the files are laid down
    // only once before the loop.
    const Fall faelle[] = {
        {"No keeps everything", Dialoge::Antwort::No, false, false},
        {"the database refuses the row: the files stay", Dialoge::Antwort::Yes, true, false},
        {"Yes deletes row and files", Dialoge::Antwort::Yes, false, true},
    };
    frmMessungOeffnen& w = oeffnen();
    suchen(w, QStringLiteral("ZEM12"), {}, {});
    dateienVon(M1);
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        Dialoge::leeren();
        // The trigger is dropped each time, so only the refusing case has it.
        sql(QStringLiteral("DROP TRIGGER IF EXISTS kein_loeschen"));
        if (f.zeileVerweigert)
            sql(QStringLiteral("CREATE TRIGGER kein_loeschen BEFORE DELETE ON Messung "
                               "BEGIN SELECT RAISE(ABORT, 'database is locked'); END"));
        // The search for ZEM12 lists only R1, so row 0 is R1.
        klicken(w.Geraeteliste, w.Geraeteliste->model()->index(0, 0));
        klicken(w.Messungenliste, zeile(w.Messungenliste, M1));
        // AktMessID returns a double, hence the cast.
        ASSERT_EQ(w.AktMessID(), static_cast<double>(M1));
        Dialoge::naechsteAntwort(f.antwort);
        QTest::mouseClick(w.CmdDelete, Qt::LeftButton);

        const QStringList m = meldungen();
        ASSERT_FALSE(m.isEmpty());
        EXPECT_EQ(m.front(), Sprachtext(QStringLiteral("MessungOeffnen_Msgbox1")));
        EXPECT_EQ(Dialoge::aufrufe().front().knoepfe, Dialoge::Knoepfe::YesNo);
        if (f.zeileVerweigert) {
            ASSERT_EQ(m.size(), 2);
            EXPECT_TRUE(m[1].startsWith(Sprachtext(QStringLiteral("frm_MessungOeffnen1")))) << m[1].toStdString();
            EXPECT_TRUE(m[1].contains(QStringLiteral("locked")));
        } else {
            EXPECT_EQ(m.size(), 1);
        }
        EXPECT_EQ(zeileDa(M1), !f.geloescht);
        for (const char* rel : {"Messbilder/M%1.jpg", "Messbilder/A%1.jpg", "Messungen/M%1.BFS"})
            EXPECT_EQ(QFile::exists(datei(QString::fromLatin1(rel).arg(M1))), !f.geloescht) << rel;
        EXPECT_EQ(zeile(w.Messungenliste, M1) != nullptr, !f.geloescht);
        EXPECT_EQ(w.Messungenliste->topLevelItemCount(), f.geloescht ? 2 : 3);
    }
    // After the deletion nothing is chosen, so Delete is disabled again.
    EXPECT_FALSE(w.CmdDelete->isEnabled());
    EXPECT_EQ(w.AktMessID(), 0);
}

TEST_F(MessungOeffnen, OpenLoadsASavedMeasurementWithItsCurvesAndPictures)
{
    // A measurement stored as a save stores it: row, buffer file and both pictures.
    const int m = 600;
    // 600 samples per channel: a sine for the airway pressure, a slow rise for the mid pressure
    // and a constant 210 for the high pressure.
    std::vector<float> atem(m), mittel(m), hoch(m, 210.0f);
    for (int i = 0; i < m; ++i) {
        atem[static_cast<size_t>(i)] = 5.0f * std::sin(static_cast<float>(i) / 60.0f);
        mittel[static_cast<size_t>(i)] = 9.0f + static_cast<float>(i) / 1000.0f;
    }
    const std::vector<Bufferdatei::Schreibkanal> kanaele{{QStringLiteral("Atemwegsdruck"), QStringLiteral("mbar"), atem},
                                                         {QStringLiteral("Mitteldruck"), QStringLiteral("bar"), mittel},
                                                         {QStringLiteral("Hochdruck"), QStringLiteral("bar"), hoch}};
    Messdatensatz satz;
    satz.GeraeteID = R2;
    satz.Datum = Wandzeit{QDate(2026, 12, 1), QTime(8, 15)};
    satz.tiv = 2400;
    satz.Bemerkungen = QStringLiteral("dicht");
    satz.ergebnisse = {-5.f, 5.f, 9.f, 9.6f, 210.f, 0.f};
    satz.Atemarbeit = 0.87;
    satz.Bufferdatei = Bufferdatei::schreiben(kanaele, m, 0.001f, satz.Datum);
    satz.Kurvenbild = jpeg(300, 100, Qt::darkGreen);
    satz.Schleifenbild = jpeg(160, 120, Qt::blue);
    QSqlDatabase db = DB_oeffnen(QStringLiteral("test"));
    // Messung_ablegen stores the row, the buffer file and both pictures; a Messid above 0 means it
    // was saved, otherwise fehler holds the reason.
    const Speicherergebnis gespeichert = Messung_ablegen(db, satz, QStringLiteral("123456"), G().cfg.Pufferverzeichnis);
    ASSERT_GT(gespeichert.Messid, 0) << gespeichert.fehler.toStdString();

    frmMessungOeffnen& w = oeffnen();
    suchen(w, {}, QStringLiteral("Brien"), {});
    klicken(w.Geraeteliste, zeile(w.Geraeteliste, R2));
    ASSERT_EQ(w.Messungenliste->topLevelItemCount(), 1);
    // The stored results -5 and 5 are shown as the range "-5.0 -> 5.0", the work 0.87 as stored.
    EXPECT_EQ(w.Messungenliste->topLevelItem(0)->text(1), QStringLiteral("-5.0 -> 5.0"));
    EXPECT_EQ(w.Messungenliste->topLevelItem(0)->text(3), QStringLiteral("0.87"));
    klicken(w.Messungenliste, w.Messungenliste->topLevelItem(0));
    EXPECT_TRUE(w.CmdOpen->isEnabled());
    // pbox shows the 160 × 120 loop picture, ImgAwkurve the 300 × 100 curve picture.
    EXPECT_EQ(w.pbox->pixmap().size(), QSize(160, 120));
    EXPECT_EQ(w.ImgAwkurve->pixmap().size(), QSize(300, 100));

    // The viewer shows the picture at its own size, however small the image on the window is.
    QSize imBetrachter;
    // Double-clicking the curve picture opens the viewer modally; the callback reads its picture
    // size and closes it so the test can go on.
    sobaldSichtbar<frmMessbild>([&](frmMessbild& b) {
        imBetrachter = b.ImgMessbild->pixmap().size();
        EXPECT_EQ(b.windowTitle(), Sprachtext(QStringLiteral("Messbild_Titel")));
        EXPECT_GE(b.ImgMessbild->width(), 300);
        b.close();
    });
    QTest::mouseDClick(w.ImgAwkurve, Qt::LeftButton);
    EXPECT_EQ(imBetrachter, QSize(300, 100));

    // Open hides the window and loads the measurement through the channel picker.
    sobaldSichtbar<BI>([](BI& bi) { QTest::mouseClick(bi.Command1, Qt::LeftButton); });
    QTest::mouseClick(w.CmdOpen, Qt::LeftButton);
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(fenster) << "Open keeps the window loaded";
    EXPECT_TRUE(meldungen().isEmpty()) << meldungen().join(u'|').toStdString();
    // The loaded measurement appears in the measurement window registered as number 2.
    QPointer<Messung> mw = qobject_cast<Messung*>(Messfenster_Nr(2));
    ASSERT_TRUE(mw);
    EXPECT_EQ(mw->Messid, static_cast<double>(gespeichert.Messid));
    EXPECT_EQ(mw->txtRegSerienNr->text(), QStringLiteral("O'Brien 7"));
    EXPECT_EQ(mw->txtRegChipkarte->text(), QStringLiteral("ZEM1X2"));
    EXPECT_EQ(mw->txtBemerkungen->toPlainText(), QStringLiteral("dicht"));
    const Messpuffer& p = mw->puffer();
    for (int i : {1, 100, 300, m - 1}) {
        const auto j = static_cast<size_t>(i);
        // Buffer index j holds the sample written at j - 1; the tolerance allows two steps of
        // 10/65535 for the first channel and 0.6/65535 for the second.
        EXPECT_NEAR(p.a[j], atem[j - 1], 2 * 10.0 / 65535) << i;
        EXPECT_NEAR(p.b[j], mittel[j - 1], 2 * 0.6 / 65535) << i;
    }

    // Screenshots are taken only when ZEMBRA_GRAB_DIR is set.
    const QString bild = qEnvironmentVariable("ZEMBRA_GRAB_DIR");
    if (!bild.isEmpty()) {
        mw->resize(900, 700);
        mw->grab().save(QDir(bild).filePath(QStringLiteral("Messung_geoeffnet.png")));
    }
}

TEST_F(MessungOeffnen, TextsAndPicturesInBothLanguages)
{
    dateienVon(M1);
    for (const char* sprache : {"DE", "EN"}) {
        SCOPED_TRACE(sprache);
        // Sprache::code3 turns the two-letter code into the form the configuration stores.
        G().cfg.Sprache = Sprache::code3(QLatin1String(sprache));
        // The window is rebuilt so it takes its texts in the new language.
        delete fenster.data();
        frmMessungOeffnen& w = oeffnen();
        EXPECT_EQ(w.windowTitle(), Sprachtext(QStringLiteral("MessungOeffnen")));
        for (QLabel* l : {w.Label1, w.Label2, w.Label3, w.Label4, w.Label5, w.Label6, w.lblKunde})
            EXPECT_FALSE(l->text().isEmpty()) << l->objectName().toStdString();
        for (QPushButton* b : {w.CmdSearch, w.CmdOpen, w.CmdDelete, w.CmdAbbrechen})
            EXPECT_FALSE(b->text().isEmpty()) << b->objectName().toStdString();
        EXPECT_EQ(w.Messungenliste->headerItem()->text(3), Sprachtext(QStringLiteral("MessungOeffnen_Atemarbeit")));
        suchen(w, QStringLiteral("ZEM"), {}, {});
        klicken(w.Geraeteliste, zeile(w.Geraeteliste, R1));
        klicken(w.Messungenliste, zeile(w.Messungenliste, M1));
        EXPECT_FALSE(w.pbox->pixmap().isNull());
        // No label or button may show a cut text in either language.
        EXPECT_EQ(abgeschnitteneTexte(&w), QStringList());
        const QString bild = qEnvironmentVariable("ZEMBRA_GRAB_DIR");
        if (!bild.isEmpty()) {
            w.grab().save(QDir(bild).filePath(QStringLiteral("frmMessungOeffnen_%1.png").arg(QLatin1String(sprache))));
            frmMessbild b(w.ImgAwkurve->pixmap());
            b.show();
            b.grab().save(QDir(bild).filePath(QStringLiteral("frmMessbild_%1.png").arg(QLatin1String(sprache))));
        }
    }
}

TEST_F(MessungOeffnen, MenuEntriesOpenTheWindowOrTheFileImportForTheirRights)
{
    struct Fall
    {
        const char* name;
        const char* rechte;
        const char* eintrag;
        bool fenster;
        bool dateidialog;
    };
    const Fall faelle[] = {
        {"Open with right 3", "#3#", "mnuFileOpen", true, false},
        {"Open with right 6", "#6#", "mnuFileOpen", true, false},
        {"Open without 3 or 6", "#1#13#", "mnuFileOpen", false, false},
        {"Import stays with the file dialog", "#6#", "mnuFileImport", false, true},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        Dialoge::leeren();
        G().benutzer.Rechte = QString::fromLatin1(f.rechte);
        bool gezeigt = false;
        // Only the cases that expect the window set the callback; it cancels the window, which
        // would otherwise block the trigger.
        if (f.fenster)
            sobaldSichtbar<frmMessungOeffnen>([&](frmMessungOeffnen& w) {
                // The window counts as shown only if it is modal.
                gezeigt = w.isModal();
                // The width set here, 150, is read back from the INI as "2250" once Cancel unloads
                // the window.
                w.Geraeteliste->setColumnWidth(0, 150);
                QTest::mouseClick(w.CmdAbbrechen, Qt::LeftButton);
            });
        haupt->Eintrag(QLatin1String(f.eintrag))->trigger();
        EXPECT_EQ(gezeigt, f.fenster);
        bool dialog = false;
        for (const auto& a : Dialoge::aufrufe())
            dialog = dialog || a.art == Dialoge::Aufruf::DateiOeffnen;
        EXPECT_EQ(dialog, f.dateidialog);
        // The refusal message NoAccess is expected only when neither the window nor the file
        // dialog appears.
        const bool verweigert = meldungen().contains(Sprachtext(QStringLiteral("NoAccess")));
        EXPECT_EQ(verweigert, !f.fenster && !f.dateidialog);
        if (f.fenster) {
            // Cancel unloads it; its column widths are kept.
            EXPECT_EQ(frmMessungOeffnen_offen(), nullptr);
            EXPECT_EQ(INI_lesen(QStringLiteral("frmMessungOeffnen"), QStringLiteral("GlisteSpbreite1"), {}),
                      QStringLiteral("2250"));
        }
    }
}
