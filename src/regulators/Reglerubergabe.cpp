#include "regulators/Reglerubergabe.h"

#include "core/Globals.h"
#include "measure/Messfenster.h"
#include "measure/Messfensterregister.h"

#include <QGroupBox>
#include <QLineEdit>

namespace Reglerubergabe {

namespace {

bool langzeit()
{
    return G().fenster.Langzeitmodus != 0;
}

bool fenster1Offen()
{
    return langzeit() ? G().fenster.LzMessFenster_offen != 0 : G().ablauf.MessFenster_offen != 0;
}

int16_t& aktiveNummer()
{
    return langzeit() ? G().fenster.LzMessFensterNr : G().fenster.MessFensterNr;
}

// A recorded sweep stays and is redrawn against the new type.
void aufzeichnungNeuZeichnen(Messfenster& w, double typid)
{
    w.Regtyp_Hersteller_Suchen(typid);
    double neu = 0; // 0: the type just shown
    w.Grenzlinien_setzen(neu);
    w.mess_init();
    w.Messung_anzeigen_aus_buffer();
}

void rahmenFuellen(Messfenster& w, const Regler& r)
{
    w.reglerSetzen(r.GeraeteID);
    w.txtRegChipkarte->setText(r.ChipID);
    w.txtRegSerienNr->setText(r.SerienNr);
    w.txtRegSerienNr1->setText(r.SerienNr1);
    w.txtReglertypS1->setText(r.TypbezS1);
    w.txtRegEig->setText(r.Eigentuemer);
}

} // namespace

void fuerNeueMessung(const Regler& r)
{
    const bool lz = langzeit();
    Messfenster* eins = Messfenster_Nr(1, lz);
    if (fenster1Offen() && eins && eins->propZustand == -1)
        aufzeichnungNeuZeichnen(*eins, r.typid);
    else
        Neue_Messung_starten(r.typid, 0);
    if (Messfenster* w = Messfenster_Nr(aktiveNummer(), lz))
        rahmenFuellen(*w, r);
    G().ablauf.Regler_Aufrufer.clear();
}

void anAktivesFenster(const Regler& r)
{
    const bool lz = langzeit();
    int16_t& nr = aktiveNummer();
    if (nr == 0)
        nr = 1;
    if (!fenster1Offen() && nr == 1)
        Neue_Messung_starten(r.typid, 0);
    if (aktiveNummer() == 1) {
        Messfenster* w = Messfenster_Nr(1, lz);
        if (w && w->propZustand == -1) {
            aufzeichnungNeuZeichnen(*w, r.typid);
        } else {
            Neue_Messung_starten(r.typid, 0);
        }
    } else if (Messfenster* w = Messfenster_Nr(aktiveNummer(), lz)) {
        double typid = r.typid;
        w->Regtyp_Hersteller_Suchen(typid);
    }
    if (Messfenster* w = Messfenster_Nr(aktiveNummer(), lz))
        rahmenFuellen(*w, r);
    G().ablauf.Regler_Aufrufer.clear();
}

} // namespace Reglerubergabe
