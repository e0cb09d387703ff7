#pragma once

#include <QString>

#include <cstdint>

// Copies of the settings file that the start reads into memory; other windows read and set them.
struct Einstellungen
{
    QString Standardsprache = QStringLiteral("   "); // 3 characters, blank-padded
    QString Sprache = QStringLiteral("   ");         // 3 characters, blank-padded
    QString Sprachname;
    int16_t SprachID = 0;

    int16_t Banktyp = 0;       // 0 parallel-port converter, 1 Tornavix electronics
    int16_t Tvcomport = 0;
    QString TvSettings = QStringLiteral("115200,n,8,1");
    int16_t ChipkartenPort = 0;
    bool Userlogin = true;
    QString DBVerbindung;      // path of the database file
    QString Pufferverzeichnis; // data directory
    int32_t BankID = 0;
    int16_t Glaettung = 0;
    int16_t AwFarbeR = 0;
    int16_t AwFarbeG = 128;
    int16_t AwFarbeB = 64;
    bool LufKor = true;
    bool Chipkarte_aktiv = false;
    bool Cpoint = false;
    bool Messautomatik = false;
    float Default_a_min = 0, Default_a_max = 0;
    float Default_b_min = 0, Default_b_max = 0;
    float Default_c_min = 0, Default_c_max = 0;
    float Einheitenfaktor = 1.0f; // 14.5038 psi per bar with the psi display
};

// The installation's identity; configured per installation, fixed during a run.
struct Installation
{
    QString Stationsnummer = QStringLiteral("000000"); // six digits with leading zeros
    QString Revisor;                                    // the installation's company name
    QString EigeneOEM;                                  // three-character OEM code
};
