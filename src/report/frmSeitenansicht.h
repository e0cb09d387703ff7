#pragma once

#include "report/Druckauftraege.h"
#include "report/Druckerflaeche.h"
#include "report/Fensterumgebung.h"
#include "report/Malflaeche.h"
#include "report/Pr.h"
#include "report/Seitenansicht.h"

#include <QWidget>

#include <functional>
#include <memory>

class QEventLoop;
class QLabel;
class QPrinter;
class QPushButton;
class QScrollArea;

/// The report's view of the program with its built-in tables.
class Berichtsfensterumgebung : public Fensterumgebung
{
public:
    std::optional<Tabellendefinition> Tabelle(const QString& name) const override;
};

// The page view: every report is previewed here page by page, refreshed after its control file
// was edited, and printed on a printer or into a PDF file. One window object serves all reports.
class frmSeitenansicht final : public QWidget
{
    Q_OBJECT
public:
    /// The one window object (created on first use, kept across closings).
    static frmSeitenansicht& instanz();
    ~frmSeitenansicht() override;
    /// The window object when it exists, else nullptr.
    static frmSeitenansicht* vorhanden();
    /// The printer of reports and of the printer set-up.
    static QPrinter& drucker();

    /// Shows the report of the print control file (a name in the data directory). A closed window
    /// loads with page 1; an open one showing another file or source starts that report from
    /// page 1. modal: returns when the window is closed. quelle: the measurement window the report
    /// reads; nullptr for the ordinary measurement window activated last.
    void zeigen(const QString& datei, bool modal, Messfenster* quelle = nullptr);

    /// The file of the report, relative to the data directory.
    QString DruckSteuerdatei;

    // Controls.
    QScrollArea* Bildbereich = nullptr;
    QLabel* Pview = nullptr;
    QWidget* Picture1 = nullptr;
    QPushButton* CmdDrucken = nullptr;
    QPushButton* CmdSteuerdatei = nullptr;
    QPushButton* Cmdaktualisieren = nullptr;
    QPushButton* cmdFirst = nullptr;
    QPushButton* cmdPrevious = nullptr;
    QPushButton* cmdNext = nullptr;
    QPushButton* cmdLast = nullptr;
    QLabel* lblSeite = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* lblMaxSeite = nullptr;
    QPushButton* cmdClose = nullptr;

    /// Renders the current page (lblSeite) again.
    void Seitenansicht_rendern();
    void cmdFirst_Click();
    void cmdPrevious_Click();
    void cmdNext_Click();
    void cmdLast_Click();
    void Cmdaktualisieren_Click();
    void CmdSteuerdatei_Click();
    void CmdDrucken_Click();

    Seitenzustand& zustand() { return m_z; }
    Pr& pr() { return m_pr; }
    const QImage& seitenbild() const { return m_vorschau.bild(); }
    bool geladen() const { return m_geladen; }
    /// Width factor of printed lines for a printer of that name.
    static int16_t Linienstaerke(const QString& druckername);

    /// A printer that pages go to as jobs: its name as messages give it, and the sender of a page
    /// (empty: the printer's own engine sends it and cannot tell whether it arrived).
    struct Druckziel
    {
        QString name;
        Druckerflaeche::Auftragsversand senden;
        /// After the last page: follows the jobs sent, the i-th of which holds page `seiten[i]`,
        /// and says what the service reports as gone wrong (empty: nothing to follow).
        std::function<std::optional<Druckauftraege::Befund>(const QList<int>& seiten)> verfolgen;
    };
    /// The printer queue behind the printer chosen: the print service's queue when there is one.
    static Druckziel Druckziel_fuer(QPrinter& drucker);
    /// A print service's queue as print target: pages go to it through `dienst`, which keeps the
    /// ids of the jobs it took, and their states are followed after the last page.
    static Druckziel Warteschlangenziel(const QString& name, Druckauftraege::Dienst dienst);
    /// Replaces Druckziel_fuer (tests); an empty function restores it.
    static void Druckziel_setzen(std::function<Druckziel(QPrinter&)> f);

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    explicit frmSeitenansicht(QWidget* parent = nullptr);
    void laden();
    void anzeigen();
    int seite() const;
    void seiteSetzen(int s);

    Vorschauflaeche m_vorschau;
    Berichtsfensterumgebung m_u;
    Pr m_pr;
    Seitenzustand m_z;
    std::unique_ptr<Seitenansicht> m_interpreter;
    bool m_geladen = false;
    QEventLoop* m_warten = nullptr; // the loop of a modal showing
};

/// Shows a report in the page view, modal or modeless; quelle as for frmSeitenansicht::zeigen.
void Seitenansicht_zeigen(const QString& DruckSteuerdatei, bool modal, Messfenster* quelle = nullptr);
/// The name of a report's control file in the interface language: basis + code + ".prt".
QString Steuerdateiname(const QString& basis);
