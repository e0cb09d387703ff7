#pragma once

#include "platform/Kartenleser.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class Chipkartensatz;

// The chip card reader as the program speaks to it: five text commands on the reader chosen by
// the settings ([Chipcard] Reader: "Simulation" keeps cards as files in the folder of
// [Chipcard] Folder; "PCSC" uses a PC/SC reader through pcscd, see PcscKartenleser). The program holds no handle: the search command binds the reader, and
// the status, read and write commands rely on the last search.
namespace Chipkarte {

/// Deadline of each reader call, ms.
constexpr int kFristMs = 5000;
/// The reader cannot be called at all (no reader of that kind in this program, or it failed to start).
constexpr int32_t NichtAufrufbar = -1;
/// A command that is none of the five.
constexpr int32_t UnbekannterBefehl = 4109;
/// The write was accepted but the card read back holds other bytes.
constexpr int32_t Abweichung = 4110;

/// The reader the settings choose, in [Chipcard]: Reader, Folder and PcscReader.
struct Leserwahl
{
    enum class Art { Keine, Simulation, Pcsc };
    Art art = Art::Keine;   // Keine: Reader is not set or names no reader of this program
    QString art_text;       // Reader as it stands
    QString ordner;         // Folder: the simulated reader's card files, "CHIPCARDS" when not set
    QString pcscName;       // PcscReader: part of the PC/SC reader's name; empty: the first reader
};
Leserwahl Leserwahl_lesen();
/// Writes Reader, Folder and PcscReader; a choice of none writes nothing. False when the
/// settings file could not be written.
bool Leserwahl_schreiben(const Leserwahl& w);

/// Creates the reader that the settings name; nullptr with a reason when there is none. The
/// simulated reader's folder is created when it is not there yet.
std::unique_ptr<Kartenleser> Kartenleser_erzeugen(QString* fehler = nullptr);
/// Replaces the reader the settings name (tests); an empty function restores the settings.
void Fabrik_setzen(std::function<std::unique_ptr<Kartenleser>()> fabrik);
/// Forgets the bound reader and a replaced factory.
void zuruecksetzen();

/// Runs one text command: "Device,SearchComPort,<port>", "Card,Info,Status",
/// "Card,MemRead,<address>,<length>", "Card,MemWrite,<address>,<length>" (data: the bytes) and
/// "System,ConvertErrCode,<code in hex>". The reply buffer holds what the reader answered;
/// for the text answers it ends at the first zero byte. Returns 0 when done.
int32_t SCardComand(const QByteArray& befehl, const QByteArray& daten, QByteArray& antwort);

/// The search command for the reader at COM port `port`.
QByteArray Suchbefehl(int port);
/// "Device,SearchComPort,<port>": 0 reader there, 4104 none, NichtAufrufbar no reader to call.
int32_t Suchen(int port);
/// "Card,Info,Status": the answer up to its first zero byte ("active" = a usable card).
int32_t Status(QString& antwort);
/// "Card,MemRead,32,200": the 200 bytes of the record.
int32_t Lesen(QByteArray& satz);
/// "Card,MemWrite,32,200" with the record, its check number computed anew.
int32_t Schreiben(const Chipkartensatz& satz);
/// Writes the record and reads the card back: 0 only when the card now holds the record as
/// written. Otherwise the code of the refused write or read, or Abweichung when the card holds
/// other bytes; `fehler` (optional) then gets the reason as a text to show. A write that did not
/// finish is noted with its record (see Unterbrochener_Satz).
int32_t Schreiben_und_pruefen(const Chipkartensatz& satz, QString* fehler = nullptr);
/// "System,ConvertErrCode,<hex>": the reader's own text for a result code, as the log takes it.
QString Lesertext(int32_t code);
/// The text of a result code for the user: the language file's for the codes every reader
/// shares, the reader's own (Lesertext) for any other.
QString Fehlertext(int32_t code);
/// A status reply as the user reads it: the language file's text for the replies every reader
/// gives ("active", "no card", "card not usable"), any other reply as it stands.
QString Statustext(const QString& antwort);

/// What to tell of a record that fails its check number: that the card is empty (all its bytes
/// 00 or FF, "Chipcard_Leer"), else that its check number is wrong ("Chipcard_MsgBox7").
QString Ungueltig_Text(const Chipkartensatz& satz);
/// The record a write that did not finish was to put on the card `gelesen`, when `gelesen`
/// fails its check number and has the chip id of that write: the card was pulled during the
/// write and holds part of the record. The note is taken, so it is offered once; a read of that
/// card with a valid record, or a finished write onto it, forgets it too.
std::optional<Chipkartensatz> Unterbrochener_Satz(const QByteArray& gelesen);

/// True when a search result means that the reader is missing, cannot be called, or the
/// service it is reached through is not running.
bool Suche_gescheitert(int32_t code);
/// What every window does when the search failed: the text of "Msgbox12" (no reader found),
/// "Chipcard_KeinDienst" (the reader service is not running) or "Msgbox9" (the reader cannot be
/// called) in a message box and the reason in the log, chip cards off (Chipkarte_aktiv), and the
/// main window's two chip card entries disabled.
void Suche_fehlgeschlagen(int32_t code);

} // namespace Chipkarte
