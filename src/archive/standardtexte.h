#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QVector>

#include <optional>

// Standard comment texts (table Standardtexte) and the small text rules of composing a comment
// from them. No widgets: the standard-text window calls these and shows the result.
namespace Standardtexte {

/// Longest name and text a row keeps (characters; a line break of the text counts as CR LF, 2).
constexpr int kNameLaenge = 50;
constexpr int kTextLaenge = 250;
/// More line breaks than this in a composition draw a warning before one more text is added.
constexpr int kZeilenumbruecheWarnung = 4;

struct Eintrag
{
    qint64 StID = 0;
    QString StBez;
    QString StText; // as stored: line breaks as CR LF
};

/// The rows of Standardtexte on one connection; every statement binds its values.
class Repository
{
public:
    explicit Repository(QSqlDatabase db);

    /// Every row, ordered by the text (not by the name); nullopt when the query failed.
    std::optional<QVector<Eintrag>> liste(QSqlError* fehler = nullptr);
    /// Inserts a row under the highest StID + 1 (1 for an empty table), allocated in the same
    /// transaction as the insert; the new StID, nullopt when nothing was written.
    std::optional<qint64> einfuegen(const QString& StBez, const QString& StText, QSqlError* fehler = nullptr);
    /// Changes name and text of row StID; false when the statement failed or no row has that key.
    bool aendern(qint64 StID, const QString& StBez, const QString& StText, QSqlError* fehler = nullptr);
    /// Deletes row StID (a row already gone is no failure); false when the statement failed.
    bool loeschen(qint64 StID, QSqlError* fehler = nullptr);

private:
    QSqlDatabase m_db;
};

/// Every line break of a text box ("\n", a lone "\r" or "\r\n") as CR LF, as the table keeps it.
QString alsCrLf(const QString& text);
/// A stored text for a text box: every line break as "\n".
QString alsZeilen(const QString& text);
/// Number of line breaks in a text (CR LF, a lone CR or a lone LF each count once).
int Zeilenumbrueche(const QString& text);
/// The value of the default comment in the settings file: every line break as "\/", so that the
/// value stays on its line of the file.
QString Vorgabewert(const QString& text);

/// The composition after one more standard text: appended on a new line, or the text alone when
/// the composition is empty. `warnen` tells whether it already had more than four line breaks.
struct Zusammenstellung
{
    QString text;
    bool warnen = false;
};
Zusammenstellung anfuegen(const QString& bisher, const QString& baustein);

/// A text cut so that its stored form (line breaks as CR LF) is at most `hoechstens` characters.
QString begrenzt(const QString& text, int hoechstens);

} // namespace Standardtexte
