#include "archive/Archivbefehle.h"

#include "archive/Bufferoeffnen.h"
#include "archive/Messungspeichern.h"
#include "archive/Speichern.h"
#include "archive/frmMessungOeffnen.h"
#include "core/Datenbank.h"
#include "core/Globals.h"
#include "core/Hauptfenster.h"
#include "core/Nachbardienste.h"

void Archiv_anbinden(Hauptfensterdienst& f)
{
    Nachbardienste::registriert().oeffnen = [](Messfenster& w, int16_t Neu, const QString& Datei, int16_t& Fehler,
                                               const Nachbardienste::Oeffnungsregeln& regeln) {
        QString datei = Datei;
        Bufferdatei_oeffnen(w, Neu, datei, Fehler, nullptr, regeln);
    };
    Nachbardienste::registriert().Speichern = Messung_speichern;
    // A save cut off half-way is completed or undone by whether its row was committed; its
    // temporary files are of no use.
    {
        EigeneVerbindung v;
        if (v.offen())
            Abgebrochene_Speicherungen_abschliessen(v.db(), G().cfg.Pufferverzeichnis);
    }
    Temporaere_Speicherdateien_entfernen(G().cfg.Pufferverzeichnis);
    f.setBefehl(QStringLiteral("mnuFileImport"), Datei_importieren);
    f.setBefehl(QStringLiteral("mnuFileOpen"), frmMessungOeffnen_zeigen);
}
