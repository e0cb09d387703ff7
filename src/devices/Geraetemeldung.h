#pragma once

#include <QString>

// What a bench device has to tell the user after a call. The device logs the cause and returns
// this; the window that made the call decides how to show it (a message box over itself).
struct Geraetemeldung
{
    enum class Art { Warnung, Fehler };

    Art art = Art::Warnung;
    QString schluessel; // language key of the message text ("Tornavix_Msgbox1")
    QString anhang;     // shown on a line of its own after the text (the reason of a failure)
    QString ersatz;     // when set, shown instead of text and anhang (the debug mode's details)

    bool leer() const { return schluessel.isEmpty() && ersatz.isEmpty(); }
};

/// The text as shown: the replacement when there is one, else the key's text in the current
/// language, followed by the appendix on a line of its own.
QString Geraetemeldung_text(const Geraetemeldung& m);

/// Result of a device call: ok, or the message the window shows.
struct Geraeteergebnis
{
    bool ok = true;
    Geraetemeldung meldung; // when not ok

    static Geraeteergebnis fehlschlag(Geraetemeldung m) { return {false, std::move(m)}; }
    explicit operator bool() const { return ok; }
};
