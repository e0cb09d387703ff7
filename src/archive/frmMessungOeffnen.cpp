/*
 * Looks up regulators, lists the stored measurements of one of them with the owner's name and two
 * pictures, and opens or deletes the chosen measurement. Search fields, both lists and the
 * standard buttons come from Ablagefenster; this class adds the owner field, the picture labels
 * and Delete, placed in twips. reglerGewaehlt fills the measurement list for a regulator row, and
 * eintragGewaehlt loads that measurement's pictures and enables Delete. Einzelfenster keeps at
 * most one instance; it runs modally, stays loaded after Open and is deleted by done.
 */
#include "archive/frmMessungOeffnen.h"

#include "archive/Messungloeschen.h"
#include "archive/Reglerlistenmodell.h"
#include "archive/frmMessbild.h"
#include "core/Datenbank.h"
#include "core/Dialoge.h"
#include "core/Einstellungsdatei.h"
#include "core/Einzelfenster.h"
#include "core/Fensterbau.h"
#include "core/Globals.h"
#include "core/Hilfsfunktionen.h"
#include "core/Log.h"
#include "core/Messbilder.h"
#include "core/Spaltenkoepfe.h"
#include "core/Sprache.h"
#include "core/Twips.h"
#include "core/Zahlen.h"
#include "measure/Messfensterregister.h"
#include "platform/Files.h"

#include <QDir>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTreeView>
#include <QTreeWidget>

#include <vector>

using Fensterbau::twips;

namespace {

const QString Abschnitt = QStringLiteral("frmMessungOeffnen");
// Column widths in twips for the regulator list (three) and the measurement list (five, one per
// header text given in the constructor).
const std::vector<int> GlisteBreiten{1650, 1800, 1140};
const std::vector<int> MlisteBreiten{2475, 1935, 1935, 1515, 900};

// Framed label that stretches its picture to the label size; the full-size view comes from a
// double click handled in eventFilter.
QLabel* bild(QWidget* eltern, const char* name)
{
    auto* b = new QLabel(eltern);
    b->setObjectName(QLatin1String(name));
    b->setFrameShape(QFrame::Box);
    b->setScaledContents(true);
    b->setToolTip(Sprachtext(QStringLiteral("MessungOeffnen_Vergroessern")));
    return b;
}

} // namespace

frmMessungOeffnen::frmMessungOeffnen()
    : Ablagefenster(Abschnitt, Qt::Dialog)
{
    Geraeteliste->setGeometry(twips(120, 840, 4680, 3015));

    lblKunde = Fensterbau::label(this, "lblKunde");
    lblKunde->setGeometry(twips(120, 3975, 1095, 255));
    txtKunde = Fensterbau::element<QLineEdit>(this, "txtKunde");
    txtKunde->setReadOnly(true);
    txtKunde->setGeometry(twips(1215, 3945, 3585, 315));

    Label5 = Fensterbau::label(this, "Label5");
    Label5->setGeometry(twips(4995, 600, 3945, 255));
    ImgAwkurve = bild(this, "ImgAwkurve");
    ImgAwkurve->setGeometry(twips(4995, 840, 3945, 1635));
    Label6 = Fensterbau::label(this, "Label6");
    Label6->setGeometry(twips(4995, 2520, 3945, 255));
    pbox = bild(this, "pbox");
    pbox->setGeometry(twips(4995, 2760, 1800, 1500));

    listeAnlegen(twips(120, 4380, 4680, 255), twips(120, 4620, 8820, 2295), 5);
    // The filter sits on the viewport because double clicks on a view's items arrive there, not at
    // the view itself.
    Messungenliste->viewport()->installEventFilter(this);

    CmdDelete = Fensterbau::knopf(this, "CmdDelete");
    CmdDelete->setGeometry(twips(120, 7080, 1335, 375));
    CmdDelete->setAutoDefault(false);
    knoepfeAnlegen(6165, 7080);

    texteSetzen({"MessungOeffnen", "MessungOeffnen_Kartennr", "MessungOeffnen_Seriennr", "MessungOeffnen_Regulatortyp",
                 "MessungOeffnen_Suchen", "MessungOeffnen_Messungen", "MessungOeffnen_Abbrechen", "MessungOeffnen_Open"},
                {Sprachtext(QStringLiteral("PergOeff_Datum")), Sprachtext(QStringLiteral("Mess_Atemwegsdruck")),
                 Sprachtext(QStringLiteral("Mess_Mitteldruck")), Sprachtext(QStringLiteral("MessungOeffnen_Atemarbeit")),
                 Sprachtext(QStringLiteral("MessungOeffnen_Cpoint"))});
    Label5->setText(Sprachtext(QStringLiteral("MessungOeffnen_Messbild")));
    Label6->setText(Sprachtext(QStringLiteral("MessungOeffnen_PVLoop")));
    lblKunde->setText(Sprachtext(QStringLiteral("MESS_Besitzer")));
    CmdDelete->setText(Sprachtext(QStringLiteral("MessungOeffnen_Delete")));
    einrichten(GlisteBreiten, MlisteBreiten);

    connect(CmdDelete, &QPushButton::clicked, this, &frmMessungOeffnen::CmdDelete_Click);
    ImgAwkurve->installEventFilter(this);
    pbox->installEventFilter(this);

    // Fixed size: the geometry above assumes a client area of 9060 × 7575 twips.
    setFixedSize(Twips::px(9060), Twips::px(7575));
    Einzelfenster::bildschirmmitte(this);
}

// Returning true consumes the double click. On the list it opens the chosen measurement; on either
// picture it opens the viewer with the unscaled pixmap, and an empty label still swallows the
// click.
bool frmMessungOeffnen::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::MouseButtonDblClick) {
        if (o == Messungenliste->viewport()) {
            CmdOpen_Click();
            return true;
        }
        if (auto* b = qobject_cast<QLabel*>(o); b && (b == ImgAwkurve || b == pbox)) {
            const QPixmap p = b->pixmap();
            if (!p.isNull())
                frmMessbild_zeigen(p, this);
            return true;
        }
    }
    return Ablagefenster::eventFilter(o, e);
}

// With card number, serial number and type all empty, only the regulator list is refilled (through
// the override below, which also clears this window's extras); any text hands the search to
// Ablagefenster.
void frmMessungOeffnen::CmdSearch_Click()
{
    const Messungsuche::Suchtexte s = suchtexte();
    if (s.Chipid.isEmpty() && s.SerienNr.isEmpty() && s.Reglertyp.isEmpty())
        ReglerlisteFuellen(s);
    else
        Ablagefenster::CmdSearch_Click();
}

void frmMessungOeffnen::bilderLeeren()
{
    ImgAwkurve->clear();
    pbox->clear();
}

// Clears Delete, pictures and owner first, so nothing from the previously chosen regulator
// survives the refill.
void frmMessungOeffnen::ReglerlisteFuellen(const Messungsuche::Suchtexte& s)
{
    CmdDelete->setEnabled(false);
    bilderLeeren();
    txtKunde->clear();
    Ablagefenster::ReglerlisteFuellen(s);
}

void frmMessungOeffnen::reglerGewaehlt(int zeile)
{
    // Messungen_anzeigen takes the ID as double, and the owner lookup gets it as text.
    const auto id = static_cast<double>(GeraeteID(zeile));
    Messungen_anzeigen(id);
    txtKunde->setText(Eigentuemer_Name(Zahlen::text(id), QString(), QString()));
}

void frmMessungOeffnen::Messungen_anzeigen(double GeraeteID)
{
    // Everything is cleared before the query, so a failed query leaves an empty list and only the
    // error from fehler.
    listeLeeren();
    CmdDelete->setEnabled(false);
    bilderLeeren();

    QSqlError e;
    const auto zeilen = Messungsuche::Messungen(m_db, static_cast<qint64>(GeraeteID), G().cfg.Einheitenfaktor, &e);
    if (!zeilen) {
        fehler(e);
        return;
    }
    QList<std::pair<QStringList, qint64>> liste;
    // Five cells in header order, keyed by MessID, which gewaehlteID later returns.
    for (const Messungsuche::Messungszeile& z : *zeilen)
        liste.append({{z.Datum, z.Atemweg, z.Mittel, z.Atemarbeit, z.Cpoint}, z.MessID});
    listeFuellen(liste, style()->standardIcon(QStyle::SP_FileIcon));
}

void frmMessungOeffnen::eintragGewaehlt()
{
    Bild_anzeigen();
    // Delete becomes usable only once an entry is chosen; each refill of the list disables it
    // again.
    CmdDelete->setEnabled(true);
}

void frmMessungOeffnen::Bild_anzeigen()
{
    // Each picture on its own: a missing or unreadable file leaves its image empty.
    const QString daten = G().cfg.Pufferverzeichnis;
    const auto id = static_cast<qint64>(gewaehlteID());
    // A file that is not found or cannot be read gives a null pixmap, which clears the label
    // instead of keeping the previous measurement's picture.
    const QPixmap schleife(Files::findNoCase(Schleifenbild_Pfad(daten, id)));
    if (schleife.isNull())
        pbox->clear();
    else
        pbox->setPixmap(schleife);
    const QPixmap kurve(Files::findNoCase(Kurvenbild_Pfad(daten, id)));
    if (kurve.isNull())
        ImgAwkurve->clear();
    else
        ImgAwkurve->setPixmap(kurve);
}

void frmMessungOeffnen::CmdOpen_Click()
{
    // The window stays loaded: the next showing finds texts, lists and choice as they were.
    hide();
    Messung_laden(gewaehlteID());
}

void frmMessungOeffnen::CmdDelete_Click()
{
    // An ID of 0 or less means no measurement is chosen.
    if (gewaehlteID() <= 0)
        return;
    // The default answer is No, so Enter does not delete.
    if (Dialoge::MsgBox(Sprachtext(QStringLiteral("MessungOeffnen_Msgbox1")), Dialoge::Knoepfe::YesNo,
                        Dialoge::Symbol::Fehler, {}, this, Dialoge::Antwort::No)
        != Dialoge::Antwort::Yes)
        return;
    const qint64 id = static_cast<qint64>(gewaehlteID());
    // A failure is logged with the ID and shown, but the list is refilled either way, so it shows
    // what the database now holds.
    const Loeschergebnis e = Messung_loeschen(m_db, id, G().cfg.Pufferverzeichnis, true);
    if (!e.fehler.isEmpty()) {
        Log_schreiben(QStringLiteral("frmMessungOeffnen: %1: %2").arg(id).arg(e.fehler));
        Dialoge::MsgBox(Sprachtext(QStringLiteral("frm_MessungOeffnen1")) + u'\r' + e.fehler, Dialoge::Knoepfe::Ok,
                        Dialoge::Symbol::Fehler, {}, this);
    }
    // gewaehlteZeile is the regulator row; without one, no refill happens.
    if (const int z = gewaehlteZeile(); z >= 0)
        Messungen_anzeigen(static_cast<double>(GeraeteID(z)));
}

void frmMessungOeffnen::done(int r)
{
    // Cancel, Esc and the close box unload the window.
    breitenSpeichern();
    // Forgotten before deleteLater, so frmMessungOeffnen_offen never returns a window that is
    // about to be deleted.
    Einzelfenster::vergessen(this);
    QDialog::done(r);
    // Deletion is deferred to the event loop, after exec in frmMessungOeffnen_zeigen has returned.
    deleteLater();
}

frmMessungOeffnen* frmMessungOeffnen_offen()
{
    return Einzelfenster::offen<frmMessungOeffnen>();
}

void frmMessungOeffnen_zeigen()
{
    // Reuses the loaded window with its texts and lists, or builds a new one; the QPointer becomes
    // null once the window is deleted.
    QPointer<frmMessungOeffnen> w = Einzelfenster::laden<frmMessungOeffnen>([] { return new frmMessungOeffnen; });
    w->setWindowModality(Qt::ApplicationModal);
    w->exec();
}

void frmMessungOeffnen_entladen()
{
    // Goes through done like Cancel, so widths are saved and the window is forgotten and deleted.
    if (frmMessungOeffnen* w = frmMessungOeffnen_offen())
        w->done(QDialog::Rejected);
}
