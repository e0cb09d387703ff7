#pragma once

#include "core/state/Ablauf.h"
#include "core/state/Benutzer.h"
#include "core/state/Einstellungen.h"
#include "core/state/Fensterregister.h"
#include "core/state/Messung.h"
#include "core/state/Wandler.h"

#include <QString>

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
/// Back to the values of a fresh start (tests call this).
void resetState();
