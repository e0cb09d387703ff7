#pragma once

#include <QPointer>
#include <QString>

#include <cstdint>
#include <optional>

class Messfenster;

/// The measurement window that opened the regulator register for itself, and its family.
struct Reglerfrage
{
    QPointer<Messfenster> fenster; // null once it has closed
    bool langzeit = false;
    bool vomSpeichern = false;     // its Save asked: the take-over goes to this window
};

// Coordination flags and caller tags that windows set for each other.
struct Ablauf
{
    bool debugModus = false;          // command line "debug": no error trapping, development menus
    bool Splash_geschlossen = false;
    int Beenden_Aufschub = 0;         // sections that put off a confirmed quit (Beenden_aufschieben)

    // Live loop of measurement window 1 (VB booleans: -1 true, 0 false)
    int16_t MessFenster_offen = 0;
    int16_t Liveanzeige_aktiv = 0;
    int16_t Messschleife_aktiv = 0;

    // Inspection run: 1 while a step of an inspection is being carried out
    int16_t PruefStatus = 0;

    // Respiratory-protection panel
    int16_t Atemschutz_aktiv = 0;
    float AS_Periode = 0;  // ms
    float AS_Volumen = 0;  // ml

    // Caller tags of the pickers
    QString Regler_Aufrufer;
    // With Regler_Aufrufer "Messung": the window whose "..." button, Save or Octopus follow-up
    // opened the register. The register opens on its regulator and hands over to its family
    // (after its Save, to that window); emptied with the tag.
    std::optional<Reglerfrage> Regler_Frage;
    QString AdressSucheAufrufer;
    QString AdressenAufrufer;
    QString ChipkarteAufrufer; // "Messungdlg" while the new-measurement dialog opened the chip card window
    QString Octopus_Auswahl; // "Octopus" while an Octopus is picked; "Abbrechen" when the pick was declined

    // Directory picker: where it starts and what it returned (empty after Cancel)
    QString VerzStart;
    QString VerzAuswahl;
};
