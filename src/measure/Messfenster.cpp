// The base of the measurement windows: construction, the shared controls, buffers, the bench
// device's procedures, activation and close. The live loop's pass, the recording and what
// follows it are in Messfensterablauf.cpp.
#include "measure/Messfenster.h"

#include "core/Datenbank.h"
#include "core/Dialoge.h"
#include "core/Einstellungsdatei.h"
#include "core/Format.h"
#include "core/Globals.h"
#include "core/Hauptfenster.h"
#include "core/Hilfsfunktionen.h"
#include "core/Log.h"
#include "core/Sprache.h"
#include "core/Zahlen.h"
#include "core/Zeichenflaeche.h"
#include "devices/Umio.h"
#include "measure/Fensterbau.h"
#include "measure/Geraetefabrik.h"
#include "measure/Liveschleife.h"
#include "measure/Livewerte.h"
#include "measure/Messplatz.h"
#include "measure/MessungRepository.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSqlError>
#include <QTimer>
#include <QToolButton>
#include <QVariant>

#include <limits>

using namespace Fensterbau;

namespace {

std::function<bool(QWidget*, std::function<void()>)>& neueMessungAnbieter()
{
    static auto* f = [] {
        auto* a = new std::function<bool(QWidget*, std::function<void()>)>;
        Zuruecksetzen_anmelden([a] { *a = nullptr; });
        return a;
    }();
    return *f;
}

int16_t& familienNummer(bool lz)
{
    return lz ? G().fenster.LzMessFensterNr : G().fenster.MessFensterNr;
}

} // namespace

void Neue_Messung_anbieten_setzen(std::function<bool(QWidget*, std::function<void()>)> anbieten)
{
    neueMessungAnbieter() = std::move(anbieten);
}

QString Standardbemerkung()
{
    QString st = Feldtext(INI_lesen(QStringLiteral("Desktop"), QStringLiteral("St"), QString()));
    return st.replace(QStringLiteral("\\/"), QStringLiteral("\r\n"));
}

Messfenster* Messfenster_Nr(int n, bool lz)
{
    const auto& v = lz ? G().fenster.LzMessFenster : G().fenster.MessFenster;
    if (n < 0 || n >= v.size())
        return nullptr;
    return v[n].data();
}

Messfenster* Messfenster_zuletzt_aktiviert()
{
    const auto wahl = G().fenster.zuletztAktiviert();
    return wahl ? Messfenster_Nr(wahl->nr, wahl->lz) : nullptr;
}

void Fenstereintraege_setzen()
{
    const Messfenster* w = Messfenster_zuletzt_aktiviert();
    const auto an = [](const QPushButton* knopf) { return knopf && knopf->isEnabled(); };
    Menue_aktivieren(QStringLiteral("mnuFileSave"), w && an(w->CmdSpeichern));
    Menue_aktivieren(QStringLiteral("mnuMessungDetailanalyse"), w && an(w->Command1));
    Menue_aktivieren(QStringLiteral("mnuFilePrint"), w && an(w->CmdDrucken));
}

void Analyse_anzeigen()
{
    Fensterregister& reg = G().fenster;
    const int n = reg.MessFensterNr;
    if (n < 0)
        return;
    if (reg.AnalyseFenster.size() < n + 1)
        reg.AnalyseFenster.resize(n + 1);
    QPointer<QWidget>& a = reg.AnalyseFenster[n];
    if (!a) {
        a = Nachbardienste::Analyse_erzeugen();
        return;
    }
    if (!a->isVisible())
        a->show();
    Fenster_aktivieren(a);
}

void Messfenster_nach_vorn(Messfenster& w)
{
    Fenster_aktivieren(&w);
    // An MDI frame that was still the area's active one is not activated again.
    w.Form_Activate();
}

// --- construction ---

Messfenster::Messfenster(QWidget* parent)
    : QWidget(parent)
{
}

Messfenster::Messfenster(QWidget* parent, const Art& art, const Geraetewahl& wahl)
    : QWidget(parent)
    , m_live(wahl.live)
    , m_eigenerPort(wahl.eigenerPort)
    , m_art(art)
{
    setAttribute(Qt::WA_DeleteOnClose);
    // Window 1 works with the bench; any other keeps a device of its own that never opens a
    // port, unless the window was made with a port of its own.
    if (m_live && !m_eigenerPort)
        m_geraet = Messplatz_holen().anschliessen(*this);
    else
        m_geraet = MessGeraet_erzeugen(*this, this);
    if (wahl.variante)
        if (Tornavix* tv = m_geraet->elektronik())
            tv->setVariante(*wahl.variante);
    m_warten = std::make_unique<Wartewaechter>(*this);
}

Messfenster::~Messfenster()
{
    if (m_geraet)
        Messplatz_holen().trennen(*this);
    if (!m_db.isEmpty())
        DB_schliessen(m_db);
}

void Messfenster::steuerelementeAnlegen(double wertPunkte, double ergebnisPunkte, double sensorPunkte)
{
    const QColor dunkelgruen(0, 128, 0);
    const auto wert = [](QWidget* eltern, const char* name, double punkte) {
        QLabel* l = label(eltern, name);
        QFont f(QStringLiteral("Arial"));
        f.setPointSizeF(punkte);
        f.setBold(true);
        l->setFont(f);
        return l;
    };
    const auto feld = [](QWidget* eltern, const char* name) {
        auto* t = new QLineEdit(eltern);
        t->setObjectName(QLatin1String(name));
        t->setReadOnly(true);
        return t;
    };

    Frame1 = rahmen(this, "Frame1");
    Picture1 = bild(Frame1, "Picture1");
    lblOhneBank = label(Picture1, "lblOhneBank");
    {
        QFont f = lblOhneBank->font();
        f.setBold(true);
        lblOhneBank->setFont(f);
        lblOhneBank->setAutoFillBackground(true);
        QPalette p = lblOhneBank->palette();
        p.setColor(QPalette::Window, Qt::white);
        p.setColor(QPalette::WindowText, QColor(255, 0, 0));
        lblOhneBank->setPalette(p);
        lblOhneBank->setMargin(2);
        // In the chart's top right corner, clear of its scale labels, at any size of the chart.
        auto* ecke = new QHBoxLayout(Picture1);
        ecke->setSizeConstraint(QLayout::SetNoConstraint);
        ecke->setContentsMargins(4, 4, 4, 4);
        ecke->addWidget(lblOhneBank, 0, Qt::AlignRight | Qt::AlignTop);
    }
    Label1 = label(Frame1, "Label1", QStringLiteral("Max.:"));
    Label3 = label(Frame1, "Label3", QStringLiteral("Min.:"));
    Atem = wert(Frame1, "Atem", wertPunkte);
    AtO = wert(Frame1, "AtO", ergebnisPunkte);
    ATU = wert(Frame1, "ATU", ergebnisPunkte);
    Label4 = label(Frame1, "Label4", QStringLiteral("mbar"));
    Label7 = label(Frame1, "Label7", QStringLiteral("mbar"));
    cp = label(Frame1, "cp");
    lblLufkor = label(Frame1, "lblLufkor", QStringLiteral("Luftfallenkor.!"));
    CmdNullabgleich = knopf(Frame1, "CmdNullabgleich");

    Frame2 = rahmen(this, "Frame2");
    Picture2 = bild(Frame2, "Picture2");
    Label13 = label(Frame2, "Label13", QStringLiteral("Max.:"));
    Label10 = label(Frame2, "Label10", QStringLiteral("Min.:"));
    Mittel = wert(Frame2, "Mittel", wertPunkte);
    Mio = wert(Frame2, "Mio", ergebnisPunkte);
    Miu = wert(Frame2, "Miu", ergebnisPunkte);
    Label11 = label(Frame2, "Label11", QStringLiteral("bar"));
    Label8 = label(Frame2, "Label8", QStringLiteral("bar"));
    lblOnlinesr = label(Frame2, "lblOnlinesr");
    for (QLabel* l : {AtO, ATU, Mio, Miu}) {
        farbe(l, dunkelgruen);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }

    Frame3 = rahmen(this, "Frame3");
    Picture3 = bild(Frame3, "Picture3");
    Temp = wert(Frame3, "Temp", sensorPunkte);
    Temp->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label2 = label(Frame3, "Label2");

    FraRegler = rahmen(this, "FraRegler", QStringLiteral("Regulator:"));
    reglerSetzen(QString());
    lbllabels[9] = label(FraRegler, "lbllabels[9]", QStringLiteral("Regulator Type:"));
    txtReglertyp = feld(FraRegler, "txtReglertyp");
    Tag_setzen(txtReglertyp, QStringLiteral("0"));
    CmdRegler = new QToolButton(FraRegler);
    CmdRegler->setObjectName(QStringLiteral("CmdRegler"));
    CmdRegler->setText(QStringLiteral("..."));
    Label6 = label(FraRegler, "Label6", QStringLiteral("Manufactur:"));
    txtOEM = feld(FraRegler, "txtOEM");
    Label12 = label(FraRegler, "Label12", QStringLiteral("Chipcard-id"));
    txtRegChipkarte = feld(FraRegler, "txtRegChipkarte");
    Label14 = label(FraRegler, "Label14", QStringLiteral("Serial-Nr."));
    txtRegSerienNr = feld(FraRegler, "txtRegSerienNr");
    Label15 = label(FraRegler, "Label15", QStringLiteral("Owner"));
    txtRegEig = feld(FraRegler, "txtRegEig");
    txtRegSerienNr1 = feld(FraRegler, "txtRegSerienNr1");
    txtReglertypS1 = feld(FraRegler, "txtReglertypS1");
    for (QLabel* l : {lbllabels[9], Label6, Label12, Label14, Label15})
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    txtBemerkungen = new QPlainTextEdit(this);
    txtBemerkungen->setObjectName(QStringLiteral("txtBemerkungen"));
    txtBemerkungen->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    lblBemerkungen = label(this, "lblBemerkungen");
    lbllogon = label(this, "lbllogon");
    lblUser = label(this, "lblUser");

    Label5 = label(this, "Label5");
    lblMDINr = label(this, "lblMDINr", QStringLiteral("MDINr"));
    lblMessID = label(this, "lblMessID");
    dt = new QLineEdit(this);
    dt->setObjectName(QStringLiteral("dt"));

    start = knopf(this, "start");
    pause = knopf(this, "pause");
    Command1 = knopf(this, "Command1");
    CmdDrucken = knopf(this, "CmdDrucken");
    CmdSpeichern = knopf(this, "CmdSpeichern");
    CmdBemerkungen = knopf(this, "CmdBemerkungen");

    // Hidden until the window's state or settings show them.
    for (QWidget* w : {static_cast<QWidget*>(lblLufkor), static_cast<QWidget*>(CmdNullabgleich),
                       static_cast<QWidget*>(lblOnlinesr), static_cast<QWidget*>(Frame3),
                       static_cast<QWidget*>(txtRegSerienNr1), static_cast<QWidget*>(txtReglertypS1),
                       static_cast<QWidget*>(txtBemerkungen), static_cast<QWidget*>(Label5),
                       static_cast<QWidget*>(lblMDINr), static_cast<QWidget*>(lblMessID), static_cast<QWidget*>(dt),
                       static_cast<QWidget*>(lblOhneBank)})
        w->hide();

    Timer2 = takt(this, "Timer2", 500);
    const bool lz = langzeit();
    m_schleife = new Liveschleife(*this, [lz]() -> int16_t& {
        return lz ? G().fenster.LzMessFenster_offen : G().ablauf.MessFenster_offen;
    });
}

void Messfenster::verbinden()
{
    connect(Timer2, &QTimer::timeout, this, &Messfenster::Timer2_Timer);
    klicks(this, {{start, &Messfenster::start_Click},
                  {pause, &Messfenster::pause_Click},
                  {CmdBemerkungen, &Messfenster::CmdBemerkungen_Click},
                  {CmdSpeichern, &Messfenster::CmdSpeichern_Click},
                  {Command1, &Messfenster::analyseZeigen},
                  {CmdNullabgleich, &Messfenster::CmdNullabgleich_Click},
                  {CmdDrucken, &Messfenster::CmdDrucken_Click},
                  {CmdRegler, &Messfenster::CmdRegler_Click}});
    lblBemerkungen->setCursor(Qt::PointingHandCursor);
}

void Messfenster::Einheiten_beschriften()
{
    const bool psi = G().cfg.Einheitenfaktor != 1.0f;
    const QString klein = psi ? QStringLiteral("mpsi") : QStringLiteral("mbar");
    const QString gross = psi ? QStringLiteral("psi") : QStringLiteral("bar");
    Label4->setText(klein);
    Label7->setText(klein);
    Label11->setText(gross);
    Label8->setText(gross);
    m_beschriftungsfaktor = G().cfg.Einheitenfaktor;
    m_beschriftung3 = G().mess.Sensor3Einheit.trimmed();
    Label2->setText(m_beschriftung3);
    m_kanal3Umgerechnet = m_beschriftung3 == QLatin1String("psi");
}

void Messfenster::PSI_umgeschaltet()
{
    if (!langzeit() && propZustand == Zustand_Bereit)
        Einheiten_uebernehmen();
}

float Messfenster::Anzeigefaktor() const
{
    return langzeit() ? G().cfg.Einheitenfaktor : m_beschriftungsfaktor.value_or(G().cfg.Einheitenfaktor);
}

bool Messfenster::Kanal3_umgerechnet() const
{
    if (langzeit())
        return Label2 && Label2->text() == QLatin1String("psi");
    return m_kanal3Umgerechnet;
}

void Messfenster::Einheiten_uebernehmen()
{
    Einheiten_beschriften();
    double typ = 0;
    Grenzlinien_setzen(typ);
    mess_init();
}

void Messfenster::datenbankOeffnen(const char* fenstername)
{
    // A failure leaves the window without a connection; its look-ups then find nothing.
    QSqlDatabase db = DB_oeffnen();
    m_db = db.connectionName();
    if (!db.isOpen())
        Log_schreiben(QLatin1String(fenstername) + QStringLiteral(": ") + db.lastError().text());
}

void Messfenster::beschriften()
{
    G().cfg.Einheitenfaktor = PSI_angehakt() ? 14.5038f : 1.0f;
    Einheiten_beschriften();

    const QString doppelpunkt = QStringLiteral(":");
    Frame2->setTitle(Sprachtext(QStringLiteral("MESS_Mitteldruck")));
    Frame1->setTitle(Sprachtext(QStringLiteral("MESS_Atemwegsdruck")));
    Frame3->setTitle(G().mess.Sensor3bez.trimmed());
    Label6->setText(Sprachtext(QStringLiteral("MESS_Hersteller")));
    FraRegler->setTitle(Sprachtext(QStringLiteral("MESS_FrameRegler")) + doppelpunkt);
    start->setText(Sprachtext(QStringLiteral("MESS_Beatmung")));
    pause->setText(Sprachtext(QStringLiteral("MESS_Messung")));
    m_weiter = false;
    Label12->setText(Sprachtext(QStringLiteral("MESS_Chipkartennr")) + doppelpunkt);
    Label14->setText(Sprachtext(QStringLiteral("MESS_Seriennr")) + doppelpunkt);
    Label15->setText(Sprachtext(QStringLiteral("MESS_Besitzer")) + doppelpunkt);
    Command1->setText(Sprachtext(QStringLiteral("MESS_Analyse")));
    lblBemerkungen->setText(Sprachtext(QStringLiteral("MESS_Bemerkungen")) + doppelpunkt);
    CmdRegler->setToolTip(Sprachtext(QStringLiteral("MESS_Regler")));
    CmdDrucken->setText(Sprachtext(QStringLiteral("Menu_FilePrint")));
    CmdSpeichern->setText(Sprachtext(QStringLiteral("Menu_Save")));
    lbllabels[9]->setText(Sprachtext(QStringLiteral("Mess_Reglertyp")) + doppelpunkt);
    lbllogon->setText(Sprachtext(QStringLiteral("Mess_Logon")));
    lblUser->setText(G().benutzer.Benutzername);
    CmdBemerkungen->setText(Sprachtext(QStringLiteral("Mess_Bemerk")) + u' ' + Sprachtext(QStringLiteral("Mess_Beman")));
}

void Messfenster::bankEinrichten()
{
    switch (G().cfg.Banktyp) {
    case 0: {
        m_geraet->Port_init();
        m_geraet->Ausgang_setzen(1);
        vInfo.clear();
        QString fehler;
        const auto name = MessungRepository(QSqlDatabase::database(m_db, false)).Bankbez(G().cfg.BankID, &fehler);
        if (!fehler.isEmpty()) {
            // The bench row could not be read: say so and go on without the drive-position channel.
            Log_schreiben(QStringLiteral("Baenke: ") + fehler);
            Dialoge::MsgBox(Sprachtext(QStringLiteral("Mess_Fehlermeldung")) + u' ' + fehler, Dialoge::Knoepfe::Ok,
                            Dialoge::Symbol::Fehler, {}, this);
        }
        if (name && name->contains(QStringLiteral("Talvex Bench"), Qt::CaseInsensitive))
            vInfo = QStringLiteral("CDPos.");
        break;
    }
    case 1:
        vInfo = QStringLiteral("Vol.");
        tvmess = 0;
        if (ComportInit())
            TVinit();
        break;
    default:
        break;
    }
}

void Messfenster::liveAnfang(float atemOben, float mittelOben)
{
    samax = atemOben;
    sbmax = mittelOben;
    scmax = 220;
    samin = -10;
    sbmin = 5;
    scmin = 0;
    // The third sensor's frame only when its channel is shown; value labels and the second
    // stage's fields start empty.
    Frame3->setVisible(tem != 0);
    for (QLabel* l : {AtO, ATU, Atem, cp, Mio, Miu, Temp, Mittel})
        l->clear();
    txtReglertypS1->clear();
    txtRegSerienNr1->clear();
    t = 0;
    amax = bmax = cmax = -9999;
    amin = bmin = cmin = 9999;
    messdatumSetzen(Wandzeit::jetzt());
    ergebnisFestlegen(); // nothing measured yet

    // The electronics keep their own poll time, set when the window created its bench device.
    QCoreApplication::processEvents();
    const int32_t stamp = stempel(rco);
    trh = stamp;
    tialt = stamp;
    m_puffer.ti[0] = stamp;
    m_geladen = true;
}

void Messfenster::messdatumSetzen(const Wandzeit& t)
{
    m_messdatum = t.aufMinute();
    Label5->setText(Format(*m_messdatum, QStringLiteral("Short Date")) + u' '
                    + Format(*m_messdatum, QStringLiteral("hh:nn")));
}

void Messfenster::verwerfen()
{
    QPointer<Messfenster> selbst(this);
    m_verwerfen = true;
    Fenster_entladen(this);
    if (selbst)
        m_verwerfen = false;
}

// --- the third sensor and the pictures ---

QString Messfenster::Sensor3Name() const
{
    return Frame3 ? Frame3->title() : QString();
}

QString Messfenster::Sensor3Einheit() const
{
    return Label2 ? Label2->text() : QString();
}

bool Messfenster::Sensor3Sichtbar() const
{
    return Frame3 && !Frame3->isHidden();
}

void Messfenster::Sensor3Setzen(const QString& name, const QString& einheit, std::optional<bool> umgerechnet)
{
    if (Frame3)
        Frame3->setTitle(name);
    if (Label2)
        Label2->setText(einheit);
    const bool psi3 = umgerechnet.value_or(einheit == QLatin1String("psi"));
    if (psi3 == m_kanal3Umgerechnet)
        return;
    m_kanal3Umgerechnet = psi3;
    // The third sensor's limit lines (its defaults: the types carry none) follow its unit.
    const std::array<float, 6> v = grenzvorgaben(psi3);
    const float e = psi3 ? Anzeigefaktor() : 1.0f;
    c_min = v[4] * e;
    c_max = v[5] * e;
}

QImage Messfenster::Kurvenbild() const
{
    return Picture1 ? Picture1->bild() : QImage();
}

// --- what the bench device shows ---

void Messfenster::Antrieb_sperren(bool gesperrt)
{
    if (!start || !pause)
        return;
    if (gesperrt) {
        m_antriebKnoepfe = {start->isEnabled(), pause->isEnabled()};
        start->setEnabled(false);
        pause->setEnabled(false);
    } else {
        start->setEnabled(m_antriebKnoepfe.first);
        pause->setEnabled(m_antriebKnoepfe.second);
    }
}

void Messfenster::Antrieb_gestoppt()
{
    if (!start || !pause)
        return;
    start->setText(Sprachtext(QStringLiteral("Mess_Beatmung")));
    pause->setEnabled(true);
}

void Messfenster::Rate_anzeigen(const QString& text)
{
    if (lblOnlinesr)
        lblOnlinesr->setText(text);
}

// --- the bench device ---

bool Messfenster::ComportInit()
{
    if (!m_geraet)
        return false;
    if (m_eigenerPort)
        return m_geraet->ComportInit(*this);
    // Only the bench opens the electronics' port, for the live window; a stored window has none.
    Messplatz& platz = Messplatz_holen();
    return platz.fenster() == this && platz.ComportInit();
}

void Messfenster::Timer2_Timer()
{
    m_schleife->Timer2_Timer();
}

void Messfenster::geraetWarten(const std::function<void()>& aufruf)
{
    (*m_warten)(aufruf);
}

void Messfenster::TVinit()
{
    if (!m_geraet)
        return;
    if (m_imAnlauf) {
        // A second start-up would interleave its commands with the running one's.
        Log_schreiben(QStringLiteral("Tornavix start-up not repeated: one is running"));
        return;
    }
    // Nothing else talks to the port until the start-up is over: every live loop holds, and a
    // return to ready meanwhile does not switch the live loop on (Messplatz::Halt).
    const Messplatz::Halt halt(Messplatz_holen());
    m_imAnlauf = true;
    geraetWarten([this] { m_geraet->TVinit(*this); });
    m_imAnlauf = false;
}

void Messfenster::TVWerte()
{
    if (m_geraet)
        m_geraet->TVWerte(*this);
}

void Messfenster::TvWerteuebergabe(std::array<float, 4>& tvSenslokal)
{
    if (m_geraet)
        m_geraet->TvWerteuebergabe(*this, tvSenslokal);
    else
        tvSenslokal = {};
}

void Messfenster::TVMessen()
{
    if (m_geraet)
        geraetWarten([this] { m_geraet->TVMessen(*this, m_puffer); });
}

float Messfenster::TVMW(int16_t Sensor, float Wert)
{
    return m_geraet ? m_geraet->TVMW(*this, Sensor, Wert) : Wert;
}

float Messfenster::TVMW1(int16_t Sensor, float Wert)
{
    return m_geraet ? m_geraet->TVMW1(*this, m_puffer, Sensor, Wert) : Wert;
}

// --- buffers ---

void Messfenster::Messpuffer_uebergeben(Messpuffer& kopie) const
{
    kopie = m_puffer;
}

void Messfenster::Messpuffer_uebernehmen(const Messpuffer& kopie)
{
    if (!kopie.einheitlich()) {
        Log_schreiben(QStringLiteral("Messpuffer_uebernehmen: arrays of different length refused"));
        Dialoge::MsgBox(Sprachtext(QStringLiteral("Mess_Puffer_ungleich")), Dialoge::Knoepfe::Ok,
                        Dialoge::Symbol::Fehler, {}, this);
        return;
    }
    m_puffer = kopie;
}

void Messfenster::buffer_init()
{
    if (!::buffer_init(m_puffer, imax)) {
        Log_schreiben(QStringLiteral("buffer_init: imax %1 beyond the buffers (%2)").arg(imax).arg(m_puffer.obergrenze()));
        Dialoge::MsgBox(Sprachtext(QStringLiteral("Mess_Puffer_zu_klein")), Dialoge::Knoepfe::Ok,
                        Dialoge::Symbol::Fehler, {}, this);
        return;
    }
    // A long-term sweep's slot 0 holds no sample either.
    if (langzeit()) {
        m_puffer.ti[0] = 0;
        m_puffer.a[0] = m_puffer.b[0] = m_puffer.c[0] = m_puffer.v[0] = 0;
    }
    t = 0;
}

void Messfenster::Buffer_konvert()
{
    Pufferzaehler z{t_max, imax, sr, iv};
    ::Buffer_konvert(m_puffer, z);
    t_max = z.t_max;
    imax = z.imax;
    sr = z.sr;
}

// --- storage, through the archive and the chip card ---

void Messfenster::oeffnen(int16_t Neu, const QString& Datei, int16_t& Fehler)
{
    if (!Nachbardienste::oeffnen(*this, Neu, Datei, Fehler, m_art.oeffnen))
        verwerfen();
}

void Messfenster::Speichern(const QString& Alter_BFS_File, int16_t& Fehler)
{
    // A curve nothing measured, or a recording the live display wrote into, is not stored as a
    // regulator's measurement: the window keeps it and says why. (A stored one only takes a new
    // comment or regulator.)
    const QString grund = Messid > 0 ? QString() : Speichern_verweigert();
    if (!grund.isEmpty()) {
        Log_schreiben(QStringLiteral("Speichern refused: ") + grund);
        Dialoge::MsgBox(grund, Dialoge::Knoepfe::Ok, Dialoge::Symbol::Warnung, {}, this);
        Fehler = -1;
        return;
    }
    Nachbardienste::Speichern(*this, Alter_BFS_File, Fehler);
}

QString Messfenster::Speichern_verweigert() const
{
    if (m_ohneBank)
        return Sprachtext(QStringLiteral("Mess_Demo_nicht_speichern"));
    if (m_liveInAufnahme)
        return Sprachtext(QStringLiteral("Mess_Live_in_Aufnahme"));
    return {};
}

void Messfenster::neueAufnahme(bool ohneBank)
{
    ++m_aufnahmeNr;
    m_ohneBank = ohneBank;
    m_liveInAufnahme = false;
    if (!lblOhneBank)
        return;
    if (ohneBank) {
        lblOhneBank->setText(Sprachtext(QStringLiteral("Mess_Demo_Hinweis")));
        lblOhneBank->adjustSize();
        lblOhneBank->raise();
    }
    lblOhneBank->setVisible(ohneBank);
}

void Messfenster::Chipkarte_Messwerte_beschreiben()
{
    Nachbardienste::Chipkarte_Messwerte_beschreiben(*this);
}

void Messfenster::AWBild_speichern()
{
    Nachbardienste::AWBild_speichern(*this);
}

void Messfenster::Regtyp_Hersteller_Suchen(double& typid)
{
    const auto th = MessungRepository(QSqlDatabase::database(m_db, false)).Typ_und_Hersteller(typid);
    if (!th)
        return;
    Tag_setzen(txtReglertyp, Zahlen::text(typid));
    if (!th->typbez.isNull())
        txtReglertyp->setText(th->typbez.toString());
    if (!th->bez.isNull())
        txtOEM->setText(th->bez.toString());
}

// --- buttons ---

void Messfenster::Reglerknopf_aktivieren(bool an)
{
    if (CmdRegler)
        CmdRegler->setEnabled(an);
}

void Messfenster::alsReglerAufruferSetzen(bool vomSpeichern)
{
    G().ablauf.Regler_Aufrufer = QStringLiteral("Messung");
    G().ablauf.Regler_Frage = Reglerfrage{this, langzeit(), vomSpeichern};
}

void Messfenster::CmdRegler_Click()
{
    alsReglerAufruferSetzen();
    const QString tag = m_regler;
    Nachbardienste::Regulators_zeigen(Zahlen::IsNumeric(tag) ? tag : QString());
}

void Messfenster::CmdSpeichern_Click()
{
    int16_t fehler = 0;
    Speichern(QString(), fehler);
}

void Messfenster::CmdBemerkungen_Click()
{
    const bool einschalten = !m_bemerkungenAn;
    m_bemerkungenAn = einschalten;
    CmdBemerkungen->setText(Sprachtext(QStringLiteral("Mess_Bemerk")) + u' '
                            + Sprachtext(einschalten ? QStringLiteral("Mess_Bemaus") : QStringLiteral("Mess_Beman")));
    bemerkungenZeigen(einschalten);
    double typ = 0;
    Grenzlinien_setzen(typ);
    mess_init();
    if (propZustand != Zustand_Bereit)
        Messung_anzeigen_aus_buffer();
}

void Messfenster::Kalibrierwerte_einlesen()
{
}

void Messfenster::ivl_aendern(QString&, QString&, QString&)
{
}

int32_t Messfenster::sweepAufnehmen(int16_t)
{
    t = 0;
    return stempel(rco);
}

void Messfenster::bereitLeeren()
{
    buffer_init();
}

void Messfenster::bemerkungenZeigen(bool an)
{
    txtBemerkungen->setVisible(an);
}

// --- activation and close ---

bool Messfenster::event(QEvent* e)
{
    switch (e->type()) {
    case QEvent::WindowActivate:
        // Inside the main window's MDI area only the active child is activated with the main
        // window; its frame's own activation comes below.
        if (Aktivierung_gilt(this))
            Form_Activate();
        break;
    case QEvent::ParentChange:
        // Inside the main window's MDI area the frame is activated, not this widget.
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
            connect(sub, &QMdiSubWindow::aboutToActivate, this, &Messfenster::Form_Activate, Qt::UniqueConnection);
        break;
    default:
        break;
    }
    return QWidget::event(e);
}

void Messfenster::Form_Activate()
{
    if (!lblMDINr || !CmdSpeichern)
        return;
    G().fenster.zuletztLangzeit = langzeit();
    const std::optional<int> n = m_nummer;
    if (n && *n >= std::numeric_limits<int16_t>::min() && *n <= std::numeric_limits<int16_t>::max())
        familienNummer(langzeit()) = static_cast<int16_t>(*n);
    Fenstereintraege_setzen();
}

bool Messfenster::istAktuell() const
{
    // The window the main window's Save, Print and Detailanalyse act on: the one activated last,
    // of either family.
    return Messfenster_zuletzt_aktiviert() == this;
}

bool Messfenster::QueryUnload(bool vomHauptfenster)
{
    return schliessenVerweigern(vomHauptfenster);
}

bool Messfenster::schliessenVerweigern(bool vomHauptfenster)
{
    Ablauf& a = G().ablauf;
    const bool verworfen = wirdVerworfen();
    // An unsaved recording is never dropped without asking. It is saved while the window is
    // still what it was (window 1 saves only as window 1); a save that stored nothing keeps the
    // window open with its curves.
    if (Messid == 0 && propZustand == -1 && !verworfen && !anBlattGemeldet()) {
        if (Dialoge::MsgBox(Sprachtext(QStringLiteral("Mess_Msgbox6")), Dialoge::Knoepfe::YesNo,
                            Dialoge::Symbol::Frage, {}, this)
            == Dialoge::Antwort::Yes) {
            int16_t fehler = 0;
            Speichern(QString(), fehler);
            if (Messid <= 0) {
                alsLivefensterBleiben();
                return true;
            }
        }
    }
    // Closing the live window ends the live loop. An ordinary window of any number does so
    // while the live window exists; a long-term stored window closes on its own and leaves
    // window 1, its loop and its recording alone.
    int16_t keinLivefenster = 0;
    int16_t& offen = langzeit() ? (m_live ? G().fenster.LzMessFenster_offen : keinLivefenster) : a.MessFenster_offen;
    if (offen && !verworfen) {
        const bool liveFenster = m_nummer == 1;
        a.Messschleife_aktiv = 0;
        a.Liveanzeige_aktiv = 0;
        nummerSetzen(std::nullopt);
        offen = 0;
        if (propZustand == 0) {
            if (vomHauptfenster)
                NochmalBeenden_setzen();
            // The end of the live loop unloads window 1. While the loop is not running (its timer
            // only polls), nothing would, and the window would stay without its number.
            if (liveFenster && !m_schleife->laeuft())
                QTimer::singleShot(0, this, [this] {
                    if (!m_geschlossen)
                        Fenster_entladen(this);
                });
            return true;
        }
    }
    return false;
}

void Messfenster::alsLivefensterBleiben()
{
    // The close of another window of the family ended the live loop and let the family's flag
    // go; the close of this window that followed (the loop's end, a quit) is refused, and the
    // window stays with its recording. It goes on as window 1: the flag set again (the register's
    // take-over, the settings and the bench dialogs find it), its timer ticking again (the pass
    // that ended did not re-arm it, and Weiter would leave the display still), and New off as it
    // is while window 1 exists (its Start would reuse the window).
    if (!m_live || m_nummer != 1)
        return;
    int16_t& offen = langzeit() ? G().fenster.LzMessFenster_offen : G().ablauf.MessFenster_offen;
    if (offen)
        return;
    offen = -1;
    Timer2->start();
    Menue_aktivieren(QStringLiteral("mnuFileNew"), false);
    Werkzeugknopf_aktivieren(1, false);
}

void Messfenster::closeEvent(QCloseEvent* e)
{
    if (m_warten && m_warten->wartet()) {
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
    if (m_schleife)
        m_schleife->anhalten();
    schliessenAufraeumen();
    m_geschlossen = true;
    // The window the main window's entries act on may have been this one: they show the one
    // they act on now, or go off.
    Fenstereintraege_setzen();
    e->accept();
}

void Messfenster::schliessenAufraeumen()
{
    auto& reg = G().fenster;
    const bool lz = langzeit();
    int16_t& nr = familienNummer(lz);
    if (wirdVerworfen()) {
        // It never held a measurement nor the bench: the live window, the drive, the
        // calibration dialogs and the menus stay as they are. A long-term window gives its
        // number back unless a later window took a higher one meanwhile.
        if (lz) {
            if (m_nummer && *m_nummer >= 2 && reg.LzMessFensterAnzahl == *m_nummer)
                --reg.LzMessFensterAnzahl;
        }
        Import = 0;
        nr = 0;
        return;
    }
    Zustand(0);
    // Only the long-term live window, or any ordinary window, drives the bench when it closes.
    MessGeraet* g = lz && !m_live ? nullptr : m_geraet.get();
    if (g) {
        // The bench: drive off, or the electronics to standby; a closed port is no failure here.
        if (G().cfg.Banktyp == 0)
            g->Ausgang_setzen(1);
        else if (G().cfg.Banktyp == 1)
            g->senden(QByteArrayLiteral("SB!"));
    }
    Import = 0;
    // The companions of this window: under its own number while it still has one, else under
    // the number activated last.
    const int n = m_nummer.value_or(nr);
    auto& analyse = lz ? reg.LzAnalyseFenster : reg.AnalyseFenster;
    auto& tabellen = lz ? reg.LzTabellenFenster : reg.TabellenFenster;
    if (n >= 0 && n < analyse.size())
        Fenster_entladen(analyse[n]);
    if (n >= 0 && n < tabellen.size())
        Fenster_entladen(tabellen[n]);
    if (g)
        Nachbardienste::Bankdialoge_entladen(true);
    Menue_aktivieren(QStringLiteral("mnuFileNew"), true);
    Werkzeugknopf_aktivieren(1, true);
    nr = 0;
}

void Messfenster::neueMessungAnbieten()
{
    // The dialog's Cancel repeats the measurement of the same regulator; its Start prepares the
    // window for the type chosen. Either way the window is ready once the dialog has gone.
    QPointer<Messfenster> fenster(this);
    const auto& anbieten = neueMessungAnbieter();
    if (!anbieten || !anbieten(this, [fenster] {
            if (fenster)
                fenster->bereitOhneWerte();
        }))
        bereitOhneWerte();
}

void Messfenster::nummerSetzen(std::optional<int> n)
{
    m_nummer = n;
    lblMDINr->setText(n ? QString::number(*n) : QStringLiteral("MDINr"));
}

void Messfenster::reglerSetzen(const QString& geraeteId)
{
    m_regler = geraeteId;
    Tag_setzen(FraRegler, geraeteId);
}

QString Tag(const QObject* steuerelement)
{
    return steuerelement ? steuerelement->property("Tag").toString() : QString();
}

void Tag_setzen(QObject* steuerelement, const QString& wert)
{
    if (steuerelement)
        steuerelement->setProperty("Tag", wert);
}
