/*
 * Connects every subsystem to the main window in one fixed sequence: menu and frame commands
 * first, then measurement, long-term, regulators, chip card, analysis, table, archive, standard
 * texts, reports, options, inspection dialogs, exchange and protective equipment. Some subsystems
 * attach through their own binding function. Others store a function in the shared
 * Nachbardienste::registriert() table for other windows to call, or put a function behind a named
 * main-window entry with setBefehl.
 */
#include "app/Anbindung.h"

#include "analysis/Analyse.h"
#include "analysis/Tabelle.h"
#include "app/Menuebefehle.h"
#include "app/Rahmenbefehle.h"
#include "app/frmMain.h"
#include "archive/Archivbefehle.h"
#include "archive/frmStandardtext.h"
#include "archive/frmDauermessungen.h"
#include "bench/frmOptions.h"
#include "core/Nachbardienste.h"
#include "exchange/Austauschbefehle.h"
#include "inspection/frmchecklists.h"
#include "inspection/frmNeuPruefchipid.h"
#include "inspection/frmPergOeffnen.h"
#include "inspection/frmPruefKunde.h"
#include "inspection/frmPruefRegler.h"
#include "longterm/Lzbefehle.h"
#include "measure/Messbefehle.h"
#include "measure/Messfensterregister.h"
#include "ppe/Atemschutzbefehle.h"
#include "regulators/Reglerbefehle.h"
#include "regulators/chipcard.h"
#include "report/Berichtsbefehle.h"

void Subsysteme_anbinden(frmMain& f)
{
    // First: the subsystems below replace the frame's "not available yet" with their own commands.
    Menuebefehle_anbinden(f);
    Rahmenbefehle_anbinden(f);
    Messbefehle_anbinden(f);
    Lzbefehle_anbinden();
    Reglerbefehle_anbinden(f);
    chipcard_anbinden(f);
    // The analysis is not bound to a menu entry here; other code reaches it only through this
    // registered function.
    Nachbardienste::registriert().Analyse_erzeugen = Analyse_erzeugen;
    f.setBefehl(QStringLiteral("mnuMessungTabelle"), Tabelle_anzeigen);
    Archiv_anbinden(f);
    // The standard texts: the measurement menu's entry and the comment label of a measurement window.
    Nachbardienste::registriert().Standardtext_zeigen = frmStandardtext_zeigen;
    Nachbardienste::registriert().Standardtext_zeigen_fuer = frmStandardtext_zeigen_fuer;
    f.setBefehl(QStringLiteral("mnuMessungStandardtext"), frmStandardtext_zeigen);
    f.setBefehl(QStringLiteral("mnuMessungDauer"), frmDauermessungen_zeigen);
    f.setBefehl(QStringLiteral("mnuDatenbankPruefplaene"), [] { frmchecklists_zeigen(); });
    Berichtsbefehle_anbinden(f);
    f.setBefehl(QStringLiteral("mnuOptionenSettings"), frmOptions_zeigen);
    f.setBefehl(QStringLiteral("mnuRevisionNeuRegler"), [] { frmPruefRegler_zeigen(); });
    f.setBefehl(QStringLiteral("mnuRevisionNeuKunde"), [] { frmPruefKunde_zeigen(); });
    f.setBefehl(QStringLiteral("mnuRevisionNeuChipkarte"), [] { frmNeuPruefchipid_zeigen(); });
    f.setBefehl(QStringLiteral("mnuRevisionOeffnen"), [] { frmPergOeffnen_zeigen(); });
    Austauschbefehle_anbinden(f);
    Atemschutz_anbinden(f);
}
