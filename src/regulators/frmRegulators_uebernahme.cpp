// The regulator window's take-over into the calling window and its Octopus links.
#include "regulators/frmRegulators.h"

#include "core/Datensatzleiste.h"
#include "core/Dialoge.h"
#include "core/Globals.h"
#include "core/Hilfsfunktionen.h"
#include "core/Sprache.h"
#include "regulators/Feldregeln.h"
#include "regulators/Reglerubergabe.h"
#include "regulators/frmRegulatorSearch.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <optional>

// --- take-over ---

void frmRegulators::CmdTakeRegulator_Click()
{
    // No card import may start while the record is saved and handed over.
    Timer1->stop();
    // The shown record is written first; a record that cannot be written is not handed over,
    // and the user learns why.
    if (m_Neuanlage ? !speichern() : !m_editor->schreiben()) {
        if (!m_Neuanlage)
            m_leiste->speicherfehler(m_editor->fehler());
        if (m_Chippanel_offen)
            Timer1->start();
        return;
    }
    hide();
    const QString aufrufer = G().ablauf.Regler_Aufrufer;
    if (aufrufer == QLatin1String("Newchipid") || aufrufer == QLatin1String("Pruefchipid")) {
        anPruefchipUebergeben();
    } else if (aufrufer.startsWith(QLatin1String("Messung"))) {
        Reglerubergabe::Regler r;
        r.GeraeteID = txtfields[7]->text();
        const QVariant typ = ComTypen->currentData();
        r.typid = typ.isNull() ? 0.0 : typ.toString().toDouble();
        r.ChipID = txtfields[2]->text();
        r.SerienNr = txtfields[8]->text();
        r.SerienNr1 = txtfields[4]->text();
        r.TypbezS1 = Comtypen1->currentText();
        r.Eigentuemer = Eigentuemer_Name(txtfields[7]->text(), TxtUserFirma->text(), txtUsername->text());
        Reglerubergabe::anAktivesFenster(r);
    }
    close();
}

void frmRegulators::anPruefchipUebergeben()
{
    // Only the regulator of the card the wizard read goes to it, and only with an owner.
    if (Pruefchip_Chipid != txtfields[2]->text()) {
        Dialoge::MsgBox(Sprachtext(QStringLiteral("Regulator_Msgbox1")), Dialoge::Knoepfe::Ok, Dialoge::Symbol::Keins,
                        {}, this);
        return;
    }
    if (txtfields[0]->text().isEmpty() || !anPruefchip)
        return;
    Pruefchip_Regler r;
    r.ChipID = txtfields[2]->text();
    const QVariant typ = ComTypen->currentData();
    r.typid = typ.isNull() ? QString() : typ.toString();
    r.Regler = txtfields[8]->text() + QStringLiteral(", ") + ComTypen->currentText();
    r.SNr2 = txtfields[8]->text();
    r.GeraeteID = txtfields[7]->text();
    r.UserID = txtfields[0]->text();
    if (const auto id = Ganzzahl(txtfields[0]->text()))
        r.Name = m_repo->vollerName(*id).value_or(QString());
    anPruefchip(r);
}

// --- Octopus links ---

void frmRegulators::octopusModusSetzen(Octopusmodus m)
{
    m_Octopusmodus = m;
    const char* key = m == Octopusmodus::ZumOctopus       ? "Regulators_Octopus_zuweisen1"
                      : m == Octopusmodus::ZumHauptregler ? "Regulators_Octopus_zuweisen2"
                                                          : "Regulators_Octopus_zuweisen";
    CmdOctopus_zuweisen->setText(Sprachtext(QString::fromLatin1(key)));
}

void frmRegulators::CmdOctopus_zuweisen_Click()
{
    // The mode is kept with the record shown, never read back from the caption: two keys with
    // the same text in a language file must not change what the button does.
    if (m_Octopusmodus == Octopusmodus::ZumOctopus) {
        if (const auto id = Ganzzahl(lblOctopusID->text()))
            suchen(static_cast<double>(*id));
        return;
    }
    if (m_Octopusmodus == Octopusmodus::ZumHauptregler) {
        if (const auto id = Ganzzahl(m_editor->wert(QStringLiteral("HauptreglerID"))))
            suchen(static_cast<double>(*id));
        return;
    }

    const auto antwort = Dialoge::MsgBox(Sprachtext(QStringLiteral("frm_Regulators1")),
                                         Dialoge::Knoepfe::YesNoCancel, Dialoge::Symbol::Info, {}, this);
    if (antwort == Dialoge::Antwort::Cancel)
        return;
    // The main regulator M; empty values count as 0.
    const QVariant mSerienNr1 = m_editor->wert(QStringLiteral("SerienNr1"));
    const qint64 mTyp1 = Ganzzahl(Comtypen1->currentData()).value_or(0);
    const qint64 mEigentuemer = Ganzzahl(txtfields[0]->text()).value_or(0);
    const qint64 mId = Ganzzahl(txtfields[7]->text()).value_or(0);

    auto& auswahl = G().ablauf.Octopus_Auswahl;
    if (antwort == Dialoge::Antwort::Yes) {
        cmdAdd_Click();
        if (!m_Neuanlage)
            return;
        CmdOctopus_zuweisen->setEnabled(false);
        CmdOctopusStatus_aufheben->hide();
    } else {
        auswahl = QStringLiteral("Octopus");
        frmRegulatorSearch_modal();
    }
    const bool abgebrochen = auswahl == QLatin1String("Abbrechen");
    auswahl.clear();
    if (abgebrochen || !m_editor->aufZeile())
        return;

    // The candidate C is the record shown now.
    const qint64 cId = Ganzzahl(txtfields[7]->text()).value_or(0);
    if (cId == mId) {
        Dialoge::MsgBox(Sprachtext(QStringLiteral("Regulators_Msgbox17")), Dialoge::Knoepfe::Ok,
                        Dialoge::Symbol::Keins, {}, this);
        return;
    }
    if (Ganzzahl(m_editor->wert(QStringLiteral("HauptreglerID")))) {
        Dialoge::MsgBox(Sprachtext(QStringLiteral("Regulators_Msgbox18")), Dialoge::Knoepfe::Ok,
                        Dialoge::Symbol::Keins, {}, this);
        suchen(static_cast<double>(mId));
        return;
    }
    if (!m_Neuanlage && m_repo->erstesOctopus(cId)) {
        Dialoge::MsgBox(Sprachtext(QStringLiteral("Regulators_Msgbox19")), Dialoge::Knoepfe::Ok,
                        Dialoge::Symbol::Keins, {}, this);
        suchen(static_cast<double>(mId));
        return;
    }

    // C becomes the Octopus of M: written with Save (new) or when the window leaves the row.
    m_editor->setzen(QStringLiteral("SerienNr1"), mSerienNr1);
    m_editor->setzen(QStringLiteral("typid1"), mTyp1);
    m_editor->setzen(QStringLiteral("EigentuemerID"), mEigentuemer);
    m_editor->setzen(QStringLiteral("HauptreglerID"), mId);
    txtfields[4]->setEnabled(false);
    Comtypen1->setEnabled(false);
    CmdCustomerselect->setEnabled(false);
    cmdNewCustomer->setEnabled(false);
    octopusModusSetzen(Octopusmodus::ZumHauptregler);
    CmdOctopusStatus_aufheben->hide();
    lblOctopus->show();
}

void frmRegulators::CmdOctopusStatus_aufheben_Click()
{
    if (Dialoge::MsgBox(Sprachtext(QStringLiteral("Regulators_Octopusstatus_aufheben")) + u'?',
                        Dialoge::Knoepfe::YesNo, Dialoge::Symbol::Info, {}, this)
        != Dialoge::Antwort::Yes)
        return;
    m_editor->setzen(QStringLiteral("HauptreglerID"), QVariant());
    lblOctopus->hide();
    Felder_sperren();
    if (!m_Neuanlage) {
        CmdCustomerselect->setEnabled(true);
        cmdNewCustomer->setEnabled(true);
    }
}

void frmRegulators::Octopus_Typ_uebernehmen()
{
    const auto id = Ganzzahl(txtfields[7]->text());
    if (id && !m_Neuanlage) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // A failed copy leaves the Octopus with its old type; the main regulator keeps the new one.
        m_repo->Octopus_Typ_uebernehmen(*id, Comtypen1->currentData());
        QApplication::restoreOverrideCursor();
    }
    m_Typ1_geaendert = false;
}

void frmRegulators::SetNewOctopusOwner(double AdressID)
{
    const auto id = Ganzzahl(txtfields[7]->text());
    if (!id || m_Neuanlage)
        return;
    if (const QSqlError f = m_repo->Octopus_Eigentuemer_uebernehmen(*id, static_cast<qint64>(AdressID)); f.isValid())
        m_leiste->speicherfehler(f);
}
