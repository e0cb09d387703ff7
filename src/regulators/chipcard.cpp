/*
 * A chip-card window: it reads a regulator's card through the reader, shows the record in boxes,
 * lets the user edit them and writes the record back. It can also pass the card's regulator to
 * measurement window 1, or take values from an open measurement window. The constructor builds the
 * widgets; laden then opens the window's own database connection, fills the type list, labels
 * everything and, when the reader answers, reads the card and starts Timer1. Timer1 polls the
 * reader and reads the card or clears the fields when its state changes. A successful Karte_lesen
 * keeps the record in m_gelesen and enables Write, which builds a new record from m_gelesen and
 * the boxes, writes it only to that same card and reads it back.
 */
#include "regulators/chipcard.h"

#include "core/Einzelfenster.h"
#include "core/Fensterbau.h"
#include "core/Texttabelle.h"
#include "regulators/ChipcardRepository.h"

#include "analysis/Analyse.h"
#include "core/Datenbank.h"
#include "core/Dialoge.h"
#include "core/Globals.h"
#include "core/Hauptfenster.h"
#include "core/Log.h"
#include "core/Sprache.h"
#include "core/Twips.h"
#include "core/Zahlen.h"
#include "devices/Chipkarte.h"
#include "devices/Kartentakt.h"
#include "measure/Messfenster.h"
#include "measure/Messfensterregister.h"
#include "measure/Messfenster.h"
#include "regulators/Kartenpruefung.h"
#include "regulators/frmSearchadress.h"
#include "regulators/kartenanzeige.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCompleter>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>
#include <QVBoxLayout>

namespace {

using Feld = Chipkartensatz::Feld;

// Background of boxes showing a value just read from the card; any later change turns a box white.
const QColor kHellgelb(255, 255, 192);
// Text colour of the card-value boxes, set once in aufbauen.
const QColor kDunkelblau(0, 0, 128);

// Changes only the Base role, the background of an editable box, on a copy of the widget's
// palette, so its other colours stay.
void grundFarbe(QWidget* w, const QColor& farbe)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Base, farbe);
    w->setPalette(p);
}

// Changes only the Text role, the same way grundFarbe changes the background.
void textFarbe(QWidget* w, const QColor& farbe)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Text, farbe);
    w->setPalette(p);
}

// The boxes the card fills and the write takes back: the box, its value as read and as written.
struct Kartenfeld
{
    // Pointers to members let one table drive both directions: anzeigen copies gelesen into each
    // box, and Command8b_Click copies each box into geschrieben.
    QLineEdit* chipcard::*box;
    QString Kartenanzeige::Anzeige::*gelesen;
    QString Kartenanzeige::Eingaben::*geschrieben;
};
// Ten fields. anzeigen fills OEM, AdressID and Datum apart from this table, and Command8b_Click
// takes none of those three boxes into the record.
constexpr Kartenfeld kKartenfelder[] = {
    {&chipcard::NameCC, &Kartenanzeige::Anzeige::NameCC, &Kartenanzeige::Eingaben::NameCC},
    {&chipcard::SNR2, &Kartenanzeige::Anzeige::SNR2, &Kartenanzeige::Eingaben::SNR2},
    {&chipcard::Kaufdatum, &Kartenanzeige::Anzeige::Kaufdatum, &Kartenanzeige::Eingaben::Kaufdatum},
    {&chipcard::Atemmin, &Kartenanzeige::Anzeige::Atemmin, &Kartenanzeige::Eingaben::Atemmin},
    {&chipcard::Atemmax, &Kartenanzeige::Anzeige::Atemmax, &Kartenanzeige::Eingaben::Atemmax},
    {&chipcard::Mittelmin, &Kartenanzeige::Anzeige::Mittelmin, &Kartenanzeige::Eingaben::Mittelmin},
    {&chipcard::Mittelmax, &Kartenanzeige::Anzeige::Mittelmax, &Kartenanzeige::Eingaben::Mittelmax},
    {&chipcard::Flasche, &Kartenanzeige::Anzeige::Flasche, &Kartenanzeige::Eingaben::Flasche},
    {&chipcard::Arbeit, &Kartenanzeige::Anzeige::Arbeit, &Kartenanzeige::Eingaben::Arbeit},
    {&chipcard::Cpoint, &Kartenanzeige::Anzeige::Cpoint, &Kartenanzeige::Eingaben::Cpoint},
};

// True only for the reader answer equal to Kartenleser::Aktiv; the empty answer that
// statusAbfragen returns when it asks nothing counts as not active.
bool istAktiv(const QString& antwort)
{
    return antwort == QLatin1String(Kartenleser::Aktiv);
}

} // namespace

// laden runs after aufbauen because it needs the widgets for its texts, the type list and the
// first read. WA_DeleteOnClose makes a close destroy the window, so the destructor's cleanup runs.
chipcard::chipcard(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("chipcard"));
    setAttribute(Qt::WA_DeleteOnClose);
    m_verbindung = QStringLiteral("chipcard");
    aufbauen();
    laden();
}

// The poll stops first so no tick reaches a window being destroyed. m_db is released before the
// connection is closed by name, so no handle to it is still held. ChipkarteAufrufer is cleared so
// the next opening does not inherit this caller.
chipcard::~chipcard()
{
    Timer1->stop();
    m_db = QSqlDatabase();
    DB_schliessen(m_verbindung);
    G().ablauf.ChipkarteAufrufer.clear();
}

// Creates every widget with an object name, places them in the grid and connects the signals.
// Language-dependent texts come later from beschriften.
void chipcard::aufbauen()
{
    const auto label = [this](const char* name, const QString& text = {}) { return Fensterbau::label(this, name, text); };
    const auto ueberschrift = [&](const char* name) {
        QLabel* l = label(name);
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        return l;
    };
    // A box wide enough for `zeichen` characters that takes at most `laenge` (0: no limit).
    const auto box = [this](const char* name, int zeichen, int laenge = 0) {
        auto* b = Fensterbau::element<QLineEdit>(this, name);
        // Width, for example: 25 characters at an average of 7 px gives 175 + 12 = 187 px.
        b->setMinimumWidth(b->fontMetrics().averageCharWidth() * zeichen + 12);
        if (laenge > 0)
            b->setMaxLength(laenge);
        return b;
    };
    const auto knopf = [this](const char* name, const QString& text) { return Fensterbau::knopf(this, name, text); };
    const auto linie = [this] {
        auto* l = new QFrame(this);
        l->setFrameShape(QFrame::HLine);
        l->setFrameShadow(QFrame::Sunken);
        return l;
    };

    // The card.
    lblUeberschrift3 = ueberschrift("lblUeberschrift3");
    Label15 = label("Label15");
    ChipcartenNr = label("ChipcartenNr");
    Frame2 = Fensterbau::rahmen(this, "Frame2", QStringLiteral("Status"));
    LabelSt = Fensterbau::label(Frame2, "LabelSt", QStringLiteral("-"));
    LabelSt->setAlignment(Qt::AlignCenter);
    LabelSt->setFrameShape(QFrame::Panel);
    LabelSt->setFrameShadow(QFrame::Sunken);
    // The minimum width fits '>card not usable<', which has the form statusAbfragen gives its
    // texts, between > and <.
    LabelSt->setMinimumWidth(LabelSt->fontMetrics().horizontalAdvance(QStringLiteral(">card not usable<")) + 12);
    auto* status = new QVBoxLayout(Frame2);
    status->addWidget(LabelSt);
    Command8a[0] = knopf("Command8a_0", QStringLiteral("Read"));
    Command8b[2] = knopf("Command8b_2", QStringLiteral("Write"));
    Command8b[0] = knopf("Command8b_0", QStringLiteral("Exit"));
    // Write exists but is hidden; the read and poll code still switches it on and off.
    Command8b[2]->hide();

    // Personal data.
    lblUeberschrift1 = ueberschrift("lblUeberschrift1");
    Label1 = label("Label1");
    // OEM takes at most 3 characters and cannot be typed in; anzeigen fills it from the card.
    OEM = box("OEM", 4, 3);
    OEM->setReadOnly(true);
    Manu = label("Manu");
    Label4 = label("Label4");
    SNR2 = box("SNR2", 25, 25);
    lable2 = label("lable2", QStringLiteral("Revisor ID"));
    // Disabled: it shows the station number at start and the card's revisor ID after a read.
    AdressID = box("AdressID", 7, 6);
    AdressID->setEnabled(false);
    Revi = label("Revi");
    Label12 = label("Label12");
    NameCC = box("NameCC", 25, 25);
    CmdCustomerselect = knopf("CmdCustomerselect", QStringLiteral("Pickup customer"));
    CmdCustomerselect->hide();
    Label13 = label("Label13");
    // Editable, so a type can be typed with popup completion. NoInsert keeps typed text out of the
    // list, so text that is not an item gives no key in ComTypen_Wert.
    ComTypen = Fensterbau::element<QComboBox>(this, "ComTypen");
    ComTypen->setEditable(true);
    ComTypen->setInsertPolicy(QComboBox::NoInsert);
    ComTypen->completer()->setCompletionMode(QCompleter::PopupCompletion);
    ComTypen->completer()->setCaseSensitivity(Qt::CaseInsensitive);
    Label2 = label("Label2");
    Kaufdatum = box("Kaufdatum", 12, 25);

    // The measurement. A box shows a value wider than the card field ("1.450,4" mpsi), so the
    // result boxes have no length limit; the field length applies when the record is built.
    lblUeberschrift2 = ueberschrift("lblUeberschrift2");
    // References to the pointer members let one table create each label and box, store them in
    // those members, and place them in the grid later.
    struct Messwert
    {
        QLabel*& label;
        const char* labelname;
        QLineEdit*& box;
        const char* boxname;
        int zeichen;
        int laenge;
    };
    const std::array<Messwert, 8> messwerte{{{Label5, "Label5", Atemmin, "Atemmin", 8, 0},
                                             {Label6, "Label6", Atemmax, "Atemmax", 8, 0},
                                             {Label7, "Label7", Mittelmin, "Mittelmin", 8, 0},
                                             {Label8, "Label8", Mittelmax, "Mittelmax", 8, 0},
                                             {lblSensor3bez, "lblSensor3bez", Flasche, "Flasche", 8, 0},
                                             {Label10, "Label10", Arbeit, "Arbeit", 8, 0},
                                             {Label11, "Label11", Cpoint, "Cpoint", 8, 0},
                                             {Label3, "Label3", Datum, "Datum", 17, 25}}};
    for (const Messwert& m : messwerte) {
        m.label = label(m.labelname);
        m.box = box(m.boxname, m.zeichen, m.laenge);
        m.box->setAlignment(Qt::AlignRight);
    }
    // Datum cannot be typed in; only anzeigen and CmdGetData_Click set it.
    Datum->setEnabled(false);
    for (QWidget* w : std::initializer_list<QWidget*>{NameCC, Kaufdatum, Atemmin, Atemmax, Mittelmin, Mittelmax,
                                                      Flasche, Arbeit, Cpoint, Datum})
        textFarbe(w, kDunkelblau);
    CmdDateninMessung = knopf("CmdDateninMessung", QStringLiteral("Take data into measurement"));
    CmdDateninMessung->hide();
    CmdGetData = knopf("CmdGetData", QStringLiteral("Get new data from measurement"));
    CmdGetData->hide();

    lblAdressid = label("lblAdressid");
    LblRest = label("LblRest");
    lblSensor3Einheit = label("lblSensor3Einheit");
    lblPruefsumme = label("lblPruefsumme");
    for (QLabel* l : {lblAdressid, LblRest, lblSensor3Einheit, lblPruefsumme})
        l->hide();

    // Timer1_Timer stops the timer on each tick and restarts it at the end, so a tick that opens a
    // message gets no further tick queued in the meantime.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(200);

    // Layout: three sections separated by lines.
    auto* aussen = new QVBoxLayout(this);

    auto* karte = new QGridLayout;
    karte->addWidget(lblUeberschrift3, 0, 0, 1, 2);
    karte->addWidget(Label15, 1, 0);
    karte->addWidget(ChipcartenNr, 1, 1);
    karte->addWidget(Frame2, 0, 2, 2, 1);
    auto* kartenKnoepfe = new QVBoxLayout;
    kartenKnoepfe->addWidget(Command8a[0]);
    kartenKnoepfe->addWidget(Command8b[2]);
    kartenKnoepfe->addWidget(Command8b[0]);
    karte->addLayout(kartenKnoepfe, 0, 3, 2, 1);
    karte->setColumnStretch(1, 1);
    aussen->addLayout(karte);
    aussen->addWidget(linie());

    auto* person = new QGridLayout;
    person->addWidget(lblUeberschrift1, 0, 0, 1, 3);
    person->addWidget(Label1, 1, 0);
    auto* oem = new QHBoxLayout;
    oem->addWidget(OEM);
    oem->addWidget(Manu, 1);
    person->addLayout(oem, 1, 1, 1, 2);
    person->addWidget(Label4, 2, 0);
    person->addWidget(SNR2, 2, 1, 1, 2);
    person->addWidget(lable2, 3, 0);
    auto* revisor = new QHBoxLayout;
    revisor->addWidget(AdressID);
    revisor->addWidget(Revi, 1);
    person->addLayout(revisor, 3, 1, 1, 2);
    person->addWidget(Label12, 4, 0);
    person->addWidget(NameCC, 4, 1);
    person->addWidget(CmdCustomerselect, 4, 2);
    person->addWidget(Label13, 5, 0);
    person->addWidget(ComTypen, 5, 1, 1, 2);
    person->addWidget(Label2, 6, 0);
    person->addWidget(Kaufdatum, 6, 1);
    person->setColumnStretch(1, 1);
    aussen->addLayout(person);
    aussen->addWidget(linie());

    auto* messung = new QGridLayout;
    messung->addWidget(lblUeberschrift2, 0, 0, 1, 4);
    // The measured values two to a row.
    for (size_t i = 0; i < messwerte.size(); ++i) {
        // Example: i = 5 (Arbeit) gives row 1 + 5/2 = 3 and column (5 % 2) * 2 = 2, with its box
        // in column 3; Datum (i = 7) lands in row 4, column 2.
        const int zeile = 1 + static_cast<int>(i) / 2;
        const int spalte = static_cast<int>(i % 2) * 2;
        messung->addWidget(messwerte[i].label, zeile, spalte);
        messung->addWidget(messwerte[i].box, zeile, spalte + 1);
    }
    messung->setColumnStretch(1, 1);
    messung->setColumnStretch(3, 1);
    auto* messKnoepfe = new QHBoxLayout;
    messKnoepfe->addWidget(CmdDateninMessung);
    messKnoepfe->addWidget(CmdGetData);
    messKnoepfe->addStretch(1);
    // Row 5 lies below the four rows of values (rows 1 to 4).
    messung->addLayout(messKnoepfe, 5, 0, 1, 4);
    aussen->addLayout(messung);
    aussen->addStretch(1);

    // The minimum size is given in twips and converted to pixels.
    setMinimumSize(Twips::px(7380), Twips::px(6615));

    connect(Timer1, &QTimer::timeout, this, &chipcard::Timer1_Timer);
    connect(Command8a[0], &QPushButton::clicked, this, [this] { Karte_lesen(); });
    connect(Command8b[0], &QPushButton::clicked, this, [this] { Command8b_Click(0); });
    connect(Command8b[2], &QPushButton::clicked, this, [this] { Command8b_Click(2); });
    connect(CmdCustomerselect, &QPushButton::clicked, this, &chipcard::CmdCustomerselect_Click);
    connect(CmdDateninMessung, &QPushButton::clicked, this, &chipcard::CmdDateninMessung_Click);
    connect(CmdGetData, &QPushButton::clicked, this, &chipcard::CmdGetData_Click);
    // A changed value turns its box white, whoever changed it.
    for (QLineEdit* b : {Atemmin, Atemmax, Mittelmin, Mittelmax, Flasche, Arbeit, Cpoint, Datum, NameCC, SNR2})
        connect(b, &QLineEdit::textChanged, b, [b] { grundFarbe(b, Qt::white); });
    // The type list turns white when the selected item changes; editing its text alone does not.
    connect(ComTypen, &QComboBox::currentIndexChanged, this, [this] { grundFarbe(ComTypen, Qt::white); });
}

// Called once from the constructor. Bold text on 'Take data into measurement' marks a window
// opened from Messungdlg, as recorded in ChipkarteAufrufer.
void chipcard::laden()
{
    CmdDateninMessung->setFont([this] {
        QFont f = CmdDateninMessung->font();
        f.setBold(G().ablauf.ChipkarteAufrufer == QLatin1String("Messungdlg"));
        return f;
    }());
    AdressID->setText(G().ident.Stationsnummer);
    Revi->setText(G().ident.Revisor);

    m_db = DB_oeffnen(m_verbindung);
    if (!m_db.isOpen()) {
        // The rest of the load is skipped: the window stays open without its poll.
        m_ladefehler = true;
        const QSqlError f = m_db.lastError();
        Dialoge::MsgBox(Sprachtext(QStringLiteral("Mess_Fehlermeldung")) + u' ' + f.nativeErrorCode() + QStringLiteral(": ")
                            + f.text(),
                        Dialoge::Knoepfe::Ok, Dialoge::Symbol::Fehler, {}, this);
        Command8a[0]->setEnabled(false);
        Command8b[2]->setEnabled(false);
        // Texts are still set, so the window that stays open is labelled.
        beschriften();
        return;
    }
    typenFuellen();
    beschriften();

    // The reader is searched on the configured port. Chipkarte reports a failed search itself;
    // Read and Write stay off and no poll is started.
    const int32_t suche = Chipkarte::Suchen(G().cfg.ChipkartenPort);
    if (Chipkarte::Suche_gescheitert(suche)) {
        Chipkarte::Suche_fehlgeschlagen(suche);
        Command8a[0]->setEnabled(false);
        Command8b[2]->setEnabled(false);
        return;
    }
    // statusAbfragen also writes the status label when the reader answers.
    const QString antwort = statusAbfragen(suche);
    Command8a[0]->setEnabled(istAktiv(antwort));
    Command8b[2]->setEnabled(false); // only a successful read allows a write
    // The poll reads the card again only when its state changes: the card read here is not read
    // (and an empty one not named) a second time by the first tick.
    m_letzteAntwort = antwort;
    // An inserted card is read here, before the poll starts, so the window opens showing it.
    if (istAktiv(antwort))
        Karte_lesen();
    Timer1->start();
}

// Labels by language key. Pressure units follow Einheitenfaktor: exactly 1.0 gives bar and any
// other factor psi, so Label5 ends in " [mbar]" or " [mpsi]" and Label7 in " [bar]" or " [psi]".
void chipcard::beschriften()
{
    const QString u = G().cfg.Einheitenfaktor == 1.0f ? QStringLiteral("bar") : QStringLiteral("psi");
    Fensterbau::texte({{this, "Chipcard_Chipkarte"}, {lblUeberschrift3, "Chipcard_Chipkarte"},
                       {lblUeberschrift1, "Chipcard_Pdaten"}, {lblUeberschrift2, "Chipcard_Messung"},
                       {Label1, "Chipcard_Hersteller"}, {Label4, "Chipcard_Seriennummer"},
                       {Label2, "Regulators_Herstellungsdatum"}, {Label12, "Chipcard_Kunde"},
                       {Label13, "Chipcard_Reglertyp"}, {Label15, "Chipcard_Chipkartennr"}, {Label3, "Chipcard_Datum"},
                       {CmdDateninMessung, "Chipcard_DateninMessung"}, {Command8a[0], "Chipcard_Lesen"},
                       {Command8b[2], "Chipcard_Schreiben"}, {Command8b[0], "Chipcard_Ende"},
                       {CmdCustomerselect, "Regulators_Kunde_Auswaehlen"}, {CmdGetData, "Chipcard_DatenausMessung"}});
    // Kept so kartenstandLoeschen can restore the default label after a card or CmdGetData_Click
    // changed lblSensor3bez.
    m_sensor3Beschriftung = Sprachtext(QStringLiteral("Chipcard_Hochdruck"));
    lblSensor3bez->setText(m_sensor3Beschriftung);
    Label10->setText(Sprachtext(QStringLiteral("Chipcard_Atemarbeit")) + QStringLiteral(" [j/l]"));
    Label5->setText(Sprachtext(QStringLiteral("Chipcard_Atemwegsdruckmin")) + QStringLiteral(" [m") + u + u']');
    Label6->setText(Sprachtext(QStringLiteral("Chipcard_Atemwegsdruckmax")) + QStringLiteral(" [m") + u + u']');
    Label7->setText(Sprachtext(QStringLiteral("Chipcard_Mitteldruckmin")) + QStringLiteral(" [") + u + u']');
    Label8->setText(Sprachtext(QStringLiteral("Chipcard_Mitteldruckmax")) + QStringLiteral(" [") + u + u']');
    Label11->setText(Sprachtext(QStringLiteral("Chipcard_CrackPoint")) + QStringLiteral(" [m") + u + u']');
}

// The blocker stops clear and addItem from firing currentIndexChanged, which would turn the box
// white. Each item carries its typid as data, which ComTypen_Wert and anzeigen look up. When the
// query fails, the list stays empty and only the log records why.
void chipcard::typenFuellen()
{
    const QSignalBlocker sperre(ComTypen);
    ComTypen->clear();
    QString fehler;
    const auto typen = ChipcardRepository(m_db).typen(&fehler);
    if (!typen) {
        Log_schreiben(QStringLiteral("chipcard: ") + fehler);
        return;
    }
    for (const ChipcardRepository::Typ& t : *typen)
        ComTypen->addItem(t.typbez, t.typid);
    // No item is selected and the edit text is empty, so no type is preset.
    ComTypen->setCurrentIndex(-1);
    ComTypen->setEditText(QString());
}

// Matches the typed text against the item texts exactly, case included (MatchFixedString with
// MatchCaseSensitive), and returns that item's typid as text. Text that differs only in case, or
// names no item, gives an empty string.
QString chipcard::ComTypen_Wert() const
{
    const int i = ComTypen->findText(ComTypen->currentText(), Qt::MatchFixedString | Qt::MatchCaseSensitive);
    return i < 0 ? QString() : ComTypen->itemData(i).toString();
}

// Returns the reader's answer, or an empty string when nothing was asked. Only a status call that
// returns 0 updates LabelSt; otherwise the label keeps its last text.
QString chipcard::statusAbfragen(int32_t suche)
{
    // A search result other than 0 (and other than the failures handled before) asks nothing.
    if (suche != 0)
        return {};
    QString antwort;
    if (Chipkarte::Status(antwort) == 0)
        LabelSt->setText(u'>' + Chipkarte::Statustext(antwort) + u'<');
    return antwort;
}

void chipcard::Timer1_Timer()
{
    Timer1->stop();
    // A dialog open over the program (the owner picker, a question) is answered first: a card
    // read now would change the fields under it.
    int32_t suche = 0;
    // Takt_beginnen decides this tick: LeserWeg when the reader is gone, Weiter to go on with
    // suche filled in. Any other result returns without this code restarting Timer1; Takt_beginnen
    // is given the timer.
    const Chipkarte::Takt takt = Chipkarte::Takt_beginnen(*Timer1, suche);
    if (takt == Chipkarte::Takt::LeserWeg) {
        Command8a[0]->setEnabled(false);
        Command8b[2]->setEnabled(false);
        // Without m_gelesen, a Write click writes nothing.
        m_gelesen.reset();
        return; // the poll stays off
    }
    if (takt != Chipkarte::Takt::Weiter)
        return;
    const QString antwort = statusAbfragen(suche);
    // Only a change of answer acts, so a card left in the reader is read once and not on every
    // tick.
    if (antwort != m_letzteAntwort) {
        m_letzteAntwort = antwort;
        if (istAktiv(antwort)) {
            Command8a[0]->setEnabled(true);
            const QPointer<chipcard> selbst(this);
            Karte_lesen();
            if (!selbst)
                return; // closed while a message of the read was open
        } else {
            Command8a[0]->setEnabled(false);
            Command8b[2]->setEnabled(false);
            m_gelesen.reset();
            // Felder_Reset clears the visible boxes only; the hidden labels and m_Chipnummer are
            // cleared by kartenstandLoeschen, which a failed read calls.
            Felder_Reset();
        }
    }
    Timer1->start();
}

// Returns true only when the record was read with code 0, passed Satz_pruefen and was shown. Any
// failure clears what the last card left and turns Write off.
bool chipcard::Karte_lesen()
{
    QByteArray bytes;
    const int32_t code = Chipkarte::Lesen(bytes);
    if (code != 0) {
        kartenstandLoeschen();
        return false;
    }
    // The checksum is set before the check, so a rejected card still leaves its checksum in
    // lblPruefsumme, which kartenstandLoeschen does not clear.
    lblPruefsumme->setText(Chipkartensatz::ausBytes(bytes).text(Feld::Pruefsumme));
    // An empty card, or one whose write was cut off (which may be written again), is named.
    const QPointer<chipcard> selbst(this);
    // Satz_pruefen may open a message with this window as parent, and the window can close while
    // it is open; the QPointer check guards every later member access.
    if (!Kartenpruefung::Satz_pruefen(bytes, this)) {
        if (selbst)
            kartenstandLoeschen();
        return false;
    }
    if (!selbst)
        return false;
    const Chipkartensatz satz = Chipkartensatz::ausBytes(bytes);
    lblPruefsumme->setText(satz.text(Feld::Pruefsumme));
    anzeigen(satz);
    // m_gelesen keeps the whole record: Write builds on it, and schreiben compares the card in the
    // reader against it.
    m_gelesen = satz;
    m_Chipnummer = satz.text(Feld::Chipnummer);
    Command8b[2]->setEnabled(true);
    return true;
}

// Converts the record to display texts with the unit factor, then fills the boxes and hidden
// labels from them.
void chipcard::anzeigen(const Chipkartensatz& satz)
{
    const Kartenanzeige::Anzeige a = Kartenanzeige::anzeigen(satz, G().cfg.Einheitenfaktor);

    OEM->setText(a.OEM);
    // OEM, serial number and type can be edited only for a card of this station's own OEM or of
    // '000'; any other card shows them disabled.
    const bool eigene = a.OEM == G().ident.EigeneOEM || a.OEM == QLatin1String("000");
    for (QWidget* w : std::initializer_list<QWidget*>{OEM, SNR2, ComTypen})
        w->setEnabled(eigene);
    // The manufacturer name is looked up by the rounded OEM number, for example '007' gives 7. If
    // parsing or the lookup fails, Manu keeps its previous text.
    if (const auto oem = Zahlen::parse(a.OEM))
        if (const auto name = ChipcardRepository(m_db).Herstellername(static_cast<qint64>(Zahlen::runden(*oem))))
            Manu->setText(*name);

    AdressID->setText(a.RevisorID);
    // The revisor's name shows only when the card's revisor is this station.
    Revi->setText(a.RevisorID == G().ident.Stationsnummer ? G().ident.Revisor : QString());
    for (const Kartenfeld& f : kKartenfelder)
        (this->*f.box)->setText(a.*f.gelesen);
    Datum->setText(a.Datum);
    lblAdressid->setText(a.EigentuemerID);
    // A numeric typid selects the item carrying that typid. When no item has it, nothing is
    // selected and the text is empty, so a later Write takes an empty typid. A non-numeric typid
    // leaves the list as it was.
    if (Zahlen::IsNumeric(a.typid)) {
        const int i = ComTypen->findData(Zahlen::runden(*Zahlen::parse(a.typid)));
        ComTypen->setCurrentIndex(i);
        if (i < 0)
            ComTypen->setEditText(QString());
    }
    LblRest->setText(a.Rest);
    lblSensor3Einheit->setText(a.Sensor3Einheit);
    lblSensor3bez->setText(a.Sensor3bez);
    ChipcartenNr->setText(a.ChipID);

    // Painted after the setText calls above, whose textChanged had turned the boxes white, so a
    // freshly read card shows pale yellow until edited.
    for (QWidget* w : std::initializer_list<QWidget*>{OEM, AdressID, NameCC, SNR2, Atemmin, Atemmax, Mittelmin,
                                                      Mittelmax, Flasche, Arbeit, Cpoint, Datum, ComTypen, Kaufdatum})
        grundFarbe(w, kHellgelb);
}

// Empties the boxes and the type, then paints them in the window's background colour. The clearing
// fires textChanged first, so this order leaves an empty window distinct from a read (pale yellow)
// and an edit (white).
void chipcard::Felder_Reset()
{
    for (QLineEdit* b : {OEM, AdressID, NameCC, SNR2, Atemmin, Atemmax, Mittelmin, Mittelmax, Flasche, Arbeit, Cpoint,
                         Datum, Kaufdatum})
        b->clear();
    ChipcartenNr->clear();
    ComTypen->setCurrentIndex(-1);
    ComTypen->setEditText(QString());
    const QColor hinten = palette().color(QPalette::Window);
    for (QWidget* w : std::initializer_list<QWidget*>{OEM, AdressID, NameCC, SNR2, Atemmin, Atemmax, Mittelmin,
                                                      Mittelmax, Flasche, Arbeit, Cpoint, Datum, ComTypen, Kaufdatum})
        grundFarbe(w, hinten);
}

void chipcard::kartenstandLoeschen()
{
    // What the card read before left in the window would otherwise be written onto the next
    // card: its number, owner and Rest, and the third sensor's labels.
    Felder_Reset();
    m_gelesen.reset();
    m_Chipnummer.clear();
    lblAdressid->clear();
    LblRest->clear();
    lblSensor3Einheit->clear();
    lblSensor3bez->setText(m_sensor3Beschriftung);
    Command8b[2]->setEnabled(false);
}

// Index 0 is Exit and 2 is Write. The poll stops first, so no tick reads or clears the boxes
// during the write.
void chipcard::Command8b_Click(int index)
{
    Timer1->stop();
    if (index == 0) {
        entladen();
        return;
    }
    for (QWidget* w : std::initializer_list<QWidget*>{Atemmin, Atemmax, Mittelmin, Mittelmax, Flasche, Arbeit, Cpoint,
                                                      Datum, ComTypen})
        grundFarbe(w, Qt::white);
    if (!m_gelesen) {
        // Write is off until a read succeeds; a click that still gets here writes nothing.
        Timer1->start();
        return;
    }
    // The new record starts from m_gelesen and takes the boxes' texts, the owner ID, the type key
    // and the third-sensor labels. It is stamped with this station's number, the current time and
    // the unit factor.
    Kartenanzeige::Eingaben e;
    for (const Kartenfeld& f : kKartenfelder)
        e.*f.geschrieben = (this->*f.box)->text();
    e.EigentuemerID = lblAdressid->text();
    e.typid = ComTypen_Wert();
    e.Sensor3Einheit = lblSensor3Einheit->text();
    e.Sensor3bez = lblSensor3bez->text();
    const Chipkartensatz satz = Kartenanzeige::Satz_bauen(*m_gelesen, e, G().ident.Stationsnummer,
                                                          QDateTime::currentDateTime(), G().cfg.Einheitenfaktor);
    const QPointer<chipcard> selbst(this);
    // schreiben may open a message during which the window can close, hence the QPointer check.
    schreiben(satz);
    if (!selbst)
        return;
    Command8a[0]->setEnabled(true);
    // Reading back shows what the card now holds, and Write is enabled again only if this read
    // succeeds.
    Karte_lesen();
    if (selbst)
        Timer1->start();
}

bool chipcard::schreiben(const Chipkartensatz& satz)
{
    // The card in the reader may have been swapped since the read: only the card that was read
    // gets the record built from it.
    QByteArray jetzt;
    const int32_t lesen = Chipkarte::Lesen(jetzt);
    const Chipkartensatz drin = Chipkartensatz::ausBytes(jetzt);
    // With a chip ID in the read record, the IDs must match; without one, the whole byte record
    // must be equal. A failed read counts as a different card.
    const bool gleicheKarte = lesen == 0
                              && (m_gelesen->chipID().isEmpty() ? drin.bytes() == m_gelesen->bytes()
                                                                 : drin.chipID() == m_gelesen->chipID());
    if (!gleicheKarte) {
        Dialoge::MsgBox(Sprachtext(QStringLiteral("Chipcard_AndereKarte")), Dialoge::Knoepfe::Ok,
                        Dialoge::Symbol::Warnung, {}, this);
        return false;
    }
    QString grund;
    // Success means Schreiben_und_pruefen returned 0. When grund is filled, it is appended to the
    // error message in brackets.
    const bool ok = Chipkarte::Schreiben_und_pruefen(satz, &grund) == 0;
    if (!ok)
        Dialoge::MsgBox(Sprachtext(QStringLiteral("Chipcard_Schreibfehler"))
                            + (grund.isEmpty() ? QString() : QStringLiteral(" (") + grund + u')'),
                        Dialoge::Knoepfe::Ok, Dialoge::Symbol::Fehler, {}, this);
    return ok;
}

void chipcard::CmdCustomerselect_Click()
{
    // Records this window as the caller before the address picker opens modally.
    G().ablauf.AdressSucheAufrufer = QStringLiteral("chipcard");
    frmSearchadress_modal(this);
}

// Takes an owner: the name goes into NameCC, and the ID as a whole number into lblAdressid, which
// Write sends as EigentuemerID; 1234.0 gives "1234". NameCC is painted white as changed.
void chipcard::Eigentuemer_uebernehmen(double adressID)
{
    NameCC->setText(ChipcardRepository(m_db).Eigentuemername(adressID));
    lblAdressid->setText(QString::number(static_cast<qint64>(adressID)));
    grundFarbe(NameCC, Qt::white);
}

// Passes the card's regulator into measurement window 1.
void chipcard::CmdDateninMessung_Click()
{
    auto& ablauf = G().ablauf;
    auto& fenster = G().fenster;
    const QString typ = ComTypen_Wert();
    if (ComTypen->currentText().isEmpty() || ChipcartenNr->text().isEmpty() || typ.isEmpty()) {
        // A type text that names no type of the list has no key to prepare window 1 with.
        Dialoge::MsgBox(Sprachtext(QStringLiteral("Chipcard_MsgBox5")), Dialoge::Knoepfe::Ok, Dialoge::Symbol::Keins,
                        {}, this);
        return;
    }
    // Opened without a caller while a measurement window other than 1 is current, the hand-over is
    // refused with a message.
    if (ablauf.ChipkarteAufrufer.isEmpty() && ablauf.MessFenster_offen != 0 && fenster.MessFensterNr != 1) {
        Dialoge::MsgBox(Sprachtext(QStringLiteral("Chipcard_MsgBox2")), Dialoge::Knoepfe::Ok, Dialoge::Symbol::Keins,
                        {}, this);
        return;
    }
    Fenster_verbergen(this);
    Timer1->stop();
    const QString chipID = ChipcartenNr->text();
    // typid comes from the text of the item's data: "12" gives 12.0.
    double typid = typ.toDouble();
    // The card's regulator goes into ordinary window 1.
    fenster.Langzeitmodus = 0;
    // Four cases. With no window 1, a new measurement starts. A window 1 holding a measured sweep
    // keeps it and redraws it against the new type's limit lines. A different type starts anew.
    // The same type with another chip card asks first, and No closes this window without touching
    // window 1.
    Messfenster* eins = ablauf.MessFenster_offen != 0 ? Messfenster_Nr(1) : nullptr;
    if (!eins) {
        Neue_Messung_starten(typid, 0);
    } else if (eins->propZustand == Zustand_Gemessen) {
        eins->Regtyp_Hersteller_Suchen(typid);
        double gezeigt = 0; // 0: the type just shown
        eins->Grenzlinien_setzen(gezeigt);
        eins->mess_init();
        eins->Messung_anzeigen_aus_buffer();
    } else if (Tag(eins->txtReglertyp) != typ) {
        Neue_Messung_starten(typid, 0);
    } else if (eins->txtRegChipkarte->text() != chipID) {
        const QPointer<chipcard> selbst(this);
        const auto a = Dialoge::MsgBox(Sprachtext(QStringLiteral("Chipcard_MsgBox3")), Dialoge::Knoepfe::YesNo,
                                       Dialoge::Symbol::Frage, {}, this);
        if (!selbst)
            return;
        if (a != Dialoge::Antwort::Yes) {
            entladen();
            return;
        }
        Neue_Messung_starten(typid, 0);
    }
    // In every case that reaches here, window 1 gets the GeraeteID found for the chip ID (empty
    // when none is found), the chip number, the serial number and the owner's name.
    if (Messfenster* w = Messfenster_Nr(1)) {
        const auto geraeteid = ChipcardRepository(m_db).GeraeteID(chipID);
        w->reglerSetzen(geraeteid ? QString::number(*geraeteid) : QString());
        w->txtRegChipkarte->setText(chipID);
        w->txtRegSerienNr->setText(SNR2->text());
        w->txtRegEig->setText(NameCC->text());
    }
    entladen();
}

// Copies results from the current measurement window into the boxes. An empty chip-card box there
// gets this card's number; a number differing from OEM plus m_Chipnummer stops with a message.
// When that window is not open, only Datum is set.
void chipcard::CmdGetData_Click()
{
    const int nr = G().fenster.MessFensterNr;
    if (Messfenster* w = Messfenster_Nr(nr)) {
        if (w->txtRegChipkarte->text().isEmpty()) {
            w->txtRegChipkarte->setText(ChipcartenNr->text());
        } else if (w->txtRegChipkarte->text() != OEM->text() + m_Chipnummer) {
            Dialoge::MsgBox(Sprachtext(QStringLiteral("Chipcard_Msgbox4")), Dialoge::Knoepfe::Ok,
                            Dialoge::Symbol::Keins, {}, this);
            return;
        }
        Atemmin->setText(w->ATU->text());
        Atemmax->setText(w->AtO->text());
        Mittelmin->setText(w->Miu->text());
        Mittelmax->setText(w->Mio->text());
        Flasche->setText(w->Temp->text());
        Cpoint->setText(w->cp->text());
        // The third sensor's label and unit are taken only when the window has both Frame3 and
        // Label2; the name is first padded or cut to exactly 13 characters.
        if (w->Frame3 && w->Label2) {
            lblSensor3bez->setText(Kartenanzeige::Sensor3_beschriftung(w->Sensor3Name().leftJustified(13).left(13),
                                                                       w->Sensor3Einheit()));
            lblSensor3Einheit->setText(w->Sensor3Einheit());
        }
        const auto& analysen = G().fenster.AnalyseFenster;
        // Work of breathing comes from the Analyse window stored at the same index, when the index
        // is in range and the entry is an Analyse.
        if (nr >= 0 && nr < analysen.size())
            if (auto* a = qobject_cast<Analyse*>(analysen[nr].data()))
                Arbeit->setText(a->Label12->text());
    }
    Datum->setText(Kartenanzeige::Kartendatum(QDateTime::currentDateTime()));
}

// Stops the poll before the window is unloaded, so no tick runs on it.
void chipcard::entladen()
{
    Timer1->stop();
    Fenster_entladen(this);
}

// Any close, by button or by frame, stops the poll and clears the caller marker.
void chipcard::closeEvent(QCloseEvent* e)
{
    Timer1->stop();
    G().ablauf.ChipkarteAufrufer.clear();
    e->accept();
}

void chipcard_anbinden(Hauptfensterdienst& f)
{
    // The menu command opens the window, or activates it when it is already open.
    f.setBefehl(QStringLiteral("mnuMessungChipkarte"), [] { chipcard_zeigen(); });
}

chipcard* chipcard_offen()
{
    return Einzelfenster::offen<chipcard>();
}

// Creates the window only when none is held and otherwise just activates it. Inside an MDI area
// the subwindow gets a fixed frame of the form's size and is centred, with its position never
// below 0; without one it becomes a fixed-size dialog centred over the main window.
chipcard* chipcard_zeigen()
{
    QPointer<chipcard>& f = Einzelfenster::instanzMitZuruecksetzen<chipcard>();
    if (!f) {
        Hauptfensterdienst* haupt = Messhauptfenster();
        f = new chipcard(haupt ? haupt->widget() : nullptr);
        chipcard* w = f.data();
        Kindfenster_zeigen(w);
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget())) {
            // A fixed dialog border: no minimise or maximise button, no resizing.
            sub->setWindowFlags(Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                                | Qt::WindowCloseButtonHint);
            // Maximised over a maximised window, the fixed frame would draw small in its corner.
            if (sub->isMaximized())
                sub->showNormal();
            // adjustSize followed by setFixedSize pins the frame at the size the layout asks for.
            sub->adjustSize();
            sub->setFixedSize(sub->sizeHint());
            if (QMdiArea* mdi = sub->mdiArea())
                sub->move(std::max(0, (mdi->width() - sub->width()) / 2), std::max(0, (mdi->height() - sub->height()) / 2));
            sub->show();
        } else {
            w->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                              | Qt::WindowCloseButtonHint);
            w->setFixedSize(w->sizeHint());
            if (haupt && haupt->widget()) {
                const QRect r = haupt->widget()->geometry();
                w->move(r.x() + (r.width() - w->width()) / 2, r.y() + (r.height() - w->height()) / 2);
            }
            w->show();
        }
    }
    Fenster_aktivieren(f.data());
    return f.data();
}
