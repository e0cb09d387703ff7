/*
 * Builds a device message's display text; a set replacement takes the place of the key's text and
 * the appendix.
 */
#include "devices/Geraetemeldung.h"

#include "core/Sprache.h"

QString Geraetemeldung_text(const Geraetemeldung& m)
{
    if (!m.ersatz.isEmpty())
        return m.ersatz;
    QString text = Sprachtext(m.schluessel);
    if (!m.anhang.isEmpty())
        text += QStringLiteral("\n") + m.anhang;
    return text;
}
