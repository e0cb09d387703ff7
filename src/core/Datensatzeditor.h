#pragma once

#include <QDate>
#include <QObject>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <QVector>

#include <functional>
#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class Datumsfeld;

/// One row of a record window: column name (as the table declares it) -> value.
using Datensatz = QVariantMap;

// Where a record window's rows come from and go to.
class Datensatzquelle
{
public:
    virtual ~Datensatzquelle() = default;
    /// The keys of all rows in the window's order; nullopt when the query failed (fehler()).
    virtual std::optional<QVector<QVariant>> schluesselliste() = 0;
    /// One row by its key; nullopt when it is gone or the query failed.
    virtual std::optional<Datensatz> lesen(const QVariant& schluessel) = 0;
    /// Writes the columns whose value differs between `alt` (as read) and `neu`. A row that
    /// someone else changed or deleted in those columns since it was read is not overwritten:
    /// that is an error.
    virtual QSqlError aendern(const QVariant& schluessel, const Datensatz& alt, const Datensatz& neu) = 0;
    /// Inserts a new row; may set its key in `neu`.
    virtual QSqlError anlegen(Datensatz& neu) = 0;
    /// The key column's name.
    virtual QString schluesselspalte() const = 0;
    /// True for a column that holds numbers: a field bound to it stores the number its text
    /// reads as, never the text.
    virtual bool zahlenspalte(const QString& spalte) const
    {
        Q_UNUSED(spalte);
        return false;
    }
    /// The error of the last failed call.
    virtual QSqlError fehler() const = 0;
};

// A Datensatzquelle over one table with a whole-number key, ordered by fixed columns.
class Tabellenquelle : public Datensatzquelle
{
public:
    /// `tabelle`, `schluessel` and the columns of `ordnung` are names from the program (checked as
    /// plain identifiers), never user input.
    Tabellenquelle(QSqlDatabase db, QString tabelle, QString schluessel, QStringList ordnung);

    std::optional<QVector<QVariant>> schluesselliste() override;
    std::optional<Datensatz> lesen(const QVariant& schluessel) override;
    QSqlError aendern(const QVariant& schluessel, const Datensatz& alt, const Datensatz& neu) override;
    QSqlError anlegen(Datensatz& neu) override;
    QString schluesselspalte() const override { return m_schluessel; }
    /// The columns the program's schema declares INTEGER or REAL.
    bool zahlenspalte(const QString& spalte) const override;
    QSqlError fehler() const override { return m_fehler; }

    QSqlDatabase& db() { return m_db; }
    const QString& tabelle() const { return m_tabelle; }

protected:
    /// The insert statement of a row (without transaction); used by anlegen and by subclasses
    /// that write more rows with it.
    QSqlError einfuegen(const Datensatz& neu);
    QSqlError merken(const QSqlError& f);

private:
    QSqlDatabase m_db;
    QString m_tabelle;
    QString m_schluessel;
    QStringList m_ordnung;
    QSqlError m_fehler;
};

// The record editor of the record windows: the rows of a Datensatzquelle, the current row with
// its values and dirty flag, moving, a new row, and the window's fields bound to columns. A
// change to an existing row is written when the editor moves off the row; a move whose write
// fails does not happen. While the editor (or the window, through CodeSperre) writes the fields
// itself, durchCode() is set and field changes are not taken as the user's.
class Datensatzeditor : public QObject
{
    Q_OBJECT
public:
    /// `statusmuster`: the window's form of the status text, "%1/ %2" or "%1/%2" (position, count).
    Datensatzeditor(Datensatzquelle& quelle, QString statusmuster, QObject* parent = nullptr);

    /// Reads the keys and shows the first row. False when the query failed.
    bool oeffnen();
    /// Reads the keys again (after a delete); no row is shown afterwards until a move.
    bool neuLesen();

    int anzahl() const { return static_cast<int>(m_schluessel.size()); }
    /// Position of the shown row from 0; -1 before the first, anzahl() behind the last row.
    int position() const { return m_position; }
    /// A row is shown (an existing one or a new one).
    bool aufZeile() const { return m_neu || (m_position >= 0 && m_position < anzahl()); }
    bool istNeu() const { return m_neu; }
    bool geaendert() const { return m_geaendert; }
    QVariant schluessel() const;
    /// The key of the row at a position (invalid outside the rows); nothing moves.
    QVariant schluesselAn(int position) const
    {
        return position >= 0 && position < anzahl() ? m_schluessel.at(position) : QVariant();
    }
    QVariant wert(const QString& spalte) const { return m_zeile.value(spalte); }
    const Datensatz& zeile() const { return m_zeile; }
    /// "3/ 17" in the window's form; "-" as position when no row is shown.
    QString statusText() const;
    /// The error of the last failed write or read.
    QSqlError fehler() const { return m_fehler; }

    // Moving. Each writes a pending change first; false when that failed (the row stays shown).
    bool erste();
    bool letzte();
    bool naechste();
    bool vorherige();
    bool gehe(int position);
    /// The next and the previous row as the arrow buttons move: stepping past either end comes
    /// back to the last or first row and sets `amRand` (the window beeps). False when writing a
    /// pending change or reading failed.
    bool weiter(bool& amRand);
    bool zurueck(bool& amRand);
    /// Shows the row with that key; when there is none, no row is shown (behind the last) and
    /// the result is false with no error.
    bool suchen(const QVariant& schluessel);
    /// Writes a pending change of an existing row; true when there was none or it was written.
    bool schreiben();

    /// Starts a new row with these values (no key yet); moving is the window's to prevent.
    void neu(const Datensatz& vorgaben = {});
    /// Inserts the new row; it then stands as the last row. False on an error (stays new).
    bool neuSpeichern();
    /// Forgets the new row; no row is shown until a move.
    void neuVerwerfen();

    /// Sets a column of the shown row: marks it changed, runs the first-change hook, shows the
    /// value in a bound field.
    void setzen(const QString& spalte, const QVariant& w);

    // Fields bound to columns: filled at every move, their changes set the column.
    /// A text field bound to a number column stores the number its text reads as (Zahlen::parse,
    /// which takes the digits of every script), so that a four typed in Persian digits (U+06F4) is
    /// stored as 4, not as a text that no reader of the column takes.
    void binden(QLineEdit* feld, const QString& spalte);
    void binden(QPlainTextEdit* feld, const QString& spalte);
    /// How a date field's column holds its date.
    enum class Datumsablage {
        Iso,       // "yyyy-MM-dd"
        Maskentext // as the field's mask shows it ("dd.MM.yy" for a short text column)
    };
    void binden(Datumsfeld* feld, const QString& spalte, Datumsablage ablage = Datumsablage::Iso);
    void binden(QCheckBox* feld, const QString& spalte);
    /// The list's item data is the key stored in the column; a text that matches no entry
    /// stores Null.
    void binden(QComboBox* feld, const QString& spalte);

    /// Set while the editor or the window writes the fields itself.
    bool durchCode() const { return m_durchCode > 0; }
    class CodeSperre
    {
    public:
        explicit CodeSperre(Datensatzeditor& e) : m_e(e) { ++m_e.m_durchCode; }
        ~CodeSperre() { --m_e.m_durchCode; }
        CodeSperre(const CodeSperre&) = delete;
        CodeSperre& operator=(const CodeSperre&) = delete;

    private:
        Datensatzeditor& m_e;
    };

    /// At the first change of a row (by the user or by code).
    std::function<void()> ersteAenderung;
    /// Just before a changed row is written.
    std::function<void()> vorSchreiben;
    /// After every move, new row and re-read.
    std::function<void()> nachBewegung;

    /// Date columns are stored as ISO text; this reads a stored value (ISO or dd.mm.yyyy).
    static std::optional<QDate> datumLesen(const QVariant& v);
    /// What a number column stores for a field's text: the number it reads as (a whole number as
    /// an integer), Null for an empty text; a text that reads as no number is kept as typed, so
    /// nothing typed is lost.
    static QVariant zahlAusText(const QString& text);

private:
    struct Bindung
    {
        QString spalte;
        QLineEdit* text = nullptr;
        Datumsfeld* datum = nullptr;
        QCheckBox* haken = nullptr;
        QComboBox* liste = nullptr;
        QPlainTextEdit* mehrzeilig = nullptr;
    };

    bool zeileLaden(int position);
    void felderFuellen();
    void feldFuellen(const Bindung& b);
    void ausFeld(const QString& spalte, const QVariant& w);
    /// Writes w into the shown row and marks the row changed (announcing its first change).
    void aendern(const QString& spalte, const QVariant& w);
    void bewegt();

    Datensatzquelle& m_quelle;
    QString m_statusmuster;
    QVector<QVariant> m_schluessel;
    int m_position = -1;
    Datensatz m_alt;  // the row as read
    Datensatz m_zeile; // the row as shown and changed
    bool m_geaendert = false;
    bool m_neu = false;
    int m_durchCode = 0;
    QSqlError m_fehler;
    std::vector<Bindung> m_bindungen;
};
