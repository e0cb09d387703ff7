#include "longterm/frmLZMessung.h"

#include "longterm/LzAufnahme.h"
#include "longterm/frmLzOptionen.h"

#include "analysis/Analyse.h"
#include "analysis/Tabelle.h"
#include "core/Datenbank.h"
#include "core/Eingabesperre.h"
#include "core/Pruefungslauf.h"
#include "core/Dialoge.h"
#include "core/Einstellungsdatei.h"
#include "core/Format.h"
#include "core/Globals.h"
#include "core/Hauptfenster.h"
#include "core/Log.h"
#include "core/Nachbardienste.h"
#include "core/Sprache.h"
#include "core/Twips.h"
#include "core/Zahlen.h"
#include "core/Zeichenflaeche.h"
#include "devices/Kalibrierwerte.h"
#include "devices/Tornavix.h"
#include "devices/Umio.h"
#include "measure/Aufnahme.h"
#include "measure/Diagramme.h"
#include "measure/Extremanzeige.h"
#include "measure/Fensterablauf.h"
#include "measure/Fensterbau.h"
#include "measure/Livewerte.h"
#include "measure/MessGeraet.h"
#include "measure/Messfenster_anordnen.h"
#include "measure/Messfensterregister.h"
#include "measure/Messplatz.h"
#include "measure/MessungRepository.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlError>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

using namespace Fensterbau;

namespace {

// The long-term charts: the respiratory pressure up to 30 mbar and the middle pressure up to
// 20 bar, on a darker grid than the ordinary window's.
Rasterwahl lzRaster()
{
    Rasterwahl r;
    r.atemMetrisch = {-20, 30, 5};
    r.atemPsi = {-250, 250, 100};
    r.mittelMetrisch = {0, 20, 2.5f};
    r.mittelPsi = {0, 200, 50};
    r.farbe = QColor(128, 128, 128);
    return r;
}

void ereignisse()
{
    QCoreApplication::processEvents();
}


QLabel* wertLabel(QWidget* eltern, const char* name, double punkte)
{
    QLabel* l = label(eltern, name);
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(punkte);
    f.setBold(true);
    l->setFont(f);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

QLineEdit* textfeld(QWidget* eltern, const char* name)
{
    auto* t = new QLineEdit(eltern);
    t->setObjectName(QLatin1String(name));
    t->setReadOnly(true);
    t->setFrame(false);
    return t;
}






QString datumJetzt()
{
    const QDateTime jetzt = QDateTime::currentDateTime();
    return Format(jetzt, QStringLiteral("Short Date")) + u' ' + Format(jetzt, QStringLiteral("hh:nn"));
}

/// A number of [LzMessung]; the default when the key is missing or no number.
float lzZahl(const QString& schluessel, float standard)
{
    const QString text = INI_lesen(QStringLiteral("LzMessung"), schluessel, QString());
    if (text.isEmpty())
        return standard;
    const auto z = Zahlen::parse(text);
    if (!z || !std::isfinite(*z)) {
        Log_schreiben(QStringLiteral("Settings: [LzMessung] %1=%2 is not a number; the default stays").arg(schluessel, text));
        return standard;
    }
    return static_cast<float>(*z);
}

int16_t& lzOffen()
{
    return G().fenster.LzMessFenster_offen;
}

} // namespace

Messfenster* frmLZMessung_erzeugen()
{
    return new frmLZMessung;
}

frmLZMessung::frmLZMessung(QWidget* parent)
    : Messfenster(parent)
{
    setObjectName(QStringLiteral("frmLZMessung"));
    setAttribute(Qt::WA_DeleteOnClose);
    // Window 1 works with the bench; a stored window keeps a device of its own that never opens a port.
    m_live = G().fenster.LzMessFensterNr == 1;
    if (m_live)
        m_geraet = Messplatz_holen().anschliessen(*this);
    else
        m_geraet = MessGeraet_erzeugen(*this, this);
    // The long-term electronics' start-up and the 10-ms poll of the values.
    if (Tornavix* tv = m_geraet->elektronik())
        tv->setVariante(Tornavix::Variante::Langzeit);
    m_warten = std::make_unique<Wartewaechter>(*this);
    steuerelementeAnlegen();
    laden();
}

frmLZMessung::~frmLZMessung()
{
    Messplatz_holen().trennen(*this);
    if (!m_db.isEmpty())
        DB_schliessen(m_db);
}

void frmLZMessung::steuerelementeAnlegen()
{
    const QColor dunkelgruen(0, 128, 0);
    QFont schrift(QStringLiteral("MS Sans Serif"));
    schrift.setPointSizeF(8.25);
    schrift.setBold(true);
    setFont(schrift);

    // Respiratory pressure
    Frame1 = rahmen(this, "Frame1", QStringLiteral("Respiratory Pressure"));
    Picture1 = bild(Frame1, "Picture1");
    Atem = wertLabel(Frame1, "Atem", 12);
    Label1 = label(Frame1, "Label1", QStringLiteral("Max.:"));
    Label3 = label(Frame1, "Label3", QStringLiteral("Min.:"));
    AtO = wertLabel(Frame1, "AtO", 15.75);
    ATU = wertLabel(Frame1, "ATU", 15.75);
    farbe(AtO, dunkelgruen);
    farbe(ATU, dunkelgruen);
    Label4 = label(Frame1, "Label4", QStringLiteral("mbar"));
    Label7 = label(Frame1, "Label7", QStringLiteral("mbar"));
    cp = label(Frame1, "cp", QStringLiteral("Cpoint"));
    lblLufkor = label(Frame1, "lblLufkor", QStringLiteral("Luftfallenkor.!"));
    lblLufkor->hide();
    CmdNullabgleich = knopf(Frame1, "CmdNullabgleich", QStringLiteral(">--&Null--<"));
    CmdNullabgleich->hide();

    // Middle pressure
    Frame2 = rahmen(this, "Frame2", QStringLiteral("Middle Pressure"));
    Picture2 = bild(Frame2, "Picture2");
    Mittel = wertLabel(Frame2, "Mittel", 12);
    Label13 = label(Frame2, "Label13", QStringLiteral("Max.:"));
    Label10 = label(Frame2, "Label10", QStringLiteral("Min.:"));
    Mio = wertLabel(Frame2, "Mio", 15.75);
    Miu = wertLabel(Frame2, "Miu", 15.75);
    farbe(Mio, dunkelgruen);
    farbe(Miu, dunkelgruen);
    Label11 = label(Frame2, "Label11", QStringLiteral("bar"));
    Label8 = label(Frame2, "Label8", QStringLiteral("bar"));
    lblMessID = label(Frame2, "lblMessID");
    lblMessID->hide();
    lblOnlinesr = label(Frame2, "lblOnlinesr");
    lblOnlinesr->hide();

    // The value column right of each chart: current value, maximum, minimum, cracking point.
    for (auto [rahmenWerte, jetzt, obenL, oben, obenE, untenL, unten, untenE] :
         {std::tuple{Frame1, Atem, Label1, AtO, Label4, Label3, ATU, Label7},
          std::tuple{Frame2, Mittel, Label13, Mio, Label11, Label10, Miu, Label8}}) {
        (void)rahmenWerte;
        Twips_setzen(jetzt, 6600, 300, 1335, 360);
        Twips_setzen(obenL, 6600, 900, 555, 255);
        Twips_setzen(oben, 7155, 840, 1020, 375);
        Twips_setzen(obenE, 8235, 900, 500, 255);
        Twips_setzen(untenL, 6600, 1380, 555, 255);
        Twips_setzen(unten, 7155, 1320, 1020, 375);
        Twips_setzen(untenE, 8235, 1380, 500, 255);
    }
    Twips_setzen(cp, 6600, 1800, 2100, 255);
    Twips_setzen(lblLufkor, 6600, 2040, 1500, 255);
    // Shown only in the ready state, where cp is empty; high enough for the chart of either layout.
    Twips_setzen(CmdNullabgleich, 6600, 1740, 2040, 330);
    Twips_setzen(lblMessID, 6600, 1800, 2100, 255);
    Twips_setzen(lblOnlinesr, 6600, 2040, 2100, 255);

    // Third sensor
    Frame3 = rahmen(this, "Frame3", QStringLiteral("High Pressure"));
    Picture3 = bild(Frame3, "Picture3");
    Temp = wertLabel(Frame3, "Temp", 18);
    Label2 = label(Frame3, "Label2", QStringLiteral("bar"));
    Twips_setzen(Picture3, 120, 240, 3975, 1335);
    Twips_setzen(Temp, 4155, 480, 1140, 450);
    Twips_setzen(Label2, 4215, 1020, 1080, 255);
    Frame3->hide();

    // Regulator under test
    FraRegler = rahmen(this, "FraRegler", QStringLiteral("Regulator:"));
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
    txtRegSerienNr1 = textfeld(this, "txtRegSerienNr1");
    txtRegSerienNr1->hide();
    txtReglertypS1 = textfeld(this, "txtReglertypS1");
    txtReglertypS1->hide();
    const auto zeile = [](QLabel* l, QWidget* feld, int top) {
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        Twips_setzen(l, 30, top, 1425, 255);
        Twips_setzen(feld, 1500, top, 1665, 255);
    };
    zeile(lbllabels[9], txtReglertyp, 255);
    Twips_setzen(txtReglertyp, 1500, 255, 1215, 255);
    Twips_setzen(CmdRegler, 2775, 210, 390, 315);
    zeile(Label6, txtOEM, 540);
    zeile(Label12, txtRegChipkarte, 825);
    zeile(Label14, txtRegSerienNr, 1110);
    zeile(Label15, txtRegEig, 1395);

    // Comment band
    txtBemerkungen = new QPlainTextEdit(this);
    txtBemerkungen->setObjectName(QStringLiteral("txtBemerkungen"));
    txtBemerkungen->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtBemerkungen->hide();
    Twips_setzen(txtBemerkungen, 2040, 6360, 6855, 495);
    // Plain labels of the window in both layouts; only the third sensor's frame covers them
    // where it lies over them (see anordnen).
    lblBemerkungen = label(this, "lblBemerkungen", QStringLiteral("Comments"));
    lbllogon = label(this, "lbllogon", QStringLiteral("LogOn:"));
    lblUser = label(this, "lblUser", QStringLiteral("User"));
    Twips_setzen(lblBemerkungen, 120, 6360, 1860, 255);
    Twips_setzen(lbllogon, 120, 6615, 1860, 255);
    Twips_setzen(lblUser, 120, 6840, 1860, 255);

    // Hidden helpers
    Label5 = label(this, "Label5", QStringLiteral("akt. Datum"));
    Label5->hide();
    lblMDINr = label(this, "lblMDINr", QStringLiteral("MDINr"));
    lblMDINr->hide();
    dt = new QLineEdit(this);
    dt->setObjectName(QStringLiteral("dt"));
    dt->hide();

    // Button row
    start = knopf(this, "start", QStringLiteral("&Breathing"));
    pause = knopf(this, "pause", QStringLiteral("&Measure"));
    Command1 = knopf(this, "Command1", QStringLiteral("Analysis"));
    CmdDrucken = knopf(this, "CmdDrucken", QStringLiteral("Print"));
    CmdSpeichern = knopf(this, "CmdSpeichern", QStringLiteral("Save"));
    CmdBemerkungen = knopf(this, "CmdBemerkungen", QStringLiteral("Bemerk. an"));
    CmdTabelle = knopf(this, "CmdTabelle", QStringLiteral("Tabelle"));
    CmdEinstellungen = knopf(this, "CmdEinstellungen", QStringLiteral("Optionen"));
    {
        QPalette p = start->palette();
        p.setColor(QPalette::ButtonText, QColor(0, 0, 255));
        start->setPalette(p);
    }
    Twips_setzen(start, 120, 7050, 1200, 345);
    Twips_setzen(pause, 1380, 7050, 1200, 345);
    Twips_setzen(Command1, 2640, 7050, 960, 345);
    Twips_setzen(CmdDrucken, 3660, 7050, 1020, 345);
    Twips_setzen(CmdSpeichern, 4740, 7050, 1020, 345);
    Twips_setzen(CmdBemerkungen, 5820, 7050, 1860, 345);
    Twips_setzen(CmdTabelle, 7740, 7050, 960, 345);
    Twips_setzen(CmdEinstellungen, 8760, 7050, 960, 345);

    anordnen(false);

    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(500);
    m_schleife = new Liveschleife(*this, &lzOffen);
    connect(Timer2, &QTimer::timeout, m_schleife, &Liveschleife::Timer2_Timer);

    connect(start, &QPushButton::clicked, this, &frmLZMessung::start_Click);
    connect(pause, &QPushButton::clicked, this, &frmLZMessung::pause_Click);
    connect(CmdBemerkungen, &QPushButton::clicked, this, &frmLZMessung::CmdBemerkungen_Click);
    connect(CmdSpeichern, &QPushButton::clicked, this, [this] {
        int16_t fehler = 0;
        Speichern(QString(), fehler);
    });
    connect(Command1, &QPushButton::clicked, this, &frmLZMessung::Command1_Click);
    connect(CmdNullabgleich, &QPushButton::clicked, this, &frmLZMessung::CmdNullabgleich_Click);
    connect(CmdDrucken, &QPushButton::clicked, this, &frmLZMessung::CmdDrucken_Click);
    connect(CmdRegler, &QToolButton::clicked, this, &frmLZMessung::CmdRegler_Click);
    connect(CmdTabelle, &QPushButton::clicked, this, &frmLZMessung::CmdTabelle_Click);
    // The long-term settings dialog comes with its own work.
    connect(CmdEinstellungen, &QPushButton::clicked, this, [] { frmLzOptionen_zeigen(); });
    // The picker writes its composition into this window.
    Fensterbau::beiKlick(lblBemerkungen, [this] { Nachbardienste::Standardtext_zeigen_fuer(*this); });
    lblBemerkungen->setCursor(Qt::PointingHandCursor);
}

void frmLZMessung::anordnen(bool bemerkungen)
{
    // Design places in twips; the comment box takes room from the two upper charts.
    const int h12 = bemerkungen ? 2175 : 2535;
    const int hBild = bemerkungen ? 1815 : 2175;
    const int top2 = bemerkungen ? 2280 : 2640;
    const int top3 = bemerkungen ? 4560 : 5280;
    Twips_setzen(Frame1, 120, 0, 8775, h12);
    Twips_setzen(Picture1, 120, 240, 6375, hBild);
    Twips_setzen(Frame2, 120, top2, 8775, h12);
    Twips_setzen(Picture2, 120, 240, 6375, hBild);
    Twips_setzen(Frame3, 120, top3, 5415, 1695);
    Twips_setzen(FraRegler, 5640, top3, 3255, 1695);
    txtBemerkungen->setVisible(bemerkungen);
    // With the comment box hidden, the third sensor's frame takes their place.
    const bool unterFrame3 = !bemerkungen && tem != 0;
    for (QLabel* l : {lblBemerkungen, lbllogon, lblUser})
        l->setVisible(!unterFrame3);
}

void frmLZMessung::einstellungenLesen()
{
    Sweepquelle q;
    q.abschnitt = QStringLiteral("LzMessung");
    q.passt = [](int32_t iv, int16_t sr) { return Sweep_passt(iv, sr); };
    q.tivPruefen = true;
    const KalibLesung l = Kalibrierwerte_lesen(*this, &ereignisse, q);
    if (l.ivAbgelehnt) {
        Log_schreiben(QStringLiteral("Long-term window: [LzMessung] iv=%1 refused (the buffers do not fit), 12000 ms taken")
                          .arg(l.ivText));
        Dialoge::MsgBox(Sprachtext(QStringLiteral("Mess_Messdauer_ungueltig")) + QStringLiteral(" (iv=") + l.ivText
                            + QStringLiteral(")"),
                        Dialoge::Knoepfe::Ok, Dialoge::Symbol::Warnung, {}, this);
    }
    if (l.srAbgelehnt)
        Dialoge::MsgBox(Sprachtext(QStringLiteral("Mess_Abtastrate_ungueltig")) + QStringLiteral(" (sr=") + l.srText
                            + QStringLiteral(")"),
                        Dialoge::Knoepfe::Ok, Dialoge::Symbol::Warnung, {}, this);
    // The third sensor's name carries its unit after "~".
    QString& bez = G().mess.Sensor3bez;
    const int p = bez.indexOf(u'~');
    if (p >= 0) {
        G().mess.Sensor3Einheit = bez.mid(p + 1);
        bez = bez.left(p);
    }
}

void frmLZMessung::laden()
{
    const bool debug = G().ablauf.debugModus;
    if (debug)
        lblOnlinesr->show();

    // Design size, centred at the top of the main window.
    ereignisse();
    setFixedSize(Twips::px(9855), Twips::px(7425));

    // Settings: calibration, sweep timing of [LzMessung], channels and bench.
    einstellungenLesen();
    ereignisse();
    if (debug)
        lblMessID->show();

    // Buffers for the live sweep's ceil(iv / sr) + 1 samples, with ten spare slots.
    ivl_aendern();
    ereignisse();
    Zustand(0);

    {
        QSqlDatabase db = DB_oeffnen();
        m_db = db.connectionName();
        if (!db.isOpen())
            Log_schreiben(QStringLiteral("frmLZMessung: ") + db.lastError().text());
    }

    if (m_live)
        bankEinrichten();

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

    Frame3->setVisible(tem != 0);
    anordnen(false);
    for (QLabel* l : {AtO, ATU, Atem, cp, Mio, Miu, Temp, Mittel})
        l->clear();
    txtReglertypS1->clear();
    txtRegSerienNr1->clear();
    t = 0;
    samax = 30;
    sbmax = 20;
    scmax = 220;
    samin = -10;
    sbmin = 5;
    scmin = 0;
    amax = bmax = cmax = -9999;
    amin = bmin = cmin = 9999;

    Label5->setText(datumJetzt());

    ereignisse();
    const int32_t stamp = stempel(rco);
    trh = stamp;
    tialt = stamp;
    m_puffer.ti[0] = stamp;
    m_geladen = true;
    pause->setFocus();
}

void frmLZMessung::bankEinrichten()
{
    Bank_einrichten(*this, *m_geraet, m_db);
}

// --- buffers ---

void frmLZMessung::ivl_aendern()
{
    // The sweep the window is set up for; a new sweep comes back to it (see Zustand).
    m_sweepIv = iv;
    m_sweepSr = sr;
    const int16_t periode = std::max<int16_t>(sr, 1);
    imax = static_cast<int32_t>(Zahlen::runden(static_cast<double>(iv) / periode));
    // A live sweep stores up to ceil(iv / sr) + 1 samples; ten spare slots as at load.
    const int64_t schritte = (static_cast<int64_t>(iv) + periode - 1) / periode;
    const int64_t plaetze = std::max<int64_t>(imax, schritte + 1) + 10;
    m_puffer.dimensionieren(static_cast<int32_t>(std::min<int64_t>(plaetze, std::numeric_limits<int32_t>::max() - 1)));
    t = 0;
}

void frmLZMessung::ivl_aendern(QString& ivl, QString& MWL, QString& SRate)
{
    ivl_aendern();
    ivl = QString::number(iv);
    SRate = QString::number(sr);
    MWL = MWL_text(static_cast<double>(iv) / std::max<int16_t>(sr, 1));
}

void frmLZMessung::Messpuffer_uebergeben(Messpuffer& kopie) const
{
    kopie = m_puffer;
}

void frmLZMessung::Messpuffer_uebernehmen(const Messpuffer& kopie)
{
    Puffer_uebernehmen(m_puffer, kopie, this);
}

void frmLZMessung::buffer_init()
{
    // Slot 0 too: it holds no sample.
    Puffer_leeren(*this, m_puffer, this, true);
}

void frmLZMessung::Buffer_konvert()
{
    Puffer_konvertieren(*this, m_puffer);
}

void frmLZMessung::Funktionsgen()
{
    Testkurvenart art;
    art.pauseText = Sprachtext(QStringLiteral("frm_LZMesssung"));
    art.psiAmLabel2 = false;
    Testkurve_erzeugen(*this, m_puffer, m_generiert, art);
}

// --- charts ---

void frmLZMessung::Grenzlinien_setzen(double& Reglertyp)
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
    // Where the type has no limits, the long-term settings' own, with the ordinary defaults as
    // theirs; the third sensor's from the settings only in psi.
    const Einstellungen& c = G().cfg;
    const bool psi3 = Label2->text() == QLatin1String("psi");
    const Grenzlinien g = Grenzlinien_bestimmen(
        typgrenzen, c.Einheitenfaktor, psi3, lzZahl(QStringLiteral("a_min"), c.Default_a_min),
        lzZahl(QStringLiteral("a_max"), c.Default_a_max), lzZahl(QStringLiteral("b_min"), c.Default_b_min),
        lzZahl(QStringLiteral("b_max"), c.Default_b_max),
        psi3 ? lzZahl(QStringLiteral("c_min"), c.Default_c_min) : c.Default_c_min,
        psi3 ? lzZahl(QStringLiteral("c_max"), c.Default_c_max) : c.Default_c_max);
    a_min = g.a_min;
    a_max = g.a_max;
    b_min = g.b_min;
    b_max = g.b_max;
    c_min = g.c_min;
    c_max = g.c_max;
}

void frmLZMessung::mess_init()
{
    if (propZustand == 0)
        Anzeigewerte_aktualisieren();
    Diagramme_einrichten(*this, lzRaster(), m_db);
    axalt = bxalt = cxalt = 1;
    if (m_live)
        G().ablauf.Liveanzeige_aktiv = -1;
    t = 0;
    m_puffer.ti[0] = stempel(rco);
}

void frmLZMessung::anzeige()
{
    const Einstellungen& c = G().cfg;
    Probe_zeichnen(*this, m_puffer, {Picture1, Picture2, Picture3, QColor(c.AwFarbeR, c.AwFarbeG, c.AwFarbeB)});
}

void frmLZMessung::Messung_anzeigen_aus_buffer()
{
    // Slots after the recording hold time 0 and draw nothing.
    const int32_t n = std::min(imax, m_puffer.obergrenze());
    for (t = 1; t <= n; ++t)
        anzeige();
    Cpoint_anzeigen();
}

void frmLZMessung::Cpoint_anzeigen()
{
    Cpoint_zeigen(*this, m_puffer, G().ablauf.debugModus);
}

// --- values ---

void frmLZMessung::Anzeigewerte_aktualisieren()
{
    Extremanzeige art;
    art.psiAmLabel2 = false;
    if (t > 0 && t <= imax && t <= m_puffer.obergrenze()) {
        art.probe = t;
        dt->setText(QString::number(dtn) + QStringLiteral(" ms"));
        Label5->setText(datumJetzt());
    }
    Extreme_zeigen(*this, *this, m_puffer, art);
    amax = bmax = cmax = -9999;
    amin = bmin = cmin = 9999;
}

void frmLZMessung::Regtyp_Hersteller_Suchen(double& typid)
{
    Typ_und_Hersteller_zeigen(*this, m_db, typid);
}

// --- live loop ---

void frmLZMessung::Messen()
{
    const int32_t jetzt = stempel(rco);
    Live_messen(*this, m_puffer, *m_geraet, jetzt, lblOnlinesr, m_letzteAnzeige,
                [](QLabel* l, int, float wert) { l->setText(Format(wert, QStringLiteral("#0.0"))); });
}

void frmLZMessung::start_Click()
{
    Beatmung_umschalten(*this, *m_geraet, [this](const std::function<void()>& aufruf) { geraetWarten(aufruf); });
}

void frmLZMessung::pause_Click()
{
    Pause_geklickt(*this, *m_geraet, true, [this] { aufnehmen(); });
}

void frmLZMessung::liveWiederAn(bool meldung)
{
    Live_wieder_an(*this, meldung);
}

void frmLZMessung::aufnehmen()
{
    const int16_t banktyp = G().cfg.Banktyp;
    const Aufnahmemeldung meldung(*this);
    // Disabled for the sweep: input meanwhile is dropped, not carried out afterwards.
    Eingabesperre sperre(this);
    pause->setText(Sprachtext(QStringLiteral("Mess_Messunglaeuft")));
    QCoreApplication::processEvents();
    start->setEnabled(false);
    Extreme_leeren(*this);
    farbe(Temp, QColor(0, 0, 255));

    const Geraetewarten warten = [this](const std::function<void()>& aufruf) { geraetWarten(aufruf); };
    Antrieb_fuer_Sweep(*this, *m_geraet, banktyp, warten);
    Timer2->stop();
    QCoreApplication::processEvents();
    if (banktyp == 1) {
        bool daten = false;
        geraetWarten([&] { daten = m_geraet->Auf_Daten_warten(*this); });
        if (!daten) {
            // The electronics sent nothing (the device stopped the drive and told the user):
            // back to the live display without a recording.
            sperre.freigeben();
            start->setText(Sprachtext(QStringLiteral("Mess_Beatmung")));
            G().ablauf.Liveanzeige_aktiv = -1;
            liveWiederAn(false);
            return;
        }
    }

    LzAufnahme aufnahme(*this, m_puffer, *m_geraet, warten);
    aufnahme.ausfuehren();
    QApplication::beep();
    Sweep_abschliessen(aufnahme.startStempel());
    sperre.freigeben();

    // Hand-over.
    // An inspection's measurement step; the motor flag keeps its value on this road.
    if (Messschritt_uebernehmen(*this))
        return;
    if (banktyp == 1)
        tvMotorlaeuft = 0;
    if (G().cfg.Messautomatik) {
        Weiter_Messen();
        return;
    }
    Zustand(-1);
}

void frmLZMessung::Sweep_abschliessen(int32_t start)
{
    Sweep_auswerten(*this, m_puffer, *m_geraet, start, {});
}

void frmLZMessung::Weiter_Messen()
{
    Weiter_messen(*this, m_db);
}

// --- states ---

void frmLZMessung::Reglerknopf_aktivieren(bool an)
{
    CmdRegler->setEnabled(an);
}

void frmLZMessung::Zustand(int16_t i)
{
    // Only the live window switches the live loop and the main window's entries; a stored window
    // never does, whichever window was activated last.
    Zustand_schalten(*this, i, m_live,
                     {CmdDrucken, Command1, CmdSpeichern, CmdNullabgleich, CmdRegler}, [this] {
                         Messid = 0;
                         // The table's interpolation left the last sweep on the 1-ms grid (sr 1,
                         // imax iv) so that a save stores that step; the next sweep samples at
                         // the window's own period again.
                         if (sr != m_sweepSr || iv != m_sweepIv) {
                             iv = m_sweepIv;
                             sr = m_sweepSr;
                             ivl_aendern();
                         }
                         buffer_init();
                         auto& reg = G().fenster;
                         if (reg.LzAnalyseFenster.size() > 1)
                             Fenster_entladen(reg.LzAnalyseFenster[1]);
                     });
}

// --- buttons ---

void frmLZMessung::CmdBemerkungen_Click()
{
    const bool einschalten = !m_bemerkungenAn;
    m_bemerkungenAn = einschalten;
    CmdBemerkungen->setText(Sprachtext(QStringLiteral("Mess_Bemerk")) + u' '
                            + Sprachtext(einschalten ? QStringLiteral("Mess_Bemaus") : QStringLiteral("Mess_Beman")));
    anordnen(einschalten);
    for (Zeichenflaeche* z : {Picture1, Picture2, Picture3})
        z->Cls();
    double typ = 0;
    Grenzlinien_setzen(typ);
    mess_init();
    if (propZustand != Zustand_Bereit)
        Messung_anzeigen_aus_buffer();
}

void frmLZMessung::CmdDrucken_Click()
{
    // A click on the window makes it the current long-term window, as its activation does.
    Form_Activate();
    // The total breathing work of this window's analysis; the analysis sets it while it loads.
    const auto& v = G().fenster.LzAnalyseFenster;
    const int nr = G().fenster.LzMessFensterNr;
    QLabel* gesamt = nr >= 0 && nr < v.size() && v[nr] ? v[nr]->findChild<QLabel*>(QStringLiteral("Label12")) : nullptr;
    if (gesamt)
        G().mess.AtemarbeitErgebnis = gesamt->text();
    else
        LzAnalyse_anzeigen();
    // The report reads this window and its own analysis, not the ordinary window activated last.
    Nachbardienste::Messbericht_zeigen(*this, QStringLiteral("Messung") + G().cfg.Sprache.trimmed() + QStringLiteral(".prt"));
}

void frmLZMessung::CmdNullabgleich_Click()
{
    Nullabgleich_ausfuehren(*this, *m_geraet);
    mess_init();
}

void frmLZMessung::CmdRegler_Click()
{
    G().ablauf.Regler_Aufrufer = QStringLiteral("Messung");
    Nachbardienste::Regulators_zeigen(QString());
}

void frmLZMessung::CmdTabelle_Click()
{
    LzTabelle_anzeigen();
}

void frmLZMessung::Command1_Click()
{
    LzAnalyse_anzeigen();
}

// --- storage ---

void frmLZMessung::oeffnen(int16_t Neu, const QString& Datei, int16_t& Fehler)
{
    // The buffers take the whole file and the labels its last sample; the curves are drawn
    // while reading, without a cracking point.
    Nachbardienste::Oeffnungsregeln regeln;
    regeln.bisZurLetztenProbe = true;
    regeln.imaxNachZeiten = true;
    regeln.kurvenAbstand = 5;
    if (!Nachbardienste::oeffnen(*this, Neu, Datei, Fehler, regeln))
        verwerfen();
}

void frmLZMessung::Speichern(const QString& Alter_BFS_File, int16_t& Fehler)
{
    // The one save of every measurement window; what a long-term sweep stores differently it
    // learns from langzeit().
    Nachbardienste::Speichern(*this, Alter_BFS_File, Fehler);
}

void frmLZMessung::Chipkarte_Messwerte_beschreiben()
{
    Nachbardienste::Chipkarte_Messwerte_beschreiben(*this);
}

void frmLZMessung::AWBild_speichern()
{
    Nachbardienste::AWBild_speichern(*this);
}

// --- activation and close ---

bool frmLZMessung::event(QEvent* e)
{
    switch (e->type()) {
    case QEvent::WindowActivate:
        Form_Activate();
        break;
    case QEvent::ParentChange:
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
            connect(sub, &QMdiSubWindow::aboutToActivate, this, &frmLZMessung::Form_Activate, Qt::UniqueConnection);
        break;
    default:
        break;
    }
    return Messfenster::event(e);
}

void frmLZMessung::showEvent(QShowEvent* e)
{
    Messfenster::showEvent(e);
    auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
    if (!sub || m_platziert)
        return;
    // The frame keeps the window's design size, centred at the top of the main window.
    m_platziert = true;
    if (sub->layout())
        sub->layout()->activate();
    const QPoint innen = pos();
    sub->setFixedSize(width() + 2 * innen.x(), height() + innen.y() + innen.x());
    if (QMdiArea* flaeche = sub->mdiArea())
        sub->move(std::max(0, (flaeche->viewport()->width() - sub->width()) / 2), 0);
}

void frmLZMessung::Form_Activate()
{
    Fenster_aktiviert(*this, G().fenster.LzMessFensterNr, CmdSpeichern, Command1, CmdDrucken);
}

bool frmLZMessung::QueryUnload(bool vomHauptfenster)
{
    // Only closing the live window ends the live loop; a stored window closes on its own and
    // leaves window 1, its loop and its recording alone.
    int16_t keinLivefenster = 0;
    int16_t& offen = m_live ? G().fenster.LzMessFenster_offen : keinLivefenster;
    return Schliessen_verweigern(*this, offen, vomHauptfenster, wirdVerworfen(),
                                 m_schleife->laeuft(), [this] {
                                     if (!m_geschlossen)
                                         Fenster_entladen(this);
                                 });
}

void frmLZMessung::closeEvent(QCloseEvent* e)
{
    if (m_warten->wartet()) {
        m_warten->spaeterSchliessen();
        e->ignore();
        return;
    }
    if (QueryUnload(Hauptfenster_schliesst())) {
        e->ignore();
        return;
    }
    m_schleife->anhalten();
    if (wirdVerworfen()) {
        // A stored window that could not be loaded gives its number back, unless a later
        // window took a higher one meanwhile (two windows never share a number).
        auto& reg = G().fenster;
        bool zahl = false;
        const int nr = lblMDINr->text().toInt(&zahl);
        if (zahl && nr >= 2 && reg.LzMessFensterAnzahl == nr)
            --reg.LzMessFensterAnzahl;
    }
    Schliessen_aufraeumen(*this, m_live ? m_geraet.get() : nullptr, true, wirdVerworfen());
    m_geschlossen = true;
    e->accept();
}

// --- the bench device ---

void frmLZMessung::Rate_anzeigen(const QString& text)
{
    if (lblOnlinesr)
        lblOnlinesr->setText(text);
}

bool frmLZMessung::ComportInit()
{
    // Only the bench opens the electronics' port, for the live window; a stored window has none.
    Messplatz& platz = Messplatz_holen();
    return platz.fenster() == this && platz.ComportInit();
}

void frmLZMessung::geraetWarten(const std::function<void()>& aufruf)
{
    (*m_warten)(aufruf);
}

void frmLZMessung::TVinit()
{
    geraetWarten([this] { m_geraet->TVinit(*this); });
}

void frmLZMessung::TVWerte()
{
    m_geraet->TVWerte(*this);
}

void frmLZMessung::TvWerteuebergabe(std::array<float, 4>& tvSenslokal)
{
    m_geraet->TvWerteuebergabe(*this, tvSenslokal);
}

void frmLZMessung::TVMessen()
{
    // The block recording writes one sample per ms up to iv: only buffers of that size hold it.
    if (sr != 1 || m_puffer.obergrenze() < iv) {
        Log_schreiben(QStringLiteral("TVMessen: not with a sample period of %1 ms").arg(sr));
        return;
    }
    geraetWarten([this] { m_geraet->TVMessen(*this, m_puffer); });
}

float frmLZMessung::TVMW(int16_t Sensor, float Wert)
{
    return m_geraet->TVMW(*this, Sensor, Wert);
}

float frmLZMessung::TVMW1(int16_t Sensor, float Wert)
{
    return m_geraet->TVMW1(*this, m_puffer, Sensor, Wert);
}
