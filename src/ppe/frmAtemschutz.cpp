/*
 * Builds the respiratory-protection sheet: a header for the technician, a product-kind choice that
 * decides which test rows can start, and one row per test with Start, Details and a result field.
 * Start opens the visual check, the dynamic breathing test or a pressure dialog. Results come back
 * through Atemschutz_melden, which loads the sheet if needed and colours the row. The constructor
 * turns G().ablauf.Atemschutz_aktiv on, and modusBeenden turns it off once, whether the sheet ends
 * by button, close box or destruction.
 */
#include "ppe/frmAtemschutz.h"

#include "core/Einzelfenster.h"
#include "core/Fensterbau.h"
#include "core/Globals.h"
#include "core/Hauptfenster.h"
#include "ppe/Druckpruefung.h"
#include "ppe/Fensterhilfe.h"
#include "ppe/frmDynBeat.h"
#include "ppe/frmSichtpruefung.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

#include <optional>

namespace {

const char* const kSchritte[frmAtemschutz::kZeilen] = {
    "Sichtprüfung",
    "Dichtprüfung im Unterdruck",
    "Dichtprüfung im Überdruck",
    "Öffnungsdrücke Ein-/Ausatmung",
    "Dichtprüfung LA im Unterdruck ohne MD",
    "Dichtprüfung LA im Überdruck ohne MD",
    "Dichtprüfung LA mit MD und wählb. HD",
    "Dynamische Beatmungsprüfung",
    "Hochdruck-Dichtprüfung ",
    "Manometervergleichsprüfung",
    "Druckminderer MD Nachsteiger",
    "Restdruckwarnung",
    "Dichtprüfungen Taucherjackets",
    "Überdruck-Dichtprüfung CSA",
    "Ventil-Dichtprüfung CSA",
};

const char* const kProduktarten[Atemschutzpruefung::kProduktarten] = {
    "Pressluftatmer", "Vollgesichtsmasken", "Lungenautomaten", "Schutzanzüge CSA", "Tauchgeräte und -jackets", "Sonstiges",
};

/// The pressure-test dialog that row `zeile` opens, if any.
std::optional<Druckpruefungsart> druckdialog(int zeile)
{
    // Only these three rows open a pressure dialog; every other row gets nullopt.
    switch (zeile) {
    case Atemschutzpruefung::kZeileUnterdruck:
        return Druckpruefungsart::Unterdruck;
    case Atemschutzpruefung::kZeileHDDichtpr:
        return Druckpruefungsart::HDDichtpr;
    case Atemschutzpruefung::kZeileHDMano:
        return Druckpruefungsart::HDMano;
    default:
        return std::nullopt;
    }
}

} // namespace

frmAtemschutz::frmAtemschutz(QWidget* parent)
    : QWidget(parent)
{
    // Wider than the first design (10530 twips), so that the longest step caption and the dynamic
    // breathing test's report ("ND: .../...  MD: .../...  Arb. A:... E:... Ges:...") show whole.
    Fensterbau::festesFenster(this, QStringLiteral("frmAtemschutz"), QStringLiteral("Atemschutz"), 11520, 9780);
    // Atemschutz_melden becomes the function through which Atemschutzpruefung delivers results to
    // the sheet.
    Atemschutzpruefung::Meldung_setzen(&Atemschutz_melden);

    const auto label = [this](const QString& text, int x, int y, int breite) {
        auto* l = new QLabel(text, this);
        Fensterbau::platzieren(l, x, y, breite, 315);
        return l;
    };
    const auto feld = [this](const char* name, int x, int y) {
        auto* t = new QLineEdit(this);
        t->setObjectName(QLatin1String(name));
        Fensterbau::platzieren(t, x, y, 1800, 315);
        return t;
    };

    // Header: nothing reads these fields; they serve the technician.
    label(QStringLiteral("Prüfer:"), 120, 165, 1300);
    Checker = feld("Checker", 1440, 120);
    label(QStringLiteral("Prüflings-ID:"), 3360, 165, 1200);
    ID = feld("ID", 4560, 120);
    label(QStringLiteral("Hersteller:"), 6480, 165, 1000);
    Manufactur = feld("Manufactur", 7500, 120);
    label(QStringLiteral("Serien-Nr:"), 3360, 585, 1200);
    SerienNr = feld("SerienNr", 4560, 540);
    label(QStringLiteral("Produkt:"), 6480, 585, 1000);
    Text1 = feld("Text1", 7500, 540);

    label(QStringLiteral("Produktart:"), 120, 1080, 1300);
    for (int k = 0; k < Atemschutzpruefung::kProduktarten; ++k) {
        auto* o = new QRadioButton(QString::fromUtf8(kProduktarten[k]), this);
        o->setObjectName(QStringLiteral("Option1_%1").arg(k));
        // Left column 0, 2, 4; right column 1, 3, 5.
        Fensterbau::platzieren(o, k % 2 == 0 ? 1440 : 4560, 1080 + (k / 2) * 330, 3000, 300);
        connect(o, &QRadioButton::clicked, this, [this, k] { Option1_Click(k); });
        Option1[static_cast<size_t>(k)] = o;
    }

    const auto ueberschrift = [this](const QString& text, int x, int breite) {
        auto* l = new QLabel(text, this);
        l->setAlignment(Qt::AlignCenter);
        l->setFrameStyle(QFrame::Box | QFrame::Plain);
        Fensterbau::platzieren(l, x, 2160, breite, 315);
    };
    ueberschrift(QStringLiteral("Prüfungen:"), 120, 5760);
    ueberschrift(QStringLiteral("Ergebnisse:"), 5940, 5460);

    for (int i = 0; i < kZeilen; ++i) {
        const size_t z = static_cast<size_t>(i);
        // Rows are 480 apart from 2640, so the last row (14) starts at 9360, inside the 9780
        // height.
        const int y = 2640 + i * 480;
        lblStep[z] = new QLabel(QString::fromUtf8(kSchritte[i]), this);
        lblStep[z]->setObjectName(QStringLiteral("lblStep_%1").arg(i));
        Fensterbau::platzieren(lblStep[z], 120, y + 30, 3900, 315);
        cmdStart[z] = new QPushButton(QStringLiteral("Start"), this);
        cmdStart[z]->setObjectName(QStringLiteral("cmdStart_%1").arg(i));
        Fensterbau::platzieren(cmdStart[z], 4080, y, 840, 375);
        cmdDetails[z] = new QPushButton(QStringLiteral("Details"), this);
        cmdDetails[z]->setObjectName(QStringLiteral("cmdDetails_%1").arg(i));
        Fensterbau::platzieren(cmdDetails[z], 4980, y, 900, 375);
        lblErg[z] = new QLabel(this);
        lblErg[z]->setObjectName(QStringLiteral("lblErg_%1").arg(i));
        lblErg[z]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        lblErg[z]->setIndent(4);
        Fensterbau::platzieren(lblErg[z], 5940, y, 5460, 375);
        connect(cmdStart[z], &QPushButton::clicked, this, [this, i] { cmdStart_Click(i); });
        connect(cmdDetails[z], &QPushButton::clicked, this, [this, i] { cmdDetails_Click(i); });
    }

    const auto knopf = [this](const char* name, const QString& text, int y) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        Fensterbau::platzieren(b, 10200, y, 1200, 375);
        return b;
    };
    Command1 = knopf("Command1", QStringLiteral("&Speichern"), 120);
    Command2 = knopf("Command2", QStringLiteral("&Drucken"), 540);
    Command3 = knopf("Command3", QStringLiteral("Schliessen"), 960);
    Command1->setDefault(true);
    // Save and Close keep nothing: the sheet's results are discarded with it. Print has no action.
    connect(Command1, &QPushButton::clicked, this, &frmAtemschutz::schliessen);
    connect(Command3, &QPushButton::clicked, this, &frmAtemschutz::schliessen);

    // Load: no results yet, every test offered, and the respiratory-protection mode on.
    for (QPushButton* d : cmdDetails)
        d->setEnabled(false);
    Option1[Atemschutzpruefung::kProduktartStandard]->setChecked(true);
    // setChecked does not emit clicked, so the rows are set up by calling the handler directly.
    Option1_Click(Atemschutzpruefung::kProduktartStandard);
    G().ablauf.Atemschutz_aktiv = -1;
}

frmAtemschutz::~frmAtemschutz()
{
    modusBeenden();
}

void frmAtemschutz::modusBeenden()
{
    // Only once: a panel opened after this one closed has the mode on again for itself.
    if (m_modusBeendet)
        return;
    m_modusBeendet = true;
    G().ablauf.Atemschutz_aktiv = 0;
}

void frmAtemschutz::Ergebnis_melden(int zeile, const QString& text, bool gruen)
{
    // Rows outside 0..kZeilen-1 are ignored.
    if (zeile < 0 || zeile >= kZeilen)
        return;
    QLabel* l = lblErg[static_cast<size_t>(zeile)];
    l->setText(text);
    l->setToolTip(text); // a long status line is cut at the row's end
    QPalette p = l->palette();
    // With autofill, the Window colour paints the field green for a pass and red otherwise.
    p.setColor(QPalette::Window, gruen ? QColor(0, 255, 0) : QColor(255, 0, 0));
    l->setPalette(p);
    l->setAutoFillBackground(true);
    cmdDetails[static_cast<size_t>(zeile)]->setEnabled(true);
}

void frmAtemschutz::Option1_Click(int k)
{
    for (int i = 0; i < kZeilen; ++i) {
        // A row not offered for kind k loses its Start button, and its Details button is hidden
        // even when a result exists.
        const bool an = Atemschutzpruefung::angeboten(k, i);
        cmdStart[static_cast<size_t>(i)]->setEnabled(an);
        cmdDetails[static_cast<size_t>(i)]->setVisible(an);
    }
}

void frmAtemschutz::cmdStart_Click(int zeile)
{
    switch (zeile) {
    case Atemschutzpruefung::kZeileSichtpruefung:
        frmSichtpruefung_zeigen();
        return;
    case Atemschutzpruefung::kZeileDynBeat:
        frmDynBeat_zeigen();
        return;
    default:
        // Rows without a dialog of their own do nothing.
        if (const auto art = druckdialog(zeile))
            Druckpruefung_zeigen(*art).vorbereiten();
        return;
    }
}

void frmAtemschutz::cmdDetails_Click(int zeile)
{
    // The dialogs show themselves as they were left.
    if (const auto art = druckdialog(zeile))
        Druckpruefung_zeigen(*art);
    else
        cmdStart_Click(zeile);
}

void frmAtemschutz::schliessen()
{
    modusBeenden();
    Fenster_entladen(this);
}

void frmAtemschutz::closeEvent(QCloseEvent* e)
{
    modusBeenden();
    e->accept();
}

void frmAtemschutz::keyPressEvent(QKeyEvent* e)
{
    // Enter presses Save from anywhere on the sheet; a button that has the focus takes it itself.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // An enabled button with the focus is clicked itself; otherwise Save is.
        if (auto* b = qobject_cast<QPushButton*>(focusWidget()); b && b->isEnabled())
            b->click();
        else
            Command1->click();
        return;
    }
    QWidget::keyPressEvent(e);
}

frmAtemschutz& frmAtemschutz_zeigen()
{
    QPointer<frmAtemschutz>& f = Einzelfenster::instanzMitZuruecksetzen<frmAtemschutz>();
    const bool neu = !f;
    if (neu)
        f = new frmAtemschutz;
    Fensterhilfe::zeigen(f);
    // Moved to the corner only when newly made; an existing sheet keeps its position.
    if (neu) {
        // Top left corner of the main window's area.
        if (auto* sub = qobject_cast<QMdiSubWindow*>(f->parentWidget()))
            sub->move(0, 0);
        else
            f->move(0, 0);
    }
    return *f;
}

frmAtemschutz* frmAtemschutz_offen()
{
    return Fensterhilfe::offen<frmAtemschutz>();
}

void Atemschutz_melden(int zeile, const QString& text, bool gruen)
{
    frmAtemschutz* f = frmAtemschutz_offen();
    // A result that arrives while no sheet is loaded creates and shows a new, empty sheet to hold
    // it.
    if (!f)
        f = &frmAtemschutz_zeigen();
    f->Ergebnis_melden(zeile, text, gruen);
}
