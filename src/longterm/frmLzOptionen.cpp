/*
 * Reads, checks and writes the long-term settings of section LzMessung, and builds the single
 * dialog that edits them. LzOptionen_lesen turns the stored texts into field texts, converting the
 * sweep from ms to minutes. Each field gets a Feldpruefung that calls pruefen, and OK passes all
 * nine texts through LzOptionen_pruefen, which returns either typed values or the first bad field
 * with its message. Accepted values are written by LzOptionen_schreiben before the receiver set
 * through frmLzOptionen_zeigen gets them, and a static QPointer keeps at most one dialog alive.
 */
#include "longterm/frmLzOptionen.h"

#include "core/Dialoge.h"
#include "core/Einstellungsdatei.h"
#include "core/Feldpruefung.h"
#include "core/Fensterbau.h"
#include "core/Format.h"
#include "core/Globals.h"
#include "core/Sprache.h"
#include "core/Zahlen.h"
#include "devices/Messpuffer.h"

#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Section of the settings file that every read and write here uses.
const QString kLzAbschnitt = QStringLiteral("LzMessung");

// Indices of the nine fields, in the same order as kLzOptionenSchluessel, felder() and every texts
// array.
enum Optionsfeld { Iv, Sr, Tiv, AMin, AMax, BMin, BMax, CMin, CMax };

/// A field's name in a message, as its row, column and unit read in the dialog (whose texts
/// are not translated).
QString feldname(std::size_t feld)
{
    static const char* const namen[9] = {
        "Messdauer [min]",           "Minim. Scanrate [ms]",       "Intervalllänge [ms]",
        "Atemwegsdruck, Min. [mbar]", "Atemwegsdruck, Max. [mbar]", "Mitteldruck, Min. [bar]",
        "Mitteldruck, Max. [bar]",    "3. Sensor, Min.",            "3. Sensor, Max.",
    };
    // Index 9 and up, as pruefen gives for a field not among the nine, yields an empty name.
    return feld < 9 ? QString::fromUtf8(namen[feld]) : QString();
}

/// A number in the workstation's number format, without grouping.
QString zahlText(double v)
{
    QLocale l;
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    // Up to 15 significant digits in 'g' form, so a stored 90000 ms reads back as 1.5 min; very
    // large values switch to exponent form.
    return l.toString(v, 'g', 15);
}

std::optional<double> zahl(const QString& text)
{
    // Surrounding blanks are ignored, and infinities and NaN count as no number, so no field can
    // carry them into the float limits or the rounding.
    const auto z = Zahlen::parse(text.trimmed());
    if (!z || !std::isfinite(*z))
        return std::nullopt;
    return z;
}

QPointer<frmLzOptionen>& instanz()
{
    // Empty until the first frmLzOptionen_zeigen and again after the dialog is destroyed, since a
    // QPointer clears itself.
    static QPointer<frmLzOptionen> d;
    return d;
}

} // namespace

std::array<QString, 9> LzOptionen_lesen()
{
    std::array<QString, 9> t;
    for (size_t i = 0; i < t.size(); ++i) {
        // A missing key reads as an empty text.
        const QString text = INI_lesen(kLzAbschnitt, QString::fromLatin1(kLzOptionenSchluessel[i]), QString());
        // Only the sweep is converted, from stored ms to shown minutes; a stored sweep that is no
        // number leaves its field empty, while the other texts pass unchanged, number or not.
        if (i == Iv) {
            if (const auto ms = zahl(text))
                t[i] = zahlText(*ms / 60000.0);
        } else {
            t[i] = text;
        }
    }
    return t;
}

int32_t Laengster_Sweep(int16_t sr)
{
    // With no sample period below 1 ms allowed, nothing fits.
    if (sr < 1)
        return 0;
    // The memory a sweep takes grows with its length: the longest that fits by halving.
    int64_t unten = 0;
    int64_t oben = std::numeric_limits<int32_t>::max();
    while (unten < oben) {
        // Binary search for the largest length Sweep_passt accepts, relying on it failing for
        // every length above the first that fails. mitte rounds up, so unten = mitte always
        // shrinks the range, and 64 bits keep oben - unten + 1 from overflowing at INT32_MAX. If
        // not even 1 ms fits, the result is 0.
        const int64_t mitte = unten + (oben - unten + 1) / 2;
        if (Sweep_passt(static_cast<int32_t>(mitte), sr))
            unten = mitte;
        else
            oben = mitte - 1;
    }
    return static_cast<int32_t>(unten);
}

LzOptionenPruefung LzOptionen_pruefen(const std::array<QString, 9>& texte)
{
    LzOptionenPruefung p;
    std::array<double, 9> z{};
    for (size_t i = 0; i < texte.size(); ++i) {
        const auto v = zahl(texte[i]);
        // A value beyond float's range would become infinite in the limit fields, so every field
        // is held to that range. The first failing field ends the check.
        if (!v || std::abs(*v) > std::numeric_limits<float>::max()) {
            p.feld = static_cast<int>(i);
            p.meldung = Feldpruefung::keineZahl(feldname(i));
            return p;
        }
        z[i] = *v;
        // The sweep, sample period and cycle are stored as whole milliseconds of 32 or 16 bits,
        // and none of them may be 0; the sweep, typed in minutes, takes at least 0.001 min.
        double unten = 1, oben = std::numeric_limits<int32_t>::max(), wert = std::nearbyint(*v);
        if (i == Iv) {
            // Minutes to ms, rounded: 0.5 min gives 30000; the lower bound of 60 ms is 0.001 min.
            wert = std::nearbyint(*v * 60000.0);
            unten = 60;
        } else if (i == Sr)
            oben = std::numeric_limits<int16_t>::max();
        else if (i != Tiv)
            continue;
        if (wert < unten || wert > oben) {
            p.feld = static_cast<int>(i);
            // The sweep's range is shown in minutes: 60 / 60000 = 0.001 and floor(2147483647 /
            // 60000) = 35791, so the shown maximum never exceeds what 32 bits hold.
            p.meldung = i == Iv ? Feldpruefung::ausserhalb(feldname(i), zahlText(unten / 60000.0),
                                                           zahlText(std::floor(oben / 60000.0)))
                                : Feldpruefung::ausserhalb(feldname(i), zahlText(unten), zahlText(oben));
            return p;
        }
    }
    LzOptionenWerte w;
    // The range checks above bound these values before the casts to int32_t and int16_t.
    w.iv = static_cast<int32_t>(Zahlen::runden(z[Iv] * 60000.0));
    w.sr = static_cast<int16_t>(Zahlen::runden(z[Sr]));
    w.tiv = static_cast<int32_t>(Zahlen::runden(z[Tiv]));
    // The limits are taken as typed, with no check of min against max.
    w.a_min = static_cast<float>(z[AMin]);
    w.a_max = static_cast<float>(z[AMax]);
    w.b_min = static_cast<float>(z[BMin]);
    w.b_max = static_cast<float>(z[BMax]);
    w.c_min = static_cast<float>(z[CMin]);
    w.c_max = static_cast<float>(z[CMax]);
    if (!Sweep_passt(w.iv, w.sr)) {
        // A sweep whose buffers cannot be had would end the program when the window sizes them.
        const int32_t laengster = Laengster_Sweep(w.sr);
        p.feld = Iv;
        p.meldung = Sprachtext(QStringLiteral("LzOpt_Messdauer_zu_lang"))
                        .arg(w.sr)
                        .arg(zahlText(std::floor(laengster / 6000.0) / 10.0));
        return p;
    }
    p.werte = w;
    return p;
}

void LzOptionen_schreiben(const std::array<QString, 9>& texte, const LzOptionenWerte& w)
{
    // The sweep is written as the whole ms it was checked at; the rest go through INI_zahltext
    // from the texts as typed.
    for (size_t i = 0; i < texte.size(); ++i)
        INI_schreiben(kLzAbschnitt, QString::fromLatin1(kLzOptionenSchluessel[i]),
                      i == Iv ? QString::number(w.iv) : INI_zahltext(texte[i]));
}

frmLzOptionen::frmLzOptionen(QWidget* parent)
    : QDialog(parent)
{
    Fensterbau::festesFenster(this, QStringLiteral("frmLzOptionen"), QStringLiteral("Langzeitmessung Einstellungen"),
                              5460, 4980);

    // Every number field is right-aligned and capped at ten characters.
    const auto feld = [this](const char* name) {
        auto* e = Fensterbau::element<QLineEdit>(this, name);
        e->setAlignment(Qt::AlignRight);
        e->setMaxLength(10);
        return e;
    };
    txtiv = feld("txtiv");
    txtsr = feld("txtsr");
    txttiv = feld("txttiv");
    txta_min = feld("txta_min");
    txta_max = feld("txta_max");
    txtb_min = feld("txtb_min");
    txtb_max = feld("txtb_max");
    txtc_min = feld("txtc_min");
    txtc_max = feld("txtc_max");

    picOptions = new QFrame(this);
    picOptions->setObjectName(QStringLiteral("picOptions"));
    picOptions->setFrameShape(QFrame::NoFrame);
    auto* innen = new QVBoxLayout(picOptions);
    innen->setContentsMargins(0, 0, 0, 0);

    Frame5 = Fensterbau::rahmen(picOptions, "Frame5", QStringLiteral("Messung"));
    auto* g5 = new QGridLayout(Frame5);
    const auto zeile = [](QGridLayout* g, int r, const QString& text, QWidget* w, const QString& einheit) {
        g->addWidget(new QLabel(text), r, 0);
        g->addWidget(w, r, 1);
        if (!einheit.isNull())
            g->addWidget(new QLabel(einheit), r, 2);
    };
    zeile(g5, 0, QStringLiteral("Messdauer:"), txtiv, QStringLiteral("min"));
    zeile(g5, 1, QStringLiteral("Minim. Scanrate:"), txtsr, QStringLiteral("ms"));
    zeile(g5, 2, QStringLiteral("Intervalllänge:"), txttiv, QStringLiteral("ms"));
    MWL = Fensterbau::label(Frame5, "MWL");
    // The count row passes a null unit, so zeile adds no unit label for it.
    zeile(g5, 3, QStringLiteral("Meßwerte:"), MWL, QString());
    g5->setColumnStretch(1, 1);
    innen->addWidget(Frame5);

    frmGwl = Fensterbau::rahmen(picOptions, "frmGwl", QStringLiteral("Default-Grenzwertlinien"));
    auto* gg = new QGridLayout(frmGwl);
    gg->addWidget(new QLabel(QStringLiteral("Min.")), 0, 1, Qt::AlignHCenter);
    gg->addWidget(new QLabel(QStringLiteral("Max.")), 0, 2, Qt::AlignHCenter);
    // lblE3 is the third sensor's unit label, created here without text.
    lblE3 = Fensterbau::label(frmGwl, "lblE3");
    const auto grenzen = [gg](int r, const QString& text, QLineEdit* min, QLineEdit* max, QLabel* einheit) {
        gg->addWidget(new QLabel(text), r, 0);
        gg->addWidget(min, r, 1);
        gg->addWidget(max, r, 2);
        gg->addWidget(einheit, r, 3);
    };
    grenzen(1, QStringLiteral("Atemwegsdruck:"), txta_min, txta_max, new QLabel(QStringLiteral("mbar")));
    grenzen(2, QStringLiteral("Mitteldruck:"), txtb_min, txtb_max, new QLabel(QStringLiteral("bar")));
    grenzen(3, QStringLiteral("3. Sensor:"), txtc_min, txtc_max, lblE3);
    gg->setColumnStretch(1, 1);
    gg->setColumnStretch(2, 1);
    innen->addWidget(frmGwl);

    CmdAbbrechen = Fensterbau::knopf(this, "CmdAbbrechen", QStringLiteral("Abbrechen"));
    CmdAbbrechen->setAutoDefault(false);
    // Cancel takes no focus, so a field holding no number never keeps it from closing.
    CmdAbbrechen->setFocusPolicy(Qt::NoFocus);
    CmdOK = Fensterbau::knopf(this, "CmdOK", QStringLiteral("OK"));
    // OK is the default button, so Enter runs the full check of CmdOK_Click.
    CmdOK->setDefault(true);
    auto* haupt = new QVBoxLayout(this);
    haupt->addWidget(picOptions);
    haupt->addLayout(Fensterbau::knopfleiste({}, {CmdAbbrechen, CmdOK}));

    connect(CmdOK, &QPushButton::clicked, this, &frmLzOptionen::CmdOK_Click);
    connect(CmdAbbrechen, &QPushButton::clicked, this, &frmLzOptionen::CmdAbbrechen_Click);

    // Load: the fields from the settings file; a field cannot be left without a number.
    const std::array<QString, 9> texte = LzOptionen_lesen();
    const auto f = felder();
    for (size_t i = 0; i < f.size(); ++i) {
        f[i]->setText(texte[i]);
        QLineEdit* e = f[i];
        // The lambda captures the field pointer, so each check names the field it belongs to.
        new Feldpruefung(e, [this, e] { return pruefen(e); });
    }
}

std::array<QLineEdit*, 9> frmLzOptionen::felder() const
{
    return {txtiv, txtsr, txttiv, txta_min, txta_max, txtb_min, txtb_max, txtc_min, txtc_max};
}

bool frmLzOptionen::pruefen(QLineEdit* feld)
{
    // Only whether the text is a number is checked here; ranges and the memory fit wait for OK.
    if (zahl(feld->text()))
        return true;
    const auto f = felder();
    // A field not among the nine gives index 9 and so an empty name in the message.
    const auto i = static_cast<std::size_t>(std::find(f.begin(), f.end(), feld) - f.begin());
    Dialoge::MsgBox(Feldpruefung::keineZahl(feldname(i)), Dialoge::Knoepfe::Ok, Dialoge::Symbol::Keins, {}, this);
    return false;
}

bool frmLzOptionen::Check()
{
    auto* feld = qobject_cast<QLineEdit*>(focusWidget());
    // With no line edit focused there is nothing to check, and the answer is true.
    return !feld || pruefen(feld);
}

void frmLzOptionen::CmdOK_Click()
{
    std::array<QString, 9> texte;
    const auto f = felder();
    for (size_t i = 0; i < f.size(); ++i)
        texte[i] = f[i]->text();
    const LzOptionenPruefung p = LzOptionen_pruefen(texte);
    if (!p.werte) {
        // Held by QPointer, so focus and selection are set only if the field still exists after
        // the message is shown.
        QPointer<QLineEdit> feld = f[static_cast<size_t>(p.feld)];
        Dialoge::MsgBox(p.meldung, Dialoge::Knoepfe::Ok, Dialoge::Symbol::Warnung, {}, this);
        if (feld) {
            feld->setFocus();
            feld->selectAll();
        }
        return;
    }
    // Written before the receiver runs, so the settings file already holds the new values when it
    // gets them.
    LzOptionen_schreiben(texte, *p.werte);
    if (m_empfaenger)
        m_empfaenger(*p.werte);
    close();
}

void frmLzOptionen::CmdAbbrechen_Click()
{
    close();
}

frmLzOptionen* frmLzOptionen_zeigen(LzOptionen_Empfaenger empfaenger)
{
    QPointer<frmLzOptionen>& d = instanz();
    // Created without a parent, and only when none is alive; a later call reuses the open dialog.
    if (!d)
        d = new frmLzOptionen;
    // Each call replaces the receiver, and an empty one from a call without it makes OK only write
    // the file.
    d->setEmpfaenger(std::move(empfaenger));
    d->show();
    d->raise();
    d->activateWindow();
    return d;
}
