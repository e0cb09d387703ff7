#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>

#include <optional>

// The statements of the settings dialog on the bench table Baenke and the unit list of the third
// sensor, on the dialog's own connection. Every value is bound.

/// One bench row as read. Numbers that are Null or not whole numbers stay empty, so that the
/// dialog can leave the option they choose unchosen.
struct Bankzeile
{
    double bankid = 0;
    QString bankbez;
    std::optional<int> Banktyp, portbase, dawandler;
    std::optional<int> Atemdruck, Mitteldruck, Sensor3;
    QString Sensor3bez, Sensor3Einheit;
};

/// What the Sensors page writes into a bench row. An option without a choice is empty and its
/// column is left out; the Tornavix port goes in only as a whole number from 1 to 12.
struct Bankseite
{
    int Atemdruck = 0, Mitteldruck = 0, Sensor3 = 0; // 1 checked, 0 not
    QString Sensor3bez, Sensor3Einheit;               // stored as typed
    std::optional<int> Banktyp;                       // 0 or 1
    QString Tvcomport;                                // the port list's text
    std::optional<int> dawandler;                     // 0 10 bit, 1 12 bit, 2 test
    std::optional<int> portbase;                      // 0 LPT1, 1 LPT2, 2 LPT3
};

/// The update of one bench: the statement with placeholders and its values in order.
struct Bankanweisung
{
    QString sql;
    QVariantList werte;
};

class Bankrepository
{
public:
    explicit Bankrepository(QSqlDatabase db);

    struct Bank
    {
        double bankid = 0;
        QString bankbez;
    };
    /// The benches by name; nullopt (and the reason in fehler) when the query failed.
    std::optional<QVector<Bank>> Baenke(QString* fehler = nullptr);
    /// The units of the third sensor in alphabetical order; nullopt when the query failed.
    std::optional<QStringList> Einheiten(QString* fehler = nullptr);
    /// The bench's row; nullopt when there is none or the query failed (fehler then not empty).
    std::optional<Bankzeile> lesen(double bankid, QString* fehler = nullptr);
    /// Writes the page into the bench's row (a missing row changes nothing); false when the
    /// statement failed.
    bool Bank_updaten(double bankid, const Bankseite& seite, QString* fehler = nullptr);
    /// Names the third sensor of a bench (its name and unit as typed); false when the statement failed.
    bool Sensor3_setzen(double bankid, const QString& bez, const QString& einheit, QString* fehler = nullptr);

    /// Sets the unit of a bench's third sensor; false when the connection is closed or the
    /// statement failed.
    bool Einheit_setzen(double bankid, const QString& einheit, QString* fehler = nullptr);
    /// The statement Bank_updaten runs: the channel and third-sensor columns, then type, port,
    /// converter and parallel port where they have a value, in that order.
    static Bankanweisung Bank_anweisung(double bankid, const Bankseite& seite);

private:
    /// Runs an update with its values; false (and the reason in fehler) when it failed.
    bool ausfuehren(const Bankanweisung& a, QString* fehler);

    QSqlDatabase m_db;
};
