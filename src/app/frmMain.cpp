#include "app/frmMain.h"

#include "app/Start.h"
#include "app/Symbolbilder.h"
#include "app/hauptmenue.h"
#include "core/Benutzerspeicher.h"
#include "core/Datenbank.h"
#include "core/Dialoge.h"
#include "core/Einstellungsdatei.h"
#include "core/Fensterbau.h"
#include "core/Globals.h"
#include "core/Log.h"
#include "core/Rechte.h"
#include "core/Sprache.h"
#include "core/Twips.h"
#include "core/Zahlen.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QSqlError>
#include <QStatusBar>
#include <QToolBar>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

namespace {

const QString kApp = QStringLiteral("Zembra");
const QString kSettings = QStringLiteral("Settings");

struct Mitglied
{
    const char* name;
    QAction* frmMain::*ziel;
};

// clang-format off
constexpr Mitglied kMitglieder[] = {
    {"mnuFile", &frmMain::mnuFile}, {"mnuFileNew", &frmMain::mnuFileNew},
    {"mnuFileNewNeu", &frmMain::mnuFileNewNeu}, {"mnuFileNewNeuLz", &frmMain::mnuFileNewNeuLz},
    {"mnuFileOpen", &frmMain::mnuFileOpen}, {"mnuFileClose", &frmMain::mnuFileClose},
    {"mnuFilePageSetup", &frmMain::mnuFilePageSetup}, {"mnuFileExit", &frmMain::mnuFileExit},
    {"mnuFileUebersetzung", &frmMain::mnuFileUebersetzung}, {"menuAtemschutz", &frmMain::menuAtemschutz},
    {"mnuMessung", &frmMain::mnuMessung}, {"mnuFileImport", &frmMain::mnuFileImport},
    {"mnuMessungMassenimport", &frmMain::mnuMessungMassenimport},
    {"mnuMessungUnterdruck", &frmMain::mnuMessungUnterdruck}, {"mnuFileSave", &frmMain::mnuFileSave},
    {"mnuMessungChipkarte", &frmMain::mnuMessungChipkarte},
    {"mnuMessungDetailanalyse", &frmMain::mnuMessungDetailanalyse},
    {"mnuMessungTabelle", &frmMain::mnuMessungTabelle},
    {"mnuMessungFunctionsgenerator", &frmMain::mnuMessungFunctionsgenerator},
    {"mnuMessungStandardtext", &frmMain::mnuMessungStandardtext},
    {"mnuFilePrintPreview", &frmMain::mnuFilePrintPreview}, {"mnuFilePrint", &frmMain::mnuFilePrint},
    {"mnuMessungDauer", &frmMain::mnuMessungDauer}, {"mnuRevision", &frmMain::mnuRevision},
    {"mnuRevisionNeu", &frmMain::mnuRevisionNeu}, {"mnuRevisionNeuKunde", &frmMain::mnuRevisionNeuKunde},
    {"mnuRevisionNeuChipkarte", &frmMain::mnuRevisionNeuChipkarte},
    {"mnuRevisionNeuRegler", &frmMain::mnuRevisionNeuRegler},
    {"mnuRevisionOeffnen", &frmMain::mnuRevisionOeffnen}, {"mnuRevisionDrucken", &frmMain::mnuRevisionDrucken},
    {"mnuDatenbankPruefplaene", &frmMain::mnuDatenbankPruefplaene}, {"mnuDatenbank", &frmMain::mnuDatenbank},
    {"mnuDatabaseUserprofile", &frmMain::mnuDatabaseUserprofile},
    {"mnuDatenbankKunden", &frmMain::mnuDatenbankKunden}, {"mnuDatenbankRegler", &frmMain::mnuDatenbankRegler},
    {"mnuDatenbankWartungsliste", &frmMain::mnuDatenbankWartungsliste},
    {"mnuDatenbankAdressliste", &frmMain::mnuDatenbankAdressliste},
    {"mnuDatenbankReglerliste", &frmMain::mnuDatenbankReglerliste},
    {"mnuDatabaseSerienbrief", &frmMain::mnuDatabaseSerienbrief}, {"mnuOptionen", &frmMain::mnuOptionen},
    {"mnuOptionenSettings", &frmMain::mnuOptionenSettings},
    {"mnuOptionenKalibrierung", &frmMain::mnuOptionenKalibrierung},
    {"mnuOptionenPSI", &frmMain::mnuOptionenPSI}, {"mnuView", &frmMain::mnuView},
    {"mnuDatenbankWebupload", &frmMain::mnuDatenbankWebupload},
    {"mnuDatenbankWebDownload", &frmMain::mnuDatenbankWebDownload},
    {"mnuInternetDatenupdate", &frmMain::mnuInternetDatenupdate},
    {"mnuViewToolbar", &frmMain::mnuViewToolbar}, {"mnuViewStatusBar", &frmMain::mnuViewStatusBar},
    {"mnuViewWebBrowser", &frmMain::mnuViewWebBrowser}, {"mnuWindow", &frmMain::mnuWindow},
    {"mnuWindowCascade", &frmMain::mnuWindowCascade}, {"mnuHelp", &frmMain::mnuHelp},
    {"mnuHelpContents", &frmMain::mnuHelpContents},
    {"mnuHelpSearchForHelpOn", &frmMain::mnuHelpSearchForHelpOn}, {"mnuHelpAbout", &frmMain::mnuHelpAbout},
};
// clang-format on

// A stored position value in twips; the default when missing or not a number.
int gespeichert(const QString& schluessel, int standard)
{
    const QString t = GetSetting(kApp, kSettings, schluessel, {}).toString().trimmed();
    if (t.isEmpty())
        return standard;
    const auto v = Zahlen::parse(t);
    if (!v || *v < -1e7 || *v > 1e7) {
        Log_schreiben(QStringLiteral("frmMain: stored %1 \"%2\" is not a number").arg(schluessel, t));
        return standard;
    }
    return static_cast<int>(Zahlen::runden(*v));
}

} // namespace

frmMain::frmMain(QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    qApp->installEventFilter(this);
    mdi = Fensterbau::element<QMdiArea>(this, "mdi");
    // A child window that closes hands the front back to the one activated before it (a table
    // or analysis to its measurement window), not to the next one created, so the window the
    // technician works in stays the active one and the entries keep acting on it. The Window
    // menu lists the windows in creation order all the same.
    mdi->setActivationOrder(QMdiArea::ActivationHistoryOrder);
    setCentralWidget(mdi);

    sbStatusBar = Fensterbau::element<QStatusBar>(this, "sbStatusBar");
    m_statusPanel = new QLabel(QStringLiteral("Status"), sbStatusBar);
    sbStatusBar->addWidget(m_statusPanel, 1);
    setStatusBar(sbStatusBar);
    sbStatusBar->hide();

    menuesAufbauen();

    // Position and size from the per-user store.
    positionLesen();

    // Tool bar unless [Desktop] Toolbar is the number 0.
    Tbar = new QToolBar(QStringLiteral("Tbar"), this);
    Tbar->setObjectName(QStringLiteral("Tbar"));
    Tbar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    Tbar->setMovable(false);
    addToolBar(Qt::TopToolBarArea, Tbar);
    if (const auto v = Zahlen::parse(INI_lesen(QStringLiteral("Desktop"), QStringLiteral("Toolbar"), QStringLiteral("-1")));
        v && *v == 0)
        Tbar->hide();

    // The window's own connection (the psi switch updates the bench table through it).
    QSqlDatabase db = DB_oeffnen();
    m_db = db.connectionName();
    if (!db.isOpen())
        Log_schreiben(QStringLiteral("frmMain: database: ") + db.lastError().text());

    // Caption.
    setWindowTitle(Programmtitel());

    // Entries that depend on the bench and on the command line.
    for (const Hauptmenue::Eintrag& e : Hauptmenue::eintraege()) {
        if (QAction* a = m_eintraege.value(QLatin1String(e.name)))
            a->setVisible(Hauptmenue::sichtbar(e, G().ablauf.debugModus, G().cfg.Banktyp));
    }

    // Menu captions in the current language.
    Menu_Uebersetzen();

    // The tool bar follows the menus, so that its buttons take their entries' state.
    werkzeugleisteAufbauen();
}

frmMain::~frmMain()
{
    DB_schliessen(m_db);
}

namespace {

// A window the quit asks: an MDI child of `mdi`, or a top-level window or dialog of the program
// (menus, tool tips and the main window itself are none).
bool fragbar(const QWidget* w, const QWidget* haupt, const QMdiArea* mdi)
{
    if (!w || w == haupt)
        return false;
    if (const auto* sub = qobject_cast<const QMdiSubWindow*>(w))
        return sub->mdiArea() == mdi;
    const Qt::WindowType art = w->windowType();
    return w->isWindow() && (art == Qt::Window || art == Qt::Dialog);
}

} // namespace

bool frmMain::eventFilter(QObject* o, QEvent* e)
{
    // Every window the program shows passes here when it is first shown (ShowToParent comes
    // also while the main window is still hidden), so the quit can ask them in opening order.
    if (e->type() == QEvent::ShowToParent && o->isWidgetType()) {
        auto* w = static_cast<QWidget*>(o);
        if (fragbar(w, this, mdi) && !m_oeffnungsreihe.contains(w)) {
            m_oeffnungsreihe.removeAll(nullptr);
            m_oeffnungsreihe.append(w);
        }
    }
    return QMainWindow::eventFilter(o, e);
}

QList<QPointer<QWidget>> frmMain::offeneFenster() const
{
    QList<QPointer<QWidget>> reihe;
    for (const QPointer<QWidget>& w : m_oeffnungsreihe)
        if (w && !w->isHidden() && fragbar(w, this, mdi))
            reihe.append(w);
    // Children added to the area before this window watched (none in the program) follow.
    for (QMdiSubWindow* sub : mdi->subWindowList(QMdiArea::CreationOrder))
        if (!sub->isHidden() && !reihe.contains(sub))
            reihe.append(sub);
    return reihe;
}

void frmMain::menuesAufbauen()
{
    for (const Hauptmenue::Eintrag& e : Hauptmenue::eintraege()) {
        const QString name = QLatin1String(e.name);
        QMenu* eltern = e.unter ? m_menues.value(QLatin1String(e.unter)) : nullptr;
        QAction* a = nullptr;
        if (e.flags & Hauptmenue::Untermenue) {
            QMenu* m = eltern ? eltern->addMenu(QString::fromUtf8(e.caption))
                              : menuBar()->addMenu(QString::fromUtf8(e.caption));
            m->setObjectName(name);
            m_menues.insert(name, m);
            a = m->menuAction();
        } else if (e.flags & Hauptmenue::Trenner) {
            a = eltern ? eltern->addSeparator() : nullptr;
        } else {
            a = new QAction(QString::fromUtf8(e.caption), this);
            if (eltern)
                eltern->addAction(a);
            else
                menuBar()->addAction(a);
            if (e.kuerzel)
                a->setShortcut(QKeySequence(QLatin1String(e.kuerzel)));
            a->setIconVisibleInMenu(false);
            const Hauptmenue::Eintrag* eintrag = &e;
            connect(a, &QAction::triggered, this, [this, eintrag] { befehlAusfuehren(*eintrag); });
        }
        if (!a)
            continue;
        a->setObjectName(name);
        if (e.flags & Hauptmenue::Abhakbar) {
            a->setCheckable(true);
            a->setChecked(e.flags & Hauptmenue::Abgehakt);
        }
        if (e.flags & Hauptmenue::Deaktiviert)
            a->setEnabled(false);
        if (e.flags & Hauptmenue::Versteckt)
            a->setVisible(false);
        m_eintraege.insert(name, a);
    }
    for (const Mitglied& m : kMitglieder)
        this->*(m.ziel) = m_eintraege.value(QLatin1String(m.name));

    // The Window menu lists the open child windows below its own entries.
    if (QMenu* fenster = m_menues.value(QStringLiteral("mnuWindow")))
        connect(fenster, &QMenu::aboutToShow, this, &frmMain::fensterlisteAktualisieren);
}

void frmMain::werkzeugleisteAufbauen()
{
    for (const Hauptmenue::Knopf& k : Hauptmenue::knoepfe()) {
        QAction* a = nullptr;
        if (!k.key) {
            a = Tbar->addSeparator();
        } else {
            a = m_eintraege.value(QLatin1String(k.befehl));
            a->setIcon(Symbolbild(k.bild));
            a->setProperty("tbKey", QLatin1String(k.key));
            Tbar->addAction(a);
            if (QWidget* w = Tbar->widgetForAction(a))
                w->setObjectName(QStringLiteral("Tbar_") + QLatin1String(k.key));
        }
        m_tbar.append(a);
    }
    // A button shares its entry's action, but the menus above the entry can be switched off as a
    // whole (the Options menu while the electronics start up): the button follows them too.
    for (const Hauptmenue::Knopf& k : Hauptmenue::knoepfe()) {
        if (!k.key)
            continue;
        connect(m_tbar.value(k.position - 1), &QAction::changed, this, &frmMain::werkzeugknoepfeAbgleichen);
        for (const Hauptmenue::Eintrag* e = Hauptmenue::finde(QLatin1String(k.befehl)); e && e->unter;
             e = Hauptmenue::finde(QLatin1String(e->unter)))
            if (QMenu* m = m_menues.value(QLatin1String(e->unter)))
                connect(m->menuAction(), &QAction::changed, this, &frmMain::werkzeugknoepfeAbgleichen,
                        Qt::UniqueConnection);
    }
    werkzeugknoepfeAbgleichen();
    Tooltips_setzen();
}

void frmMain::werkzeugknoepfeAbgleichen()
{
    // Runs after the buttons have taken their action's own state (QAction::changed comes after
    // the widgets were told), so this only ever switches a button further off.
    for (const Hauptmenue::Knopf& k : Hauptmenue::knoepfe()) {
        if (!k.key)
            continue;
        QAction* a = m_tbar.value(k.position - 1);
        QWidget* knopf = a ? Tbar->widgetForAction(a) : nullptr;
        if (!knopf)
            continue;
        bool frei = a->isEnabled();
        for (const Hauptmenue::Eintrag* e = Hauptmenue::finde(QLatin1String(k.befehl)); frei && e && e->unter;
             e = Hauptmenue::finde(QLatin1String(e->unter)))
            if (QMenu* m = m_menues.value(QLatin1String(e->unter)))
                frei = m->menuAction()->isEnabled();
        knopf->setEnabled(frei);
    }
}

void frmMain::Menu_Uebersetzen()
{
    for (const Hauptmenue::Eintrag& e : Hauptmenue::eintraege()) {
        if (!e.textKey)
            continue;
        if (QAction* a = m_eintraege.value(QLatin1String(e.name)))
            a->setText(Sprachtext(QLatin1String(e.textKey)));
    }
}

bool frmMain::Tbar_sichtbar() const
{
    // Asked also while the main window itself is hidden (before it shows, in tests).
    return !Tbar->isHidden();
}

void frmMain::Tbar_zeigen(bool an)
{
    Tbar->setVisible(an);
    mnuViewToolbar->setChecked(an);
}

void frmMain::Tooltips_setzen()
{
    for (const Hauptmenue::Knopf& k : Hauptmenue::knoepfe()) {
        if (k.tooltipKey)
            m_tbar.value(k.position - 1)->setToolTip(Sprachtext(QLatin1String(k.tooltipKey)));
    }
}

QAction* frmMain::Eintrag(const QString& name) const
{
    return m_eintraege.value(name);
}

QAction* frmMain::TbarKnopf(int position) const
{
    return m_tbar.value(position - 1);
}

QToolButton* frmMain::TbarButton(int position) const
{
    QAction* a = TbarKnopf(position);
    return a ? qobject_cast<QToolButton*>(Tbar->widgetForAction(a)) : nullptr;
}

void frmMain::setBefehl(const QString& name, std::function<void()> befehl, std::function<void()> vorRechtepruefung)
{
    m_befehle.insert(name, Befehl{std::move(vorRechtepruefung), std::move(befehl)});
}

QSqlDatabase frmMain::Datenbank() const
{
    return QSqlDatabase::database(m_db, false);
}

void frmMain::befehlAusfuehren(const Hauptmenue::Eintrag& e)
{
    const QString name = QLatin1String(e.name);
    const auto it = m_befehle.constFind(name);
    if (it != m_befehle.constEnd() && it->vorher)
        it->vorher();
    if (e.rechte != std::array<double, 3>{0, 0, 0}
        && !ZutrittCheck(e.rechte[0], e.rechte[1], e.rechte[2], false))
        return;
    const auto& reg = G().fenster;
    int nr = reg.MessFensterNr;
    bool offen = nr > 0 && nr < reg.MessFenster.size() && !reg.MessFenster[nr].isNull();
    if (e.flags & Hauptmenue::JedeFamilie) {
        const auto wahl = reg.zuletztAktiviert();
        nr = wahl ? wahl->nr : 0;
        offen = wahl.has_value();
    }
    if (!Hauptmenue::mitFenster(e, nr, offen)) {
        Dialoge::MsgBox(Sprachtext(QStringLiteral("System_Msgbox3")), Dialoge::Knoepfe::Ok, Dialoge::Symbol::Keins, {},
                        this);
        return;
    }
    if (it != m_befehle.constEnd() && it->ausfuehren) {
        it->ausfuehren();
        return;
    }
    if (name == QStringLiteral("mnuFileExit")) {
        Beenden();
    } else if (name == QStringLiteral("mnuWindowCascade")) {
        mdi->cascadeSubWindows();
    } else if (name == QStringLiteral("mnuViewToolbar")) {
        Tbar->setVisible(mnuViewToolbar->isChecked());
    } else if (name == QStringLiteral("mnuViewStatusBar")) {
        sbStatusBar->setVisible(mnuViewStatusBar->isChecked());
    } else {
        // The window behind this entry is not part of the program yet.
        if (QAction* a = m_eintraege.value(name); a && a->isCheckable())
            a->setChecked(!a->isChecked());
        Dialoge::MsgBox(Sprachtext(QStringLiteral("Menu_NichtVerfuegbar")), Dialoge::Knoepfe::Ok,
                        Dialoge::Symbol::Info, {}, this);
    }
}

void frmMain::fensterlisteAktualisieren()
{
    QMenu* menue = m_menues.value(QStringLiteral("mnuWindow"));
    for (QAction* a : std::as_const(m_fensterliste)) {
        menue->removeAction(a);
        a->deleteLater();
    }
    m_fensterliste.clear();
    const QList<QMdiSubWindow*> fenster = mdi->subWindowList(QMdiArea::CreationOrder);
    if (fenster.isEmpty())
        return;
    m_fensterliste.append(menue->addSeparator());
    int n = 0;
    for (QMdiSubWindow* w : fenster) {
        ++n;
        const QString titel = w->windowTitle();
        QAction* a = menue->addAction(n < 10 ? QStringLiteral("&%1 %2").arg(n).arg(titel) : titel);
        a->setCheckable(true);
        a->setChecked(w == mdi->activeSubWindow());
        connect(a, &QAction::triggered, this, [this, w = QPointer<QMdiSubWindow>(w)] {
            if (w)
                mdi->setActiveSubWindow(w);
        });
        m_fensterliste.append(a);
    }
}

void frmMain::positionLesen()
{
    const QRect schirm = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry()
                                                          : QRect(0, 0, 1024, 768);
    const int links = gespeichert(QStringLiteral("MainLeft"), 100);
    const int oben = gespeichert(QStringLiteral("MainTop"), 50);
    const int breite = gespeichert(QStringLiteral("MainWidth"), Twips::twips(schirm.width()) - 500);
    const int hoehe = gespeichert(QStringLiteral("MainHeight"), Twips::twips(schirm.height()) - 500);
    move(Twips::px(links), Twips::px(oben));
    resize(std::max(Twips::px(breite), 200), std::max(Twips::px(hoehe), 150));
}

void frmMain::positionSpeichern()
{
    if (isMinimized())
        return;
    SaveSetting(kApp, kSettings, QStringLiteral("MainLeft"), QString::number(Twips::twips(x())));
    SaveSetting(kApp, kSettings, QStringLiteral("MainTop"), QString::number(Twips::twips(y())));
    SaveSetting(kApp, kSettings, QStringLiteral("MainWidth"), QString::number(Twips::twips(width())));
    SaveSetting(kApp, kSettings, QStringLiteral("MainHeight"), QString::number(Twips::twips(height())));
}

void frmMain::Beenden()
{
    if (!close() && NochmalBeenden)
        close();
}

void frmMain::Aufschub_beendet()
{
    if (!m_beendenAusstehend)
        return;
    m_beendenAusstehend = false;
    // Queued: the section that ended may still be on the stack (a window in its constructor).
    QTimer::singleShot(0, this, [this] {
        if (Beenden_aufgeschoben()) {
            m_beendenAusstehend = true;
            return;
        }
        m_bestaetigt = true;
        Beenden();
        m_bestaetigt = false;
    });
}

void frmMain::closeEvent(QCloseEvent* e)
{
    if (!NochmalBeenden && !m_bestaetigt
        && Dialoge::MsgBox(Sprachtext(QStringLiteral("System_Msgbox2")), Dialoge::Knoepfe::YesNo,
                           Dialoge::Symbol::Frage, {}, this)
               != Dialoge::Antwort::Yes) {
        e->ignore();
        return;
    }
    if (Beenden_aufgeschoben()) {
        // A measurement window is being prepared or its device waits with the event loop
        // running: the quit is carried out when that is over (Aufschub_beendet).
        m_beendenAusstehend = true;
        e->ignore();
        return;
    }
    // Every open window of the program, child or top-level, is asked in the order they were
    // opened, so that none loses unsaved input; the first that refuses stops the close, and
    // the windows after it are not asked.
    m_schliesst = true;
    bool verweigert = false;
    const QList<QPointer<QWidget>> reihe = offeneFenster();
    for (const QPointer<QWidget>& w : reihe) {
        if (!w || w->isHidden())
            continue;
        if (!w->close()) {
            verweigert = true;
            break;
        }
    }
    m_schliesst = false;
    if (verweigert || !offeneFenster().isEmpty()) {
        e->ignore();
        return;
    }
    positionSpeichern();
    e->accept();
    emit programmEnde();
}
