/*
 * Stands in for a running inspection step: column texts live in an in-memory array, measurement
 * boxes and sensor labels are ignored, and each grid advance is counted. A test calls anmelden to
 * make it the current inspection with PruefStatus 1, and abmelden afterwards to clear both.
 */
#pragma once

#include "core/Globals.h"
#include "core/Pruefungslauf.h"

#include <QSqlDatabase>

#include <array>

// A running step without an inspection window: its columns in memory, the moves counted.
class Laufattrappe final : public Pruefungslauf
{
public:
    // An index outside 0 to kSpalten-1 yields an empty string rather than touching the array.
    QString Spalte(int n) const override { return n >= 0 && n < Pruefung::kSpalten ? spalten[static_cast<size_t>(n)] : QString(); }
    bool Spalten_setzen(const Spaltenwerte& werte) override
    {
        // Setting only shows the values and always reports success; Spalten_ablegen writes nothing
        // to the database.
        Spalten_anzeigen(werte);
        return true;
    }
    bool Spalten_ablegen(QSqlDatabase&, const Spaltenwerte&) const override { return true; }
    void Spalten_anzeigen(const Spaltenwerte& werte) override
    {
        for (const auto& [n, text] : werte)
            spalten[static_cast<size_t>(n)] = text;
    }
    QString Messungsbox(int) const override { return {}; }
    void Messungsbox_setzen(int, const QString&) override {}
    QString Sensor3Bez() const override { return {}; }
    QString Sensor3Einheit() const override { return {}; }
    void Sensor3_setzen(const QString&, const QString&) override {}
    // Tests read weiter to see how often the run moved to the next grid row.
    void Datagrid_Naechste_Zeile() override { ++weiter; }

    /// Registers the run as the inspection in progress (PruefStatus 1) until `abmelden`.
    void anmelden()
    {
        Pruefung::fPruefung_setzen(this);
        G().ablauf.PruefStatus = 1;
    }
    void abmelden()
    {
        // The current inspection is cleared only if this object is still the one registered, but
        // PruefStatus drops to 0 either way.
        if (Pruefung::fPruefung() == this)
            Pruefung::fPruefung_setzen(nullptr);
        G().ablauf.PruefStatus = 0;
    }

    std::array<QString, Pruefung::kSpalten> spalten;
    int weiter = 0;
};
