#include "app/Start.h"

#include "app/Anbindung.h"
#include "app/Einzelinstanz.h"
#include "app/frmLogin.h"
#include "app/frmMain.h"
#include "app/frmSplash.h"
#include "core/Benutzerspeicher.h"
#include "core/Datenbank.h"
#include "core/Dialoge.h"
#include "core/Einstellungsdatei.h"
#include "core/Globals.h"
#include "core/Hauptfenster.h"
#include "core/Log.h"
#include "core/Programmverzeichnis.h"
#include "core/QtUebersetzung.h"
#include "core/Rechte.h"
#include "core/Schema.h"
#include "core/Sprache.h"
#include "core/Zahlen.h"
#include "exchange/Austausch.h"
#include "measure/Messbefehle.h"
#include "measure/Messfenster.h"
#include "platform/Files.h"
#include "platform/ProfileFile.h"
#include "platform/Warten.h"
#include "report/Steuerdateien.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

#include <cerrno>
#include <cmath>
#include <limits>
#include <memory>

namespace {

QPointer<frmMain> g_main;

const QString kDesktop = QStringLiteral("Desktop");
const QString kAD = QStringLiteral("AD");
const QString kTornavix = QStringLiteral("Tornavix");
const QString kMessung = QStringLiteral("Messung");
const QString kInstallation = QStringLiteral("Installation");

// A setting that replaces the current value only when it is a number that fits the variable
// (a port number of 70000 would otherwise wrap round to some other port).
template <typename T>
void ganzzahlWennNumerisch(const QString& abschnitt, const QString& schluessel, T& ziel)
{
    const auto v = Zahlen::parse(INI_lesen(abschnitt, schluessel, {}));
    if (!v)
        return;
    const double r = std::nearbyint(*v); // halves to even, as runden
    if (r < std::numeric_limits<T>::min() || r > std::numeric_limits<T>::max())
        return;
    ziel = static_cast<T>(r);
}

// True/False text or a number; anything else (a missing key too) leaves false.
bool boolWert(const QString& text)
{
    const QString t = text.trimmed();
    if (t.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QStringLiteral("False"), Qt::CaseInsensitive) == 0)
        return false;
    if (const auto v = Zahlen::parse(t))
        return *v != 0.0;
    return false;
}

float floatWert(const QString& text)
{
    const auto v = Zahlen::parse(text);
    return v ? static_cast<float>(*v) : 0.0f;
}

// A start-up text in the chosen language; where its language file lacks it (or there is none
// yet) the shipped English text, so that no message or input box comes up empty.
QString starttext(const QString& schluessel)
{
    const QString t = Sprachtext(schluessel);
    if (!t.isEmpty())
        return t;
    return ProfileFile::read(QStringLiteral(":/defaults/ZEMBRA-EN.MLS"), QStringLiteral("EN"), schluessel, schluessel);
}

// The database the settings point to is missing (an unmounted share) or empty (a file of
// 0 bytes): the user decides whether a new one is made there. The first start without
// [Desktop] Connect makes its database without asking.
bool Datenbank_bereitstellen()
{
    const QString pfad = G().cfg.DBVerbindung;
    const QFileInfo fi(pfad);
    const bool connect = !INI_ganz(kDesktop, QStringLiteral("Connect")).trimmed().isEmpty();
    const bool fehlt = !fi.exists();
    const bool leer = fi.exists() && fi.isFile() && fi.size() == 0;
    if ((fehlt && !connect) || (!fehlt && !leer))
        return true;
    return Dialoge::MsgBox(starttext(fehlt ? QStringLiteral("Start_DatenbankFehlt") : QStringLiteral("Start_DatenbankLeer"))
                               + QStringLiteral("\n") + QDir::toNativeSeparators(pfad) + QStringLiteral("\n\n")
                               + starttext(QStringLiteral("Start_DatenbankAnlegen")),
                           Dialoge::Knoepfe::YesNo, Dialoge::Symbol::Frage)
        == Dialoge::Antwort::Yes;
}

// SQLite opens any file and fails at the first statement: a file that is no database (or one
// locked past the wait) is found here, before the schema upgrade would take it for an old one.
bool Datenbank_lesbar(QSqlDatabase& db, QString& fehler)
{
    if (!db.isOpen()) {
        fehler = db.lastError().text();
        return false;
    }
    QSqlQuery q(db);
    if (q.exec(QStringLiteral("select count(*) from sqlite_master")) && q.next())
        return true;
    fehler = q.lastError().text();
    return false;
}

bool sqlFehler(const QSqlQuery& q)
{
    Dialoge::MsgBox(starttext(QStringLiteral("Start_DatenbankAbbruch")) + QStringLiteral("\n")
                        + QDir::toNativeSeparators(G().cfg.DBVerbindung) + QStringLiteral("\n")
                        + QStringLiteral("%1: %2").arg(q.lastError().nativeErrorCode(), q.lastError().text()),
                    Dialoge::Knoepfe::Ok, Dialoge::Symbol::Fehler);
    Log_schreiben(QStringLiteral("Start: %1: %2").arg(G().cfg.DBVerbindung, q.lastError().text()));
    return false;
}

bool Standardgeraet_anlegen(QSqlDatabase& db)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("select geraeteid from geraete where geraeteid=0")))
        return sqlFehler(q);
    if (q.next())
        return true;
    QSqlQuery ins(db);
    ins.prepare(QStringLiteral("insert into geraete (geraeteid, bez) values(0, ?)"));
    ins.addBindValue(QStringLiteral("default"));
    return ins.exec() || sqlFehler(ins);
}

bool Eigene_Adresse_anlegen(QSqlDatabase& db)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("select adressid from adresse where adressid=?"));
    q.addBindValue(G().ident.Stationsnummer.toLongLong());
    if (!q.exec())
        return sqlFehler(q);
    if (q.next())
        return true;
    const QString jetzt = DB_Jetzt();
    QSqlQuery ins(db);
    ins.prepare(QStringLiteral("insert into adresse (adressid, firma, created_date, updated_date) values(?, ?, ?, ?)"));
    ins.addBindValue(G().ident.Stationsnummer.toLongLong());
    ins.addBindValue(G().ident.Revisor);
    ins.addBindValue(jetzt);
    ins.addBindValue(jetzt);
    return ins.exec() || sqlFehler(ins);
}

} // namespace

bool Userlogin_an(const QString& wert)
{
    const QString v = wert.left(4);
    if (v.startsWith(u'0'))
        return false;
    const QString t = v.trimmed();
    return !(t.compare(QStringLiteral("no"), Qt::CaseInsensitive) == 0
             || t.compare(QStringLiteral("nein"), Qt::CaseInsensitive) == 0);
}

void Einstellungen_lesen()
{
    Einstellungen& c = G().cfg;
    ganzzahlWennNumerisch(kAD, QStringLiteral("Typ"), c.Banktyp);
    ganzzahlWennNumerisch(kAD, QStringLiteral("Com"), c.Tvcomport);
    c.TvSettings = INI_lesen(kTornavix, QStringLiteral("Settings"), QStringLiteral("115200,n,8,1"));
    ganzzahlWennNumerisch(QStringLiteral("Chipcard"), QStringLiteral("Com"), c.ChipkartenPort);
    c.Userlogin = Userlogin_an(INI_direkt(kDesktop, QStringLiteral("Userlogin"), 5));
    // Paths are read whole: one cut at 63 characters would name another database or folder.
    c.DBVerbindung = DBVerbindung_bilden(INI_ganz(kDesktop, QStringLiteral("Connect")));
    // The data directory defaults to a folder inside the program directory.
    const QString puffer = INI_ganz(kDesktop, QStringLiteral("Buffer")).trimmed();
    c.Pufferverzeichnis = puffer.isEmpty() ? G().Programmpfad + QStringLiteral("BUFFER")
                                            : Files::aufloesen(puffer, G().Programmpfad);
    ganzzahlWennNumerisch(kAD, QStringLiteral("BankID"), c.BankID);

    SaveSetting(QStringLiteral("Zembra-Control"), QStringLiteral("Common"), QStringLiteral("Wdir"), G().Programmpfad);
    SaveSetting(QStringLiteral("Zembra-Control"), QStringLiteral("Common"), QStringLiteral("Bdir"), c.Pufferverzeichnis);

    // A decimal comma reads as in the other numbers; text that is no number counts as 0.
    const QString glaettenText = INI_lesen(kTornavix, QStringLiteral("glaetten"), QStringLiteral("0"));
    const double glaetten = Zahlen::parse(glaettenText).value_or(Zahlen::Val(glaettenText));
    if (glaetten >= 0 && glaetten <= std::numeric_limits<int16_t>::max())
        c.Glaettung = static_cast<int16_t>(Zahlen::runden(glaetten));
    ganzzahlWennNumerisch(kDesktop, QStringLiteral("AwFarbeR"), c.AwFarbeR);
    ganzzahlWennNumerisch(kDesktop, QStringLiteral("AwFarbeG"), c.AwFarbeG);
    ganzzahlWennNumerisch(kDesktop, QStringLiteral("AwFarbeB"), c.AwFarbeB);
    const QString lufkor = INI_lesen(kTornavix, QStringLiteral("LufKor"), QStringLiteral("-1"));
    if (lufkor == QStringLiteral("-1") || lufkor == QStringLiteral("0"))
        c.LufKor = lufkor == QStringLiteral("-1");

    c.Chipkarte_aktiv = boolWert(INI_lesen(kDesktop, QStringLiteral("Chipkarte"), {}));
    c.Cpoint = boolWert(INI_lesen(kDesktop, QStringLiteral("Cpoint"), {}));
    c.Messautomatik = boolWert(INI_lesen(kDesktop, QStringLiteral("Messautomatik"), {}));
    c.Default_a_min = floatWert(INI_lesen(kMessung, QStringLiteral("a_min"), {}));
    c.Default_a_max = floatWert(INI_lesen(kMessung, QStringLiteral("a_max"), {}));
    c.Default_b_min = floatWert(INI_lesen(kMessung, QStringLiteral("b_min"), {}));
    c.Default_b_max = floatWert(INI_lesen(kMessung, QStringLiteral("b_max"), {}));
    c.Default_c_min = floatWert(INI_lesen(kMessung, QStringLiteral("c_min"), {}));
    c.Default_c_max = floatWert(INI_lesen(kMessung, QStringLiteral("c_max"), {}));
}

bool Installation_lesen()
{
    // Station 0 would number its rows 1 to 999999, where rows brought from elsewhere keep
    // their small ids: a stored 000000 is asked for again like a missing number.
    const auto gueltig = [](const QString& t) {
        static const QRegularExpression sechsZiffern(QStringLiteral("^\\d{1,6}$"));
        return sechsZiffern.match(t).hasMatch() && t.toInt() != 0;
    };
    Installation& i = G().ident;
    QString nr = INI_lesen(kInstallation, QStringLiteral("Stationsnummer"), {}).trimmed();
    QString revisor = INI_lesen(kInstallation, QStringLiteral("Revisor"), {}).trimmed();
    QString oem = INI_lesen(kInstallation, QStringLiteral("EigeneOEM"), {}).trimmed();

    if (!gueltig(nr)) {
        // Typed in the setting's digits, the number is kept in 0 to 9: the key scheme and the
        // settings file's code page take no others.
        auto a = Dialoge::InputBox(starttext(QStringLiteral("Start_Stationsnummer")),
                                   QStringLiteral("Zembra-Control"));
        if (a)
            a = Zahlen::lateinisch(*a);
        if (!a || !gueltig(a->trimmed())) {
            Dialoge::MsgBox(starttext(QStringLiteral("Start_KeineStation")),
                            Dialoge::Knoepfe::Ok, Dialoge::Symbol::Fehler);
            return false;
        }
        nr = a->trimmed();
        // What cannot be kept is asked again at the next start: the user is told why.
        const auto schreiben = [](const QString& schluessel, const QString& wert) {
            QString fehler;
            if (!INI_schreiben(kInstallation, schluessel, wert, &fehler))
                Dialoge::MsgBox(starttext(QStringLiteral("Start_NichtGespeichert")) + QStringLiteral("\n") + fehler,
                                Dialoge::Knoepfe::Ok, Dialoge::Symbol::Warnung);
        };
        schreiben(QStringLiteral("Stationsnummer"), nr.rightJustified(6, u'0'));
        if (revisor.isEmpty()) {
            revisor = Dialoge::InputBox(starttext(QStringLiteral("Start_Revisor")),
                                        QStringLiteral("Zembra-Control")).value_or(QString()).trimmed();
            schreiben(QStringLiteral("Revisor"), revisor);
        }
        if (oem.isEmpty()) {
            oem = Zahlen::lateinisch(Dialoge::InputBox(starttext(QStringLiteral("Start_EigeneOEM")),
                                                       QStringLiteral("Zembra-Control")).value_or(QString()))
                      .trimmed()
                      .left(3);
            schreiben(QStringLiteral("EigeneOEM"), oem);
        }
    }
    i.Stationsnummer = nr.rightJustified(6, u'0');
    i.Revisor = revisor;
    i.EigeneOEM = oem.left(3);
    return true;
}

bool PSI_lesen()
{
    const auto v = Zahlen::parse(INI_lesen(kDesktop, QStringLiteral("PSI"), {}));
    if (!v) {
        G().cfg.Einheitenfaktor = 1.0f;
        return false;
    }
    G().cfg.Einheitenfaktor = *v != 0.0 ? 14.5038f : 1.0f;
    return *v != 0.0;
}

void Erster_Start()
{
    // Fill in bench type and bench only where the settings file has none: a configured
    // installation keeps its bench.
    Einstellungen& c = G().cfg;
    if (INI_lesen(kAD, QStringLiteral("Typ"), {}).isEmpty()) {
        c.Banktyp = 1;
        INI_schreiben(kAD, QStringLiteral("Typ"), QStringLiteral("1"));
    }
    if (INI_lesen(kAD, QStringLiteral("BankID"), {}).isEmpty()) {
        c.BankID = 2;
        INI_schreiben(kAD, QStringLiteral("BankID"), QStringLiteral("2"));
    }
    const auto t1 = Dialoge::InputBox(starttext(QStringLiteral("Msgbox10")), starttext(QStringLiteral("Kalib")),
                                      INI_lesen(kTornavix, QStringLiteral("t1"), {}));
    if (t1) {
        if (const auto v = Zahlen::parse(*t1))
            INI_schreiben(kTornavix, QStringLiteral("t1"), INI_zahl(*v));
    }
}

QString Versionstext()
{
    QString v = QStringLiteral("%1.%2").arg(ZEMBRA_VERSION_MAJOR).arg(ZEMBRA_VERSION_MINOR);
    if (G().ablauf.debugModus)
        v += QStringLiteral("-%1").arg(ZEMBRA_VERSION_REVISION);
    return v;
}

QString Programmtitel()
{
    return QStringLiteral("Zembra-Control ") + Versionstext();
}

frmMain* Hauptfenster()
{
    return g_main.data();
}

namespace {

// A later start asks this one to come to the front: the main window once it shows, before
// that the dialog or start window the user sees.
void nachVorne()
{
    QWidget* w = g_main && g_main->isVisible() ? g_main.data() : QApplication::activeModalWidget();
    if (!w) {
        for (QWidget* t : QApplication::topLevelWidgets())
            if (qobject_cast<frmSplash*>(t) && t->isVisible())
                w = t;
    }
    if (!w)
        return;
    if (w->isMinimized())
        w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
    w->show();
    w->raise();
    w->activateWindow();
}

// The language of the interface has no row in the database: the database's texts (profiles,
// checklists) cannot follow it. Told to the user and logged; a database without any language yet
// (a new installation before its basis data) is the normal state of a first start, not a fault.
void SprachID_pruefen(QSqlDatabase& db)
{
    bool gefunden = false;
    if (!SprachID_lesen(db, &gefunden)) {
        const QString fehler = db.lastError().text();
        Log_schreiben(QStringLiteral("SprachID: the language table could not be read: ") + fehler);
        Dialoge::MsgBox(Sprachtext(QStringLiteral("Start_SprachIDFehlt")) + u' ' + G().cfg.Sprache.trimmed()
                            + QStringLiteral("\n") + fehler,
                        Dialoge::Knoepfe::Ok, Dialoge::Symbol::Warnung);
        return;
    }
    if (gefunden)
        return;
    QSqlQuery q(db);
    const bool leer = q.exec(QStringLiteral("select count(*) from Sprachen")) && q.next() && q.value(0).toInt() == 0;
    if (leer)
        return;
    Log_schreiben(QStringLiteral("SprachID: no row of Sprachen for the language \"%1\"").arg(G().cfg.Sprache.trimmed()));
    Dialoge::MsgBox(Sprachtext(QStringLiteral("Start_SprachIDFehlt")) + u' ' + G().cfg.Sprache.trimmed(),
                    Dialoge::Knoepfe::Ok, Dialoge::Symbol::Warnung);
}

// The main window goes with its own database connection (its destructor closes it); windows
// the registry still holds go too, with their bench devices and ports.
void Fenster_abraeumen()
{
    Hauptfensterdienst_setzen(nullptr);
    for (auto* liste : {&G().fenster.MessFenster, &G().fenster.LzMessFenster})
        for (auto& w : *liste)
            delete w.data();
    delete g_main.data();
    // Windows closed on the way out wait for their deferred delete.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

bool g_beendet = false; // the main window has closed for good: the program ends
bool g_inExec = false;  // the main event loop runs

} // namespace

void Programm_abschliessen()
{
    Fenster_abraeumen();
    Einzelinstanz::freigeben();
}

int Programm_ausfuehren(const QStringList& argumente)
{
    int ende = Main(argumente);
    if (ende < 0) {
        ende = 0;
        // A quit carried out while the start still ran (the main window closed before the
        // event loop) is not lost: the loop is not entered then.
        if (!g_beendet) {
            g_inExec = true;
            ende = QApplication::exec();
            g_inExec = false;
        }
    }
    Programm_abschliessen();
    return ende;
}

int Main(const QStringList& argumente)
{
    G().ablauf.debugModus = argumente.size() == 1 && argumente.front() == QStringLiteral("debug");
    g_beendet = false;

    // One instance per program directory. Nothing of the directory is read or written before:
    // a second start ends here and brings the running one to the front.
    const QString dir = Programmverzeichnis::pfad();
    QString sperrFehler;
    if (!Einzelinstanz::beanspruchen(dir, &nachVorne, &sperrFehler)) {
        // A running program was asked to come to the front: that is a start that ends well.
        if (sperrFehler.isEmpty())
            return 0;
        // The directory cannot be written: say so, in the language of a settings file that is
        // there to read (nothing is written), and end with an error.
        G().Programmpfad = dir + u'/';
        if (QFileInfo::exists(Files::findNoCase(Einstellungsdatei())))
            Sprache::waehlen();
        Dialoge::MsgBox(starttext(QStringLiteral("Start_VerzeichnisFehler")) + QStringLiteral("\n") + sperrFehler,
                        Dialoge::Knoepfe::Ok, Dialoge::Symbol::Fehler);
        return 1;
    }
    // Every way out of the start before the main window runs gives back what it took: the
    // lock, and once they exist the main window with its database connection.
    const auto abbrechen = [](int code) {
        Programm_abschliessen();
        return code;
    };

    // The program directory, filled with the shipped defaults on first start.
    QString fehler;
    const bool verzeichnisOk = Programmverzeichnis::einrichten(dir, &fehler);
    G().Programmpfad = dir + u'/';

    // The language comes first, so that the messages below are in it.
    Sprache::waehlen();
    Qt_Uebersetzung_laden(G().cfg.Sprache);
    if (!verzeichnisOk)
        Dialoge::MsgBox(starttext(QStringLiteral("Start_VerzeichnisFehler")) + QStringLiteral("\n") + fehler,
                        Dialoge::Knoepfe::Ok, Dialoge::Symbol::Warnung);
    // Settings or texts saved in another encoding are not read, and never written over.
    for (const QString& datei : {Einstellungsdatei(), Sprache::Sprachdatei()}) {
        const QString echt = Files::findNoCase(datei);
        if (const QString fremd = ProfileFile::foreignEncodingOf(echt); !fremd.isEmpty())
            Dialoge::MsgBox(starttext(QStringLiteral("Start_FremdeKodierung")) + QStringLiteral("\n")
                                + QDir::toNativeSeparators(echt) + QStringLiteral(" (") + fremd + u')',
                            Dialoge::Knoepfe::Ok, Dialoge::Symbol::Warnung);
    }

    // Settings.
    Einstellungen_lesen();
    errno = 0;
    if (!QDir().mkpath(G().cfg.Pufferverzeichnis))
        Dialoge::MsgBox(starttext(QStringLiteral("Start_VerzeichnisFehler")) + QStringLiteral("\n")
                            + QDir::toNativeSeparators(G().cfg.Pufferverzeichnis) + QStringLiteral(": ")
                            + Files::letzterFehler(),
                        Dialoge::Knoepfe::Ok, Dialoge::Symbol::Warnung);
    Steuerdateien_einrichten(G().cfg.Pufferverzeichnis);

    // Database and schema.
    if (!Datenbank_bereitstellen())
        return abbrechen(1);
    const bool dbNeu = !QFileInfo::exists(G().cfg.DBVerbindung);
    // The start's own connection is closed on every way out, so that a start that ends early
    // (cancelled login) leaves no open connection behind for the next one.
    EigeneVerbindung verbindung;
    QSqlDatabase& db = verbindung.db();
    {
        QString dbFehler;
        if (!Datenbank_lesbar(db, dbFehler)) {
            Dialoge::MsgBox(starttext(QStringLiteral("Start_DatenbankFehler")) + QStringLiteral("\n")
                                + QDir::toNativeSeparators(G().cfg.DBVerbindung) + QStringLiteral("\n") + dbFehler,
                            Dialoge::Knoepfe::Ok, Dialoge::Symbol::Fehler);
            Log_schreiben(QStringLiteral("Start: database %1 cannot be opened: %2").arg(G().cfg.DBVerbindung, dbFehler));
            return abbrechen(1);
        }
        // A database the program makes in its own directory holds the password hashes: for
        // its own account only. One elsewhere keeps the rules of its folder.
        if (dbNeu && QFileInfo(G().cfg.DBVerbindung).absolutePath() == QFileInfo(dir).absoluteFilePath())
            QFile::setPermissions(G().cfg.DBVerbindung, QFile::ReadOwner | QFile::WriteOwner);
        // A failed upgrade was rolled back, reported and logged: the start goes on with the
        // database as it was, and the next start tries again.
        Datenbank_aktualisieren(db);
        SprachID_pruefen(db);
        // The first administrator's profile, made before the basis data brought the languages,
        // gets its name in them (installations left without it get it back here).
        if (QSqlError f; !Profiltexte_ergaenzen(db, &f))
            Log_schreiben(QStringLiteral("Start: profile texts not completed: ") + f.text());
    }

    // Installation identity.
    if (!Installation_lesen())
        return abbrechen(1);

    // Start window, login, and the wait for either.
    QPointer<frmSplash> splash = new frmSplash;
    splash->show();
    splash->repaint();
    std::unique_ptr<frmLogin> login;
    if (G().cfg.Userlogin) {
        login = std::make_unique<frmLogin>();
        login->exec();
    }
    const bool anmeldungOk = login && login->Anmeldung_ok;
    G().ablauf.Splash_geschlossen = false;
    // The program's clock, so that a test can let the time pass without waiting for it.
    Warten::mitEreignissen(5000, [&] {
        return anmeldungOk || G().ablauf.Splash_geschlossen || splash.isNull() || (login && !login->isVisible());
    });
    if (splash)
        splash->close();
    if (G().cfg.Userlogin && !anmeldungOk)
        return abbrechen(0);
    login.reset();

    // Main window.
    g_main = new frmMain;
    g_main->setAttribute(Qt::WA_DeleteOnClose);
    // Closing the main window ends the program; top-level windows still open go with it. While
    // the start still runs there is no loop to end yet: the flag keeps the quit.
    QObject::connect(g_main, &frmMain::programmEnde, qApp, [] {
        g_beendet = true;
        if (g_inExec)
            QCoreApplication::quit();
    });
    Hauptfensterdienst_setzen(g_main);
    Subsysteme_anbinden(*g_main);
    g_main->mnuMessungChipkarte->setEnabled(G().cfg.Chipkarte_aktiv);
    g_main->mnuRevisionNeuChipkarte->setEnabled(G().cfg.Chipkarte_aktiv);

    // psi display.
    if (PSI_lesen())
        g_main->mnuOptionenPSI->setChecked(true);

    // First start of this user.
    if (GetSetting(QStringLiteral("Zembra"), QStringLiteral("Allgemein"), QStringLiteral("ErstesOeffnen"),
                   QStringLiteral("0")).toString() == QStringLiteral("0")) {
        Erster_Start();
        if (!Standardgeraet_anlegen(db))
            return abbrechen(1);
        if (Dialoge::MsgBox(starttext(QStringLiteral("Msgbox11")), Dialoge::Knoepfe::YesNo, Dialoge::Symbol::Frage)
            == Dialoge::Antwort::Yes)
            Basisdaten_einlesen(true);
        SaveSetting(QStringLiteral("Zembra"), QStringLiteral("Allgemein"), QStringLiteral("ErstesOeffnen"),
                    QStringLiteral("-1"));
    }

    // The window registry starts empty, sized for window numbers 0 to 2, before the bulk import
    // of old measurement files, which saves each file through a window of its own.
    G().fenster = Fensterregister{};
    if (INI_lesen(kDesktop, QStringLiteral("Update"), {}) != QStringLiteral("0"))
        Massenimport_ausfuehren();

    // The main window shows; the own address row.
    if (g_main)
        g_main->show();
    if (splash)
        splash->close();
    if (!Eigene_Adresse_anlegen(db))
        return abbrechen(1);

    // A user who may measure starts with a new measurement, unless the program ended meanwhile.
    if (!g_beendet && g_main && ZutrittCheck(6, 0, 0, true)) {
        G().fenster.Langzeitmodus = 0;
        NeuMessungDlg_zeigen();
    }
    return -1;
}
