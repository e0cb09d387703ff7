#pragma once

#include "core/Wandzeit.h"

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <memory>

class Messfenster;
class QComboBox;
class QLabel;
class QLineEdit;
class QTableWidget;
class QToolButton;

// The endurance series: measurement window 1 records, saves and zero-adjusts again and again
// for one regulator until a number of recordings, an end time or Stop, while the grid lists the
// regulator's stored measurements (a double click opens one, the Delete key deletes one).
//
// The series is a chain of single-shot timer steps (cycle start, recording with its save,
// return to ready with the zero adjust), each step handing back to the event loop, so Stop, the
// fields and the grid act between the steps and during the recording's own device waits.
class frmDauermessungen final : public QWidget
{
    Q_OBJECT
public:
    explicit frmDauermessungen(QWidget* parent = nullptr);
    ~frmDauermessungen() override;

    /// Refills the grid with the stored measurements of one regulator.
    void DataGrid_fuellen(double GeraeteID);
    /// Captions, date format and column widths of the grid.
    void Datagrid_formatieren();
    /// Takes window 1 over from its live loop, so that only the series drives it.
    void Focus_holen();

    /// True from a successful Start to the end of the series.
    bool laeuft() const { return m_schritt != Schritt::Ruht; }

    // --- form state ---
    int16_t Serie_laeuft = 0;  // -1 while cycles may still start
    int16_t Serie_Zaehler = 0; // recordings counted in the running series

    // --- controls ---
    QLabel* Label3 = nullptr; // "Atemregler:"
    QComboBox* ComRegler = nullptr; // item data: GeraeteID as text
    QLabel* lblAz = nullptr;
    QLineEdit* txtAz = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* txtVon = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* txtBis = nullptr;
    QToolButton* CmdStart = nullptr;
    QToolButton* CmdStop = nullptr;
    QToolButton* CmdSchliessen = nullptr;
    QTableWidget* DataGrid1 = nullptr;

signals:
    /// The series has ended (count, time, Stop, or window 1 gone).
    void serieBeendet();

protected:
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    enum class Schritt { Ruht, Zyklus, Aufnahme, Nachbereitung };

    void steuerelementeAnlegen();
    void laden();
    /// The bound text of ComRegler (the GeraeteID), empty when nothing is chosen.
    QString gebundenerText() const;
    void ComRegler_Change();
    void CmdStart_Click();
    void CmdStop_Click();
    void DataGrid1_DblClick();
    void DataGrid1_BeforeDelete();

    // the steps of the series
    void weiter(Schritt s);
    void zyklusBeginnen();
    void aufnehmenUndSpeichern();
    void nachbereiten();
    /// Ends the series; window 1 is unloaded, or, with `fensterBehalten`, shown as it stands.
    void serieBeenden(bool fensterBehalten = false);
    void einstellungenSchreiben();

    QPointer<Messfenster> m_fenster1; // window 1 while the series drives it
    Schritt m_schritt = Schritt::Ruht;
    bool m_imSchritt = false;          // a step runs (possibly inside a device wait)
    bool m_schliessenNachEnde = false; // a close came during a step
    bool m_Messautomatik = false;      // remembered at Start
    int m_aufnahme = 0;                // recordings tried in the running series
    Wandzeit m_ende;                   // the end time last read from txtBis
    QString m_db;                      // the window's own database connection
};

/// Shows the endurance series window modeless, loading it on first use.
void frmDauermessungen_zeigen();
/// The loaded window; nullptr when it is not loaded.
frmDauermessungen* frmDauermessungen_geladen();
