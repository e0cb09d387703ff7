#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

class Ansiform;
struct Messpuffer;

// The table of measuring points: cell texts, which samples a page of 19 rows shows, and the
// tab-separated export. A table works on its own snapshot of the sample buffers; it never reads
// an index beyond that snapshot, whatever the measurement window's counts say meanwhile.

/// Rows of one page of the table.
constexpr int Tabellenzeilen = 19;

/// How the pressures are shown.
struct Tabellenformat
{
    double Einheitenfaktor = 1; // display factor of the pressures
    bool psi = false;           // the third sensor's unit is exactly "psi": it is scaled too
};

/// Text of column 0 .. 4 for sample k: time "0000000", pressures and channel 4 "##0.000".
/// Empty when k lies outside the snapshot.
QString Tabellenzelle(const Messpuffer& p, int32_t k, int spalte, const Tabellenformat& f);

/// What the table reads of its measurement window's counts.
struct Tabellenzaehler
{
    int32_t t_max = 0;
    int32_t imax = 0;
    bool langzeit = false;
    float Skala = 1; // scroll positions per sample (long-term)
};

/// The first sample of the page at scroll position `pos`; nullopt when fewer than 19 samples
/// were recorded (the rows then stay as they are). The page never reaches past `obergrenze`,
/// the snapshot's last index.
std::optional<int32_t> Tabellenseite(int pos, const Tabellenzaehler& z, int32_t obergrenze);

/// The sample whose time the scroll box shows while it is dragged to `pos`.
int32_t Tabellenprobe_bei(int pos, const Tabellenzaehler& z);

/// Scroll maximum for a count of samples (rounded count x Skala).
int Tabellen_scrollmax(double anzahl, float Skala);

/// The proposed export file name: "Data " and the serial number, without path separators.
QString Exportname(const QString& serienNr);

/// A number in its general text form: integers plain, else up to 7 significant digits with
/// the decimal sign of the file's form and no group separator.
QString Zahl_allgemein(float x, const Ansiform& form);

/// The header of an export: five rows of label and value, and the column heads.
struct Exportkopf
{
    std::array<std::pair<QString, QString>, 5> zeilen; // regulator type, maker, chip card, serial, owner
    QString Frame1, Label4;  // breathing pressure and its unit
    QString Frame2, Label11; // middle pressure and its unit
    QString Frame3, Label2;  // third sensor and its unit
    QString vInfo;           // channel 4
};

/// The export file's bytes (Windows-1252 through Ansiform::kodieren, lines ended by CR LF): six
/// header lines and one line for each sample 0 .. t_max that the snapshot holds, its numbers with
/// the setting's decimal sign, or with "." where the code page cannot write that.
QByteArray Export_inhalt(const Messpuffer& p, int32_t t_max, const Exportkopf& kopf, const Tabellenformat& f);
