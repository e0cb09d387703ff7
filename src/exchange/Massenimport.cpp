#include "exchange/Massenimport.h"

#include "core/Zahlen.h"

QString Massenimport_Seriennummer(const QString& dateiname)
{
    const QString ohneEndung = dateiname.left(std::max<qsizetype>(0, dateiname.size() - 4));
    const qsizetype m = dateiname.indexOf(QStringLiteral("-m"), 0, Qt::CaseInsensitive);
    // The running number lies between the marker and the extension; a name too short to hold
    // one counts as a name without the marker.
    if (m >= 0 && m + 2 < ohneEndung.size()) {
        const QString nummer = ohneEndung.mid(m + 2);
        if (Zahlen::IsNumeric(nummer))
            return dateiname.left(m).trimmed();
    }
    return ohneEndung;
}
