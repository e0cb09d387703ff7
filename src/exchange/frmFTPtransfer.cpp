/*
 * Runs the upload's transfer window. The constructor reads the FTP settings, opens the window's
 * own database connection and starts the worker. Each tick tries to send the export file from the
 * buffer folder under the station's basis-data name. While that fails, the tick shows the waiting
 * clock and restarts the worker; once it succeeds, it sends the pictures of the measurements since
 * the upload cut-off and shows the finished state. ftpsenden runs each upload on a background
 * thread and posts its progress back as queued calls to fortschritt. A close asked for during a
 * tick only sets m_schliessenAngefordert, and the tick closes the window when it ends.
 */
#include "exchange/frmFTPtransfer.h"

#include "core/Datenbank.h"
#include "core/Dialoge.h"
#include "core/Einstellungsdatei.h"
#include "core/Fensterbau.h"
#include "core/Texttabelle.h"
#include "core/Globals.h"
#include "core/Messbilder.h"
#include "core/Sprache.h"
#include "core/Twips.h"
#include "exchange/Uhr.h"
#include "exchange/Uploadexport.h"
#include "platform/Curl.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

#include <atomic>

using Sprache::t;

namespace {

// FTP_gestartet lives for the whole program run; resetState() puts it back. Registered by the
// first window.
void ftpGestartetRuecksetzbar()
{
    // The static's initialiser runs once per program run, so the reset is registered once however
    // many windows are opened.
    static const bool angemeldet = [] {
        Zuruecksetzen_anmelden([] { frmFTPtransfer::FTP_gestartet = 0; });
        return true;
    }();
    (void)angemeldet;
}

// The earliest moment: with no cut-off, every measurement counts.
const QDateTime kFruehestens(QDate(1, 1, 1), QTime(0, 0));

} // namespace

// Shared by every window and kept after a window closes, so it must be put back on each load.
int frmFTPtransfer::FTP_gestartet = 0;

frmFTPtransfer::frmFTPtransfer(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmFTPtransfer"));
    setModal(true);
    // The fixed size is given in twips and turned into pixels by Twips::px.
    setFixedSize(Twips::px(6000), Twips::px(3600));

    QFont fett = font();
    fett.setBold(true);
    QFont gross = font();
    gross.setPointSize(12);

    LblTransfer = Fensterbau::element<QLabel>(this, "LblTransfer");
    QFont titel = gross;
    titel.setBold(true);
    LblTransfer->setFont(titel);
    LblTransfer->setAlignment(Qt::AlignCenter);
    LblTransfer->setWordWrap(true);

    Zeiger = Fensterbau::element<Uhr>(this, "Zeiger");

    LblAnmelden = Fensterbau::element<QLabel>(this, "LblAnmelden");
    LblAnmelden->setFont(gross);
    LblAnmelden->setAlignment(Qt::AlignCenter);
    QPalette rot = LblAnmelden->palette();
    rot.setColor(QPalette::WindowText, QColor(255, 0, 0));
    LblAnmelden->setPalette(rot);
    // Blinking must not move the other controls: the label keeps its room while hidden.
    QSizePolicy halten = LblAnmelden->sizePolicy();
    halten.setRetainSizeWhenHidden(true);
    LblAnmelden->setSizePolicy(halten);
    LblAnmelden->hide();

    // The three info labels lie on one place; the texts are the window's own.
    auto* infoStapel = new QWidget(this);
    auto* stapel = new QStackedLayout(infoStapel);
    stapel->setStackingMode(QStackedLayout::StackAll);
    const char* infoTexte[] = {"FTP_Info0", "FTP_Info1", "FTP_Info2"};
    for (int i = 0; i < 3; ++i) {
        lblInfo[size_t(i)] = new QLabel(t(infoTexte[i]), infoStapel);
        lblInfo[size_t(i)]->setObjectName(QStringLiteral("lblInfo_%1").arg(i));
        lblInfo[size_t(i)]->setFont(fett);
        lblInfo[size_t(i)]->setAlignment(Qt::AlignCenter);
        stapel->addWidget(lblInfo[size_t(i)]);
    }
    lblInfo[0]->hide();
    lblInfo[2]->hide();
    lblInfo[1]->show();

    gauge1 = Fensterbau::element<QProgressBar>(this, "gauge1");
    gauge1->setRange(0, 100000); // thousandths of a per cent, so the first report shows 0.001
    gauge1->setTextVisible(false);
    gauge1->setValue(0);

    cmdClose = Fensterbau::element<QPushButton>(this, "cmdClose");
    cmdClose->setAutoDefault(false);
    connect(cmdClose, &QPushButton::clicked, this, &frmFTPtransfer::cmdClose_Click);

    // The worker is made here but started only at the end of the constructor, after the settings
    // and the connection it needs are loaded.
    Timer1 = arbeiter(this, [this] { Timer1_Timer(); });

    auto* l = new QVBoxLayout(this);
    l->addWidget(LblTransfer);
    l->addLayout(Fensterbau::mittig({Zeiger}));
    l->addWidget(LblAnmelden);
    l->addWidget(infoStapel);
    l->addWidget(gauge1);
    l->addStretch();
    l->addLayout(Fensterbau::mittig({cmdClose}));

    // Loading: settings, the window's own connection, texts; the worker runs from the start.
    m_server = INI_lesen(QStringLiteral("Ftp"), QStringLiteral("server"), {}).trimmed();
    bool ok = false;
    const int port = INI_lesen(QStringLiteral("Ftp"), QStringLiteral("port"), QStringLiteral("21")).trimmed().toInt(&ok);
    // A port that is not a number or lies outside 1 to 65535 falls back to 21: "abc" gives ok
    // false and "70000" fails the range, so both give 21.
    m_port = ok && port > 0 && port < 65536 ? port : 21;
    m_pfad = INI_lesen(QStringLiteral("Ftp"), QStringLiteral("path"), QStringLiteral("/"));
    m_benutzer = INI_lesen(QStringLiteral("Ftp"), QStringLiteral("user"), QStringLiteral("zcuser"));
    m_kennwort = INI_lesen(QStringLiteral("Ftp"), QStringLiteral("pass"), {});
    m_verbindung = DB_Fenstername(QStringLiteral("frmFTPtransfer"));
    DB_oeffnen(m_verbindung);
    ftpGestartetRuecksetzbar();
    // Reset on every load, since the static still holds the value an earlier window left.
    FTP_gestartet = 0;
    Fensterbau::texte({{LblAnmelden, "FTP_Anmelden"}, {LblTransfer, "FTP_Transfer"}, {this, "FTP_Me"},
                       {cmdClose, "FTP_Schliessen"}});
    m_schliessenAngefordert = false;
    if (const QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
    // The first send comes one tick after loading, not at once.
    Timer1->start(takt());
}

frmFTPtransfer::~frmFTPtransfer()
{
    DB_schliessen(m_verbindung);
}

bool frmFTPtransfer::ftpsenden(QString ordner, const QString& datei, const QString& entfernt, bool still)
{
    // Makes folder and file join with exactly one slash: "puffer" and "a.txt" give "puffer/a.txt",
    // and "puffer/" stays as it is.
    if (!ordner.endsWith(u'/'))
        ordner += u'/';
    m_dateiname = datei;
    Curl::Zugang z;
    z.server = m_server;
    z.port = m_port;
    z.benutzer = m_benutzer;
    z.kennwort = m_kennwort;
    z.verbindenMs = zeitlimit();
    // The stall limit is twice the time limit in seconds: 15000 ms gives 15000 / 1000 * 2 = 30 s.
    // A limit under 1000 ms would give 0 by integer division, so at least 1 is kept.
    z.stillstandSek = std::max(1, zeitlimit() / 1000 * 2);

    // The transfer runs on a thread of its own; its progress reaches the window as events, so
    // the window repaints and takes clicks while a file is on its way.
    QPointer<frmFTPtransfer> ich(this);
    // The result, the remote folder and the local path are locals captured by reference in the
    // background work; e is read only after imHintergrund has returned.
    Curl::Ergebnis e;
    const QString pfad = m_pfad;
    const QString lokal = ordner + datei;
    Curl::imHintergrund([&] {
        e = Curl::ftpHochladen(z, pfad, lokal, entfernt, [ich](int64_t gesamt, int64_t gesendet) {
            // The callback runs on the transfer thread; the queued call on the application object
            // moves each report onto the main thread, where widgets may be touched.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [ich, gesamt, gesendet] {
                    // The QPointer is null when the window was deleted before the queued report
                    // runs; the report is then dropped.
                    if (ich)
                        ich->fortschritt(gesamt, gesendet);
                },
                Qt::QueuedConnection);
        });
    });
    // Reports still on their way arrive before the result is acted on.
    QCoreApplication::sendPostedEvents(QCoreApplication::instance(), QEvent::MetaCall);
    // Picks FTP_keineVerbindung when no connection or login was made, otherwise
    // FTP_nichtUebertragen.
    if (!e.verbunden || !e.uebertragen) {
        if (!still)
            Dialoge::MsgBox(t(e.verbunden ? "FTP_nichtUebertragen" : "FTP_keineVerbindung"), Dialoge::Knoepfe::Ok,
                            Dialoge::Symbol::Keins, {}, this);
        return false;
    }
    return true;
}

void frmFTPtransfer::fortschritt(qint64 gesamt, qint64 gesendet)
{
    // Only the first report after FTP_gestartet was reset swaps the waiting clock for the progress
    // bar and the file name; later reports only move the bar.
    if (FTP_gestartet == 0) {
        Zeiger->hide();
        LblTransfer->setText(t("FTP_Sende") + u' ' + m_dateiname);
        gauge1->show();
        // 1 of 100000 shows that the transfer has begun before any byte count is applied.
        gauge1->setValue(1);
        FTP_gestartet = 1;
    }
    // A total of 0 leaves the bar where it is. Otherwise, for example, 5000 of 20000 bytes gives
    // 5000 * 100000 / 20000 = 25000, a quarter of the bar, and the cap keeps a sent count above
    // the total at the full bar.
    if (gesamt > 0)
        gauge1->setValue(static_cast<int>(std::min<qint64>(100000, gesendet * 100000 / gesamt)));
    // repaint paints at once instead of waiting for a scheduled paint.
    gauge1->repaint();
}

void frmFTPtransfer::Timer1_Timer()
{
    // A missing or unreadable Upload/Datum setting gives the earliest moment, so the pictures of
    // every measurement are sent.
    const auto stichtag =
        Upload_Datum_lesen(INI_lesen(QStringLiteral("Upload"), QStringLiteral("Datum"), {})).value_or(kFruehestens);
    // The worker is stopped and m_beschaeftigt set so that, while the transfer keeps the event
    // loop running, no second tick starts and a Close is only recorded.
    Timer1->stop();
    m_beschaeftigt = true;
    const QString puffer = G().cfg.Pufferverzeichnis;
    m_exportGesendet = ftpsenden(puffer, QStringLiteral("zembraexp.txt"),
                                 QStringLiteral("ZCBasisDat") + G().ident.Stationsnummer + QStringLiteral(".txt"));
    if (!m_exportGesendet) {
        wartenAnzeigen();
        // A close asked for during the failed attempt ends the retries; the window closes below.
        if (!m_schliessenAngefordert)
            Timer1->start(takt());
    } else {
        // false: the connection is only looked up, not opened; bilderSenden checks whether it is
        // open.
        QSqlDatabase db = QSqlDatabase::database(m_verbindung, false);
        bilderSenden(db, stichtag);
        fertigAnzeigen();
    }
    m_beschaeftigt = false;
    // The recorded close runs only now that no transfer is under way.
    if (m_schliessenAngefordert)
        schliessen();
}

void frmFTPtransfer::bilderSenden(QSqlDatabase& db, const QDateTime& stichtag)
{
    QString fehler;
    // No list when the connection is closed or Messungen_seit fails; the box then shows the error
    // Messungen_seit gave or, if it gave none, the database's last error.
    const auto messungen = db.isOpen() ? Messungen_seit(db, stichtag, &fehler) : std::nullopt;
    if (!messungen) {
        // Makes bilderVollstaendig false and the finished display say the pictures are uncertain;
        // no box is shown while the user is closing.
        m_bilderUngewiss = true;
        if (!m_schliessenAngefordert)
            Dialoge::MsgBox(fehler.isEmpty() ? db.lastError().text() : fehler, Dialoge::Knoepfe::Ok,
                            Dialoge::Symbol::Fehler, {}, this);
        return;
    }
    // A picture that fails is skipped without a box of its own (a dropped server would raise one
    // per file, and Close could not be reached between them); the end tells how many are missing.
    const QString puffer = G().cfg.Pufferverzeichnis;
    m_fehlendeBilder = 0;
    bool abgebrochen = false;
    for (const qint64 id : *messungen) {
        // Reset per measurement, so the progress display takes over again with this measurement's
        // first picture.
        FTP_gestartet = 0;
        for (const QString& bild : {Schleifenbild_Pfad(puffer, id), Kurvenbild_Pfad(puffer, id)}) {
            const QFileInfo f(bild);
            // A picture file that does not exist is neither sent nor counted as missing.
            if (!f.isFile())
                continue;
            // Each picture keeps its file name on the server; after a close request it is counted
            // as missing without being sent.
            if (abgebrochen || !ftpsenden(f.path(), f.fileName(), f.fileName(), true))
                ++m_fehlendeBilder;
        }
        // A close during a measurement lets that measurement's pictures finish, and every later
        // picture is counted. Example: three measurements with two pictures each and a close
        // during the first: the first two are sent, the other four count as missing.
        abgebrochen = abgebrochen || m_schliessenAngefordert;
    }
    // One box for all missing pictures, after the loop.
    if (m_fehlendeBilder > 0)
        Dialoge::MsgBox(t("FTP_BilderFehlen").arg(m_fehlendeBilder), Dialoge::Knoepfe::Ok, Dialoge::Symbol::Warnung, {},
                        this);
}

// Called on each failed tick. It resets the transfer display if an export had begun, steps the
// clock hand, swaps info texts 0 and 1 whenever the hand's angle is a multiple of 12, and toggles
// LblAnmelden so that it shows on every other tick.
void frmFTPtransfer::wartenAnzeigen()
{
    // An export that failed after it had got going waits like one that never started.
    if (FTP_gestartet != 0) {
        FTP_gestartet = 0;
        Zeiger->show();
        LblTransfer->setText(t("FTP_Transfer"));
        gauge1->setValue(0);
    }
    Zeiger->Uhr_eins_weiter();
    if (Zeiger->winkel() % 12 == 0) {
        lblInfo[0]->setVisible(!lblInfo[0]->isVisible());
        lblInfo[1]->setVisible(!lblInfo[1]->isVisible());
    }
    LblAnmelden->setVisible(!LblAnmelden->isVisible());
}

// lblInfo[2] keeps its loaded FTP_Info2 text unless pictures are missing or could not be listed;
// bilderSenden never sets both.
void frmFTPtransfer::fertigAnzeigen()
{
    Zeiger->hide();
    lblInfo[0]->hide();
    lblInfo[1]->hide();
    // The export arrived; pictures that did not are named here, not under "complete".
    if (m_fehlendeBilder > 0)
        lblInfo[2]->setText(t("FTP_InfoBilderFehlen").arg(m_fehlendeBilder));
    else if (m_bilderUngewiss)
        lblInfo[2]->setText(t("FTP_InfoBilderUngewiss"));
    lblInfo[2]->show();
    LblAnmelden->hide();
    cmdClose->setText(t("FTP_Close"));
    gauge1->hide();
}

// During a tick this only records the request, which Timer1_Timer carries out when the tick ends;
// otherwise it closes at once.
void frmFTPtransfer::cmdClose_Click()
{
    if (m_beschaeftigt) {
        m_schliessenAngefordert = true;
        return;
    }
    schliessen();
}

// m_geschlossen is set before done() so a later close event is accepted instead of being routed
// back through cmdClose_Click.
void frmFTPtransfer::schliessen()
{
    Timer1->stop();
    DB_schliessen(m_verbindung);
    m_geschlossen = true;
    done(QDialog::Accepted);
}

void frmFTPtransfer::reject()
{
    // Esc and the close box are the Close button.
    cmdClose_Click();
}

// A close event before schliessen has run becomes the Close button, so a close during a transfer
// waits for the tick to end.
void frmFTPtransfer::closeEvent(QCloseEvent* e)
{
    if (m_geschlossen) {
        e->accept();
        return;
    }
    e->ignore();
    cmdClose_Click();
}
