#include "regulators/Reglerbefehle.h"

#include "core/Datenbank.h"
#include "core/Globals.h"
#include "core/Hauptfenster.h"
#include "core/Nachbardienste.h"
#include "regulators/Kartenimport.h"
#include "regulators/frmAdressen.h"
#include "regulators/frmRegulatorSearch.h"
#include "regulators/frmRegulators.h"

namespace {

/// The new-measurement dialog's card, taken into the register on a connection of its own.
std::optional<Nachbardienste::ReglerVonKarte> Regler_von_Karte(const QByteArray& satz)
{
    const QString name = QStringLiteral("Kartenimport");
    std::optional<Nachbardienste::ReglerVonKarte> r;
    {
        QSqlDatabase db = DB_oeffnen(name);
        if (db.isOpen()) {
            QByteArray d = satz;
            const auto e = Kartenimport::Karte_lesen(db, G().ident.Stationsnummer, d);
            if (e.art == Kartenimport::Ergebnis::Art::Importiert)
                r = Nachbardienste::ReglerVonKarte{e.ChipID, QString::number(e.geraeteid)};
        }
    }
    DB_schliessen(name);
    return r;
}

} // namespace

void Reglerbefehle_anbinden(Hauptfensterdienst& f)
{
    f.setBefehl(QStringLiteral("mnuDatenbankRegler"), frmRegulators_zeigen);
    f.setBefehl(QStringLiteral("mnuDatenbankKunden"), frmAdressen_zeigen);
    // The new-measurement dialog's regulator search: the caller has set Regler_Aufrufer.
    Nachbardienste::registriert().RegulatorSearch_zeigen = frmRegulatorSearch_zeigen;
    Nachbardienste::registriert().Regler_von_Karte = Regler_von_Karte;
    // The measurement windows' regulator button: the caller has set Regler_Aufrufer.
    Nachbardienste::registriert().Regulators_zeigen = [](const QString& ReglerIdBookmark) {
        if (frmRegulators* w = frmRegulators_laden()) {
            if (!ReglerIdBookmark.isEmpty())
                w->ReglerIdBookmark = ReglerIdBookmark.toDouble();
            frmRegulators_zeigen();
        }
    };
}
