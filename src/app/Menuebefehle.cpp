#include "app/Menuebefehle.h"

#include "app/Rahmenbefehle.h"
#include "app/frmMain.h"
#include "bench/Bankrepository.h"
#include "bench/Kalibrierfenster.h"
#include "core/Dialoge.h"
#include "core/Einstellungsdatei.h"
#include "core/Globals.h"
#include "core/Log.h"
#include "core/Sprache.h"
#include "core/Textanzeige.h"
#include "devices/Kalibrierwerte.h"
#include "inspection/frmSondermessungen.h"
#include "measure/Funktgen.h"
#include "measure/Messfensterregister.h"
#include "measure/Messfenster.h"

#include <QAction>
#include <QLabel>
#include <QSqlDatabase>

namespace {

void Unterdruck()
{
    if (G().cfg.Banktyp == 1)
        frmSondermessungen_zeigen();
    else
        Dialoge::MsgBox(Sprachtext(QStringLiteral("frm_Main_1")), Dialoge::Knoepfe::Ok);
}

} // namespace

PSI_Einheiten PSI_Einheiten_bestimmen(bool an, const QString& Sensor3Einheit, const QString& eigeneEinheit)
{
    PSI_Einheiten e;
    e.Einheitenfaktor = an ? 14.5038f : 1.0f;
    e.Sensor3Einheit = Sensor3Einheit;
    const QString von = an ? QStringLiteral("bar") : QStringLiteral("psi");
    // A sensor that measures in psi stays in psi: only the "psi" the switch made goes back.
    if (Sensor3Einheit == von && (an || eigeneEinheit != QLatin1String("psi"))) {
        e.Sensor3Einheit = an ? QStringLiteral("psi") : QStringLiteral("bar");
        e.geaendert = true;
    }
    return e;
}

void PSI_umschalten(bool an, QSqlDatabase db)
{
    const PSI_Einheiten e = PSI_Einheiten_bestimmen(an, G().mess.Sensor3Einheit, Sensor3_Eigeneinheit());
    G().cfg.Einheitenfaktor = e.Einheitenfaktor;
    if (e.geaendert) {
        // The bench row first: when it cannot be written, the settings file keeps the unit the
        // bench table has, and the third sensor goes on showing it.
        QString fehler;
        if (Bankrepository(db).Einheit_setzen(G().cfg.BankID, e.Sensor3Einheit, &fehler)) {
            G().mess.Sensor3Einheit = e.Sensor3Einheit;
            INI_schreiben(QStringLiteral("Messung"), QStringLiteral("Sensor3einheit"), e.Sensor3Einheit);
        } else {
            Log_schreiben(QStringLiteral("PSI: Baenke: ") + fehler);
            Dialoge::MsgBox(Sprachtext(QStringLiteral("PSI_Bankfehler")) + u' ' + fehler, Dialoge::Knoepfe::Ok,
                            Dialoge::Symbol::Warnung);
        }
    }
    if (G().ablauf.MessFenster_offen != 0) {
        // Only a ready live window 1 is relabelled, with its limit lines set again in the new
        // unit, so that the running sweep is coloured against them. One that holds a recording
        // keeps the units its numbers are shown in.
        if (Messfenster* w = Messfenster_Nr(1))
            w->PSI_umgeschaltet();
    }
    INI_schreiben(QStringLiteral("Desktop"), QStringLiteral("PSI"), an ? QStringLiteral("-1") : QStringLiteral("0"));
}

void Logdatei_anzeigen()
{
    Textdatei_anzeigen(Logdatei());
}

void Menuebefehle_anbinden(frmMain& f)
{
    f.setBefehl(QStringLiteral("mnuOptionenPSI"), [&f] { PSI_umschalten(f.mnuOptionenPSI->isChecked(), f.Datenbank()); });
    f.setBefehl(QStringLiteral("mnuFilePrintPreview"), Logdatei_anzeigen);
    // The help pages are HTML with their own index: the search opens them at it.
    f.setBefehl(QStringLiteral("mnuHelpSearchForHelpOn"), Hilfe_zeigen);
    f.setBefehl(QStringLiteral("mnuMessungUnterdruck"), Unterdruck);
    f.setBefehl(QStringLiteral("mnuOptionenKalibrierung"), Kalibrierung_zeigen);
    f.setBefehl(QStringLiteral("mnuMessungFunctionsgenerator"), [] { Funktgen_zeigen(); });
}
