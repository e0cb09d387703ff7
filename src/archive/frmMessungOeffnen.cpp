#include "archive/frmMessungOeffnen.h"

#include "archive/Messungloeschen.h"
#include "archive/Reglerlistenmodell.h"
#include "archive/Reglersuche.h"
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
const std::vector<int> GlisteBreiten{1650, 1800, 1140};
const std::vector<int> MlisteBreiten{2475, 1935, 1935, 1515, 900};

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

frmMessungOeffnen::frmMessungOeffnen(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmMessungOeffnen"));
    static int zaehler = 0;
    m_verbindung = QStringLiteral("frmMessungOeffnen_%1").arg(++zaehler);
    m_db = DB_oeffnen(m_verbindung); // a connection that failed shows up as a failed search

    m_suche = new Reglersuche(this, QStringLiteral("frmMessungOeffnen"));
    Label1 = m_suche->Label1;
    txtFindeChipid = m_suche->txtFindeChipid;
    Label2 = m_suche->Label2;
    txtFindeSerienNr = m_suche->txtFindeSerienNr;
    Label3 = m_suche->Label3;
    txtFindeReglertyp = m_suche->txtFindeReglertyp;
    CmdSearch = m_suche->CmdSearch;
    Geraeteliste = m_suche->Geraeteliste;
    m_regler = m_suche->modell;
    Geraeteliste->setGeometry(twips(120, 840, 4680, 3015));

    lblKunde = new QLabel(this);
    lblKunde->setObjectName(QStringLiteral("lblKunde"));
    lblKunde->setGeometry(twips(120, 3975, 1095, 255));
    txtKunde = new QLineEdit(this);
    txtKunde->setObjectName(QStringLiteral("txtKunde"));
    txtKunde->setReadOnly(true);
    txtKunde->setGeometry(twips(1215, 3945, 3585, 315));

    Label5 = new QLabel(this);
    Label5->setObjectName(QStringLiteral("Label5"));
    Label5->setGeometry(twips(4995, 600, 3945, 255));
    ImgAwkurve = bild(this, "ImgAwkurve");
    ImgAwkurve->setGeometry(twips(4995, 840, 3945, 1635));
    Label6 = new QLabel(this);
    Label6->setObjectName(QStringLiteral("Label6"));
    Label6->setGeometry(twips(4995, 2520, 3945, 255));
    pbox = bild(this, "pbox");
    pbox->setGeometry(twips(4995, 2760, 1800, 1500));

    Label4 = new QLabel(this);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label4->setGeometry(twips(120, 4380, 4680, 255));
    Messungenliste = new QTreeWidget(this);
    Listenansicht_einrichten(Messungenliste, QStringLiteral("Messungenliste"));
    Messungenliste->setGeometry(twips(120, 4620, 8820, 2295));
    Messungenliste->setColumnCount(5);
    Messungenliste->header()->setSectionsClickable(false); // its order is the newest first, always
    Messungenliste->viewport()->installEventFilter(this);

    CmdDelete = new QPushButton(this);
    CmdDelete->setObjectName(QStringLiteral("CmdDelete"));
    CmdDelete->setGeometry(twips(120, 7080, 1335, 375));
    CmdOpen = new QPushButton(this);
    CmdOpen->setObjectName(QStringLiteral("CmdOpen"));
    CmdOpen->setGeometry(twips(6165, 7080, 1335, 375));
    CmdOpen->setEnabled(false);
    CmdAbbrechen = new QPushButton(this);
    CmdAbbrechen->setObjectName(QStringLiteral("CmdAbbrechen"));
    CmdAbbrechen->setGeometry(twips(7605, 7080, 1335, 375));
    for (QPushButton* b : {CmdDelete, CmdOpen, CmdAbbrechen})
        b->setAutoDefault(false);

    // Texts.
    setWindowTitle(Sprachtext(QStringLiteral("MessungOeffnen")));
    Label1->setText(Sprachtext(QStringLiteral("MessungOeffnen_Kartennr")));
    Label2->setText(Sprachtext(QStringLiteral("MessungOeffnen_Seriennr")));
    Label3->setText(Sprachtext(QStringLiteral("MessungOeffnen_Regulatortyp")));
    CmdSearch->setText(Sprachtext(QStringLiteral("MessungOeffnen_Suchen")));
    Label5->setText(Sprachtext(QStringLiteral("MessungOeffnen_Messbild")));
    Label6->setText(Sprachtext(QStringLiteral("MessungOeffnen_PVLoop")));
    Label4->setText(Sprachtext(QStringLiteral("MessungOeffnen_Messungen")));
    CmdAbbrechen->setText(Sprachtext(QStringLiteral("MessungOeffnen_Abbrechen")));
    CmdOpen->setText(Sprachtext(QStringLiteral("MessungOeffnen_Open")));
    lblKunde->setText(Sprachtext(QStringLiteral("MESS_Besitzer")));
    CmdDelete->setText(Sprachtext(QStringLiteral("MessungOeffnen_Delete")));
    m_regler->setKopf({Sprachtext(QStringLiteral("RegSearch_lblChipid")),
                       Sprachtext(QStringLiteral("RegSearch_lblSnr")),
                       Sprachtext(QStringLiteral("RegSearch_lblRegtype"))});
    Messungenliste->setHeaderLabels({Sprachtext(QStringLiteral("PergOeff_Datum")),
                                     Sprachtext(QStringLiteral("Mess_Atemwegsdruck")),
                                     Sprachtext(QStringLiteral("Mess_Mitteldruck")),
                                     Sprachtext(QStringLiteral("MessungOeffnen_Atemarbeit")),
                                     Sprachtext(QStringLiteral("MessungOeffnen_Cpoint"))});
    Spaltenbreiten_lesen(Geraeteliste, Abschnitt, QStringLiteral("GlisteSpbreite"), GlisteBreiten);
    Spaltenbreiten_lesen(Messungenliste, Abschnitt, QStringLiteral("MlisteSpbreite"), MlisteBreiten);
    Spalten_an_Koepfe_anpassen(Geraeteliste);
    Spalten_an_Koepfe_anpassen(Messungenliste);
    Listenhintergrund(Geraeteliste);
    Listenhintergrund(Messungenliste);

    connect(CmdSearch, &QPushButton::clicked, this, &frmMessungOeffnen::CmdSearch_Click);
    connect(CmdOpen, &QPushButton::clicked, this, &frmMessungOeffnen::CmdOpen_Click);
    connect(CmdDelete, &QPushButton::clicked, this, &frmMessungOeffnen::CmdDelete_Click);
    connect(CmdAbbrechen, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_suche, &Reglersuche::gewaehlt, this, &frmMessungOeffnen::reglerGewaehlt);
    connect(m_suche, &Reglersuche::suchfeldBetreten, this, [this] { sucheAlsStandard(true); });
    connect(Messungenliste, &QTreeWidget::itemSelectionChanged, this, [this] {
        const auto s = Messungenliste->selectedItems();
        if (!s.isEmpty())
            messungGewaehlt(s.front());
    });
    ImgAwkurve->installEventFilter(this);
    pbox->installEventFilter(this);

    setFixedSize(Twips::px(9060), Twips::px(7575));
    Einzelfenster::bildschirmmitte(this);
    sucheAlsStandard(true);
}

frmMessungOeffnen::~frmMessungOeffnen()
{
    m_db = QSqlDatabase();
    DB_schliessen(m_verbindung);
}

void frmMessungOeffnen::sucheAlsStandard(bool suche)
{
    CmdSearch->setDefault(suche);
    CmdOpen->setDefault(!suche);
}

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
    return QDialog::eventFilter(o, e);
}

void frmMessungOeffnen::CmdSearch_Click()
{
    const Messungsuche::Suchtexte s{txtFindeChipid->text(), txtFindeSerienNr->text(), txtFindeReglertyp->text()};
    ReglerlisteFuellen(s);
    if (s.Chipid.isEmpty() && s.SerienNr.isEmpty() && s.Reglertyp.isEmpty())
        return;
    Geraeteliste->setFocus();
    sucheAlsStandard(false);
}

void frmMessungOeffnen::bilderLeeren()
{
    ImgAwkurve->clear();
    pbox->clear();
}

void frmMessungOeffnen::ReglerlisteFuellen(const Messungsuche::Suchtexte& s)
{
    {
        const QSignalBlocker sperre(Messungenliste);
        Messungenliste->clear();
    }
    Listenhintergrund(Messungenliste);
    CmdOpen->setEnabled(false);
    CmdDelete->setEnabled(false);
    bilderLeeren();
    txtKunde->clear();
    m_AktMessID = 0;
    m_suche->fuellen(m_db, s);
}

void frmMessungOeffnen::reglerGewaehlt(int zeile)
{
    const auto id = static_cast<double>(m_suche->GeraeteID(zeile));
    Messungen_anzeigen(id);
    txtKunde->setText(Eigentuemer_Name(Zahlen::text(id), QString(), QString()));
}

void frmMessungOeffnen::Messungen_anzeigen(double GeraeteID)
{
    {
        const QSignalBlocker sperre(Messungenliste);
        Messungenliste->clear();
    }
    CmdOpen->setEnabled(false);
    CmdDelete->setEnabled(false);
    bilderLeeren();
    m_AktMessID = 0;

    QSqlError fehler;
    const auto zeilen =
        Messungsuche::Messungen(m_db, static_cast<qint64>(GeraeteID), G().cfg.Einheitenfaktor, &fehler);
    if (!zeilen) {
        const QString text = fehler.text().isEmpty() ? m_db.lastError().text() : fehler.text();
        Log_schreiben(QStringLiteral("frmMessungOeffnen: ") + text);
        Dialoge::MsgBox(text, Dialoge::Knoepfe::Ok, Dialoge::Symbol::Fehler, {}, this);
        Listenhintergrund(Messungenliste);
        return;
    }
    const QIcon symbol = style()->standardIcon(QStyle::SP_FileIcon);
    QList<QTreeWidgetItem*> items;
    for (const Messungsuche::Messungszeile& z : *zeilen) {
        auto* i = new QTreeWidgetItem({z.Datum, z.Atemweg, z.Mittel, z.Atemarbeit, z.Cpoint});
        i->setIcon(0, symbol);
        i->setData(0, Qt::UserRole, QStringLiteral("M%1").arg(z.MessID));
        items << i;
    }
    const QSignalBlocker sperre(Messungenliste);
    Messungenliste->addTopLevelItems(items);
    Listenhintergrund(Messungenliste);
}

void frmMessungOeffnen::messungGewaehlt(QTreeWidgetItem* item)
{
    m_AktMessID = item->data(0, Qt::UserRole).toString().mid(1).toDouble();
    Bild_anzeigen();
    CmdOpen->setEnabled(true);
    CmdDelete->setEnabled(true);
}

void frmMessungOeffnen::Bild_anzeigen()
{
    // Each picture on its own: a missing or unreadable file leaves its image empty.
    const QString daten = G().cfg.Pufferverzeichnis;
    const auto id = static_cast<qint64>(m_AktMessID);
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
    Messung_laden(m_AktMessID);
}

void frmMessungOeffnen::CmdDelete_Click()
{
    if (m_AktMessID <= 0)
        return;
    if (Dialoge::MsgBox(Sprachtext(QStringLiteral("MessungOeffnen_Msgbox1")), Dialoge::Knoepfe::YesNo,
                        Dialoge::Symbol::Fehler, {}, this, Dialoge::Antwort::No)
        != Dialoge::Antwort::Yes)
        return;
    const qint64 id = static_cast<qint64>(m_AktMessID);
    const Loeschergebnis e = Messung_loeschen(m_db, id, G().cfg.Pufferverzeichnis, true);
    if (!e.fehler.isEmpty()) {
        Log_schreiben(QStringLiteral("frmMessungOeffnen: %1: %2").arg(id).arg(e.fehler));
        Dialoge::MsgBox(Sprachtext(QStringLiteral("frm_MessungOeffnen1")) + u'\r' + e.fehler, Dialoge::Knoepfe::Ok,
                        Dialoge::Symbol::Fehler, {}, this);
    }
    if (const int z = m_suche->gewaehlteZeile(); z >= 0)
        Messungen_anzeigen(static_cast<double>(m_suche->GeraeteID(z)));
}

void frmMessungOeffnen::breitenSpeichern()
{
    Spaltenbreiten_schreiben(Geraeteliste, Abschnitt, QStringLiteral("GlisteSpbreite"));
    Spaltenbreiten_schreiben(Messungenliste, Abschnitt, QStringLiteral("MlisteSpbreite"));
}

void frmMessungOeffnen::done(int r)
{
    // Cancel, Esc and the close box unload the window.
    breitenSpeichern();
    Einzelfenster::vergessen(this);
    QDialog::done(r);
    deleteLater();
}

frmMessungOeffnen* frmMessungOeffnen_offen()
{
    return Einzelfenster::offen<frmMessungOeffnen>();
}

void frmMessungOeffnen_zeigen()
{
    QPointer<frmMessungOeffnen> w = Einzelfenster::laden<frmMessungOeffnen>([] { return new frmMessungOeffnen(nullptr); });
    w->setWindowModality(Qt::ApplicationModal);
    w->exec();
}

void frmMessungOeffnen_entladen()
{
    if (frmMessungOeffnen* w = frmMessungOeffnen_offen())
        w->done(QDialog::Rejected);
}
