#pragma once

#include "core/Hauptfenster.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QSqlDatabase>

#include <functional>

class QAction;
class QLabel;
class QMdiArea;
class QMenu;
class QStatusBar;
class QToolBar;
class QToolButton;

namespace Hauptmenue {
struct Eintrag;
}

// The main window: MDI parent of the measurement and record windows, menus and tool bar.
// Every menu entry is one QAction; a tool-bar button shares the action of the entry whose
// command it runs, so the button is enabled exactly when its entry is.
class frmMain : public QMainWindow, public Hauptfensterdienst
{
    Q_OBJECT
public:
    explicit frmMain(QWidget* parent = nullptr);
    ~frmMain() override;

    /// Sets the caption of every entry that has a text key to the text of that key.
    void Menu_Uebersetzen() override;
    /// Sets the tooltips of the tool-bar buttons from their text keys.
    void Tooltips_setzen();

    /// The action of a menu entry by its member name (mnuFileOpen ...); nullptr when unknown.
    QAction* Eintrag(const QString& name) const override;
    /// The action of the tool-bar button at a position 1 to 15 (separators included).
    QAction* TbarKnopf(int position) const override;
    /// The widget that shows that button (nullptr for separators); it is enabled when its entry and
    /// every menu above that entry are.
    QToolButton* TbarButton(int position) const;

    /// Puts a command behind a menu entry and its tool-bar button. It runs after the entry's
    /// rights test; `vorRechtepruefung` runs before that test (for commands that set state even
    /// when the right is refused). Entries without a command say that the function is not
    /// available yet. A checkable entry (mnuOptionenPSI) has already toggled its check mark when
    /// its command runs.
    void setBefehl(const QString& name, std::function<void()> befehl,
                   std::function<void()> vorRechtepruefung = {}) override;
    /// Whether a command was put behind the entry (the frame's own Quit, Cascade and the hidden
    /// view switches need none).
    bool hatBefehl(const QString& name) const { return m_befehle.contains(name); }

    /// True while the main window asks its child windows to close; a child that refuses then
    /// sets NochmalBeenden.
    bool schliesstGerade() const override { return m_schliesst; }
    void NochmalBeenden_setzen() override { NochmalBeenden = true; }
    void Aufschub_beendet() override;
    bool Tbar_sichtbar() const override;
    void Tbar_zeigen(bool an) override;
    QWidget* widget() override { return this; }
    QMdiArea* mdiBereich() const override { return mdi; }

    /// The window's own database connection, open from load to the end of the run.
    QSqlDatabase Datenbank() const;

    /// Quit: closes the window, and once more at once when a child refused and set NochmalBeenden.
    void Beenden();
    /// The program's windows that are open and may be asked to close (MDI children of this
    /// window and top-level windows, this one not included), in the order they were opened.
    QList<QPointer<QWidget>> offeneFenster() const;

    QMdiArea* mdi = nullptr;
    QToolBar* Tbar = nullptr;
    QStatusBar* sbStatusBar = nullptr;

    // Menu entries by their names; sub-menus are the QMenu's menuAction().
    QAction* mnuFile = nullptr;
    QAction* mnuFileNew = nullptr;
    QAction* mnuFileNewNeu = nullptr;
    QAction* mnuFileNewNeuLz = nullptr;
    QAction* mnuFileOpen = nullptr;
    QAction* mnuFileClose = nullptr;
    QAction* mnuFilePageSetup = nullptr;
    QAction* mnuFileExit = nullptr;
    QAction* mnuFileUebersetzung = nullptr;
    QAction* menuAtemschutz = nullptr;
    QAction* mnuMessung = nullptr;
    QAction* mnuFileImport = nullptr;
    QAction* mnuMessungMassenimport = nullptr;
    QAction* mnuMessungUnterdruck = nullptr;
    QAction* mnuFileSave = nullptr;
    QAction* mnuMessungChipkarte = nullptr;
    QAction* mnuMessungDetailanalyse = nullptr;
    QAction* mnuMessungTabelle = nullptr;
    QAction* mnuMessungFunctionsgenerator = nullptr;
    QAction* mnuMessungStandardtext = nullptr;
    QAction* mnuFilePrintPreview = nullptr;
    QAction* mnuFilePrint = nullptr;
    QAction* mnuMessungDauer = nullptr;
    QAction* mnuRevision = nullptr;
    QAction* mnuRevisionNeu = nullptr;
    QAction* mnuRevisionNeuKunde = nullptr;
    QAction* mnuRevisionNeuChipkarte = nullptr;
    QAction* mnuRevisionNeuRegler = nullptr;
    QAction* mnuRevisionOeffnen = nullptr;
    QAction* mnuRevisionDrucken = nullptr;
    QAction* mnuDatenbankPruefplaene = nullptr;
    QAction* mnuDatenbank = nullptr;
    QAction* mnuDatabaseUserprofile = nullptr;
    QAction* mnuDatenbankKunden = nullptr;
    QAction* mnuDatenbankRegler = nullptr;
    QAction* mnuDatenbankWartungsliste = nullptr;
    QAction* mnuDatenbankAdressliste = nullptr;
    QAction* mnuDatenbankReglerliste = nullptr;
    QAction* mnuDatabaseSerienbrief = nullptr;
    QAction* mnuOptionen = nullptr;
    QAction* mnuOptionenSettings = nullptr;
    QAction* mnuOptionenKalibrierung = nullptr;
    QAction* mnuOptionenPSI = nullptr;
    QAction* mnuView = nullptr;
    QAction* mnuDatenbankWebupload = nullptr;
    QAction* mnuDatenbankWebDownload = nullptr;
    QAction* mnuInternetDatenupdate = nullptr;
    QAction* mnuViewToolbar = nullptr;
    QAction* mnuViewStatusBar = nullptr;
    QAction* mnuViewWebBrowser = nullptr;
    QAction* mnuWindow = nullptr;
    QAction* mnuWindowCascade = nullptr;
    QAction* mnuHelp = nullptr;
    QAction* mnuHelpContents = nullptr;
    QAction* mnuHelpSearchForHelpOn = nullptr;
    QAction* mnuHelpAbout = nullptr;

    /// Set by a measurement window that refused to close while the main window closed; from then
    /// on no close asks the question.
    bool NochmalBeenden = false;

signals:
    /// The main window has closed for good: the program ends (Start connects it to quit).
    void programmEnde();

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void menuesAufbauen();
    void werkzeugleisteAufbauen();
    void werkzeugknoepfeAbgleichen();
    void positionLesen();
    void positionSpeichern();
    void befehlAusfuehren(const Hauptmenue::Eintrag& e);
    void fensterlisteAktualisieren();

    struct Befehl
    {
        std::function<void()> vorher;
        std::function<void()> ausfuehren;
    };

    QHash<QString, QAction*> m_eintraege;
    QHash<QString, QMenu*> m_menues;
    QHash<QString, Befehl> m_befehle;
    QList<QAction*> m_tbar;
    QList<QAction*> m_fensterliste;
    QList<QPointer<QWidget>> m_oeffnungsreihe; // windows of the program in the order they were first shown
    QLabel* m_statusPanel = nullptr;
    QString m_db;
    bool m_schliesst = false;
    bool m_beendenAusstehend = false; // a confirmed quit waits for the end of Beenden_aufschieben
    bool m_bestaetigt = false;        // the quit now carried out was confirmed before: no question
};
