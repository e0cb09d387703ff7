#include "regulators/Reglerubergabe.h"

#include "core/Globals.h"
#include "measure/Messfenster.h"
#include "measure/Messfensterregister.h"

#include <QGroupBox>
#include <QLineEdit>

namespace Reglerubergabe {

namespace {

bool fenster1Offen(bool lz)
{
    return lz ? G().fenster.LzMessFenster_offen != 0 : G().ablauf.MessFenster_offen != 0;
}

int16_t& aktiveNummer(bool lz)
{
    return lz ? G().fenster.LzMessFensterNr : G().fenster.MessFensterNr;
}

Messfamilie familie(bool lz)
{
    return lz ? Messfamilie::Langzeit : Messfamilie::Gewoehnlich;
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

// The window whose Save asked for its regulator takes it: window 1 keeps its recorded sweep and
// shows it against the type, or, ready, is prepared for the type while its family's flag holds
// it (never as a new window); any other window shows the type's names.
void anFragendesFenster(Messfenster& w, bool lz, const Regler& r)
{
    double typid = r.typid;
    if (&w == Messfenster_Nr(1, lz) && w.propZustand == -1)
        aufzeichnungNeuZeichnen(w, typid);
    else if (&w == Messfenster_Nr(1, lz) && fenster1Offen(lz))
        Neue_Messung_starten(familie(lz), typid, 0);
    else
        w.Regtyp_Hersteller_Suchen(typid);
    rahmenFuellen(w, r);
}

void aufruferLeeren()
{
    G().ablauf.Regler_Aufrufer.clear();
    G().ablauf.Regler_Frage.reset();
}

} // namespace

void fuerNeueMessung(const Regler& r)
{
    const bool lz = G().fenster.Langzeitmodus != 0;
    Messfenster* eins = Messfenster_Nr(1, lz);
    if (fenster1Offen(lz) && eins && eins->propZustand == -1)
        aufzeichnungNeuZeichnen(*eins, r.typid);
    else
        Neue_Messung_starten(familie(lz), r.typid, 0);
    if (Messfenster* w = Messfenster_Nr(aktiveNummer(lz), lz))
        rahmenFuellen(*w, r);
    aufruferLeeren();
}

void anAktivesFenster(const Regler& r)
{
    // A window that asked for its own regulator gets it in its family, whatever family the next
    // new window would be of; without one, the family of Langzeitmodus.
    const auto& frage = G().ablauf.Regler_Frage;
    const bool gefragt = frage && G().ablauf.Regler_Aufrufer == QLatin1String("Messung");
    const bool lz = gefragt ? frage->langzeit : G().fenster.Langzeitmodus != 0;
    Messfenster* fragend = gefragt ? frage->fenster.data() : nullptr;
    // A Save that asked (and no window asked since) gets the regulator while it is open, whatever
    // window is current: the current window stays the one the main window's entries act on.
    if (fragend && frage->vomSpeichern) {
        anFragendesFenster(*fragend, lz, r);
        aufruferLeeren();
        return;
    }
    int16_t& nr = aktiveNummer(lz);
    // No new window while the asking one is open: when its family has no current window, the
    // asking window is the current one.
    if (fragend && fragend->nummer() && !Messfenster_Nr(nr, lz))
        nr = static_cast<int16_t>(*fragend->nummer());
    if (nr == 0)
        nr = 1;
    if (!fenster1Offen(lz) && nr == 1)
        Neue_Messung_starten(familie(lz), r.typid, 0);
    if (nr == 1) {
        Messfenster* w = Messfenster_Nr(1, lz);
        if (w && w->propZustand == -1) {
            aufzeichnungNeuZeichnen(*w, r.typid);
        } else {
            Neue_Messung_starten(familie(lz), r.typid, 0);
        }
    } else if (Messfenster* w = Messfenster_Nr(nr, lz)) {
        double typid = r.typid;
        w->Regtyp_Hersteller_Suchen(typid);
    }
    if (Messfenster* w = Messfenster_Nr(nr, lz))
        rahmenFuellen(*w, r);
    aufruferLeeren();
}

} // namespace Reglerubergabe
