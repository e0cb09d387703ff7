#pragma once

#include <QString>

#include <deque>
#include <optional>
#include <vector>

class QWidget;

// Every message box, question, input box and file dialog of the program goes through here,
// so that tests can script the answers and read what was asked.
namespace Dialoge {

enum class Knoepfe { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };
enum class Symbol { Keins, Info, Warnung, Fehler, Frage };
enum class Antwort { Ok, Cancel, Yes, No, Retry, Abort, Ignore };

/// What a dialog was asked; kept while scripting is on.
struct Aufruf
{
    enum Art { Meldung, Eingabe, DateiOeffnen, DateiSpeichern, Kennwort } art = Meldung;
    QString text;
    QString titel;
    QString vorgabe; // preset answer of an input box, start folder of a file dialog
    Knoepfe knoepfe = Knoepfe::Ok;
    Symbol symbol = Symbol::Keins;
};

/// A message box; the title defaults to "Zembra". standard: the button Enter presses (the
/// first one when not given). Escape and a close of the box answer Cancel (Abort beside Retry
/// and Ignore), or the one button of a message; a question of Yes and No only takes neither and
/// waits for Yes or No.
Antwort MsgBox(const QString& text, Knoepfe knoepfe = Knoepfe::Ok, Symbol symbol = Symbol::Keins,
               const QString& titel = {}, QWidget* parent = nullptr, std::optional<Antwort> standard = std::nullopt);
/// An input box; nullopt on Cancel.
std::optional<QString> InputBox(const QString& prompt, const QString& titel = {}, const QString& vorgabe = {},
                                QWidget* parent = nullptr);
/// An input box whose text is masked (a password); nullopt on Cancel. Scripted from the same
/// queue as InputBox; what was typed is never kept in the record of asked dialogs.
std::optional<QString> KennwortBox(const QString& prompt, const QString& titel = {}, QWidget* parent = nullptr);
/// File dialogs; an empty text when the user cancels.
QString DateiOeffnen(const QString& titel, const QString& verzeichnis, const QString& filter,
                     QWidget* parent = nullptr);
QString DateiSpeichern(const QString& titel, const QString& verzeichnis, const QString& filter,
                       QWidget* parent = nullptr);

// --- scripting (tests) ---
/// Switches scripting on or off; on, nothing is shown and answers come from the queues.
void skripten(bool an);
bool geskriptet();
/// Queues the answer of the next message box (unqueued: Ok, Cancel or No, whichever the box has).
void naechsteAntwort(Antwort a);
/// Queues the answer of the next input box (nullopt = Cancel; unqueued: Cancel).
void naechsteEingabe(std::optional<QString> text);
/// Queues the answer of the next file dialog (unqueued: cancelled).
void naechsteDatei(const QString& pfad);
/// Everything asked since scripting was switched on or last cleared.
const std::vector<Aufruf>& aufrufe();
/// Forgets asked dialogs and queued answers.
void leeren();

} // namespace Dialoge
