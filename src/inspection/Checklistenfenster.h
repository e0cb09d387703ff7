#pragma once

#include "core/Dialoge.h"
#include "core/Log.h"
#include "core/Sprache.h"

#include <QSqlError>
#include <QWidget>

namespace Checklistenfenster {

/// A database fault in one of the checklist, instruction and method windows: logged under the
/// window's name and shown in a message box over it.
inline void datenbankfehler(QWidget* fenster, const QSqlError& f)
{
    Log_schreiben(fenster->objectName() + QStringLiteral(": ") + f.text());
    Dialoge::MsgBox(Sprachtext(QStringLiteral("Checklists_DBFehler")) + u' ' + f.text(), Dialoge::Knoepfe::Ok,
                    Dialoge::Symbol::Warnung, {}, fenster);
}

} // namespace Checklistenfenster
