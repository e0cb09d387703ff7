#pragma once

#include "app/state/Ablauf.h"
#include "app/state/Benutzer.h"
#include "app/state/Einstellungen.h"
#include "app/state/Fensterregister.h"
#include "app/state/Messung.h"
#include "app/state/Wandler.h"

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
