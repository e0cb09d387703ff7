#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QVector>

#include <array>
#include <optional>

// The installation's own checklists (table Pruefprotokolle), their instructions (Anweisungen,
// AnweisungenSP) and the method texts they show. No widgets: the checklist, instruction and
// method windows call these and show the result. Every statement binds its values; what writes
// several rows runs in one transaction.
namespace Checklisten {

/// A regulator type offered for a checklist: "typbez, bez" (type and maker).
struct Regtyp
{
    qint64 typid = 0;
    QString Regtyp;
};

/// A method as the method combo lists it: name and unit, and its parameter labels ("" = the
/// method has no such parameter).
struct Methode
{
    qint64 methodenid = 0;
    QString Methode;
    std::array<QString, 4> ZS_Param;
};

/// An instruction text in one language.
struct Anweisung
{
    qint64 anweisungsid = 0;
    QString bez;
};

/// A method as the method list shows it.
struct Methodenzeile
{
    qint64 methodenid = 0;
    QString method;
    QString unit;
    QString description;
};

/// One step of a checklist as the grid shows it and the save writes it back.
struct Schritt
{
    qint64 PrID = 0;
    qint64 AdressID = 0;
    qint64 typid = 0;
    QString Schritt;
    /// Param1 .. Param4; nullopt is Null.
    std::array<std::optional<double>, 4> Param;
    qint64 MethodenID = 0;
    qint64 AnweisungsID = 0;
    /// The method's labels of Param1 .. Param4; "" = the method has no such parameter.
    std::array<QString, 4> Label;
    QString Methode;   // method name, a blank and its unit
    QString Anweisung; // instruction text
    bool aufBank = false; // the current bench can run the method
};

/// A step the listing would not show.
struct Ungelistet
{
    int index = -1;            // into the steps checked; -1: every step is listed
    bool ohneMethode = false;  // the method lacks its text; else the instruction does
};

/// True when a parameter label names a parameter (Null and "" do not).
inline bool hatParameter(const QString& label)
{
    return !label.isEmpty();
}

/// A parameter value as the grid shows it: the locale's decimal sign, no group separator, no
/// needless zeros.
QString zahlText(double wert);
/// A parameter cell: the label alone, or the label, ": " and the value.
QString parameterText(const QString& label, const QString& wert);

/// The checklists of one station in one language on one bench.
class Repository
{
public:
    /// station: the six-digit Stationsnummer (the owner of the own steps and the prefix of
    /// their keys).
    Repository(QSqlDatabase db, QString station, int sprachId, int bankId);

    /// Types of stage 0 or 2 that have a maker row, by type and maker.
    std::optional<QVector<Regtyp>> typen(QSqlError* fehler = nullptr) const;
    /// Every method text of the language, by name.
    std::optional<QVector<Methode>> methoden(QSqlError* fehler = nullptr) const;
    /// Every instruction text of the language, by text.
    std::optional<QVector<Anweisung>> anweisungen(QSqlError* fehler = nullptr) const;

    /// The own steps of a type whose method and instruction both have a text in the language,
    /// in the text order of their labels ("10" before "2"), with the bench marker.
    std::optional<QVector<Schritt>> schritte(qint64 typid, QSqlError* fehler = nullptr) const;
    /// Whether the bench can run the method.
    std::optional<bool> aufBank(qint64 methodenid, QSqlError* fehler = nullptr) const;

    /// The first of the steps that schritte() would no longer list (its method or its
    /// instruction has no text in the language); index -1 when every step is listed. nullopt
    /// when a query failed.
    std::optional<Ungelistet> ungelistet(const QVector<Schritt>& schritte, QSqlError* fehler = nullptr) const;

    /// Inserts a new own step of the type (method 0, instruction 0, created now) under the
    /// station's next key, allocated in the same transaction; the key, nullopt when nothing
    /// was written.
    std::optional<qint64> neuerSchritt(qint64 typid, QSqlError* fehler = nullptr);
    /// Writes every given step of the type back (label, parameters, method, instruction,
    /// updated now) in one transaction; nothing is written when the type has no own step in
    /// the table. False (and nothing written) when a statement failed.
    bool speichern(qint64 typid, const QVector<Schritt>& schritte, QSqlError* fehler = nullptr);
    /// Deletes the own step with that key (a step already gone is no failure).
    bool loeschen(qint64 prid, QSqlError* fehler = nullptr);

    qint64 adressId() const { return m_adressId; }
    const QString& station() const { return m_station; }

private:
    mutable QSqlDatabase m_db;
    QString m_station;
    qint64 m_adressId = 0;
    int m_sprachId = 0;
    int m_bankId = 0;
};

/// The station's own instructions in one language (never instruction 0).
class AnweisungenRepository
{
public:
    AnweisungenRepository(QSqlDatabase db, QString station, int sprachId);

    /// The own instructions that have a text in the language, by key.
    std::optional<QVector<Anweisung>> liste(QSqlError* fehler = nullptr) const;
    /// Inserts a new instruction under the station's next key (allocated in the same
    /// transaction); the key, nullopt when nothing was written.
    std::optional<qint64> neu(QSqlError* fehler = nullptr);
    /// Writes the instruction's text in the language (inserted or replaced).
    bool textSchreiben(qint64 anweisungsid, const QString& text, QSqlError* fehler = nullptr);

    enum class Loeschung { Geloescht, Verwendet, Fehler };
    /// Deletes the instruction's text in the language and its Anweisungen row in one
    /// transaction; refused (nothing deleted) while a checklist step uses it.
    Loeschung loeschen(qint64 anweisungsid, QSqlError* fehler = nullptr);

private:
    mutable QSqlDatabase m_db;
    QString m_station;
    int m_sprachId = 0;
};

/// Every method text of the language, read-only.
std::optional<QVector<Methodenzeile>> Methodenliste(QSqlDatabase& db, int sprachId, QSqlError* fehler = nullptr);

} // namespace Checklisten
