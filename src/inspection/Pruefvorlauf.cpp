/*
 * Base widget for the inspection wizards. The constructor builds the greeting frame, the button
 * bar and the hidden hand-over labels, switches off the main menu's new-inspection entry and marks
 * a wizard as loaded. A subclass builds its choice page and then calls rahmenFertig, which
 * captions everything and starts at step 0. Forward and back move Schritt between 0 and 2 through
 * Access, and step 2 hands the chosen regulator to the inspection window. Closing or destroying
 * the wizard restores the menu entry and the loaded flag once, guarded by m_geschlossen.
 */
#include "inspection/Pruefvorlauf.h"

#include "core/Datenbank.h"
#include "core/Dialoge.h"
#include "core/Fensterbau.h"
#include "core/Hauptfenster.h"
#include "core/Log.h"
#include "core/Pruefungslauf.h"
#include "core/Sprache.h"
#include "core/Twips.h"
#include "inspection/Assistentenleiste.h"
#include "inspection/Fensterlage.h"
#include "inspection/frmPruef.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QStyle>

Pruefvorlauf::Pruefvorlauf(const QString& name, QWidget* parent)
    : QWidget(parent)
    , m_verbindung(name)
{
    setObjectName(name);
    setAttribute(Qt::WA_DeleteOnClose);
    resize(Twips::px(10640), Twips::px(6765));
    Menu_aktivieren(false);
    Pruefung::Vorlauf_geladen_setzen(true);

    // These twips bounds match the ones rahmenFertig gives the choice page, so both pages fill the
    // same area.
    FraBegruessung = Fensterbau::platziert<QGroupBox>(this, "FraBegruessung", 30, 0, 10095, 5775);
    const char* begruessung[] = {"Pruefvorlauf_Begruessung0", "Pruefvorlauf_Kunde", "Pruefvorlauf_Regler",
                                 "Pruefvorlauf_Checkliste", "Pruefvorlauf_Speichern"};
    // Five labels 600 twips apart, starting at 600; for example, label 2 sits at 1800.
    for (int i = 0; i < 5; ++i) {
        auto* l = new QLabel(Sprachtext(QLatin1String(begruessung[i])), FraBegruessung);
        l->setWordWrap(true);
        l->setGeometry(Twips::px(600), Twips::px(600 + i * 600), Twips::px(9000), Twips::px(500));
        lblBegruessung[static_cast<size_t>(i)] = l;
    }
    Assistentenleiste_bauen(this, CmdAbbrechen, CmdZurueck, CmdWeiter, CmdFertig);

    lblGeraeteid = Fensterbau::element<QLabel>(this, "lblGeraeteid");
    lbltypid = Fensterbau::element<QLabel>(this, "lbltypid");
    lblSNr2 = Fensterbau::element<QLabel>(this, "lblSNr2");
    lblUserID = Fensterbau::element<QLabel>(this, "lblUserID");
    // lbltypid stays visible; the other three only carry values to the inspection window.
    for (QLabel* l : {lblGeraeteid, lblSNr2, lblUserID})
        l->hide();
}

Pruefvorlauf::~Pruefvorlauf()
{
    // A wizard destroyed without a close event still gives back the menu entry and the loaded
    // flag.
    if (!m_geschlossen) {
        Pruefung::Vorlauf_geladen_setzen(false);
        Menu_aktivieren(true);
    }
}

QGroupBox* Pruefvorlauf::auswahlseiteBauen(const char* name, QPushButton*& CmdSearch)
{
    auto* seite = Fensterbau::element<QGroupBox>(this, name);
    CmdSearch = Fensterbau::platziert<QPushButton>(seite, "CmdSearch", 9300, 300, 450, 400);
    CmdSearch->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    CmdSearch->setToolTip(Sprachtext(QStringLiteral("RegSearch_Suchen")));
    return seite;
}

void Pruefvorlauf::datenbankfehler(const QSqlError& f)
{
    Log_schreiben(f.text());
    Dialoge::MsgBox(f.text(), Dialoge::Knoepfe::Ok, Dialoge::Symbol::Fehler, {}, this);
}

void Pruefvorlauf::rahmenFertig()
{
    setWindowTitle(Sprachtext(QStringLiteral("frmPruef_Titel")));
    FraBegruessung->setTitle(Sprachtext(QStringLiteral("Pruefvorlauf_Begruessung")));
    // Auswahlseite is pure virtual, so it is reached here, after the subclass is constructed, and
    // not in the base constructor, where the call would not dispatch to the subclass.
    Auswahlseite()->setGeometry(Twips::px(30), 0, Twips::px(10095), Twips::px(5775));
    CmdAbbrechen->setText(Sprachtext(QStringLiteral("NeupruefChip_Abbruch")));
    CmdZurueck->setText(Sprachtext(QStringLiteral("NeupruefChip_Zurueck")));
    CmdWeiter->setText(Sprachtext(QStringLiteral("NeupruefChip_Weiter")));
    CmdFertig->setText(Sprachtext(QStringLiteral("NeupruefChip_Fertig")));
    Schritt = 0;
    Access(0);
}

void Pruefvorlauf::zeigen()
{
    Kindfenster_zeigen(this);
    // Only the first showing sizes and places the wizard; later calls keep its current position.
    if (!m_platziert) {
        m_platziert = true;
        Fensterlage::setzen(this, 10640, 6765);
    }
    Fenster_aktivieren(this);
}

void Pruefvorlauf::Menu_aktivieren(bool janein)
{
    Menue_aktivieren(QStringLiteral("mnuRevisionNeu"), janein);
}

int Pruefvorlauf::Access(int schritt)
{
    // Step 2 only hands over and leaves the buttons as they are. Other values do nothing.
    switch (schritt) {
    case 0:
        CmdFertig->setEnabled(false);
        CmdZurueck->setEnabled(false);
        CmdWeiter->setEnabled(true);
        Auswahlseite()->hide();
        FraBegruessung->show();
        CmdAbbrechen->setEnabled(true);
        break;
    case 1:
        CmdFertig->setEnabled(false);
        CmdZurueck->setEnabled(true);
        // Forward stays off until the choice work calls weiterPruefen with an id and a type shown.
        CmdWeiter->setEnabled(false);
        FraBegruessung->hide();
        Auswahlseite()->show();
        CmdAbbrechen->setEnabled(true);
        Auswahl();
        break;
    case 2:
        uebergeben();
        break;
    default:
        break;
    }
    return 0;
}

void Pruefvorlauf::weiterPruefen()
{
    CmdWeiter->setEnabled(!lbltypid->text().isEmpty() && !lblGeraeteid->text().isEmpty());
}

void Pruefvorlauf::CmdWeiter_Click()
{
    // Schritt stops at 2, so pressing forward again on step 2 repeats the hand-over.
    if (Schritt < 2)
        ++Schritt;
    Access(Schritt);
}

void Pruefvorlauf::CmdZurueck_Click()
{
    // There is no lower bound here: this relies on Access(0) disabling Zurueck on the greeting
    // page.
    --Schritt;
    Access(Schritt);
}

void Pruefvorlauf::uebergeben()
{
    frmPruef* f = frmPruef_laden(this);
    f->fPruefVorlauf = this;
    // Inside an MDI area the subwindow frame is hidden, otherwise the widget itself. The wizard is
    // only hidden, so the pointer in fPruefVorlauf stays valid.
    if (auto* sub = parentWidget(); sub && sub->inherits("QMdiSubWindow"))
        sub->hide();
    else
        hide();
    auto kopieren = [&] {
        f->lblGeraeteid->setText(lblGeraeteid->text());
        f->txtChipcardid->setText(Chipid());
        f->lbltypid->setText(lbltypid->text());
        f->lblUserID->setText(lblUserID->text());
        f->lblSNr2->setText(lblSNr2->text());
        f->txtName->setText(Besitzername());
    };
    // A fresh inspection window, with no id, type or chip id yet, takes the values and starts at
    // its step 1.
    if (f->lblGeraeteid->text().isEmpty() && f->lbltypid->text().isEmpty() && f->txtChipcardid->text().isEmpty()) {
        kopieren();
        Kindfenster_zeigen(f);
        f->Schritt = 1;
        f->Access(f->Schritt);
        return;
    }
    // The same regulator again leaves the inspection window and its progress as they are; it is
    // only shown and activated.
    if (f->lblGeraeteid->text() != lblGeraeteid->text() || f->txtChipcardid->text() != Chipid()
        || f->lbltypid->text() != lbltypid->text()) {
        // Another regulator: a run in progress is discarded.
        f->Pruefergebnis_loeschen(0);
        kopieren();
        f->Schritt = 1;
        f->Access(f->Schritt);
    }
    Kindfenster_zeigen(f);
    Fenster_aktivieren(f);
}

void Pruefvorlauf::closeEvent(QCloseEvent* e)
{
    if (!m_geschlossen) {
        // The flag is set before the inspection window is unloaded, so neither its unloading nor
        // the destructor repeats the restore.
        m_geschlossen = true;
        // The inspection window closes with its wizard; it finds this one closing already.
        if (frmPruef* f = frmPruef_offen())
            Fenster_entladen(f);
        Pruefung::Vorlauf_geladen_setzen(false);
        Menu_aktivieren(true);
    }
    QWidget::closeEvent(e);
}
