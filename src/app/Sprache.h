#pragma once

#include <QString>

/// The interface text of a key in the current language; empty (and a beep) when there is none.
/// Keys compare without regard to case; at most 511 characters.
QString Sprachtext(const QString& Schluessel);

namespace Sprache {

/// File of the current language: <program dir>/ZEMBRA-<code>.MLS.
QString Sprachdatei();
/// Start-up choice of the language: sets Standardsprache, Sprache and Sprachname from the
/// settings file and warns when the code is not in [AllLanguages].
void waehlen();
/// Entries of [AllLanguages] in order, up to the first missing number.
QStringList alleSprachen();
/// Pads a code to the 3-character form.
QString code3(const QString& code);
/// How often Sprachtext found nothing (tests check the beep through this).
int fehlendeTexte();

} // namespace Sprache
