/*
 * Builds and runs the table window of one measurement window. anzeigen takes the family's current
 * window number and either reuses the table registered under it or creates one. The constructor
 * lays out the controls, then laden snapshots the samples and stores the number in lblMDINr; every
 * later lookup of the measurement window goes through that label. Scrolling redraws a page from
 * the snapshot, dragging shows the time under the slider, interpolation resamples and re-snapshots
 * the recording, export writes the snapshot with a header, and closing frees the register slot.
 */
#include "analysis/Tabelle.h"

#include "analysis/ansicht.h"
#include "analysis/messtabelle.h"
#include "core/Dialoge.h"
#include "core/Fensterbau.h"
#include "core/Globals.h"
#include "core/Hauptfenster.h"
#include "core/Log.h"
#include "core/Sprache.h"
#include "core/Twips.h"
#include "measure/Messfenster.h"
#include "measure/Messfensterregister.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollBar>
#include <QTableWidget>


using Fensterbau::platzieren;

namespace {

const QColor kopfGrau(0xC0, 0xC0, 0xC0);

/// A caption that is wider than its button gets a smaller font rather than being cut off.
void passend(QPushButton* b)
{
    QFont f = b->font();
    const QString t = b->text().remove(QLatin1Char('&'));
    // The mnemonic '&' is removed because it is not drawn. The font shrinks in 0.5-pt steps while
    // the text plus 8 px is wider than the button. The loop tests the size before each step, so a
    // start of 8.25 can end at 5.75: 8.25, 7.75, 7.25, 6.75, 6.25, then 5.75.
    while (f.pointSizeF() > 6 && QFontMetrics(f).horizontalAdvance(t) + 8 > b->width())
        f.setPointSizeF(f.pointSizeF() - 0.5);
    b->setFont(f);
}

QString text(const QLabel* l)
{
    return l ? l->text() : QString();
}

QString titel(const QGroupBox* g)
{
    return g ? g->title() : QString();
}

Tabellenformat format()
{
    // The unit factor from the configuration, and whether the third sensor reads in psi; both
    // steer how Tabellenzelle and Export_inhalt format values.
    return {G().cfg.Einheitenfaktor, G().mess.Sensor3Einheit == QLatin1String("psi")};
}

void anzeigen(bool lz)
{
    Fensterregister& reg = G().fenster;
    const int n = lz ? reg.LzMessFensterNr : reg.MessFensterNr;
    // Zero means no measurement window has been chosen, so the user gets a message. A negative
    // number is ignored silently.
    if (n == 0) {
        Dialoge::MsgBox(Sprachtext(QStringLiteral("System_Msgbox3")));
        return;
    }
    if (n < 0)
        return;
    auto& liste = lz ? reg.LzTabellenFenster : reg.TabellenFenster;
    // The register grows on demand, so a number past its end gets an empty slot: n = 5 on a
    // register of size 3 makes it size 6.
    if (liste.size() <= n)
        liste.resize(n + 1);
    // An open table of this number is reused: shown again if hidden, then brought to the front, so
    // each number has at most one table per family.
    if (QWidget* t = liste[n]) {
        if (!t->isVisible())
            Kindfenster_zeigen(t);
        Fenster_aktivieren(t);
        return;
    }
    Hauptfensterdienst* f = Messhauptfenster();
    // The main window becomes the parent only when it has no MDI area.
    QWidget* eltern = f && !f->mdiBereich() ? f->widget() : nullptr;
    Tabelle* t = lz ? new frmLzTabelle(eltern) : new Tabelle(eltern);
    // A table that found no measurement window is deleted right away, before it is shown or
    // registered, and the slot stays empty.
    if (!t->geladen()) {
        delete t;
        return;
    }
    liste[n] = t;
    t->setWindowTitle(Sprachtext(QStringLiteral("Tab_Ueberschrift")) + QStringLiteral(" ") + QString::number(n));
    Kindfenster_zeigen(t);
    // The frame hook is set up after the window is shown; if festerRahmen yields no frame, no
    // activation hook is connected.
    t->rahmenEinrichten();
}

} // namespace

Tabelle::Tabelle(QWidget* parent)
    : Tabelle(parent, false)
{
}

Tabelle::Tabelle(QWidget* parent, bool langzeit)
    : Begleitfenster(parent, langzeit)
{
    setObjectName(langzeit ? QStringLiteral("frmLzTabelle") : QStringLiteral("Tabelle"));
    setAttribute(Qt::WA_DeleteOnClose);
    // The controls must exist first, because laden writes to the label, the buttons, the grid and
    // the scroll bar.
    steuerelementeAnlegen();
    laden();
}

Tabelle::~Tabelle() = default;

frmLzTabelle::frmLzTabelle(QWidget* parent)
    : Tabelle(parent, true)
{
}

void Tabelle::steuerelementeAnlegen()
{
    QFont schrift(QStringLiteral("MS Sans Serif"));
    schrift.setPointSizeF(8.25);
    schrift.setBold(true);
    setFont(schrift);
    // Sizes are in twips. The long-term form is 375 twips taller for its taller button row.
    setFixedSize(Twips::px(6705), Twips::px(m_lz ? 5745 : 5370));
    setWindowTitle(QStringLiteral("Table of Measurepoints"));

    Grid1 = new QTableWidget(20, 4, this);
    Grid1->setObjectName(QStringLiteral("Grid1"));
    if (m_lz)
        platzieren(Grid1, 120, 240, 6135, 4695);
    else
        platzieren(Grid1, 120, 120, 6135, 4830);
    Grid1->horizontalHeader()->hide();
    Grid1->verticalHeader()->hide();
    Grid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Grid1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Grid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid1->setSelectionMode(QAbstractItemView::NoSelection);
    Grid1->setFocusPolicy(Qt::NoFocus);
    // Lets the computed row height stand even if it is small, so all 20 rows (header plus page)
    // fit without a scroll bar.
    Grid1->verticalHeader()->setMinimumSectionSize(1);
    // The inner height is split evenly over 20 rows: for example, 322 px with a 1-px frame gives
    // 16-px rows.
    const int zeilenhoehe = (Grid1->height() - 2 * Grid1->frameWidth()) / 20;
    Grid1->verticalHeader()->setDefaultSectionSize(zeilenhoehe);
    QFont zellen = schrift;
    zellen.setBold(false);
    Grid1->setFont(zellen);

    VScroll1 = new QScrollBar(Qt::Vertical, this);
    VScroll1->setObjectName(QStringLiteral("VScroll1"));
    platzieren(VScroll1, 6360, 120, 255, 4815);
    // Positions start at 1. The page step of 19 moves one full page of data rows.
    VScroll1->setMinimum(1);
    VScroll1->setPageStep(19);
    VScroll1->setSingleStep(1);

    Command1 = Fensterbau::knopf(this, "Command1", QStringLiteral("&Interplolation"));
    cmdexport = Fensterbau::knopf(this, "cmdexport", QStringLiteral("Data-Export"));
    Command2 = Fensterbau::knopf(this, "Command2", QStringLiteral("Cancel"));
    cmdexport->setDefault(true);
    lblt = Fensterbau::label(this, "lblt");
    lblt->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont normal = schrift;
    normal.setBold(false);
    lblt->setFont(normal);
    if (m_lz) {
        platzieren(Command1, 120, 5160, 1470, 375);
        platzieren(cmdexport, 1680, 5160, 1815, 375);
        platzieren(Command2, 3720, 5160, 975, 375);
        platzieren(lblt, 5760, 5160, 855, 255);
    } else {
        platzieren(Command1, 2175, 5010, 1470, 300);
        platzieren(cmdexport, 3735, 5010, 1815, 300);
        platzieren(Command2, 5655, 5010, 975, 300);
        // Left of the buttons, where the read-out does not cover the Cancel button.
        platzieren(lblt, 120, 5040, 855, 255);
    }
    lblMDINr = Fensterbau::label(this, "lblMDINr", QStringLiteral("MDINr"));
    lblMDINr->hide();

    connect(VScroll1, &QScrollBar::valueChanged, this, [this] { VScroll1_Change(); });
    connect(VScroll1, &QScrollBar::sliderMoved, this, [this] { VScroll1_Scroll(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(cmdexport, &QPushButton::clicked, this, [this] { cmdexport_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Fenster_entladen(this); });
}

Messfenster* Tabelle::messfenster() const
{
    return Messfenster_Nr(fensterNr(), m_lz);
}

void Tabelle::laden()
{
    // The label is still empty here, so the family's current number decides which window is
    // loaded. Only a positive number that resolves to a window is accepted.
    const int n = m_lz ? G().fenster.LzMessFensterNr : G().fenster.MessFensterNr;
    Messfenster* w = n > 0 ? Messfenster_Nr(n, m_lz) : nullptr;
    if (!w) {
        Dialoge::MsgBox(Sprachtext(QStringLiteral("Tabelle_Msgbox")), Dialoge::Knoepfe::Ok, Dialoge::Symbol::Keins, {},
                        this);
        return;
    }
    // The number is stored before anything else, because messfenster(), used by Grid_init and
    // VScroll1_Change below, resolves through this label.
    lblMDINr->setText(QString::number(n));
    w->Messpuffer_uebergeben(m_puffer);
    // Remembers which sweep the snapshot came from; Command1_Click compares against it.
    m_aufnahmeNr = w->aufnahmeNr();

    setWindowTitle(Sprachtext(QStringLiteral("Tab_Ueberschrift")));
    cmdexport->setText(Sprachtext(QStringLiteral("Tab_Export")));
    Command1->setText(Sprachtext(QStringLiteral("Tab_Interpolation")));
    Command2->setText(Sprachtext(QStringLiteral("Tab_Abbruch")));
    for (QPushButton* b : {Command1, cmdexport, Command2})
        passend(b);
    // Must be set before Grid_init, which adds the fifth column from it.
    Kanal4 = !w->vInfo.isEmpty();
    Grid_init();

    if (m_lz) {
        Skala = Scrollfaktor_fuer(w->imax);
        // The long-term scroll range comes from iv divided by sr; when sr is not positive, iv is
        // used unscaled, which avoids dividing by zero.
        VScroll1->setMaximum(Tabellen_scrollmax(w->sr > 0 ? static_cast<double>(w->iv) / w->sr : w->iv, Skala));
    } else {
        VScroll1->setMaximum(std::max(w->imax, 1));
    }
    VScroll1->setValue(1);
    // After setMinimum(1) the value is already 1, so setValue(1) emits no valueChanged. The first
    // page is drawn explicitly.
    VScroll1_Change();
    m_geladen = true;
}

void Tabelle::zelle(int zeile, int spalte, const QString& t)
{
    QTableWidgetItem* it = Grid1->item(zeile, spalte);
    // Items are created lazily. Grey background and right alignment are set only at creation; the
    // header row's centring in Grid_init overrides this afterwards.
    if (!it) {
        it = new QTableWidgetItem;
        if (zeile == 0 || spalte == 0)
            it->setBackground(kopfGrau);
        if (spalte > 0)
            it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        Grid1->setItem(zeile, spalte, it);
    }
    it->setText(t);
}

void Tabelle::Grid_init()
{
    // The column count only grows here. The width table has five entries, one for each possible
    // column.
    if (Kanal4)
        Grid1->setColumnCount(5);
    const int breiten[] = {1200, 1200, 1200, 1000, 1200};
    for (int s = 0; s < Grid1->columnCount(); ++s)
        Grid1->setColumnWidth(s, Twips::px(breiten[s]));
    const Messfenster* w = messfenster();
    QGroupBox* frame3 = w ? w->Frame3 : nullptr;
    zelle(0, 0, Sprachtext(QStringLiteral("Tab_Zeit")));
    zelle(0, 1, Sprachtext(QStringLiteral("Tab_Atemweg")));
    zelle(0, 2, Sprachtext(QStringLiteral("Tab_Mittel")));
    // Frame3's title is cut to 7 characters, so "Pressure sensor" becomes "Pressur". A missing
    // window or frame gives an empty header.
    zelle(0, 3, titel(frame3).left(7));
    if (Kanal4)
        zelle(0, 4, w ? w->vInfo : QString());
    for (int s = 0; s < Grid1->columnCount(); ++s)
        Grid1->item(0, s)->setTextAlignment(Qt::AlignCenter);
}

void Tabelle::VScroll1_Change()
{
    const Messfenster* w = messfenster();
    if (!w)
        return;
    const Tabellenzaehler z{w->t_max, w->imax, m_lz, Skala};
    // Tabellenseite maps the scroll value to the first sample of the page, bounded by the
    // snapshot's upper index. With no page, the grid is left as it is.
    const std::optional<int32_t> start = Tabellenseite(VScroll1->value(), z, m_puffer.obergrenze());
    if (start) {
        const Tabellenformat f = format();
        // Painting is held back so the whole page repaints once rather than cell by cell.
        Grid1->setUpdatesEnabled(false);
        for (int i = 1; i <= Tabellenzeilen; ++i) {
            // Row i shows sample start + i - 1: a start of 100 puts sample 100 in row 1.
            const int32_t k = *start + i - 1;
            for (int s = 0; s < Grid1->columnCount(); ++s) {
                const QString t = Tabellenzelle(m_puffer, k, s, f);
                // A cell outside the snapshot keeps its text.
                if (!t.isEmpty())
                    zelle(i, s, t);
            }
        }
        Grid1->setUpdatesEnabled(true);
    }
    // The drag read-out belongs to the slider position, so it is cleared once a page is drawn.
    lblt->clear();
}

void Tabelle::VScroll1_Scroll()
{
    const Messfenster* w = messfenster();
    if (!w)
        return;
    // sliderPosition is read because the value may not follow the slider during a drag. The
    // sample's time is shown only if the index lies inside the snapshot.
    const int32_t k = Tabellenprobe_bei(VScroll1->sliderPosition(), {w->t_max, w->imax, m_lz, Skala});
    if (k >= 0 && k <= m_puffer.obergrenze())
        lblt->setText(QString::number(m_puffer.ti[static_cast<size_t>(k)]));
}

void Tabelle::Command1_Click()
{
    Messfenster* w = messfenster();
    if (!w)
        return;
    // Only the recording the table shows is resampled, and only while its window still holds
    // it: the live display's buffers, or a later sweep, keep their sample period and length.
    if (w->aufnahmeNr() != m_aufnahmeNr || w->propZustand == Zustand_Bereit) {
        Log_schreiben(QStringLiteral("Tabelle: interpolation refused, window %1 holds another sweep").arg(fensterNr()));
        Dialoge::MsgBox(Sprachtext(QStringLiteral("Tab_Interpolation_veraltet")), Dialoge::Knoepfe::Ok,
                        Dialoge::Symbol::Warnung, {}, this);
        return;
    }
    // Resamples in the measurement window, then takes a new snapshot and sweep number so that a
    // second click passes the check above.
    w->Buffer_konvert();
    w->Messpuffer_uebergeben(m_puffer);
    m_aufnahmeNr = w->aufnahmeNr();
    Grid_init();
    // The range now follows t_max. Skala keeps its value from loading. If setMaximum clamps the
    // value, it redraws once through valueChanged; the explicit call covers an unchanged value.
    VScroll1->setMaximum(m_lz ? Tabellen_scrollmax(w->t_max, Skala) : std::max(w->t_max, 1));
    VScroll1_Change();
}

void Tabelle::cmdexport_Click()
{
    Messfenster* w = messfenster();
    if (!w)
        return;
    // Proposes a file name from the serial number in the buffer directory. The dialog title is the
    // button caption without its '&'. An empty path means the user cancelled.
    const QString vorschlag = Exportname(w->txtRegSerienNr ? w->txtRegSerienNr->text() : QString());
    const QString datei = Dialoge::DateiSpeichern(cmdexport->text().remove(QLatin1Char('&')),
                                                  G().cfg.Pufferverzeichnis + QStringLiteral("/") + vorschlag,
                                                  QStringLiteral("Text (*.txt)"), this);
    if (datei.isEmpty())
        return;

    Exportkopf kopf;
    // Missing widgets give empty header texts rather than failing the export.
    auto feld = [](const QLineEdit* e) { return e ? e->text() : QString(); };
    kopf.zeilen[0] = {text(w->lbllabels[9]), feld(w->txtReglertyp)};
    kopf.zeilen[1] = {text(w->Label6), feld(w->txtOEM)};
    kopf.zeilen[2] = {text(w->Label12), feld(w->txtRegChipkarte)};
    kopf.zeilen[3] = {text(w->Label14), feld(w->txtRegSerienNr)};
    kopf.zeilen[4] = {text(w->Label15), feld(w->txtRegEig)};
    kopf.Frame1 = titel(w->Frame1);
    kopf.Label4 = text(w->Label4);
    kopf.Frame2 = titel(w->Frame2);
    kopf.Label11 = text(w->Label11);
    kopf.Frame3 = titel(w->Frame3);
    kopf.Label2 = text(w->Label2);
    kopf.vInfo = w->vInfo;

    QSaveFile ziel(datei);
    const QByteArray inhalt = Export_inhalt(m_puffer, w->t_max, kopf, format());
    // QSaveFile writes to a temporary file and replaces the target only on commit. A failed open,
    // a short write or a failed commit is logged, reported, and leaves any existing file
    // unchanged.
    if (!ziel.open(QIODevice::WriteOnly) || ziel.write(inhalt) != inhalt.size() || !ziel.commit()) {
        Log_schreiben(QStringLiteral("Tabelle: export to %1 failed: %2").arg(datei, ziel.errorString()));
        Dialoge::MsgBox(ziel.errorString(), Dialoge::Knoepfe::Ok, Dialoge::Symbol::Fehler, {}, this);
    }
}

void Tabelle::closeEvent(QCloseEvent* e)
{
    // Frees the register slot only if it still holds this table, so the next anzeigen for this
    // number opens a new one.
    austragen(m_lz ? G().fenster.LzTabellenFenster : G().fenster.TabellenFenster);
    e->accept();
}

void Tabelle_anzeigen()
{
    anzeigen(false);
}

void LzTabelle_anzeigen()
{
    anzeigen(true);
}
