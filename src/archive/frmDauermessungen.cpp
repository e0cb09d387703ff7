/*
 * Runs an endurance series on measurement window 1 for one regulator chosen from the combo box,
 * and lists that regulator's stored measurements in a grid. Start readies window 1 (zero adjust,
 * or opening it), hides it and turns Messautomatik off. From then on, weiter queues one step at a
 * time on a zero-delay timer. zyklusBeginnen checks the stop flag, end time and count;
 * aufnehmenUndSpeichern takes and saves a sweep; nachbereiten makes window 1 ready again and
 * refills the grid. This goes on until serieBeenden restores the setting and unloads or shows
 * window 1. m_imSchritt marks a call into window 1 in progress, which Start and close respect.
 */
#include "archive/frmDauermessungen.h"

#include "archive/Dauermessungen.h"
#include "archive/Messungloeschen.h"
#include "core/Datenbank.h"
#include "core/Dialoge.h"
#include "core/Einstellungsdatei.h"
#include "core/Einzelfenster.h"
#include "core/Feldpruefung.h"
#include "core/Fensterbau.h"
#include "core/Format.h"
#include "core/Globals.h"
#include "core/Hauptfenster.h"
#include "core/Log.h"
#include "core/Sprache.h"
#include "core/Twips.h"
#include "core/Zahlen.h"
#include "measure/Messfenster.h"
#include "measure/Messfensterregister.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QSqlError>
#include <QStyle>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <array>

using Fensterbau::platzieren;

namespace {

// The settings section every value of this window is read from and written to.
constexpr const char* kAbschnitt = "frmDauermessungen";
constexpr int kBreiteTwips = 8625;
constexpr int kGridObenTwips = 1535; // the grid starts below the fields and buttons

// A missing key gives an empty text, which Zahlen::parse rejects, so every caller falls back to
// its default.
QString ini(const QString& schluessel)
{
    return INI_lesen(QLatin1String(kAbschnitt), schluessel, QString());
}

/// The calls of the series into window 1 run with window 1 as the current measurement window:
/// its state changes and its save act on the current window only, and a stored measurement
/// opened from the grid becomes the current one. Afterwards the previous window is current
/// again, unless the call itself made another one current.
class FensterEins
{
public:
    // Remembers the current window number and makes window 1 current for the lifetime of the
    // guard.
    FensterEins()
        : m_vorher(G().fenster.MessFensterNr)
    {
        G().fenster.MessFensterNr = 1;
    }
    ~FensterEins()
    {
        Fensterregister& reg = G().fenster;
        // Restores only when window 1 is still current and was not current before, and when the
        // previous number was 0 or still finds a window. Example: previous 3 and window 3 closed
        // during the call, so window 1 stays current.
        if (reg.MessFensterNr == 1 && m_vorher != 1 && (m_vorher == 0 || Messfenster_Nr(m_vorher)))
            reg.MessFensterNr = m_vorher;
    }
    FensterEins(const FensterEins&) = delete;
    FensterEins& operator=(const FensterEins&) = delete;

private:
    int16_t m_vorher;
};

// Caption keys of the grid columns after the hidden MessID.
constexpr std::array<const char*, 10> kSpalten{"Dauer_Datum", "Dauer_AWMin", "Dauer_AWMax", "Dauer_MDMin",
                                               "Dauer_MDMax", "Dauer_S3",   "Dauer_Cpoint", "Dauer_AArbeit",
                                               "Dauer_Ein",   "Dauer_Aus"};

} // namespace

frmDauermessungen::frmDauermessungen(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmDauermessungen"));
    // Deleted once a close is accepted, which also empties the single-instance pointer used by
    // frmDauermessungen_zeigen.
    setAttribute(Qt::WA_DeleteOnClose);
    steuerelementeAnlegen();
    laden();
}

frmDauermessungen::~frmDauermessungen()
{
    if (laeuft()) {
        // Gone without a close (the program ends): window 1 goes on measuring as configured.
        G().cfg.Messautomatik = m_Messautomatik;
    }
    // Closes the connection laden opened, by its name.
    if (!m_db.isEmpty())
        DB_schliessen(m_db);
}

void frmDauermessungen::steuerelementeAnlegen()
{
    setWindowTitle(Sprachtext(QStringLiteral("Dauer_Titel")));
    // A control placed at x, y with the given width and height (twips).
    const auto an = [](auto* w, int x, int y, int breite, int hoehe) {
        platzieren(w, x, y, breite, hoehe);
        return w;
    };
    Label3 = an(Fensterbau::label(this, "Label3", Sprachtext(QStringLiteral("Dauer_Atemregler"))), 120, 150, 1200, 300);
    ComRegler = an(Fensterbau::element<QComboBox>(this, "ComRegler"), 1320, 100, 3900, 330);
    lblAz = an(Fensterbau::label(this, "lblAz", Sprachtext(QStringLiteral("Dauer_Anzahl"))), 5400, 150, 900, 300);
    txtAz = an(Fensterbau::element<QLineEdit>(this, "txtAz"), 6300, 100, 900, 330);
    Label1 = an(Fensterbau::label(this, "Label1", Sprachtext(QStringLiteral("Dauer_Von"))), 120, 630, 1200, 300);
    txtVon = an(Fensterbau::element<QLineEdit>(this, "txtVon"), 1320, 580, 2400, 330);
    Label2 = an(Fensterbau::label(this, "Label2", QStringLiteral("-")), 3720, 630, 300, 300);
    Label2->setAlignment(Qt::AlignCenter);
    txtBis = an(Fensterbau::element<QLineEdit>(this, "txtBis"), 4020, 580, 2400, 330);

    // All three buttons sit in one row at y 1000 twips, 600 twips apart.
    const auto knopf = [this](const char* name, QStyle::StandardPixmap bild, const char* tipp, int x) {
        auto* b = Fensterbau::element<QToolButton>(this, name);
        b->setIcon(style()->standardIcon(bild));
        b->setIconSize(QSize(24, 24));
        b->setToolTip(Sprachtext(QLatin1String(tipp)));
        b->setAutoRaise(false);
        platzieren(b, x, 1000, 540, 480);
        return b;
    };
    CmdStart = knopf("CmdStart", QStyle::SP_MediaPlay, "Dauer_Start", 6540);
    CmdStop = knopf("CmdStop", QStyle::SP_MediaStop, "Dauer_Stop", 7140);
    // Only a running series enables Stop.
    CmdStop->setEnabled(false);
    CmdSchliessen = knopf("CmdSchliessen", QStyle::SP_DialogCloseButton, "Dauer_Beenden", 7740);

    // Eleven columns: the hidden MessID and the ten captions of kSpalten.
    DataGrid1 = new QTableWidget(0, 11, this);
    DataGrid1->setObjectName(QStringLiteral("DataGrid1"));
    DataGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DataGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DataGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DataGrid1->verticalHeader()->setDefaultSectionSize(Twips::px(285));
    DataGrid1->verticalHeader()->setFixedWidth(Twips::px(255));
    // A row is deleted with the Delete key or from the grid's context menu.
    DataGrid1->installEventFilter(this);
    DataGrid1->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* loeschen = new QAction(Sprachtext(QStringLiteral("Dauer_Loeschen")), DataGrid1);
    loeschen->setObjectName(QStringLiteral("actLoeschen"));
    DataGrid1->addAction(loeschen);
    connect(loeschen, &QAction::triggered, this, &frmDauermessungen::DataGrid1_BeforeDelete);
    Datagrid_formatieren();

    connect(CmdStart, &QToolButton::clicked, this, &frmDauermessungen::CmdStart_Click);
    connect(CmdStop, &QToolButton::clicked, this, &frmDauermessungen::CmdStop_Click);
    // Closing goes through Fenster_entladen, so closeEvent still decides whether a running series
    // lets the window go.
    connect(CmdSchliessen, &QToolButton::clicked, this, [this] { Fenster_entladen(this); });
    connect(DataGrid1, &QTableWidget::cellDoubleClicked, this, &frmDauermessungen::DataGrid1_DblClick);

    // Leaving a field with a text that is no number or no date keeps the focus there.
    new Feldpruefung(txtAz, [this] {
        // Leading and trailing spaces are ignored in the count.
        if (Zahlen::IsNumeric(txtAz->text().trimmed()))
            return true;
        Dialoge::MsgBox(Feldpruefung::keineZahl(Feldpruefung::feldname({lblAz->text()})), Dialoge::Knoepfe::Ok,
                        Dialoge::Symbol::Keins, {}, this);
        return false;
    });
    // Both date fields share one check; the text must be readable by Serienzeit_lesen.
    for (QLineEdit* feld : {txtVon, txtBis})
        new Feldpruefung(feld, [this, feld] {
            if (Serienzeit_lesen(feld->text()))
                return true;
            Dialoge::MsgBox(Sprachtext(QStringLiteral("Dauer_Datum_eingeben")), Dialoge::Knoepfe::Ok,
                            Dialoge::Symbol::Keins, {}, this);
            return false;
        });
}

void frmDauermessungen::laden()
{
    // The default height is 6000 twips; a saved one is rounded. The window is never lower than the
    // grid's top plus 40 pixels.
    int hoehe = 6000;
    if (const auto h = Zahlen::parse(ini(QStringLiteral("Hoehe"))))
        hoehe = static_cast<int>(Zahlen::runden(*h));
    resize(Twips::px(kBreiteTwips), std::max(Twips::px(hoehe), Twips::px(kGridObenTwips) + 40));

    txtAz->setText(ini(QStringLiteral("Az")));

    QSqlDatabase db = DB_oeffnen();
    // Only the connection name is kept; later calls look it up with QSqlDatabase::database(m_db,
    // false), which does not reopen it.
    m_db = db.connectionName();
    // A failed open is only logged here; the regulator read below then fails and shows its
    // message.
    if (!db.isOpen())
        Log_schreiben(QStringLiteral("frmDauermessungen: ") + db.lastError().text());

    // An hour later on the wall clock, as the series compares its times: in the repeated
    // autumn hour an hour of real time would give the same text again.
    const Wandzeit jetzt = Wandzeit::jetzt();
    txtBis->setText(Serienzeit_text(jetzt.plusSekunden(3600)));
    txtVon->setText(Serienzeit_text(jetzt));

    QString fehler;
    const auto regler = DauermessungRepository(db).Regler_lesen(&fehler);
    // On a failed read or no regulators the combo stays empty and unconnected, so no grid fill
    // happens.
    if (!regler) {
        Log_schreiben(QStringLiteral("frmDauermessungen: ") + fehler);
        Dialoge::MsgBox(Sprachtext(QStringLiteral("Mess_Fehlermeldung")) + u' ' + fehler, Dialoge::Knoepfe::Ok,
                        Dialoge::Symbol::Fehler, {}, this);
        return;
    }
    if (regler->empty()) {
        Dialoge::MsgBox(Sprachtext(QStringLiteral("frm_Dauermessung_5")), Dialoge::Knoepfe::Ok, Dialoge::Symbol::Keins,
                        {}, this);
        return;
    }
    {
        const QSignalBlocker still(ComRegler);
        for (const auto& r : *regler)
            ComRegler->addItem(r.Atemregler, r.GeraeteID);
        // Adding the first item makes it current, so the index goes back to -1. The
        // setCurrentIndex below then always changes it, even to 0, and fires ComRegler_Change once
        // to fill the grid.
        ComRegler->setCurrentIndex(-1);
    }
    connect(ComRegler, &QComboBox::currentIndexChanged, this, &frmDauermessungen::ComRegler_Change);
    // The regulator chosen last, when it is still there; else the first one.
    int index = 0;
    if (const auto letzter = Zahlen::parse(ini(QStringLiteral("Aktueller Regler")))) {
        // The saved value is parsed and turned back into number text before the lookup. A missing,
        // unparsable or no longer listed regulator keeps index 0.
        const int i = ComRegler->findData(Zahlen::text(*letzter));
        if (i >= 0)
            index = i;
    }
    ComRegler->setCurrentIndex(index);
}

QString frmDauermessungen::gebundenerText() const
{
    // With nothing chosen the text is empty, which parses to nothing, so callers skip their work.
    return ComRegler->currentIndex() >= 0 ? ComRegler->currentData().toString() : QString();
}

void frmDauermessungen::ComRegler_Change()
{
    if (const auto id = Zahlen::parse(gebundenerText()))
        DataGrid_fuellen(*id);
}

void frmDauermessungen::DataGrid_fuellen(double GeraeteID)
{
    // Cleared first: a failed query or a regulator without rows leaves the grid empty.
    DataGrid1->setRowCount(0);
    QString fehler;
    const auto zeilen = DauermessungRepository(QSqlDatabase::database(m_db, false))
                            .Messungen(static_cast<qint64>(GeraeteID), &fehler);
    if (!zeilen) {
        Log_schreiben(QStringLiteral("frmDauermessungen: ") + fehler);
        return;
    }
    if (zeilen->empty())
        return;
    DataGrid1->setRowCount(static_cast<int>(zeilen->size()));
    int r = 0;
    for (const auto& z : *zeilen) {
        // The order matches the header: MessID, then the ten kSpalten columns. An invalid date
        // gives an empty cell.
        const QString werte[] = {QString::number(z.MessID),
                                 z.Datum.isValid() ? Format(z.Datum, QStringLiteral("dd.mm.yy hh:nn")) : QString(),
                                 z.Atemweg_min,
                                 z.Atemweg_max,
                                 z.Mitteldruck_min,
                                 z.Mitteldruck_max,
                                 z.S3,
                                 z.cpoint,
                                 z.Atemarbeit,
                                 z.AtemarbeitEin,
                                 z.AtemarbeitAus};
        for (int s = 0; s < 11; ++s) {
            auto* it = new QTableWidgetItem(werte[s]);
            // Columns 0 and 1 (the id and the date) stay left-aligned; the values are
            // right-aligned.
            if (s >= 2)
                it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            DataGrid1->setItem(r, s, it);
        }
        ++r;
    }
    // Done again after the fill, so the columns without a saved width fit the new values.
    Datagrid_formatieren();
    // Column 1, because column 0 is hidden.
    DataGrid1->setCurrentCell(DataGrid1->rowCount() - 1, 1);
    DataGrid1->scrollToBottom();
}

void frmDauermessungen::Datagrid_formatieren()
{
    QStringList kopf{QStringLiteral("MessID")};
    for (const char* s : kSpalten)
        kopf << Sprachtext(QLatin1String(s));
    DataGrid1->setHorizontalHeaderLabels(kopf);
    DataGrid1->setColumnHidden(0, true);
    // A saved negative width becomes 0.
    for (int n = 1; n <= 10; ++n) {
        // Without a width of its own a column fits its caption and values.
        if (const auto b = Zahlen::parse(ini(QStringLiteral("Spbreite%1").arg(n))))
            DataGrid1->setColumnWidth(n, Twips::px(std::max(static_cast<int>(Zahlen::runden(*b)), 0)));
        else
            DataGrid1->resizeColumnToContents(n);
    }
}

void frmDauermessungen::Focus_holen()
{
    // Window 1's loop flag and Timer2 are off between the series' steps; called after hiding
    // window 1 and after each zero adjust.
    G().ablauf.Messschleife_aktiv = 0;
    if (Messfenster* w = Messfenster_Nr(1))
        if (w->Timer2)
            w->Timer2->stop();
}

// --- start and stop ---

void frmDauermessungen::CmdStart_Click()
{
    // A second Start during the series, or while a step is inside window 1, is ignored.
    if (laeuft() || m_imSchritt)
        return;
    const auto meldung = [this](const char* schluessel) {
        Dialoge::MsgBox(Sprachtext(QLatin1String(schluessel)), Dialoge::Knoepfe::Ok, Dialoge::Symbol::Keins, {}, this);
    };
    // The start is always now, and the field shows the actual start.
    const Wandzeit von = Wandzeit::jetzt();
    txtVon->setText(Serienzeit_text(von));
    const auto bis = Serienzeit_lesen(txtBis->text());
    // The end must be later than now; an end equal to now, or an unreadable text, is refused.
    if (!bis || *bis <= von) {
        meldung("frm_Dauermessung_1");
        return;
    }
    const QString regler = gebundenerText();
    // The regulator comes from the combo's data; it is empty, and refused, when nothing is chosen.
    if (!Zahlen::IsNumeric(regler)) {
        meldung("frm_Dauermessung_2");
        return;
    }

    // Window 1 ready, zero-adjusted; or opened for the series (the ordinary live window, also
    // while new windows would be long-term ones).
    Ablauf& a = G().ablauf;
    // Window 1 is only looked up when any measurement window is open.
    Messfenster* w = a.MessFenster_offen ? Messfenster_Nr(1) : nullptr;
    // Set before the zero adjust or the opening, so a close waits and Start is ignored meanwhile;
    // each early return clears it first.
    m_imSchritt = true;
    if (w) {
        // A window 1 that is busy (not in Zustand_Bereit) is not taken over.
        if (w->propZustand != Zustand_Bereit) {
            m_imSchritt = false;
            meldung("frm_Dauermessung_3");
            return;
        }
        // A quit of the program waits until the zero adjust has returned.
        const Beenden_aufschieben aufschub;
        const FensterEins eins;
        w->CmdNullabgleich_Click();
    } else {
        Neue_Messung_starten(Messfamilie::Gewoehnlich, 0, 0);
        // A new window is looked up again after it was started; if it did not open, w stays null.
        w = a.MessFenster_offen ? Messfenster_Nr(1) : nullptr;
    }
    m_imSchritt = false;
    if (!w) {
        Log_schreiben(QStringLiteral("frmDauermessungen: measurement window 1 could not be opened"));
        return;
    }

    // The save checks the window's regulator first and asks for one when it is empty; setting it
    // here keeps the series from asking.
    w->reglerSetzen(regler);
    m_fenster1 = w;
    CmdStart->setEnabled(false);
    CmdSchliessen->setEnabled(false);
    CmdStop->setEnabled(true);
    Serie_Zaehler = 0;
    // The series runs until this is set to 0, by Stop, the last counted cycle or the end.
    Serie_laeuft = -1;
    m_aufnahme = 0;
    // The user's Messautomatik is kept and switched off; serieBeenden, or the destructor when the
    // program ends, puts it back.
    m_Messautomatik = G().cfg.Messautomatik;
    G().cfg.Messautomatik = false;
    m_ende = *bis;
    // Window 1 stays hidden during the series; only an unsaved sweep makes serieBeenden show it
    // again.
    Fenster_verbergen(w);
    Focus_holen();
    Log_schreiben(QStringLiteral("Endurance series started: regulator ") + regler);
    // The first cycle is queued, not run inside the click.
    weiter(Schritt::Zyklus);
}

void frmDauermessungen::CmdStop_Click()
{
    txtBis->setText(Serienzeit_text(Wandzeit::jetzt()));
    Serie_laeuft = 0;
    CmdStop->setEnabled(false);
}

// --- the steps of the series ---

void frmDauermessungen::weiter(Schritt s)
{
    // The queued lambda runs only if m_schritt still names its step. A later weiter or
    // serieBeenden (Ruht) cancels a step already queued.
    m_schritt = s;
    // A zero-delay timer returns to the event loop between steps, so Stop, close and painting are
    // handled during a series.
    QTimer::singleShot(0, this, [this, s] {
        if (m_schritt != s)
            return;
        switch (s) {
        case Schritt::Zyklus:
            zyklusBeginnen();
            break;
        case Schritt::Aufnahme:
            aufnehmenUndSpeichern();
            break;
        case Schritt::Nachbereitung:
            nachbereiten();
            break;
        case Schritt::Ruht:
            break;
        }
    });
}

void frmDauermessungen::zyklusBeginnen()
{
    // The end time is read again at every cycle; a text that is no date leaves the last one.
    if (const auto bis = Serienzeit_lesen(txtBis->text()))
        m_ende = *bis;
    // Ends on Stop, on window 1 being gone, or once the end time is reached.
    if (Serie_laeuft == 0 || !m_fenster1 || Wandzeit::jetzt() >= m_ende) {
        serieBeenden();
        return;
    }
    // When the count is reached, this cycle still records; Serie_laeuft 0 then ends the series at
    // the next cycle.
    const Zaehlschritt z = Serie_zaehlen(txtAz->text(), Serie_Zaehler);
    Serie_Zaehler = z.Serie_Zaehler;
    if (z.letzter)
        Serie_laeuft = 0;
    weiter(Schritt::Aufnahme);
}

void frmDauermessungen::aufnehmenUndSpeichern()
{
    // A guarded pointer, checked again after each call into window 1, which may close it.
    const QPointer<Messfenster> w = m_fenster1;
    if (!w) {
        serieBeenden();
        return;
    }
    // Counts every cycle's recording attempt, including those that gave no sweep.
    ++m_aufnahme;
    m_imSchritt = true;
    {
        // A quit of the program waits for the recording and its save.
        const Beenden_aufschieben aufschub;
        {
            const FensterEins eins;
            w->pause_Click();
        }
        // Only a window that reached Zustand_Gemessen has a sweep to save.
        if (w && w->propZustand == Zustand_Gemessen) {
            int16_t fehler = 0;
            const FensterEins eins;
            // An empty path: the sweep is stored from the window's own buffers, not imported.
            w->Speichern(QString(), fehler);
            // The save reports its own failure. The next cycle would record over the sweep that
            // was not stored: the series ends and window 1 keeps it, for the user to save.
            if (w && (fehler == -1 || w->Messid <= 0)) {
                Log_schreiben(Sprachtext(QStringLiteral("Dauer_nicht_gespeichert")) + u' '
                              + QString::number(m_aufnahme) + QStringLiteral(" (") + w->regler() + u')');
                m_imSchritt = false;
                // true keeps window 1 open and shown, holding the sweep.
                serieBeenden(true);
                return;
            }
        } else if (w) {
            // The bench gave no sweep (the window said why): nothing to save in this cycle.
            Log_schreiben(Sprachtext(QStringLiteral("Dauer_keine_Aufnahme")) + u' ' + QString::number(m_aufnahme));
        }
    }
    m_imSchritt = false;
    weiter(Schritt::Nachbereitung);
}

void frmDauermessungen::nachbereiten()
{
    const QPointer<Messfenster> w = m_fenster1;
    if (!w) {
        serieBeenden();
        return;
    }
    m_imSchritt = true;
    {
        const Beenden_aufschieben aufschub;
        const FensterEins eins;
        // Back to ready first, then the zero adjust, as before the first recording; w is checked
        // again in case the window closed.
        w->Zustand(Zustand_Bereit);
        Focus_holen();
        if (w)
            w->CmdNullabgleich_Click();
    }
    m_imSchritt = false;
    // Refills the grid for the regulator now chosen in the combo, which the user may have changed
    // during the series.
    if (const auto id = Zahlen::parse(gebundenerText()))
        DataGrid_fuellen(*id);
    weiter(Schritt::Zyklus);
}

void frmDauermessungen::serieBeenden(bool fensterBehalten)
{
    // Ruht makes any step still queued do nothing.
    m_schritt = Schritt::Ruht;
    Serie_laeuft = 0;
    G().cfg.Messautomatik = m_Messautomatik;
    if (m_fenster1 && fensterBehalten) {
        // The MDI frame is shown as well as the window before it is activated.
        if (auto* sub = qobject_cast<QMdiSubWindow*>(m_fenster1->parentWidget()))
            sub->show();
        m_fenster1->show();
        Fenster_aktivieren(m_fenster1);
    } else if (m_fenster1) {
        // Otherwise window 1 is unloaded with the series.
        Fenster_entladen(m_fenster1);
    }
    m_fenster1 = nullptr;
    CmdStart->setEnabled(true);
    CmdSchliessen->setEnabled(true);
    CmdStop->setEnabled(false);
    Log_schreiben(QStringLiteral("Endurance series ended after %1 recordings").arg(m_aufnahme));
    emit serieBeendet();
    // A close that closeEvent put off during a step happens here, queued so it runs after the
    // current step has returned.
    if (m_schliessenNachEnde) {
        m_schliessenNachEnde = false;
        QTimer::singleShot(0, this, [this] { Fenster_entladen(this); });
    }
}

// --- the grid ---

void frmDauermessungen::DataGrid1_DblClick()
{
    const int r = DataGrid1->currentRow();
    // The MessID sits in the hidden column 0; no current row or no item does nothing.
    const QTableWidgetItem* it = r >= 0 ? DataGrid1->item(r, 0) : nullptr;
    if (!it)
        return;
    if (const auto id = Zahlen::parse(it->text()))
        Messung_laden(*id);
}

void frmDauermessungen::DataGrid1_BeforeDelete()
{
    const int r = DataGrid1->currentRow();
    const QTableWidgetItem* it = r >= 0 ? DataGrid1->item(r, 0) : nullptr;
    const auto id = it ? Zahlen::parse(it->text()) : std::nullopt;
    if (!id)
        return;
    if (Dialoge::MsgBox(Sprachtext(QStringLiteral("frm_Dauermessung_6")), Dialoge::Knoepfe::YesNo,
                        Dialoge::Symbol::Frage, {}, this)
        != Dialoge::Antwort::Yes)
        return;
    // The row and then its loop picture and buffer file; the curve picture stays.
    QSqlDatabase db = QSqlDatabase::database(m_db, false);
    const Loeschergebnis e = Messung_loeschen(db, static_cast<qint64>(*id), G().cfg.Pufferverzeichnis, false);
    if (!e.fehler.isEmpty()) {
        Log_schreiben(QStringLiteral("frmDauermessungen: ") + e.fehler);
        Dialoge::MsgBox(Sprachtext(QStringLiteral("frm_Dauermessung_4")) + u'\r' + e.fehler, Dialoge::Knoepfe::Ok,
                        Dialoge::Symbol::Fehler, {}, this);
    }
    // The grid shows what the table holds: a row whose delete failed stays in it.
    if (const auto regler = Zahlen::parse(gebundenerText()))
        DataGrid_fuellen(*regler);
    else
        DataGrid1->removeRow(r);
}

bool frmDauermessungen::eventFilter(QObject* o, QEvent* e)
{
    // The Delete key is used here and does not reach the grid.
    if (o == DataGrid1 && e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Delete) {
        DataGrid1_BeforeDelete();
        return true;
    }
    return QWidget::eventFilter(o, e);
}

// --- window ---

void frmDauermessungen::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    // The grid fills the window below kGridObenTwips, with 60-twip margins; sizes below 0 become
    // 0.
    const int oben = Twips::px(kGridObenTwips);
    DataGrid1->setGeometry(Twips::px(60), oben, std::max(width() - Twips::px(120), 0),
                           std::max(height() - oben - Twips::px(60), 0));
}

void frmDauermessungen::closeEvent(QCloseEvent* e)
{
    if (laeuft()) {
        // Closed with the program: the series stops. Inside a recording or a save, the
        // window stays until that step is over.
        CmdStop_Click();
        // The close is refused for now; serieBeenden closes the window once the step returns.
        if (m_imSchritt) {
            m_schliessenNachEnde = true;
            e->ignore();
            return;
        }
        serieBeenden();
    }
    // Settings are written only for a close that goes through.
    einstellungenSchreiben();
    e->accept();
}

void frmDauermessungen::einstellungenSchreiben()
{
    const QString abschnitt = QLatin1String(kAbschnitt);
    INI_schreiben(abschnitt, QStringLiteral("Aktueller Regler"), gebundenerText());
    // Stored in twips, the unit laden reads it back in.
    INI_schreiben(abschnitt, QStringLiteral("Hoehe"), QString::number(Twips::twips(height())));
    INI_schreiben(abschnitt, QStringLiteral("Az"), INI_zahltext(txtAz->text()));
    for (int n = 1; n <= 10; ++n)
        INI_schreiben(abschnitt, QStringLiteral("Spbreite%1").arg(n), QString::number(Twips::twips(DataGrid1->columnWidth(n))));
}

frmDauermessungen* frmDauermessungen_geladen()
{
    return Einzelfenster::offen<frmDauermessungen>();
}

void frmDauermessungen_zeigen()
{
    // One instance: the reference to the stored guarded pointer is filled on the first call and
    // reused afterwards.
    QPointer<frmDauermessungen>& w = Einzelfenster::instanz<frmDauermessungen>();
    if (!w) {
        w = new frmDauermessungen;
        // The window's own size, taken before it goes into a frame.
        const QSize groesse = w->size();
        Kindfenster_zeigen(w);
        // A child window without a control box: it closes through its own button only. The
        // frame takes the window's own size.
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget())) {
            sub->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
            sub->show();
            // The frame is given the window's size plus the frame's own borders (the difference
            // between frame and content sizes).
            sub->resize(groesse + (sub->size() - w->size()));
        }
    }
    // Also runs for a window already open, bringing it back and activating it.
    Kindfenster_zeigen(w);
    Fenster_aktivieren(w);
}
