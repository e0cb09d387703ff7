#pragma once

#include "core/Zahlen.h"

#include <QSqlError>
#include <QString>
#include <QVariant>

#include <optional>

#include <cstdint>

// Small helpers that the whole program uses.

/// A database value as text: Null gives "" (or "Null" when mark is non-zero), an unset value
/// (invalid QVariant) gives "" (or "Empty"); numbers are written in the locale (decimal comma on
/// a German system, no group separators), anything else as its text.
QString Feldtext(const QVariant& wert, int16_t mark = 0);
/// A key column (a regulator's GeraeteID) as plain decimal digits under every locale, the form
/// every writer of a window's regulator uses; "" for Null or a value that is no whole number.
QString Feldid(const QVariant& wert);
/// A number column as its value: a number as it is, a text read by Zahlen::parse; nullopt for
/// Null or a text that is no number.
std::optional<double> Feldzahl(const QVariant& wert);

/// The value with its first comma turned into a point, for numbers in SQL text or numeric
/// conversion. A value whose text is empty or holds no comma comes back unchanged (a number
/// stays a number); a number whose locale text has a decimal comma comes back as text.
QVariant Komma_zu_Punkt(const QVariant& wert);
// QString Komma_zu_Punkt(const QString&) is declared in core/Zahlen.h.
/// The text with its first comma replaced by a point; unchanged when it holds none.
QString Punkt_statt_Komma(const QString& text);

/// Inserts a bare address row (id, Name, both dates = now) on a connection of its own.
/// No test whether the id exists: an existing id comes back as the error.
QSqlError Adresse_anlegen(const QString& name, double adressID);

/// Owner name to show for a regulator: text2 when not empty, else text1 when not empty, else
/// (for a numeric id) the owner's Firma when the owner has no Name, else "Vorname Name".
/// "" for a non-numeric id (no query) or a regulator without owner row. A database error
/// gives "" and is reported through fehler when given.
QString Eigentuemer_Name(const QVariant& geraeteID, const QString& text1, const QString& text2,
                         QSqlError* fehler = nullptr);

/// True when a file (not a folder) of that path exists; a stored name in another letter case
/// in the same folder counts.
bool Datei_existiert(const QString& pfad);

/// True when a window (top-level or a child window of the main window) with exactly this
/// object name exists; the comparison respects case.
bool Form_geladen(const QString& name);

/// Entry mark of a procedure; does nothing.
inline void Trace_Eintrag(const QString&) {}
