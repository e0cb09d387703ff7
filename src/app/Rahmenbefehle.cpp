#include "app/Rahmenbefehle.h"

#include "app/Hersteller.h"
#include "app/frmAbout.h"
#include "app/frmBrowser.h"
#include "app/frmProfiles.h"
#include "app/frmUebersetzung.h"
#include "core/Einzelfenster.h"
#include "core/Globals.h"
#include "core/Hauptfenster.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

namespace {

// The frame's single-instance windows; a reset of the shared state forgets them.
struct Fenster
{
    QPointer<frmBrowser> browser; // shared by Help and the About box's links
    QPointer<frmProfiles> profiles;
    QPointer<frmUebersetzung> uebersetzung;
};

Fenster& fenster()
{
    static Fenster f;
    static const bool angemeldet = [] {
        Zuruecksetzen_anmelden([] { fenster() = {}; });
        return true;
    }();
    (void)angemeldet;
    return f;
}


// A child window of the main window closes for good with its MDI frame.
void zeigen(frmBrowser* b)
{
    const bool neu = !qobject_cast<QMdiSubWindow*>(b->parentWidget());
    Kindfenster_zeigen(b);
    if (auto* sub = qobject_cast<QMdiSubWindow*>(b->parentWidget())) {
        sub->setAttribute(Qt::WA_DeleteOnClose);
        // The frame takes the window's design size, not the least its contents need; maximised
        // (over a maximised window) it fills the area as it is.
        if (neu && !sub->isMaximized())
            sub->resize(sub->sizeHint().expandedTo(b->sizeHint()));
    }
    Fenster_aktivieren(b);
}

} // namespace

frmBrowser* Browser_neu(const QString& adresse)
{
    auto* b = new frmBrowser;
    b->StartingAddress = adresse;
    zeigen(b);
    return b;
}

frmBrowser* Browser_gemeinsam(const QString& adresse)
{
    QPointer<frmBrowser>& b = fenster().browser;
    if (!b) {
        b = Browser_neu(adresse);
        return b;
    }
    b->StartingAddress = adresse;
    b->navigieren(adresse);
    zeigen(b);
    return b;
}

QString Hilfe_Startseite()
{
    return G().Programmpfad + QStringLiteral("hilfe/index.htm");
}

void Hilfe_zeigen()
{
    Browser_gemeinsam(Hilfe_Startseite());
}

void About_zeigen()
{
    frmAbout about(Messhauptfenster_widget());
    about.exec();
    const QString adresse = about.gewaehlteAdresse;
    if (!adresse.isEmpty())
        Browser_gemeinsam(adresse);
}

void Profiles_zeigen()
{
    QPointer<frmProfiles>& f = fenster().profiles;
    if (!f) {
        f = new frmProfiles(Messhauptfenster_widget());
        Einzelfenster::ueberEltern(f);
    }
    f->show();
    f->raise();
    f->activateWindow();
}

void Uebersetzung_zeigen()
{
    QPointer<frmUebersetzung>& f = fenster().uebersetzung;
    if (!f) {
        f = new frmUebersetzung(Messhauptfenster_widget());
        f->setAttribute(Qt::WA_DeleteOnClose);
    }
    f->show();
    f->raise();
    f->activateWindow();
}

void Rahmenbefehle_anbinden(Hauptfensterdienst& f)
{
    f.setBefehl(QStringLiteral("mnuDatabaseUserprofile"), Profiles_zeigen);
    f.setBefehl(QStringLiteral("mnuViewWebBrowser"), [] { Browser_neu(Hersteller::webadresse); });
    f.setBefehl(QStringLiteral("mnuHelpContents"), Hilfe_zeigen);
    f.setBefehl(QStringLiteral("mnuHelpAbout"), About_zeigen);
    f.setBefehl(QStringLiteral("mnuFileUebersetzung"), Uebersetzung_zeigen);
}
