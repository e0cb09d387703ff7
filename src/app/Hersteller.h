#pragma once

#include <QString>

// The maker's contact lines shown by the About box and the address of the Web Browser entry.
namespace Hersteller {

inline const QString webadresse = QStringLiteral("https://www.morantek.com");
inline const QString email = QStringLiteral("info@morantek.com");
inline const QString name = QStringLiteral("Morantek GmbH");
inline const QString strasse = QStringLiteral("Industriestra\u00dfe 12");
inline const QString ort = QStringLiteral("D-23560 L\u00fcbeck");
inline const QString land = QStringLiteral("Germany");
inline const QString telefon = QStringLiteral("+49 451 000 000-0");
inline const QString fax = QStringLiteral("+49 451 000 000-9");

} // namespace Hersteller
