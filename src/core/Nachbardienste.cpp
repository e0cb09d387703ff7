#include "core/Nachbardienste.h"

#include "core/Dialoge.h"
#include "core/Sprache.h"

#include <QApplication>
#include <QWidget>

namespace Nachbardienste {

namespace {
Dienste g_dienste;
}

Dienste& registriert()
{
    return g_dienste;
}

void zuruecksetzen()
{
    g_dienste = Dienste{};
}

void VerzDialog_zeigen(const QString& frage, QWidget* parent)
{
    if (g_dienste.VerzDialog_zeigen) {
        g_dienste.VerzDialog_zeigen(frage, parent);
        return;
    }
    nichtVerfuegbar(QStringLiteral("frmVerzDialog"));
}

void nichtVerfuegbar(const QString& funktion)
{
    Dialoge::MsgBox(Sprachtext(QStringLiteral("Menu_NichtVerfuegbar")) + QStringLiteral(" (") + funktion
                        + QStringLiteral(")"),
                    Dialoge::Knoepfe::Ok, Dialoge::Symbol::Info);
}

void Speichern(Messfenster& w, const QString& Alter_BFS_File, int16_t& Fehler)
{
    if (g_dienste.Speichern) {
        g_dienste.Speichern(w, Alter_BFS_File, Fehler);
        return;
    }
    nichtVerfuegbar(QStringLiteral("Speichern"));
    Fehler = -1;
}

bool oeffnen(Messfenster& w, int16_t Neu, const QString& Datei, int16_t& Fehler, const Oeffnungsregeln& regeln)
{
    if (g_dienste.oeffnen) {
        g_dienste.oeffnen(w, Neu, Datei, Fehler, regeln);
        return true;
    }
    nichtVerfuegbar(QStringLiteral("oeffnen"));
    Fehler = -1;
    return false;
}

void Chipkarte_Messwerte_beschreiben(Messfenster& w)
{
    if (g_dienste.Chipkarte_Messwerte_beschreiben) {
        g_dienste.Chipkarte_Messwerte_beschreiben(w);
        return;
    }
    nichtVerfuegbar(QStringLiteral("Chipkarte_Messwerte_beschreiben"));
}

void AWBild_speichern(Messfenster& w)
{
    if (g_dienste.AWBild_speichern) {
        g_dienste.AWBild_speichern(w);
        return;
    }
    nichtVerfuegbar(QStringLiteral("AWBild_speichern"));
}

QWidget* Analyse_erzeugen()
{
    if (g_dienste.Analyse_erzeugen)
        return g_dienste.Analyse_erzeugen();
    nichtVerfuegbar(QStringLiteral("Analyse"));
    return nullptr;
}

void Seitenansicht_zeigen(const QString& DruckSteuerdatei)
{
    if (g_dienste.Seitenansicht_zeigen) {
        g_dienste.Seitenansicht_zeigen(DruckSteuerdatei);
        return;
    }
    nichtVerfuegbar(QStringLiteral("frmSeitenansicht"));
}

void Seitenansicht_nichtmodal(const QString& DruckSteuerdatei)
{
    if (g_dienste.Seitenansicht_nichtmodal) {
        g_dienste.Seitenansicht_nichtmodal(DruckSteuerdatei);
        return;
    }
    nichtVerfuegbar(QStringLiteral("frmSeitenansicht"));
}

void Messbericht_zeigen(Messfenster& quelle, const QString& DruckSteuerdatei)
{
    if (g_dienste.Messbericht_zeigen) {
        g_dienste.Messbericht_zeigen(quelle, DruckSteuerdatei);
        return;
    }
    nichtVerfuegbar(QStringLiteral("frmSeitenansicht"));
}

void Standardtext_zeigen_fuer(Messfenster& ziel)
{
    if (g_dienste.Standardtext_zeigen_fuer) {
        g_dienste.Standardtext_zeigen_fuer(ziel);
        return;
    }
    nichtVerfuegbar(QStringLiteral("frmStandardtext"));
}

void Standardtext_zeigen()
{
    if (g_dienste.Standardtext_zeigen) {
        g_dienste.Standardtext_zeigen();
        return;
    }
    nichtVerfuegbar(QStringLiteral("frmStandardtext"));
}

void Regulators_zeigen(const QString& ReglerIdBookmark)
{
    if (g_dienste.Regulators_zeigen) {
        g_dienste.Regulators_zeigen(ReglerIdBookmark);
        return;
    }
    nichtVerfuegbar(QStringLiteral("frmRegulators"));
}

void RegulatorSearch_zeigen()
{
    if (g_dienste.RegulatorSearch_zeigen) {
        g_dienste.RegulatorSearch_zeigen();
        return;
    }
    nichtVerfuegbar(QStringLiteral("frmRegulatorSearch"));
}

std::optional<ReglerVonKarte> Regler_von_Karte(const QByteArray& Chipkartensatz)
{
    if (g_dienste.Regler_von_Karte)
        return g_dienste.Regler_von_Karte(Chipkartensatz);
    nichtVerfuegbar(QStringLiteral("frmRegulators"));
    return std::nullopt;
}

void Atemschutz_Ergebnis(const QString& text, bool gruen)
{
    if (g_dienste.Atemschutz_Ergebnis) {
        g_dienste.Atemschutz_Ergebnis(text, gruen);
        return;
    }
    nichtVerfuegbar(QStringLiteral("frmAtemschutz"));
}

void Bankdialoge_entladen(bool einstellungen)
{
    QStringList namen{QStringLiteral("KalibTV"), QStringLiteral("KaliM")};
    if (einstellungen)
        namen << QStringLiteral("frmOptions");
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (namen.contains(w->objectName()) && w->isVisible())
            w->close();
    }
}

} // namespace Nachbardienste
