#pragma once

#include "analysis/Begleitfenster.h"
#include "devices/Messpuffer.h"

#include <QWidget>

class Messfenster;
class QLabel;
class QPushButton;
class QScrollBar;
class QTableWidget;

// The table of measuring points of one measurement window: its samples as numbers, 19 a page,
// paged with its own scroll bar; the measurement window can resample its recording onto 1-ms
// steps from here, and the whole recording can be exported as tab-separated text. The table
// works on its own snapshot of the samples, taken when it loads and renewed by the resampling.
//
// Tabelle belongs to an ordinary measurement window (TabellenFenster), frmLzTabelle to a
// long-term one (LzTabellenFenster): its scroll bar is scaled to at most 30,000 positions and
// its last page ends at the last recorded sample.
class Tabelle : public Begleitfenster
{
    Q_OBJECT
public:
    /// Loads the table of MessFenster(MessFensterNr).
    explicit Tabelle(QWidget* parent = nullptr);
    ~Tabelle() override;

    /// False when there was no measurement window to load from (the window is to be closed).
    bool geladen() const { return m_geladen; }

    /// Column count, widths and the header row.
    void Grid_init();

    void VScroll1_Change();
    void VScroll1_Scroll();
    void Command1_Click();   // interpolation
    void cmdexport_Click();  // export

    /// The snapshot of the samples.
    const Messpuffer& puffer() const { return m_puffer; }

    QTableWidget* Grid1 = nullptr;
    QScrollBar* VScroll1 = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* cmdexport = nullptr;
    QPushButton* Command2 = nullptr;
    QLabel* lblt = nullptr;
    QLabel* lblMDINr = nullptr;

    bool Kanal4 = false; // the measurement window has a fourth channel
    float Skala = 1;     // scroll positions per sample (long-term)

protected:
    Tabelle(QWidget* parent, bool langzeit);
    const QLabel* nummer() const override { return lblMDINr; }
    void closeEvent(QCloseEvent* e) override;

private:
    void steuerelementeAnlegen();
    void laden();
    Messfenster* messfenster() const;
    void zelle(int zeile, int spalte, const QString& text);

    bool m_geladen = false;
    Messpuffer m_puffer;
    int m_aufnahmeNr = 0; // the measurement window's sweep the snapshot was taken of
};

/// The long-term measurement window's table.
class frmLzTabelle final : public Tabelle
{
    Q_OBJECT
public:
    explicit frmLzTabelle(QWidget* parent = nullptr);
};

/// The main window's table command: with no measurement window chosen a message; an open table
/// of MessFensterNr comes to the front; otherwise a new one opens.
void Tabelle_anzeigen();
/// The long-term window's table button, likewise with LzMessFensterNr.
void LzTabelle_anzeigen();
