// The refusal texts of the buffer file reader live apart from the reader, so that the reader
// itself builds without the language files (the fuzzer links it alone).
#include "core/Bufferdatei.h"

#include "core/Sprache.h"

QString Lesefehler_text(const Bufferdatei::Lesefehler& f)
{
    using F = Bufferdatei::Lesefehler;
    switch (f.art) {
    case F::KeinDateikopf:
        return Sprachtext(QStringLiteral("Bfs_Fehler_Dateikopf")).arg(f.wert);
    case F::Kanalzahl:
        return Sprachtext(QStringLiteral("Bfs_Fehler_Kanalzahl")).arg(f.wert);
    case F::Punktzahl:
        return Sprachtext(QStringLiteral("Bfs_Fehler_Punktzahl")).arg(f.wert);
    case F::KeineProben:
        return Sprachtext(QStringLiteral("Bfs_Fehler_LeereDatei"));
    case F::ZuKurz:
        return Sprachtext(QStringLiteral("Bfs_Fehler_ZuKurz")).arg(f.wert).arg(f.erwartet);
    case F::Kanalkopf:
        return Sprachtext(QStringLiteral("Bfs_Fehler_Kanalkopf")).arg(f.kanal);
    case F::Schritt:
        return Sprachtext(QStringLiteral("Bfs_Fehler_Schritt")).arg(f.kanal);
    }
    return {};
}
