/*
 * The measurement windows' service calls into storage, chip card, picture and analysis show the
 * not-available message through nichtVerfuegbar. Those with an out value report failure through
 * Fehler -1 or a null widget. Bankdialoge_entladen is the one that acts, closing open top-level
 * windows found by object name.
 */
#include "measure/Nachbardienste.h"

#include "app/Dialoge.h"
#include "app/Log.h"
#include "app/Sprache.h"
#include "measure/Hauptfenster_Anbindung.h"
#include "measure/Messfenster.h"

#include <QApplication>
#include <QWidget>

namespace Nachbardienste {

void nichtVerfuegbar(const QString& funktion)
{
    Dialoge::MsgBox(Sprachtext(QStringLiteral("Menu_NichtVerfuegbar")) + QStringLiteral(" (") + funktion
                        + QStringLiteral(")"),
                    Dialoge::Knoepfe::Ok, Dialoge::Symbol::Info);
}

void Speichern(Messfenster&, const QString&, int16_t& Fehler)
{
    nichtVerfuegbar(QStringLiteral("Speichern"));
    Fehler = -1;
}

void oeffnen(Messfenster& w, int16_t, const QString&, int16_t& Fehler)
{
    nichtVerfuegbar(QStringLiteral("oeffnen"));
    Fehler = -1;
    // Fehler is already -1 when the window is discarded, so the caller sees nothing read.
    w.verwerfen();
}

void Chipkarte_Messwerte_beschreiben(Messfenster&)
{
    nichtVerfuegbar(QStringLiteral("Chipkarte_Messwerte_beschreiben"));
}

void AWBild_speichern(Messfenster&)
{
    nichtVerfuegbar(QStringLiteral("AWBild_speichern"));
}

QWidget* Analyse_erzeugen()
{
    nichtVerfuegbar(QStringLiteral("Analyse"));
    return nullptr;
}

void Bankdialoge_entladen(bool einstellungen)
{
    QStringList namen{QStringLiteral("KalibTV"), QStringLiteral("KaliM")};
    if (einstellungen)
        namen << QStringLiteral("frmOptions");
    // Only visible top-level widgets with a listed objectName are closed; hidden ones and all
    // others are left alone.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (namen.contains(w->objectName()) && w->isVisible())
            w->close();
    }
}

} // namespace Nachbardienste
