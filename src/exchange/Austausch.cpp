#include "exchange/Austausch.h"

#include "archive/Bufferoeffnen.h"
#include "archive/Speichern.h"
#include "archive/frmMessungOeffnen.h"
#include "bench/frmOptions.h"
#include "core/Datenbank.h"
#include "core/Dialoge.h"
#include "core/Einstellungsdatei.h"
#include "core/Globals.h"
#include "core/Hauptfenster.h"
#include "core/Log.h"
#include "core/Messbilder.h"
#include "core/Sprache.h"
#include "exchange/Massenimport.h"
#include "exchange/frmBasisDownload.h"
#include "exchange/frmMassenimport.h"
#include "exchange/frmMassenimport2.h"
#include "exchange/frmVerzDialog.h"
#include "measure/Messfenster.h"
#include "measure/Messfensterregister.h"
#include "platform/Files.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPointer>

#include <stdexcept>

namespace {

const QString kDesktop = QStringLiteral("Desktop");
const QString kUpdate = QStringLiteral("Update");

/// A statement failed where the run cannot go on: it ends with [Desktop] Update unchanged.
struct Laufabbruch : std::runtime_error
{
    explicit Laufabbruch(const QString& grund)
        : std::runtime_error(grund.toStdString())
    {
    }
};

/// The lowest window number at or above 2 that no ordinary window, analysis or table holds.
int freieFensternummer()
{
    const Fensterregister& reg = G().fenster;
    int n = 2;
    for (; n < reg.MessFenster.size(); ++n)
        if (!reg.MessFenster[n] && (n >= reg.AnalyseFenster.size() || !reg.AnalyseFenster[n])
            && (n >= reg.TabellenFenster.size() || !reg.TabellenFenster[n]))
            break;
    return n;
}

enum class Dateiergebnis {
    Gespeichert,      // a new measurement of the regulator
    NichtGespeichert, // read, but the save failed: counted all the same
    Uebergangen       // no window, or the file was refused
};

/// One file through a stored-measurement window of its own: read by the opener on its direct
/// road (first three channels) and saved as a new measurement of the regulator with the file
/// itself as its buffer file. Windows that are open keep their numbers: the import takes the
/// lowest free one and gives it back.
Dateiergebnis Datei_importieren(const QString& pfad, const QString& ordner, const QString& typid,
                                const QString& seriennummer, qint64 regler, bool& fehler)
{
    Fensterregister& reg = G().fenster;
    const int32_t altAnzahl = reg.MessFensterAnzahl;
    const int16_t altNr = reg.MessFensterNr;
    const QPointer<Messfenster> altesFenster = Messfenster_Nr(altNr);
    const int nr = freieFensternummer();
    reg.MessFensterAnzahl = nr - 1;
    const bool offen = Messfenster_oeffnen(Messfamilie::Gewoehnlich);
    reg.MessFensterAnzahl = std::max(altAnzahl, reg.MessFensterAnzahl);
    const auto zurueck = [&] {
        reg.MessFensterNr = altesFenster ? altNr : int16_t{0};
        // The closed window's number is free again once the window is gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    QPointer<Messfenster> w = offen ? Messfenster_Nr(nr) : nullptr;
    if (!w) {
        zurueck();
        return Dateiergebnis::Uebergangen;
    }

    w->setWindowTitle(QDir::toNativeSeparators(pfad));
    double keinTyp = 0;
    w->Grenzlinien_setzen(keinTyp);
    w->mess_init();
    w->txtOEM->setText(ordner);
    w->Import = -1;
    QString datei = pfad;
    int16_t gelesen = 0;
    QString grund;
    Bufferdatei_oeffnen(*w, 0, datei, gelesen, &grund);
    if (gelesen != 0 || !w) {
        // A refused file is logged like an unreadable head and the run goes on.
        if (!grund.isEmpty())
            Log_schreiben(Sprachtext(QStringLiteral("frmMassenimport_Msgbox6")) + u' ' + QDir::toNativeSeparators(pfad)
                          + QStringLiteral(": ") + grund);
        fehler = true;
        if (w)
            w->verwerfen();
        zurueck();
        return Dateiergebnis::Uebergangen;
    }

    w->txtRegSerienNr->setText(seriennummer);
    w->Messid = 0;
    w->reglerSetzen(QString::number(regler));
    w->txtOEM->setText(typid == QLatin1String("0") ? QStringLiteral("Default") : ordner);
    // The save takes the loop picture of the current window number; an earlier window of this
    // number may have left one that is not this file's.
    reg.MessFensterNr = static_cast<int16_t>(std::min<int>(nr, std::numeric_limits<int16_t>::max()));
    QFile::remove(Schleifenbild_vorlaeufig(G().benutzer.BenutzerID, reg.MessFensterNr));
    int16_t gespeichert = 0;
    Messung_speichern(*w, pfad, gespeichert);
    const bool ok = w && gespeichert == 0 && w->Messid > 0;
    if (!ok)
        fehler = true;
    if (w)
        w->verwerfen();
    zurueck();
    return ok ? Dateiergebnis::Gespeichert : Dateiergebnis::NichtGespeichert;
}

class Lauf
{
public:
    /// Runs the import; true when every maker folder was gone through.
    bool ausfuehren();

private:
    bool typen(Massenimportdaten& daten, const QString& wurzel);
    /// false when the user aborted.
    bool zaehlen();

    QList<std::pair<QString, QString>> m_ordner; // folder name, type id
    bool m_fehler = false;
};

bool Lauf::zaehlen()
{
    // The progress window is not there when the type pass was cut short, or after the user
    // closed it.
    if (frmMassenimport2* f = frmMassenimport2_geladen())
        f->zaehlen();
    QCoreApplication::processEvents();
    const frmMassenimport2* f = frmMassenimport2_geladen();
    return !(f && f->ChkImportAbbrechen->isChecked());
}

bool Lauf::typen(Massenimportdaten& daten, const QString& wurzel)
{
    const auto erste = daten.naechsteTypid();
    if (!erste)
        throw Laufabbruch(daten.fehler());
    double naechste = *erste;
    bool voll = false;
    for (const Wurzeleintrag& e : Massenimport_Wurzel(wurzel)) {
        if (naechste > 999) {
            Dialoge::MsgBox(Sprachtext(QStringLiteral("frmMassenimport_Msgbox5")));
            voll = true;
            break;
        }
        if (!e.herstellerordner)
            continue;
        const auto typ = daten.Typ_fuer(e.name, naechste);
        if (!typ)
            throw Laufabbruch(daten.fehler());
        if (typ->gefunden)
            m_ordner.push_back({e.name, typ->typid});
    }
    return !voll;
}

bool Lauf::ausfuehren()
{
    // The first run of an installation: the workstation is set up before anything else.
    if (INI_lesen(kDesktop, kUpdate, {}) == QStringLiteral("2")) {
        Dialoge::MsgBox(Sprachtext(QStringLiteral("frmMassenimport_Msgbox9")), Dialoge::Knoepfe::Ok);
        frmOptions_ErstesMal_zeigen();
        INI_schreiben(kDesktop, kUpdate, QStringLiteral("1"));
    }
    if (Dialoge::MsgBox(Sprachtext(QStringLiteral("frmMassenimport_Msgbox1")) + u'\n'
                            + Sprachtext(QStringLiteral("frmMassenimport_Msgbox2")),
                        Dialoge::Knoepfe::YesNo, Dialoge::Symbol::Frage)
        != Dialoge::Antwort::Yes) {
        INI_schreiben(kDesktop, kUpdate, QStringLiteral("0"));
        return false;
    }
    Hauptfensterdienst* haupt = Messhauptfenster();
    QWidget* eltern = haupt ? haupt->widget() : nullptr;
    if (!frmMassenimport_fragen(eltern)) {
        frmMassenimport::entladen();
        Dialoge::MsgBox(Sprachtext(QStringLiteral("frmMassenimport_Msgbox12")));
        return false;
    }

    // The root: the old installation's folder beside the program (names ignore case, so the
    // data directory BUFFER is it), else one the user picks; used for this run only.
    QString wurzel = Files::findNoCase(Files::aufloesen(QStringLiteral("C:\\buffer"), G().Programmpfad));
    if (!QFileInfo(wurzel).isDir()) {
        G().ablauf.VerzStart = Files::aufloesen(QStringLiteral("C:\\"), G().Programmpfad);
        // Closing the picker is no choice: a directory picked for something else earlier must
        // not become the root.
        G().ablauf.VerzAuswahl.clear();
        frmVerzDialog_zeigen(Sprachtext(QStringLiteral("frmMassenimport_Msgbox3")), eltern);
        wurzel = G().ablauf.VerzAuswahl;
        if (wurzel.isEmpty() || !QFileInfo(wurzel).isDir()) {
            Dialoge::MsgBox(Sprachtext(QStringLiteral("frmMassenimport_Msgbox4")));
            return false;
        }
    }

    EigeneVerbindung v;
    if (!v.offen())
        throw Laufabbruch(v.db().lastError().text());
    Massenimportdaten daten(v.db(), G().ident.Stationsnummer);

    if (typen(daten, wurzel)) {
        // The progress shows in the main window, which a start-time run shows first.
        if (eltern && !eltern->isVisible())
            eltern->show();
        frmMassenimport2_zeigen();
    }
    if (m_ordner.isEmpty()) {
        Dialoge::MsgBox(Sprachtext(QStringLiteral("frmMassenimport_Msgbox11")) + QStringLiteral(" '")
                        + QDir::toNativeSeparators(wurzel) + u'\'');
        return false;
    }

    for (const auto& [ordner, typid] : std::as_const(m_ordner)) {
        const QString ordnerpfad = wurzel + u'/' + ordner;
        for (const QString& datei : Massenimport_Dateien(ordnerpfad)) {
            const QString pfad = ordnerpfad + u'/' + datei;
            const QString seriennummer = Massenimport_Seriennummer(datei);
            const auto gefunden = daten.Regler_finden(seriennummer, typid);
            if (!gefunden)
                throw Laufabbruch(daten.fehler());
            qint64 regler = *gefunden;
            const bool neu = regler == 0;
            if (neu) {
                QString grund;
                regler = daten.Regler_anlegen(seriennummer, typid, grund);
                if (regler == 0) {
                    Log_schreiben(Sprachtext(QStringLiteral("frmMassenimport_Msgbox7")) + seriennummer
                                  + Sprachtext(QStringLiteral("frmMassenimport_Msgbox8")) + QStringLiteral(": ") + grund);
                    m_fehler = true;
                    continue;
                }
            } else {
                // A file imported before has a measurement of its regulator in the same minute.
                const Kopfzeit kopf = Massenimport_Kopfzeit(pfad);
                if (!kopf.gelesen) {
                    Log_schreiben(Sprachtext(QStringLiteral("frmMassenimport_Msgbox6")) + u' '
                                  + QDir::toNativeSeparators(pfad));
                    m_fehler = true;
                    continue;
                }
                if (kopf.aufnahme) {
                    const auto schon = daten.schon_importiert(regler, *kopf.aufnahme);
                    if (!schon)
                        throw Laufabbruch(daten.fehler());
                    if (*schon) {
                        if (!zaehlen())
                            return false;
                        continue;
                    }
                }
            }
            const Dateiergebnis e = Datei_importieren(pfad, ordner, typid, seriennummer, regler, m_fehler);
            // A regulator made for this file goes again when the file did not become its
            // measurement: a refused file leaves no empty regulator behind for the upload.
            if (neu && e != Dateiergebnis::Gespeichert && !daten.Regler_entfernen(regler))
                throw Laufabbruch(daten.fehler());
            if (e != Dateiergebnis::Uebergangen && !zaehlen())
                return false;
        }
    }

    INI_schreiben(kDesktop, kUpdate, QStringLiteral("0"));
    if (m_fehler)
        Dialoge::MsgBox(Sprachtext(QStringLiteral("frmMassenimport_Msgbox10"))
                        + QDir::toNativeSeparators(Logdatei()) + QStringLiteral("'."));
    frmMassenimport::entladen();
    Dialoge::MsgBox(Sprachtext(QStringLiteral("frmMassenimport_Msgbox12")));
    return true;
}

} // namespace

void Massenimport_ausfuehren()
{
    Lauf lauf;
    try {
        lauf.ausfuehren();
    } catch (const Laufabbruch& a) {
        const QString grund = QString::fromStdString(a.what());
        Log_schreiben(QStringLiteral("Massenimport: ") + grund);
        if (G().ablauf.debugModus)
            Dialoge::MsgBox(grund, Dialoge::Knoepfe::Ok, Dialoge::Symbol::Fehler);
    }
    frmMassenimport2_entladen();
    frmMessungOeffnen_entladen();
}

void Basisdaten_einlesen(bool nurDateiEinlesen)
{
    Hauptfensterdienst* haupt = Messhauptfenster();
    frmBasisDownload w(haupt ? haupt->widget() : nullptr);
    w.NurDateiEinlesen = nurDateiEinlesen;
    w.anzeigen();
}
