#pragma once

#include "analysis/Begleitfenster.h"
#include "analysis/ansicht.h"
#include "analysis/atemarbeit.h"
#include "core/Analyseanzeige.h"
#include "devices/Messpuffer.h"

#include <QPointF>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <optional>
#include <vector>

class Messfenster;
class QGroupBox;
class QLabel;
class QPushButton;
class QRubberBand;
class QScrollBar;
class Zeichenflaeche;

// The analysis window of one measurement window: the sweep as an overview with its breathing-
// cycle marks, the pressure-volume loop and the breathing work. It is a window of its own, one
// per measurement window, registered in AnalyseFenster under that window's number. Creating it
// analyses the measurement window that was activated last (MessFensterNr): it resamples that
// window's sweep onto the 1-ms grid for good, stops its live-loop timer, runs the pass and
// draws the result; closing it starts the timer of live window 1 again.
//
// The overview can be zoomed (100 %, out, in, a rubber band drawn with the left button),
// scrolled, and read under the pointer; another mouse button searches back for the start of an
// inhalation. The view is kept in sample indexes; the read-out shows milliseconds.
//
// The long-term analysis (frmLzAnalyse) is the same window with the long-term family's rules:
// its sweep is not resampled, the scroll bar is scaled to at most 30,000 positions, the step is
// the sample interval when that is above 1 ms, the pass covers every slot and evaluates up to
// 250 cycles.
class Analyse : public Begleitfenster, public Analyseanzeige
{
    Q_OBJECT
public:
    /// Loads the window: builds the controls and analyses MessFenster(MessFensterNr).
    explicit Analyse(QWidget* parent = nullptr);
    ~Analyse() override;

    /// Saves the loop picture of window `fensterNr`'s measurement not yet stored as the JPEG
    /// file the save takes (Schleifenbild_vorlaeufig); the file appears complete or not at
    /// all. Failures are logged, not shown.
    void Bild_speichern(int fensterNr);
    /// Copies of the loop arrays pvl, pvc and pvt (same bounds and contents).
    void PVLBuffer_uebergeben(std::vector<float>& pvltrans, std::vector<int32_t>& pvctrans,
                              std::vector<int32_t>& pvttrans) const;

    /// What the analysis found (marks, work, loop); empty before it ran or when it could not.
    const AtemarbeitErgebnisse& ergebnis() const { return m_erg; }
    /// The work as Label10 (in), Label1 (out) and Label12 (total) show it.
    Arbeit Atemarbeit_gezeigt() const override;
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

    QString Bildpfad; // path of the loop picture; empty until saved

    // Shown range of the overview in sample indexes and pressures (stored units).
    float zeitVon = 0, zeitBis = 0, druckVon = 0, druckBis = 0;
    // The view of the last redraw that succeeded; it returns when a redraw fails.
    float zeitVonAlt = 0, zeitBisAlt = 0, druckVonAlt = 0, druckBisAlt = 0;
    /// Scroll positions per sample (long-term sweeps of more than 30,000 slots scale it down).
    float Scrollfaktor = 1;

    /// Redraws the overview for a view; 0 when it was drawn, 1 when it was not (narrower than
    /// one sample, with a message; or bounds outside the samples, without one).
    int Kurve_zeichnen(float von, float bis, float pVon, float pBis, bool schritteSetzen);

    /// The handlers of the zoom buttons and the scroll bar.
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();
    void HScroll1_Change();

    /// The view rules' bounds for this window's sweep.
    Ansichtsgrenzen grenzen() const;
    /// The current view.
    Ansicht ansicht() const { return {zeitVon, zeitBis, druckVon, druckBis}; }

protected:
    /// A window of the given family (the long-term analysis passes true).
    Analyse(QWidget* parent, bool langzeit);
    const QLabel* nummer() const override { return lblMDINr; }
    bool eventFilter(QObject* o, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    Messfenster* messfenster() const;
    void ansichtAendern(const Ansicht& neu, bool schritteErst, bool schritteZurueck);
    void setzeAnsicht(const Ansicht& v);
    QPointF skalaPunkt(const QPoint& p) const;
    void rahmenZeigen();
    void Picture1_MouseDown(Qt::MouseButtons knoepfe, const QPointF& p);
    void Picture1_MouseMove(Qt::MouseButtons knoepfe, const QPointF& p);
    void Picture1_MouseUp(Qt::MouseButton knopf, const QPointF& p);
    void auslesen(int32_t n, std::optional<double> zeit);

    void steuerelementeAnlegen();
    void texteSetzen(const Messfenster& w);
    void laden();
    void achsenZeichnen(const Messfenster& w);
    void uebersichtZeichnen(Messfenster& w);
    void schleifeZeichnen(const Messfenster& w);
    void ergebnisseAnzeigen();

    Messpuffer m_puffer; // the window's copy of the sweep (ti, a, b, c, v)
    AtemarbeitErgebnisse m_erg;
    bool m_geladen = false; // the pass ran and the overview was drawn
    int32_t m_tMax = 0;     // t_max of the sweep, within the copy
    int32_t m_imax = 0;     // imax of the sweep, within the copy (long-term)

    int rahmenX1 = 0, rahmenY1 = 0, rahmenX2 = -1, rahmenY2 = -1;
    bool scrollSperre = false;
    QRubberBand* m_band = nullptr;
};

/// The long-term measurement window's analysis window.
class frmLzAnalyse final : public Analyse
{
    Q_OBJECT
public:
    /// Loads the window: analyses LzMessFenster(LzMessFensterNr).
    explicit frmLzAnalyse(QWidget* parent = nullptr);
};

/// The inputs of the breathing-work pass over p, a copy of the sweep of w. The long-term family
/// (langzeit) keeps its recorded samples: the step is its sample period, the pass covers every slot up to
/// imax and evaluates up to 250 cycles. The analysis window and the save both take them here,
/// so the work stored is the work the analysis shows.
AtemarbeitEingabe Atemarbeit_Eingabe(const Messfenster& w, const Messpuffer& p, bool langzeit);

/// The pressure-volume loop picture of the sweep p of the ordinary window w, drawn as the
/// analysis window draws its loop chart (scale, volume ticks, the loops of the breathing-work
/// pass); a null image when the pass gives no work. The save takes it for the live window.
QImage Schleifenbild(const Messfenster& w, const Messpuffer& p);

/// Closes the long-term analysis of window number n and opens it anew on that window (which
/// becomes the current long-term window), so that it analyses the sweep as it is now and leaves
/// its loop picture for a save.
void LzAnalyse_erneuern(int n);

/// Creates and shows the analysis window of the ordinary measurement window MessFensterNr
/// (the service behind the measurement windows' analysis command).
QWidget* Analyse_erzeugen();

/// The long-term window's Analysis button: brings LzAnalyseFenster(LzMessFensterNr) to the
/// front, or creates a new frmLzAnalyse there and shows it (the only place that creates one).
void LzAnalyse_anzeigen();
