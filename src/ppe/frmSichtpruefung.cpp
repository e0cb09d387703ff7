#include "ppe/frmSichtpruefung.h"

#include "core/Fensterbau.h"
#include "core/Globals.h"
#include "core/Hauptfenster.h"
#include "core/Twips.h"
#include "ppe/Atemschutzpruefung.h"
#include "ppe/Fensterhilfe.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

frmSichtpruefung::frmSichtpruefung(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmSichtpruefung"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Sichtprüfung"));
    setFixedSize(Twips::px(4680), Twips::px(3090));

    Label1 = new QLabel(QStringLiteral("Sind alle Gerätebestandteile vorhanden und keine erkennbaren äußeren "
                                       "Schadstellen erkennbar?"),
                        this);
    Label1->setWordWrap(true);
    Fensterbau::platzieren(Label1, 240, 120, 4215, 735); // three lines of the question
    Label2 = new QLabel(QStringLiteral("Bemerkung:"), this);
    Fensterbau::platzieren(Label2, 240, 900, 4215, 285);
    Bemerk = new QPlainTextEdit(QStringLiteral("ohne sichtbare Mängel"), this);
    Bemerk->setObjectName(QStringLiteral("Bemerk"));
    Fensterbau::platzieren(Bemerk, 240, 1200, 4215, 855);
    Command1 = new QPushButton(QStringLiteral("Bestanden"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Fensterbau::platzieren(Command1, 240, 2280, 1800, 435);
    Command2 = new QPushButton(QStringLiteral("Nicht Bestanden"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Fensterbau::platzieren(Command2, 2655, 2280, 1800, 435);

    connect(Command1, &QPushButton::clicked, this, [this] { melden(true); });
    connect(Command2, &QPushButton::clicked, this, [this] { melden(false); });
}

void frmSichtpruefung::melden(bool bestanden)
{
    Atemschutzpruefung::melden(Atemschutzpruefung::kZeileSichtpruefung, Bemerk->toPlainText(), bestanden);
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
