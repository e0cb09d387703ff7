#pragma once

#include "core/Bufferdatei.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

struct Messpuffer;

// Reading a buffer file into the sample buffers of a measurement window: what the channel picker
// lists, which channel goes to which buffer, maker and serial number from the path, and the
// samples themselves. Plain functions; the opener (Bufferoeffnen.h) shows and asks.

/// What the channel picker shows of a file.
struct Kanalliste
{
    QStringList eintraege; // per channel: trimmed name, " [", unit, "]"
    std::vector<bool> umgerechnet; // per channel: its unit "bar" is listed as "psi" (shown x factor)
    QString datum;         // "dd.MM.yyyy hh:mm:ss" of the last channel's header
    QString punkte;        // its point count minus its start index
    QString abtastrate;    // its xSchritt, "0.000"
    QString zeiteinheit;   // its xEinheit, 4 characters untrimmed
    std::optional<Wandzeit> aufnahme; // the date and time when they are valid
};

/// The picker's list of a file. Channel 1 shows "mbar" (psi display: "mpsi"), channel 2 "bar"
/// ("psi"), channels 3 and up their own unit; interaktiv: channel 3 in "bar" shows "psi" while
/// the pressure display is in psi (einheitenfaktor above 1).
Kanalliste Kanaele_auflisten(const Bufferdatei::Inhalt& datei, float einheitenfaktor, bool interaktiv);

/// The selection a new list starts with: its first three entries.
std::vector<bool> Anfangsauswahl(int eintraege);

/// The picker's rule after a click on entry `geklickt` (0-based), which the list has toggled
/// already: the two pressures (entries 0 and 1) stay chosen, and of the others only one: when
/// more than three are chosen, the last chosen entry other than the clicked one is dropped.
void Auswahl_nach_Klick(std::vector<bool>& auswahl, int geklickt);

/// Index of the third chosen entry (entries 0 and 1 always count as chosen); nullopt when fewer
/// than three of the `anzahl` entries are chosen.
std::optional<int> Drittkanal_index(int anzahl, const std::vector<bool>& auswahl);

/// The third chosen entry split into the third sensor's name and unit ("Vol. [ltr.]" ->
/// "Vol.", "ltr."); nullopt when fewer than three are chosen (its frame is then hidden).
std::optional<std::pair<QString, QString>> Drittkanal(const QStringList& eintraege, const std::vector<bool>& auswahl);

/// One channel to read and the buffer it goes to: 1 a, 2 b, 3 c, 4 v.
struct Zuordnung
{
    int kanal = 0; // 1-based
    int slot = 0;
};

struct Leseplan
{
    std::vector<Zuordnung> kanaele;
    std::optional<QString> vInfo; // set when channel 4 is the volume or the drive position
};

/// Which chosen channels are read into which buffer. The chosen ones fill a, b, c in order; a
/// fourth channel listed exactly as "Vol. [ltr.]" or "CDPos. [bit]" goes into v (and names
/// vInfo) whenever channel 3 was read before it, chosen or not. At most four buffers are filled.
Leseplan Kanaele_zuordnen(const QStringList& eintraege, const std::vector<bool>& auswahl);

/// Maker and serial number from the path of a file of the tree .../BUFFER/<maker>/<serial>.BFS
/// ("\" or "/" between folders): the folder after BUFFER and the file's name up to its first
/// point. A path without a BUFFER folder gives the file's own folder as the maker.
std::pair<QString, QString> Hersteller_und_Seriennummer(const QString& pfad);

/// What one channel's samples gave.
struct Kanalwerte
{
    float max = -9999;     // largest kept value (-9999 when none was kept)
    float min = 9999;
    double summe = 0;      // sum of the kept values
    int32_t behalten = 0;  // number of kept samples
    int32_t t_max = 0;     // time of the last kept sample, ms (0 when none)
    int32_t ungueltig = 0; // kept samples whose value is no finite number (a scaling that overflows)
};

/// Reads the samples of one channel into buffer `slot` (1 a, 2 b, 3 c, 4 v) of p: sample i
/// (1-based) is kept at element i with its time in ti(i) when i lies above `start` and below
/// imax; the rest is read past. Values that are no finite number count in `ungueltig` and stay
/// out of the extremes and the sum. The buffers must reach imax - 1.
Kanalwerte Kanal_einlesen(const Bufferdatei::Kanal& k, int64_t start, int32_t imax, int slot, Messpuffer& p);

