#include "measure/Messung.h"

#include "core/Datenbank.h"
#include "core/Dialoge.h"
#include "core/Einstellungsdatei.h"
#include "core/Format.h"
#include "core/Globals.h"
#include "core/Hauptfenster.h"
#include "core/Hilfsfunktionen.h"
#include "core/Log.h"
#include "core/Nachbardienste.h"
#include "core/Pruefungslauf.h"
#include "core/Sprache.h"
#include "core/Twips.h"
#include "core/Zeichenflaeche.h"
#include "core/Zahlen.h"
#include "devices/Kalibrierwerte.h"
#include "devices/Umio.h"
#include "measure/Diagramme.h"
#include "measure/Extremanzeige.h"
#include "measure/Fensterablauf.h"
#include "measure/Fensterbau.h"
#include "measure/Funktgen.h"
#include "measure/Livewerte.h"
#include "measure/MessGeraet.h"
#include "measure/Messfenster_anordnen.h"
#include "measure/Messfensterregister.h"
#include "measure/Messplatz.h"
#include "measure/MessungRepository.h"
#include "measure/cpoint.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QSqlError>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cmath>

using namespace Fensterbau;

namespace {

void ereignisse()
{
    QCoreApplication::processEvents();
}


QLabel* wertLabel(QWidget* eltern, const char* name)
{
    QLabel* l = label(eltern, name);
    QFont f(QStringLiteral("Arial"), 12);
    f.setBold(true);
    l->setFont(f);
    return l;
}

QLineEdit* textfeld(QWidget* eltern, const char* name)
{
    auto* t = new QLineEdit(eltern);
    t->setObjectName(QLatin1String(name));
    t->setReadOnly(true);
    return t;
}






} // namespace

Messung::Messung(QWidget* parent)
    : Messfenster(parent)
{
    setObjectName(QStringLiteral("Messung"));
    setAttribute(Qt::WA_DeleteOnClose);
    // Window 1 works with the bench; a stored window keeps a device of its own that never opens a port.
    if (G().fenster.MessFensterNr == 1)
        m_geraet = Messplatz_holen().anschliessen(*this);
    else
        m_geraet = MessGeraet_erzeugen(*this, this);
    m_warten = std::make_unique<Wartewaechter>(*this);
    anlegen();
}

Messung::Messung(QWidget* parent, Tornavix::Variante variante)
    : Messfenster(parent)
    , m_eigenerPort(true)
{
    setObjectName(QStringLiteral("Messung"));
    setAttribute(Qt::WA_DeleteOnClose);
    m_geraet = MessGeraet_erzeugen(*this, this);
    if (Tornavix* tv = m_geraet->elektronik())
        tv->setVariante(variante);
    m_warten = std::make_unique<Wartewaechter>(*this);
    anlegen();
}

void Messung::anlegen()
{
    steuerelementeAnlegen();
    laden();
}

Messung::~Messung()
{
    Messplatz_holen().trennen(*this);
    if (!m_db.isEmpty())
        DB_schliessen(m_db);
}

void Messung::steuerelementeAnlegen()
{
    // Places in twips are the design places; Messfenster_anordnen moves most of them with the
    // window's size, the regulator frame's fields and the hidden helpers stay where they are.
    const QColor dunkelgruen(0, 128, 0);

    // Respiratory pressure
    Frame1 = rahmen(this, "Frame1");
    Picture1 = bild(Frame1, "Picture1");
    Label1 = label(Frame1, "Label1", QStringLiteral("Max.:"));
    Label3 = label(Frame1, "Label3", QStringLiteral("Min.:"));
    AtO = wertLabel(Frame1, "AtO");
    ATU = wertLabel(Frame1, "ATU");
    farbe(AtO, dunkelgruen);
    farbe(ATU, dunkelgruen);
    Label4 = label(Frame1, "Label4", QStringLiteral("mbar"));
    Label7 = label(Frame1, "Label7", QStringLiteral("mbar"));
    Atem = wertLabel(Frame1, "Atem");
    cp = label(Frame1, "cp");
    CmdNullabgleich = knopf(Frame1, "CmdNullabgleich", QStringLiteral("&NULL"));
    CmdNullabgleich->hide();
    lblLufkor = label(Frame1, "lblLufkor", QStringLiteral("Luftfallenkor.!"));
    lblLufkor->hide();
    for (QLabel* l : {Label1, Label3})
        Twips_setzen(l, 0, 0, 495, 255);
    for (QLabel* l : {AtO, ATU})
        Twips_setzen(l, 0, 0, 855, 270);
    for (QLabel* l : {AtO, ATU})
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    for (QLabel* l : {Label4, Label7})
        Twips_setzen(l, 0, 0, 660, 255);
    Twips_setzen(Atem, 0, 0, 735, 300);
    Twips_setzen(cp, 0, 0, 1320, 255);
    Twips_setzen(CmdNullabgleich, 0, 0, 1800, 330);
    Twips_setzen(lblLufkor, 7560, 1920, 1095, 255);

    // Middle pressure
    Frame2 = rahmen(this, "Frame2");
    Picture2 = bild(Frame2, "Picture2");
    Label13 = label(Frame2, "Label13", QStringLiteral("Max.:"));
    Label10 = label(Frame2, "Label10", QStringLiteral("Min.:"));
    Mio = wertLabel(Frame2, "Mio");
    Miu = wertLabel(Frame2, "Miu");
    farbe(Mio, dunkelgruen);
    farbe(Miu, dunkelgruen);
    Label11 = label(Frame2, "Label11", QStringLiteral("bar"));
    Label8 = label(Frame2, "Label8", QStringLiteral("bar"));
    Mittel = wertLabel(Frame2, "Mittel");
    lblOnlinesr = label(Frame2, "lblOnlinesr");
    lblOnlinesr->hide();
    for (QLabel* l : {Label13, Label10})
        Twips_setzen(l, 0, 0, 495, 255);
    for (QLabel* l : {Mio, Miu})
        Twips_setzen(l, 0, 0, 855, 270);
    for (QLabel* l : {Mio, Miu})
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    for (QLabel* l : {Label11, Label8})
        Twips_setzen(l, 0, 0, 660, 255);
    Twips_setzen(Mittel, 0, 0, 735, 300);
    Twips_setzen(lblOnlinesr, 0, 0, 1320, 255);

    // Third sensor, hidden until the channel is on
    Frame3 = rahmen(this, "Frame3");
    Picture3 = bild(Frame3, "Picture3");
    Temp = wertLabel(Frame3, "Temp");
    Temp->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label2 = label(Frame3, "Label2");
    Twips_setzen(Temp, 0, 0, 840, 315);
    Twips_setzen(Label2, 0, 0, 600, 255);
    Frame3->hide();

    // Regulator under test
    FraRegler = rahmen(this, "FraRegler");
    FraRegler->setTitle(QStringLiteral("Regulator:"));
    Tag_setzen(FraRegler, QString());
    lbllabels[9] = label(FraRegler, "lbllabels[9]", QStringLiteral("Regulator Type:"));
    txtReglertyp = textfeld(FraRegler, "txtReglertyp");
    Tag_setzen(txtReglertyp, QStringLiteral("0"));
    CmdRegler = new QToolButton(FraRegler);
    CmdRegler->setObjectName(QStringLiteral("CmdRegler"));
    CmdRegler->setText(QStringLiteral("..."));
    Label6 = label(FraRegler, "Label6", QStringLiteral("Manufactur:"));
    txtOEM = textfeld(FraRegler, "txtOEM");
    Label12 = label(FraRegler, "Label12", QStringLiteral("Chipcard-id"));
    txtRegChipkarte = textfeld(FraRegler, "txtRegChipkarte");
    Label14 = label(FraRegler, "Label14", QStringLiteral("Serial-Nr."));
    txtRegSerienNr = textfeld(FraRegler, "txtRegSerienNr");
    Label15 = label(FraRegler, "Label15", QStringLiteral("Owner"));
    txtRegEig = textfeld(FraRegler, "txtRegEig");
    txtRegSerienNr1 = textfeld(FraRegler, "txtRegSerienNr1");
    txtRegSerienNr1->hide();
    txtReglertypS1 = textfeld(FraRegler, "txtReglertypS1");
    txtReglertypS1->hide();
    // The captions are right-aligned and end just before their fields at 1545 twips; they reach
    // to the frame's left edge, so that a longer text of another language is not cut.
    const auto rechtsbuendig = [](QLabel* l, int top) {
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        Twips_setzen(l, 60, top, 1440, 255);
    };
    rechtsbuendig(lbllabels[9], 240);
    Twips_setzen(txtReglertyp, 1545, 240, 1050, 285);
    Twips_setzen(CmdRegler, 2715, 195, 450, 330);
    // The fields reach to the frame's right edge (the frame is 4015 twips wide at any window
    // size): a chip id of 13 characters, a serial number or an owner show whole.
    constexpr int feldbreite = 4015 - 1545 - 120;
    rechtsbuendig(Label6, 495);
    Twips_setzen(txtOEM, 1545, 495, feldbreite, 285);
    rechtsbuendig(Label12, 765);
    Twips_setzen(txtRegChipkarte, 1545, 765, feldbreite, 315);
    rechtsbuendig(Label14, 1065);
    Twips_setzen(txtRegSerienNr, 1545, 1065, feldbreite, 285);
    rechtsbuendig(Label15, 1320);
    Twips_setzen(txtRegEig, 1545, 1320, feldbreite, 285);

    // Comment band
    lbllogon = label(this, "lbllogon");
    lbllogon->hide();
    lblBemerkungen = label(this, "lblBemerkungen");
    lblBemerkungen->hide();
    lblUser = label(this, "lblUser");
    lblUser->hide();
    txtBemerkungen = new QPlainTextEdit(this);
    txtBemerkungen->setObjectName(QStringLiteral("txtBemerkungen"));
    txtBemerkungen->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtBemerkungen->hide();
    Twips_setzen(lbllogon, 0, 0, 855, 255);
    Twips_setzen(lblBemerkungen, 0, 0, 1095, 255);
    Twips_setzen(lblUser, 0, 0, 2112, 255);

    // Hidden helpers
    Label5 = label(this, "Label5");
    Label5->hide();
    Twips_setzen(Label5, 1800, 6000, 1575, 255);
    lblMDINr = label(this, "lblMDINr", QStringLiteral("MDINr"));
    lblMDINr->hide();
    lblMessID = label(this, "lblMessID");
    lblMessID->hide();
    Twips_setzen(lblMessID, 0, 0, 2100, 255);
    dt = new QLineEdit(this);
    dt->setObjectName(QStringLiteral("dt"));
    dt->hide();

    // Button row
    start = knopf(this, "start");
    pause = knopf(this, "pause");
    Command1 = knopf(this, "Command1");
    CmdDrucken = knopf(this, "CmdDrucken");
    CmdSpeichern = knopf(this, "CmdSpeichern");
    CmdBemerkungen = knopf(this, "CmdBemerkungen");
    Twips_setzen(start, 120, 0, 1605, 300);
    Twips_setzen(pause, 1830, 0, 1530, 300);
    Twips_setzen(Command1, 3435, 0, 1095, 300);
    Twips_setzen(CmdDrucken, 4635, 0, 1095, 300);
    Twips_setzen(CmdSpeichern, 5835, 0, 1095, 300);
    Twips_setzen(CmdBemerkungen, 7035, 0, 1875, 300);

    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(500);
    connect(Timer2, &QTimer::timeout, this, &Messung::Timer2_Timer);
    m_schleife = new Liveschleife(*this, [] () -> int16_t& { return G().ablauf.MessFenster_offen; });

    connect(start, &QPushButton::clicked, this, &Messung::start_Click);
    connect(pause, &QPushButton::clicked, this, &Messung::pause_Click);
    knoepfeVerbinden();
}

void Messung::laden()
{
    const bool debug = G().ablauf.debugModus;
    if (debug)
        lblOnlinesr->show();

    // Normal size 9100 x 7200 twips, shown maximised.
    ereignisse();
    resize(Twips::px(9100), Twips::px(7200));
    Messfenster_anordnen(*this);
    setWindowState(windowState() | Qt::WindowMaximized);

    // Settings (the third sensor's name is split there).
    Kalibrierwerte_einlesen();
    ereignisse();
    if (debug)
        lblMessID->show();

    // Buffers with ten spare slots.
    m_puffer.dimensionieren(imax + 10);
    pufferPassend();
    ereignisse();

    // Ready state.
    Zustand(0);

    // The window's own connection; a failure leaves the window without one.
    {
        QSqlDatabase db = DB_oeffnen();
        m_db = db.connectionName();
        if (!db.isOpen())
            Log_schreiben(QStringLiteral("Messung: ") + db.lastError().text());
    }

    // The live window sets up the bench.
    if (G().fenster.MessFensterNr == 1)
        bankEinrichten();

    // Units and captions.
    Einheiten_und_Rahmen_beschriften(*this);
    const QString doppelpunkt = QStringLiteral(":");
    Command1->setText(Sprachtext(QStringLiteral("MESS_Analyse")));
    lblBemerkungen->setText(Sprachtext(QStringLiteral("MESS_Bemerkungen")) + doppelpunkt);
    CmdRegler->setToolTip(Sprachtext(QStringLiteral("MESS_Regler")));
    CmdDrucken->setText(Sprachtext(QStringLiteral("Menu_FilePrint")));
    CmdSpeichern->setText(Sprachtext(QStringLiteral("Menu_Save")));
    lbllabels[9]->setText(Sprachtext(QStringLiteral("Mess_Reglertyp")) + doppelpunkt);
    lbllogon->setText(Sprachtext(QStringLiteral("Mess_Logon")));
    lblUser->setText(G().benutzer.Benutzername);
    CmdBemerkungen->setText(Sprachtext(QStringLiteral("Mess_Bemerk")) + u' ' + Sprachtext(QStringLiteral("Mess_Beman")));
    // Placed again with the captions of the language, which may need wider labels.
    Messfenster_anordnen(*this);

    // The third sensor's frame only when its channel is shown; value labels and the second
    // stage's fields start empty.
    Frame3->setVisible(tem != 0);
    txtBemerkungen->hide();
    for (QLabel* l : {AtO, ATU, Atem, cp, Mio, Miu, Temp, Mittel})
        l->clear();
    txtReglertypS1->clear();
    txtRegSerienNr1->clear();

    // Sample index, display ranges and extremes.
    t = 0;
    samax = 10;
    sbmax = 12.5f;
    scmax = 220;
    samin = -10;
    sbmin = 5;
    scmin = 0;
    amax = bmax = cmax = -9999;
    amin = bmin = cmin = 9999;

    // Date and time.
    const QDateTime jetzt = QDateTime::currentDateTime();
    Label5->setText(Format(jetzt, QStringLiteral("Short Date")) + u' ' + Format(jetzt, QStringLiteral("hh:nn")));

    // The first time stamp starts the sweep. The electronics keep their own poll time, set
    // when the window created its bench device.
    ereignisse();
    ereignisse();
    const int32_t stamp = stempel(rco);
    trh = stamp;
    tialt = stamp;
    m_puffer.ti[0] = stamp;
    m_geladen = true;
}

void Messung::bankEinrichten()
{
    // Every device call of the window goes through m_geraet; this is where window 1 opens the bench.
    // An unusable calibration was reported when the settings were read (kalibrierungZeigen).
    Bank_einrichten(*this, *m_geraet, m_db);
}

void Messung::Kalibrierwerte_einlesen()
{
    const KalibLesung l = Kalibrierwerte_lesen(*this, &ereignisse);
    // The third sensor's name carries its unit after "~". Split after every reading, so that the
    // ready state, which reads the settings again while the window loads, keeps name and unit apart.
    QString& bez = G().mess.Sensor3bez;
    const int p = bez.indexOf(u'~');
    if (p >= 0) {
        G().mess.Sensor3Einheit = bez.mid(p + 1);
        bez = bez.left(p);
    }
    // The settings are read at load and again by every return to the ready state (the load
    // itself does both): a refused value is reported once, not at each reading.
    QString abgelehnt; // the refused values, to report each change once
    if (l.ivAbgelehnt)
        abgelehnt += QStringLiteral("iv=") + l.ivText + u'\n';
    if (l.srAbgelehnt)
        abgelehnt += QStringLiteral("sr=") + l.srText;
    if (!abgelehnt.isEmpty() && abgelehnt != m_srGemeldet) {
        if (l.ivAbgelehnt)
            Dialoge::MsgBox(Sprachtext(QStringLiteral("Mess_Messdauer_ungueltig")) + QStringLiteral(" (iv=") + l.ivText
                                + QStringLiteral(")"),
                            Dialoge::Knoepfe::Ok, Dialoge::Symbol::Warnung, {}, this);
        if (l.srAbgelehnt)
            Dialoge::MsgBox(Sprachtext(QStringLiteral("Mess_Abtastrate_ungueltig")) + QStringLiteral(" (sr=")
                                + l.srText + QStringLiteral(")"),
                            Dialoge::Knoepfe::Ok, Dialoge::Symbol::Warnung, {}, this);
    }
    m_srGemeldet = abgelehnt;
    kalibrierungZeigen();
    if (m_geladen)
        pufferPassend();
}

bool Messung::ohneKalibrierung(int kanal) const
{
    // Only the converter bench turns voltages into pressures with the calibration.
    return G().cfg.Banktyp == 0 && !Zweipunktkalibrierung(kanal, 0.0);
}

void Messung::wertZeigen(QLabel* l, int kanal, float wert, const QString& muster)
{
    if (ohneKalibrierung(kanal))
        l->clear();
    else
        l->setText(Format(wert, muster));
}

void Messung::kalibrierungZeigen()
{
    // A channel whose two calibration voltages are equal reads 0 at every voltage. Its value
    // labels show no pressure rather than a 0 that looks measured, and carry the reason as
    // their tool tip; each new fault is reported once, whichever path read the calibration.
    QStringList kanaele;
    const bool live = G().fenster.MessFensterNr == 1;
    const std::array<std::vector<QLabel*>, 3> labels{{{Atem, AtO, ATU}, {Mittel, Mio, Miu}, {Temp}}};
    for (int kanal = 1; kanal <= 3; ++kanal) {
        const bool fehlt = live && ohneKalibrierung(kanal);
        if (fehlt)
            kanaele << QString::number(kanal);
        const QString grund = fehlt ? Sprachtext(QStringLiteral("Kalib_Fehler")).arg(kanal) : QString();
        for (QLabel* l : labels[static_cast<size_t>(kanal - 1)]) {
            if (fehlt)
                l->clear();
            l->setToolTip(grund);
        }
    }
    const QString fehler = kanaele.join(QStringLiteral(", "));
    if (!fehler.isEmpty() && fehler != m_kalibGemeldet) {
        const QString meldung = Sprachtext(QStringLiteral("Kalib_Fehler")).arg(fehler);
        Log_schreiben(meldung);
        Dialoge::MsgBox(meldung, Dialoge::Knoepfe::Ok, Dialoge::Symbol::Warnung, {}, this);
    }
    m_kalibGemeldet = fehler;
}

void Messung::pufferPassend()
{
    // The buffers must hold the sweep in force, also when the settings ended early and imax no
    // longer equals iv / sr: the live loop steps up to iv / sr samples.
    const int32_t schritte = sr > 0 ? static_cast<int32_t>((static_cast<int64_t>(iv) + sr - 1) / sr) : iv;
    const int32_t noetig = std::max(imax, schritte);
    if (m_puffer.obergrenze() < noetig)
        m_puffer.mindestens(noetig + 10);
}

// --- buffers ---

void Messung::Messpuffer_uebergeben(Messpuffer& kopie) const
{
    kopie = m_puffer;
}

void Messung::Messpuffer_uebernehmen(const Messpuffer& kopie)
{
    Puffer_uebernehmen(m_puffer, kopie, this);
}

void Messung::buffer_init()
{
    Puffer_leeren(*this, m_puffer, this, false);
}

void Messung::Buffer_konvert()
{
    Puffer_konvertieren(*this, m_puffer);
}

void Messung::ivl_aendern(QString& ivl, QString& MWL, QString& SRate)
{
    Trace_Eintrag(QStringLiteral("ivl_aendern"));
    const IvlErgebnis e = ivl_pruefen(ivl, SRate);
    if (e.ivGeaendert)
        iv = e.iv;
    if (!e.meldung.isEmpty()) {
        Dialoge::MsgBox(Sprachtext(e.meldung), Dialoge::Knoepfe::Ok, Dialoge::Symbol::Keins, {}, this);
        return;
    }
    sr = e.sr;
    MWL = e.MWL;
    imax = e.imax;
    m_puffer.dimensionieren(imax);
    t = 0;
}

// --- states ---

void Messung::Reglerknopf_aktivieren(bool an)
{
    CmdRegler->setEnabled(an);
}

void Messung::Zustand(int16_t i)
{
    Zustand_schalten(*this, i, G().fenster.MessFensterNr == 1, {CmdDrucken, Command1, CmdSpeichern, CmdNullabgleich, CmdRegler},
                     [this] {
                         Kalibrierwerte_einlesen();
                         Messid = 0;
                         buffer_init();
                         auto& reg = G().fenster;
                         if (reg.AnalyseFenster.size() > 1)
                             Fenster_entladen(reg.AnalyseFenster[1]);
                         if (reg.TabellenFenster.size() > 1)
                             Fenster_entladen(reg.TabellenFenster[1]);
                         Nachbardienste::Bankdialoge_entladen(false);
                     });
}

// --- activation and close ---

bool Messung::event(QEvent* e)
{
    switch (e->type()) {
    case QEvent::WindowActivate:
        Form_Activate();
        break;
    case QEvent::ParentChange:
        // Inside the main window's MDI area the frame is activated, not this widget.
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
            connect(sub, &QMdiSubWindow::aboutToActivate, this, &Messung::Form_Activate, Qt::UniqueConnection);
        break;
    default:
        break;
    }
    return Messfenster::event(e);
}

void Messung::Form_Activate()
{
    Fenster_aktiviert(*this, G().fenster.MessFensterNr, CmdSpeichern, Command1, CmdDrucken);
}

bool Messung::QueryUnload(bool vomHauptfenster)
{
    return Schliessen_verweigern(*this, G().ablauf.MessFenster_offen, vomHauptfenster, wirdVerworfen(),
                                 m_schleife->laeuft(), [this] {
                                     if (!m_geschlossen)
                                         Fenster_entladen(this);
                                 });
}

void Messung::closeEvent(QCloseEvent* e)
{
    if (m_warten->wartet()) {
        // The bench device is inside a wait that runs the event loop: the window and its device
        // must outlive it, so the close is carried out once the wait is over.
        m_warten->spaeterSchliessen();
        e->ignore();
        return;
    }
    if (QueryUnload(Hauptfenster_schliesst())) {
        e->ignore();
        return;
    }
    m_schleife->anhalten();
    Schliessen_aufraeumen(*this, m_geraet.get(), false, wirdVerworfen());
    m_geschlossen = true;
    e->accept();
}

// --- live loop ---

void Messung::Timer2_Timer()
{
    m_schleife->Timer2_Timer();
}

// --- procedures whose work belongs to the live display, charts, recording and device code ---

void Messung::Messen()
{
    // One live sample when the sample period has passed: into the buffers, the charts and,
    // every 2 s while the drive is off, the value labels.
    const int32_t jetzt = stempel(rco);
    Live_messen(*this, m_puffer, *m_geraet, jetzt, lblOnlinesr, m_letzteAnzeige,
                [this](QLabel* l, int kanal, float wert) { wertZeigen(l, kanal, wert, QStringLiteral("#0.0")); });
}

void Messung::anzeige()
{
    const Einstellungen& c = G().cfg;
    Probe_zeichnen(*this, m_puffer, {Picture1, Picture2, Picture3, QColor(c.AwFarbeR, c.AwFarbeG, c.AwFarbeB)});
}

void Messung::Anzeigewerte_aktualisieren()
{
    Extremanzeige art;
    art.ohneWert = [this](int kanal) { return ohneKalibrierung(kanal); };
    if (t > 0 && t <= imax && t <= m_puffer.obergrenze()) {
        art.probe = t;
        dt->setText(QString::number(dtn) + QStringLiteral(" ms"));
        Label5->setText(Format(QDateTime::currentDateTime(), QStringLiteral("Short Date")) + u' '
                        + Format(QDateTime::currentDateTime(), QStringLiteral("hh:nn")));
    }
    Extreme_zeigen(*this, *this, m_puffer, art);
    amax = bmax = cmax = -9999;
    amin = bmin = cmin = 9999;
}

void Messung::mess_init()
{
    tvniedrig = 0;
    if (propZustand == 0)
        Anzeigewerte_aktualisieren();

    Rasterwahl r;
    r.farbe = kRasterFarbe;
    if (const auto y = Diagramme_einrichten(*this, r, m_db))
        ay = *y;

    axalt = bxalt = cxalt = 1;
    if (G().fenster.MessFensterNr == 1)
        G().ablauf.Liveanzeige_aktiv = -1;
    t = 0;
    m_puffer.ti[0] = stempel(rco);
}

void Messung::Messung_anzeigen_aus_buffer()
{
    const int32_t n = std::min(t_max, m_puffer.obergrenze());
    for (t = 1; t <= n; ++t)
        anzeige();
    t = t_max + 1;
    Cpoint_anzeigen();
}

void Messung::Cpoint_anzeigen()
{
    cpointZeigen(G().ablauf.debugModus);
}

void Messung::cpointZeigen(bool fehlerMelden)
{
    Cpoint_zeigen(*this, m_puffer, fehlerMelden);
}

void Messung::resizeEvent(QResizeEvent* e)
{
    Messfenster::resizeEvent(e);
    Messfenster_anordnen(*this);
    if (!m_geladen)
        return;
    if (propZustand == 0) {
        mess_init();
        return;
    }
    for (Zeichenflaeche* z : {Picture1, Picture2, Picture3})
        z->Cls();
    double typ = 0;
    Grenzlinien_setzen(typ);
    mess_init();
    Messung_anzeigen_aus_buffer();
}

void Messung::Grenzlinien_setzen(double& Reglertyp)
{
    if (Reglertyp == 0) {
        const auto typ = Zahlen::parse(Tag(txtReglertyp));
        if (typ && *typ != 0)
            Reglertyp = *typ;
    }
    std::vector<std::array<double, 3>> typgrenzen;
    if (Reglertyp != 0)
        for (const auto& z : MessungRepository(QSqlDatabase::database(m_db, false)).Grenzwerte(Reglertyp))
            typgrenzen.push_back({static_cast<double>(z.paramid), z.min, z.max});
    const Einstellungen& c = G().cfg;
    const Grenzlinien g = Grenzlinien_bestimmen(typgrenzen, c.Einheitenfaktor, Label2->text() == QLatin1String("psi"),
                                                c.Default_a_min, c.Default_a_max, c.Default_b_min, c.Default_b_max,
                                                c.Default_c_min, c.Default_c_max);
    a_min = g.a_min;
    a_max = g.a_max;
    b_min = g.b_min;
    b_max = g.b_max;
    c_min = g.c_min;
    c_max = g.c_max;
}

void Messung::Regtyp_Hersteller_Suchen(double& typid)
{
    Typ_und_Hersteller_zeigen(*this, m_db, typid);
}

void Messung::Funktionsgen()
{
    Testkurvenart art;
    art.pauseText = QStringLiteral("Generator ...");
    Testkurve_erzeugen(*this, m_puffer, m_generiert, art);
}

void Messung::oeffnen(int16_t Neu, const QString& Datei, int16_t& Fehler)
{
    if (!Nachbardienste::oeffnen(*this, Neu, Datei, Fehler))
        verwerfen();
}

void Messung::Speichern(const QString& Alter_BFS_File, int16_t& Fehler)
{
    Nachbardienste::Speichern(*this, Alter_BFS_File, Fehler);
}

void Messung::Chipkarte_Messwerte_beschreiben()
{
    Nachbardienste::Chipkarte_Messwerte_beschreiben(*this);
}

void Messung::AWBild_speichern()
{
    Nachbardienste::AWBild_speichern(*this);
}

// --- the bench device ---

void Messung::Rate_anzeigen(const QString& text)
{
    if (lblOnlinesr)
        lblOnlinesr->setText(text);
}

bool Messung::ComportInit()
{
    if (m_eigenerPort)
        return m_geraet->ComportInit(*this);
    // Only the bench opens the electronics' port, for the live window; a stored window has none.
    Messplatz& platz = Messplatz_holen();
    return platz.fenster() == this && platz.ComportInit();
}

void Messung::geraetWarten(const std::function<void()>& aufruf)
{
    (*m_warten)(aufruf);
}

void Messung::TVinit()
{
    geraetWarten([this] { m_geraet->TVinit(*this); });
}

void Messung::TVWerte()
{
    m_geraet->TVWerte(*this);
}

void Messung::TvWerteuebergabe(std::array<float, 4>& tvSenslokal)
{
    m_geraet->TvWerteuebergabe(*this, tvSenslokal);
}

void Messung::TVMessen()
{
    geraetWarten([this] { m_geraet->TVMessen(*this, m_puffer); });
}

float Messung::TVMW(int16_t Sensor, float Wert)
{
    return m_geraet->TVMW(*this, Sensor, Wert);
}

float Messung::TVMW1(int16_t Sensor, float Wert)
{
    return m_geraet->TVMW1(*this, m_puffer, Sensor, Wert);
}
