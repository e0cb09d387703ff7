#pragma once

#include "core/Datenbank.h"
#include "inspection/Checklisten.h"

#include <QPointer>
#include <QSqlDatabase>
#include <QString>
#include <QVector>
#include <QWidget>

#include <array>
#include <memory>

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

// The installation's own checklist of one regulator type: the steps in a grid edited in place
// (label and parameters in a text editor, method and instruction in combos), new steps from the
// new-entry line at the end, save, delete, and the instruction editor. Top-level, one instance,
// shown modeless.
class frmchecklists : public QWidget
{
    Q_OBJECT
public:
    /// Grid columns: 0 row number and bench marker, 1 PrID, 2 AdressID, 3 typid (hidden),
    /// 4 Schritt, 5 .. 8 Param1 .. Param4, 9 method, 10 instruction.
    static constexpr int Spalten = 11;
    static constexpr int SpalteSchritt = 4;
    static constexpr int SpalteMethode = 9;
    static constexpr int SpalteAnweisung = 10;
    /// Kind of a column's editor: 0 text, 1 combo, 2 numeric parameter.
    static int Art(int spalte);

    explicit frmchecklists(QWidget* parent = nullptr);
    ~frmchecklists() override;

    void Pruefliste_formatieren();
    /// Shows the own steps of the type (-1: none) and the new-entry line; clears Geaendert.
    void Pruefliste_fuellen(double typid);
    /// Writes the shown checklist back when an edit was taken since the fill (an edit still
    /// open is taken first). Nothing is written while a step would drop out of the listing
    /// (its method or instruction without a text in the language): the user is told which row,
    /// and the grid keeps what was typed. False when nothing was written (the user was told).
    bool Daten_Speichern();
    /// Reloads the list of the method (9) or instruction (10) combo.
    void Kombi_aktualisieren(int index);

    void CmdSave_Click();
    void Cmddelete_Click();
    void CmdAnweisungen_Click();
    void CmdMethods_Click();

    double Aktueller_Typ() const { return m_Aktueller_Typ; }
    bool Gesperrt() const { return m_Gesperrt; }
    bool Geaendert() const { return m_Geaendert; }
    /// The value table: one entry per step row of the grid (grid row 1 is entry 0).
    const QVector<Checklisten::Schritt>& Werte() const { return m_Werte; }
    /// The grid's editor while one is open over a cell, else nullptr.
    QWidget* offenerEditor() const;

    QLabel* Label1 = nullptr;
    QComboBox* ComTyp = nullptr;
    QTableWidget* PruefListe = nullptr;
    QLabel* lblWarnung = nullptr;
    QWidget* Picture1 = nullptr;
    QPushButton* CmdMethods = nullptr;
    QPushButton* CmdAnweisungen = nullptr;
    QPushButton* CmdSave = nullptr;
    QPushButton* Cmddelete = nullptr;
    QPushButton* CmdClose = nullptr;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    class Zellen;
    class Raster;

    enum class Speicherung { Gespeichert, Abgelehnt, Fehler };
    /// Daten_Speichern for every step but the one in grid row `ausser` (-1: every step).
    Speicherung speichern(int ausser);
    /// The refusal of a step in grid row `zeile` that would drop out of the listing.
    QString ungelistetText(int zeile, bool ohneMethode) const;

    void aufbauen();
    void texteSetzen();
    void typGewaehlt(int index);
    /// Turns the new-entry line into a step (a row in the table at once). False when the row
    /// is not the new-entry line or the insert failed (the user was told).
    bool Neue_Zeile(bool methodeWirdGewaehlt);
    /// The current row takes method `methodenid`: its parameters are dropped, their cells
    /// relabelled or greyed, its bench marker recomputed.
    void Methode_aendern(qint64 methodenid);
    void parameterzellen(int zeile);
    void leereZeile(int zeile);
    void bankmarker(int zeile, bool aufBank);
    bool istNeueZeile(int zeile) const;
    bool offeneBearbeitungUebernehmen();
    void datenbankfehler(const QSqlError& f);
    /// Saves and keeps the column widths and size; false when a step refused the save.
    bool speichernBeimSchliessen();

    // What the grid's editors call.
    bool editierbar(int zeile, int spalte) const;
    void tasteImRaster(int zeile, int spalte, const QString& text);
    void kombiGeaendert(int spalte, qint64 id);
    void uebernehmen(QWidget* editor, int zeile, int spalte);
    void verlassen(QWidget* editor, int zeilen, int spalten, bool nehmen);

    EigeneVerbindung m_verbindung{QStringLiteral("frmchecklists")};
    QSqlDatabase m_db = m_verbindung.db();
    std::unique_ptr<Checklisten::Repository> m_repo;
    Zellen* m_zellen = nullptr;
    QVector<Checklisten::Methode> m_Methoden;
    QVector<Checklisten::Anweisung> m_Anweisungen;
    QVector<Checklisten::Schritt> m_Werte;
    std::array<int, Spalten> m_Breite{};
    double m_Aktueller_Typ = -1;
    bool m_Gesperrt = true;
    bool m_Geaendert = false;
    bool m_typSetzen = false;
    bool m_uebernimmt = false;
    bool m_geschlossen = false;
};

/// The one window when it is open, else nullptr.
frmchecklists* frmchecklists_offen();
/// Shows the window, or brings it to the front when it is already open.
frmchecklists* frmchecklists_zeigen();
