#pragma once

#include <QString>

/// Loads Qt's own translations (standard buttons and dialogs: "Ja/Nein/Abbrechen") for the
/// language code ("DE ", "en") and installs them in the application in place of the ones
/// loaded before. Returns false, keeping Qt's English, when there are none for the language.
bool Qt_Uebersetzung_laden(const QString& sprache);
