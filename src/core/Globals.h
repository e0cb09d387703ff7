#pragma once

#include "core/state/Ablauf.h"
#include "core/state/Benutzer.h"
#include "core/state/Einstellungen.h"
#include "core/state/Fensterregister.h"
#include "core/state/Messung.h"
#include "core/state/Wandler.h"

#include <QString>

#include <functional>

// The program's shared state, grouped by concern. Nothing else is global.
struct AppState
{
    QString Programmpfad; // program directory with a trailing "/"
    Einstellungen cfg;
    Installation ident;
    Ablauf ablauf;
    Benutzer benutzer;
    MessGemeinsam mess;
    Fensterregister fenster;
    Wandler wandler;
};

/// The one instance of the shared state.
AppState& G();
/// Back to the values of a fresh start (tests call this). Also runs every registered reset.
void resetState();
/// Registers the reset of a process-wide object that lives outside the shared state (an upper
/// layer's own, such as the single-instance lock); resetState runs it each time.
void Zuruecksetzen_anmelden(std::function<void()> reset);
