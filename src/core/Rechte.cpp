#include "core/Rechte.h"

#include "core/Dialoge.h"
#include "core/Globals.h"
#include "core/Hilfsfunktionen.h"
#include "core/Sprache.h"

#include <cmath>

QString Rechte_bilden(const std::vector<long long>& reids)
{
    QString r = QStringLiteral("#");
    for (long long id : reids) {
        if (id >= 1)
            r += QString::number(id) + u'#';
    }
    return r;
}

bool Recht_enthalten(const QString& Rechte, double recht)
{
    // Only whole positive numbers are rights; 0 fills the unused positions of ZutrittCheck and
    // must never let a caller through, not even for a profile that lists it.
    if (!(recht >= 1) || std::trunc(recht) != recht || recht > 1e15)
        return false;
    if (Rechte.isEmpty() || Rechte == QStringLiteral("#"))
        return false;
    const QString muster = u'#' + QString::number(static_cast<long long>(recht)) + u'#';
    return Rechte.contains(muster, Qt::CaseSensitive);
}

bool IstRecht(double recht)
{
    Trace_Eintrag(QStringLiteral("IstRecht"));
    return Recht_enthalten(G().benutzer.Rechte, recht);
}

bool ZutrittCheck(double recht1, double recht2, double recht3, bool silent)
{
    Trace_Eintrag(QStringLiteral("ZutrittCheck"));
    const bool a = IstRecht(recht1);
    const bool b = IstRecht(recht2);
    const bool c = IstRecht(recht3);
    const bool ok = a || b || c;
    if (!ok && !silent)
        Dialoge::MsgBox(Sprachtext(QStringLiteral("NoAccess")), Dialoge::Knoepfe::Ok);
    return ok;
}
