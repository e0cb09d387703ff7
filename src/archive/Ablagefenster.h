#pragma once

#include "archive/Messungsuche.h"

#include <QDialog>
#include <QSqlDatabase>
#include <QString>

#include <array>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeView;
class QTreeWidget;
class QTreeWidgetItem;
class Reglerlistenmodell;

// A window of stored records (measurements, inspections) of a regulator: the regulator search
// on top (three search boxes with their captions in a row, Search beside them, the regulator
// list below over Reglerlistenmodell, sorted by chip id until a head is clicked, a second click
// flipping the order), the caption and list of the chosen regulator's records below it, newest
// first, and Open and Cancel. It has its own database connection. The window places the lists,
// lists and opens its records; the search, the emptying of the list, the rows with their keys,
// the default button and the column widths are here.
class Ablagefenster : public QDialog
{
    Q_OBJECT
public:
    ~Ablagefenster() override;

    /// Runs the search of the three boxes.
    virtual void CmdSearch_Click();
    /// Fills the regulator list with the regulators that match, in the list's sort order (a
    /// failed query is logged and shown and leaves the list empty); empties the record list.
    virtual void ReglerlisteFuellen(const Messungsuche::Suchtexte& s);
    /// Opens the chosen record.
    virtual void CmdOpen_Click() = 0;

    QLabel* Label1 = nullptr;
    QLineEdit* txtFindeChipid = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* txtFindeSerienNr = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* txtFindeReglertyp = nullptr;
    QPushButton* CmdSearch = nullptr;
    QTreeView* Geraeteliste = nullptr; // over Reglerlistenmodell
    QLabel* Label4 = nullptr;
    QTreeWidget* Messungenliste = nullptr;
    QPushButton* CmdOpen = nullptr;
    QPushButton* CmdAbbrechen = nullptr;

protected:
    /// `name` is the object name, the settings section and the start of the connection's name.
    Ablagefenster(const QString& name, Qt::WindowFlags art);

    /// The caption and the list of records with `spalten` columns, placed in twips.
    void listeAnlegen(const QRect& titel, const QRect& liste, int spalten);
    /// Open at x, y twips, Cancel beside it; Open is off until a record is chosen. Neither is
    /// pressed by Enter of its own.
    void knoepfeAnlegen(int x, int y);
    /// The texts of the keys: title, the three search captions, Search, the list's caption,
    /// Cancel, Open; then the heads of the record list.
    void texteSetzen(const std::array<const char*, 8>& schluessel, const QStringList& koepfe);
    /// The column widths from the settings (the design widths in twips when none are stored),
    /// the heads' widths at the least; connects the controls; Search is the default button.
    void einrichten(const std::vector<int>& reglerbreiten, const std::vector<int>& listenbreiten);
    /// Stores the column widths of both lists.
    void breitenSpeichern();

    /// Empties the record list (its background shows it empty) and forgets the chosen record;
    /// Open goes off.
    void listeLeeren();
    /// Fills the record list: a row per cells, with the icon and its key.
    void listeFuellen(const QList<std::pair<QStringList, qint64>>& zeilen, const QIcon& symbol);
    /// The key of the chosen record; 0 when none is chosen.
    double gewaehlteID() const { return m_gewaehlt; }
    /// Shows a failed query (logged with the window's name).
    void fehler(const QSqlError& e);
    /// Search (true) or Open is the default button.
    void sucheAlsStandard(bool suche);

    /// The search texts as typed.
    Messungsuche::Suchtexte suchtexte() const;
    /// The row of the chosen regulator; -1 when none is chosen.
    int gewaehlteZeile() const;
    /// The GeraeteID of a row of the regulator list.
    qint64 GeraeteID(int zeile) const;

    /// A search box that gets the focus makes Search the default button.
    bool eventFilter(QObject* o, QEvent* e) override;

    /// A regulator of the list was chosen (a selected row, by mouse or keys).
    virtual void reglerGewaehlt(int zeile) = 0;
    /// A record of the list was chosen (its key is already gewaehlteID()).
    virtual void eintragGewaehlt() = 0;

    QString m_name;
    QString m_verbindung;
    QSqlDatabase m_db;
    Reglerlistenmodell* m_regler = nullptr;

private:
    double m_gewaehlt = 0;
};
