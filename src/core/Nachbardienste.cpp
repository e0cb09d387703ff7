/*
 * Forwards calls from measurement windows and menus to services that other subsystems register in
 * one shared table of function objects. Each forwarding function checks its slot: when the slot is
 * empty, the user gets an info message naming the missing function, and calls with an error out
 * parameter report -1. registriert hands out the table for filling, and zuruecksetzen empties
 * every slot at once.
 */
#include "core/Nachbardienste.h"

#include "core/Dialoge.h"
#include "core/Sprache.h"

#include <QApplication>
#include <QWidget>

#include <utility>

namespace Nachbardienste {

namespace {

// Default-constructed, so every slot is empty until a subsystem fills it through registriert().
Dienste g_dienste;

/// Runs the registered `dienst` with `args`; without one, tells the user that `funktion` is not
/// available yet. False when nothing ran.
template <typename Dienst, typename... Args>
bool rufen(const Dienst& dienst, const QString& funktion, Args&&... args)
{
    if (!dienst) {
        nichtVerfuegbar(funktion);
        return false;
    }
    // Arguments are perfectly forwarded, so reference parameters such as Fehler reach the service
    // as references and its writes come back to the caller.
    dienst(std::forward<Args>(args)...);
    return true;
}

} // namespace

Dienste& registriert()
{
    return g_dienste;
}

void zuruecksetzen()
{
    // Replaces the whole table, dropping every registered function at once.
    g_dienste = Dienste{};
}

void VerzDialog_zeigen(const QString& frage, QWidget* parent)
{
    rufen(g_dienste.VerzDialog_zeigen, QStringLiteral("frmVerzDialog"), frage, parent);
}

void nichtVerfuegbar(const QString& funktion)
{
    Dialoge::MsgBox(Sprachtext(QStringLiteral("Menu_NichtVerfuegbar")) + QStringLiteral(" (") + funktion
                        + QStringLiteral(")"),
                    Dialoge::Knoepfe::Ok, Dialoge::Symbol::Info);
}

void Speichern(Messfenster& w, const QString& Alter_BFS_File, int16_t& Fehler)
{
    // Without a service Fehler becomes -1, so a caller that tests Fehler sees the save as failed.
    if (!rufen(g_dienste.Speichern, QStringLiteral("Speichern"), w, Alter_BFS_File, Fehler))
        Fehler = -1;
}

bool oeffnen(Messfenster& w, int16_t Neu, const QString& Datei, int16_t& Fehler, const Oeffnungsregeln& regeln)
{
    if (rufen(g_dienste.oeffnen, QStringLiteral("oeffnen"), w, Neu, Datei, Fehler, regeln))
        return true;
    Fehler = -1;
    return false;
}

void Chipkarte_Messwerte_beschreiben(Messfenster& w)
{
    rufen(g_dienste.Chipkarte_Messwerte_beschreiben, QStringLiteral("Chipkarte_Messwerte_beschreiben"), w);
}

void AWBild_speichern(Messfenster& w)
{
    rufen(g_dienste.AWBild_speichern, QStringLiteral("AWBild_speichern"), w);
}

QWidget* Analyse_erzeugen()
{
    // Does not go through rufen, because the widget the service creates is returned; nullptr means
    // none was made.
    if (g_dienste.Analyse_erzeugen)
        return g_dienste.Analyse_erzeugen();
    nichtVerfuegbar(QStringLiteral("Analyse"));
    return nullptr;
}

void Seitenansicht_zeigen(const QString& DruckSteuerdatei)
{
    rufen(g_dienste.Seitenansicht_zeigen, QStringLiteral("frmSeitenansicht"), DruckSteuerdatei);
}

void Seitenansicht_nichtmodal(const QString& DruckSteuerdatei)
{
    rufen(g_dienste.Seitenansicht_nichtmodal, QStringLiteral("frmSeitenansicht"), DruckSteuerdatei);
}

void Messbericht_zeigen(Messfenster& quelle, const QString& DruckSteuerdatei)
{
    rufen(g_dienste.Messbericht_zeigen, QStringLiteral("frmSeitenansicht"), quelle, DruckSteuerdatei);
}

void Standardtext_zeigen_fuer(Messfenster& ziel)
{
    rufen(g_dienste.Standardtext_zeigen_fuer, QStringLiteral("frmStandardtext"), ziel);
}

void Standardtext_zeigen()
{
    rufen(g_dienste.Standardtext_zeigen, QStringLiteral("frmStandardtext"));
}

void Regulators_zeigen(const QString& ReglerIdBookmark)
{
    rufen(g_dienste.Regulators_zeigen, QStringLiteral("frmRegulators"), ReglerIdBookmark);
}

void RegulatorSearch_zeigen()
{
    rufen(g_dienste.RegulatorSearch_zeigen, QStringLiteral("frmRegulatorSearch"));
}

std::optional<ReglerVonKarte> Regler_von_Karte(const QByteArray& Chipkartensatz)
{
    // nullopt stands both for a missing service and for whatever the service itself returns when
    // it finds no regulator.
    if (g_dienste.Regler_von_Karte)
        return g_dienste.Regler_von_Karte(Chipkartensatz);
    nichtVerfuegbar(QStringLiteral("frmRegulators"));
    return std::nullopt;
}

void Atemschutz_Ergebnis(const QString& text, bool gruen)
{
    rufen(g_dienste.Atemschutz_Ergebnis, QStringLiteral("frmAtemschutz"), text, gruen);
}

void Bankdialoge_entladen(bool einstellungen)
{
    QStringList namen{QStringLiteral("KalibTV"), QStringLiteral("KaliM")};
    // frmOptions joins the list only when einstellungen is true; KalibTV and KaliM are closed
    // whenever they are visible.
    if (einstellungen)
        namen << QStringLiteral("frmOptions");
    // Only visible top-level windows are closed; close() runs their close handling, which can
    // refuse.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (namen.contains(w->objectName()) && w->isVisible())
            w->close();
    }
}

} // namespace Nachbardienste
