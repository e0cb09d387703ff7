#pragma once

#include "analysis/atemarbeit.h"
#include "devices/Messpuffer.h"

#include <QString>
#include <QWidget>

#include <cstdint>
#include <vector>

class Messfenster;
class QGroupBox;
class QLabel;
class QPushButton;
class QScrollBar;
class Zeichenflaeche;

// The analysis window of one measurement window: the sweep as an overview with its breathing-
// cycle marks, the pressure-volume loop and the breathing work. It is a window of its own, one
// per measurement window, registered in AnalyseFenster under that window's number. Creating it
// analyses the measurement window that was activated last (MessFensterNr): it resamples that
// window's sweep onto the 1-ms grid for good, stops its live-loop timer, runs the pass and
// draws the result; closing it starts the timer of live window 1 again.
class Analyse final : public QWidget
{
    Q_OBJECT
public:
    /// Loads the window: builds the controls and analyses MessFenster(MessFensterNr).
    explicit Analyse(QWidget* parent = nullptr);
    ~Analyse() override;

    /// Saves the loop picture as the JPEG file <data directory>/Messbilder/M<name>.jpg; the file
    /// appears complete or not at all. Failures are logged, not shown.
    void Bild_speichern(const QString& name);
    /// Copies of the loop arrays pvl, pvc and pvt (same bounds and contents).
    void PVLBuffer_uebergeben(std::vector<float>& pvltrans, std::vector<int32_t>& pvctrans,
                              std::vector<int32_t>& pvttrans) const;

    /// What the analysis found (marks, work, loop); empty before it ran or when it could not.
    const AtemarbeitErgebnisse& ergebnis() const { return m_erg; }
    /// Window number this analysis belongs to; 0 when lblMDINr holds none.
    int fensterNr() const;

    /// Makes this window's number the active one.
    void Form_Activate();

    // --- controls, by their names ---
    Zeichenflaeche* Picture1 = nullptr; // overview
    Zeichenflaeche* Picture2 = nullptr; // pressure-volume loop
    QScrollBar* HScroll1 = nullptr;
    QScrollBar* VScroll1 = nullptr;
    QPushButton* Command1 = nullptr;    // Cancel
    QPushButton* Command2 = nullptr;    // 100 %
    QPushButton* Command3 = nullptr;    // zoom out
    QPushButton* Command4 = nullptr;    // zoom in
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* Label8 = nullptr;
    QGroupBox* Frame1 = nullptr;
    QLabel* Label9 = nullptr;   // "Out"
    QLabel* Label1 = nullptr;   // mean exhalation work
    QLabel* Label11 = nullptr;  // "In"
    QLabel* Label10 = nullptr;  // mean inhalation work
    QLabel* Label13 = nullptr;  // sum sign
    QLabel* Label12 = nullptr;  // total
    QLabel* LblInjektor = nullptr;
    QLabel* Label14 = nullptr;  // mean injector effect
    QLabel* Label2 = nullptr;   // unit
    QLabel* lblMDINr = nullptr; // window number

    QString Bildpfad; // path of the loop picture without extension; empty until saved

    // Shown range of the overview and the cycle marks (the starting point of zooming).
    float zeitVon = 0, zeitBis = 0, druckVon = 0, druckBis = 0;

protected:
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void steuerelementeAnlegen();
    void texteSetzen(const Messfenster& w);
    void laden();
    void achsenZeichnen(const Messfenster& w);
    void uebersichtZeichnen(Messfenster& w);
    void schleifeZeichnen(const Messfenster& w);
    void ergebnisseAnzeigen();
    double yDruck(const Zeichenflaeche& bild, const Messfenster& w, double p) const;

    Messpuffer m_puffer; // the window's copy of the sweep (ti, a, b, c, v)
    AtemarbeitErgebnisse m_erg;
};

/// Creates and shows the analysis window of the ordinary measurement window MessFensterNr
/// (the service behind the measurement windows' analysis command).
QWidget* Analyse_erzeugen();
