#pragma once

#include <QString>

#include <cstdint>

class QSqlDatabase;

/// The interface text of a key in the current language; empty (and a beep) when there is none.
/// Keys compare without regard to case; at most 511 characters. The parsed language file is
/// kept per file and read again when the file on disk changes, so a language switched at run
/// time (another file) or an edited file is seen by the next call.
QString Sprachtext(const QString& Schluessel);

/// Looks up SprachID: the spid of the Sprachen row whose iso is the current language code
/// (blanks around either do not count). SprachID stays as it is (0 at start) when there is no
/// such row. False when the query failed. gefunden (optional): whether such a row exists.
bool SprachID_lesen(QSqlDatabase& db, bool* gefunden = nullptr);

namespace Sprache {

/// Sprachtext of a key as the code writes it (ASCII): `t("MessungOeffnen_Open")`.
inline QString t(const char* schluessel)
{
    return Sprachtext(QLatin1String(schluessel));
}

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
/// Forgets the parsed language files and the count of missing texts.
void zwischenspeicherLeeren();

} // namespace Sprache
