/*
 * The generator's parameter dialog, made at most once per run and kept in a guarded pointer that a
 * reset deletes. The constructor lays out three rows of check box, amplitude box and frequency
 * box, storing each control in Check1 or Text1 by an index that does not follow the row order.
 * Funktgen_zeigen creates it and registers Funktgen_parameter as the generator's source, so
 * Generator_parameter reads these boxes from then on. Generate hides the dialog, checks the
 * amplitudes, opens ordinary window 1 when no live window exists and has it build the curve. The
 * V(t) button rewrites the active window's fifth buffer.
 */
#include "measure/Funktgen.h"

#include "core/Dialoge.h"
#include "core/Fensterbau.h"
#include "core/Globals.h"
#include "core/Hauptfenster.h"
#include "core/Hilfsfunktionen.h"
#include "core/Sprache.h"
#include "core/Twips.h"
#include "core/Zahlen.h"
#include "devices/Messpuffer.h"
#include "measure/Messfenster.h"
#include "measure/Messfensterregister.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>

namespace {

// The QPointer turns null when the dialog is destroyed, so Funktgen_zeigen builds a new one after
// a reset; the static initialiser registers the reset only once, on the first call.
QPointer<Funktgen>& einziger()
{
    static QPointer<Funktgen> f;
    static const bool angemeldet = [] {
        // On a null pointer this delete does nothing, so a reset before the first show is
        // harmless.
        Zuruecksetzen_anmelden([] { delete f.data(); });
        return true;
    }();
    (void)angemeldet;
    return f;
}

/// A frequency or the ramp offset: a decimal comma becomes a point, then the leading number, in
/// the digits of any setting.
float fuehrendeZahl(const QLineEdit* t)
{
    return static_cast<float>(Zahlen::eingabe(Punkt_statt_Komma(t->text().trimmed())));
}

} // namespace

Funktgen::Funktgen(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Funktgen"));
    setWindowTitle(QStringLiteral("Functiongenerator"));
    setWindowFlags((windowFlags() | Qt::WindowMinimizeButtonHint) & ~Qt::WindowMaximizeButtonHint
                   & ~Qt::WindowContextHelpButtonHint);
    setModal(false);
    setFixedSize(Twips::px(6165), Twips::px(3060));

    const auto label = [this](const char* name, const QString& text) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    const auto box = [this](int index, const QString& text) {
        auto* t = new QLineEdit(text, this);
        t->setObjectName(QStringLiteral("Text1_%1").arg(index));
        t->setAlignment(Qt::AlignRight);
        // Each box and check box is stored at the index it is given, so the indices in the row
        // table must stay within 0..5 for Text1 and 0..2 for Check1.
        Text1[static_cast<size_t>(index)] = t;
        return t;
    };
    const auto haken = [this](int index, const QString& text) {
        auto* c = new QCheckBox(text, this);
        c->setObjectName(QStringLiteral("Check1_%1").arg(index));
        Check1[static_cast<size_t>(index)] = c;
        return c;
    };

    Label3 = label("Label3", QStringLiteral("Character:"));
    Label1 = label("Label1", QStringLiteral("Amplitude:"));
    Label2 = label("Label2", QStringLiteral("Frequency:"));

    auto* raster = new QGridLayout;
    raster->setHorizontalSpacing(8);
    raster->addWidget(Label3, 0, 0);
    raster->addWidget(Label1, 0, 1, 1, 2);
    raster->addWidget(Label2, 0, 3, 1, 2);
    // Rows: sine, ramp, square; the index of each box follows the order the boxes were made in.
    struct Reihe
    {
        int check, amplitude, frequenz;
        const char* caption;
        bool an;
    };
    // Sine uses check 0, amplitude 0 and frequency 5; the ramp row (captioned Triangle) uses check
    // 2, amplitude 1 and frequency 4; square uses check 1, amplitude 2 and frequency 3. Only sine
    // starts checked.
    const Reihe reihen[] = {{0, 0, 5, "Sinus", true}, {2, 1, 4, "Triangle", false}, {1, 2, 3, "Square", false}};
    int zeile = 1;
    for (const Reihe& r : reihen) {
        haken(r.check, QLatin1String(r.caption))->setChecked(r.an);
        raster->addWidget(Check1[static_cast<size_t>(r.check)], zeile, 0);
        // Every amplitude box starts at "6" and every frequency box at "0,2083", written with a
        // decimal comma that fuehrendeZahl turns into a point.
        raster->addWidget(box(r.amplitude, QStringLiteral("6")), zeile, 1);
        raster->addWidget(label("lblMbar", QStringLiteral("mbar")), zeile, 2);
        raster->addWidget(box(r.frequenz, QStringLiteral("0,2083")), zeile, 3);
        raster->addWidget(label("lblHz", QStringLiteral("Hz")), zeile, 4);
        ++zeile;
    }

    Command2 = Fensterbau::knopf(this, "Command2", QStringLiteral("&Generate"));
    Command2->setDefault(true);
    Command1 = Fensterbau::knopf(this, "Command1", QStringLiteral("&Cancel"));
    Cmdvgen = Fensterbau::knopf(this, "Cmdvgen", QStringLiteral("V(t) generieren"));

    auto* aussen = new QVBoxLayout(this);
    aussen->addLayout(raster);
    aussen->addStretch(1);
    aussen->addLayout(Fensterbau::knopfleiste({Cmdvgen}, {Command2, Command1}));

    connect(Command2, &QPushButton::clicked, this, &Funktgen::Command2_Click);
    // Cancel only hides the dialog, so the boxes keep their values for the next show.
    connect(Command1, &QPushButton::clicked, this, &QWidget::hide);
    connect(Cmdvgen, &QPushButton::clicked, this, &Funktgen::Cmdvgen_Click);

    // Load: centred on the screen, captions in the user's language.
    if (const QScreen* s = QGuiApplication::primaryScreen())
        move(s->geometry().center() - rect().center());
    // The literal captions given above only stand until here, where the language texts replace
    // them; Check1[2] gets the triangle text and Check1[1] the square text, matching the rows.
    Label3->setText(Sprachtext(QStringLiteral("Fungen_Wellenform")));
    Label1->setText(Sprachtext(QStringLiteral("Fungen_Amplitude")));
    Label2->setText(Sprachtext(QStringLiteral("Fungen_Frequenz")));
    setWindowTitle(Sprachtext(QStringLiteral("Fungen_Fungen")));
    Check1[0]->setText(Sprachtext(QStringLiteral("Fungen_Sinus")));
    Check1[2]->setText(Sprachtext(QStringLiteral("Fungen_Dreieck")));
    Check1[1]->setText(Sprachtext(QStringLiteral("Fungen_Rechteck")));
    Command2->setText(Sprachtext(QStringLiteral("Fungen_Generieren")));
    Command1->setText(Sprachtext(QStringLiteral("Fungen_Abbruch")));
}

std::optional<Generatorparameter> Funktgen::parameter() const
{
    Generatorparameter p;
    p.sinus = Check1[0]->isChecked();
    p.rampe = Check1[2]->isChecked();
    p.rechteck = Check1[1]->isChecked();
    p.fSinus = fuehrendeZahl(Text1[5]);
    p.fRampe = fuehrendeZahl(Text1[4]);
    p.fRechteck = fuehrendeZahl(Text1[3]);
    // The offset comes from the ramp amplitude box even while the ramp is off, and it is not
    // checked. For example, a box holding "6" gives O = 3, the same as the default in
    // Generatorparameter.
    p.O = fuehrendeZahl(Text1[1]) / 2;
    // An amplitude that multiplies a wave is taken as the user typed it; a box of a switched-on
    // wave that holds no number stops the generator instead of drawing a wrong curve.
    const auto amplitude = [](const QLineEdit* t, bool an, float& ziel) {
        // A switched-off wave keeps the default amplitude of Generatorparameter (6), whatever its
        // box holds.
        if (!an)
            return true;
        const auto v = Zahlen::parse(t->text());
        if (!v) {
            Dialoge::MsgBox(Sprachtext(QStringLiteral("Fungen_KeineZahl")) + QStringLiteral(" ") + t->text(),
                            Dialoge::Knoepfe::Ok, Dialoge::Symbol::Warnung);
            return false;
        }
        ziel = static_cast<float>(*v);
        return true;
    };
    // The checks short-circuit, so only the first refused box shows a message and the boxes after
    // it are not checked.
    if (!amplitude(Text1[0], p.sinus, p.A0) || !amplitude(Text1[1], p.rampe, p.A1)
        || !amplitude(Text1[2], p.rechteck, p.A2))
        return std::nullopt;
    return p;
}

void Funktgen::Command2_Click()
{
    // The dialog hides even when a box is refused afterwards; its values stay for the next show.
    hide();
    // The parameters read here are discarded; the call only stops the click when an amplitude is
    // refused.
    if (!parameter())
        return;
    if (G().ablauf.MessFenster_offen == 0) {
        // The curve goes into ordinary window 1: a long-term mode left from a long-term
        // measurement would prepare the long-term window instead.
        G().fenster.Langzeitmodus = 0;
        // Neue_Messung_starten runs only when no ordinary live window exists; otherwise the curve
        // goes into the window 1 that is already open.
        Neue_Messung_starten(0, 0);
    }
    // Nothing happens when window 1 still does not exist after that.
    if (Messfenster* w = Messfenster_Nr(1))
        w->Funktionsgen();
}

void Funktgen::Cmdvgen_Click()
{
    // The target is the family's current window, not window 1; when no such window exists the user
    // gets a message instead.
    Messfenster* w = Messfenster_Nr(G().fenster.MessFensterNr);
    if (!w) {
        Dialoge::MsgBox(Sprachtext(QStringLiteral("System_Msgbox3")), Dialoge::Knoepfe::Ok);
        return;
    }
    // The pattern goes through a local buffer set: it is taken from the window, its v elements
    // from 1 onward are rewritten as far as v reaches, and the set is handed back to the window.
    Messpuffer p;
    w->Messpuffer_uebergeben(p);
    Vmuster_schreiben(p.v);
    w->Messpuffer_uebernehmen(p);
}

Funktgen& Funktgen_zeigen()
{
    QPointer<Funktgen>& f = einziger();
    // The dialog is parented to the main window's widget when there is one, and the parameter
    // source is set again each time a dialog is created, including after a reset.
    if (!f) {
        Hauptfensterdienst* h = Messhauptfenster();
        f = new Funktgen(h ? h->widget() : nullptr);
        Generator_quelle_setzen(Funktgen_parameter);
    }
    // An existing dialog is also shown, raised and activated, so a hidden one comes back with its
    // old values.
    f->show();
    f->raise();
    f->activateWindow();
    return *f;
}

Funktgen* Funktgen_Fenster()
{
    return einziger().data();
}

std::optional<Generatorparameter> Funktgen_parameter()
{
    // Until the dialog first exists, the defaults are returned: sine on at 6 mbar and 0.2083 Hz.
    if (Funktgen* f = Funktgen_Fenster())
        return f->parameter();
    return Generatorparameter{};
}
