/*
 * Keeps a record window's rows and its bound fields in step with one table. Tabellenquelle builds
 * SQL from checked identifiers and bound values: it lists the keys in a fixed order, reads one row
 * by key, writes only the changed columns with their old values as a guard, and inserts the
 * non-Null columns. Datensatzeditor holds the key list and a position in it, the row as read
 * (m_alt) and as edited (m_zeile). A move first writes a pending change through schreiben, then
 * zeileLaden reads the row and bewegt refills every bound field under a CodeSperre. Field signals
 * come back through ausFeld and aendern into m_zeile and set the dirty flag.
 */
#include "core/Datensatzeditor.h"

#include "core/Datenbank.h"
#include "core/Datumsfeld.h"
#include "core/Schema.h"
#include "core/Sprache.h"
#include "core/Zahlen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

#include <cmath>

namespace {

// Wraps a message as a statement error so that it travels where database errors do; its type makes
// isValid() true.
QSqlError fehlerText(const QString& text)
{
    return QSqlError(QString(), text, QSqlError::StatementError);
}

/// Two stored values are the same (Null only equals Null; numbers compare as numbers).
bool gleich(const QVariant& a, const QVariant& b)
{
    // Null against non-Null is a difference; two Nulls are equal whatever type each Null carries,
    // so an empty field over a Null column is no change.
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    return a == b;
}

} // namespace

// --- Tabellenquelle ---

Tabellenquelle::Tabellenquelle(QSqlDatabase db, QString tabelle, QString schluessel, QStringList ordnung)
    : m_db(std::move(db))
    , m_tabelle(std::move(tabelle))
    , m_schluessel(std::move(schluessel))
    , m_ordnung(std::move(ordnung))
{
}

// Looks the column up in the program's schema, not in the live table, ignoring case; a table or
// column the schema does not know counts as text. A declared type such as "INTEGER NOT NULL"
// counts as a number column.
bool Tabellenquelle::zahlenspalte(const QString& spalte) const
{
    const Schema::Tabelle* t = Schema::tabelle(m_tabelle);
    if (!t)
        return false;
    for (const Schema::Spalte& s : t->spalten)
        if (s.name.compare(spalte, Qt::CaseInsensitive) == 0)
            return s.typ.startsWith(QLatin1String("INTEGER")) || s.typ.startsWith(QLatin1String("REAL"));
    return false;
}

// Stores only real errors, so a later success does not wipe the last failure from fehler();
// returning f lets a caller record and return in one step.
QSqlError Tabellenquelle::merken(const QSqlError& f)
{
    if (f.isValid())
        m_fehler = f;
    return f;
}

std::optional<QVector<QVariant>> Tabellenquelle::schluesselliste()
{
    // The names go into the SQL text, not into bound values, so each one must pass as a plain
    // identifier first.
    if (!Schema::istBezeichner(m_tabelle) || !Schema::istBezeichner(m_schluessel)
        || !std::all_of(m_ordnung.begin(), m_ordnung.end(), Schema::istBezeichner)) {
        merken(fehlerText(QStringLiteral("invalid table or column name")));
        return std::nullopt;
    }
    // Example: key id, table t and ordnung {a, b} give "select id from t order by a, b".
    QString sql = QStringLiteral("select %1 from %2").arg(m_schluessel, m_tabelle);
    if (!m_ordnung.isEmpty())
        sql += QStringLiteral(" order by ") + m_ordnung.join(QStringLiteral(", "));
    QSqlError f;
    auto liste = DB_Zeilen<QVariant>(m_db, sql, {}, &f, [](const QSqlQuery& q) { return q.value(0); });
    if (!liste)
        merken(f);
    return liste;
}

// A key with no row gives nullopt without recording an error; only a failed exec is stored.
std::optional<Datensatz> Tabellenquelle::lesen(const QVariant& schluessel)
{
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("select * from %1 where %2=?").arg(m_tabelle, m_schluessel));
    q.addBindValue(schluessel);
    if (!q.exec()) {
        merken(q.lastError());
        return std::nullopt;
    }
    if (!q.next())
        return std::nullopt;
    Datensatz d;
    const QSqlRecord r = q.record();
    // Every column becomes a map entry under the name the driver reports, so m_alt holds the whole
    // row, which aendern needs to accept a column.
    for (int i = 0; i < r.count(); ++i)
        d.insert(r.fieldName(i), q.value(i));
    return d;
}

// Example: alt {id:5, a:"X", b:Null}, neu {id:5, a:"Y", b:Null} gives "update t set a=? where id=?
// and a IS ?" with "Y", 5, "X". IS also matches Null against Null, so a column read as Null only
// matches while it is still Null.
QSqlError Tabellenquelle::aendern(const QVariant& schluessel, const Datensatz& alt, const Datensatz& neu)
{
    QStringList setzen;
    QStringList bedingungen;
    QVariantList werte;
    QVariantList alteWerte;
    for (auto it = neu.cbegin(); it != neu.cend(); ++it) {
        // Unchanged columns are neither written nor compared, so another writer's change to a
        // column this window did not touch survives.
        if (gleich(it.value(), alt.value(it.key())))
            continue;
        // Only columns of the row as read, so no name from elsewhere reaches the statement.
        if (!alt.contains(it.key()) || !Schema::istBezeichner(it.key()))
            return merken(fehlerText(QStringLiteral("unknown column %1").arg(it.key())));
        setzen << QStringLiteral("%1=?").arg(it.key());
        bedingungen << QStringLiteral("%1 IS ?").arg(it.key());
        werte << it.value();
        alteWerte << alt.value(it.key());
    }
    // Nothing differs: no statement, and the empty error means success.
    if (setzen.isEmpty())
        return {};
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("update %1 set %2 where %3=? and %4")
                  .arg(m_tabelle, setzen.join(QStringLiteral(", ")), m_schluessel,
                       bedingungen.join(QStringLiteral(" and "))));
    // Binding order follows the placeholders: new values, then the key, then the old values.
    for (const QVariant& w : werte)
        q.addBindValue(w);
    q.addBindValue(schluessel);
    for (const QVariant& w : alteWerte)
        q.addBindValue(w);
    if (!q.exec())
        return merken(q.lastError());
    // No row matched: the row is gone or a compared column changed since it was read, reported
    // with the language's conflict text.
    if (q.numRowsAffected() != 1)
        return merken(fehlerText(Sprachtext(QStringLiteral("Datensatz_Konflikt"))));
    return {};
}

// Null columns are left out of the insert, so each of them gets whatever the table gives it.
QSqlError Tabellenquelle::einfuegen(const Datensatz& neu)
{
    QStringList spalten;
    QStringList platz;
    QVariantList werte;
    for (auto it = neu.cbegin(); it != neu.cend(); ++it) {
        if (it.value().isNull())
            continue;
        if (!Schema::istBezeichner(it.key()))
            return merken(fehlerText(QStringLiteral("unknown column %1").arg(it.key())));
        spalten << it.key();
        platz << QStringLiteral("?");
        werte << it.value();
    }
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("insert into %1 (%2) values (%3)")
                  .arg(m_tabelle, spalten.join(QStringLiteral(", ")), platz.join(QStringLiteral(", "))));
    for (const QVariant& w : werte)
        q.addBindValue(w);
    if (!q.exec())
        return merken(q.lastError());
    return {};
}

// A plain insert that leaves neu as given, so the key neuSpeichern takes is the one the row
// already held.
QSqlError Tabellenquelle::anlegen(Datensatz& neu)
{
    return einfuegen(neu);
}

// --- Datensatzeditor ---

Datensatzeditor::Datensatzeditor(Datensatzquelle& quelle, QString statusmuster, QObject* parent)
    : QObject(parent)
    , m_quelle(quelle)
    , m_statusmuster(std::move(statusmuster))
{
}

// With no rows the position stays -1 and bewegt empties the fields.
bool Datensatzeditor::oeffnen()
{
    if (!neuLesen())
        return false;
    if (anzahl() > 0)
        return zeileLaden(0);
    bewegt();
    return true;
}

// Drops the shown row and any unsaved change without writing; a caller that wants it kept calls
// schreiben first.
bool Datensatzeditor::neuLesen()
{
    auto liste = m_quelle.schluesselliste();
    if (!liste) {
        m_fehler = m_quelle.fehler();
        return false;
    }
    m_schluessel = std::move(*liste);
    m_position = -1;
    m_alt.clear();
    m_zeile.clear();
    m_geaendert = false;
    m_neu = false;
    return true;
}

QVariant Datensatzeditor::schluessel() const
{
    return m_zeile.value(m_quelle.schluesselspalte());
}

// Example: position 2 of 17 rows with "%1/ %2" gives "3/ 17"; at -1 or 17 it gives "-/ 17".
QString Datensatzeditor::statusText() const
{
    const bool auf = m_position >= 0 && m_position < anzahl();
    return m_statusmuster.arg(auf ? QString::number(m_position + 1) : QStringLiteral("-"))
        .arg(anzahl());
}

// A new row is left to neuSpeichern; a clean or unshown row needs nothing. vorSchreiben may still
// set columns, which then go into the update. After success m_alt becomes m_zeile, so the next
// update compares against what was written.
bool Datensatzeditor::schreiben()
{
    m_fehler = QSqlError();
    if (m_neu || !m_geaendert || !aufZeile())
        return true;
    if (vorSchreiben)
        vorSchreiben();
    if (const QSqlError f = m_quelle.aendern(m_schluessel.at(m_position), m_alt, m_zeile); f.isValid()) {
        m_fehler = f;
        return false;
    }
    m_alt = m_zeile;
    m_geaendert = false;
    return true;
}

// Any position is taken; outside the rows, or for a row that has gone, an empty row is shown. The
// result is always true.
bool Datensatzeditor::zeileLaden(int position)
{
    m_position = position;
    m_geaendert = false;
    m_alt.clear();
    if (position >= 0 && position < anzahl()) {
        if (auto d = m_quelle.lesen(m_schluessel.at(position)))
            m_alt = *d;
        else if (m_quelle.fehler().isValid())
            m_fehler = m_quelle.fehler();
    }
    m_zeile = m_alt;
    bewegt();
    return true;
}

bool Datensatzeditor::gehe(int position)
{
    if (m_neu)
        return false;
    if (!schreiben())
        return false;
    // Clamped to -1..anzahl(): gehe(40) with 17 rows goes to 17, behind the last row.
    return zeileLaden(std::clamp(position, -1, anzahl()));
}

bool Datensatzeditor::erste()
{
    return gehe(anzahl() > 0 ? 0 : -1);
}

bool Datensatzeditor::letzte()
{
    return gehe(anzahl() - 1);
}

bool Datensatzeditor::naechste()
{
    return gehe(std::min(m_position + 1, anzahl()));
}

bool Datensatzeditor::vorherige()
{
    return gehe(std::max(m_position - 1, -1));
}

// Example with 3 rows at position 2: naechste goes to 3, which is at the end, so amRand is set and
// letzte returns to 2. Already at 3 the step is skipped; with no rows amRand stays false.
bool Datensatzeditor::weiter(bool& amRand)
{
    const int n = anzahl();
    if (m_position < n && !naechste())
        return false;
    amRand = m_position >= n && n > 0;
    if (amRand)
        letzte();
    return true;
}

// Mirror of weiter: from 0, vorherige goes to -1, amRand is set and erste returns to 0.
bool Datensatzeditor::zurueck(bool& amRand)
{
    if (m_position >= 0 && !vorherige())
        return false;
    amRand = m_position < 0 && anzahl() > 0;
    if (amRand)
        erste();
    return true;
}

// A key that reads as a number is compared as a double, so 42, "42" and 42.0 all match; otherwise
// by QVariant equality. schreiben has cleared m_fehler, so a miss leaves no error.
bool Datensatzeditor::suchen(const QVariant& schluessel)
{
    if (m_neu || !schreiben())
        return false;
    bool ok = false;
    const double gesucht = schluessel.toDouble(&ok);
    for (int i = 0; i < anzahl(); ++i) {
        const QVariant& k = m_schluessel.at(i);
        if (ok ? k.toDouble() == gesucht : k == schluessel) {
            zeileLaden(i);
            return true;
        }
    }
    zeileLaden(anzahl());
    return false;
}

// A failed write of the current row starts no new row. The defaults go through setzen, so they
// mark the row changed, run ersteAenderung and fill the bound fields.
void Datensatzeditor::neu(const Datensatz& vorgaben)
{
    if (!schreiben())
        return;
    m_neu = true;
    m_geaendert = false;
    m_alt.clear();
    m_zeile.clear();
    bewegt();
    for (auto it = vorgaben.cbegin(); it != vorgaben.cend(); ++it)
        setzen(it.key(), it.value());
}

// On an error the row stays new with all its values, so the user can correct and save again.
bool Datensatzeditor::neuSpeichern()
{
    if (!m_neu)
        return false;
    if (vorSchreiben)
        vorSchreiben();
    Datensatz d = m_zeile;
    if (const QSqlError f = m_quelle.anlegen(d); f.isValid()) {
        m_fehler = f;
        return false;
    }
    // The new row stands behind the others until the rows are read again.
    m_schluessel.push_back(d.value(m_quelle.schluesselspalte()));
    m_neu = false;
    // Shows the inserted row as read back by its key.
    return zeileLaden(anzahl() - 1);
}

// Leaves the new row with position -1, so nothing is shown until a move.
void Datensatzeditor::neuVerwerfen()
{
    if (!m_neu)
        return;
    m_neu = false;
    zeileLaden(-1);
}

void Datensatzeditor::setzen(const QString& spalte, const QVariant& w)
{
    if (!aufZeile())
        return;
    // The contains check still adds a column that is missing and set to Null: setzen on a row
    // without that column stores it as Null and marks the row changed.
    if (gleich(m_zeile.value(spalte), w) && m_zeile.contains(spalte))
        return;
    aendern(spalte, w);
    // Held while the fields are refilled, so their change signals are not taken back through
    // ausFeld as the user's.
    CodeSperre sperre(*this);
    for (const Bindung& b : m_bindungen)
        if (b.spalte == spalte)
            feldFuellen(b);
}

void Datensatzeditor::ausFeld(const QString& spalte, const QVariant& w)
{
    // Ignores field changes while code fills the fields and while no row is shown.
    if (durchCode() || !aufZeile())
        return;
    if (gleich(m_zeile.value(spalte), w))
        return;
    aendern(spalte, w);
}

// ersteAenderung runs only when a clean row turns dirty; the flag is cleared by a successful
// write, by loading a row and by a new row.
void Datensatzeditor::aendern(const QString& spalte, const QVariant& w)
{
    if (!m_geaendert) {
        m_geaendert = true;
        if (ersteAenderung)
            ersteAenderung();
    }
    m_zeile.insert(spalte, w);
}

std::optional<QDate> Datensatzeditor::datumLesen(const QVariant& v)
{
    if (v.isNull())
        return std::nullopt;
    const QString t = v.toString().trimmed();
    // The stored form "yyyy-MM-dd..." read by hand: the general date parser costs far more, and
    // lists read thousands of these.
    if (t.size() >= 10 && t[4] == u'-' && t[7] == u'-') {
        int teile[3] = {0, 0, 0};
        const int von[3] = {0, 5, 8};
        const int laenge[3] = {4, 2, 2};
        bool ziffern = true;
        for (int k = 0; k < 3 && ziffern; ++k)
            for (int i = von[k]; i < von[k] + laenge[k]; ++i) {
                ziffern = ziffern && t[i].isDigit();
                teile[k] = teile[k] * 10 + t[i].digitValue();
            }
        const QDate iso(teile[0], teile[1], teile[2]);
        if (ziffern && iso.isValid())
            return iso;
    }
    // Any other form, such as dd.mm.yyyy, goes to the mask parser on its first ten characters.
    return Datumsmaske::datum(t.left(10));
}

QVariant Datensatzeditor::zahlAusText(const QString& text)
{
    if (text.isEmpty())
        return {};
    const auto z = Zahlen::parse(text);
    if (!z)
        return text;
    // Whole numbers as integers, so that the column holds what a typed "4" always gave.
    if (std::trunc(*z) == *z && std::abs(*z) < 9.0e15)
        return QVariant(static_cast<qlonglong>(*z));
    return *z;
}

void Datensatzeditor::binden(QLineEdit* feld, const QString& spalte)
{
    m_bindungen.push_back({spalte, feld});
    // Whether the column holds numbers is decided once, at binding.
    const bool zahl = m_quelle.zahlenspalte(spalte);
    connect(feld, &QLineEdit::textChanged, this, [this, spalte, zahl](const QString& t) {
        const QVariant alt = m_zeile.value(spalte);
        // An empty field stores Null where the row held Null (a number column stays a number).
        if (t.isEmpty() && (alt.isNull() || alt.toString().isEmpty()))
            return;
        if (zahl)
            ausFeld(spalte, zahlAusText(t));
        else
            ausFeld(spalte, t.isEmpty() ? QVariant() : QVariant(t));
    });
    // Shows the current row's value in the new field at once.
    feldFuellen(m_bindungen.back());
}

void Datensatzeditor::binden(QPlainTextEdit* feld, const QString& spalte)
{
    Bindung b{spalte};
    b.mehrzeilig = feld;
    m_bindungen.push_back(b);
    // The signal carries no text, so the lambda reads it from the field.
    connect(feld, &QPlainTextEdit::textChanged, this, [this, feld, spalte] {
        const QString t = feld->toPlainText();
        const QVariant alt = m_zeile.value(spalte);
        if (t.isEmpty() && (alt.isNull() || alt.toString().isEmpty()))
            return;
        ausFeld(spalte, t.isEmpty() ? QVariant() : QVariant(t));
    });
    feldFuellen(m_bindungen.back());
}

void Datensatzeditor::binden(Datumsfeld* feld, const QString& spalte, Datumsablage ablage)
{
    m_bindungen.push_back({spalte, nullptr, feld});
    // An empty date stores Null; otherwise ablage chooses ISO text or the mask's text.
    connect(feld, &Datumsfeld::bearbeitet, this, [this, feld, spalte, ablage] {
        const auto d = feld->datum();
        if (!d)
            ausFeld(spalte, QVariant());
        else if (ablage == Datumsablage::Maskentext)
            ausFeld(spalte, Datumsmaske::alsText(feld->maske(), *d));
        else
            ausFeld(spalte, d->toString(QStringLiteral("yyyy-MM-dd")));
    });
    // Leaving an untouched mask empties the field: no date.
    connect(feld, &QLineEdit::textChanged, this, [this, spalte](const QString& t) {
        if (t.isEmpty())
            ausFeld(spalte, QVariant());
    });
    feldFuellen(m_bindungen.back());
}

void Datensatzeditor::binden(QCheckBox* feld, const QString& spalte)
{
    m_bindungen.push_back({spalte, nullptr, nullptr, feld});
    // A check box stores 1 or 0, never Null.
    connect(feld, &QCheckBox::toggled, this, [this, spalte](bool an) { ausFeld(spalte, an ? 1 : 0); });
    feldFuellen(m_bindungen.back());
}

void Datensatzeditor::binden(QComboBox* feld, const QString& spalte)
{
    m_bindungen.push_back({spalte, nullptr, nullptr, nullptr, feld});
    connect(feld, &QComboBox::currentIndexChanged, this, [this, feld, spalte](int i) {
        // Index -1 (no entry chosen) stores Null.
        ausFeld(spalte, i >= 0 ? feld->itemData(i) : QVariant());
    });
    feldFuellen(m_bindungen.back());
}

void Datensatzeditor::feldFuellen(const Bindung& b)
{
    const QVariant w = m_zeile.value(b.spalte);
    if (b.datum) {
        b.datum->setDatum(datumLesen(w));
    } else if (b.text) {
        b.text->setText(w.isNull() ? QString() : w.toString());
    } else if (b.mehrzeilig) {
        const QString t = w.isNull() ? QString() : w.toString();
        // The text is only replaced when it differs, so an unchanged text is not set again.
        if (b.mehrzeilig->toPlainText() != t)
            b.mehrzeilig->setPlainText(t);
    } else if (b.haken) {
        // Null and 0 show unchecked; any other number checked.
        b.haken->setChecked(!w.isNull() && w.toLongLong() != 0);
    } else if (b.liste) {
        int i = -1;
        if (!w.isNull()) {
            bool ok = false;
            // Keys are matched as doubles, so a stored 7, "7" or 7.0 finds the entry whose data is
            // 7; no match selects nothing and empties an editable list's text.
            const double k = w.toDouble(&ok);
            for (int j = 0; j < b.liste->count(); ++j)
                if (ok && b.liste->itemData(j).toDouble() == k) {
                    i = j;
                    break;
                }
        }
        b.liste->setCurrentIndex(i);
        if (i < 0 && b.liste->isEditable())
            b.liste->setEditText(QString());
    }
}

void Datensatzeditor::felderFuellen()
{
    // The lock covers every field, so filling them marks nothing changed.
    CodeSperre sperre(*this);
    for (const Bindung& b : m_bindungen)
        feldFuellen(b);
}

void Datensatzeditor::bewegt()
{
    // The fields are filled before nachBewegung runs, so the hook sees fields that match the row.
    felderFuellen();
    if (nachBewegung)
        nachBewegung();
}
