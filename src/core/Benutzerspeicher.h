#pragma once

#include <QString>
#include <QVariant>

// The per-user application-settings store (application, section, key), kept by QSettings under
// the organisation "Zembra" and the application name given.

QVariant GetSetting(const QString& App, const QString& Abschnitt, const QString& Schluessel,
                    const QVariant& Standard = {});
void SaveSetting(const QString& App, const QString& Abschnitt, const QString& Schluessel, const QVariant& Wert);
