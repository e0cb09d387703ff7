#pragma once

#include <QString>

// The maker's contact lines shown by the About box and the address of the Web Browser entry.
namespace Hersteller {

inline QString webadresse()
{
    return QStringLiteral("https://www.morantek.com");
}
inline QString email()
{
    return QStringLiteral("info@morantek.com");
}
inline QString name()
{
    return QStringLiteral("Morantek GmbH");
}
inline QString strasse()
{
    return QStringLiteral("Industriestra\u00dfe 12");
}
inline QString ort()
{
    return QStringLiteral("D-23560 L\u00fcbeck");
}
inline QString land()
{
    return QStringLiteral("Germany");
}
inline QString telefon()
{
    return QStringLiteral("+49 451 000 000-0");
}
inline QString fax()
{
    return QStringLiteral("+49 451 000 000-9");
}

} // namespace Hersteller
