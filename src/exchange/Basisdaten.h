#pragma once

#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QStringView>

#include <functional>
#include <optional>
#include <span>
#include <vector>

// The basis-data file of the supplier and its import into the reference tables. Plain logic over
// the loaded text and a database connection; the download window shows the progress.
namespace Basisdaten {

/// The value of a key as the plain search over the whole text finds it: the first "[" section
/// "]" anywhere (exact case), the section up to the next "[", in it the first CR LF, key, "=";
/// the value up to the end of its line, without blanks at either end. Missing: empty.
QString INIWert_suchen(const QString& text, const QString& abschnitt, const QString& schluessel);

/// The loaded text, indexed once: INIWert answers as INIWert_suchen does, without searching the
/// text per field.
class Basisdatendatei
{
public:
    /// `rohMitZeilenende`: whether the bytes the text came from end with a line end (CR or
    /// LF); without it, whether the text itself does. The file mode gives it, because its
    /// reader ends every line, the last one too.
    explicit Basisdatendatei(QString text, std::optional<bool> rohMitZeilenende = std::nullopt);
    Basisdatendatei(const Basisdatendatei&) = delete;
    Basisdatendatei& operator=(const Basisdatendatei&) = delete;

    QString INIWert(const QString& abschnitt, const QString& schluessel) const;
    const QString& text() const { return m_text; }
    /// Where the first header "[" name "]" of a section begins; -1 when there is none.
    qsizetype abschnittsanfang(const QString& abschnitt) const;
    bool rohMitZeilenende() const { return m_rohMitZeilenende; }

private:
    struct Abschnitt
    {
        QHash<QStringView, qsizetype> schluessel; // key -> position of the value (after "=")
    };
    QString m_text;
    bool m_rohMitZeilenende = false;
    std::vector<Abschnitt> m_abschnitte;        // one per "[" of the text, in text order
    QHash<QStringView, qsizetype> m_namen;      // section name -> its first header's part
};

/// One field of a record: its key name in the file and the column of the same name.
struct Feld
{
    const char* name;
    bool zahl; // number (N) or text (T)
};

/// One of the 17 record tables of the file, in import order.
struct Tabelle
{
    const char* name;       // table and section prefix
    const char* countKey;   // its record count in [Allgemein]
    const char* key;        // key field
    const char* key2;       // second key field, nullptr when none
    std::span<const Feld> felder;
};

/// The 17 tables in their import order.
std::span<const Tabelle> tabellen();

/// What the import reports while it runs; the window shows it and repaints. All optional.
struct Fortschritt
{
    /// A table with records begins: its name and record count.
    std::function<void(const QString& tabelle, int anzahl)> tabelleBeginnt;
    /// Record i of the current table is done.
    std::function<void(int i)> datensatz;
};

/// Imports the records 1..anzahl of one table through the connection: inserts or updates by
/// key; an existing bench stays as it is. A record whose number field holds no number, or that
/// the database refuses, is lost without a word. Returns 0, or a non-zero error number when a
/// key value is no number or the look-up of a row fails (the run then ends as failed).
int Insert_Data(QSqlDatabase& db, const Basisdatendatei& datei, const Tabelle& tabelle, int anzahl,
                const Fortschritt& fortschritt = {});

/// Result of the import run.
struct Ergebnis
{
    bool erfolg = false;
    QString fehler; // why it stopped (not shown; the window shows its failure text)
};

/// Whether the text was cut short on its way: the last record its counts announce (record
/// <count> of the last table whose count is a whole number above 0) is missing, its own lines
/// (up to the next line that begins with "[") lack the key line of one of its table's fields, or
/// it ends the text and the bytes it came from end without a line end (cut inside its last
/// value). A record missing between others does not count: that one is skipped by the import.
bool abgeschnitten(const Basisdatendatei& datei);

/// The import run over the 17 tables. A text cut short (abgeschnitten) fails before any table
/// is touched. Each table is one transaction, committed also when the run stops later; emptying
/// the limits and importing the parameters and limits is one transaction that a failure rolls
/// back, so the old limits stay.
Ergebnis importieren(QSqlDatabase& db, const Basisdatendatei& datei, const Fortschritt& fortschritt = {});

/// True when the text is a number literal with a decimal point (sign, digits, point, exponent).
bool istZahl(const QString& text);

} // namespace Basisdaten
