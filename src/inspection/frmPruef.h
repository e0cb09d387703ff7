#pragma once

#include "core/Datenbank.h"
#include "core/Pruefungslauf.h"
#include "inspection/PergRepository.h"
#include "inspection/Schrittraster.h"

#include <QPointer>
#include <QSqlDatabase>
#include <QWidget>

#include <array>

class Messfenster;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

/// The steps of a run as the grid shows them (columns 0..19 of Pergschritte).
class Schrittmodell final : public Schrittzeilen<Pergschritt>
{
    Q_OBJECT
public:
    explicit Schrittmodell(QObject* parent = nullptr)
        : Schrittzeilen(Pruefung::kSpalten, parent)
    {
    }

    void setText(int zeile, int spalte, const QString& text);
    /// The captions of the shown columns (read at load in the user's language).
    void beschriften();

protected:
    QString zelle(int zeile, int spalte) const override { return m_zeilen[zeile].spalten[static_cast<size_t>(spalte)]; }
};

// The inspection window: a wizard hands it a regulator (six hidden fields and Access(1)); it
// creates the run from the checklist of the regulator's type, runs the steps with Start, keeps
// each verdict, stores the final result and the resume point, writes the result onto the chip
// card and resumes stored runs. The run's SQL lives in PergRepository.
class frmPruef final : public QWidget, public Pruefungslauf
{
    Q_OBJECT
public:
    explicit frmPruef(QWidget* parent = nullptr);
    ~frmPruef() override;

    // --- public members other windows use ---
    QString nextstep;          // Schritt of the step Start runs next; empty before the first and after the end
    int Schritt = 1;           // page: 0 the wizard, 1 steps, 2 closing page
    QPointer<QWidget> fPruefVorlauf; // the wizard that opened the window; none for a resume

    /// Shows the page of a step and does its work; always 0.
    int Access(int step);
    /// Ends the run: the final result is the verdict of the step it ended on.
    void Test_beenden();
    /// Deletes the run (Immer 0: only while a step runs): its measurements and its Perg row;
    /// the step rows stay.
    void Pruefergebnis_loeschen(int Immer);
    /// Deletes the measurements of the run (rows and files, the curve picture stays).
    void Messungen_loeschen();
    /// Resumes a stored run at the step where it was left.
    void Pruefbericht_aufrufen(double PergID);
    /// Prepares measurement window 1 for the run's regulator; false when it was not prepared
    /// (an unsaved recording there that could not be saved stays).
    bool Pruefung_starten();

    // --- Pruefungslauf ---
    QString Spalte(int n) const override;
    bool Spalten_setzen(const Spaltenwerte& werte) override;
    bool Spalten_ablegen(QSqlDatabase& db, const Spaltenwerte& werte) const override;
    void Spalten_anzeigen(const Spaltenwerte& werte) override;
    QString Messungsbox(int n) const override;
    void Messungsbox_setzen(int n, const QString& text) override;
    QString Sensor3Bez() const override;
    QString Sensor3Einheit() const override;
    void Sensor3_setzen(const QString& bez, const QString& einheit) override;
    void Datagrid_Naechste_Zeile() override;

    /// The run's key (0 when none is kept).
    qint64 AktPergID() const { return m_AktPergID; }
    /// Row index of the running step (-1 when there is none).
    int laufendeZeile() const { return m_zeile; }
    const Schrittmodell& modell() const { return *m_modell; }

    void start_Click();
    void CmdReset_Click();
    void Prpl_Click(int Index);
    void CmdWeiter_Click();
    void CmdZurueck_Click();
    void CmdWritechipcard_Click();
    void CmdPruefergebnis_speichern_Click();
    void CmdPruefergebnis_loeschen_Click();

    // --- controls by their names ---
    QGroupBox* FraPruefschritte = nullptr;
    QGroupBox* fraSpeichern = nullptr;
    QLabel* Label13 = nullptr;
    std::array<QRadioButton*, 3> Prpl{};
    Schrittgitter* DataGrid1 = nullptr;
    std::array<QLabel*, 13> lblmessung{};
    std::array<QLineEdit*, 9> txtMessung{};
    QLabel* lblSensor3Bez = nullptr;
    QLabel* lblSensor3Einheit = nullptr;
    QPushButton* start = nullptr;
    QPushButton* CmdReset = nullptr;
    QLabel* lblEndergebnis = nullptr;
    std::array<QLabel*, 2> lblSpeichern{};
    QPushButton* CmdWritechipcard = nullptr;
    QLabel* lblChipkarte_gespeichert = nullptr;
    QPushButton* CmdPruefergebnis_speichern = nullptr;
    QPushButton* CmdPruefergebnis_loeschen = nullptr;
    QLabel* lblPruefliste_gespeichert = nullptr;
    QLabel* lblPruefliste_geloescht = nullptr;
    QPushButton* CmdAbbrechen = nullptr;
    QPushButton* CmdZurueck = nullptr;
    QPushButton* CmdWeiter = nullptr;
    QPushButton* CmdFertig = nullptr;
    // hidden fields the wizard fills
    QLineEdit* txtName = nullptr;
    QLineEdit* txtChipcardid = nullptr;
    QLabel* lblSNr2 = nullptr;
    QLabel* lblUserID = nullptr;
    QLabel* lblGeraeteid = nullptr;
    QLabel* lbltypid = nullptr;

protected:
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void aufbauen();
    void beschriften();
    /// Whether the wizard that handed the regulator over is the chip card wizard.
    void vorlaufPruefen();
    Checklistenfilter filter() const;
    Checkliste gewaehlt() const;
    void wahlZeigen(Checkliste c);
    void optionenAktivieren(bool an);
    /// Reads the run's steps into the grid and formats it.
    void binden();
    /// The run found no step: what stays is an empty grid and the message.
    void leereCheckliste();
    /// The current row of the grid follows the running step.
    void zeileZeigen();
    /// Runs the current step by its method (column 18).
    void ausfuehren();
    /// A yes/no step: the question, then the verdict into column 9.
    QString frage(const QString& text, const QString& ja, const QString& nein);
    /// Closes measurement window 1, its analysis window and the wizard.
    void nebenfensterSchliessen();
    /// Prepares the ordinary live window 1 for a type (0: none), also while the long-term
    /// family is the active one: the run measures there. False when an unsaved recording there
    /// was to be saved and could not be: it stays, and window 1 is not prepared.
    bool fenster1Vorbereiten(double typid);
    /// Window 1 prepared for the run's regulator type with the regulator in its frame; nullptr
    /// when it could not be opened or was not prepared.
    Messfenster* fenster1FuerRegler();

    EigeneVerbindung m_verbindung{QStringLiteral("frmPruef")};
    QSqlDatabase m_db = m_verbindung.db();
    Schrittmodell* m_modell = nullptr;
    qint64 m_AktPergID = 0;
    int m_zeile = -1; // the running step (the run's cursor), independent of the row the user clicks
    bool Schritte_bereit = false;
    bool Chipkarten_Vorlauf = false;
    bool Fortgesetzt = false;
    bool m_geschlossen = false;
};

/// The loaded inspection window, nullptr when there is none.
frmPruef* frmPruef_offen();
/// The inspection window: the loaded one, or a new child window of the main window, placed
/// where the wizard `vorlauf` stands, or centred in the main window without one.
frmPruef* frmPruef_laden(const QWidget* vorlauf = nullptr);
