#include "exchange/frmBasisDownload.h"

#include "core/Datenbank.h"
#include "core/Dialoge.h"
#include "core/Einstellungsdatei.h"
#include "core/Fensterbau.h"
#include "core/Globals.h"
#include "core/Log.h"
#include "core/Sprache.h"
#include "core/Twips.h"
#include "exchange/Basisdaten.h"
#include "exchange/Uhr.h"
#include "platform/Ansi.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kZeilenJeSchritt = 500;
constexpr int kEreignisseMs = 50; // the window repaints about this often during the import

// The logged flags live for the whole program run; resetState() puts them back.
struct Prozessweit
{
    bool antwortProtokolliert = false;      // request A's failure or wrong answer
    bool uebertragungProtokolliert = false; // the file's transfer failed
};

// Why a request failed, in the user's language. The server's status only when the server itself
// marked its answer as failed; a body cut by a closed connection or a transfer that stopped says
// so, because the status of such an answer is a success; else Qt's own text (translated with
// Qt's texts).
QString fehlertext(QNetworkReply* r)
{
    if (r->property("keinServer").toBool())
        return Sprachtext(QStringLiteral("Basisdownload_KeinServer"));
    const QVariant status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid() && status.toInt() >= 400)
        return Sprachtext(QStringLiteral("Basisdownload_Serverantwort"))
            .arg(status.toInt())
            .arg(r->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString())
            .trimmed();
    // The transfer timeout aborts the reply; the window never aborts one itself.
    const bool steht = r->error() == QNetworkReply::OperationCanceledError || r->error() == QNetworkReply::TimeoutError;
    if (steht)
        return Sprachtext(QLatin1String(status.isValid() ? "Basisdownload_Stockt" : "Basisdownload_KeineAntwort"));
    if (status.isValid() && r->error() == QNetworkReply::RemoteHostClosedError)
        return Sprachtext(QStringLiteral("Basisdownload_Abgeschnitten"));
    return r->errorString();
}

Prozessweit& prozessweit()
{
    static Prozessweit p = [] {
        Zuruecksetzen_anmelden([] { prozessweit() = Prozessweit{}; });
        return Prozessweit{};
    }();
    return p;
}

} // namespace

QString Zeilen_mit_CRLF(const QString& inhalt, const std::function<bool()>& nachZeilen)
{
    QString text;
    text.reserve(inhalt.size() + inhalt.size() / 16);
    const qsizetype n = inhalt.size();
    qsizetype a = 0;
    int zeilen = 0;
    while (a < n) {
        qsizetype e = a;
        while (e < n && inhalt[e] != u'\r')
            ++e;
        text.append(QStringView(inhalt).mid(a, e - a));
        text.append(QStringLiteral("\r\n"));
        a = e + 1;
        if (e < n && a < n && inhalt[a] == u'\n')
            ++a;
        if (++zeilen % kZeilenJeSchritt == 0 && nachZeilen && !nachZeilen())
            break;
    }
    return text;
}

bool Basisdatei_Name_passt(const QString& pfad)
{
    const QString name = QFileInfo(pfad).fileName();
    static const QString vorn = QStringLiteral("ZCBasisDat");
    static const QString hinten = QStringLiteral(".txt");
    return name.size() == vorn.size() + 6 + hinten.size() && name.startsWith(vorn) && name.endsWith(hinten);
}

bool frmBasisDownload::antwortProtokolliert()
{
    return prozessweit().antwortProtokolliert;
}

frmBasisDownload::frmBasisDownload(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmBasisDownload"));
    setWindowTitle(QStringLiteral("Download"));
    setModal(true);
    setFixedSize(Twips::px(5400), Twips::px(2550));
    m_hoehe = height();

    lblStatus = Fensterbau::element<QLabel>(this, "lblStatus");
    lblStatus->setAlignment(Qt::AlignCenter);
    lblStatus->setWordWrap(true);
    QFont fett = lblStatus->font();
    fett.setBold(true);
    lblStatus->setFont(fett);

    lblAktVerz = Fensterbau::element<QLabel>(this, "lblAktVerz");

    Zeiger = Fensterbau::element<Uhr>(this, "Zeiger");
    pb1 = Fensterbau::element<QProgressBar>(this, "pb1");
    pb1->setTextVisible(false);
    pb1->hide();

    CmdCancel = Fensterbau::element<QPushButton>(this, "CmdCancel");
    CmdCancel->setAutoDefault(false);
    connect(CmdCancel, &QPushButton::clicked, this, [this] { m_abbruch = true; });

    Timer1 = arbeiter(this, [this] { Timer1_Timer(); });

    auto* mitte = new QHBoxLayout;
    mitte->addStretch();
    mitte->addWidget(Zeiger);
    mitte->addWidget(pb1, 10);
    mitte->addStretch();
    auto* l = new QVBoxLayout(this);
    l->addWidget(lblStatus);
    l->addWidget(lblAktVerz);
    l->addLayout(mitte);
    l->addStretch();
    l->addLayout(Fensterbau::mittig({CmdCancel}));

    // Loading: the window's own connection, through which the import writes.
    m_verbindung = DB_Fenstername(QStringLiteral("frmBasisDownload"));
    DB_oeffnen(m_verbindung);
    CmdCancel->setText(Sprachtext(QStringLiteral("Basisdownload_Abbrechen")));
}

frmBasisDownload::~frmBasisDownload()
{
    DB_schliessen(m_verbindung);
}

void frmBasisDownload::anzeigen()
{
    laden();
    Timer1->start(takt());
    exec();
}

void frmBasisDownload::laden()
{
    Timer1->stop();
    m_abbruch = false;
    m_fehler = false;
    m_fertig = false;
    if (NurDateiEinlesen) {
        // The filter of the file dialog shows the pattern; the name is checked again below,
        // because the dialog lets the user type any name.
        const QString datei = Dialoge::DateiOeffnen(Sprachtext(QStringLiteral("frm_BsisDownload")),
                                                    G().cfg.Pufferverzeichnis,
                                                    QStringLiteral("Zembra-Control Import (ZCBasisDat??????.txt)"),
                                                    parentWidget());
        statusZeigen(Sprachtext(QStringLiteral("Basisdownload_Status6")));
        if (datei.isEmpty() || !Basisdatei_Name_passt(datei))
            m_abbruch = true;
        else
            m_datei = datei;
    } else {
        statusZeigen(Sprachtext(QStringLiteral("Basisdownload_Status1")));
    }
}

void frmBasisDownload::Timer1_Timer()
{
    Timer1->stop();
    if (m_abbruch)
        return beenden(true);
    m_text.clear();
    m_rohMitZeilenende = false;
    if (!NurDateiEinlesen)
        return anfrageA();
    if (!dateiLesen())
        return beenden(true);
    importAusfuehren();
    beenden(false);
}

// --- download mode: the two requests run without blocking the window; the timer stays off
// until an attempt has failed, so attempts never overlap ---

QNetworkReply* frmBasisDownload::holen(const QString& pfad, void (frmBasisDownload::*weiter)(QNetworkReply*))
{
    if (!m_netz)
        m_netz = new QNetworkAccessManager(this);
    // The server is scheme, host and port ("https://host:port"); without one the request fails,
    // and the status says that no server is set.
    QString server = INI_lesen(QStringLiteral("Download"), QStringLiteral("Server"), {}).trimmed();
    while (server.endsWith(u'/'))
        server.chop(1);
    QNetworkRequest anfrage(QUrl(server + pfad));
    anfrage.setTransferTimeout(zeitlimit());
    QNetworkReply* r = m_netz->get(anfrage);
    r->setProperty("keinServer", server.isEmpty());
    connect(r, &QNetworkReply::finished, this, [this, r, weiter] {
        r->deleteLater();
        (this->*weiter)(r);
    });
    return r;
}

void frmBasisDownload::anfrageA()
{
    Zeiger->Uhr_eins_weiter();
    holen(QStringLiteral("/atemregler/create_file.php?revisorid=") + G().ident.Stationsnummer, &frmBasisDownload::antwortA);
}

void frmBasisDownload::antwortA(QNetworkReply* r)
{
    const bool ok = r->error() == QNetworkReply::NoError;
    const QString antwort = Ansi::decode(r->isOpen() ? r->readAll() : QByteArray());
    if (!ok || !antwort.contains(QStringLiteral("ZCBasisDat") + G().ident.Stationsnummer)) {
        // A request that failed shows why under the status text.
        statusZeigen(Sprachtext(QStringLiteral("Basisdownload_Status1")) + (ok ? QString() : u'\n' + fehlertext(r)));
        if (!prozessweit().antwortProtokolliert) {
            Log_schreiben(ok ? antwort : r->errorString() + (antwort.isEmpty() ? QString() : u' ' + antwort));
            prozessweit().antwortProtokolliert = true;
        }
        return nochmal();
    }
    holen(QStringLiteral("/atemregler/out/ZCBasisDat") + G().ident.Stationsnummer + QStringLiteral(".txt"),
          &frmBasisDownload::antwortB);
}

void frmBasisDownload::antwortB(QNetworkReply* r)
{
    const bool ok = r->error() == QNetworkReply::NoError;
    QString antwort = Ansi::decode(r->isOpen() ? r->readAll() : QByteArray());
    if (!ok || !antwort.contains(QStringLiteral("DownloadDatum"))) {
        statusZeigen(Sprachtext(QStringLiteral("Basisdownload_Status3")) + (ok ? QString() : u'\n' + fehlertext(r)));
        if (!ok && !prozessweit().uebertragungProtokolliert) {
            Log_schreiben(r->errorString());
            prozessweit().uebertragungProtokolliert = true;
        }
        return nochmal();
    }
    // A Cancel given while the requests ran does not stop an attempt that delivered the file.
    m_text = std::move(antwort);
    statusZeigen(Sprachtext(QStringLiteral("Basisdownload_Status4")));
    importAusfuehren();
    beenden(false);
}

void frmBasisDownload::statusZeigen(const QString& text)
{
    // The window keeps its width and grows downwards when a long or multi-line error needs
    // the room, so the status is always shown whole.
    lblStatus->setText(text);
    const int hoehe = std::max(m_hoehe, layout()->totalHeightForWidth(width()));
    if (hoehe != height())
        setFixedHeight(hoehe);
}

void frmBasisDownload::nochmal()
{
    Timer1->start(takt());
}

bool frmBasisDownload::dateiLesen()
{
    QFile f(m_datei);
    if (!f.open(QIODevice::ReadOnly))
        return true; // the text stays empty: the import finds no counts
    const QByteArray roh = f.readAll();
    f.close();
    // The reader below ends every line, so whether the file itself ended with a line end (or
    // was cut inside its last line) is taken from the bytes.
    m_rohMitZeilenende = roh.endsWith('\n') || roh.endsWith('\r');
    const QString inhalt = Ansi::decode(roh);
    m_text = Zeilen_mit_CRLF(inhalt, [this] {
        Zeiger->Uhr_eins_weiter();
        ereignisse(true);
        return !m_abbruch;
    });
    return !m_abbruch;
}

void frmBasisDownload::importAusfuehren()
{
    Zeiger->hide();
    pb1->show();
    CmdCancel->setEnabled(false);
    ereignisse(true);

    const Basisdaten::Basisdatendatei datei(std::move(m_text),
                                            NurDateiEinlesen ? std::optional<bool>(m_rohMitZeilenende) : std::nullopt);
    m_text.clear();
    Basisdaten::Fortschritt f;
    f.tabelleBeginnt = [this](const QString& tabelle, int anzahl) {
        lblAktVerz->setText(tabelle + u':');
        pb1->setRange(0, anzahl);
        pb1->setValue(0);
        ereignisse(true);
    };
    f.datensatz = [this](int i) {
        pb1->setValue(i);
        ereignisse(false);
    };
    QSqlDatabase db = QSqlDatabase::database(m_verbindung, false);
    const Basisdaten::Ergebnis e = db.isOpen() ? Basisdaten::importieren(db, datei, f)
                                               : Basisdaten::Ergebnis{false, db.lastError().text()};
    m_fehler = !e.erfolg;
    CmdCancel->setEnabled(true);
}

void frmBasisDownload::beenden(bool abgebrochen)
{
    const char* schluessel = m_fehler      ? "Basisdownload_Status3"
                             : abgebrochen ? "Basisdownload_Status5"
                                           : "Basisdownload_Status2";
    Dialoge::MsgBox(Sprachtext(QLatin1String(schluessel)), Dialoge::Knoepfe::Ok, Dialoge::Symbol::Keins, {}, this);
    m_fertig = true;
    accept();
}

void frmBasisDownload::ereignisse(bool sofort)
{
    // Processing events per record would cost more than the import itself.
    if (!sofort && m_letzteEreignisse.isValid() && m_letzteEreignisse.elapsed() < kEreignisseMs)
        return;
    m_letzteEreignisse.start();
    QCoreApplication::processEvents();
}

void frmBasisDownload::reject()
{
    // Esc is the Cancel button; the window closes only by itself.
    if (CmdCancel->isEnabled())
        CmdCancel->click();
}

void frmBasisDownload::closeEvent(QCloseEvent* e)
{
    if (m_fertig)
        e->accept();
    else
        e->ignore();
}
