// The command buttons of the measurement window that are not part of a recording: comments,
// standard texts, print, zero adjust, regulator, save and analysis.

#include "measure/Messung.h"

#include "core/Dialoge.h"
#include "core/Einstellungsdatei.h"
#include "core/Globals.h"
#include "core/Hauptfenster.h"
#include "core/Log.h"
#include "core/Nachbardienste.h"
#include "core/Sprache.h"
#include "core/Zahlen.h"
#include "devices/Kalibrierwerte.h"
#include "measure/Fensterablauf.h"
#include "measure/Fensterbau.h"
#include "measure/MessGeraet.h"
#include "measure/Messfensterregister.h"

#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

/// The label of the analysis window of measurement window `nr`; nullptr when there is none.
QLabel* analyseLabel(int nr, const char* name)
{
    const auto& v = G().fenster.AnalyseFenster;
    if (nr < 0 || nr >= v.size() || !v[nr])
        return nullptr;
    return v[nr]->findChild<QLabel*>(QLatin1String(name));
}

/// AtemarbeitErgebnis from the total work of the analysis window; opens that window when
/// there is none (it sets the result while it loads).
void atemarbeitHolen()
{
    const int nr = G().fenster.MessFensterNr;
    if (QLabel* l = analyseLabel(nr, "Label12")) {
        G().mess.AtemarbeitErgebnis = l->text();
        return;
    }
    Analyse_anzeigen();
}

bool dunkelgruen(const QLabel* l)
{
    return l && l->palette().color(QPalette::WindowText) == QColor(0, 128, 0);
}

} // namespace

void Messung::knoepfeVerbinden()
{
    connect(CmdBemerkungen, &QPushButton::clicked, this, &Messung::CmdBemerkungen_Click);
    connect(CmdSpeichern, &QPushButton::clicked, this, &Messung::CmdSpeichern_Click);
    connect(Command1, &QPushButton::clicked, this, &Messung::Command1_Click);
    connect(CmdNullabgleich, &QPushButton::clicked, this, &Messung::CmdNullabgleich_Click);
    connect(CmdDrucken, &QPushButton::clicked, this, &Messung::CmdDrucken_Click);
    connect(CmdRegler, &QToolButton::clicked, this, &Messung::CmdRegler_Click);
    Fensterbau::beiKlick(lblBemerkungen, [] { Nachbardienste::Standardtext_zeigen(); });
    lblBemerkungen->setCursor(Qt::PointingHandCursor);
}

void Messung::CmdBemerkungen_Click()
{
    const bool einschalten = !m_bemerkungenAn;
    m_bemerkungenAn = einschalten;
    show();
    lblBemerkungen->setVisible(einschalten);
    lbllogon->setVisible(einschalten);
    lblUser->setVisible(einschalten);
    CmdBemerkungen->setText(Sprachtext(QStringLiteral("Mess_Bemerk")) + u' '
                            + Sprachtext(einschalten ? QStringLiteral("Mess_Bemaus") : QStringLiteral("Mess_Beman")));
    txtBemerkungen->setVisible(einschalten);
    double typ = 0;
    Grenzlinien_setzen(typ);
    mess_init();
    if (propZustand != Zustand_Bereit)
        Messung_anzeigen_aus_buffer();
    show();
}

void Messung::CmdDrucken_Click()
{
    atemarbeitHolen();
    Nachbardienste::Seitenansicht_zeigen(QStringLiteral("Messung") + G().cfg.Sprache.trimmed() + QStringLiteral(".prt"));
}

void Messung::CmdNullabgleich_Click()
{
    // Rounded to three decimals, two close calibration voltages may have become one.
    if (Nullabgleich_ausfuehren(*this, *m_geraet))
        kalibrierungZeigen();
    mess_init();
}

void Messung::CmdRegler_Click()
{
    G().ablauf.Regler_Aufrufer = QStringLiteral("Messung");
    const QString tag = Tag(FraRegler);
    Nachbardienste::Regulators_zeigen(Zahlen::IsNumeric(tag) ? tag : QString());
}

void Messung::CmdSpeichern_Click()
{
    if (G().ablauf.Atemschutz_aktiv == 0) {
        int16_t fehler = 0;
        Speichern(QString(), fehler);
        return;
    }
    // The dynamic breathing test of the respiratory-protection panel: nothing is stored, the
    // panel gets the values.
    atemarbeitHolen();
    const int nr = G().fenster.MessFensterNr;
    const auto analyse = [nr](const char* name) {
        const QLabel* l = analyseLabel(nr, name);
        return l ? l->text() : QString();
    };
    QString text = QStringLiteral("ND: ") + ATU->text() + u'/' + AtO->text() + QStringLiteral("  MD: ") + Miu->text()
                   + u'/' + Mio->text() + QStringLiteral("  Arb. A:") + analyse("Label1") + QStringLiteral(" E:")
                   + analyse("Label10") + QStringLiteral(" Ges:") + analyse("Label12");
    // The pressures are checked against the limits only while the limit lines are on; otherwise
    // their labels keep the design colour, which says nothing about the limits. The row says so
    // first: its end is cut on the sheet.
    const bool grenzenGeprueft = G().mess.GWL != 0;
    if (!grenzenGeprueft)
        text.prepend(u'(' + Sprachtext(QStringLiteral("Atemschutz_ohne_Grenzwerte")) + QStringLiteral(") "));
    const bool gruen = grenzenGeprueft && dunkelgruen(ATU) && dunkelgruen(AtO) && dunkelgruen(Miu) && dunkelgruen(Mio)
                       && dunkelgruen(analyseLabel(nr, "Label12"));
    Nachbardienste::Atemschutz_Ergebnis(text, gruen);
    anBlattGemeldetSetzen();
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->hide();
    else
        hide();
    // Hidden, window 1 would keep the electronics' port from the sheet's pressure dialogs: it
    // closes (sending "SB!" as every close does), the sweep is not asked to be saved.
    if (lblMDINr->text() == QLatin1String("1"))
        Fenster_entladen(this);
}

void Messung::Command1_Click()
{
    Analyse_anzeigen();
}
