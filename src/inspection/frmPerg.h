#pragma once

#include "core/Datenbank.h"
#include "inspection/Pergansicht.h"
#include "inspection/Schrittraster.h"

#include <QSqlDatabase>
#include <QStringList>
#include <QWidget>

#include <array>

class QLabel;
class QLineEdit;
class QPushButton;

/// The steps of a stored run as the view's grid shows them (the columns of PergSQL).
class Pergschrittmodell final : public Schrittzeilen<Pergansicht::Schrittzeile>
{
    Q_OBJECT
public:
    explicit Pergschrittmodell(QObject* parent = nullptr)
        : Schrittzeilen(Pergansicht::kSpalten, parent)
    {
    }

protected:
    QString zelle(int zeile, int spalte) const override { return m_zeilen[zeile][static_cast<size_t>(spalte)]; }
};

// The view of a finished inspection: regulator and owner in the header, the steps in a grid,
// the values of the chosen step's measurement below it; a double-click opens that measurement,
// Print shows the checklist report, which reads this window's PergID and its boxes by name.
// One window, a child of the main window; Perg_oeffnen on the loaded window replaces what it shows.
class frmPerg final : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(double PergID MEMBER PergID)
public:
    explicit frmPerg(QWidget* parent = nullptr);

    double PergID = 0;  // the run shown
    QString PergSQL;    // the statement the grid was read with

    /// Fills the window with one stored run.
    void Perg_oeffnen(double PergID);
    /// Shows one measurement's values in the lower boxes; every box is emptied first.
    void Messung_anzeigen(double MessID);
    /// Shows the checklist report of this run in the page view.
    void cmdDrucken_Click();

    const Pergschrittmodell& modell() const { return *m_modell; }

    // --- controls by their names ---
    QLabel* Label2 = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* txtChipcardid = nullptr;
    QLabel* Label5 = nullptr;
    QLineEdit* txtRegulatortyp = nullptr;
    QLabel* lbl1 = nullptr;
    QLineEdit* txtSNr2 = nullptr;
    QLabel* Label4 = nullptr;
    QLineEdit* txtName = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* LblMessungA = nullptr;
    std::array<QLineEdit*, 3> txtPerg{};
    Schrittgitter* DataGrid1 = nullptr;
    std::array<QLabel*, 14> lblmessung{};
    std::array<QLineEdit*, 9> txtMessung{};
    QPushButton* cmdDrucken = nullptr;
    QPushButton* start = nullptr;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void aufbauen();
    void beschriften();
    /// The MessID in column 16 of a grid row, nullopt when it holds no number.
    std::optional<double> messid(int zeile) const;
    void zeileGewaehlt(int zeile);
    void doppelklick(int zeile);
    void fehler(const QSqlError& e);

    EigeneVerbindung m_verbindung{QStringLiteral("frmPerg")};
    QSqlDatabase m_db = m_verbindung.db();
    Pergschrittmodell* m_modell = nullptr;
};

/// The loaded view, nullptr when there is none.
frmPerg* frmPerg_offen();
/// The view: the loaded one, or a new child window of the main window, shown.
frmPerg* frmPerg_laden();
