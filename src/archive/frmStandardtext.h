#pragma once

#include <QPointer>
#include <QSqlDatabase>
#include <QString>
#include <QWidget>

#include <array>

class Messfenster;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// The standard comment texts: a list of named texts to create, change and delete; a
// double-click adds the text to a composition that Take over writes into the comment of the
// window that showed it last (a long-term window), or else of the ordinary measurement window
// activated last; the checked entry is the default comment of new measurements ([Desktop] St).
// One instance, a child of the main window, shown modeless.
class frmStandardtext : public QWidget
{
    Q_OBJECT
public:
    explicit frmStandardtext(QWidget* parent = nullptr);
    ~frmStandardtext() override;

    /// Fills the list from the table (ordered by the text) and checks the default entry.
    void StandardText_fuellen();
    /// Stores the new or changed entry; an empty name or text is refused.
    void Speichern();
    /// True: an edit is in progress (list and other buttons off, Save on); false: browsing.
    void Buttons_schalten(bool speichern);

    void CmdNeu_Click();
    void CmdDelete_Click();
    void CmdAbbrechen_Click();
    void cmdClose_Click();

    /// The window Take over writes into; nullptr: the ordinary measurement window activated
    /// last at the moment of the click.
    void Ziel_setzen(Messfenster* ziel);

    /// StID of the selected (or just inserted) entry; 0 when none.
    qint64 AktStID() const { return m_AktStID; }
    /// Key of the default entry ("a" and its StID); empty when none.
    const QString& CheckSchluessel() const { return m_CheckSchluessel; }
    bool NeuModus() const { return m_NeuModus; }

    QTreeWidget* LstStandardtexte = nullptr;
    QLabel* lblBez = nullptr;
    QLabel* lblTextbaustein = nullptr;
    QLabel* lblZusammenstellung = nullptr;
    // The control array txtSt: element 0 the name (one line), element 1 the text (several lines).
    QLineEdit* txtSt0 = nullptr;
    QPlainTextEdit* txtSt1 = nullptr;
    QPlainTextEdit* txt = nullptr; // the composition
    QPushButton* CmdNeu = nullptr;
    QPushButton* CmdSpeichern = nullptr;
    QPushButton* CmdDelete = nullptr;
    QPushButton* CmdAbbrechen = nullptr;
    QPushButton* cmdClose = nullptr;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void steuerelementeAnlegen();
    void texteSetzen();
    void eintragGewaehlt(QTreeWidgetItem* item);
    void eintragDoppelklick(QTreeWidgetItem* item);
    void hakenGeaendert(QTreeWidgetItem* item);
    void getippt(int i);
    void boxenSetzen(const QString& name, const QString& text);
    QString boxText(int i) const;
    void datenbankfehler(const QString& was, const QString& fehler);

    QString m_verbindung;
    QSqlDatabase m_db;
    QPointer<Messfenster> m_ziel; // set with m_mitZiel: a target that has closed takes nothing
    bool m_mitZiel = false;
    std::array<QString, 2> m_StAlt;
    qint64 m_AktStID = 0;
    int m_CheckIndex = 0;
    QString m_CheckSchluessel;
    bool m_NeuModus = false;
    bool m_SetztTexte = false;
    bool m_fuellt = false;
};

/// The one window, created on first use; nullptr when it could not be created.
frmStandardtext* frmStandardtext_laden();
/// The window when it is open, else nullptr.
frmStandardtext* frmStandardtext_offen();
/// Shows the window modeless, or brings it to the front when it is already open; Take over then
/// writes into the ordinary measurement window activated last.
void frmStandardtext_zeigen();
/// The same for the window ziel (the long-term window's comment label): a new composition starts
/// from ziel's comment, and Take over writes into ziel.
void frmStandardtext_zeigen_fuer(Messfenster& ziel);
