/*
 * Builds the visual-inspection dialog: a wrapped question, a remark box pre-filled with a default
 * text, and a passed and a failed button. Either button hands the remark and its verdict to the
 * visual-inspection row of the respiratory-protection check and then hides the dialog, so the next
 * show finds the same remark. The two free functions show the single instance or return it.
 */
#include "ppe/frmSichtpruefung.h"

#include "core/Fensterbau.h"
#include "core/Globals.h"
#include "core/Hauptfenster.h"
#include "ppe/Atemschutzpruefung.h"
#include "ppe/Fensterhilfe.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

frmSichtpruefung::frmSichtpruefung(QWidget* parent)
    : QWidget(parent)
{
    Fensterbau::festesFenster(this, QStringLiteral("frmSichtpruefung"), QStringLiteral("Sichtprüfung"), 4680, 3090);

    Label1 = new QLabel(QStringLiteral("Sind alle Gerätebestandteile vorhanden und keine erkennbaren äußeren "
                                       "Schadstellen erkennbar?"),
                        this);
    Label1->setWordWrap(true);
    Fensterbau::platzieren(Label1, 240, 120, 4215, 735); // three lines of the question
    Label2 = new QLabel(QStringLiteral("Bemerkung:"), this);
    Fensterbau::platzieren(Label2, 240, 900, 4215, 285);
    Bemerk = Fensterbau::element<QPlainTextEdit>(this, "Bemerk");
    Bemerk->setPlainText(QStringLiteral("ohne sichtbare Mängel"));
    Fensterbau::platzieren(Bemerk, 240, 1200, 4215, 855);
    // Creates and places the passed and failed buttons into Command1 and Command2; the connects
    // below need them set, so they must follow this call.
    Fensterhilfe::urteilsknoepfe(this, Command1, Command2, 2280, 1800, 2655);

    connect(Command1, &QPushButton::clicked, this, [this] { melden(true); });
    connect(Command2, &QPushButton::clicked, this, [this] { melden(false); });
}

void frmSichtpruefung::melden(bool bestanden)
{
    Atemschutzpruefung::melden(Atemschutzpruefung::kZeileSichtpruefung, Bemerk->toPlainText(), bestanden);
    // Hidden rather than closed, so the remark survives until the next frmSichtpruefung_zeigen.
    Fenster_verbergen(this);
}

frmSichtpruefung& frmSichtpruefung_zeigen()
{
    return Fensterhilfe::einziges_zeigen<frmSichtpruefung>();
}

frmSichtpruefung* frmSichtpruefung_offen()
{
    return Fensterhilfe::offen<frmSichtpruefung>();
}
