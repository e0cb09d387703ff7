/*
 * Routes the program's chip card commands to one reader object kept in file-local state. A search
 * creates the reader from the settings (or from a test factory) and binds it; status, read, write
 * and error-text commands then go to that bound reader until the next search or reset. SCardComand
 * parses each comma-separated text command, checks its numbers and buffer limits, and calls the
 * reader with the kFristMs deadline. Schreiben_und_pruefen writes, reads back and compares, and
 * notes the record of a failed write so that Lesen or Unterbrochener_Satz can later clear or hand
 * out that note.
 */
#include "devices/Chipkarte.h"

#include "core/Dialoge.h"
#include "core/Einstellungsdatei.h"
#include "core/Globals.h"
#include "core/Hauptfenster.h"
#include "core/Log.h"
#include "core/Sprache.h"
#include "devices/Chipkartensatz.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/PcscKartenleser.h"
#include "platform/SimulatedKartenleser.h"

#include <QDir>
#include <QFileInfo>
#include <QList>

#include <optional>
#include <utility>

namespace Chipkarte {

namespace {

// State shared by every function here: the optional test factory, the reader bound by the last
// search, and the note of an unfinished write.
struct Zustand
{
    // When set, Kartenleser_erzeugen calls it instead of reading the settings.
    std::function<std::unique_ptr<Kartenleser>()> fabrik;
    std::unique_ptr<Kartenleser> leser; // bound by the last search
    // The record the last write that did not finish was to put on its card (whose chip id it holds).
    std::optional<Chipkartensatz> unterbrochen;
};

// Built on first call; at that moment it also registers, once, a reset callback that replaces the
// whole state with a fresh one, dropping reader, factory and note together.
Zustand& z()
{
    static Zustand s = [] {
        Zuruecksetzen_anmelden([] { z() = Zustand{}; });
        return Zustand{};
    }();
    return s;
}

// A MemRead longer than this is refused with Adressfehler before the reader is called; status and
// error-text replies are cut to this length.
constexpr int kPuffer = 200; // reply buffer of the commands that answer

/// A decimal number of the command text (digits only); nullopt otherwise.
std::optional<int> dezimal(const QByteArray& t)
{
    // At most 9 digits, so toInt cannot overflow an int (999,999,999 fits). Signs and blanks are
    // refused: "-1" or " 5" give nullopt, while "0032" gives 32.
    if (t.isEmpty() || t.size() > 9)
        return std::nullopt;
    for (char c : t)
        if (c < '0' || c > '9')
            return std::nullopt;
    return t.toInt();
}

// Cuts at the first zero byte: "active\0xy" gives "active"; without a zero byte the whole array is
// kept.
QByteArray bisNull(const QByteArray& b)
{
    const qsizetype p = b.indexOf('\0');
    return p < 0 ? b : b.left(p);
}

} // namespace

Leserwahl Leserwahl_lesen()
{
    const QString abschnitt = QStringLiteral("Chipcard");
    Leserwahl w;
    w.art_text = INI_lesen(abschnitt, QStringLiteral("Reader"), QString()).trimmed();
    // Trimmed and compared case-insensitively, so " pcsc " selects Pcsc; any other text leaves
    // Keine while art_text keeps it for the error message.
    if (w.art_text.compare(QStringLiteral("Simulation"), Qt::CaseInsensitive) == 0)
        w.art = Leserwahl::Art::Simulation;
    else if (w.art_text.compare(QStringLiteral("PCSC"), Qt::CaseInsensitive) == 0)
        w.art = Leserwahl::Art::Pcsc;
    w.ordner = INI_lesen(abschnitt, QStringLiteral("Folder"), QStringLiteral("CHIPCARDS")).trimmed();
    w.pcscName = INI_lesen(abschnitt, QStringLiteral("PcscReader"), QString()).trimmed();
    return w;
}

bool Leserwahl_schreiben(const Leserwahl& w)
{
    // A choice of none counts as success without touching the file.
    if (w.art == Leserwahl::Art::Keine)
        return true;
    const QString abschnitt = QStringLiteral("Chipcard");
    bool ok = INI_schreiben(abschnitt, QStringLiteral("Reader"),
                            w.art == Leserwahl::Art::Simulation ? QStringLiteral("Simulation") : QStringLiteral("PCSC"));
    // ok stands right of &&, so each key is written even after an earlier write failed; the result
    // is false if any one failed.
    ok = INI_schreiben(abschnitt, QStringLiteral("Folder"), w.ordner.trimmed()) && ok;
    ok = INI_schreiben(abschnitt, QStringLiteral("PcscReader"), w.pcscName.trimmed()) && ok;
    return ok;
}

std::unique_ptr<Kartenleser> Kartenleser_erzeugen(QString* fehler)
{
    // A test factory wins over the settings; its result is returned as is and fehler stays
    // untouched, even for nullptr.
    if (z().fabrik)
        return z().fabrik();
    const Leserwahl wahl = Leserwahl_lesen();
    const QString& art = wahl.art_text;
    if (wahl.art == Leserwahl::Art::Simulation) {
        // A new workstation has no card folder yet: the reader is there, it holds no card.
        const QString ordner = Files::aufloesen(wahl.ordner.isEmpty() ? QStringLiteral("CHIPCARDS") : wahl.ordner,
                                                G().Programmpfad);
        // A folder that cannot be created is only logged; the simulated reader is still returned.
        if (!QFileInfo(ordner).isDir() && !QDir().mkpath(ordner))
            Log_schreiben(QStringLiteral("Chip card reader: the card folder %1 could not be created: %2")
                              .arg(QDir::toNativeSeparators(ordner), Files::letzterFehler()));
        return std::make_unique<SimulatedKartenleser>(ordner, Clock::current());
    }
    if (wahl.art == Leserwahl::Art::Pcsc) {
        PcscKartenleser::Einstellungen e;
        e.leserName = wahl.pcscName;
        bool ok = false;
        // Read as hex with default "FF"; a non-hex text, or a value such as "1FF" (511) above one
        // byte, refuses the reader.
        const QString klasse = INI_lesen(QStringLiteral("Chipcard"), QStringLiteral("PcscClass"), QStringLiteral("FF")).trimmed();
        const uint k = klasse.toUInt(&ok, 16);
        if (!ok || k > 0xFF) {
            if (fehler)
                *fehler = QStringLiteral("[Chipcard] PcscClass is no hex byte");
            return nullptr;
        }
        e.klasse = static_cast<uint8_t>(k);
        // Decimal block size, default 64, accepted only from 1 to 255.
        const int block = INI_lesen(QStringLiteral("Chipcard"), QStringLiteral("PcscChunk"), QStringLiteral("64")).trimmed().toInt(&ok);
        if (!ok || block < 1 || block > 255) {
            if (fehler)
                *fehler = QStringLiteral("[Chipcard] PcscChunk must be 1 to 255");
            return nullptr;
        }
        e.block = block;
        if (!PcscKartenleser::befehleLesen(INI_lesen(QStringLiteral("Chipcard"), QStringLiteral("PcscCommands"), QString()),
                                           e.befehle)) {
            if (fehler)
                *fehler = QStringLiteral("[Chipcard] PcscCommands holds no hex command list");
            return nullptr;
        }
        return std::make_unique<PcscKartenleser>(std::move(e));
    }
    // An empty Reader and an unknown one get different reasons.
    if (fehler)
        *fehler = art.isEmpty() ? QStringLiteral("no chip card reader is configured ([Chipcard] Reader)")
                                : QStringLiteral("chip card reader \"%1\" is not supported").arg(art);
    return nullptr;
}

void Fabrik_setzen(std::function<std::unique_ptr<Kartenleser>()> fabrik)
{
    z().fabrik = std::move(fabrik);
    // The bound reader is dropped, so the next search builds its reader through the new factory.
    z().leser.reset();
}

void zuruecksetzen()
{
    z() = Zustand{};
}

int32_t SCardComand(const QByteArray& befehl, const QByteArray& daten, QByteArray& antwort)
{
    // Cleared first, so every failing path leaves an empty reply.
    antwort.clear();
    const QList<QByteArray> teile = befehl.split(',');
    // Each search replaces the bound reader, even when creation fails: the reader is then null and
    // later commands answer KeinLeser.
    if (teile.size() == 3 && teile[0] == "Device" && teile[1] == "SearchComPort") {
        const auto port = dezimal(teile[2]);
        if (!port)
            return UnbekannterBefehl;
        QString fehler;
        z().leser = Kartenleser_erzeugen(&fehler);
        if (!z().leser) {
            Log_schreiben(QStringLiteral("Chip card reader: ") + fehler);
            return NichtAufrufbar;
        }
        return z().leser->suchen(*port, kFristMs);
    }
    // Syntax is checked before the reader, so a malformed command answers UnbekannterBefehl even
    // when no reader is bound.
    Kartenleser* l = z().leser.get();
    if (teile.size() == 3 && teile[0] == "Card" && teile[1] == "Info" && teile[2] == "Status") {
        if (!l)
            return Kartenleser::KeinLeser;
        const Kartenleser::Antwort a = l->status(kFristMs);
        antwort = a.daten.left(kPuffer);
        return a.code;
    }
    if (teile.size() == 4 && teile[0] == "Card" && (teile[1] == "MemRead" || teile[1] == "MemWrite")) {
        const auto adresse = dezimal(teile[2]);
        const auto laenge = dezimal(teile[3]);
        if (!adresse || !laenge)
            return UnbekannterBefehl;
        if (!l)
            return Kartenleser::KeinLeser;
        if (teile[1] == "MemRead") {
            // Only the length is limited here; the address goes to the reader unchecked.
            if (*laenge > kPuffer)
                return Kartenleser::Adressfehler;
            const Kartenleser::Antwort a = l->lesen(*adresse, *laenge, kFristMs);
            antwort = a.daten;
            return a.code;
        }
        // The data must match the stated length exactly: "Card,MemWrite,32,200" needs 200 bytes.
        if (daten.size() != *laenge)
            return Kartenleser::Adressfehler;
        return l->schreiben(*adresse, daten, kFristMs);
    }
    if (teile.size() == 3 && teile[0] == "System" && teile[1] == "ConvertErrCode") {
        bool ok = false;
        // The code is hex: "1010" gives 4112. Lesertext sends the unsigned value, so -1 travels as
        // "FFFFFFFF" and the cast turns it back into -1.
        const uint32_t code = teile[2].toUInt(&ok, 16);
        if (!ok)
            return UnbekannterBefehl;
        if (!l)
            return Kartenleser::KeinLeser;
        antwort = l->fehlertext(static_cast<int32_t>(code)).left(kPuffer);
        return Kartenleser::Ok;
    }
    return UnbekannterBefehl;
}

QByteArray Suchbefehl(int port)
{
    // For port 3 this gives "Device,SearchComPort,3".
    return QByteArrayLiteral("Device,SearchComPort,") + QByteArray::number(port);
}

int32_t Suchen(int port)
{
    QByteArray antwort;
    // Any reply of the search is discarded; only the code counts.
    return SCardComand(Suchbefehl(port), {}, antwort);
}

int32_t Status(QString& antwort)
{
    QByteArray puffer;
    const int32_t code = SCardComand(QByteArrayLiteral("Card,Info,Status"), {}, puffer);
    antwort = QString::fromLatin1(bisNull(puffer));
    return code;
}

int32_t Lesen(QByteArray& satz)
{
    QByteArray puffer;
    // Reads 200 bytes from card address 32; on any failure satz is left empty.
    const int32_t code = SCardComand(QByteArrayLiteral("Card,MemRead,32,200"), {}, puffer);
    satz = code == Kartenleser::Ok ? puffer : QByteArray();
    // A reader that answered with fewer bytes delivered no record.
    if (code == Kartenleser::Ok && satz.size() != Chipkartensatz::kLaenge)
        return Kartenleser::KeineKarte;
    // The card of an unfinished write that holds a whole record was not torn (or was mended).
    if (code == Kartenleser::Ok && z().unterbrochen) {
        const Chipkartensatz gelesen = Chipkartensatz::ausBytes(satz);
        if (gelesen.pruefenText() && gelesen.chipID() == z().unterbrochen->chipID())
            z().unterbrochen.reset();
    }
    return code;
}

int32_t Schreiben(const Chipkartensatz& satz)
{
    QByteArray antwort;
    return SCardComand(QByteArrayLiteral("Card,MemWrite,32,200"), satz.zumSchreiben(), antwort);
}

int32_t Schreiben_und_pruefen(const Chipkartensatz& satz, QString* fehler)
{
    // Each failure path sets the reason, logs it, and notes the record; the note is rebuilt from
    // the bytes actually written, so its check number is the recomputed one.
    const auto grund = [&](int32_t code, const QString& text, const QString& log) {
        if (fehler)
            *fehler = text;
        Log_schreiben(QStringLiteral("Chip card write: ") + QString::number(code) + QStringLiteral(": ") + log);
        // The card may hold part of the record now; its next read is told so.
        z().unterbrochen = Chipkartensatz::ausBytes(satz.zumSchreiben());
        return code;
    };
    // Falls back to the bare number when the language file or the reader has no text for the code.
    const auto lesergrund = [&](int32_t code) {
        const QString t = Fehlertext(code);
        const QString l = Lesertext(code);
        return grund(code, t.isEmpty() ? QString::number(code) : t, l.isEmpty() ? QString::number(code) : l);
    };
    const QByteArray soll = satz.zumSchreiben();
    if (const int32_t code = Schreiben(satz); code != Kartenleser::Ok)
        return lesergrund(code);
    QByteArray zurueck;
    // This read-back can itself clear an older note for the same chip, through Lesen.
    if (const int32_t code = Lesen(zurueck); code != Kartenleser::Ok)
        return lesergrund(code);
    // The record is the 199 characters before the end byte.
    if (zurueck.left(Chipkartensatz::kLaenge - 1) != soll.left(Chipkartensatz::kLaenge - 1))
        return grund(Abweichung, Sprachtext(QStringLiteral("Chipcard_Abweichung")),
                     QStringLiteral("the card holds other bytes than were written"));
    // A verified write also forgets a note for this chip left from an earlier try.
    if (z().unterbrochen && z().unterbrochen->chipID() == satz.chipID())
        z().unterbrochen.reset();
    if (fehler)
        fehler->clear();
    return Kartenleser::Ok;
}

// The code goes out as the upper-case hex of its unsigned value; the result is empty when the
// command fails, for instance when no reader is bound.
QString Lesertext(int32_t code)
{
    QByteArray puffer;
    const QByteArray befehl = QByteArrayLiteral("System,ConvertErrCode,")
                              + QByteArray::number(static_cast<uint32_t>(code), 16).toUpper();
    if (SCardComand(befehl, {}, puffer) != Kartenleser::Ok)
        return {};
    return QString::fromLatin1(bisNull(puffer));
}

// Known codes map to language texts; any other code is logged with the reader's text and shown to
// the user by its hex number.
QString Fehlertext(int32_t code)
{
    switch (code) {
    case Kartenleser::KeinLeser:
        return Sprachtext(QStringLiteral("Chipcard_Fehler_KeinLeser"));
    case Kartenleser::KeineKarte:
        return Sprachtext(QStringLiteral("Chipcard_Fehler_KeineKarte"));
    case Kartenleser::Adressfehler:
        return Sprachtext(QStringLiteral("Chipcard_Fehler_Adresse"));
    case Kartenleser::Schreibfehler:
        return Sprachtext(QStringLiteral("Chipcard_Fehler_Schreiben"));
    case Kartenleser::Fristablauf:
        return Sprachtext(QStringLiteral("Chipcard_Fehler_Frist"));
    case Kartenleser::KeinDienst:
        return Sprachtext(QStringLiteral("Chipcard_Fehler_KeinDienst"));
    case UnbekannterBefehl:
        return Sprachtext(QStringLiteral("Chipcard_Fehler_Befehl"));
    case Abweichung:
        return Sprachtext(QStringLiteral("Chipcard_Abweichung"));
    default: {
        // The reader's own text is English whatever the program's language: it goes to the log,
        // the user reads a text of the program's with the code.
        const QString nummer = QString::number(static_cast<uint32_t>(code), 16).toUpper();
        const QString leser = Lesertext(code);
        Log_schreiben(QStringLiteral("Chip card reader: code %1%2").arg(nummer, leser.isEmpty() ? QString() : u' ' + leser));
        return Sprachtext(QStringLiteral("Chipcard_Fehler_Unbekannt")).arg(nummer);
    }
    }
}

QString Statustext(const QString& antwort)
{
    // Only exact replies are translated; a reply with trailing blanks stays as it stands.
    if (antwort == QLatin1String(Kartenleser::Aktiv))
        return Sprachtext(QStringLiteral("Chipcard_Status_aktiv"));
    if (antwort == QLatin1String("no card"))
        return Sprachtext(QStringLiteral("Chipcard_Status_keineKarte"));
    if (antwort == QLatin1String("card not usable"))
        return Sprachtext(QStringLiteral("Chipcard_Status_unbrauchbar"));
    return antwort;
}

QString Ungueltig_Text(const Chipkartensatz& satz)
{
    // Chooses between the empty-card text and the wrong-check-number text.
    return satz.leer() ? Sprachtext(QStringLiteral("Chipcard_Leer")) : Sprachtext(QStringLiteral("Chipcard_MsgBox7"));
}

std::optional<Chipkartensatz> Unterbrochener_Satz(const QByteArray& gelesen)
{
    const Chipkartensatz satz = Chipkartensatz::ausBytes(gelesen);
    // Returns the note only when one exists, the record read fails its check, and the chip ids
    // match.
    if (!z().unterbrochen || satz.pruefenText() || satz.chipID() != z().unterbrochen->chipID())
        return std::nullopt;
    // std::exchange hands the note out and clears it, so a second call for the same card returns
    // nullopt.
    return std::exchange(z().unterbrochen, std::nullopt);
}

bool Suche_gescheitert(int32_t code)
{
    // NichtAufrufbar is -1, the code the search returns when no reader could be created.
    return code == Kartenleser::KeinLeser || code == Kartenleser::KeinDienst || code == NichtAufrufbar;
}

void Suche_fehlgeschlagen(int32_t code)
{
    const QString meldung = code == Kartenleser::KeinLeser    ? Sprachtext(QStringLiteral("Msgbox12"))
                            : code == Kartenleser::KeinDienst ? Sprachtext(QStringLiteral("Chipcard_KeinDienst"))
                                                              : Sprachtext(QStringLiteral("Msgbox9"));
    // With NichtAufrufbar no reader is bound to ask, so the log gets only the number; otherwise
    // the entry reads "code: reader text".
    const QString grund = code == NichtAufrufbar ? QString() : Lesertext(code);
    Log_schreiben(QStringLiteral("Chip card reader search: ")
                  + (grund.isEmpty() ? QString::number(code) : QString::number(code) + QStringLiteral(": ") + grund));
    Dialoge::MsgBox(meldung, Dialoge::Knoepfe::Ok);
    // Chip cards are switched off in memory and both menu entries are disabled, so the user cannot
    // start another chip card action.
    G().cfg.Chipkarte_aktiv = false;
    Menue_aktivieren(QStringLiteral("mnuMessungChipkarte"), false);
    Menue_aktivieren(QStringLiteral("mnuRevisionNeuChipkarte"), false);
}

} // namespace Chipkarte
