/*
 * Gives reports read access to the running program's windows. It finds controls by object name,
 * ignoring case and matching "name[n]" control-array elements, and reads their text or colour. The
 * measurement and analysis windows come either from a source window set here or from the
 * register's current number. Window data is handed on to the graph and measurement-block printers.
 * Shared settings come from G(). The source is held in a QPointer, so once it closes it answers as
 * nullptr.
 */
#include "report/Fensterumgebung.h"

#include "core/Dialoge.h"
#include "core/Globals.h"
#include "core/Sprache.h"
#include "analysis/Analyse.h"
#include "measure/Messfenster.h"
#include "report/Datenbankabfrage.h"
#include "report/Messbloecke.h"
#include "report/Messgraph.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <utility>

// Returns the text of the first matching type in this order; any other widget, and nullptr, gives
// an empty string.
QString Steuerelement_Text(const QWidget* w)
{
    if (const auto* e = qobject_cast<const QLineEdit*>(w))
        return e->text();
    if (const auto* e = qobject_cast<const QPlainTextEdit*>(w))
        return e->toPlainText();
    if (const auto* e = qobject_cast<const QTextEdit*>(w))
        return e->toPlainText();
    if (const auto* e = qobject_cast<const QComboBox*>(w))
        return e->currentText();
    if (const auto* e = qobject_cast<const QLabel*>(w))
        return e->text();
    if (const auto* e = qobject_cast<const QAbstractButton*>(w))
        return e->text();
    if (const auto* e = qobject_cast<const QGroupBox*>(w))
        return e->title();
    return {};
}

QWidget* DynaSteuerelement(const QWidget* fenster, const QString& name)
{
    if (!fenster || name.isEmpty())
        return nullptr;
    // The search is recursive, so controls inside nested containers are found too, and the first
    // match in findChildren's order wins.
    for (QWidget* w : fenster->findChildren<QWidget*>()) {
        const QString n = w->objectName();
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return w;
        // Example: the object name "Text1[2]" gives k = 5, ends in ']', and its prefix "Text1"
        // matches "text1". The condition k > 0 keeps a name that starts with '[' from matching an
        // empty prefix.
        const qsizetype k = n.indexOf(u'[');
        if (k > 0 && n.endsWith(u']') && QStringView(n).left(k).compare(name, Qt::CaseInsensitive) == 0)
            return w;
    }
    return nullptr;
}

QString DynaFeld(const QString& FeldBez, const QWidget* fFormular)
{
    if (const QWidget* w = DynaSteuerelement(fFormular, FeldBez))
        return Steuerelement_Text(w);
    // A missing window and an unknown control name both give this marker, unlike a control whose
    // text is empty.
    return QStringLiteral("#Name?#");
}

// Unlike DynaSteuerelement, the object name must match exactly, letter case included.
QWidget* frmPerg_finden()
{
    // A top-level window, or the child window inside the main window's area.
    for (QWidget* w : QApplication::allWidgets())
        if (w->objectName() == QStringLiteral("frmPerg"))
            return w;
    return nullptr;
}

QString Fensterumgebung::Pufferverzeichnis() const
{
    return G().cfg.Pufferverzeichnis;
}

QString Fensterumgebung::Text(const QString& schluessel) const
{
    return Sprachtext(schluessel);
}

void Fensterumgebung::Meldung(const QString& text)
{
    Dialoge::MsgBox(text);
}

bool Fensterumgebung::debug() const
{
    return G().ablauf.debugModus;
}

bool Fensterumgebung::Cpoint() const
{
    return G().cfg.Cpoint;
}

void Fensterumgebung::Messquelle_setzen(Messfenster* quelle)
{
    m_quelle = quelle;
    // The flag stays set after the window closes, so fenster() then gives nullptr and never falls
    // back to the window activated last.
    m_mitQuelle = quelle != nullptr;
}

Messfenster* Fensterumgebung::Messquelle() const
{
    return m_quelle.data();
}

QWidget* Fensterumgebung::fenster(Fenster f) const
{
    const Fensterregister& r = G().fenster;
    // Perg is searched globally even with a source set. Messung is the source itself, and Analyse
    // is found by the source's index.
    if (m_mitQuelle && f != Fenster::Perg) {
        if (f == Fenster::Messung)
            return m_quelle.data();
        // The analysis window under the source window's own number in its family.
        const Messfenster* quelle = m_quelle.data();
        if (!quelle)
            return nullptr;
        // Both families are searched with indices from 1, so slot 0 never matches. An analysis
        // list too short for the index gives nullptr.
        for (const auto& [liste, analyse] : {std::pair{&r.MessFenster, &r.AnalyseFenster},
                                             std::pair{&r.LzMessFenster, &r.LzAnalyseFenster}})
            for (qsizetype n = 1; n < liste->size(); ++n)
                if (liste->at(n).data() == quelle)
                    return n < analyse->size() ? analyse->at(n).data() : nullptr;
        return nullptr;
    }
    // Without a source, the register's current number chooses the window. Example: MessFensterNr 2
    // with three entries gives MessFenster[2], while 0 or a number out of range gives nullptr.
    const int nr = r.MessFensterNr;
    switch (f) {
    case Fenster::Messung:
        return nr > 0 && nr < r.MessFenster.size() ? r.MessFenster[nr].data() : nullptr;
    case Fenster::Analyse:
        return nr > 0 && nr < r.AnalyseFenster.size() ? r.AnalyseFenster[nr].data() : nullptr;
    case Fenster::Perg:
        return frmPerg_finden();
    }
    return nullptr;
}

bool Fensterumgebung::offen(Fenster f) const
{
    return fenster(f) != nullptr;
}

// nullopt separates a missing window or control from a control whose text is empty.
std::optional<QString> Fensterumgebung::Feld(Fenster f, const QString& name) const
{
    if (const QWidget* w = DynaSteuerelement(fenster(f), name))
        return Steuerelement_Text(w);
    return std::nullopt;
}

std::optional<int32_t> Fensterumgebung::Feldfarbe(Fenster f, const QString& name) const
{
    const QWidget* w = DynaSteuerelement(fenster(f), name);
    if (!w)
        return std::nullopt;
    // A line edit's colour is its Text role and other controls use WindowText, packed with red in
    // the low byte. Example: red 255, green 0, blue 128 gives 255 + (128 << 16) = 8388863.
    const QColor c = w->palette().color(qobject_cast<const QLineEdit*>(w) ? QPalette::Text : QPalette::WindowText);
    return c.red() | (c.green() << 8) | (c.blue() << 16);
}

double Fensterumgebung::PergID() const
{
    // Reads the window's dynamic property. A missing or non-numeric property converts to 0, the
    // same as no open window.
    if (const QWidget* w = frmPerg_finden())
        return w->property("PergID").toDouble();
    return 0;
}

Ergebnis Fensterumgebung::Messgraph_drucken(Pr& pr, const QString& typ, float x, float y, float hoehe, float breite,
                                            bool rahmen)
{
    // A window that is not a Messfenster counts as missing too.
    const auto* mf = qobject_cast<const Messfenster*>(fenster(Fenster::Messung));
    if (!mf)
        return std::nullopt; // no measurement window: no box, not even its frame
    Messgraphdaten d;
    mf->Messpuffer_uebergeben(d.puffer);
    d.w = static_cast<const MessVariablen&>(*mf);
    d.Einheitenfaktor = G().cfg.Einheitenfaktor;
    d.GWL = G().mess.GWL != 0;
    d.awFarbe = QColor(G().cfg.AwFarbeR, G().cfg.AwFarbeG, G().cfg.AwFarbeB);
    // An absent unit label gives an empty unit.
    d.einheitA = mf->Label4 ? mf->Label4->text() : QString();
    d.einheitB = mf->Label11 ? mf->Label11->text() : QString();
    // Loop data is added only while an analysis window is open; otherwise d.schleifen keeps its
    // default.
    if (const auto* an = qobject_cast<const Analyse*>(fenster(Fenster::Analyse))) {
        Schleifendaten l;
        an->PVLBuffer_uebergeben(l.pvl, l.pvc, l.pvt);
        d.schleifen = std::move(l);
    }
    return Messgraph_zeichnen(pr, typ, x, y, hoehe, breite, rahmen, d);
}

Ergebnis Fensterumgebung::Messungen_drucken(Pr& pr, float yStart, Seitenzustand& z)
{
    // Datenbankabfrage is passed as the query function, so each block query opens its own
    // connection.
    return Messbloecke_drucken(pr, yStart, z, PergID(), Pufferverzeichnis(), Datenbankabfrage);
}
