#pragma once

#include "core/Wandzeit.h"

#include <QSqlDatabase>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

// The endurance series apart from its window: the SQL of its regulator list and grid, the
// date-time texts of its start and end fields and the count rule of a cycle.

class DauermessungRepository
{
public:
    explicit DauermessungRepository(QSqlDatabase db);

    /// An entry of the regulator list: "serial, type" and the GeraeteID as decimal text.
    struct Regler
    {
        QString Atemregler;
        QString GeraeteID;
    };
    /// Every regulator with its type, by serial number and type name; nullopt when the query
    /// failed (fehler says why).
    std::optional<std::vector<Regler>> Regler_lesen(QString* fehler = nullptr) const;

    /// A row of the grid: the values as stored (metric), the date as read.
    struct Zeile
    {
        qint64 MessID = 0;
        Wandzeit Datum; // invalid when the row has none
        QString Atemweg_min, Atemweg_max, Mitteldruck_min, Mitteldruck_max;
        QString S3; // third sensor value and its unit in brackets
        QString cpoint, Atemarbeit, AtemarbeitEin, AtemarbeitAus;
    };
    /// The stored measurements of one regulator, oldest first; nullopt when the query failed.
    std::optional<std::vector<Zeile>> Messungen(qint64 GeraeteID, QString* fehler = nullptr) const;

private:
    QSqlDatabase m_db;
};

/// The text of a start or end time as the window shows it (short date and hh:nn:ss).
QString Serienzeit_text(const Wandzeit& zeit);
/// A start or end time typed by the user or written by the window, on the wall clock as
/// written (a time the clocks skip included); nullopt when it is no date. A date without a
/// time means its midnight.
std::optional<Wandzeit> Serienzeit_lesen(const QString& text);

/// The count at the start of a cycle: with a number in Az the counter goes up by one (it stops
/// at 32767 rather than turning negative), and the cycle is the last when that number is not
/// greater than the counter; without a number the counter stays and only time or Stop end it.
struct Zaehlschritt
{
    int16_t Serie_Zaehler = 0;
    bool letzter = false;
};
Zaehlschritt Serie_zaehlen(const QString& Az, int16_t Serie_Zaehler);
