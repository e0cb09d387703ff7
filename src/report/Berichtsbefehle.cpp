#include "report/Berichtsbefehle.h"

#include "core/Analyseanzeige.h"
#include "core/Druckdialog.h"
#include "core/Globals.h"
#include "core/Hauptfenster.h"
#include "core/Nachbardienste.h"
#include "core/Sprache.h"
#include "measure/Messfenster.h"
#include "measure/Messfensterregister.h"
#include "report/frmSeitenansicht.h"

#include <QPushButton>
#include <QWidget>

void Messbericht_zeigen()
{
    // The report of the measurement window activated last: a long-term window's as its own
    // Print button makes it (of its own analysis).
    Messfenster* quelle = Messfenster_zuletzt_aktiviert();
    if (!quelle)
        return;
    if (quelle->langzeit()) {
        quelle->CmdDrucken->click();
        return;
    }
    const Fensterregister& r = G().fenster;
    const int nr = r.MessFensterNr;
    // The total breathing work as the analysis window shows it; an analysis is opened when there is none.
    QWidget* fenster = nr < r.AnalyseFenster.size() ? r.AnalyseFenster[nr].data() : nullptr;
    if (const auto* analyse = dynamic_cast<const Analyseanzeige*>(fenster))
        G().mess.AtemarbeitErgebnis = analyse->Atemarbeit_gezeigt().gesamt;
    else
        Analyse_anzeigen();
    Seitenansicht_zeigen(Steuerdateiname(QStringLiteral("Messung")), true);
}

void Berichtsbefehle_anbinden(Hauptfensterdienst& f)
{
    Nachbardienste::registriert().Seitenansicht_zeigen = [](const QString& datei) { Seitenansicht_zeigen(datei, true); };
    Nachbardienste::registriert().Seitenansicht_nichtmodal = [](const QString& datei) {
        Seitenansicht_zeigen(datei, false);
    };
    Nachbardienste::registriert().Messbericht_zeigen = [](Messfenster& quelle, const QString& datei) {
        Seitenansicht_zeigen(datei, true, &quelle);
    };
    f.setBefehl(QStringLiteral("mnuFilePrint"), Messbericht_zeigen);
    f.setBefehl(QStringLiteral("mnuDatenbankAdressliste"),
                [] { Seitenansicht_zeigen(Steuerdateiname(QStringLiteral("Adressliste")), false); });
    f.setBefehl(QStringLiteral("mnuDatenbankReglerliste"),
                [] { Seitenansicht_zeigen(Steuerdateiname(QStringLiteral("Reglerliste")), false); });
    f.setBefehl(QStringLiteral("mnuDatenbankWartungsliste"),
                [] { Seitenansicht_zeigen(Steuerdateiname(QStringLiteral("Wartungsliste")), false); });
    // The inspection report with the control file named last.
    f.setBefehl(QStringLiteral("mnuRevisionDrucken"), [] { Seitenansicht_zeigen(QString(), false); });
    f.setBefehl(QStringLiteral("mnuFilePageSetup"),
                [] { Dialoge::Seiteneinrichtung(frmSeitenansicht::drucker(), QStringLiteral("Seite einrichten")); });
}
