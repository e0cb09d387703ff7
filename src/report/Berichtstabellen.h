#pragma once

#include "report/Steuerdatei.h"

#include <QDateTime>
#include <QVariant>

#include <optional>

/// When a regulator's next inspection is due: its last inspection, else its date of manufacture,
/// plus Checkintervall months of 30.5 days. nullopt without either date or without an interval.
std::optional<QDateTime> Wartung_faellig_am(const QVariant& geprueft, const QVariant& erstellt,
                                            const QVariant& Checkintervall);
/// Whether that date lies before jetzt.
bool Wartung_faellig(const QVariant& geprueft, const QVariant& erstellt, const QVariant& Checkintervall,
                     const QDateTime& jetzt);

/// The built-in tables of the reports: "Adressliste", "Reglerliste", "Wartungsliste" and
/// "Pruefschritte" (the steps of the stored checklist PergID); names compared with letter case.
std::optional<Tabellendefinition> Berichtstabelle(const QString& name, double PergID);
