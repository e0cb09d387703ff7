/*
 * Reads and writes per-user settings, opening a new QSettings on each call, keyed by application
 * name, section group and key.
 */
#include "core/Benutzerspeicher.h"

#include <QSettings>

QVariant GetSetting(const QString& App, const QString& Abschnitt, const QString& Schluessel, const QVariant& Standard)
{
    QSettings s(QStringLiteral("Zembra"), App);
    s.beginGroup(Abschnitt);
    // When the key is absent, Standard comes back unchanged.
    return s.value(Schluessel, Standard);
}

void SaveSetting(const QString& App, const QString& Abschnitt, const QString& Schluessel, const QVariant& Wert)
{
    QSettings s(QStringLiteral("Zembra"), App);
    s.beginGroup(Abschnitt);
    s.setValue(Schluessel, Wert);
}
