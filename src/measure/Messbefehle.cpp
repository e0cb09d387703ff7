#include "measure/Messbefehle.h"

#include "core/Globals.h"
#include "core/Hauptfenster.h"
#include "measure/Messfenster.h"
#include "measure/Messfensterregister.h"
#include "measure/frmNeuMessungDlg.h"

#include <QPushButton>

namespace {

/// The active ordinary measurement window, nullptr when there is none.
Messfenster* aktivesFenster()
{
    return Messfenster_Nr(G().fenster.MessFensterNr);
}

} // namespace

void NeuMessungDlg_zeigen()
{
    NeuMessungDlg_oeffnen();
}

void Messbefehle_anbinden(Hauptfensterdienst& f)
{
    NeuMessungDlg_anbinden();
    f.setBefehl(QStringLiteral("mnuFileNewNeu"), NeuMessungDlg_zeigen, [] { G().fenster.Langzeitmodus = 0; });
    f.setBefehl(QStringLiteral("mnuFileNewNeuLz"), NeuMessungDlg_zeigen, [] { G().fenster.Langzeitmodus = -1; });
    f.setBefehl(QStringLiteral("mnuFileClose"), [] {
        if (Messfenster* w = aktivesFenster())
            Fenster_entladen(w);
    });
    // Save and Detailanalyse act on the measurement window activated last, of either family, as
    // its own buttons do (Save stores it in both families).
    f.setBefehl(QStringLiteral("mnuFileSave"), [] {
        if (Messfenster* w = Messfenster_zuletzt_aktiviert()) {
            int16_t fehler = 0;
            w->Speichern(QString(), fehler);
        }
    });
    f.setBefehl(QStringLiteral("mnuMessungDetailanalyse"), [] {
        Messfenster* w = Messfenster_zuletzt_aktiviert();
        if (w && w->langzeit())
            w->Command1->click();
        else if (w)
            Analyse_anzeigen();
    });
}
