/*
 * Builds the window for stored inspection runs. Choosing a regulator row fills the lower list with
 * that regulator's runs, each keyed by its PergID. Open hides the window and reads the chosen
 * run's state again. A run that has gone refreshes the list. A run with status -1 opens in the
 * frmPerg view. Any other run is resumed in a fresh frmPruef, unless an inspection is already
 * running or the rights check fails. The column widths are stored each time the window hides.
 */
#include "inspection/frmPergOeffnen.h"

#include "archive/Reglerlistenmodell.h"
#include "core/Datenbank.h"
#include "core/Dialoge.h"
#include "core/Einstellungsdatei.h"
#include "core/Einzelfenster.h"
#include "core/Fensterbau.h"
#include "core/Globals.h"
#include "core/Hauptfenster.h"
#include "core/Log.h"
#include "core/Rechte.h"
#include "core/Spaltenkoepfe.h"
#include "core/Sprache.h"
#include "core/Twips.h"
#include "core/Zahlen.h"
#include "inspection/Pergansicht.h"
#include "inspection/frmPerg.h"
#include "inspection/frmPruef.h"

#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTreeView>
#include <QTreeWidget>

#include <vector>

using Fensterbau::twips;
using Sprache::t;

namespace {

const QString kPergOeffnenAbschnitt = QStringLiteral("frmPergOeffnen");
const std::vector<int> GlisteBreiten{2300, 2440, 2200};
const std::vector<int> MlisteBreiten{2700, 4240};

} // namespace

frmPergOeffnen::frmPergOeffnen()
    : Ablagefenster(kPergOeffnenAbschnitt, Qt::Window)
{
    // Positions and sizes are in twips. The regulator list sits above the run list at y 3720, and
    // the window is fixed at 7380 by 6675 twips.
    Geraeteliste->setGeometry(twips(120, 840, 7140, 2775));
    listeAnlegen(twips(120, 3720, 7140, 255), twips(120, 3975, 7140, 2055), 2);
    knoepfeAnlegen(4485, 6180);
    // The first list gives the caption keys. The second gives the two heads of the run list: date
    // and passed.
    texteSetzen({"PergOeff_Titel", "PergOeff_Label1", "PergOeff_Label2", "PergOeff_Label3", "PergOeff_Suchen",
                 "PergOeff_Label4", "PergOeff_Abbrechen", "PergOeff_Oeffnen"},
                {t("PergOeff_Datum"), t("PergOeff_Bestanden")});
    einrichten(GlisteBreiten, MlisteBreiten);
    setFixedSize(Twips::px(7380), Twips::px(6675));
    Einzelfenster::bildschirmmitte(this);
}

void frmPergOeffnen::reglerGewaehlt(int zeile)
{
    // The row number is turned into that row's GeraeteID, and the runs of that regulator are
    // listed.
    Pergs_anzeigen(static_cast<double>(GeraeteID(zeile)));
}

void frmPergOeffnen::Pergs_anzeigen(double GeraeteID)
{
    // The list is emptied first, so a failed query leaves it empty rather than showing the
    // previous regulator's runs.
    listeLeeren();
    QSqlError e;
    const auto zeilen = Pergansicht::Pergs(m_db, static_cast<qint64>(GeraeteID), &e);
    if (!zeilen) {
        fehler(e);
        return;
    }
    // Each entry pairs its two shown texts with the PergID, which gewaehlteID returns once the
    // entry is chosen.
    QList<std::pair<QStringList, qint64>> liste;
    for (const Pergansicht::Pergzeile& z : *zeilen)
        liste.append({{z.Datum, z.Endergebnis}, z.PergID});
    listeFuellen(liste, style()->standardIcon(QStyle::SP_FileDialogDetailedView));
}

void frmPergOeffnen::eintragGewaehlt()
{
    sucheAlsStandard(false);
}

void frmPergOeffnen::CmdOpen_Click()
{
    const double id = gewaehlteID();
    // With no run chosen the id is 0, and Open does nothing.
    if (id <= 0)
        return;
    // The window hides before the status check. Only the deleted-run branch shows it again; the
    // other paths leave it hidden.
    hide();
    QSqlError e;
    const auto s = Pergansicht::Status(m_db, static_cast<qint64>(id), &e);
    if (!s) {
        fehler(e);
        return;
    }
    if (!s->vorhanden) {
        // Deleted meanwhile: said, and the list shows what is there now.
        Dialoge::MsgBox(t("PergOeffnen_Geloescht"), Dialoge::Knoepfe::Ok, Dialoge::Symbol::Info);
        if (const int z = gewaehlteZeile(); z >= 0)
            reglerGewaehlt(z);
        show();
        return;
    }
    // Status -1 is what frmPruef::closeEvent stores for a run that had ended, so such a run is
    // only viewed.
    if (s->status && *s->status == -1) {
        frmPerg* f = frmPerg_laden();
        Fenster_aktivieren(f);
        f->Perg_oeffnen(id);
        return;
    }
    // PruefStatus 1 means another run is going on in the inspection window, and it is not
    // disturbed.
    if (G().ablauf.PruefStatus == 1) {
        Dialoge::MsgBox(t("PergOeffnen_Msgbox2"), Dialoge::Knoepfe::Ok);
        return;
    }
    // Going on with a run records and stores measurements: that takes the right to inspect.
    if (!ZutrittCheck(6, 0, 0, false))
        return;
    fortsetzen(id);
}

void frmPergOeffnen::fortsetzen(double PergID)
{
    // An inspection window still loaded holds a run that ended or went: its close stores an
    // ended run's result, and the resume gets a window of its own.
    if (frmPruef* alt = frmPruef_offen())
        Fenster_entladen(alt);
    frmPruef* f = frmPruef_laden();
    // Loads the run's head and steps and positions the window at the stored step.
    f->Pruefbericht_aufrufen(PergID);
}

void frmPergOeffnen::hideEvent(QHideEvent* e)
{
    // Hidden is how the window ends in use: the widths are kept at every hiding.
    breitenSpeichern();
    QDialog::hideEvent(e);
}

frmPergOeffnen* frmPergOeffnen_offen()
{
    return Einzelfenster::offen<frmPergOeffnen>();
}

frmPergOeffnen* frmPergOeffnen_zeigen()
{
    return Einzelfenster::zeigen<frmPergOeffnen>([] { return new frmPergOeffnen; });
}

void frmPergOeffnen_entladen()
{
    if (frmPergOeffnen* w = frmPergOeffnen_offen()) {
        // Hiding before delete runs hideEvent, so the column widths are stored.
        w->hide();
        delete w;
    }
}
