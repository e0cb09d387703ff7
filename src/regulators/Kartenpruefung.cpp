/*
 * Checks a record read from the card and deals with a write that did not finish. The checks run in
 * order: the check number, then the record that was being written, then the writer's result. Each
 * way out that returns false shows exactly one message box.
 */
#include "regulators/Kartenpruefung.h"

#include "core/Dialoge.h"
#include "core/Sprache.h"
#include "devices/Chipkarte.h"
#include "devices/Chipkartensatz.h"
#include "platform/Kartenleser.h"

namespace Kartenpruefung {

bool Satz_pruefen(QByteArray& d, QWidget* eltern, bool* spaeter)
{
    // Reset first, so that a caller reading *spaeter after any return other than the deferred one
    // sees false.
    if (spaeter)
        *spaeter = false;
    const Chipkartensatz satz = Chipkartensatz::ausBytes(d);
    if (satz.pruefenText())
        return true;
    // Only a failed check reaches this point; soll is the record whose write was broken off.
    if (const auto soll = Chipkarte::Unterbrochener_Satz(d)) {
        if (Dialoge::MsgBox(Sprachtext(QStringLiteral("Chipcard_Unterbrochen")), Dialoge::Knoepfe::YesNo,
                            Dialoge::Symbol::Frage, {}, eltern)
            != Dialoge::Antwort::Yes)
            return false;
        // With spaeter nothing is written here; d takes the intended bytes and the caller writes
        // them.
        if (spaeter) {
            *spaeter = true;
            d = soll->zumSchreiben();
            return true;
        }
        QString grund;
        if (Chipkarte::Schreiben_und_pruefen(*soll, &grund) != Kartenleser::Ok) {
            Dialoge::MsgBox(Sprachtext(QStringLiteral("Regulators_Kartenschreibfehler")) + u' ' + grund,
                            Dialoge::Knoepfe::Ok, Dialoge::Symbol::Warnung, {}, eltern);
            return false;
        }
        // After a write that was checked, d holds the bytes written, not the broken bytes read.
        d = soll->zumSchreiben();
        return true;
    }
    Dialoge::MsgBox(Chipkarte::Ungueltig_Text(satz), Dialoge::Knoepfe::Ok, Dialoge::Symbol::Keins, {}, eltern);
    return false;
}

} // namespace Kartenpruefung
